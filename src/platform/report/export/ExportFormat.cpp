/*
 * Translates report display formats into spreadsheet number format codes. numberFormat() chooses
 * by item kind: dates go to dateFormat(), which turns any text into a code, and numbers to
 * floatFormat(), which can refuse one. Both escape or quote literal text, and isDateCode() skips
 * the same escapes and quotes when it judges a finished code.
 */
#include "platform/report/export/ExportFormat.h"

#include <QRegularExpression>

#include <cmath>

namespace platform {

namespace {

// Spreadsheet codes use mm for months and, beside hh or ss, for minutes, so the same letters serve
// in the date and the time constants.
const QString kShortDate = QStringLiteral("dd/mm/yyyy");
const QString kLongDate = QStringLiteral("dddd d mmmm yyyy");
const QString kShortTime = QStringLiteral("hh:mm");
const QString kLongTime = QStringLiteral("hh:mm:ss");

// A literal character in a format code: escaped unless it is one that codes show as it stands.
QString literal(QChar c) {
    if (QStringLiteral(" -+()$:/,.").contains(c))
        return QString(c);
    if (c == QLatin1Char('"'))
        return QStringLiteral("\\\"");
    return QStringLiteral("\\") + c;
}

// Counts how often c repeats from i on, ignoring the case of the text; c itself must be lower
// case. "DDmm" from 0 with 'd' gives 2.
int runLength(const QString& s, int i, QChar c) {
    int n = 0;
    while (i + n < s.size() && s.at(i + n).toLower() == c)
        ++n;
    return n;
}

} // namespace

bool ExportFormat::numberFormat(ExportItem::Kind kind, const QString& displayFormat, QString* code,
                                bool withTime) {
    code->clear();
    if (kind == ExportItem::Date) {
        // A format of blanks counts as empty, but any other is passed on untrimmed, so its outer
        // spaces stay in the code.
        if (displayFormat.trimmed().isEmpty())
            *code = withTime ? kShortDate + QLatin1Char(' ') + kLongTime : kShortDate;
        else
            *code = dateFormat(displayFormat);
        return true;
    }
    if (kind != ExportItem::Number)
        return true;
    return floatFormat(displayFormat.trimmed(), code);
}

int ExportFormat::valueVariant(const ExportItem& item, const QString& displayFormat) {
    if (item.kind != ExportItem::Date)
        return 0;
    // A fraction in the serial is a time of day: under an empty format 45000.5 gives 2 and 45000
    // gives 1.
    return displayFormat.trimmed().isEmpty() && item.value != std::floor(item.value) ? 2 : 1;
}

bool ExportFormat::floatFormat(const QString& format, QString* code) {
    if (format.isEmpty())
        return true;
    // The minus sign and the width are accepted but do not affect the code: "%-8.3f" gives
    // "0.000". Group 1 is the precision, group 2 the letter.
    static const QRegularExpression directive(QStringLiteral("^%-?\\d*(?:\\.(\\d+))?([dDuUeEfFgGnNmMxX])$"));
    const QRegularExpressionMatch m = directive.match(format);
    if (m.hasMatch()) {
        // Tells "%.0f", which shows no decimals, from "%f", which takes the default of two.
        const bool hasPrecision = m.capturedLength(1) > 0;
        const int precision = std::min(30, m.captured(1).toInt());
        switch (m.captured(2).at(0).toLower().unicode()) {
        case 'd':
        case 'u':
            *code =
                hasPrecision && precision > 0 ? QString(precision, QLatin1Char('0')) : QStringLiteral("0");
            return true;
        case 'f':
        case 'n':
        case 'm': {
            const int decimals = hasPrecision ? precision : 2;
            const QString base = m.captured(2).at(0).toLower() == QLatin1Char('f') ? QStringLiteral("0")
                                                                                   : QStringLiteral("#,##0");
            *code = decimals > 0 ? base + QLatin1Char('.') + QString(decimals, QLatin1Char('0')) : base;
            return true;
        }
        case 'e': {
            // The precision counts all significant digits, one of them before the point: "%.3e"
            // gives "0.00E+000", and "%.0e" is raised to one digit.
            const int digits = hasPrecision ? std::max(1, precision) : 15;
            *code = (digits > 1 ? QStringLiteral("0.") + QString(digits - 1, QLatin1Char('0'))
                                : QStringLiteral("0")) +
                    QStringLiteral("E+000");
            return true;
        }
        // The code stays empty, as numberFormat() cleared it, which means General; a precision is
        // ignored.
        case 'g':
            return true;
        default: // hexadecimal: no number format shows it
            return false;
        }
    }
    // Only a leading percent sign marks a directive; in a pattern such as "0.0%" it is copied
    // below.
    if (format.startsWith(QLatin1Char('%')))
        return false;

    // A FormatFloat pattern: its digit placeholders, separators, exponents and sections are those of
    // spreadsheet codes; quoted text becomes a quoted literal, other letters are escaped.
    QString out;
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // An unclosed quote runs to the end of the format. Double quotes within the text are
            // dropped, since they would end the literal early.
            const int end = format.indexOf(c, i + 1);
            const QString text = format.mid(i + 1, end < 0 ? -1 : end - i - 1);
            out += QLatin1Char('"') + QString(text).remove(QLatin1Char('"')) + QLatin1Char('"');
            // Stops on the closing quote because the loop's own increment steps past it;
            // dateFormat() has no such increment and adds 1 itself.
            i = end < 0 ? int(format.size()) : end;
        } else if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && i + 1 < format.size() &&
                   (format.at(i + 1) == QLatin1Char('+') || format.at(i + 1) == QLatin1Char('-'))) {
            // An e is an exponent only when a sign follows, and is written in upper case; any
            // other e is escaped as a letter.
            out += QLatin1Char('E') + format.at(i + 1);
            ++i;
        } else if (QStringLiteral("0#.,;%").contains(c)) {
            out += c;
        } else {
            out += literal(c);
        }
    }
    *code = out;
    return true;
}

