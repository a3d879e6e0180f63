#pragma once

#include <QString>
#include <stdexcept>

namespace platform {

// Every failure of the script engine: a syntax error found while compiling, an error while running
// (division by zero, a bad conversion, an unknown identifier, an error raised by the script or by a
// host function) or an exhausted step budget. line() and column() count from 1 and are 0 when the
// position is not known (an error raised by a host before any statement ran). what() carries the
// whole text "Line 3, column 7: ';' expected", message() the text without the position.
class ScriptError : public std::runtime_error {
public:
    enum class Kind { Syntax, Runtime, StepBudget, Raised };

    ScriptError(Kind kind, const QString& message, int line = 0, int column = 0);

    Kind kind() const noexcept { return m_kind; }
    const QString& message() const noexcept { return m_message; }
    int line() const noexcept { return m_line; }
    int column() const noexcept { return m_column; }
    QString text() const { return QString::fromUtf8(what()); }

    // The same error placed at a position (used as the error travels out of a statement that did
    // not know its position when it raised).
    ScriptError at(int line, int column) const;

private:
    static std::string compose(const QString& message, int line, int column);
    Kind m_kind;
    QString m_message;
    int m_line;
    int m_column;
};

} // namespace platform
