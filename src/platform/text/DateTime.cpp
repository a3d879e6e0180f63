/*
 * Converts between calendar dates, clock times and a day-count double. Decoding runs through
 * splitValue, which does the range check and the rounding in one place, so DecodeDate and
 * DecodeTime agree on the day even when a time rounds up to midnight. Encoding checks its input
 * first; the throwing forms wrap the Try forms, which leave the result untouched on failure.
 */
#include "platform/text/DateTime.h"

#include <cmath>

namespace {

constexpr qint64 msecsPerDay = 86400000;

QDate epoch() {
    return QDate(1899, 12, 30);
}

// Splits a value into its day number and the milliseconds of its time of day.
void splitValue(TDateTime value, qint64& day, qint64& msecs) {
    // NaN, infinity and huge values must be refused before the casts below, because converting an
    // unrepresentable double to qint64 is undefined.
    if (!std::isfinite(value) || std::fabs(value) > 3.0e6)
        throw platform::ConvertError(QStringLiteral("Invalid floating point operation"));
    const double whole = std::trunc(value);
    day = static_cast<qint64>(whole);
    msecs = std::llround(std::fabs(value - whole) * msecsPerDay);
    // Rounding can fill a whole day: 1.999999999 gives 86400000 ms and becomes day 2 at 00:00.
    // Below zero the day is kept and the time held at 23:59:59.999.
    if (msecs >= msecsPerDay) {
        if (value >= 0) {
            ++day;
            msecs -= msecsPerDay;
        } else {
            msecs = msecsPerDay - 1;
        }
    }
}

} // namespace

namespace platform {

TDateTime toTDateTime(const QDate& date) {
    return static_cast<double>(epoch().daysTo(date));
}

TDateTime toTDateTime(const QDateTime& dateTime) {
    const qint64 day = epoch().daysTo(dateTime.date());
    const double time = dateTime.time().msecsSinceStartOfDay() / double(msecsPerDay);
    // On negative days the time moves the value away from zero: day -1 at 06:00 gives -1.25, which
    // splitValue reads back unchanged.
    return day >= 0 ? day + time : day - time;
}

QDateTime toQDateTime(TDateTime value) {
    qint64 day = 0;
    qint64 msecs = 0;
    splitValue(value, day, msecs);
    return QDateTime(epoch().addDays(day), QTime::fromMSecsSinceStartOfDay(int(msecs)));
}

} // namespace platform

bool TryEncodeDate(int year, int month, int day, TDateTime& result) {
    if (year < 1 || year > 9999 || !QDate::isValid(year, month, day))
        return false;
    result = platform::toTDateTime(QDate(year, month, day));
    return true;
}

bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& result) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 ||
        msec > 999)
        return false;
    // The factor 1000.0 makes the division floating-point: 18:00 is 64800000 / 86400000 = 0.75.
    result = (((hour * 60 + minute) * 60 + second) * 1000.0 + msec) / msecsPerDay;
    return true;
}

TDateTime EncodeDate(int year, int month, int day) {
    TDateTime result = 0;
    if (!TryEncodeDate(year, month, day, result))
        throw platform::ConvertError(QStringLiteral("Invalid argument to date encode"));
    return result;
}

TDateTime EncodeTime(int hour, int minute, int second, int msec) {
    TDateTime result = 0;
    if (!TryEncodeTime(hour, minute, second, msec, result))
        throw platform::ConvertError(QStringLiteral("Invalid argument to time encode"));
    return result;
}

void DecodeDate(TDateTime value, int& year, int& month, int& day) {
    qint64 d = 0;
    qint64 msecs = 0;
    splitValue(value, d, msecs);
    epoch().addDays(d).getDate(&year, &month, &day);
}

void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& msec) {
    qint64 d = 0;
    qint64 msecs = 0;
    splitValue(value, d, msecs);
    msec = int(msecs % 1000);
    msecs /= 1000;
    second = int(msecs % 60);
    msecs /= 60;
    minute = int(msecs % 60);
    hour = int(msecs / 60);
}

int DayOfWeek(TDateTime value) {
    qint64 d = 0;
    qint64 msecs = 0;
    splitValue(value, d, msecs);
    // Qt numbers Monday 1 to Sunday 7, so Sunday becomes 7 % 7 + 1 = 1 and Saturday 6 + 1 = 7.
    return epoch().addDays(d).dayOfWeek() % 7 + 1;
}

TDateTime Now() {
    return platform::toTDateTime(QDateTime::currentDateTime());
}
