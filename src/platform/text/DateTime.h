#pragma once

#include "platform/text/ConvertError.h"

#include <QDateTime>

// Days since 1899-12-30; the fraction is the time of day. For a value below zero the integral part is
// the day and the absolute value of the fraction the time (-1.25 is 1899-12-29 06:00).
using TDateTime = double;

namespace platform {

TDateTime toTDateTime(const QDateTime& dateTime);
TDateTime toTDateTime(const QDate& date);
// Local time; milliseconds are rounded to the nearest.
QDateTime toQDateTime(TDateTime value);

} // namespace platform

// Raise platform::ConvertError for a date or time that does not exist.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int msec);
bool TryEncodeDate(int year, int month, int day, TDateTime& result);
bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& result);
void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& msec);
// 1 = Sunday .. 7 = Saturday.
int DayOfWeek(TDateTime value);
TDateTime Now();

// The same routines under the platform namespace, for code that spells them so.
namespace platform {
using ::DayOfWeek;
using ::DecodeDate;
using ::DecodeTime;
using ::EncodeDate;
using ::EncodeTime;
using ::Now;
using ::TryEncodeDate;
using ::TryEncodeTime;
} // namespace platform
