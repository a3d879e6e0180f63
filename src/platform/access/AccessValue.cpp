/*
 * Converts the values of the Access layer between their stored form, text for the user and the
 * kind a comparison needs. compareAccessValues passes a text operand to convertedTo, which relies
 * on the two parse functions; toDisplayString goes the other way through the format functions.
 * Both parsers try a locale-free form before the user's settings, so a literal in SQL means the
 * same under every locale that shares that form.
 */
#include "platform/access/AccessValue.h"

#include "platform/access/AccessError.h"

#include "platform/text/Conversions.h"
#include "platform/text/DateTime.h"
#include "platform/text/FormatSettings.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

namespace platform {

namespace {

QChar userDecimalSeparator() {
    return formatSettings().decimalSeparator;
}

} // namespace

QString formatAccessNumber(double value) {
    // The shortest text that reads back to the same double, so that a key value shown as text finds
    // its record again; the user's decimal separator.
    QString s = FloatToStrC(value);
    const QChar sep = userDecimalSeparator();
    if (sep != QLatin1Char('.'))
        s.replace(QLatin1Char('.'), sep);
    return s;
}

QString formatAccessDateTime(double days) {
    return DateTimeToStr(days);
}

// The output may be overwritten even when parsing fails, so callers must check the return value
// first.
bool parseAccessNumber(const QString& text, double& value) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    // The locale-free form first ("1.5"; never "1,500" read as a thousand), then the user's.
    static const QLocale c = [] {
        QLocale l = QLocale::c();
        l.setNumberOptions(QLocale::RejectGroupSeparator);
        return l;
    }();
    bool ok = false;
    value = c.toDouble(t, &ok);
    if (ok)
        return true;
    return TryStrToFloat(t, value);
}

bool parseAccessDateTime(const QString& text, double& days) {
    static const QRegularExpression iso(QStringLiteral(
        "^(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:[ T](\\d{1,2}):(\\d{2})(?::(\\d{2})(?:\\.(\\d{1,3}))?)?)?$"));
    const QString t = text.trimmed();
    if (const auto m = iso.match(t); m.hasMatch()) {
        const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        // The digits are a decimal fraction, so they are padded on the right: ".5" becomes "500",
        // half a second.
        const int ms = m.captured(7).isEmpty() ? 0 : m.captured(7).leftJustified(3, QLatin1Char('0')).toInt();
        // Groups that did not match convert to 0, so a date alone means midnight.
        const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), ms);
        // Text of ISO shape with an impossible date, such as 2024-02-30, is refused here and not
        // tried in the user's format.
        if (!date.isValid() || !time.isValid())
            return false;
        days = toTDateTime(QDateTime(date, time));
        return true;
    }
    TDateTime value = 0;
    if (!TryStrToDateTime(t, value))
        return false;
    days = value;
    return true;
}

QString AccessValue::toDisplayString() const {
    switch (kind_) {
    case Kind::Null:
        return QString();
    case Kind::Boolean:
        return num_ != 0 ? QStringLiteral("True") : QStringLiteral("False");
    case Kind::Number:
        return formatAccessNumber(num_);
    case Kind::DateTime:
        return formatAccessDateTime(num_);
    case Kind::Text:
        return text_;
    }
    return QString();
}

// NULL stays NULL whatever the target is.
AccessValue AccessValue::convertedTo(Kind target) const {
    if (kind_ == target || kind_ == Kind::Null)
        return *this;
    const auto mismatch = [] {
        return AccessError(QStringLiteral("Data type mismatch in criteria expression."));
    };
    if (kind_ != Kind::Text) {
        if (target == Kind::Text)
            return text(toDisplayString());
        // Numbers, booleans and dates compare by their double.
        return AccessValue(target, num_, {});
    }
    double v = 0;
    switch (target) {
    case Kind::Number:
        if (!parseAccessNumber(text_, v))
            throw mismatch();
        return number(v);
    case Kind::DateTime:
        // Text that fits no date form may still be a plain number, taken as a count of days.
        if (!parseAccessDateTime(text_, v) && !parseAccessNumber(text_, v))
            throw mismatch();
        return dateTime(v);
    case Kind::Boolean: {
        const QString t = text_.trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
            t.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0)
            return boolean(true);
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 ||
            t.compare(QLatin1String("no"), Qt::CaseInsensitive) == 0)
            return boolean(false);
        if (!parseAccessNumber(t, v))
            throw mismatch();
        // Any nonzero number becomes -1, so the text "1" equals a stored True; kept as 1 it would
        // not.
        return boolean(v != 0);
    }
    default:
        return *this;
    }
}

// Two non-text values compare by their doubles whatever their kinds: the number 1 is greater than
// True, which is -1. At most one operand is text after the first test, so each conversion has a
// non-text kind to aim at.
int compareAccessValues(const AccessValue& a, const AccessValue& b) {
    if (a.isText() && b.isText())
        return QString::compare(a.textValue(), b.textValue(), Qt::CaseInsensitive);
    // A text against a number or a date: the text takes the other's type.
    const AccessValue x = a.isText() ? a.convertedTo(b.kind()) : a;
    const AccessValue y = b.isText() ? b.convertedTo(a.kind()) : b;
    const double l = x.numberValue(), r = y.numberValue();
    return l < r ? -1 : (l > r ? 1 : 0);
}

} // namespace platform
