#pragma once

#include <QString>
#include <stdexcept>

namespace platform {

// A text that does not convert, or an argument that is out of range for a conversion
// ("'x' is not a valid floating point value", "Invalid argument to date encode").
class ConvertError : public std::runtime_error {
public:
    explicit ConvertError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

} // namespace platform
