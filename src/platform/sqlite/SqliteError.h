#pragma once

#include <QString>
#include <stdexcept>

namespace platform {

// A failed SQLite call. what() is SQLite's own message (UTF-8), as the user should see it;
// code() is the extended result code.
class SqliteError : public std::runtime_error {
public:
    explicit SqliteError(const QString& message, int code = 1);

    int code() const noexcept { return m_code; }
    QString message() const { return QString::fromUtf8(what()); }

private:
    int m_code;
};

} // namespace platform
