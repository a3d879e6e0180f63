#include "platform/access/AccessValue.h"

#include "platform/access/AccessError.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>

#include <cmath>

namespace platform {

namespace {

const QDate kEpoch(1899, 12, 30);

QChar userDecimalSeparator() {
    const QString dp = QLocale().decimalPoint();
    return dp.isEmpty() ? QChar('.') : dp.front();
}

// Days since 1899-12-30 to a date and a time; a negative value keeps its time of day as a positive
// fraction (-1.25 is 29 December 1899, 06:00), as the stored form defines it.
void splitDays(double days, QDate& date, QTime& time) {
    const double whole = std::trunc(days);
    double fraction = std::fabs(days - whole);
    qint64 ms = std::llround(fraction * 86400000.0);
    qint64 dayShift = 0;
    if (ms >= 86400000) {
        ms -= 86400000;
        dayShift = days < 0 ? -1 : 1;
    }
    date = kEpoch.addDays(static_cast<qint64>(whole) + dayShift);
    time = QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms));
}

double joinDays(const QDate& date, const QTime& time) {
    const double whole = static_cast<double>(kEpoch.daysTo(date));
    const double fraction = time.msecsSinceStartOfDay() / 86400000.0;
    return whole >= 0 ? whole + fraction : whole - fraction;
}

} // namespace

QString accessTypeName(AccessDataType type) {
    switch (type) {
    case AccessDataType::Boolean:
        return QStringLiteral("Boolean");
    case AccessDataType::Byte:
        return QStringLiteral("Byte");
    case AccessDataType::SmallInt:
        return QStringLiteral("Integer");
    case AccessDataType::Integer:
        return QStringLiteral("Long Integer");
    case AccessDataType::Currency:
        return QStringLiteral("Currency");
    case AccessDataType::Single:
        return QStringLiteral("Single");
    case AccessDataType::Double:
        return QStringLiteral("Double");
    case AccessDataType::DateTime:
        return QStringLiteral("Date/Time");
    case AccessDataType::Text:
        return QStringLiteral("Text");
    case AccessDataType::Memo:
        return QStringLiteral("Memo");
    case AccessDataType::Numeric:
        return QStringLiteral("Decimal");
    case AccessDataType::Guid:
        return QStringLiteral("Replication ID");
    case AccessDataType::Binary:
        return QStringLiteral("OLE Object");
    case AccessDataType::Other:
        break;
    }
    return QStringLiteral("Unknown");
}

bool isTextType(AccessDataType type) {
    return type == AccessDataType::Text || type == AccessDataType::Memo || type == AccessDataType::Guid;
}

QString formatAccessNumber(double value) {
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    // Shortest text that reads back to the same double, so that a key value shown as text finds
    // its record again.
    QString s = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (s.contains(QLatin1Char('e'))) {
        s = s.toUpper();
        // "1E+20" like the usual float-to-text form, not "1e+20".
    }
    const QChar sep = userDecimalSeparator();
    if (sep != QLatin1Char('.'))
        s.replace(QLatin1Char('.'), sep);
    return s;
}

QString formatAccessDateTime(double days) {
    QDate date;
    QTime time;
    splitDays(days, date, time);
    const QLocale locale;
    QString s = date.toString(QStringLiteral("dd/MM/yyyy"));
    if (time.msecsSinceStartOfDay() != 0)
        s += QLatin1Char(' ') + time.toString(QStringLiteral("HH:mm:ss"));
    return s;
}

bool parseAccessNumber(const QString& text, double& value) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    value = QLocale::c().toDouble(t, &ok);
    if (ok)
        return true;
    const QChar sep = userDecimalSeparator();
    if (sep != QLatin1Char('.')) {
        QString alt = t;
        alt.replace(sep, QLatin1Char('.'));
        if (!alt.contains(QLatin1Char(',')) || sep == QLatin1Char(',')) {
            value = QLocale::c().toDouble(alt, &ok);
            if (ok)
                return true;
        }
    }
    return false;
}

bool parseAccessDateTime(const QString& text, double& days) {
    static const QRegularExpression iso(QStringLiteral(
        "^(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:[ T](\\d{1,2}):(\\d{2})(?::(\\d{2})(?:\\.(\\d{1,3}))?)?)?$"));
    static const QRegularExpression dmy(
        QStringLiteral("^(\\d{1,2})[/.-](\\d{1,2})[/.-](\\d{2,4})(?: +(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
    static const QRegularExpression timeOnly(QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2}))?$"));
    const QString t = text.trimmed();
    auto timeOf = [](const QRegularExpressionMatch& m, int first, QTime& time) {
        if (m.captured(first).isEmpty()) {
            time = QTime(0, 0);
            return true;
        }
        const int ms =
            m.captured(first + 3).isEmpty() ? 0 : m.captured(first + 3).leftJustified(3, '0').toInt();
        time = QTime(m.captured(first).toInt(), m.captured(first + 1).toInt(), m.captured(first + 2).toInt(),
                     ms);
        return time.isValid();
    };
    QDate date;
    QTime time;
    if (auto m = iso.match(t); m.hasMatch()) {
        date = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        if (!date.isValid() || !timeOf(m, 4, time))
            return false;
    } else if (auto m2 = dmy.match(t); m2.hasMatch()) {
        int year = m2.captured(3).toInt();
        if (m2.captured(3).size() <= 2)
            year += year < 30 ? 2000 : 1900;
        date = QDate(year, m2.captured(2).toInt(), m2.captured(1).toInt());
        time = QTime(m2.captured(4).isEmpty() ? 0 : m2.captured(4).toInt(), m2.captured(5).toInt(),
                     m2.captured(6).toInt());
        if (!date.isValid() || !time.isValid())
            return false;
    } else if (auto m3 = timeOnly.match(t); m3.hasMatch()) {
        time = QTime(m3.captured(1).toInt(), m3.captured(2).toInt(), m3.captured(3).toInt());
        if (!time.isValid())
            return false;
        date = kEpoch;
    } else {
        return false;
    }
    days = joinDays(date, time);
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
        return boolean(v != 0);
    }
    default:
        return *this;
    }
}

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
