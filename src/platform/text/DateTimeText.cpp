/*
 * Formats day-count values as text from letter patterns and parses such text back, both steered by
 * a FormatSettings. Formatting decodes the value once into Parts, then formatInto walks the
 * pattern and calls itself for letters that stand for one of the settings' own patterns. Parsing
 * moves a Scanner over the text: scanDate and scanTime consume what they recognise, and the
 * TryStrTo functions then insist that nothing is left over. The StrTo functions add only an
 * exception to these. Output values are written on success alone.
 */
#include "platform/text/Conversions.h"

#include <QDate>
#include <cmath>

namespace platform {

namespace {

const char* const englishShortMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const englishLongMonths[] = {"January",   "February", "March",    "April",
                                         "May",       "June",     "July",     "August",
                                         "September", "October",  "November", "December"};
// Starts at Sunday, so that DayOfWeek minus 1 is the index.
const char* const englishShortDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const englishLongDays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                       "Thursday", "Friday", "Saturday"};

// Uses the English name when the list is too short, as in a default-constructed FormatSettings,
// whose name lists are empty. The fallback array is indexed without a check, so index must lie
// within it: callers pass month - 1 (0 to 11) or dayOfWeek - 1 (0 to 6).
QString nameOf(const QStringList& names, int index, const char* const* fallback) {
    if (index >= 0 && index < names.size())
        return names.at(index);
    return QString::fromLatin1(fallback[index]);
}

bool startsWithCi(const QString& s, qsizetype i, const char* word) {
    return QStringView(s).mid(i).startsWith(QLatin1String(word), Qt::CaseInsensitive);
}

struct Parts {
    int year, month, day, hour, minute, second, msec, dayOfWeek;
};

// Decoding throws ConvertError for a value out of range, so formatting fails before it has written
// anything.
Parts partsOf(TDateTime value) {
    Parts p{};
    DecodeDate(value, p.year, p.month, p.day);
    DecodeTime(value, p.hour, p.minute, p.second, p.msec);
    p.dayOfWeek = DayOfWeek(value);
    return p;
}

// Appends to out, one run of equal letters at a time. C, T and runs of five or more D expand a
// pattern from the settings through a nested call, which works out its own 12-hour flag. The depth
// limit ends the recursion when a settings pattern refers to itself, such as a shortDateFormat
// containing "c": depths 0 to 2 write, deeper calls add nothing.
void formatInto(QString& out, const QString& pattern, const Parts& p, double value, const FormatSettings& fs,
                int depth) {
    if (depth > 2)
        return;
    // Whether the pattern shows 12-hour clock times.
    bool twelveHour = false;
    // The hour usually stands before the marker, so the whole pattern is searched first. With
    // "h:nn AMPM", 15:05 must already be shown as 3 when the h is reached.
    for (qsizetype i = 0; i < pattern.size(); ++i)
        if (startsWithCi(pattern, i, "am/pm") || startsWithCi(pattern, i, "a/p") ||
            startsWithCi(pattern, i, "ampm"))
            twelveHour = true;
    QChar lastToken;
    const qsizetype n = pattern.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = pattern.at(i);
        const QChar upper = c.toUpper();
        // Moves i past the run of the current letter, ignoring case, and returns its length. A
        // case that doesn't call it has to advance i itself, or the loop would never end.
        auto count = [&]() {
            qsizetype j = i;
            while (j < n && pattern.at(j).toUpper() == upper)
                ++j;
            const int k = int(j - i);
            i = j;
            return k;
        };
        // Quoted text is copied as it stands, without touching lastToken. If the closing quote is
        // missing, the rest of the pattern counts as quoted, and i ends at n + 1, which stops the
        // loop.
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            qsizetype j = pattern.indexOf(c, i + 1);
            if (j < 0)
                j = n;
            out += pattern.mid(i + 1, j - i - 1);
            i = j + 1;
            continue;
        }
        QChar token = upper;
        // An M whose preceding letter token was H means minutes. Separators don't reset lastToken,
        // so "hh:mm" shows minutes, while the second mm of "hh:mm dd/mm" follows a D and shows the
        // month.
        if (token == QLatin1Char('M') && lastToken == QLatin1Char('H'))
            token = QLatin1Char('N');
        if (upper.isLetter() && upper.unicode() < 128)
            lastToken = token;
        switch (token.unicode()) {
        case 'C': {
            count();
            formatInto(out, fs.shortDateFormat, p, value, fs, depth + 1);
            // A value at exactly midnight is shown as a date alone, without "00:00:00".
            if (p.hour || p.minute || p.second || p.msec) {
                out += QLatin1Char(' ');
                formatInto(out, fs.longTimeFormat, p, value, fs, depth + 1);
            }
            break;
        }
        case 'D': {
            const int k = count();
            if (k == 1)
                out += QString::number(p.day);
            else if (k == 2)
                out += QString::number(p.day).rightJustified(2, QLatin1Char('0'));
            else if (k == 3)
                out += nameOf(fs.shortDayNames, p.dayOfWeek - 1, englishShortDays);
            else if (k == 4)
                out += nameOf(fs.longDayNames, p.dayOfWeek - 1, englishLongDays);
            else if (k == 5)
                formatInto(out, fs.shortDateFormat, p, value, fs, depth + 1);
            else
                formatInto(out, fs.longDateFormat, p, value, fs, depth + 1);
            break;
        }
        case 'M': {
            const int k = count();
            if (k == 1)
                out += QString::number(p.month);
            else if (k == 2)
                out += QString::number(p.month).rightJustified(2, QLatin1Char('0'));
            else if (k == 3)
                out += nameOf(fs.shortMonthNames, p.month - 1, englishShortMonths);
            else
                out += nameOf(fs.longMonthNames, p.month - 1, englishLongMonths);
            break;
        }
        case 'Y': {
            const int k = count();
            if (k <= 2)
                out += QString::number(p.year % 100).rightJustified(2, QLatin1Char('0'));
            else
                out += QString::number(p.year).rightJustified(4, QLatin1Char('0'));
            break;
        }
        case 'H': {
            const int k = count();
            int h = p.hour;
            if (twelveHour) {
                // Hours 0 and 12 both show as 12, and 15 shows as 3.
                h %= 12;
                if (h == 0)
                    h = 12;
            }
            out += k == 1 ? QString::number(h) : QString::number(h).rightJustified(2, QLatin1Char('0'));
            break;
        }
        case 'N': {
            const int k = count();
            out += k == 1 ? QString::number(p.minute)
                          : QString::number(p.minute).rightJustified(2, QLatin1Char('0'));
            break;
        }
        case 'S': {
            const int k = count();
            out += k == 1 ? QString::number(p.second)
                          : QString::number(p.second).rightJustified(2, QLatin1Char('0'));
            break;
        }
        case 'Z': {
            const int k = count();
            out +=
                k < 3 ? QString::number(p.msec) : QString::number(p.msec).rightJustified(3, QLatin1Char('0'));
            break;
        }
        case 'T': {
            const int k = count();
            formatInto(out, k == 1 ? fs.shortTimeFormat : fs.longTimeFormat, p, value, fs, depth + 1);
            break;
        }
        // The markers mix different letters, so count() can't measure them; each branch steps over
        // the length of its own marker. Only "ampm" takes its words from the settings, while the
        // two slashed forms write fixed English letters. An A that starts no marker is copied.
        // Noon counts as PM.
        case 'A': {
            const bool pm = p.hour >= 12;
            if (startsWithCi(pattern, i, "am/pm")) {
                const QString word = pattern.mid(i, 5);
                // The case of the pattern's first letter picks the case of the output.
                out += pm ? (word.at(0).isUpper() ? QStringLiteral("PM") : QStringLiteral("pm"))
                          : (word.at(0).isUpper() ? QStringLiteral("AM") : QStringLiteral("am"));
                i += 5;
            } else if (startsWithCi(pattern, i, "a/p")) {
                out += pm ? (c.isUpper() ? QLatin1Char('P') : QLatin1Char('p'))
                          : (c.isUpper() ? QLatin1Char('A') : QLatin1Char('a'));
                i += 3;
            } else if (startsWithCi(pattern, i, "ampm")) {
                out += pm ? fs.timePmString : fs.timeAmString;
                i += 4;
            } else {
                out += c;
                ++i;
            }
            break;
        }
        case '/':
            out += fs.dateSeparator;
            ++i;
            break;
        case ':':
            out += fs.timeSeparator;
            ++i;
            break;
        default:
            out += c;
            ++i;
        }
    }
}

