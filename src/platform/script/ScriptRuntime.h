#pragma once

// The engine's inside: syntax tree, execution context and the tables of one engine. Only the files
// of this folder include it.

#include "platform/script/ScriptDeclaration.h"
#include "platform/script/ScriptError.h"
#include "platform/script/ScriptResolver.h"
#include "platform/script/ScriptValue.h"

#include <QHash>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <vector>

class QMetaObject;

namespace platform::script {

struct EngineData;
struct FunctionDef;

using Handler = std::function<ScriptValue(const QString& upperName, std::span<ScriptValue> args)>;

enum class Flow { Normal, Break, Continue, Exit };

// Nesting limits that keep a hostile or broken script from exhausting the C++ stack.
constexpr int kMaxCallDepth = 200;
constexpr int kMaxParseDepth = 200;
constexpr int kMaxExprDepth = 1000;
// Stack a run may use before a call is refused (deep recursion of small routines, or of routines
// with large expressions, ends here rather than in a crash).
constexpr std::ptrdiff_t kMaxStackBytes = 3 * 1024 * 1024;

// One run: an execute(), a call() or one evaluation of a compiled expression.
struct ExecContext {
    EngineData* engine = nullptr;
    const ScriptResolver* resolver = nullptr;
    ScriptValue* frame = nullptr;
    qint64 steps = 0;
    qint64 budget = 0;
    int depth = 0;
    const ScriptError* exception = nullptr; // the error an except block is handling

