#pragma once

// Descriptor tables that map the stored properties of a class to its members.
//
// A table lists the properties in the order in which they are stored, inherited ones first
// (`inherit`). Each entry knows its name, how to turn the member into a stored value and back,
// and the value that the format leaves out ("skip default": a float 0, an empty string, the
// declared default of an integer or enumeration).
//
// Leaving a value out only round-trips when the object that reads it starts with that same
// value. Objects whose constructor (or owner) sets another initial value would silently revert,
// so writing takes the object in its initial state as well (`initial`): a value equal to the
// skip default is left out only when the initial value equals it too. The reader is unaffected:
// absent means "keep the initial value", so older readers read these streams the same way.

#include "platform/stream/ComponentValue.h"

#include <QList>
#include <functional>
#include <limits>
#include <optional>
#include <type_traits>

namespace platform {

// Thrown when a stored property names nothing the class knows or holds a value it cannot take.
class ComponentPropertyError : public ComponentStreamError {
public:
    explicit ComponentPropertyError(const std::string& message) : ComponentStreamError(message) {}
};

template <class T> class PropertyTable {
public:
    // Appends the stored value(s) of `obj` under `prefix` to `out`; `initial` is the object as a
    // reader would find it before reading (nullptr: unknown, the plain skip rule applies).
    using WriteFn = std::function<void(const T& obj, const T* initial, const QByteArray& prefix,
                                       QList<ComponentProperty>& out)>;
    // Takes one stored property; `rest` is its name with this entry's prefix taken off (empty
    // for a plain property).
    using ReadFn = std::function<void(T& obj, const QByteArray& rest, const ComponentValue& v)>;

    struct Entry {
        QByteArray name;
        bool nested = false; // takes "name.xxx" rather than "name"
        WriteFn write;
        ReadFn read;
    };

    // The entries of a base class, in front of this class's own.
    template <class Base> PropertyTable& inherit(const PropertyTable<Base>& base) {
        static_assert(std::is_base_of_v<Base, T>);
        for (const auto& e : base.entries()) {
            Entry mine;
            mine.name = e.name;
            mine.nested = e.nested;
            auto w = e.write;
            auto r = e.read;
            mine.write = [w](const T& o, const T* i, const QByteArray& p, QList<ComponentProperty>& out) {
                w(o, i, p, out);
            };
            mine.read = [r](T& o, const QByteArray& rest, const ComponentValue& v) { r(o, rest, v); };
            entries_.append(mine);
        }
        return *this;
    }

    // A property of any kind: `toValue` gives the stored value or nothing (not written).
    PropertyTable& custom(const QByteArray& name,
                          std::function<std::optional<ComponentValue>(const T&, const T*)> toValue,
                          std::function<void(T&, const ComponentValue&)> fromValue) {
        Entry e;
        e.name = name;
        e.write = [name, toValue](const T& o, const T* i, const QByteArray& p,
                                  QList<ComponentProperty>& out) {
            if (auto v = toValue(o, i))
                out.append({p + name, *v});
        };
        e.read = [fromValue](T& o, const QByteArray&, const ComponentValue& v) { fromValue(o, v); };
        entries_.append(e);
        return *this;
    }

    // A value of type V whose `skip` value is left out (see the header comment for `initial`).
    template <class V>
    PropertyTable& value(const QByteArray& name, std::function<V(const T&)> get,
                         std::function<void(T&, V)> set, std::optional<V> skip,
                         std::function<ComponentValue(V)> encode,
                         std::function<V(const ComponentValue&)> decode) {
        return custom(
            name,
            [get, skip, encode](const T& o, const T* initial) -> std::optional<ComponentValue> {
                const V v = get(o);
                if (skip && v == *skip && (!initial || get(*initial) == *skip))
                    return std::nullopt;
                return encode(v);
            },
            [set, decode](T& o, const ComponentValue& v) { set(o, decode(v)); });
    }

    // Integer property held in [lo, hi]; `skip` is its declared default, if it has one.
    template <class M>
    PropertyTable& integer(const QByteArray& name, M T::*member, std::optional<qint64> skip = std::nullopt,
                           qint64 lo = std::numeric_limits<M>::min(),
                           qint64 hi = std::numeric_limits<M>::max()) {
        return value<qint64>(
            name, [member](const T& o) { return qint64(o.*member); },
            [member](T& o, qint64 v) { o.*member = M(v); }, skip, &ComponentValue::fromInteger,
            [lo, hi, name](const ComponentValue& v) { return toInteger(name, v, lo, hi); });
    }

    PropertyTable& boolean(const QByteArray& name, bool T::*member, std::optional<bool> skip = std::nullopt) {
        return value<bool>(
            name, [member](const T& o) { return o.*member; }, [member](T& o, bool v) { o.*member = v; }, skip,
            &ComponentValue::fromBool, [name](const ComponentValue& v) { return toBool(name, v); });
    }

    // Float property, stored as Extended; 0 is left out.
    template <class M> PropertyTable& real(const QByteArray& name, M T::*member) {
        return value<double>(
            name, [member](const T& o) { return double(o.*member); },
            [member](T& o, double v) { o.*member = M(v); }, 0.0, &ComponentValue::fromExtended,
            [name](const ComponentValue& v) { return toReal(name, v); });
    }

    // String property; the empty string is left out.
    PropertyTable& string(const QByteArray& name, QString T::*member) {
        return value<QString>(
            name, [member](const T& o) { return o.*member; }, [member](T& o, QString v) { o.*member = v; },
            QString(), &ComponentValue::fromString,
            [name](const ComponentValue& v) { return toString(name, v); });
    }

    // Enumeration stored by the identifiers of its members, in ordinal order.
    template <class E>
    PropertyTable& enumeration(const QByteArray& name, E T::*member, QList<QByteArray> idents,
                               std::type_identity_t<std::optional<E>> skip = std::nullopt) {
        return value<int>(
            name, [member](const T& o) { return int(o.*member); },
            [member](T& o, int v) { o.*member = E(v); }, skip ? std::optional<int>(int(*skip)) : std::nullopt,
            [idents](int v) { return ComponentValue::fromIdent(idents.value(v)); },
            [idents, name](const ComponentValue& v) { return toOrdinal(name, v, idents); });
    }

    // A persistent object held by T: its properties are stored as "name.Property".
    template <class S>
    PropertyTable& object(const QByteArray& name, std::function<const S&(const T&)> get,
                          std::function<S&(T&)> getMutable, const PropertyTable<S>& table) {
        Entry e;
        e.name = name;
        e.nested = true;
        const PropertyTable<S>* t = &table;
        e.write = [name, get, t](const T& o, const T* i, const QByteArray& p, QList<ComponentProperty>& out) {
            t->write(get(o), i ? &get(*i) : nullptr, p + name + '.', out);
        };
        e.read = [getMutable, t](T& o, const QByteArray& rest, const ComponentValue& v) {
            t->readOne(getMutable(o), rest, v);
        };
        entries_.append(e);
        return *this;
    }

    const QList<Entry>& entries() const { return entries_; }

    void write(const T& obj, const T* initial, const QByteArray& prefix,
               QList<ComponentProperty>& out) const {
        for (const Entry& e : entries_)
            e.write(obj, initial, prefix, out);
    }

    QList<ComponentProperty> write(const T& obj, const T* initial) const {
        QList<ComponentProperty> out;
        write(obj, initial, {}, out);
        return out;
    }

    // One stored property, by its name relative to this object.
    void readOne(T& obj, const QByteArray& name, const ComponentValue& v) const {
        for (const Entry& e : entries_) {
            if (!e.nested && e.name == name) {
                e.read(obj, {}, v);
                return;
            }
            if (e.nested && name.size() > e.name.size() + 1 && name.startsWith(e.name) &&
                name[e.name.size()] == '.') {
                e.read(obj, name.mid(e.name.size() + 1), v);
                return;
            }
        }
        throw ComponentPropertyError("Property " + name.toStdString() + " does not exist");
    }

    void read(T& obj, const QList<ComponentProperty>& props) const {
        for (const ComponentProperty& p : props)
            readOne(obj, p.name, p.value);
    }

    // Conversions of stored values that check the kind and range.
    static qint64 toInteger(const QByteArray& name, const ComponentValue& v, qint64 lo, qint64 hi) {
        if (!v.isInteger() || v.integer < lo || v.integer > hi)
            throw ComponentPropertyError("Invalid property value of " + name.toStdString());
        return v.integer;
    }
    static bool toBool(const QByteArray& name, const ComponentValue& v) {
        if (!v.isBool())
            throw ComponentPropertyError("Invalid property value of " + name.toStdString());
        return v.type == ValueType::True;
    }
    static double toReal(const QByteArray& name, const ComponentValue& v) {
        if (v.isReal())
            return v.real;
        if (v.isInteger())
            return double(v.integer);
        if (v.type == ValueType::Currency)
            return double(v.integer) / 10000.0;
        throw ComponentPropertyError("Invalid property value of " + name.toStdString());
    }
    static QString toString(const QByteArray& name, const ComponentValue& v) {
        if (!v.isString())
            throw ComponentPropertyError("Invalid property value of " + name.toStdString());
        return v.text;
    }
    static int toOrdinal(const QByteArray& name, const ComponentValue& v, const QList<QByteArray>& idents) {
        if (v.type == ValueType::Ident) {
            for (int i = 0; i < idents.size(); ++i)
                if (qstricmp(idents[i].constData(), v.ident.constData()) == 0)
                    return i;
        }
        throw ComponentPropertyError("Invalid property value of " + name.toStdString());
    }

private:
    QList<Entry> entries_;
};

} // namespace platform
