#pragma once

#include "platform/script/ScriptValue.h"

#include <QString>
#include <atomic>
#include <functional>

namespace platform {

// A field's value of the current record as a floating-point number: `value` counts while
// `isNumber` is true, which it is only while the field holds a floating-point number (what field()
// would give as a Double).
struct ScriptNumberSlot {
    double value = 0;
    bool isNumber = false;
};

// A field reference of an expression: <DataSet."Field"> or DataSet."Field". The names are as the
// script wrote them. `cookie` belongs to the resolver: it may store there what it found (a column
// index, say) so that the next evaluation of the same compiled expression skips the name look-up;
// it starts at -1 and is kept with the compiled expression.
struct ScriptFieldRef {
    QString dataSet;
    QString field;
    mutable qint64 cookie = -1;
};

// What an expression or script cannot answer itself: the fields of data sets, and names that are
// neither declared in the script nor added to the engine (report variables, system variables such
// as Page# and Line#). Each method returns false when it does not know the name; an unknown field
// then is the error "Unknown field DataSet."Field"", an unknown name "Unknown identifier 'X'".
class ScriptResolver {
public:
    ScriptResolver() : m_serial(nextSerial()) {}
    // A copy is another resolver: the slots found for the original are not its own.
    ScriptResolver(const ScriptResolver&) : m_serial(nextSerial()) {}
    ScriptResolver& operator=(const ScriptResolver&) { return *this; }
    virtual ~ScriptResolver() = default;
    // Where a field's value for the current record can be read as a floating-point number, for a
    // resolver that keeps its record in storage that stays put while it lives. A compiled
    // expression that is all floating point asks once per field and resolver, then reads the slot
    // instead of calling field() whenever the slot holds a number; when it does not (a NULL, a
    // text, an integer, no current record), field() is asked as before. nullptr (the default):
    // field() is asked for every read.
    virtual const ScriptNumberSlot* numberSlot(const ScriptFieldRef& ref) const {
        Q_UNUSED(ref);
        return nullptr;
    }
    // Unique to this resolver for the life of the process (never 0).
    quint64 serial() const { return m_serial; }
    virtual bool field(const ScriptFieldRef& ref, ScriptValue& value) const {
        Q_UNUSED(ref);
        Q_UNUSED(value);
        return false;
    }
    virtual bool variable(const QString& name, ScriptValue& value) const {
        Q_UNUSED(name);
        Q_UNUSED(value);
        return false;
    }

private:
    static quint64 nextSerial() {
        static std::atomic<quint64> last{0};
        return ++last;
    }
    const quint64 m_serial;
};

// A resolver made of two callbacks, for callers that prefer lambdas. A missing callback knows
// nothing.
class ScriptCallbackResolver final : public ScriptResolver {
public:
    using FieldFn = std::function<bool(const ScriptFieldRef&, ScriptValue&)>;
    using VariableFn = std::function<bool(const QString&, ScriptValue&)>;

    explicit ScriptCallbackResolver(FieldFn fieldFn = {}, VariableFn variableFn = {})
        : m_field(std::move(fieldFn)), m_variable(std::move(variableFn)) {}
    bool field(const ScriptFieldRef& ref, ScriptValue& value) const override {
        return m_field && m_field(ref, value);
    }
    bool variable(const QString& name, ScriptValue& value) const override {
        return m_variable && m_variable(name, value);
    }

private:
    FieldFn m_field;
    VariableFn m_variable;
};

} // namespace platform