    void step(int line, int column) {
        if (++steps > budget && budget > 0)
            budgetExceeded(line, column);
    }
    [[noreturn]] void budgetExceeded(int line, int column) const;
};

[[noreturn]] void runtimeError(const QString& message, int line = 0, int column = 0);

// The longest text a script may build; a script that doubles a string in a loop meets this long
// before the process runs out of memory.
constexpr qint64 kMaxStringLength = qint64(1) << 26;
void checkStringLength(qint64 length);

struct Node {
    int line = 0;
    int column = 0;
    virtual ~Node() = default;
    [[noreturn]] void fail(const QString& message) const { runtimeError(message, line, column); }
};

struct Expr;
// A step of an expression evaluated on floating-point numbers alone (CompiledExpression).
struct NumOp {
    enum Kind : unsigned char { Const, Field, Add, Sub, Mul, Div, Sqrt } kind = Const;
    double value = 0;
    const Expr* node = nullptr; // the field or the call
};

// An expression made of NumOps alone, run on a stack of doubles; `missed` once a run met a value
// of another kind (the expression is then evaluated the general way).
struct NumericProgram {
    static constexpr std::size_t kMaxOps = 64;
    std::vector<NumOp> ops;
    mutable bool missed = false;
    bool run(ExecContext& ctx, double& out) const;
};

struct Expr : Node {
    int depth = 1; // height of the tree below and including this node
    virtual ScriptValue eval(ExecContext& ctx) const = 0;
    // Appends the expression as steps of floating-point arithmetic (constants, fields, + - * /, Sqrt)
    // in evaluation order; false for an expression that is not made of such steps alone.
    virtual bool flatten(std::vector<NumOp>& out) const {
        Q_UNUSED(out);
        return false;
    }
    virtual bool isLValue() const { return false; }
    virtual void assign(ExecContext& ctx, const ScriptValue& value) const;
    virtual const ScriptValue* constant() const { return nullptr; }
};
using ExprPtr = std::unique_ptr<Expr>;

struct Stmt : Node {
    virtual Flow exec(ExecContext& ctx) const = 0;
};
using StmtPtr = std::unique_ptr<Stmt>;

// ---- expressions ----

struct ConstExpr final : Expr {
    ScriptValue value;
    ScriptValue eval(ExecContext&) const override { return value; }
    const ScriptValue* constant() const override { return &value; }
    bool flatten(std::vector<NumOp>& out) const override {
        if (value.type() != ScriptValue::Type::Double)
            return false;
        out.push_back({NumOp::Const, value.doubleValue(), this});
        return true;
    }
};

struct LocalExpr final : Expr {
    int slot = 0;
    ScriptValue::Declared type = ScriptValue::Declared::Variant;
    bool isConstant = false;
    QString name;
    ScriptValue eval(ExecContext& ctx) const override { return ctx.frame[slot]; }
    bool isLValue() const override { return !isConstant; }
    void assign(ExecContext& ctx, const ScriptValue& value) const override;
};

// A name resolved against the engine when first evaluated (and again after the engine's names
// change): a global variable or constant, a host object, a routine called without arguments, or a
// name of the resolver (report and system variables).
struct NameExpr final : Expr {
    QString name;
    QString upper;
    bool resolverFirst = false; // <Name>
    enum class Kind { Unbound, Global, Function, Resolver };
    mutable quint64 generation = 0;
    mutable Kind kind = Kind::Unbound;
    mutable void* target = nullptr;
    ScriptValue eval(ExecContext& ctx) const override;
    bool isLValue() const override { return true; }
    void assign(ExecContext& ctx, const ScriptValue& value) const override;
    void bind(ExecContext& ctx) const;
};

struct FieldExpr final : Expr {
    ScriptFieldRef ref;
    ScriptValue eval(ExecContext& ctx) const override;
    bool flatten(std::vector<NumOp>& out) const override {
        out.push_back({NumOp::Field, 0, this});
        return true;
    }
    // The field's value when it is a floating-point number; false otherwise (eval then reads it
    // again and reports what is wrong).
    bool readNumber(ExecContext& ctx, double& out) const;
    // The field's slot, found once for the resolver of that serial number (0: none yet).
    mutable quint64 slotResolver = 0;
    mutable const ScriptNumberSlot* slot = nullptr;
};

struct UnaryExpr final : Expr {
    enum class Op { Neg, Plus, Not } op = Op::Neg;
    ExprPtr operand;
    ScriptValue eval(ExecContext& ctx) const override;
};

enum class BinOp { Add, Sub, Mul, Div, IntDiv, Mod, And, Or, Xor, Shl, Shr, Eq, Ne, Lt, Le, Gt, Ge };

struct BinaryExpr final : Expr {
    BinOp op = BinOp::Add;
    ExprPtr left;
    ExprPtr right;
    ScriptValue eval(ExecContext& ctx) const override;
    bool flatten(std::vector<NumOp>& out) const override;
};

struct InExpr final : Expr {
    ExprPtr value;
    std::vector<std::pair<ExprPtr, ExprPtr>> items; // second is the upper bound of a range, or null
    ScriptValue eval(ExecContext& ctx) const override;
};

struct ArrayExpr final : Expr {
    std::vector<ExprPtr> items;
    ScriptValue eval(ExecContext& ctx) const override;
};

struct CallExpr final : Expr {
    QString name;
    QString upper;
    std::vector<ExprPtr> args;
    mutable quint64 generation = 0;
    mutable const FunctionDef* def = nullptr;
    mutable bool isCast = false;
    ScriptValue eval(ExecContext& ctx) const override;
    bool flatten(std::vector<NumOp>& out) const override;
    // Whether the name is bound to the library's Sqrt (binding it as eval does).
    bool isLibrarySqrt(ExecContext& ctx) const;
};

struct MemberExpr final : Expr {
    ExprPtr object;
    QString name;
    mutable const QMetaObject* cachedMeta = nullptr;
    mutable int cachedProperty = -1;
    ScriptValue eval(ExecContext& ctx) const override;
    bool isLValue() const override { return true; }
    void assign(ExecContext& ctx, const ScriptValue& value) const override;
};

struct MethodCallExpr final : Expr {
    ExprPtr object;
    QString name;
    std::vector<ExprPtr> args;
    ScriptValue eval(ExecContext& ctx) const override;
};

struct IndexExpr final : Expr {
    ExprPtr base;
    ExprPtr index;
    ScriptValue eval(ExecContext& ctx) const override;
    bool isLValue() const override { return base->isLValue(); }
    void assign(ExecContext& ctx, const ScriptValue& value) const override;
};

// ---- statements ----

struct CompoundStmt final : Stmt {
    std::vector<StmtPtr> body;
    Flow exec(ExecContext& ctx) const override;
};

struct AssignStmt final : Stmt {
    ExprPtr target;
    ExprPtr value;
    Flow exec(ExecContext& ctx) const override;
};

struct ExprStmt final : Stmt {
    ExprPtr expr;
    Flow exec(ExecContext& ctx) const override;
};

struct IfStmt final : Stmt {
    ExprPtr condition;
    StmtPtr thenBranch;
    StmtPtr elseBranch;
    Flow exec(ExecContext& ctx) const override;
};

struct CaseStmt final : Stmt {
    struct Branch {
        std::vector<std::pair<ExprPtr, ExprPtr>> labels;
        StmtPtr body;
    };
    ExprPtr selector;
    std::vector<Branch> branches;
    StmtPtr elseBranch;
    Flow exec(ExecContext& ctx) const override;
};

struct ForStmt final : Stmt {
    ExprPtr variable;
    ExprPtr from;
    ExprPtr to;
    bool down = false;
    StmtPtr body;
    Flow exec(ExecContext& ctx) const override;
};

struct WhileStmt final : Stmt {
    ExprPtr condition;
    StmtPtr body;
    Flow exec(ExecContext& ctx) const override;
};

struct RepeatStmt final : Stmt {
    std::vector<StmtPtr> body;
    ExprPtr condition;
    Flow exec(ExecContext& ctx) const override;
};

struct TryStmt final : Stmt {
    std::vector<StmtPtr> body;
    std::vector<StmtPtr> handler;   // except part
    std::vector<StmtPtr> finalizer; // finally part
    bool isFinally = false;
    Flow exec(ExecContext& ctx) const override;
};

struct FlowStmt final : Stmt {
    Flow flow = Flow::Exit;
    ExprPtr value; // Exit(value)
    int resultSlot = -1;
    Flow exec(ExecContext& ctx) const override;
};

struct RaiseStmt final : Stmt {
    ExprPtr message; // null: raise the handled error again
    Flow exec(ExecContext& ctx) const override;
};

// ---- routines and programs ----

struct Routine {
    ScriptDeclaration declaration;
    int line = 0;
    int column = 0;
    int slotCount = 0;
    int resultSlot = -1;
    std::vector<ScriptValue> initialSlots; // typed defaults of parameters, locals and Result
    std::vector<ScriptValue::Declared> slotTypes;
    StmtPtr body;
};

struct GlobalDecl {
    QString name;
    ScriptValue::Declared type = ScriptValue::Declared::Variant;
    bool isConstant = false;
    ExprPtr initializer;
    int line = 0;
    int column = 0;
};

struct Program {
    std::vector<std::unique_ptr<Routine>> routines;
    std::vector<GlobalDecl> globals;
    StmtPtr main;
};

// ---- tables ----

using BuiltinFn = ScriptValue (*)(ExecContext& ctx, ScriptValue* args, int count);

struct FunctionDef {
    ScriptDeclaration declaration;
    QString category;
    QString description;
    BuiltinFn builtin = nullptr;
    Handler handler;
    const Routine* routine = nullptr;
    bool usesUserHandler = false; // declared without a handler: the engine's user-function handler answers
    bool hasReferenceParameter = false;
};

struct GlobalEntry {
    QString name;
    enum class Kind { Variable, Constant, Object } kind = Kind::Variable;
    ScriptValue value;
    ScriptValue::Declared type = ScriptValue::Declared::Variant;
};

struct EngineData {
    std::shared_ptr<EngineData> parent;
    std::deque<GlobalEntry> globals;
    QHash<QString, int> globalIndex;
    QHash<QString, std::shared_ptr<FunctionDef>> functions;
    QStringList functionOrder;       // upper names in the order added, for listing
    QHash<QString, QString> classes; // upper class name -> ancestor name
    QStringList classNames;
    Handler userFunction;
    std::shared_ptr<Program> program;
    const ScriptResolver* resolver = nullptr;
    qint64 stepBudget = 0;
    qint64 lastSteps = 0;
    int activeRuns = 0;
    std::vector<std::shared_ptr<void>> graveyard; // replaced tables kept until no run is active

