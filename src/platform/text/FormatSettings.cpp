/*
 * Builds the separators, patterns and names that date and number text relies on, and holds the one
 * process-wide copy. fromLocale finds the separators in Qt's patterns first, then rewrites those
 * patterns into the letters used here; italian and english set fixed values and take only the
 * names from Qt. The shared copy is a static inside current(), which both the getter and the
 * setter go through, and ScopedFormatSettings swaps it and puts it back.
 */
#include "platform/text/FormatSettings.h"

namespace platform {

namespace {

// Turns a Qt date/time pattern (d M y h H m s z AP, quotes) into the Delphi letters used here.
QString delphiPattern(const QString& qt, QChar dateSep, QChar timeSep) {
    // The two notations clash on m: in Qt it is the minute and M the month, while here n is the
    // minute and m the month. With '.' as date separator and ':' as time separator, "dd.MM.yyyy
    // HH:mm" becomes "dd/mm/yyyy hh:nn".
    QString out;
    for (qsizetype i = 0; i < qt.size(); ++i) {
        const QChar c = qt.at(i);
        if (c == QLatin1Char('\'')) {
            qsizetype j = qt.indexOf(QLatin1Char('\''), i + 1);
            if (j < 0)
                j = qt.size();
            const QString lit = qt.mid(i + 1, j - i - 1);
            if (!lit.isEmpty())
                out += QLatin1Char('"') + lit + QLatin1Char('"');
            // The loop's own ++i then steps past the closing quote.
            i = j;
            continue;
        }
        switch (c.unicode()) {
        case 'd':
        case 'y':
        case 's':
        case 'z':
            out += c;
            break;
        case 'M':
            out += QLatin1Char('m');
            break;
        case 'h':
        case 'H':
            out += QLatin1Char('h');
            break;
        case 'm':
            out += QLatin1Char('n');
            break;
        case 'A':
        case 'a':
            // Takes the P along with the A; left behind, it would reach the default case and
            // appear as quoted text.
            if (i + 1 < qt.size() && (qt.at(i + 1) == QLatin1Char('P') || qt.at(i + 1) == QLatin1Char('p'))) {
                out += QStringLiteral("AMPM");
                ++i;
            } else {
                out += QStringLiteral("AMPM");
            }
            break;
        case 't':
            break; // time zone: not shown
        default:
            // Separators become the placeholders '/' and ':', so output follows the settings even
            // if a separator is changed later. Other letters are quoted, or formatInto could take
            // them for pattern letters.
            if (c == dateSep && !dateSep.isNull())
                out += QLatin1Char('/');
            else if (c == timeSep && !timeSep.isNull())
                out += QLatin1Char(':');
            else if (c.isLetter())
                out += QLatin1Char('"') + c + QLatin1Char('"');
            else
                out += c;
        }
    }
    // Dropping the time zone letter can leave a blank at the end.
    return out.trimmed();
}

// Returns the first character outside quotes that is neither a letter nor a space: '.' for
// "dd.MM.yyyy". A pattern without one gives the fallback.
QChar separatorOf(const QString& pattern, const QString& letters, QChar fallback) {
    bool quoted = false;
    for (const QChar c : pattern) {
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            continue;
        }
        if (!quoted && !letters.contains(c) && !c.isLetter() && !c.isSpace())
            return c;
    }
    return fallback;
}

// The lists are cleared first, so they end with exactly 12 and 7 entries and can be indexed by
// month - 1 and DayOfWeek - 1.
void fillNames(FormatSettings& s, const QLocale& locale) {
    s.shortMonthNames.clear();
    s.longMonthNames.clear();
    s.shortDayNames.clear();
    s.longDayNames.clear();
    for (int m = 1; m <= 12; ++m) {
        s.shortMonthNames << locale.monthName(m, QLocale::ShortFormat);
        s.longMonthNames << locale.monthName(m, QLocale::LongFormat);
    }
    // Qt counts Monday as 1 and Sunday as 7; the patterns count from Sunday.
    for (int d = 0; d < 7; ++d) {
        const int qtDay = d == 0 ? 7 : d;
        s.shortDayNames << locale.dayName(qtDay, QLocale::ShortFormat);
        s.longDayNames << locale.dayName(qtDay, QLocale::LongFormat);
    }
}

// A function-local static is initialised once, even when several threads make the first call
// together. Later writes through the reference have no such protection.
FormatSettings& current() {
    static FormatSettings settings = FormatSettings::fromLocale(QLocale::system());
    return settings;
}

} // namespace

