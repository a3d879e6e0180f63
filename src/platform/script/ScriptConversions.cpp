/*
 * Passes the script engine's number, text and date calls straight on to the routines of
 * platform/text, adding no checks or state of its own. Results, failures and exceptions are
 * therefore those of the routine called.
 */
#include "platform/script/ScriptConversions.h"

#include "platform/text/Conversions.h"
#include "platform/text/DateTime.h"
#include "platform/text/FormatSettings.h"

namespace platform::scriptconv {

// Each wrapper differs from its target only in the case of the first letter. Spelled with a small
// letter, the inner call would find the wrapper itself and recurse without end.
QString floatToStr(double value) {
    return FloatToStr(value);
}
// The try functions report failure through the returned bool, not by throwing; the result comes
// back in value.
bool tryStrToFloat(const QString& text, double& value) {
    return TryStrToFloat(text, value);
}
bool tryStrToInt(const QString& text, qint64& value) {
    return TryStrToInt(text, value);
}
QString formatFloat(const QString& pattern, double value) {
    return FormatFloat(pattern, value);
}
QString formatDateTime(const QString& pattern, double value) {
    return FormatDateTime(pattern, value);
}
QString dateToStr(double value) {
    return DateToStr(value);
}
QString timeToStr(double value) {
    return TimeToStr(value);
}
QString dateTimeToStr(double value) {
    return DateTimeToStr(value);
}
bool tryStrToDate(const QString& text, double& value) {
    return TryStrToDate(text, value);
}
bool tryStrToTime(const QString& text, double& value) {
    return TryStrToTime(text, value);
}
bool tryStrToDateTime(const QString& text, double& value) {
    return TryStrToDateTime(text, value);
}
QString format(const QString& pattern, const QVariantList& args) {
    return Format(pattern, args);
}
qint64 roundHalfEven(double value) {
    return RoundHalfEven(value);
}
double encodeDate(int year, int month, int day) {
    return EncodeDate(year, month, day);
}
double encodeTime(int hour, int minute, int second, int msec) {
    return EncodeTime(hour, minute, second, msec);
}
void decodeDate(double value, int& year, int& month, int& day) {
    DecodeDate(value, year, month, day);
}
void decodeTime(double value, int& hour, int& minute, int& second, int& msec) {
    DecodeTime(value, hour, minute, second, msec);
}
double now() {
    return Now();
}
// Read from the settings at each call, so a changed separator takes effect at once.
QChar decimalSeparator() {
    return formatSettings().decimalSeparator;
}

} // namespace platform::scriptconv
