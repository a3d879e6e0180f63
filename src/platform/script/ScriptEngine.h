#pragma once

#include "platform/script/CompiledExpression.h"
#include "platform/script/ScriptDeclaration.h"
#include "platform/script/ScriptError.h"
#include "platform/script/ScriptResolver.h"
#include "platform/script/ScriptValue.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <span>

namespace platform {

// A function as the designer lists it.
struct ScriptFunctionInfo {
    QString name;
    QString declaration;
    QString category;
    QString description;
};

// One script of the Pascal dialect with the names a host gives it.
//
//   ScriptEngine script;                           // the library and every registered module
//   script.addObject("Memo1", memo);               // Memo1.Text := 'x'; Memo1.Visible := False
//   script.setVariable("Factor", 2.5);
//   script.addMethod("function Twice(X: Integer): Integer",
//       [](const QString&, std::span<ScriptValue> a) { return ScriptValue(a[0].toInt64() * 2); });
//   script.compile(source);                        // ScriptError (Syntax) with line and column
//   script.execute();                              // the main begin..end block
//   script.call("Memo1OnBeforePrint", {ScriptValue(memo)});
//   CompiledExpression e = script.compileExpression("<Data.\"CHN_1\"> * Factor");
//   e.evaluate(&resolver);
//
// The language: an optional "program X;" and "uses ...;", then var and const sections (typed or
// Variant, with initial values), procedures and functions (value, var and const parameters,
// defaults, local var/const sections, Result or the function's name, Exit(value)), and an optional
// main begin..end block. Statements: assignment, if/then/else, case (values, lists, ranges, else),
// for to/downto, while, repeat/until, try/except, try/finally, raise, exit, break, continue.
// Operators with Pascal precedence: not, unary -/+; * / div mod and shl shr; + - or xor; = <> < >
// <= >= in [set]. Literals: 12, $FF, 1.5E3, 'it''s', #13#10, [a, b] arrays, True, False, nil.
// Report notation: <DataSet."Field">, DataSet."Field" and <Variable> (also Page#-style names).
// Host objects: Obj.Property (read and write), Obj.Child, Obj.Method(...), TypeName(Obj) casts.
//
// Names are looked up without regard to case: locals, then this engine's variables, objects and
// routines, then those of the parent engine (and its parent), then the built-in library, then the
// resolver of the run. The engine offers no file, process, network or environment access: only the
// language, its library and what the host adds. Every run (execute, call, one evaluation) may be
// limited by a step budget. Engines belong to the thread that uses them.
class ScriptEngine {
public:
    // Handler of host routines: the routine's name in upper case and the arguments by position as
    // the script gave them (a declared type documents the routine; the handler converts), with the
    // defaults of omitted parameters filled in. The result of a function is converted to its
    // declared result type. A handler may change the values of `var` parameters in place; the
    // caller's variables receive them. It reports an error by throwing (ScriptError or any
    // std::exception), which the script may catch.
    using Handler = std::function<ScriptValue(const QString& upperName, std::span<ScriptValue> args)>;

    // Creates an engine with the built-in library and, unless applyModules is false, every module
    // registered with ScriptRegistry so far. A parent (which must outlive this engine's use) adds its
    // names behind this engine's own.
    explicit ScriptEngine(ScriptEngine* parent = nullptr, bool applyModules = true);
    ~ScriptEngine();
    ScriptEngine(const ScriptEngine&) = delete;
    ScriptEngine& operator=(const ScriptEngine&) = delete;

    // The process-wide global script: the library and the registered modules, the usual parent of
    // standalone scripts. Made on first use (after the start-up registration).
    static ScriptEngine& global();
    static bool hasGlobal();

    // ---- names the host provides ----
    void addObject(const QString& name, QObject* object);
    QObject* object(const QString& name) const;
    void setVariable(const QString& name, const ScriptValue& value);
    ScriptValue variable(const QString& name) const; // Empty when there is none
    bool hasVariable(const QString& name) const;
    void addConstant(const QString& name, const ScriptValue& value);

    // Declares a host routine from its heading ("function Msg_Dialogs(aPromt:string;aText:string):
    // string", "Procedure UpdateReport"). Without a handler, calls go to the user-function handler.
    // Throws ScriptError for a heading that does not parse.
    void addMethod(const QString& declaration, Handler handler = {}, const QString& category = QString(),
                   const QString& description = QString());
    // Makes a class name known to scripts (typecasts "TfrxPX_Chart(Sender)" and the class list).
    void addClass(const QString& className, const QString& ancestorName);
    bool hasClass(const QString& className) const;
    void setUserFunctionHandler(Handler handler);

    // The resolver used by runs that are not given one.
    void setResolver(const ScriptResolver* resolver);

    // The most steps (statements, loop turns and calls) one run may take; 0, the default, means no
    // limit. A run over budget throws ScriptError of kind StepBudget, which scripts cannot catch.
    void setStepBudget(qint64 steps);
    qint64 stepBudget() const;
    qint64 lastStepCount() const; // the steps the last finished run took

    // ---- the script ----
    // Parses a whole script (var and const sections, routines, an optional main block) and
    // declares its global variables and routines; a previous script's routines are replaced.
    void compile(const QString& source);
    // Initialises the global variables and runs the main block (nothing when there is none).
    void execute(const ScriptResolver* resolver = nullptr);
    bool hasRoutine(const QString& name) const;
    // Calls a routine of the script, a host routine or a library function by name.
    ScriptValue call(const QString& name, const QList<ScriptValue>& args = {},
                     const ScriptResolver* resolver = nullptr);

    // ---- expressions ----
    CompiledExpression compileExpression(const QString& text) const; // throws ScriptError (Syntax)
    ScriptValue evaluate(const QString& text, const ScriptResolver* resolver = nullptr) const;

    // The functions this engine knows (library, modules, host and script routines) for listing.
    QList<ScriptFunctionInfo> functions() const;
    QStringList classNames() const;

private:
    std::shared_ptr<script::EngineData> d;
};

} // namespace platform
