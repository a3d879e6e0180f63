/*
 * Ties the host's calls to the tables of one shared EngineData and runs syntax trees against them.
 * Registration fills the tables; compile() parses a source, swaps its routines and globals in and
 * evaluates its constants; execute(), call() and compiled expressions then walk the trees. Each
 * run pairs an ExecContext with a RunGuard, which sets up resolver, step budget and nesting and
 * must live as long as the run. Runs by execute(), call() or a compiled expression turn foreign
 * exceptions into ScriptError. Expressions of plain floating-point steps first take a small stack
 * program and fall back to the tree when a step does not fit.
 */
#include "platform/script/ScriptEngine.h"

#include "platform/script/ScriptParser.h"
#include "platform/script/ScriptRegistry.h"
#include "platform/script/ScriptRuntime.h"

#include <QSet>
#include <cmath>

namespace platform {

using namespace script;

namespace {

ScriptEngine* g_global = nullptr;

// Keeps kind, message and position when the exception is already a ScriptError; other exceptions
// become a Runtime error without a position, their text read as UTF-8.
ScriptError hostError(const std::exception& e) {
    if (const auto* se = dynamic_cast<const ScriptError*>(&e))
        return *se;
    return ScriptError(ScriptError::Kind::Runtime, QString::fromUtf8(e.what()));
}

} // namespace

ScriptEngine::ScriptEngine(ScriptEngine* parent, bool applyModules) : d(std::make_shared<EngineData>()) {
    // The child shares ownership of the parent's tables, so they stay alive for as long as the
    // child's own tables do.
    if (parent)
        d->parent = parent->d;
    if (applyModules)
        ScriptRegistry::applyModules(*this);
}

ScriptEngine::~ScriptEngine() = default;

ScriptEngine& ScriptEngine::global() {
    // The pointer is set only after the constructor returns, so hasGlobal() still answers false
    // while the modules are being applied.
    if (!g_global)
        g_global = new ScriptEngine(nullptr, true); // lives for the whole process
    return *g_global;
}

bool ScriptEngine::hasGlobal() {
    return g_global != nullptr;
}

void ScriptEngine::addObject(const QString& name, QObject* object) {
    // A name that already exists in this engine keeps its entry and changes kind, so adding an
    // object again under the same name replaces the old one. Kind Object is what makes a script's
    // assignment to the bare name fail.
    GlobalEntry& g = d->defineGlobal(name, GlobalEntry::Kind::Object);
    g.value = ScriptValue(object);
    g.type = ScriptValue::Declared::Variant;
}

QObject* ScriptEngine::object(const QString& name) const {
    // The parents are searched too, and the test looks at the value, not the kind: a variable that
    // holds an object is found as well.
    GlobalEntry* g = d->findGlobal(name.toUpper());
    return g && g->value.isObject() ? g->value.toObject() : nullptr;
}

void ScriptEngine::setVariable(const QString& name, const ScriptValue& value) {
    // Only this engine's own table is consulted. Setting a name that only a parent has therefore
    // creates a nearer variable that hides the parent's, which keeps its value.
    auto it = d->globalIndex.constFind(name.toUpper());
    if (it != d->globalIndex.constEnd()) {
        GlobalEntry& g = d->globals[size_t(*it)];
        // An existing variable keeps its declared type, so a host value is converted to what the
        // script declared. A constant or object of that name is not updated here; it falls through
        // and becomes a Variant variable.
        if (g.kind == GlobalEntry::Kind::Variable) {
            g.value = value.convertedTo(g.type);
            return;
        }
    }
    GlobalEntry& g = d->defineGlobal(name, GlobalEntry::Kind::Variable);
    g.type = ScriptValue::Declared::Variant;
    g.value = value;
}

ScriptValue ScriptEngine::variable(const QString& name) const {
    GlobalEntry* g = d->findGlobal(name.toUpper());
    return g ? g->value : ScriptValue();
}

bool ScriptEngine::hasVariable(const QString& name) const {
    // Constants and objects share the table with variables, so they count here as well.
    return d->findGlobal(name.toUpper()) != nullptr;
}

void ScriptEngine::addConstant(const QString& name, const ScriptValue& value) {
    GlobalEntry& g = d->defineGlobal(name, GlobalEntry::Kind::Constant);
    g.type = ScriptValue::Declared::Variant;
    g.value = value;
}

void ScriptEngine::addMethod(const QString& declaration, Handler handler, const QString& category,
                             const QString& description) {
    auto def = std::make_shared<FunctionDef>();
    // Parsing comes before the table is touched, so a heading that throws leaves the engine as it
    // was.
    def->declaration = ScriptDeclaration::parse(declaration);
    def->category = category;
    def->description = description;
    // Has to be read before the handler is moved away on the next line; after the move its state
    // would no longer tell whether the host gave one.
    def->usesUserHandler = !handler;
    def->handler = std::move(handler);
    d->addFunction(std::move(def));
}

void ScriptEngine::addClass(const QString& className, const QString& ancestorName) {
    const QString upper = className.toUpper();
    // The list keeps the first spelling of a class once, while the insert below overwrites the
    // ancestor, so adding a class again changes only its ancestor.
    if (!d->classes.contains(upper))
        d->classNames << className;
    d->classes.insert(upper, ancestorName);
    // Call nodes remember whether their name is a routine or a type cast; the new generation makes
    // them look again.
    EngineData::bumpGeneration();
}

bool ScriptEngine::hasClass(const QString& className) const {
    return d->isClass(className.toUpper());
}

void ScriptEngine::setUserFunctionHandler(Handler handler) {
    d->userFunction = std::move(handler);
}

void ScriptEngine::setResolver(const ScriptResolver* resolver) {
    // Only the pointer is kept. The resolver has to outlive every run that falls back on it.
    d->resolver = resolver;
}

void ScriptEngine::setStepBudget(qint64 steps) {
    // A negative budget is stored as 0, which stands for no limit.
    d->stepBudget = steps < 0 ? 0 : steps;
}
qint64 ScriptEngine::stepBudget() const {
    return d->stepBudget;
}
qint64 ScriptEngine::lastStepCount() const {
    // Written when a RunGuard ends, also after a failed run. Evaluating constants in compile() is
    // such a run too, so compiling replaces the count.
    return d->lastSteps;
}

void ScriptEngine::compile(const QString& source) {
    std::shared_ptr<Program> program = ScriptParser::parseProgram(source);

    // names declared twice are refused before anything changes, so a bad script leaves the
    // previous one as it was
    QSet<QString> seen;
    // Globals and routines go through one set with upper-case keys, so "Total" and "TOTAL" clash,
    // and so do a variable and a routine of one name.
    auto declare = [&](const QString& name, int line, int column) {
        const QString upper = name.toUpper();
        if (seen.contains(upper))
            throw ScriptError(ScriptError::Kind::Syntax,
                              QStringLiteral("Identifier redeclared: '%1'").arg(name), line, column);
        seen.insert(upper);
    };
    for (const GlobalDecl& g : program->globals)
        declare(g.name, g.line, g.column);
    for (const auto& r : program->routines)
        declare(r->declaration.name, r->line, r->column);

    // the previous script's routines leave the table
    if (d->program) {
        for (const auto& r : d->program->routines) {
            auto it = d->functions.find(r->declaration.upperName);
            // The entry is removed only while it still belongs to the old script. If the host has
            // since put its own function under that name, that function stays.
            if (it != d->functions.end() && it.value()->routine == r.get()) {
                d->release(it.value());
                d->functions.erase(it);
                d->functionOrder.removeAll(r->declaration.upperName);
            }
        }
        // Routine definitions point into this tree without owning it. When a script triggers its
        // own recompilation, the tree has to stay until the running code has returned, which
        // release() sees to.
        d->release(d->program);
    }
    for (const auto& r : program->routines) {
        auto def = std::make_shared<FunctionDef>();
        def->declaration = r->declaration;
        def->category = QStringLiteral("Script");
        // A plain pointer into the new program: it holds only while the program does, which
        // d->program ensures from the assignment below.
        def->routine = r.get();
        d->addFunction(std::move(def));
    }
    d->program = program;
    // All globals get their entries before any constant is evaluated, and a redeclared name starts
    // afresh. Globals of a previous script that this one does not declare stay in the table with
    // their values.
    for (const GlobalDecl& g : program->globals) {
        GlobalEntry& e =
            d->defineGlobal(g.name, g.isConstant ? GlobalEntry::Kind::Constant : GlobalEntry::Kind::Variable);
        e.type = g.type;
        e.value = ScriptValue().convertedTo(g.type);
        // A declared String starts as empty text, set directly and not left to the conversion of
        // an Empty value.
        if (g.type == ScriptValue::Declared::String)
            e.value = ScriptValue(QString());
    }
    // constants get their values now, so that routines called without execute() see them
    ExecContext ctx;
    // Initializers are ordinary expressions and need a run around them. They use the engine's
    // default resolver and count against the step budget.
    RunGuard guard(*d, ctx, nullptr);
    // Constants are evaluated in source order, so a later one may use an earlier one: with A = 2,
    // B = A * 3 becomes 6.
    for (const GlobalDecl& g : program->globals) {
        if (!g.isConstant)
            continue;
        GlobalEntry* e = d->findGlobal(g.name.toUpper());
        e->value = g.initializer->eval(ctx).convertedTo(g.type);
    }
}

void ScriptEngine::execute(const ScriptResolver* resolver) {
    // Holding a reference here keeps the tree alive if the running script causes compile() to
    // replace d->program.
    std::shared_ptr<Program> program = d->program;
    if (!program)
        return;
    ExecContext ctx;
    RunGuard guard(*d, ctx, resolver);
    try {
        // Every execute() sets the variables anew in source order, so values left by an earlier
        // run are lost. Constants keep what compile() gave them.
        for (const GlobalDecl& g : program->globals) {
            if (g.isConstant)
                continue;
            GlobalEntry* e = d->findGlobal(g.name.toUpper());
            // The entry is missing when the host has since registered a routine under the
            // variable's name; such a declaration is skipped.
            if (!e)
                continue;
            ScriptValue v = g.initializer ? g.initializer->eval(ctx) : ScriptValue();
            e->value = v.convertedTo(g.type);
            if (!g.initializer && g.type == ScriptValue::Declared::String)
                e->value = ScriptValue(QString());
        }
        // The returned Flow is dropped: an Exit in the main block simply ends the run.
        if (program->main)
            program->main->exec(ctx);
    } catch (const ScriptError&) {
        throw;
    } catch (const std::exception& e) {
        throw hostError(e);
    }
}

bool ScriptEngine::hasRoutine(const QString& name) const {
    return d->findFunction(name.toUpper()) != nullptr;
}

ScriptValue ScriptEngine::call(const QString& name, const QList<ScriptValue>& args,
                               const ScriptResolver* resolver) {
    // Finds library functions and parents' routines too, not just those of the script.
    const FunctionDef* def = d->findFunction(name.toUpper());
    if (!def)
        throw ScriptError(ScriptError::Kind::Runtime, QStringLiteral("Unknown routine '%1'").arg(name));
    std::shared_ptr<Program> keep = d->program; // the routine's tree stays while it runs
    ExecContext ctx;
    RunGuard guard(*d, ctx, resolver);
    // The routine works on a copy, so changes to var parameters do not reach the caller's list;
    // only the result comes back.
    QList<ScriptValue> values = args;
    try {
        return invoke(ctx, *def, values.data(), int(values.size()), 0, 0);
    } catch (const ScriptError&) {
        throw;
    } catch (const std::exception& e) {
        throw hostError(e);
    }
}

CompiledExpression ScriptEngine::compileExpression(const QString& text) const {
    CompiledExpression e;
    e.m_root = std::shared_ptr<const Expr>(ScriptParser::parseExpression(text));
    auto numeric = std::make_shared<NumericProgram>();
    // A failed flatten may leave some steps behind, which is harmless because the whole program is
    // then dropped. The size limit matters to run(): each step adds at most one value, so kMaxOps
    // steps cannot overflow its fixed stack.
    if (e.m_root->flatten(numeric->ops) && numeric->ops.size() <= NumericProgram::kMaxOps)
        e.m_numeric = std::move(numeric);
    // The tables are shared, not copied, so the expression sees later changes to variables and
    // names of this engine.
    e.m_engine = d;
    e.m_text = text;
    return e;
}

ScriptValue ScriptEngine::evaluate(const QString& text, const ScriptResolver* resolver) const {
    // Parses the text on every call; an expression needed repeatedly is better compiled once and
    // kept.
    return compileExpression(text).evaluate(resolver);
}

QList<ScriptFunctionInfo> ScriptEngine::functions() const {
    // Nearest engine first, which lets the first definition met for a name win in the loop below.
    std::vector<const EngineData*> chain;
    for (const EngineData* e = d.get(); e; e = e->parent.get())
        chain.push_back(e);
    // the nearest engine's routine of a name is the one that counts
    QHash<QString, const FunctionDef*> winner;
    for (const EngineData* e : chain)
        for (const QString& upper : e->functionOrder)
            if (!winner.contains(upper))
                winner.insert(upper, e->functions.value(upper).get());
    QList<ScriptFunctionInfo> list;
    auto add = [&](const FunctionDef& f) {
        list << ScriptFunctionInfo{f.declaration.name, f.declaration.text, f.category, f.description};
    };
    // Library functions come first, leaving out those that a routine of some engine in the chain
    // replaces.
    for (const FunctionDef* f : builtins())
        if (!winner.contains(f->declaration.upperName))
            add(*f);
    // Walks from the outermost ancestor back to this engine, so shared routines are listed before
    // the script's own. Comparing with the winner drops a parent's version of a name that a nearer
    // engine redefines.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const QString& upper : (*it)->functionOrder)
            if (const auto def = (*it)->functions.value(upper); def && winner.value(upper) == def.get())
                add(*def);
    return list;
}

QStringList ScriptEngine::classNames() const {
    QStringList list;
    QSet<QString> seen;
    // The nearest engine's entry wins. Each item reads "Name=Ancestor": a class TBox with ancestor
    // TView gives "TBox=TView".
    for (const EngineData* e = d.get(); e; e = e->parent.get())
        for (const QString& name : e->classNames)
            if (!seen.contains(name.toUpper())) {
                seen.insert(name.toUpper());
                list << name + QLatin1Char('=') + e->classes.value(name.toUpper());
            }
    return list;
}

// ---- compiled expressions ----

namespace script {

// Runs the postfix steps on a stack of doubles. For 3 + 4 * 2 the steps are 3, 4, 2, Mul, Add, and
// the stack goes from [3, 4, 2] to [3, 8] to [11]. False means the result must come from the tree,
// not that the expression is wrong.
bool NumericProgram::run(ExecContext& ctx, double& out) const {
    double stack[kMaxOps];
    int top = 0;
    for (const NumOp& op : ops) {
        switch (op.kind) {
        case NumOp::Const:
            stack[top++] = op.value;
            break;
        case NumOp::Field: {
            // The slot found for this resolver, read in place; anything else asks the field.
            const auto* field = static_cast<const FieldExpr*>(op.node);
            const ScriptNumberSlot* slot = field->slot;
            // The serial tells whether the remembered slot belongs to this run's resolver.
            // isNumber is tested on every read, because the slot's content may differ from one
            // evaluation to the next.
            if (ctx.resolver && field->slotResolver == ctx.resolver->serial() && slot && slot->isNumber)
                stack[top] = slot->value;
            else if (!field->readNumber(ctx, stack[top]))
                return false;
            ++top;
            break;
        }
        case NumOp::Add:
            --top;
            stack[top - 1] += stack[top];
            break;
        case NumOp::Sub:
            // The right operand lies on top, so 10 - 4 turns [10, 4] into [6].
            --top;
            stack[top - 1] -= stack[top];
            break;
        case NumOp::Mul:
            --top;
            stack[top - 1] *= stack[top];
            break;
        case NumOp::Div:
            --top;
            if (stack[top] == 0.0)
                return false; // the general evaluation's "Division by zero", with its position
            stack[top - 1] /= stack[top];
            break;
        case NumOp::Sqrt: {
            const auto* call = static_cast<const CallExpr*>(op.node);
            // The negated comparison also catches NaN, so both NaN and negative arguments are left
            // to the general evaluation.
            if (!call->isLibrarySqrt(ctx) || !(stack[top - 1] >= 0))
                return false;
            ctx.step(call->line, call->column); // as the call counts it
            stack[top - 1] = std::sqrt(stack[top - 1]);
            break;
        }
        }
    }
    out = stack[0];
    return top == 1;
}

} // namespace script

ScriptValue CompiledExpression::evaluate(const ScriptResolver* resolver) const {
    if (!m_root)
        throw ScriptError(ScriptError::Kind::Runtime, QStringLiteral("Empty expression"));
    ExecContext ctx;
    RunGuard guard(*m_engine, ctx, resolver);
    try {
        // Copies of an expression share this program and its missed flag, so a miss in one
        // switches all of them to the tree. A zero divisor or an unreadable field counts as a miss
        // like a value of another type.
        if (m_numeric && !m_numeric->missed) {
            double x = 0;
            if (m_numeric->run(ctx, x))
                return ScriptValue(x);
            // A value of another kind: evaluated the general way from now on, this time from the start.
            m_numeric->missed = true;
            // The abandoned attempt may have counted Sqrt steps; without the reset they would be
            // charged twice against the budget.
            ctx.steps = 0;
        }
        return m_root->eval(ctx);
    } catch (const ScriptError&) {
        throw;
    } catch (const std::exception& e) {
        throw hostError(e);
    }
}

} // namespace platform
