#pragma once

#include <QString>
#include <stdexcept>

namespace platform {

// The one error type of the report engine: a malformed template, a name that is refused, a data
// object that cannot connect or open. The message is meant for the user as it stands.
class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

} // namespace platform
