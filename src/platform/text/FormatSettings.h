#pragma once

#include <QChar>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace platform {

// Number and date settings in the style of the Delphi run time: one decimal and thousands separator,
// one date and time separator, and date/time patterns written with the letters d m y h n s z
// ("dd/mm/yyyy", "hh:nn:ss"); '/' and ':' in a pattern stand for the separators.
struct FormatSettings {
    QChar decimalSeparator = QLatin1Char('.');
    QChar thousandSeparator = QLatin1Char(',');
    QChar dateSeparator = QLatin1Char('/');
    QChar timeSeparator = QLatin1Char(':');
    QString shortDateFormat = QStringLiteral("dd/mm/yyyy");
    QString longDateFormat = QStringLiteral("dddd d mmmm yyyy");
    QString shortTimeFormat = QStringLiteral("hh:nn");
    QString longTimeFormat = QStringLiteral("hh:nn:ss");
    QString timeAmString = QStringLiteral("AM");
    QString timePmString = QStringLiteral("PM");
    // Month names January..December and day names Sunday..Saturday (as the "ddd" pattern counts).
    QStringList shortMonthNames;
    QStringList longMonthNames;
    QStringList shortDayNames;
    QStringList longDayNames;

    static FormatSettings fromLocale(const QLocale& locale);
    // Italian: ',' and '.', "dd/mm/yyyy", "hh:nn:ss". English (United States): '.' and ',',
    // "m/d/yyyy", "h:nn:ss AMPM".
    static FormatSettings italian();
    static FormatSettings english();
};

// The process-wide settings, read once from the user's locale on first use. Worker threads may read
// them; only tests replace them, while nothing else runs.
const FormatSettings& formatSettings();
void setFormatSettings(const FormatSettings& settings);

// Replaces the process-wide settings for the lifetime of the object (tests).
class ScopedFormatSettings {
public:
    explicit ScopedFormatSettings(const FormatSettings& settings);
    ~ScopedFormatSettings();
    ScopedFormatSettings(const ScopedFormatSettings&) = delete;
    ScopedFormatSettings& operator=(const ScopedFormatSettings&) = delete;

private:
    FormatSettings saved_;
};

} // namespace platform
