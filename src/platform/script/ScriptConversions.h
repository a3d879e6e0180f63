#pragma once

// The engine's few calls into the number and date routines of platform/text, in one place. All of
// them follow the process-wide FormatSettings.

#include <QList>
#include <QString>
#include <QVariant>

namespace platform::scriptconv {

QString floatToStr(double value);
bool tryStrToFloat(const QString& text, double& value);
bool tryStrToInt(const QString& text, qint64& value);
QString formatFloat(const QString& pattern, double value);
QString formatDateTime(const QString& pattern, double value);
QString dateToStr(double value);
QString timeToStr(double value);
QString dateTimeToStr(double value);
bool tryStrToDate(const QString& text, double& value);
bool tryStrToTime(const QString& text, double& value);
bool tryStrToDateTime(const QString& text, double& value);
QString format(const QString& pattern, const QVariantList& args); // throws std::exception on a bad pattern
qint64 roundHalfEven(double value);
double encodeDate(int year, int month, int day); // throws std::exception for an invalid date
double encodeTime(int hour, int minute, int second, int msec);
void decodeDate(double value, int& year, int& month, int& day);
void decodeTime(double value, int& hour, int& minute, int& second, int& msec);
double now();
QChar decimalSeparator();

} // namespace platform::scriptconv
