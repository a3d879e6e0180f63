/*
 * Converts axis values to text and back by matching fields by position: the format and the text
 * are each cut at the process-wide separators, and piece k of the text is read with the unit of
 * field k of the format. Two readers, one for date-times and one for seconds, do the parsing under
 * a strict flag. The lenient entry points turn a failed read into 0, while TryTextToAxeValue reads
 * strictly and passes the failure on. Writing seconds goes the other way, each field taking its
 * share and leaving the remainder to the next. Milliseconds have no code of their own: they use
 * the seconds path, scaled by 1000.
 */
#include "chart/ValueFormats.h"

#include "chart/ChartMath.h"
#include "platform/text/Conversions.h"

#include <cmath>

namespace {

// The position of a token is its unit number everywhere below: in the switches over units and as
// the index into readDateTime's counters. Reordering the list would silently change what each
// field means.
const QStringList timeTokens{"y", "m", "d", "h", "n", "s", "u"};

// Cuts `text` into fields: while the rest holds `first`, at `first`; then while it holds
// `second`, at `second`; then the whole rest. Each field comes with the separator behind it
// (a null QChar for none). `second` may be null: cut at `first` only.
struct Field {
    QString text;
    QChar separator;
};

QList<Field> cut(const QString& text, QChar first, QChar second) {
    QList<Field> fields;
    QString rest = text;
    while (!rest.isEmpty()) {
        qsizetype i = rest.indexOf(first);
        QChar sep = first;
        // `second` counts only once no `first` is left in the rest, so an earlier `second` stays
        // inside a field: with ':' before '/', "dd/hh:nn" gives "dd/hh" and "nn".
        if (i < 0 && !second.isNull()) {
            i = rest.indexOf(second);
            sep = second;
        }
        // A text that ends in a separator never gets here with an empty rest, because the loop
        // stops first: "12:" gives the single field "12" with ':' behind it.
        if (i < 0) {
            fields.append({rest, QChar()});
            break;
        }
        fields.append({rest.left(i), sep});
        rest = rest.mid(i + 1);
    }
    return fields;
}

// Dropping empty fields keeps a leading or doubled separator from shifting the pairing of pieces
// and format fields: "12::30" reads as 12 and 30.
QStringList nonEmpty(const QList<Field>& fields) {
    QStringList r;
    for (const Field& f : fields)
        if (!f.text.isEmpty())
            r.append(f.text);
    return r;
}

bool wholeNumber(const QString& piece, qint64& value) {
    return TryStrToInt(piece.trimmed(), value);
}

QString padded(qint64 v, qsizetype width) {
    // The sign stands outside the width, so -5 at width 2 gives "-05". A number longer than the
    // width is written whole.
    const QString digits = QString::number(v < 0 ? -v : v).rightJustified(width, '0');
    return v < 0 ? '-' + digits : digits;
}

} // namespace

int TimeTokenIndex(const QString& token) {
    // Gives -1 for anything but a single known letter in either case; even "hh" is unknown, which
    // is why callers pass only the first letter of a field.
    return int(timeTokens.indexOf(token.toLower()));
}

double TimeUnitToSeconds(int tokenIndex, qint64 count) {
    switch (tokenIndex) {
    case 3:
        // The count becomes a double before it is multiplied, so a large count cannot overflow
        // 64-bit arithmetic.
        return double(count) * 3600;
    case 4:
        return double(count) * 60;
    case 5:
        return double(count);
    case 6:
        return double(count) / 1000.0;
    default:
        return 0;
    }
}

void FillFormatList(QStringList& list, TFormatKind kind) {
    const platform::FormatSettings& fs = platform::formatSettings();
    const QString d = fs.dateSeparator;
    const QString t = fs.timeSeparator;
    list.clear();
    switch (kind) {
    case FK_Value:
        list << "0"
             << "0.0"
             << "0.#"
             << "#.#"
             << "#,##0.00;(#,##0.00)"
             << "00e-0"
             << "#.0 \"x10\" E+0"
             << "#.# x10E-#";
        break;
    case FK_DateTime:
        list << "dd" + d + "mm" + d + "yy"
             << "dd" + d + "mm" + d + "yyyy"
             << "hh" + t + "nn" + t + "ss";
        break;
    // Both kinds share the same formats, since their values differ only by the factor 1000 applied
    // when converting.
    case FK_SecondsNum:
    case FK_MillisecNum:
        list << "hh" + t + "nn" + t + "ss"
             << "nn" + t + "ss" + t + "uuu";
        break;
    }
}

