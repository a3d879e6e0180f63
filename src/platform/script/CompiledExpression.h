#pragma once

#include "platform/script/ScriptResolver.h"
#include "platform/script/ScriptValue.h"

#include <QString>
#include <memory>

namespace platform {

namespace script {
struct EngineData;
struct Expr;
struct NumericProgram;
} // namespace script

// An expression parsed once by ScriptEngine::compileExpression and evaluated any number of times,
// for instance once per record for a chart's X and Y. It sees the names of the engine that compiled
// it (variables, host objects, routines of its script, registered functions) and asks the resolver
// given to evaluate() for fields and for the names it does not know. Copies share the parsed tree;
// the tree keeps the engine's tables alive, so an expression may outlive the ScriptEngine object.
// Not for use from several threads at once.
class CompiledExpression {
public:
    CompiledExpression() = default;

    bool isValid() const { return m_root != nullptr; }
    const QString& text() const { return m_text; }

    // Throws ScriptError on a run-time error (its position counts within the expression text) and
    // when the engine's step budget runs out. Evaluating an invalid expression throws as well.
    ScriptValue evaluate(const ScriptResolver* resolver = nullptr) const;

private:
    friend class ScriptEngine;
    std::shared_ptr<script::EngineData> m_engine;
    std::shared_ptr<const script::Expr> m_root;
    // The expression as floating-point steps, when it is made of such steps alone.
    std::shared_ptr<script::NumericProgram> m_numeric;
    QString m_text;
};

} // namespace platform