// ---- parsing ----

struct Scanner {
    // Held by reference, so the text must outlive the scanner.
    const QString& s;
    qsizetype pos = 0;

    void skipBlanks() {
        while (pos < s.size() && s.at(pos).isSpace())
            ++pos;
    }
    bool atEnd() {
        skipBlanks();
        return pos >= s.size();
    }
    // Reads at most nine digits, so that the result fits an int; further digits stay for the next
    // read. The length includes leading zeros ("07" gives 7 and 2), which the callers need to tell
    // short years and to scale fractions. On failure the outputs are unchanged, but leading blanks
    // have been passed.
    bool number(int& value, int& length) {
        skipBlanks();
        qsizetype j = pos;
        qint64 v = 0;
        while (j < s.size() && s.at(j) >= QLatin1Char('0') && s.at(j) <= QLatin1Char('9') && j - pos < 9) {
            v = v * 10 + (s.at(j).unicode() - '0');
            ++j;
        }
        if (j == pos)
            return false;
        length = int(j - pos);
        value = int(v);
        pos = j;
        return true;
    }
    // Blanks before the character are skipped even when it doesn't match. This is why "5 / 3 /
    // 2024" is read like "5/3/2024".
    bool character(QChar c) {
        skipBlanks();
        if (pos < s.size() && s.at(pos) == c) {
            ++pos;
            return true;
        }
        return false;
    }
};

