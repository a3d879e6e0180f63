/*
 * Composes the full error text once, at construction, putting the position in front only when the
 * line is above zero, and makes repositioned copies that keep the kind and the bare message.
 */
#include "platform/script/ScriptError.h"

namespace platform {

ScriptError::ScriptError(Kind kind, const QString& message, int line, int column)
    : std::runtime_error(compose(message, line, column)), m_kind(kind), m_message(message), m_line(line),
      m_column(column) {}

ScriptError ScriptError::at(int line, int column) const {
    return ScriptError(m_kind, m_message, line, column);
}

std::string ScriptError::compose(const QString& message, int line, int column) {
    if (line <= 0)
        return message.toStdString();
    return QStringLiteral("Line %1, column %2: %3").arg(line).arg(column).arg(message).toStdString();
}

} // namespace platform
