#include "platform/script/ScriptConversions.h"

#include <QDateTime>
#include <cmath>
#include <stdexcept>

// Interim stand-ins until the shared number/date routines are merged.

namespace platform::scriptconv {

namespace {
const QDate kEpoch(1899, 12, 30);
}

QString floatToStr(double value) {
    QString s = QString::number(value, 'g', 15);
    return s;
}

bool tryStrToFloat(const QString& text, double& value) {
    bool ok = false;
    value = text.trimmed().toDouble(&ok);
    return ok;
}

bool tryStrToInt(const QString& text, qint64& value) {
    bool ok = false;
    value = text.trimmed().toLongLong(&ok);
    return ok;
}

QString formatFloat(const QString&, double value) {
    return QString::number(value, 'f', 2);
}

QString formatDateTime(const QString& pattern, double value) {
    Q_UNUSED(pattern);
    return dateTimeToStr(value);
}

QString dateToStr(double value) {
    return kEpoch.addDays(qint64(std::floor(value))).toString("dd/MM/yyyy");
}
QString timeToStr(double value) {
    const double f = value - std::floor(value);
    return QTime(0, 0).addMSecs(int(std::llround(f * 86400000.0))).toString("hh:mm:ss");
}
QString dateTimeToStr(double value) {
    return dateToStr(value) + ' ' + timeToStr(value);
}

bool tryStrToDate(const QString& text, double& value) {
    const QDate d = QDate::fromString(text.trimmed(), "dd/MM/yyyy");
    if (!d.isValid())
        return false;
    value = kEpoch.daysTo(d);
    return true;
}
bool tryStrToTime(const QString& text, double& value) {
    const QTime t = QTime::fromString(text.trimmed(), "hh:mm:ss");
    if (!t.isValid())
        return false;
    value = t.msecsSinceStartOfDay() / 86400000.0;
    return true;
}
bool tryStrToDateTime(const QString& text, double& value) {
    return tryStrToDate(text, value);
}

QString format(const QString& pattern, const QVariantList& args) {
    QString s = pattern;
    for (const auto& a : args)
        s = s.arg(a.toString());
    return s;
}

qint64 roundHalfEven(double value) {
    return qint64(std::nearbyint(value));
}

double encodeDate(int year, int month, int day) {
    const QDate d(year, month, day);
    if (!d.isValid())
        throw std::runtime_error("Invalid argument to date encode");
    return double(kEpoch.daysTo(d));
}

double encodeTime(int hour, int minute, int second, int msec) {
    return (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + msec) / 86400000.0;
}

void decodeDate(double value, int& year, int& month, int& day) {
    const QDate d = kEpoch.addDays(qint64(std::floor(value)));
    year = d.year();
    month = d.month();
    day = d.day();
}

void decodeTime(double value, int& hour, int& minute, int& second, int& msec) {
    qint64 ms = std::llround((value - std::floor(value)) * 86400000.0);
    hour = int(ms / 3600000);
    minute = int(ms / 60000 % 60);
    second = int(ms / 1000 % 60);
    msec = int(ms % 1000);
}

double now() {
    const QDateTime n = QDateTime::currentDateTime();
    return kEpoch.daysTo(n.date()) + n.time().msecsSinceStartOfDay() / 86400000.0;
}

QChar decimalSeparator() {
    return QLatin1Char('.');
}

} // namespace platform::scriptconv
