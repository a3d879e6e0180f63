#pragma once

#include "platform/script/ScriptRuntime.h"

namespace platform::script {

// Recursive-descent parser of the language into the tree of ScriptRuntime.h. Every failure is a
// ScriptError of kind Syntax with the line and column of the offending token and what was
// expected there.
class ScriptParser {
public:
    static std::shared_ptr<Program> parseProgram(const QString& source);
    static ExprPtr parseExpression(const QString& text);
    static ScriptDeclaration parseDeclaration(const QString& text);
};

} // namespace platform::script
