#pragma once

// The values, properties and components of the binary component format (the "TPF0" stream in
// which the chart stores its objects). A stream is read completely into a ComponentNode tree and
// written from one, so that the byte layout lives in ComponentReader/ComponentWriter alone and the
// classes that persist themselves only deal with names and typed values.
//
// Layout of one component (every integer little-endian):
//   [flags byte 0xF0|f, when f != 0; with f & 2 a tagged integer, the child position]
//   class name (short string: one length byte, then the bytes), component name (short string),
//   properties: name (short string) + tagged value, repeated; a zero byte ends the list,
//   child components, each laid out the same way; a zero byte ends them.
// A value is a tag byte (ValueType) followed by its data, see ValueType.

#include "platform/stream/StreamError.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace platform {

// The tag byte in front of every stored value; the numbers are part of the format.
enum class ValueType : quint8 {
    Null = 0,        // ends a list
    List = 1,        // values up to a Null
    Int8 = 2,        // 1 byte, signed
    Int16 = 3,       // 2 bytes, signed
    Int32 = 4,       // 4 bytes, signed
    Extended = 5,    // 10-byte x87 extended float
    String = 6,      // 1-byte length + bytes
    Ident = 7,       // 1-byte length + identifier (enumeration member, colour name, ...)
    False = 8,       // Boolean false, no data
    True = 9,        // Boolean true, no data
    Binary = 10,     // 4-byte length + bytes (defined binary properties)
    Set = 11,        // short strings up to an empty one
    LString = 12,    // 4-byte length + bytes
    Nil = 13,        // no object
    Collection = 14, // items, each an optional order integer, List, properties, 0; then 0
    Single = 15,     // 4-byte IEEE float
    Currency = 16,   // 8-byte integer, value x 10000
    Date = 17,       // 8-byte IEEE double, days since 1899-12-30
    WString = 18,    // 4-byte count of UTF-16 units + UTF-16LE
    Int64 = 19,      // 8 bytes, signed
    Utf8String = 20, // 4-byte length + UTF-8 bytes
    Double = 21,     // 8-byte IEEE double
};

struct ComponentProperty;

// One item of a stored collection: its properties, optionally preceded by an order index.
struct CollectionItem {
    std::optional<qint64> order;
    QList<ComponentProperty> properties;
    bool operator==(const CollectionItem&) const;
};

// One tagged value. Which members are meaningful depends on `type`:
// integers (Int8/16/32/64) use `integer`; Currency uses `integer` as the value x 10000;
// Extended/Single/Double/Date use `real`; String/LString/WString/Utf8String use `text`;
// Ident uses `ident`; Set uses `members`; List uses `list`; Collection uses `items`;
// Binary uses `bytes`; Null/Nil/False/True carry nothing.
struct ComponentValue {
    ValueType type = ValueType::Null;
    qint64 integer = 0;
    double real = 0.0;
    QString text;
    QByteArray ident;
    QList<QByteArray> members;
    QList<ComponentValue> list;
    QList<CollectionItem> items;
    QByteArray bytes;

    // Integers take the smallest of Int8, Int16, Int32, Int64 that holds them (as the writer of
    // the format does).
    static ComponentValue fromInteger(qint64 v);
    static ComponentValue fromBool(bool v);
    // Floating-point properties are stored as Extended.
    static ComponentValue fromExtended(double v);
    static ComponentValue fromSingle(float v);
    static ComponentValue fromDouble(double v);
    // Pure ASCII texts become String (or LString beyond 255 bytes); any other text Utf8String.
    static ComponentValue fromString(const QString& v);
    static ComponentValue fromIdent(const QByteArray& v);
    static ComponentValue fromSet(const QList<QByteArray>& v);
    static ComponentValue fromBinary(const QByteArray& v);
    static ComponentValue fromList(const QList<ComponentValue>& v);
    static ComponentValue fromCollection(const QList<CollectionItem>& v);

    bool isInteger() const;
    bool isReal() const;
    bool isString() const;
    bool isBool() const { return type == ValueType::False || type == ValueType::True; }

    bool operator==(const ComponentValue&) const;
};

struct ComponentProperty {
    QByteArray name; // dotted for nested persistent objects: "Pen.Color"
    ComponentValue value;
    bool operator==(const ComponentProperty&) const = default;
};

// One component with its properties and children, as stored.
struct ComponentNode {
    quint8 flags = 0; // 1 inherited, 2 child position present, 4 inline
    qint64 childPos = 0;
    QByteArray className;
    QByteArray name;
    QList<ComponentProperty> properties;
    QList<ComponentNode> children;

    // The property of that exact name, or nullptr.
    const ComponentProperty* find(const QByteArray& propertyName) const;
    bool operator==(const ComponentNode&) const = default;
};

// Thrown for a stream that is short, malformed or holds a value of the wrong kind; the message
// says what was wrong.
// It is a stream read error, so code that handles short or corrupt streams handles these too.
class ComponentStreamError : public StreamReadError {
public:
    explicit ComponentStreamError(const std::string& message) : StreamReadError(message.c_str()) {}
};

} // namespace platform
