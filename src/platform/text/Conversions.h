#pragma once

#include "platform/text/ConvertError.h"
#include "platform/text/DateTime.h"
#include "platform/text/FormatSettings.h"

#include <QString>
#include <QVariantList>

// Conversions between numbers, dates and text with the rules of the Delphi run time, under the
// given settings (by default the process-wide ones). Parsing accepts surrounding blanks and only
// the settings' separators; errors raise platform::ConvertError with the run time's wording.
namespace platform {

double StrToFloat(const QString& text, const FormatSettings& settings = formatSettings());
bool TryStrToFloat(const QString& text, double& value, const FormatSettings& settings = formatSettings());
double StrToFloatDef(const QString& text, double def, const FormatSettings& settings = formatSettings());

// Decimal, or hexadecimal with a leading '$' or "0x"; an optional sign.
int StrToInt(const QString& text);
bool TryStrToInt(const QString& text, qint64& value);
qint64 StrToInt64(const QString& text);
int StrToIntDef(const QString& text, int def);

// 15 significant digits, trailing zeros dropped; scientific ("1.5E20", "1E-5") when the value is
// below 1E-4 or needs more than 15 integer digits.
QString FloatToStr(double value, const FormatSettings& settings = formatSettings());
// "0.00", "#,##0.0", "0.###E+00", literals in quotes, sections "positive;negative;zero". An empty
// pattern gives FloatToStr. Digits round half away from zero on the value's shortest decimal form.
QString FormatFloat(const QString& pattern, double value, const FormatSettings& settings = formatSettings());

// Nearest integer, a half to the even neighbour; raises ConvertError beyond the 64-bit range.
qint64 RoundHalfEven(double value);

// Dates in the order of the short date format, with the date separator; two-digit years fall into the
// 50-year window around the current year; a first number of three or more digits is a year (y/m/d).
// Times h[:n[:s[.z]]] with the time separator and an optional AM/PM.
bool TryStrToDate(const QString& text, TDateTime& value, const FormatSettings& settings = formatSettings());
bool TryStrToTime(const QString& text, TDateTime& value, const FormatSettings& settings = formatSettings());
bool TryStrToDateTime(const QString& text, TDateTime& value,
                      const FormatSettings& settings = formatSettings());
TDateTime StrToDate(const QString& text, const FormatSettings& settings = formatSettings());
TDateTime StrToTime(const QString& text, const FormatSettings& settings = formatSettings());
TDateTime StrToDateTime(const QString& text, const FormatSettings& settings = formatSettings());

// Patterns: c d dd ddd dddd ddddd dddddd m mm mmm mmmm yy yyyy h hh n nn s ss z zzz t tt am/pm a/p
// ampm / : and quoted literals, letters in either case; m right after h or hh means minutes.
QString FormatDateTime(const QString& pattern, TDateTime value,
                       const FormatSettings& settings = formatSettings());
QString DateToStr(TDateTime value, const FormatSettings& settings = formatSettings());
QString TimeToStr(TDateTime value, const FormatSettings& settings = formatSettings());
QString DateTimeToStr(TDateTime value, const FormatSettings& settings = formatSettings());

// Delphi Format: %[index:][-][width][.precision]type with the types d u x s f e g n m, '*' for a
// width or precision taken from the arguments, %% for a percent sign. Raises ConvertError
// "Format '...' invalid or incompatible with argument" for a bad directive or argument.
QString Format(const QString& format, const QVariantList& args,
               const FormatSettings& settings = formatSettings());

// Fixed notation with exactly the given decimals and '.', whatever the locale: numbers for SQL
// text and files.
QString FormatFixedC(double value, int decimals);
// The shortest text that reads back as the same double, with '.': numbers for SQL text and files.
QString FloatToStrC(double value);

} // namespace platform

using platform::DateTimeToStr;
using platform::DateToStr;
using platform::FloatToStr;
using platform::Format;
using platform::FormatDateTime;
using platform::FormatFloat;
using platform::StrToDate;
using platform::StrToDateTime;
using platform::StrToFloat;
using platform::StrToInt;
using platform::StrToTime;
using platform::TimeToStr;
using platform::TryStrToDate;
using platform::TryStrToDateTime;
using platform::TryStrToFloat;
using platform::TryStrToInt;
using platform::TryStrToTime;
