// Evaluation of the syntax tree: operators with the dialect's conversions, statements, calls and
// the tables of an engine.

#include "platform/script/ScriptRuntime.h"

#include <QMetaMethod>
#include <QMetaProperty>
#include <QRegularExpression>
#include <QVarLengthArray>
#include <atomic>
#include <cmath>
#include <limits>

namespace platform::script {

using T = ScriptValue::Type;

// ---- errors ----

void runtimeError(const QString& message, int line, int column) {
    // Helpers that know no node call this without a position; positioned() adds one as the error
    // passes through a node.
    throw ScriptError(ScriptError::Kind::Runtime, message, line, column);
}

void checkStringLength(qint64 length) {
    // Meant to be called with the future length before the string is built, so that an oversized
    // one is never allocated. A length of exactly kMaxStringLength is still accepted.
    if (length > kMaxStringLength)
        runtimeError(QStringLiteral("String too long (more than %1 characters)").arg(kMaxStringLength));
}

void ExecContext::budgetExceeded(int line, int column) const {
    // The StepBudget kind is what TryStmt looks for to let this error pass every handler and
    // finally block of the script.
    throw ScriptError(ScriptError::Kind::StepBudget,
                      QStringLiteral("Script stopped: it ran more than %1 steps").arg(budget), line, column);
}

namespace {

// Gives an error that was raised without a position (a conversion deep inside) the position of the
// node it travelled through; an error from a host routine becomes a ScriptError.
template <typename F> auto positioned(const Node& node, F&& f) -> decltype(f()) {
    try {
        return f();
    } catch (const ScriptError& e) {
        if (e.line() == 0)
            throw e.at(node.line, node.column);
        throw;
    } catch (const std::exception& e) {
        throw ScriptError(ScriptError::Kind::Runtime, QString::fromUtf8(e.what()), node.line, node.column);
    }
}

[[noreturn]] void divisionByZero() {
    // Raised without a position; the operator node that asked for the division supplies it through
    // positioned().
    runtimeError(QStringLiteral("Division by zero"));
}

bool isIntegral(const ScriptValue& v) {
    // Booleans count as integers, so arithmetic on them takes the 64-bit path and not the
    // floating-point one.
    return v.type() == T::Integer || v.type() == T::Boolean;
}

// A string operand of an arithmetic operator is read as a number (integer when it looks like one).
ScriptValue numericOf(const ScriptValue& v) {
    // ' 12 ' becomes the integer 12, while '1.5' fails the integer reading and goes on as a
    // Double. Digits too many for 64 bits also take the Double route.
    if (v.type() == T::String) {
        const QString t = v.stringValue().trimmed();
        bool ok = false;
        const qint64 i = t.toLongLong(&ok);
        if (ok)
            return ScriptValue(i);
        return ScriptValue(v.toDouble());
    }
    // A variable that was never given a value counts as 0 in arithmetic.
    if (v.type() == T::Empty)
        return ScriptValue(qint64(0));
    // Called only for its exception. A Null is returned as it is, so callers deal with Null before
    // they come here.
    if (v.type() == T::Object || v.type() == T::Array)
        v.toDouble(); // throws the conversion error
    return v;
}

ScriptValue arithmetic(BinOp op, const ScriptValue& a0, const ScriptValue& b0) {
    const ScriptValue a = numericOf(a0);
    const ScriptValue b = numericOf(b0);
    // Integers stay exact as long as the result fits. The / operator is left out because it yields
    // a fraction: 7 / 2 is 3.5, not 3.
    if (isIntegral(a) && isIntegral(b) && op != BinOp::Div) {
        const qint64 x = a.toInt64(), y = b.toInt64();
        qint64 r = 0;
        bool overflow = false;
        switch (op) {
        case BinOp::Add:
            overflow = __builtin_add_overflow(x, y, &r);
            break;
        case BinOp::Sub:
            overflow = __builtin_sub_overflow(x, y, &r);
            break;
        case BinOp::Mul:
            overflow = __builtin_mul_overflow(x, y, &r);
            break;
        default:
            break;
        }
        // On overflow the operation is done again below in floating point, so 9223372036854775807
        // + 1 gives about 9.22E18 and does not wrap to a negative number.
        if (!overflow)
            return ScriptValue(r);
    }
    const double x = a.toDouble(), y = b.toDouble();
    // A sum with a date on either side is a date again, so adding 1 to a date gives the next day.
    const bool date = a.type() == T::DateTime || b.type() == T::DateTime;
    switch (op) {
    case BinOp::Add:
        return date ? ScriptValue::dateTime(x + y) : ScriptValue(x + y);
    case BinOp::Sub:
        // A date minus a number is a date, but a date minus a date is a plain number of days. A
        // number minus a date is a plain number too.
        if (a.type() == T::DateTime && b.type() != T::DateTime)
            return ScriptValue::dateTime(x - y);
        return ScriptValue(x - y);
    case BinOp::Mul:
        return ScriptValue(x * y);
    case BinOp::Div:
        // Negative zero compares equal to 0.0 and is refused as well.
        if (y == 0.0)
            divisionByZero();
        return ScriptValue(x / y);
    default:
        break;
    }
    return ScriptValue();
}

bool isBooleanLike(const ScriptValue& v) {
    return v.type() == T::Boolean;
}

} // namespace

// Returns the sign of a against b. unordered tells that the two have no true order, and callers
// must look at it before they trust a 0 or a sign. The tests run from special to general: Null and
// objects first, then texts and Booleans, and numbers last.
int compareValues(const ScriptValue& a, const ScriptValue& b, bool& unordered) {
    unordered = false;
    // Here Null plays the part of nil. A reference to a live object is unequal to it, one whose
    // object is gone is equal.
    if ((a.isNull() && b.isObject()) || (a.isObject() && b.isNull())) {
        // nil equals an object reference whose object was freed
        unordered = (a.isObject() ? a : b).toObject() != nullptr;
        return unordered ? 1 : 0;
    }
    // Two Nulls are equal. A single Null is unordered but still carries a sign that places it
    // below every other value, which the ordering operators of binaryOperation() use.
    if (a.isNull() || b.isNull()) {
        if (a.isNull() && b.isNull())
            return 0;
        unordered = true;
        return a.isNull() ? -1 : 1;
    }
    // An Empty value counts as nil beside an object, and two Empty values are equal. Distinct
    // objects have no order, only inequality.
    if (a.isObject() || b.isObject() || (a.isEmpty() && b.isEmpty())) {
        const QObject* x = a.isObject() ? a.toObject() : nullptr;
        const QObject* y = b.isObject() ? b.toObject() : nullptr;
        // Called for its exception: comparing an object with a number or a text is an error, not
        // merely unequal.
        if (!a.isObject() && !a.isEmpty())
            a.toObject(); // throws
        if (!b.isObject() && !b.isEmpty())
            b.toObject();
        unordered = x != y;
        return x == y ? 0 : 1;
    }
    // Texts compare by character code with regard to case, so 'a' comes after 'B'. The result may
    // be larger than 1 or smaller than -1; only its sign counts. An Empty value stands for an
    // empty text.
    if (a.isString() && (b.isString() || b.isEmpty()))
        return a.stringValue().compare(b.stringValue());
    if (a.isEmpty() && b.isString())
        return QString().compare(b.stringValue());
    if (a.type() == T::Boolean && b.type() == T::Boolean)
        return int(a.boolValue()) - int(b.boolValue());
    // Everything left is compared as numbers. '10' against 9 gives 1, because the text is read as
    // 10; two texts would have been compared as characters above.
    const ScriptValue x = numericOf(a), y = numericOf(b);
    if (isIntegral(x) && isIntegral(y)) {
        const qint64 i = x.toInt64(), j = y.toInt64();
        return i < j ? -1 : (i > j ? 1 : 0);
    }
    const double d = x.toDouble(), e = y.toDouble();
    // NaN is equal to nothing, itself included. The 1 returned is only a filler that unordered
    // overrides.
    if (std::isnan(d) || std::isnan(e)) {
        unordered = true;
        return 1;
    }
    return d < e ? -1 : (d > e ? 1 : 0);
}

// The equality used for CASE labels and IN lists; it agrees with the = operator, so a Null matches
// a Null label and nothing else but a nil object.
bool valuesEqual(const ScriptValue& a, const ScriptValue& b) {
    bool unordered = false;
    const int c = compareValues(a, b, unordered);
    return !unordered && c == 0;
}

ScriptValue binaryOperation(BinOp op, const ScriptValue& a, const ScriptValue& b) {
    switch (op) {
    case BinOp::Add:
        // Only two texts are joined: '1' + '2' is '12', while '1' + 2 goes on to arithmetic and
        // gives 3. The length is checked before the joined text is built.
        if (a.isString() && b.isString()) {
            checkStringLength(a.stringValue().size() + b.stringValue().size());
            return ScriptValue(a.stringValue() + b.stringValue());
        }
        [[fallthrough]];
    case BinOp::Sub:
    case BinOp::Mul:
    case BinOp::Div:
        // Null spreads through arithmetic, integer division, logic and shifts: one Null operand
        // makes the result Null before the other is converted or a zero divisor is noticed.
        if (a.isNull() || b.isNull())
            return ScriptValue::null();
        // A text plus a never assigned value stays text. Without this case arithmetic() would try
        // to read the text as a number.
        if (op == BinOp::Add && ((a.isString() && b.isEmpty()) || (a.isEmpty() && b.isString())))
            return ScriptValue(a.toString() + b.toString());
        return arithmetic(op, a, b);
    case BinOp::IntDiv:
    case BinOp::Mod: {
        if (a.isNull() || b.isNull())
            return ScriptValue::null();
        const qint64 x = numericOf(a).toInt64(), y = numericOf(b).toInt64();
        if (y == 0)
            divisionByZero();
        // Dividing the lowest 64-bit integer by -1 overflows, which C++ leaves undefined for / and
        // for %. So -1 is handled apart: the remainder is 0, the quotient is the negated value,
        // and that one extreme is returned as a Double.
        if (y == -1)
            return op == BinOp::Mod ? ScriptValue(qint64(0))
                                    : (x == std::numeric_limits<qint64>::min() ? ScriptValue(-double(x))
                                                                               : ScriptValue(-x));
        // C++ division cuts towards zero and the remainder takes the sign of x: -7 div 2 is -3 and
        // -7 mod 2 is -1.
        return ScriptValue(op == BinOp::IntDiv ? x / y : x % y);
    }
    case BinOp::And:
    case BinOp::Or:
    case BinOp::Xor:
        if (a.isNull() || b.isNull())
            return ScriptValue::null();
        // One Boolean operand is enough to make the operator logical. Otherwise it works on bits:
        // 6 and 3 is 2, 6 or 3 is 7, 6 xor 3 is 5.
        if (isBooleanLike(a) || isBooleanLike(b)) {
            const bool x = a.toBool(), y = b.toBool();
            return ScriptValue(op == BinOp::And ? (x && y) : op == BinOp::Or ? (x || y) : (x != y));
        } else {
            const qint64 x = numericOf(a).toInt64(), y = numericOf(b).toInt64();
            return ScriptValue(op == BinOp::And ? (x & y) : op == BinOp::Or ? (x | y) : (x ^ y));
        }
    case BinOp::Shl:
    case BinOp::Shr: {
        if (a.isNull() || b.isNull())
            return ScriptValue::null();
        // Unsigned, so that shr fills with zeros from the left: -1 shr 60 is 15, not -1.
        const quint64 x = quint64(numericOf(a).toInt64());
        const qint64 n = numericOf(b).toInt64();
        // C++ does not define shifts of a 64-bit value by a negative count or by 64 and more; here
        // they give 0, as if all bits had been shifted out.
        if (n < 0 || n > 63)
            return ScriptValue(qint64(0));
        return ScriptValue(qint64(op == BinOp::Shl ? x << n : x >> n));
    }
    case BinOp::Eq:
    case BinOp::Ne:
    case BinOp::Lt:
    case BinOp::Le:
    case BinOp::Gt:
    case BinOp::Ge: {
        bool unordered = false;
        // = and <> take unordered into account directly, so NaN = NaN is False and NaN <> NaN is
        // True.
        const int c = compareValues(a, b, unordered);
        if (op == BinOp::Eq)
            return ScriptValue(!unordered && c == 0);
        if (op == BinOp::Ne)
            return ScriptValue(unordered || c != 0);
        // NaN and distinct objects answer False to all four ordering operators. Null is let
        // through to use its sign: Null < 5 is True although Null = 5 is False.
        if (unordered && !(a.isNull() || b.isNull()))
            return ScriptValue(false);
        switch (op) {
        case BinOp::Lt:
            return ScriptValue(c < 0);
        case BinOp::Le:
            return ScriptValue(c <= 0);
        case BinOp::Gt:
            return ScriptValue(c > 0);
        default:
            return ScriptValue(c >= 0);
        }
    }
    }
    return ScriptValue();
}

// ---- engine tables ----

namespace {
// One counter serves all engines. A node may have resolved its name in a parent's table, so a
// change in any engine has to make every node look its names up again.
std::atomic<quint64> g_generation{1};
}

quint64 EngineData::generation() {
    return g_generation.load(std::memory_order_relaxed);
}
void EngineData::bumpGeneration() {
    g_generation.fetch_add(1, std::memory_order_relaxed);
}

// Walks from this engine outwards and returns a pointer into the table that holds the entry, so a
// write through it changes that engine's variable, even a parent's.
GlobalEntry* EngineData::findGlobal(const QString& upper) {
    for (EngineData* e = this; e; e = e->parent.get()) {
        auto it = e->globalIndex.constFind(upper);
        if (it != e->globalIndex.constEnd())
            return &e->globals[size_t(*it)];
        if (e->functions.contains(upper))
            return nullptr; // a routine of a nearer engine hides a variable of a parent
    }
    return nullptr;
}

// The counterpart of findGlobal(): the nearest owner of the name decides, and the library is asked
// last, which lets scripts and hosts replace library functions.
const FunctionDef* EngineData::findFunction(const QString& upper) const {
    for (const EngineData* e = this; e; e = e->parent.get()) {
        auto it = e->functions.constFind(upper);
        if (it != e->functions.constEnd())
            return it->get();
        // A variable of a nearer engine hides a parent's routine, and a library function, of the
        // same name.
        if (e->globalIndex.contains(upper))
            return nullptr;
    }
    return findBuiltin(upper);
}

bool EngineData::isClass(const QString& upper) const {
    for (const EngineData* e = this; e; e = e->parent.get())
        if (e->classes.contains(upper))
            return true;
    return false;
}

// Returns the entry to be filled; value and type are left to the caller, and a reused entry still
// holds its old ones.
GlobalEntry& EngineData::defineGlobal(const QString& name, GlobalEntry::Kind kind) {
    const QString upper = name.toUpper();
    auto it = globalIndex.constFind(upper);
    // Reusing the entry in place keeps the pointers that name nodes hold to it valid, so no new
    // generation is needed. The nodes read the kind at each assignment and see the change.
    if (it != globalIndex.constEnd()) {
        GlobalEntry& g = globals[size_t(*it)];
        g.kind = kind;
        g.name = name;
        return g;
    }
    // A name belongs to a variable or to a routine within one engine, never to both, so the
    // routine gives way here. It may be running at this moment, hence release() before the erase.
    if (auto f = functions.find(upper); f != functions.end()) {
        release(f.value());
        functions.erase(f);
        functionOrder.removeAll(upper);
    }
    globals.push_back(GlobalEntry{name, kind, ScriptValue(), ScriptValue::Declared::Variant});
    globalIndex.insert(upper, int(globals.size() - 1));
    // Nodes that had bound the name to a routine, a parent's entry or the resolver must now find
    // this one.
    bumpGeneration();
    return globals.back();
}

void EngineData::addFunction(std::shared_ptr<FunctionDef> def) {
    // A copy, not a reference: def is moved from below while the name is still needed.
    const QString upper = def->declaration.upperName;
    // Worked out once here, so that a call without var parameters can skip the checks and the
    // copying back.
    for (const ScriptParameter& p : def->declaration.parameters)
        def->hasReferenceParameter = def->hasReferenceParameter || p.byReference;
    // A replaced routine keeps its place in functionOrder, so the name is listed once and in its
    // first position.
    if (auto it = functions.find(upper); it != functions.end()) {
        release(it.value());
        it.value() = std::move(def);
    } else {
        functions.insert(upper, std::move(def));
        functionOrder << upper;
    }
    if (auto g = globalIndex.constFind(upper); g != globalIndex.constEnd()) {
        // a routine now owns the name; the old variable is dropped from the look-up
        globalIndex.remove(upper);
    }
    bumpGeneration();
}

// Takes both definitions and whole programs, since shared_ptr<void> still destroys the right type.
// During a run they are parked until it is over, because the code being executed may belong to
// them; otherwise the reference is simply dropped.
void EngineData::release(std::shared_ptr<void> old) {
    if (activeRuns > 0)
        graveyard.push_back(std::move(old));
}

namespace {
// Where the outermost run of this thread began on the stack; runs nested through host routines
// count against the same limit.
thread_local std::uintptr_t t_stackBase = 0;
// Counts the runs under way on this thread across all engines, so that only the outermost one sets
// the stack base.
thread_local int t_runNesting = 0;

std::uintptr_t stackHere() {
    // The address of the current stack frame, close enough to measure how much stack lies between
    // two points.
    return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
}
} // namespace

RunGuard::RunGuard(EngineData& engine, ExecContext& ctx, const ScriptResolver* resolver)
    : m_engine(engine), m_ctx(ctx) {
    // A run started from inside a host routine keeps the outer base. If it set its own, each
    // nested run would get a fresh stack allowance.
    if (t_runNesting++ == 0)
        t_stackBase = stackHere();
    ctx.engine = &engine;
    // The run's own resolver takes precedence, then this engine's default; a parent's default
    // resolver is not consulted.
    ctx.resolver = resolver ? resolver : engine.resolver;
    ctx.budget = engine.stepBudget;
    ++engine.activeRuns;
}

// Also runs when the script throws, so counters and step count stay right after an error. It still
// reads the context, which therefore has to be declared before the guard.
RunGuard::~RunGuard() {
    --t_runNesting;
    m_engine.lastSteps = m_ctx.steps;
    // Only the last active run of this engine may empty the graveyard; a nested run that ends
    // earlier could otherwise free a routine the outer one is still executing.
    if (--m_engine.activeRuns == 0)
        m_engine.graveyard.clear();
}

// ---- calls ----

ScriptValue invoke(ExecContext& ctx, const FunctionDef& def, ScriptValue* args, int count, int line,
                   int column) {
    // Counted before anything else, so endless recursion is caught by a step budget too.
    ctx.step(line, column);
    const ScriptDeclaration& d = def.declaration;
    // With three parameters, one of them optional, the limits are 2 and 3 and the message says "2
    // to 3 expected".
    if (count < d.minArguments() || count > d.maxArguments()) {
        const QString expected = d.minArguments() == d.maxArguments()
                                     ? QString::number(d.maxArguments())
                                     : QStringLiteral("%1 to %2").arg(d.minArguments()).arg(d.maxArguments());
        runtimeError(QStringLiteral("Wrong number of arguments to '%1': %2 given, %3 expected")
                         .arg(d.name)
                         .arg(count)
                         .arg(expected),
                     line, column);
    }
    const std::uintptr_t here = stackHere();
    // Two limits apply. The depth counts the calls of this run alone and starts again in a nested
    // run; the byte distance covers the whole thread. The stack is taken to grow downwards, and
    // testing here < t_stackBase first keeps the unsigned subtraction from wrapping.
    if (ctx.depth >= kMaxCallDepth ||
        (here < t_stackBase && t_stackBase - here > std::uintptr_t(kMaxStackBytes)))
        runtimeError(QStringLiteral("Stack overflow: calls nested more than %1 deep").arg(kMaxCallDepth),
                     line, column);
    // Lowers the depth on every way out, exceptions included; otherwise each error caught by a
    // script would use up a level for good.
    struct DepthCount {
        int& d;
        explicit DepthCount(int& v) : d(v) { ++d; }
        ~DepthCount() { --d; }
    } depthCount(ctx.depth);

    // Library functions get the raw arguments and their count, without conversion and without
    // defaults for omitted ones.
    if (def.builtin)
        return def.builtin(ctx, args, count);

    if (def.routine) {
        const Routine& r = *def.routine;
        // Every call has its own frame, copied from the routine's initial slots, which is what
        // makes recursion work. Parameters take the first slots in their declared order.
        std::vector<ScriptValue> frame(r.initialSlots);
        for (int i = 0; i < count; ++i)
            frame[size_t(i)] = args[i].convertedTo(r.slotTypes[size_t(i)]);
        // Parameters the caller left out take their defaults, converted to the slot's type like
        // given arguments.
        for (int i = count; i < int(d.parameters.size()); ++i)
            frame[size_t(i)] = d.parameters[i].defaultValue.convertedTo(r.slotTypes[size_t(i)]);
        ScriptValue* saved = ctx.frame;
        ctx.frame = frame.data();
        // Puts the caller's frame back even when the body throws. Without it an except block in
        // the caller would work on the locals of a frame that is gone.
        struct Restore {
            ExecContext& c;
            ScriptValue* f;
            ~Restore() { c.frame = f; }
        } restore{ctx, saved};
        // The Flow ends here: an Exit leaves this routine and goes no further up.
        r.body->exec(ctx);
        // Var parameters are copied in and copied out. The caller's value changes only once the
        // body has finished; after an error it stays as it was. Defaults of omitted parameters
        // have nowhere to go back to.
        for (int i = 0; i < count; ++i)
            if (d.parameters[i].byReference)
                args[i] = frame[size_t(i)];
        return r.resultSlot >= 0 ? frame[size_t(r.resultSlot)] : ScriptValue();
    }

    // host routine: the arguments as the script gave them (the handler converts what it needs, as
    // the dialect's host routines do), defaults filled in
    QVarLengthArray<ScriptValue, 8> full;
    full.reserve(d.parameters.size());
    // The handler can rely on one element for each declared parameter, even when the caller gave
    // fewer.
    for (int i = 0; i < int(d.parameters.size()); ++i)
        full.append(i < count ? args[i] : d.parameters[i].defaultValue);
    const Handler* handler = &def.handler;
    // Falls back to the nearest user-function handler, searched from the engine that runs the
    // script, not from the one where the routine was declared. A child engine can thus answer
    // routines declared by its parent.
    if (def.usesUserHandler || !*handler) {
        handler = nullptr;
        for (EngineData* e = ctx.engine; e; e = e->parent.get())
            if (e->userFunction) {
                handler = &e->userFunction;
                break;
            }
        if (!handler)
            runtimeError(QStringLiteral("No handler for '%1'").arg(d.name), line, column);
    }
    // The upper-case name lets one handler serve several routines. The span refers to the local
    // copies, which is why var parameters are copied back below.
    ScriptValue result = (*handler)(d.upperName, std::span<ScriptValue>(full.data(), size_t(full.size())));
    for (int i = 0; i < count; ++i)
        if (d.parameters[i].byReference)
            args[i] = full[i];
    // Whatever the handler of a procedure returns is dropped, and the caller gets an Empty value.
    if (d.isFunction)
        return result.convertedTo(d.resultType);
    return ScriptValue();
}

// ---- expressions ----

void Expr::assign(ExecContext&, const ScriptValue&) const {
    // The answer for kinds of expression that do not override assign(), such as a sum on the left
    // side.
    fail(QStringLiteral("Left side cannot be assigned to"));
}

void LocalExpr::assign(ExecContext& ctx, const ScriptValue& value) const {
    if (isConstant)
        fail(QStringLiteral("Cannot assign to constant '%1'").arg(name));
    // The slot is an index into the frame of the current call. Converting on each store keeps a
    // local at its declared type, and a failed conversion leaves the old value in place.
    ctx.frame[slot] = positioned(*this, [&] { return value.convertedTo(type); });
}

// Resolves the name once and remembers the result until the generation changes. What target points
// to depends on kind: a GlobalEntry, a FunctionDef or nothing.
void NameExpr::bind(ExecContext& ctx) const {
    kind = Kind::Unbound;
    target = nullptr;
    if (!resolverFirst) {
        // findGlobal() and findFunction() each stop at a nearer owner of the other sort, so asking
        // them one after the other still honours the nearest engine.
        if (GlobalEntry* g = ctx.engine->findGlobal(upper)) {
            kind = Kind::Global;
            target = g;
        } else if (const FunctionDef* f = ctx.engine->findFunction(upper)) {
            kind = Kind::Function;
            target = const_cast<FunctionDef*>(f);
        } else {
            // Not an error yet: the resolver is asked at each evaluation and may know the name.
            kind = Kind::Resolver;
        }
    } else {
        kind = Kind::Resolver;
    }
    generation = EngineData::generation();
}

ScriptValue NameExpr::eval(ExecContext& ctx) const {
    // Comparing generations is the whole cost of a look-up when nothing was declared since the
    // last evaluation.
    if (generation != EngineData::generation() || kind == Kind::Unbound)
        bind(ctx);
    switch (kind) {
    case Kind::Global:
        return static_cast<GlobalEntry*>(target)->value;
    case Kind::Function:
        // A function's bare name is a call without arguments. If it has required parameters,
        // invoke() reports the wrong count.
        return positioned(*this, [&] {
            return invoke(ctx, *static_cast<const FunctionDef*>(target), nullptr, 0, line, column);
        });
    default: {
        ScriptValue v;
        // The resolver gets the name as written, not in upper case.
        if (ctx.resolver && ctx.resolver->variable(name, v))
            return v;
        // Such names ask the resolver first and fall back to a variable, constant or object of the
        // engine; routines are not considered for them.
        if (resolverFirst) {
            if (GlobalEntry* g = ctx.engine->findGlobal(upper))
                return g->value;
        }
        fail(QStringLiteral("Unknown identifier '%1'").arg(name));
    }
    }
}

void NameExpr::assign(ExecContext& ctx, const ScriptValue& value) const {
    if (generation != EngineData::generation() || kind == Kind::Unbound)
        bind(ctx);
    // Only names found in the engine's tables can be written. One that the resolver would supply
    // ends as an unknown identifier below, although reading it works.
    if (kind == Kind::Global) {
        auto* g = static_cast<GlobalEntry*>(target);
        if (g->kind == GlobalEntry::Kind::Constant)
            fail(QStringLiteral("Cannot assign to constant '%1'").arg(name));
        if (g->kind == GlobalEntry::Kind::Object)
            fail(QStringLiteral("Cannot assign to object '%1'").arg(name));
        // A typed variable keeps its type whatever is assigned; a value that cannot be converted
        // raises an error and leaves the old one.
        g->value = positioned(*this, [&] { return value.convertedTo(g->type); });
        return;
    }
    if (kind == Kind::Function)
        fail(QStringLiteral("Cannot assign to routine '%1'").arg(name));
    fail(QStringLiteral("Unknown identifier '%1'").arg(name));
}

ScriptValue FieldExpr::eval(ExecContext& ctx) const {
    ScriptValue v;
    // A run without a resolver and a field the resolver does not know end in the same error;
    // errors thrown by the resolver get this field's position.
    const bool found = positioned(*this, [&] { return ctx.resolver && ctx.resolver->field(ref, v); });
    if (!found)
        fail(QStringLiteral("Unknown field %1.\"%2\"").arg(ref.dataSet, ref.field));
    return v;
}

bool FieldExpr::readNumber(ExecContext& ctx, double& out) const {
    // False here never reports an error itself; it sends NumericProgram::run() back to the tree,
    // whose eval() does.
    if (!ctx.resolver)
        return false;
    ScriptValue v;
    try {
        // The resolver is asked for a slot once. A null answer is remembered as well, and such
        // fields go through field() on each read.
        if (slotResolver != ctx.resolver->serial()) {
            slot = ctx.resolver->numberSlot(ref);
            slotResolver = ctx.resolver->serial();
        }
        if (slot && slot->isNumber) {
            out = slot->value;
            return true;
        }
        // Only a true Double will do. For an Integer, a date or a Null the general evaluation
        // gives a result of another type, which floating-point steps would lose.
        if (!ctx.resolver->field(ref, v) || v.type() != T::Double)
            return false;
    } catch (const std::exception&) {
        return false; // eval reports it with the field's position
    }
    out = v.doubleValue();
    return true;
}

ScriptValue UnaryExpr::eval(ExecContext& ctx) const {
    const ScriptValue v = operand->eval(ctx);
    return positioned(*this, [&]() -> ScriptValue {
        // Not, minus and plus all leave Null as Null.
        if (v.isNull())
            return v;
        switch (op) {
        case Op::Not:
            // Booleans and texts are negated logically, everything else bit by bit: not 5 is -6.
            if (v.type() == T::Boolean || v.isString())
                return ScriptValue(!v.toBool());
            return ScriptValue(~numericOf(v).toInt64());
        case Op::Neg: {
            const ScriptValue n = numericOf(v);
            // The lowest 64-bit integer has no positive counterpart, so it goes on to the Double
            // case below instead of overflowing.
            if (n.type() == T::Integer && n.integerValue() != std::numeric_limits<qint64>::min())
                return ScriptValue(-n.integerValue());
            if (n.type() == T::DateTime)
                return ScriptValue::dateTime(-n.doubleValue());
            return ScriptValue(-n.toDouble());
        }
        case Op::Plus:
            return numericOf(v);
        }
        return v;
    });
}

ScriptValue BinaryExpr::eval(ExecContext& ctx) const {
    ScriptValue a = left->eval(ctx);
    // Short circuit: the right side is not evaluated at all, so (X <> 0) and (10 / X > 1) is
    // harmless for X = 0. It applies only when the left value is a Boolean; bitwise and needs both
    // sides.
    if (op == BinOp::And && a.type() == T::Boolean && !a.boolValue())
        return a;
    if (op == BinOp::Or && a.type() == T::Boolean && a.boolValue())
        return a;
    const ScriptValue b = right->eval(ctx);
    // the common numeric cases without the general machinery
    if (a.type() == T::Double && b.type() == T::Double) {
        const double x = a.doubleValue(), y = b.doubleValue();
        // These five operators cannot fail on two Doubles, so they need no error position.
        // Division is left to the general path for its zero check, and so are the remaining
        // comparisons.
        switch (op) {
        case BinOp::Add:
            return ScriptValue(x + y);
        case BinOp::Sub:
            return ScriptValue(x - y);
        case BinOp::Mul:
            return ScriptValue(x * y);
        case BinOp::Lt:
            return ScriptValue(x < y);
        case BinOp::Gt:
            return ScriptValue(x > y);
        default:
            break;
        }
    }
    return positioned(*this, [&] { return binaryOperation(op, a, b); });
}

// Writes the operands first and the operator last, so a - b * c becomes a, b, c, Mul, Sub. On
// false, out may hold steps already written, and the caller must discard it.
bool BinaryExpr::flatten(std::vector<NumOp>& out) const {
    NumOp::Kind kind = NumOp::Add;
    switch (op) {
    case BinOp::Add:
        break;
    case BinOp::Sub:
        kind = NumOp::Sub;
        break;
    case BinOp::Mul:
        kind = NumOp::Mul;
        break;
    case BinOp::Div:
        kind = NumOp::Div;
        break;
    // Comparisons, logic, integer division and shifts have no floating-point step; one of them
    // anywhere keeps the whole expression on the tree.
    default:
        return false;
    }
    if (!left->flatten(out) || !right->flatten(out))
        return false;
    out.push_back({kind, 0, this});
    return true;
}

namespace {
// Whether `v` matches the label `low` (or the range `low`..`high` when `high` is given) of an IN
// list or a CASE branch; errors carry the position of `node`.
bool matchesLabel(const Node& node, ExecContext& ctx, const ScriptValue& v, const ExprPtr& low,
                  const ExprPtr& high) {
    // Labels are expressions, evaluated anew on each test. Errors inside them keep their own
    // position, while a failed comparison gets that of the given node.
    const ScriptValue l = low->eval(ctx);
    return positioned(node, [&] {
        if (!high)
            return valuesEqual(v, l);
        const ScriptValue h = high->eval(ctx);
        bool u1 = false, u2 = false;
        // Both ends belong to the range: 5 in 1..9 compares as 1 and -1 and matches, and so do 1
        // and 9. The unordered flags keep NaN, and a Null against other values, out of every
        // range, even where the sign alone would fit.
        return compareValues(v, l, u1) >= 0 && compareValues(v, h, u2) <= 0 && !u1 && !u2;
    });
}
} // namespace

ScriptValue InExpr::eval(ExecContext& ctx) const {
    // Evaluated once, however many labels follow. Testing stops at the first match, so later
    // labels and their side effects are skipped.
    const ScriptValue v = value->eval(ctx);
    for (const auto& [low, high] : items) {
        if (matchesLabel(*this, ctx, v, low, high))
            return ScriptValue(true);
    }
    return ScriptValue(false);
}

ScriptValue ArrayExpr::eval(ExecContext& ctx) const {
    QList<ScriptValue> list;
    list.reserve(qsizetype(items.size()));
    for (const ExprPtr& e : items)
        list << e->eval(ctx);
    return ScriptValue(list);
}

ScriptValue CallExpr::eval(ExecContext& ctx) const {
    // Looks the name up again after any declaration, or while it is still unknown. A routine wins
    // over a class of the same name, so a cast is considered only when no routine is found.
    if (generation != EngineData::generation() || (!def && !isCast)) {
        def = ctx.engine->findFunction(upper);
        isCast = !def && ctx.engine->isClass(upper);
        generation = EngineData::generation();
        if (!def && !isCast) {
            if (ctx.engine->findGlobal(upper))
                fail(QStringLiteral("'%1' is not a routine").arg(name));
            fail(QStringLiteral("Unknown routine '%1'").arg(name));
        }
    }
    const int n = int(args.size());
    if (isCast) {
        if (n != 1)
            fail(QStringLiteral("A type cast to %1 takes one argument").arg(name));
        return args[0]->eval(ctx); // objects keep their identity: the cast only names the class
    }
    // Arguments are evaluated from left to right and all of them before the call.
    QVarLengthArray<ScriptValue, 6> values(n);
    for (int i = 0; i < n; ++i)
        values[i] = args[size_t(i)]->eval(ctx);
    const FunctionDef& d = *def;
    // The script may pass more arguments than are declared. The loops stop at the declared count,
    // and invoke() reports the surplus.
    const int declared = int(d.declaration.parameters.size());
    // Checked before the call, so a routine does not run when its changes would have nowhere to
    // go, as with Inc(2).
    if (d.hasReferenceParameter)
        for (int i = 0; i < n && i < declared; ++i)
            if (d.declaration.parameters[i].byReference && !args[size_t(i)]->isLValue())
                fail(QStringLiteral("Argument %1 of '%2' must be a variable")
                         .arg(i + 1)
                         .arg(d.declaration.name));
    ScriptValue result = positioned(*this, [&] { return invoke(ctx, d, values.data(), n, line, column); });
    // The second half of passing by reference: invoke() has left the new values in the array, and
    // here they go back to the caller's variables. If one variable is passed twice, the last var
    // parameter decides.
    if (d.hasReferenceParameter)
        for (int i = 0; i < n && i < declared; ++i)
            if (d.declaration.parameters[i].byReference)
                args[size_t(i)]->assign(ctx, values[i]);
    return result;
}

bool CallExpr::flatten(std::vector<NumOp>& out) const {
    // Only the spelling is known at this point. Whether the name still means the library's
    // function is tested on each run, since a script or host may declare its own SQRT later.
    if (args.size() != 1 || upper != QLatin1String("SQRT") || !args[0]->flatten(out))
        return false;
    out.push_back({NumOp::Sqrt, 0, this});
    return true;
}

// Looks the name up under the same conditions as eval() but raises nothing: for an unknown or
// replaced name it returns false, and the general evaluation then calls the right routine or
// reports the error.
bool CallExpr::isLibrarySqrt(ExecContext& ctx) const {
    if (generation != EngineData::generation() || (!def && !isCast)) {
        def = ctx.engine->findFunction(upper); // as eval binds it
        isCast = !def && ctx.engine->isClass(upper);
        generation = EngineData::generation();
    }
    // Not a routine of the script or a host function of that name.
    return def && def->builtin && !def->routine && !def->handler && !def->usesUserHandler;
}

// Host objects: Q_PROPERTYs looked up without regard to case; "Name" reads the object name; a
// child object can be reached by its name (Page1.Memo1).
namespace {

int findProperty(const QMetaObject* meta, const QString& name) {
    // The first match wins, starting with the properties of the base classes. The scan is linear,
    // which is why MemberExpr remembers the result for each class.
    for (int i = 0; i < meta->propertyCount(); ++i)
        if (name.compare(QLatin1String(meta->property(i).name()), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QObject* findChildNamed(QObject* obj, const QString& name) {
    // Looks at direct children only; deeper ones are reached step by step, as in
    // Report.Page1.Memo1.
    for (QObject* c : obj->children())
        if (c->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

QObject* objectOf(const Node& node, const ScriptValue& v, const QString& member) {
    QObject* obj = positioned(node, [&] { return v.toObject(); });
    // An object reference whose object is gone also arrives here as a null pointer and is reported
    // like nil.
    if (!obj)
        node.fail(QStringLiteral("Cannot read '%1' of nil").arg(member));
    return obj;
}

} // namespace

ScriptValue MemberExpr::eval(ExecContext& ctx) const {
    const ScriptValue base = object->eval(ctx);
    // Must come before objectOf(), which accepts nothing but objects and would refuse the text.
    if (base.isString() && name.compare(QLatin1String("Length"), Qt::CaseInsensitive) == 0)
        return ScriptValue(qint64(base.stringValue().size()));
    QObject* obj = objectOf(*this, base, name);
    const QMetaObject* meta = obj->metaObject();
    // One node can meet objects of different classes, for instance in an event routine shared by
    // several. A result of -1 is remembered too, which saves the scan for names that are not
    // declared properties.
    if (meta != cachedMeta) {
        cachedMeta = meta;
        cachedProperty = findProperty(meta, name);
    }
    // The order decides when names collide: a declared property first, then the object's name,
    // then a dynamic property, and last a child object.
    if (cachedProperty >= 0)
        return ScriptValue::fromVariant(meta->property(cachedProperty).read(obj));
    if (name.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0)
        return ScriptValue(obj->objectName());
    // Unlike declared properties and children, dynamic properties are found only in their exact
    // spelling.
    const QVariant dyn = obj->property(name.toUtf8().constData());
    if (dyn.isValid())
        return ScriptValue::fromVariant(dyn);
    if (QObject* child = findChildNamed(obj, name))
        return ScriptValue(child);
    fail(QStringLiteral("Unknown property '%1' of %2").arg(name, QLatin1String(meta->className())));
}

void MemberExpr::assign(ExecContext& ctx, const ScriptValue& value) const {
    QObject* obj = objectOf(*this, object->eval(ctx), name);
    const QMetaObject* meta = obj->metaObject();
    if (meta != cachedMeta) {
        cachedMeta = meta;
        cachedProperty = findProperty(meta, name);
    }
    // Narrower than reading: dynamic properties and children can be read but not assigned, and an
    // object's name cannot be changed through Name.
    if (cachedProperty < 0) {
        if (name.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0)
            fail(QStringLiteral("Cannot rename object '%1'").arg(obj->objectName()));
        fail(QStringLiteral("Unknown property '%1' of %2").arg(name, QLatin1String(meta->className())));
    }
    const QMetaProperty prop = meta->property(cachedProperty);
    if (!prop.isWritable())
        fail(QStringLiteral("Property '%1' is read only").arg(QLatin1String(prop.name())));
    QVariant v = positioned(*this, [&] {
        // texts, numbers and Booleans are converted by the language's rules first
        switch (prop.metaType().id()) {
        case QMetaType::QString:
            return QVariant(value.toString());
        case QMetaType::Bool:
            return QVariant(value.toBool());
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            // All integer properties pass through 64 bits here; the convert() below brings the
            // value to the property's own width.
            return QVariant(value.toInt64());
        case QMetaType::Double:
        case QMetaType::Float:
            return QVariant(value.toDouble());
        case QMetaType::QStringList:
            // Turns a text into one entry per line. The pair \r\n is tried first, so that it
            // counts as one line end and adds no blank entry.
            return QVariant(value.toString().split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))));
        default:
            return value.toVariant();
        }
    });
    // Both a value that does not fit the property's type and a write that Qt refuses end in the
    // same error.
    if (!v.convert(prop.metaType()) || !prop.write(obj, v))
        fail(QStringLiteral("Cannot assign %1 to property '%2'")
                 .arg(value.typeName(), QLatin1String(prop.name())));
}

ScriptValue MethodCallExpr::eval(ExecContext& ctx) const {
    const ScriptValue base = object->eval(ctx);
    QObject* obj = objectOf(*this, base, name);
    // Method calls do not pass through invoke(), so they count their step here.
    ctx.step(line, column);
    const QMetaObject* meta = obj->metaObject();
    const int n = int(args.size());
    // only the public invokable methods and slots of the object's own classes: QObject's own
    // (deleteLater and the like) are not for scripts
    for (int i = meta->methodCount() - 1; i >= QObject::staticMetaObject.methodCount(); --i) {
        // Going down from the last method meets those of the most derived class first, so a
        // redeclared method hides its base version.
        const QMetaMethod m = meta->method(i);
        // Overloads are told apart by the number of arguments alone, and the first fit is taken
        // even if another would suit the types better. Signals are left out by the type test.
        if (m.parameterCount() != n || m.access() != QMetaMethod::Public ||
            (m.methodType() != QMetaMethod::Method && m.methodType() != QMetaMethod::Slot))
            continue;
        if (name.compare(QLatin1String(m.name()), Qt::CaseInsensitive) != 0)
            continue;
        // The call below passes nine arguments at most; a method with more is reported as unknown.
        if (n > 9)
            break;
        // Owns the converted arguments until the call is over, because the QGenericArguments made
        // from them only point into this storage.
        std::vector<QVariant> values;
        values.reserve(size_t(n));
        for (int a = 0; a < n; ++a) {
            // Arguments are evaluated only after a method has been found, so an unknown method
            // raises its error without their side effects.
            QVariant v = args[size_t(a)]->eval(ctx).toVariant();
            if (!v.convert(m.parameterMetaType(a)))
                fail(QStringLiteral("Argument %1 of '%2' has the wrong type").arg(a + 1).arg(name));
            values.push_back(std::move(v));
        }
        // Entries past n stay empty, which marks the end of the arguments for Qt.
        QGenericArgument g[9];
        for (int a = 0; a < n; ++a)
            g[a] = QGenericArgument(values[size_t(a)].typeName(), values[size_t(a)].constData());
        QVariant ret;
        QGenericReturnArgument r;
        if (m.returnMetaType().isValid() && m.returnMetaType().id() != QMetaType::Void) {
            // Qt writes the result into memory the caller provides, so a value of the return type
            // is created first. For a void method ret stays invalid.
            ret = QVariant(m.returnMetaType());
            r = QGenericReturnArgument(m.returnMetaType().name(), ret.data());
        }
        // A direct connection runs the method at once on this thread, so its result is in ret when
        // invoke() returns.
        if (!m.invoke(obj, Qt::DirectConnection, r, g[0], g[1], g[2], g[3], g[4], g[5], g[6], g[7], g[8]))
            fail(QStringLiteral("Cannot call '%1'").arg(name));
        return ScriptValue::fromVariant(ret);
    }
    fail(QStringLiteral("Unknown method '%1' of %2 with %3 arguments")
             .arg(name, QLatin1String(meta->className()))
             .arg(n));
}

ScriptValue IndexExpr::eval(ExecContext& ctx) const {
    const ScriptValue b = base->eval(ctx);
    const ScriptValue i = index->eval(ctx);
    return positioned(*this, [&]() -> ScriptValue {
        const qint64 k = i.toInt64();
        // Texts count from 1 and arrays from 0: 'abc'[1] is 'a', while [10, 20][1] is 20. An empty
        // text or array has no valid index.
        if (b.isString()) {
            if (k < 1 || k > b.stringValue().size())
                runtimeError(
                    QStringLiteral("String index %1 out of range 1..%2").arg(k).arg(b.stringValue().size()));
            return ScriptValue(QString(b.stringValue()[qsizetype(k - 1)]));
        }
        const QList<ScriptValue>& list = b.items();
        if (k < 0 || k >= list.size())
            runtimeError(QStringLiteral("Index %1 out of range 0..%2").arg(k).arg(list.size() - 1));
        return list[qsizetype(k)];
    });
}

void IndexExpr::assign(ExecContext& ctx, const ScriptValue& value) const {
    // Values are changed by replacement: read the whole text or array, alter the copy, then assign
    // it back to the base. That also serves nested elements: A[0][1] := 5 builds a new A[0], whose
    // own assignment then stores a new A. The base must therefore be assignable itself.
    const ScriptValue b = base->eval(ctx);
    const qint64 k = positioned(*this, [&] { return index->eval(ctx).toInt64(); });
    if (b.isString()) {
        QString s = b.stringValue();
        if (k < 1 || k > s.size())
            fail(QStringLiteral("String index %1 out of range 1..%2").arg(k).arg(s.size()));
        const QString c = positioned(*this, [&] { return value.toString(); });
        // A text element is replaced one for one, so both an empty text and 'xy' are refused and
        // the length cannot change.
        if (c.size() != 1)
            fail(QStringLiteral("A single character expected"));
        s[qsizetype(k - 1)] = c[0];
        base->assign(ctx, ScriptValue(s));
        return;
    }
    QList<ScriptValue> list = positioned(*this, [&] { return b.items(); });
    if (k < 0 || k >= list.size())
        fail(QStringLiteral("Index %1 out of range 0..%2").arg(k).arg(list.size() - 1));
    list[qsizetype(k)] = value;
    base->assign(ctx, ScriptValue(list));
}

// ---- statements ----

namespace {

bool conditionOf(const Expr& e, ExecContext& ctx) {
    const ScriptValue v = e.eval(ctx);
    // Null counts as False, so a condition on a Null field skips the branch; other values follow
    // the language's conversion to Boolean.
    if (v.type() == T::Boolean)
        return v.boolValue();
    if (v.isNull())
        return false;
    return positioned(e, [&] { return v.toBool(); });
}

// Runs `list` in order up to the first statement that leaves it other than normally.
Flow runStatements(const std::vector<StmtPtr>& list, ExecContext& ctx) {
    for (const StmtPtr& s : list) {
        // Break, Continue and Exit travel upwards as return values: each list stops at once and
        // passes them on until a loop or a routine call takes them.
        const Flow f = s->exec(ctx);
        if (f != Flow::Normal)
            return f;
    }
    return Flow::Normal;
}

} // namespace

Flow CompoundStmt::exec(ExecContext& ctx) const {
    return runStatements(body, ctx);
}

Flow AssignStmt::exec(ExecContext& ctx) const {
    ctx.step(line, column);
    // The value is computed first; the object or index on the left is evaluated afterwards, inside
    // assign(). In A[F] := G the function G runs before F.
    target->assign(ctx, value->eval(ctx));
    return Flow::Normal;
}

Flow ExprStmt::exec(ExecContext& ctx) const {
    ctx.step(line, column);
    // The result of a function called as a statement is dropped.
    expr->eval(ctx);
    return Flow::Normal;
}

Flow IfStmt::exec(ExecContext& ctx) const {
    ctx.step(line, column);
    // A branch may be absent, for an empty statement or a missing else, and then does nothing.
    if (conditionOf(*condition, ctx))
        return thenBranch ? thenBranch->exec(ctx) : Flow::Normal;
    return elseBranch ? elseBranch->exec(ctx) : Flow::Normal;
}

Flow CaseStmt::exec(ExecContext& ctx) const {
    ctx.step(line, column);
    // The selector is evaluated once. The first branch with a matching label runs and no other
    // does, so overlapping labels are settled by their order.
    const ScriptValue v = selector->eval(ctx);
    for (const Branch& b : branches) {
        for (const auto& [low, high] : b.labels) {
            if (matchesLabel(*this, ctx, v, low, high))
                return b.body ? b.body->exec(ctx) : Flow::Normal;
        }
    }
    return elseBranch ? elseBranch->exec(ctx) : Flow::Normal;
}

Flow ForStmt::exec(ExecContext& ctx) const {
    ctx.step(line, column);
    // Both bounds are fixed before the first turn; changing their variables in the body does not
    // alter the number of turns.
    const qint64 first = positioned(*this, [&] { return from->eval(ctx).toInt64(); });
    const qint64 last = positioned(*this, [&] { return to->eval(ctx).toInt64(); });
    if (down ? first < last : first > last)
        return Flow::Normal;
    // The end is tested by equality after the body, so i is never moved past last, and a loop that
    // ends at the largest 64-bit integer does not overflow.
    for (qint64 i = first;; down ? --i : ++i) {
        ctx.step(line, column);
        // The script's variable receives a copy of i, so assigning to it in the body does not
        // change the count. After an undisturbed loop from 1 to 3 it holds 3.
        variable->assign(ctx, ScriptValue(i));
        if (body) {
            const Flow f = body->exec(ctx);
            // A Continue needs no case of its own: it has already ended the body and goes on to
            // the end test like a normal finish.
            if (f == Flow::Break)
                break;
            if (f == Flow::Exit)
                return f;
        }
        if (i == last)
            break;
    }
    return Flow::Normal;
}

Flow WhileStmt::exec(ExecContext& ctx) const {
    for (;;) {
        // One step per test, so even a loop with an empty body uses up the budget.
        ctx.step(line, column);
        if (!conditionOf(*condition, ctx))
            break;
        if (body) {
            const Flow f = body->exec(ctx);
            if (f == Flow::Break)
                break;
            if (f == Flow::Exit)
                return f;
        }
    }
    return Flow::Normal;
}

Flow RepeatStmt::exec(ExecContext& ctx) const {
    for (;;) {
        ctx.step(line, column);
        for (const StmtPtr& s : body) {
            const Flow f = s->exec(ctx);
            if (f == Flow::Break)
                return Flow::Normal;
            if (f == Flow::Exit)
                return f;
            // Leaves only the statement list: the until condition is still tested after a
            // Continue.
            if (f == Flow::Continue)
                break;
        }
        if (conditionOf(*condition, ctx))
            break;
    }
    return Flow::Normal;
}

Flow TryStmt::exec(ExecContext& ctx) const {
    ctx.step(line, column);
    if (isFinally) {
        Flow f = Flow::Normal;
        try {
            // Exceptions from routine calls have become ScriptError on their way through
            // positioned(), so this handler sees errors raised by host functions as well.
            f = runStatements(body, ctx);
        } catch (const ScriptError& e) {
            // With the budget used up the finalizer is skipped, since its statements would only
            // exceed the limit again. In the other cases it runs and the error goes on; if the
            // finalizer itself throws, its error takes the place of the first.
            if (e.kind() != ScriptError::Kind::StepBudget)
                runStatements(finalizer, ctx);
            throw;
        }
        const Flow g = runStatements(finalizer, ctx);
        // A Break, Continue or Exit in the finally part overrides the one that left the body;
        // otherwise the body's own flow continues.
        return g != Flow::Normal ? g : f;
    }
    try {
        return runStatements(body, ctx);
    } catch (const ScriptError& e) {
        // an exhausted budget is never handled by the script: it must stop the run
        if (e.kind() == ScriptError::Kind::StepBudget)
            throw;
        // Handlers can be nested, so the error of the outer one is remembered and comes back when
        // this one ends, even by an exception. A bare raise then always refers to the innermost
        // handler, and the pointer never outlives e.
        const ScriptError* saved = ctx.exception;
        ctx.exception = &e;
        struct Restore {
            ExecContext& c;
            const ScriptError* s;
            ~Restore() { c.exception = s; }
        } restore{ctx, saved};
        return runStatements(handler, ctx);
    }
}

Flow FlowStmt::exec(ExecContext& ctx) const {
    ctx.step(line, column);
    // Exit(value) stores the function's result before leaving. Where there is no result slot the
    // value is not evaluated at all.
    if (value && resultSlot >= 0)
        ctx.frame[resultSlot] = value->eval(ctx);
    return flow;
}

Flow RaiseStmt::exec(ExecContext& ctx) const {
    ctx.step(line, column);
    // A raise without a text throws the error being handled once more, with its original kind and
    // position; it is valid only while an except block runs.
    if (!message) {
        if (!ctx.exception)
            fail(QStringLiteral("Raise without an error to raise again"));
        throw *ctx.exception;
    }
    const QString text = positioned(*this, [&] { return message->eval(ctx).toString(); });
    throw ScriptError(ScriptError::Kind::Raised, text, line, column);
}

} // namespace platform::script