FormatSettings FormatSettings::fromLocale(const QLocale& locale) {
    FormatSettings s;
    const QString dec = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    s.decimalSeparator = dec.size() == 1 ? dec.at(0) : QLatin1Char('.');
    // The substitute depends on the decimal separator, so the two can't become equal here: a
    // decimal ',' gives '.', anything else gives ','.
    s.thousandSeparator =
        group.size() == 1
            ? group.at(0)
            : (s.decimalSeparator == QLatin1Char(',') ? QChar(QLatin1Char('.')) : QChar(QLatin1Char(',')));
    const QString qtShortDate = locale.dateFormat(QLocale::ShortFormat);
    const QString qtShortTime = locale.timeFormat(QLocale::ShortFormat);
    // Both separators must be known before the delphiPattern calls below, which look for them in
    // the Qt patterns.
    s.dateSeparator = separatorOf(qtShortDate, QStringLiteral("dMy"), QLatin1Char('/'));
    s.timeSeparator = separatorOf(qtShortTime, QStringLiteral("hHmsazAPt"), QLatin1Char(':'));
    s.shortDateFormat = delphiPattern(qtShortDate, s.dateSeparator, s.timeSeparator);
    s.longDateFormat =
        delphiPattern(locale.dateFormat(QLocale::LongFormat), s.dateSeparator, s.timeSeparator);
    s.shortTimeFormat = delphiPattern(qtShortTime, s.dateSeparator, s.timeSeparator);
    // Qt's long time format carries the time zone; the medium one of Delphi is hours, minutes, seconds.
    QString longTime = locale.timeFormat(QLocale::LongFormat);
    longTime.remove(QLatin1Char('t'));
    s.longTimeFormat = delphiPattern(longTime.trimmed(), s.dateSeparator, s.timeSeparator);
    if (!s.longTimeFormat.contains(QLatin1Char('s'), Qt::CaseInsensitive))
        s.longTimeFormat = s.shortTimeFormat + QStringLiteral(":ss");
    // An empty text from the locale leaves the default "AM" or "PM" in place, so the marker
    // doesn't vanish from 12-hour times.
    if (!locale.amText().isEmpty())
        s.timeAmString = locale.amText();
    if (!locale.pmText().isEmpty())
        s.timePmString = locale.pmText();
    fillNames(s, locale);
    return s;
}

FormatSettings FormatSettings::italian() {
    FormatSettings s;
    s.decimalSeparator = QLatin1Char(',');
    s.thousandSeparator = QLatin1Char('.');
    s.dateSeparator = QLatin1Char('/');
    s.timeSeparator = QLatin1Char(':');
    s.shortDateFormat = QStringLiteral("dd/mm/yyyy");
    s.longDateFormat = QStringLiteral("dddd d mmmm yyyy");
    s.shortTimeFormat = QStringLiteral("hh:nn");
    s.longTimeFormat = QStringLiteral("hh:nn:ss");
    fillNames(s, QLocale(QLocale::Italian, QLocale::Italy));
    return s;
}

// The leading m of the short date also makes parsing read the month first: "3/5" is 5 March.
FormatSettings FormatSettings::english() {
    FormatSettings s;
    s.decimalSeparator = QLatin1Char('.');
    s.thousandSeparator = QLatin1Char(',');
    s.dateSeparator = QLatin1Char('/');
    s.timeSeparator = QLatin1Char(':');
    s.shortDateFormat = QStringLiteral("m/d/yyyy");
    s.longDateFormat = QStringLiteral("dddd, mmmm d, yyyy");
    s.shortTimeFormat = QStringLiteral("h:nn AMPM");
    s.longTimeFormat = QStringLiteral("h:nn:ss AMPM");
    fillNames(s, QLocale(QLocale::English, QLocale::UnitedStates));
    return s;
}

// The reference is to the live object, so a later setFormatSettings shows through it. Copy the
// settings to keep them.
const FormatSettings& formatSettings() {
    return current();
}

void setFormatSettings(const FormatSettings& settings) {
    current() = settings;
}

// saved_ is a copy made before the body runs, so it holds the old settings. Nested objects must
// end in reverse order, as local variables do, for the first settings to return.
ScopedFormatSettings::ScopedFormatSettings(const FormatSettings& settings) : saved_(formatSettings()) {
    setFormatSettings(settings);
}

ScopedFormatSettings::~ScopedFormatSettings() {
    setFormatSettings(saved_);
}

} // namespace platform