QString ExportFormat::dateFormat(const QString& f) {
    QString out;
    for (int i = 0; i < f.size();) {
        const QChar c = f.at(i);
        const QChar lc = c.toLower();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int end = f.indexOf(c, i + 1);
            const QString text = f.mid(i + 1, end < 0 ? -1 : end - i - 1);
            out += QLatin1Char('"') + QString(text).remove(QLatin1Char('"')) + QLatin1Char('"');
            i = end < 0 ? int(f.size()) : end + 1;
            continue;
        }
        // The half-day markers are tested before the letter runs; otherwise their a would be
        // escaped and their m read as a month.
        if (f.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
            out += QStringLiteral("AM/PM");
            i += 5;
            continue;
        }
        if (f.mid(i, 4).compare(QLatin1String("ampm"), Qt::CaseInsensitive) == 0) {
            out += QStringLiteral("AM/PM");
            i += 4;
            continue;
        }
        if (f.mid(i, 3).compare(QLatin1String("a/p"), Qt::CaseInsensitive) == 0) {
            out += QStringLiteral("A/P");
            i += 3;
            continue;
        }
        // The run includes the character at i, so n is at least 1 and the loop always moves on.
        const int n = runLength(f, i, lc);
        switch (lc.unicode()) {
        case 'c':
            out += kShortDate + QLatin1Char(' ') + kLongTime;
            i += 1;
            continue;
        case 'd':
            // Up to four d pass through as they are; five stand for the whole short date and six
            // or more for the long one.
            out += n == 5 ? kShortDate : n >= 6 ? kLongDate : QString(n, QLatin1Char('d'));
            break;
        case 'm':
            out += QString(std::min(n, 5), QLatin1Char('m'));
            break;
        case 'y':
            out += n <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
            break;
        case 'h':
            out += QString(std::min(n, 2), QLatin1Char('h'));
            break;
        case 'n':
            // Minutes are n in a display format but m in a spreadsheet code: "hh:nn" becomes
            // "hh:mm".
            out += QString(std::min(n, 2), QLatin1Char('m'));
            break;
        case 's':
            out += QString(std::min(n, 2), QLatin1Char('s'));
            break;
        case 'z':
            // Fractions of a second are written as zeros after the point: "ss.zzz" becomes
            // "ss.000".
            out += n >= 3 ? QStringLiteral("000") : QStringLiteral("0");
            break;
        case 't':
            out += n >= 2 ? kLongTime : kShortTime;
            break;
        default:
            out += literal(c);
            // Moves by one, not by n, because only one character was written; a run such as "--"
            // is copied one at a time.
            i += 1;
            continue;
        }
        i += n;
    }
    return out;
}

bool ExportFormat::isDateCode(const QString& code) {
    bool quoted = false;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == QLatin1Char('\\')) {
            // Skips the escaped character, so the d in "0\d" does not make a number code a date.
            ++i;
        } else if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (!quoted && QStringLiteral("dmyhsDMYHS").contains(c)) {
            // One bare letter decides: "dd/mm" is a date code, while 0 "days" is not, its letters
            // being quoted.
            return true;
        }
    }
    return false;
}

} // namespace platform