QString TimeFormatToMask(const QString& format) {
    const platform::FormatSettings& fs = platform::formatSettings();
    const QList<Field> fields = cut(format, fs.timeSeparator, fs.dateSeparator);
    QString mask;
    bool firstTime = true, firstDate = true;
    for (qsizetype k = 0; k < fields.size(); ++k) {
        const Field& f = fields[k];
        // One mask digit stands for each character of the field; only the first can become '9'
        // below.
        QString part(f.text.size(), '0');
        bool optional = false;
        // The null check sends the last field to the final branch even if the setting itself is a
        // null character. If both separators are the same character, this branch takes every
        // separated field.
        if (f.separator == fs.timeSeparator && !f.separator.isNull()) {
            optional = firstTime;
            firstTime = false;
        } else if (!f.separator.isNull()) {
            optional = firstDate;
            firstDate = false;
        } else {
            optional = true; // the last field, with no separator behind it
        }
        // An empty field, as before a leading separator, has no first character to replace.
        if (optional && !part.isEmpty())
            part[0] = '9';
        mask += part;
        if (!f.separator.isNull())
            mask += f.separator;
    }
    return mask;
}

namespace {

// The fields of a date-time text; nothing for an invalid date or time, and with `strict` also for
// a text without pieces or with a piece that is no whole number of a known field.
std::optional<double> readDateTime(const QString& format, const QString& text, bool strict) {
    const platform::FormatSettings& fs = platform::formatSettings();
    const QStringList fields = nonEmpty(cut(format, fs.dateSeparator, fs.timeSeparator));
    const QStringList pieces = nonEmpty(cut(text, fs.dateSeparator, fs.timeSeparator));
    // Fewer pieces than fields are accepted even in strict mode; the fields without a piece keep
    // their 0.
    if (strict && (pieces.isEmpty() || pieces.size() > fields.size()))
        return std::nullopt;
    quint16 counters[7] = {0, 0, 0, 0, 0, 0, 0};
    for (qsizetype k = 0; k < pieces.size() && k < fields.size(); ++k) {
        // Only the first letter picks the unit, so the width of a field plays no part in reading.
        // With "dd/mm/yyyy", "05/03/2024" puts 5 in counters[2], 3 in counters[1] and 2024 in
        // counters[0].
        const int unit = TimeTokenIndex(fields[k].left(1));
        qint64 v;
        if (unit < 0 || !wholeNumber(pieces[k], v)) {
            if (strict)
                return std::nullopt;
            // The lenient read skips this pair only; later pieces keep their own fields.
            continue;
        }
        // Fields that name the same unit add up instead of replacing each other.
        counters[unit] = quint16(counters[unit] + quint16(v));
    }
    TDateTime date, time;
    if (!TryEncodeDate(counters[0], counters[1], counters[2], date) ||
        !TryEncodeTime(counters[3], counters[4], counters[5], counters[6], time))
        return std::nullopt;
    // The date counts whole days and the time is a fraction of a day, so the sum is one value in
    // days.
    return date + time;
}

std::optional<double> readSeconds(const QString& format, const QString& text, bool strict) {
    const QChar sep = platform::formatSettings().timeSeparator;
    const QStringList fields = nonEmpty(cut(format, sep, QChar()));
    const QStringList pieces = nonEmpty(cut(text, sep, QChar()));
    if (strict && (pieces.isEmpty() || pieces.size() > fields.size()))
        return std::nullopt;
    double sum = 0;
    for (qsizetype k = 0; k < pieces.size() && k < fields.size(); ++k) {
        qint64 v;
        // With "nn:ss:uuu", "01:30:250" sums 60 + 30 + 0.25 to 90.25. A whole number under a field
        // with no length in seconds adds 0, in strict mode too.
        if (wholeNumber(pieces[k], v))
            sum += TimeUnitToSeconds(TimeTokenIndex(fields[k].left(1)), v);
        else if (strict)
            return std::nullopt;
    }
    return sum;
}

} // namespace

double StrToDateTimeFmt(const QString& format, const QString& text) {
    return readDateTime(format, text, false).value_or(0.0);
}

