/*
 * Encodes the message as UTF-8 for what(), which message() decodes again.
 */
#include "platform/sqlite/SqliteError.h"

namespace platform {

SqliteError::SqliteError(const QString& message, int code)
    : std::runtime_error(message.toUtf8().toStdString()), m_code(code) {}

} // namespace platform
