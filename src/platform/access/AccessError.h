#pragma once

#include <QString>

#include <stdexcept>

namespace platform {

// Every failure of the Access layer: a file that cannot be read, SQL outside the supported subset,
// an unknown table or field, a parameter without a value, a value that does not convert.
class AccessError : public std::runtime_error {
public:
    explicit AccessError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

} // namespace platform
