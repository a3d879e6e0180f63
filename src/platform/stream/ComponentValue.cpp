/*
 * Builds and compares the typed values that pass between the stream reader and writer. Each
 * factory starts from a default value and sets the tag and, where the tag has data, the one member
 * that holds it. Equality looks at the tag first and then at that member alone, recursing through
 * lists, collection items and their properties. The tag is part of the value: 5 as Int8 differs
 * from 5 as Int16.
 */
#include "platform/stream/ComponentValue.h"

#include <limits>

namespace platform {

// Defined here because ComponentProperty is still incomplete where the header declares
// CollectionItem.
bool CollectionItem::operator==(const CollectionItem& o) const {
    return order == o.order && properties == o.properties;
}

// The ranges are tested from narrow to wide, so the first match is the smallest: 127 gives Int8,
// 128 Int16, 40000 Int32 and 3000000000 Int64.
ComponentValue ComponentValue::fromInteger(qint64 v) {
    ComponentValue r;
    if (v >= -128 && v <= 127)
        r.type = ValueType::Int8;
    else if (v >= -32768 && v <= 32767)
        r.type = ValueType::Int16;
    else if (v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max())
        r.type = ValueType::Int32;
    else
        r.type = ValueType::Int64;
    r.integer = v;
    return r;
}

ComponentValue ComponentValue::fromBool(bool v) {
    ComponentValue r;
    r.type = v ? ValueType::True : ValueType::False;
    return r;
}

ComponentValue ComponentValue::fromExtended(double v) {
    ComponentValue r;
    r.type = ValueType::Extended;
    r.real = v;
    return r;
}

ComponentValue ComponentValue::fromSingle(float v) {
    ComponentValue r;
    r.type = ValueType::Single;
    // Widening a float to double is exact, so the writer's cast back to float restores the same
    // number.
    r.real = v;
    return r;
}

ComponentValue ComponentValue::fromDouble(double v) {
    ComponentValue r;
    r.type = ValueType::Double;
    r.real = v;
    return r;
}

ComponentValue ComponentValue::fromString(const QString& v) {
    ComponentValue r;
    bool ascii = true;
    for (QChar c : v) {
        if (c.unicode() > 127) {
            ascii = false;
            break;
        }
    }
    // In a pure ASCII text one character is one byte, so size() can be held against the 255 that a
    // one-byte length allows.
    if (!ascii)
        r.type = ValueType::Utf8String;
    else
        r.type = v.size() <= 255 ? ValueType::String : ValueType::LString;
    r.text = v;
    return r;
}

ComponentValue ComponentValue::fromIdent(const QByteArray& v) {
    ComponentValue r;
    r.type = ValueType::Ident;
    r.ident = v;
    return r;
}

ComponentValue ComponentValue::fromSet(const QList<QByteArray>& v) {
    ComponentValue r;
    r.type = ValueType::Set;
    r.members = v;
    return r;
}

ComponentValue ComponentValue::fromBinary(const QByteArray& v) {
    ComponentValue r;
    r.type = ValueType::Binary;
    r.bytes = v;
    return r;
}

ComponentValue ComponentValue::fromList(const QList<ComponentValue>& v) {
    ComponentValue r;
    r.type = ValueType::List;
    r.list = v;
    return r;
}

ComponentValue ComponentValue::fromCollection(const QList<CollectionItem>& v) {
    ComponentValue r;
    r.type = ValueType::Collection;
    r.items = v;
    return r;
}

// Currency is left out because its integer is scaled by 10000; code that wants the raw integer
// must ask for it separately, as operator== does.
bool ComponentValue::isInteger() const {
    return type == ValueType::Int8 || type == ValueType::Int16 || type == ValueType::Int32 ||
           type == ValueType::Int64;
}

bool ComponentValue::isReal() const {
    return type == ValueType::Extended || type == ValueType::Single || type == ValueType::Double ||
           type == ValueType::Date;
}

bool ComponentValue::isString() const {
    return type == ValueType::String || type == ValueType::LString || type == ValueType::WString ||
           type == ValueType::Utf8String;
}

bool ComponentValue::operator==(const ComponentValue& o) const {
    if (type != o.type)
        return false;
    if (isInteger() || type == ValueType::Currency)
        return integer == o.integer;
    // NaN is the one value unequal to itself, so the second half makes two NaNs equal and a tree
    // holding one can equal its copy.
    if (isReal())
        return real == o.real || (real != real && o.real != o.real);
    if (isString())
        return text == o.text;
    switch (type) {
    case ValueType::Ident:
        return ident == o.ident;
    case ValueType::Set:
        return members == o.members;
    case ValueType::List:
        return list == o.list;
    case ValueType::Collection:
        return items == o.items;
    case ValueType::Binary:
        return bytes == o.bytes;
    // Null, Nil, False and True carry no data, so equal tags settle it.
    default:
        return true;
    }
}

// Returns the first match if a name occurs twice. The pointer leads into this node's own list and
// holds only while that list is unchanged.
const ComponentProperty* ComponentNode::find(const QByteArray& propertyName) const {
    for (const ComponentProperty& p : properties)
        if (p.name == propertyName)
            return &p;
    return nullptr;
}

} // namespace platform