enum class DateOrder { DMY, MDY, YMD };

// The first d, m or y in the format decides: "m/d/yyyy" gives MDY and "yyyy/mm/dd" gives YMD. A
// format with none of them counts as day first.
DateOrder dateOrderOf(const QString& format) {
    for (const QChar c : format) {
        const QChar u = c.toUpper();
        if (u == QLatin1Char('D'))
            return DateOrder::DMY;
        if (u == QLatin1Char('M'))
            return DateOrder::MDY;
        if (u == QLatin1Char('Y'))
            return DateOrder::YMD;
    }
    return DateOrder::DMY;
}

// Reads two or three numbers divided by the date separator. When a number or the first separator
// is missing, the position goes back to the start, so that TryStrToDateTime can read the same text
// as a time.
bool scanDate(Scanner& sc, const FormatSettings& fs, TDateTime& result) {
    int n1 = 0, n2 = 0, n3 = 0, l1 = 0, l2 = 0, l3 = 0;
    const qsizetype start = sc.pos;
    if (!sc.number(n1, l1) || !sc.character(fs.dateSeparator) || !sc.number(n2, l2)) {
        sc.pos = start;
        return false;
    }
    int year = 0, month = 0, day = 0, yearLength = 0;
    const int currentYear = QDate::currentDate().year();
    if (sc.character(fs.dateSeparator)) {
        if (!sc.number(n3, l3)) {
            sc.pos = start;
            return false;
        }
        DateOrder order = dateOrderOf(fs.shortDateFormat);
        // Three or more digits can't be a day or month, so "2024/03/05" is read year first
        // whatever the settings say.
        if (l1 > 2)
            order = DateOrder::YMD;
        switch (order) {
        case DateOrder::DMY:
            day = n1, month = n2, year = n3, yearLength = l3;
            break;
        case DateOrder::MDY:
            month = n1, day = n2, year = n3, yearLength = l3;
            break;
        case DateOrder::YMD:
            year = n1, month = n2, day = n3, yearLength = l1;
            break;
        }
    } else {
        // Without a year the current one is used, and a length of 4 keeps it out of the two-digit
        // window below.
        year = currentYear;
        yearLength = 4;
        if (dateOrderOf(fs.shortDateFormat) == DateOrder::MDY)
            month = n1, day = n2;
        else
            day = n1, month = n2;
        // Year-first settings also put the month before the day, replacing the assignment above:
        // "3/5" is 5 March.
        if (dateOrderOf(fs.shortDateFormat) == DateOrder::YMD)
            month = n1, day = n2;
    }
    if (yearLength <= 2) {
        // Fifty-year window: the two digits name the year nearest in the century that starts fifty
        // years before the current one.
        const int base = currentYear - 50;
        // With 2024 as the current year, base is 1974: 80 becomes 1980 and stays, while 24 becomes
        // 1924, lies below base and moves to 2024.
        year += base / 100 * 100;
        if (year < base)
            year += 100;
    }
    sc.character(fs.dateSeparator); // a trailing separator is allowed
    return TryEncodeDate(year, month, day, result);
}

