#pragma once

// Axis values as text and back, for the four format kinds: plain values (the platform's float
// formats), date-times (days), seconds and milliseconds (time fields such as "hh:nn:ss" or
// "nn:ss:uuu"). Separators come from the process-wide format settings.

#include "chart/PyxChartTypes.h"

#include <QStringList>
#include <optional>

// The time-unit tokens with their fixed indexes: 0 "y", 1 "m", 2 "d", 3 "h", 4 "n" (minute),
// 5 "s", 6 "u" (millisecond).
int TimeTokenIndex(const QString& token);
// Hours x 3600, minutes x 60, seconds, milliseconds / 1000 (a real division); 0 for any other
// index.
double TimeUnitToSeconds(int tokenIndex, qint64 count);

// Empties the list and fills in the standard formats of the kind.
void FillFormatList(QStringList& list, TFormatKind kind);
// An edit mask for a time or date format: "hh:nn:ss" gives "90:00:90", "dd/mm/yyyy" "90/00/9000".
QString TimeFormatToMask(const QString& format);

// Reads the text by the fields of the format (cut at date, then time separators); 0 for an
// invalid date or time.
double StrToDateTimeFmt(const QString& format, const QString& text);
// The sum in seconds of the text's fields, read by the format's fields (cut at time separators);
// pieces that are no numbers add nothing.
double StrToSecondsFmt(const QString& format, const QString& text);
// Seconds written by the format's fields, each at least as wide as its field. Raises
// ChartArithmeticError for a value that is no finite number in the 64-bit range.
QString SecondsToStrFmt(const QString& format, double value);

double TextToAxeValue(TFormatKind kind, const QString& format, const QString& text);
// As TextToAxeValue, but nothing for a text that is no value of the kind: no number, a piece that
// is no whole number, more pieces than the format has fields, an invalid date or time, or nothing.
std::optional<double> TryTextToAxeValue(TFormatKind kind, const QString& format, const QString& text);
QString AxeValueToText(TFormatKind kind, const QString& format, double value);