    // Every change of names anywhere bumps this, so cached bindings are looked up again.
    static quint64 generation();
    static void bumpGeneration();

    GlobalEntry* findGlobal(const QString& upper);
    const FunctionDef* findFunction(const QString& upper) const;
    bool isClass(const QString& upper) const;
    GlobalEntry& defineGlobal(const QString& name, GlobalEntry::Kind kind);
    void addFunction(std::shared_ptr<FunctionDef> def);
    void release(std::shared_ptr<void> old);
};

// The library of built-in routines (string, conversion, math, date, other), shared by all engines.
const FunctionDef* findBuiltin(const QString& upper);
const std::vector<const FunctionDef*>& builtins();

// Calls a routine with evaluated arguments; reference arguments are written back into `args`.
ScriptValue invoke(ExecContext& ctx, const FunctionDef& def, ScriptValue* args, int count, int line,
                   int column);

// Operators, shared by the tree and the library (Max, Min compare with them).
ScriptValue binaryOperation(BinOp op, const ScriptValue& a, const ScriptValue& b);
int compareValues(const ScriptValue& a, const ScriptValue& b, bool& unordered);
bool valuesEqual(const ScriptValue& a, const ScriptValue& b);

// Runs a whole parsed run: context set-up, step count, error positions. Used by the engine and by
// compiled expressions.
class RunGuard {
public:
    RunGuard(EngineData& engine, ExecContext& ctx, const ScriptResolver* resolver);
    ~RunGuard();

private:
    EngineData& m_engine;
    ExecContext& m_ctx;
};

} // namespace platform::script