// Reads an hour with optional minutes, seconds and fraction, then an optional AM/PM word. Parts
// that are absent stay zero, and ranges are left to TryEncodeTime at the end.
bool scanTime(Scanner& sc, const FormatSettings& fs, TDateTime& result) {
    int hour = 0, minute = 0, second = 0, msec = 0, len = 0;
    const qsizetype start = sc.pos;
    if (!sc.number(hour, len)) {
        sc.pos = start;
        return false;
    }
    if (sc.character(fs.timeSeparator)) {
        if (!sc.number(minute, len)) {
            sc.pos = start;
            return false;
        }
        if (sc.character(fs.timeSeparator)) {
            if (!sc.number(second, len)) {
                sc.pos = start;
                return false;
            }
            if (sc.character(fs.decimalSeparator) || sc.character(QLatin1Char('.'))) {
                if (!sc.number(msec, len)) {
                    sc.pos = start;
                    return false;
                }
                // The digits are a fraction of a second.
                while (len > 3) {
                    msec /= 10;
                    --len;
                }
                // "5" has length 1 and becomes 500 ms; "1234" was cut to 123 above, without
                // rounding.
                while (len < 3) {
                    msec *= 10;
                    ++len;
                }
            }
        }
    } else {
        // A lone number is a time only with AM/PM after it.
        sc.skipBlanks();
        // This only looks ahead. The word itself is consumed further down, where times with
        // minutes go through the same step.
        const QString rest = sc.s.mid(sc.pos);
        if (!(rest.startsWith(fs.timeAmString, Qt::CaseInsensitive) ||
              rest.startsWith(fs.timePmString, Qt::CaseInsensitive) ||
              rest.startsWith(QLatin1String("am"), Qt::CaseInsensitive) ||
              rest.startsWith(QLatin1String("pm"), Qt::CaseInsensitive))) {
            sc.pos = start;
            return false;
        }
    }
    sc.skipBlanks();
    const QString rest = sc.s.mid(sc.pos);
    int half = -1; // 0 am, 1 pm
    // Only the first matching word counts. rest is not shortened after a match, so without the
    // test of half the settings' "AM" and the plain "am" would both match and move the position
    // twice. An empty word is skipped because every text starts with it.
    auto take = [&](const QString& word, int value) {
        if (half < 0 && !word.isEmpty() && rest.startsWith(word, Qt::CaseInsensitive)) {
            half = value;
            sc.pos += word.size();
        }
    };
    take(fs.timeAmString, 0);
    take(fs.timePmString, 1);
    take(QStringLiteral("am"), 0);
    take(QStringLiteral("pm"), 1);
    if (half >= 0) {
        if (hour < 1 || hour > 12) {
            sc.pos = start;
            return false;
        }
        // 12 am becomes 0, 12 pm stays 12 and 3 pm becomes 15.
        hour = hour % 12 + (half == 1 ? 12 : 0);
    }
    return TryEncodeTime(hour, minute, second, msec, result);
}

} // namespace

QString FormatDateTime(const QString& pattern, TDateTime value, const FormatSettings& settings) {
    QString out;
    const QString effective = pattern.isEmpty() ? QStringLiteral("c") : pattern;
    formatInto(out, effective, partsOf(value), value, settings, 0);
    return out;
}

// Five d select the settings' short date pattern.
QString DateToStr(TDateTime value, const FormatSettings& settings) {
    return FormatDateTime(QStringLiteral("ddddd"), value, settings);
}

// Two t select the long time pattern; a single one would select the short.
QString TimeToStr(TDateTime value, const FormatSettings& settings) {
    return FormatDateTime(QStringLiteral("tt"), value, settings);
}

QString DateTimeToStr(TDateTime value, const FormatSettings& settings) {
    return FormatDateTime(QStringLiteral("c"), value, settings);
}

// Blanks may follow the date, but other text after it makes the call fail.
bool TryStrToDate(const QString& text, TDateTime& value, const FormatSettings& settings) {
    Scanner sc{text};
    TDateTime d = 0;
    if (!scanDate(sc, settings, d) || !sc.atEnd())
        return false;
    value = d;
    return true;
}

bool TryStrToTime(const QString& text, TDateTime& value, const FormatSettings& settings) {
    Scanner sc{text};
    TDateTime t = 0;
    if (!scanTime(sc, settings, t) || !sc.atEnd())
        return false;
    value = t;
    return true;
}

// Accepts a date, a time, or a date followed by a time. With '/' and ':' as separators, "10:30"
// stops scanDate at the missing '/', and scanTime then starts from the beginning. A time alone
// leaves the day at 0.
bool TryStrToDateTime(const QString& text, TDateTime& value, const FormatSettings& settings) {
    Scanner sc{text};
    TDateTime d = 0;
    TDateTime t = 0;
    if (scanDate(sc, settings, d)) {
        if (!sc.atEnd() && !scanTime(sc, settings, t))
            return false;
    } else if (!scanTime(sc, settings, t)) {
        return false;
    }
    if (!sc.atEnd())
        return false;
    // The time is subtracted on negative days to match splitValue: 29/12/1899 06:00 is day -1 and
    // gives -1.25.
    value = d >= 0 ? d + t : d - t;
    return true;
}

namespace {
// Both arguments go into one arg() call, which replaces in a single pass, so a "%2" inside the
// user's text is left as it is.
ConvertError dateError(const QString& text, const char* what) {
    return ConvertError(QStringLiteral("'%1' is not a valid %2").arg(text, QLatin1String(what)));
}
} // namespace

TDateTime StrToDate(const QString& text, const FormatSettings& settings) {
    TDateTime v = 0;
    if (!TryStrToDate(text, v, settings))
        throw dateError(text, "date");
    return v;
}

TDateTime StrToTime(const QString& text, const FormatSettings& settings) {
    TDateTime v = 0;
    if (!TryStrToTime(text, v, settings))
        throw dateError(text, "time");
    return v;
}

TDateTime StrToDateTime(const QString& text, const FormatSettings& settings) {
    TDateTime v = 0;
    if (!TryStrToDateTime(text, v, settings))
        throw dateError(text, "date and time");
    return v;
}

} // namespace platform
