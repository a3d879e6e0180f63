/*
 * Turns one expression value into the text that is printed for it. formatDisplayValue() drops
 * missing values, then picks a branch by kind; the branch converts the value with toNumber() or
 * toDateTime() and applies the pattern. When the conversion fails, or Format throws, plainText()
 * supplies the result. The same FormatSettings serve for reading numbers and dates from strings
 * and for writing them, so both sides agree on separators.
 */
#include "platform/report/model/DisplayFormat.h"

#include "platform/text/Conversions.h"
#include "platform/text/DateTime.h"

#include <QDateTime>
#include <cmath>

namespace platform {

namespace {

QString plainText(const QVariant& v, const FormatSettings& s) {
    if (v.isNull() || !v.isValid())
        return QString();
    // Floating-point values go through FloatToStr to follow the given settings, which
    // QVariant::toString() knows nothing about.
    if (v.userType() == QMetaType::Double || v.userType() == QMetaType::Float)
        return FloatToStr(v.toDouble(), s);
    return v.toString();
}

bool toNumber(const QVariant& v, double& out, const FormatSettings& s) {
    switch (v.userType()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        out = v.toDouble();
        // NaN and infinity count as not a number, so the caller falls back to plain text.
        return std::isfinite(out);
    case QMetaType::QString:
        return TryStrToFloat(v.toString(), out, s);
    default:
        return false;
    }
}

bool toDateTime(const QVariant& v, TDateTime& out, const FormatSettings& s) {
    switch (v.userType()) {
    case QMetaType::QDateTime:
        out = toTDateTime(v.toDateTime());
        return true;
    case QMetaType::QDate:
        out = toTDateTime(v.toDate());
        return true;
    case QMetaType::QString:
        // A string that is no date may still be a number, which is then taken as the TDateTime
        // value itself.
        return TryStrToDateTime(v.toString(), out, s) || TryStrToFloat(v.toString(), out, s);
    default:
        return toNumber(v, out, s);
    }
}

// The type letter of the first directive of a Format pattern ("%-8.2f" gives 'f'), lower case.
QChar directiveType(const QString& format) {
    for (int i = format.indexOf(QLatin1Char('%')); i >= 0 && i < format.size();
         i = format.indexOf(QLatin1Char('%'), i)) {
        int j = i + 1;
        // A doubled percent sign is literal text: in "100%% %d" the scan jumps from index 3 to 5
        // and finds the real directive at 6.
        if (j < format.size() && format[j] == QLatin1Char('%')) {
            i = j + 1;
            continue;
        }
        while (j < format.size() && (format[j].isDigit() || QStringLiteral("-.:*").contains(format[j])))
            ++j;
        // A pattern that ends inside a directive gives a null QChar, which matches no integer
        // letter.
        return j < format.size() ? format[j].toLower() : QChar();
    }
    return QChar();
}

// False when a directive of a Format pattern asks for a width or precision beyond any text a
// report prints: a stored "%99999999.2f" would otherwise make a string of that many characters.
bool reasonableDirectives(const QString& format) {
    constexpr int limit = 255;
    for (qsizetype i = format.indexOf(QLatin1Char('%')); i >= 0 && i < format.size();
         i = format.indexOf(QLatin1Char('%'), i)) {
        qsizetype j = i + 1;
        if (j < format.size() && format[j] == QLatin1Char('%')) {
            i = j + 1;
            continue;
        }
        while (j < format.size() && (format[j].isDigit() || QStringLiteral("-.:*").contains(format[j]))) {
            if (format[j].isDigit()) {
                qsizetype k = j;
                while (k < format.size() && format[k].isDigit())
                    ++k;
                // The length test comes first and keeps toInt() within range: "99999999" fails on
                // its eight digits, "300" on its value, and "255" passes.
                if (k - j > 3 || format.mid(j, k - j).toInt() > limit)
                    return false;
                j = k;
                continue;
            }
            ++j;
        }
        i = j;
    }
    return true;
}

} // namespace

QString formatDisplayValue(MemoView::FormatKind kind, const QString& format, const QVariant& value,
                           const FormatSettings& settings) {
    // A missing value prints nothing for every kind, rather than 0 or the false text.
    if (value.isNull() || !value.isValid())
        return QString();
    switch (kind) {
    case MemoView::FormatNumeric: {
        double d = 0;
        if (!toNumber(value, d, settings))
            return plainText(value, settings);
        if (format.isEmpty())
            return FloatToStr(d, settings);
        if (format.contains(QLatin1Char('%'))) {
            if (!reasonableDirectives(format))
                return plainText(value, settings);
            try {
                // Integer directives (d, u, x) need an integer argument.
                const QChar type = directiveType(format);
                // With 12.7, "%d" receives the integer 12 and "%0.2f" the full 12.7; truncation
                // goes towards zero, so -12.7 becomes -12.
                const bool integer =
                    type == QLatin1Char('d') || type == QLatin1Char('u') || type == QLatin1Char('x');
                return Format(format, {integer ? QVariant(qlonglong(std::trunc(d))) : QVariant(d)}, settings);
            } catch (const std::exception&) {
                return plainText(value, settings);
            }
        }
        return FormatFloat(format, d, settings);
    }
    case MemoView::FormatDateTime: {
        TDateTime t = 0;
        if (!toDateTime(value, t, settings))
            return plainText(value, settings);
        return format.isEmpty() ? DateTimeToStr(t, settings) : FormatDateTime(format, t, settings);
    }
    case MemoView::FormatBoolean: {
        bool b = false;
        if (value.userType() == QMetaType::Bool) {
            b = value.toBool();
        } else {
            // Words are tried before numbers: "true" in any letter case is true, "0" is false, "2"
            // is true, and "maybe" is shown as it stands.
            double d = 0;
            const QString text = value.toString();
            if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
                b = true;
            else if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
                b = false;
            else if (toNumber(value, d, settings))
                b = d != 0;
            else
                return plainText(value, settings);
        }
        // The first comma splits the pattern: in "No,Yes" it is at index 2, so false takes "No"
        // and true takes "Yes". Further commas belong to the true text.
        const int comma = format.indexOf(QLatin1Char(','));
        if (comma < 0)
            return b ? QStringLiteral("True") : QStringLiteral("False");
        return b ? format.mid(comma + 1) : format.left(comma);
    }
    case MemoView::FormatText:
    default:
        return plainText(value, settings);
    }
}

} // namespace platform