double StrToSecondsFmt(const QString& format, const QString& text) {
    // The lenient read has no path that returns nothing, so this only unwraps the sum.
    return readSeconds(format, text, false).value_or(0.0);
}

QString SecondsToStrFmt(const QString& format, double value) {
    const QChar sep = platform::formatSettings().timeSeparator;
    QString f = format;
    // Both usual separators become the current one, so a format written with ':' still splits when
    // the settings use another character.
    f.replace('.', sep);
    f.replace(':', sep);
    const QList<Field> fields = cut(f, sep, QChar());
    QString out;
    qsizetype consumed = 0;
    for (const Field& field : fields) {
        // Counts the characters of `f` passed so far, including those of skipped fields, so that
        // the check at the end of the loop can tell whether anything follows.
        consumed += field.text.size() + (field.separator.isNull() ? 0 : 1);
        const int unit = field.text.isEmpty() ? -1 : TimeTokenIndex(field.text.left(1));
        if (unit < 0)
            continue;
        const qsizetype width = field.text.size();
        // Each unit takes its whole part and leaves the rest in `value`, so larger units must come
        // first in the format. 3725.5 with "hh:nn:ss:uuu" leaves 125.5, then 5.5, then 0.5, and
        // gives "01:02:05:500". Without an hour field the minutes take it all: 3725 with "nn:ss"
        // gives "62:05".
        switch (unit) {
        case 3: {
            const qint64 hours = CheckedTrunc(value) / 3600;
            out += padded(hours, width);
            value -= double(hours) * 3600;
            break;
        }
        case 4: {
            const qint64 minutes = CheckedTrunc(value) / 60;
            out += padded(minutes, width);
            value -= double(minutes) * 60;
            break;
        }
        case 5: {
            const qint64 seconds = CheckedTrunc(value);
            out += padded(seconds, width);
            value -= double(seconds);
            break;
        }
        case 6:
            // Takes everything still left, not just the part below a second: with "uuu" alone,
            // 90.25 gives "90250".
            out += padded(CheckedTrunc(value * 1000), width);
            break;
        default:
            break;
        }
        // Writes a separator only while more of the format follows, so one at the very end of the
        // format is dropped.
        if (consumed < f.size())
            out += sep;
    }
    return out;
}

double TextToAxeValue(TFormatKind kind, const QString& format, const QString& text) {
    switch (kind) {
    case FK_Value: {
        double v;
        // Unreadable text cannot be told from a real 0 here; TryTextToAxeValue keeps the two
        // apart.
        return TryStrToFloat(text, v) ? v : 0.0;
    }
    case FK_DateTime:
        return StrToDateTimeFmt(format, text);
    case FK_SecondsNum:
        return StrToSecondsFmt(format, text);
    case FK_MillisecNum:
        return StrToSecondsFmt(format, text) * 1000;
    }
    return 0;
}

std::optional<double> TryTextToAxeValue(TFormatKind kind, const QString& format, const QString& text) {
    switch (kind) {
    case FK_Value: {
        double v;
        // Text that parses to an infinity or NaN is refused as well, so a value returned here is
        // finite.
        if (TryStrToFloat(text, v) && std::isfinite(v))
            return v;
        return std::nullopt;
    }
    case FK_DateTime:
        return readDateTime(format, text, true);
    case FK_SecondsNum:
        return readSeconds(format, text, true);
    case FK_MillisecNum:
        // The condition tests whether a value was read, not whether it is nonzero, so "00:00"
        // still gives 0.
        if (const std::optional<double> s = readSeconds(format, text, true))
            return *s * 1000;
        return std::nullopt;
    }
    return std::nullopt;
}

QString AxeValueToText(TFormatKind kind, const QString& format, double value) {
    switch (kind) {
    case FK_Value:
        return FormatFloat(format, value);
    case FK_DateTime:
        // Only this kind has a fallback for an empty format.
        return FormatDateTime(format.isEmpty() ? platform::formatSettings().shortTimeFormat : format, value);
    case FK_SecondsNum:
        return SecondsToStrFmt(format, value);
    case FK_MillisecNum:
        // A real division that keeps the fraction for a "u" field: 1500 with "nn:ss:uuu" becomes
        // 1.5 and gives "00:01:500".
        return SecondsToStrFmt(format, value / 1000);
    }
    return {};
}
