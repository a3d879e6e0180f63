#pragma once

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <memory>

namespace platform {

// The value of the script language: a variant in the manner of the Pascal dialects. Integer,
// Cardinal and Int64 share one 64-bit integer kind; Double and Extended are one double; TDateTime is a
// double of days since 30 December 1899 that remembers it is a date. Null and Empty are distinct
// (a data-base NULL and an unassigned variable). Objects are weak references to host QObjects, so a
// script that keeps an object after its owner freed it sees nil instead of a dangling pointer.
//
// Conversions follow the dialect: strings read as numbers with the process-wide FormatSettings,
// numbers and dates write with them; Boolean True is -1 as a number; Null stays Null in arithmetic.
// A conversion that cannot be made throws ScriptError ("Could not convert variant of type (String)
// into type (Double)").
class ScriptValue {
public:
    enum class Type : unsigned char {
        Empty,
        Null,
        Boolean,
        Integer,
        Double,
        DateTime,
        String,
        Object,
        Array
    };

    ScriptValue() noexcept {}
    ScriptValue(bool b) noexcept : m_type(Type::Boolean) { m_num.b = b; }
    ScriptValue(int i) noexcept : m_type(Type::Integer) { m_num.i = i; }
    ScriptValue(unsigned int i) noexcept : m_type(Type::Integer) { m_num.i = i; }
    ScriptValue(qint64 i) noexcept : m_type(Type::Integer) { m_num.i = i; }
    ScriptValue(double d) noexcept : m_type(Type::Double) { m_num.d = d; }
    ScriptValue(const QString& s) : m_type(Type::String), m_str(s) {}
    ScriptValue(QString&& s) noexcept : m_type(Type::String), m_str(std::move(s)) {}
    ScriptValue(const char* s) : m_type(Type::String), m_str(QString::fromUtf8(s)) {}
    ScriptValue(QObject* object);
    ScriptValue(const QList<ScriptValue>& items);

    static ScriptValue null() noexcept {
        ScriptValue v;
        v.m_type = Type::Null;
        return v;
    }
    static ScriptValue dateTime(double days) noexcept {
        ScriptValue v(days);
        v.m_type = Type::DateTime;
        return v;
    }

    // QVariant in both directions (host object properties, resolvers that hold QVariants, Qt
    // callers). Integers, floating points, texts, Booleans, QDate/QDateTime/QTime, QStringList (as
    // lines each ended by CR LF), QObject* and QVariantList map to their kinds; an invalid or null
    // QVariant becomes Null.
    static ScriptValue fromVariant(const QVariant& v);
    QVariant toVariant() const;

    Type type() const noexcept { return m_type; }
    bool isEmpty() const noexcept { return m_type == Type::Empty; }
    bool isNull() const noexcept { return m_type == Type::Null; }
    bool isNullOrEmpty() const noexcept { return m_type == Type::Null || m_type == Type::Empty; }
    bool isNumber() const noexcept {
        return m_type == Type::Integer || m_type == Type::Double || m_type == Type::DateTime;
    }
    bool isString() const noexcept { return m_type == Type::String; }
    bool isObject() const noexcept { return m_type == Type::Object; }
    bool isArray() const noexcept { return m_type == Type::Array; }

    // Strict conversions (throw ScriptError when the dialect cannot convert).
    bool toBool() const;
    qint64 toInt64() const; // doubles round half to even, like the dialect's variant conversion
    double toDouble() const;
    double toDateTime() const;
    QString toString() const;  // Null and Empty give ''
    QObject* toObject() const; // nil (nullptr) for Null/Empty and for a freed object
    const QList<ScriptValue>& items() const;

    // Fast access for callers that checked type() themselves.
    qint64 integerValue() const noexcept { return m_num.i; }
    double doubleValue() const noexcept { return m_num.d; }
    bool boolValue() const noexcept { return m_num.b; }
    const QString& stringValue() const noexcept { return m_str; }

    // The dialect's type name, used in error messages: Integer, Double, String, ...
    static QString typeName(Type type);
    QString typeName() const { return typeName(m_type); }

    // The declared types of the language. Integer, Cardinal, Word, Byte and SmallInt wrap to their
    // width like the dialect's typed variables; Variant and unknown type names keep any value.
    enum class Declared : unsigned char {
        Variant,
        Integer,
        Cardinal,
        Int64,
        Word,
        Byte,
        SmallInt,
        Double,
        DateTime,
        String,
        Boolean
    };
    static Declared declaredFromName(const QString& typeName);
    ScriptValue convertedTo(Declared type) const;
    ScriptValue convertedTo(const QString& typeName) const { return convertedTo(declaredFromName(typeName)); }

    // Identity for tests and hosts: same kind and same value (no conversions).
    bool identical(const ScriptValue& other) const;

private:
    struct Box;
    Type m_type = Type::Empty;
    union {
        qint64 i;
        double d;
        bool b;
    } m_num{0};
    QString m_str;
    std::shared_ptr<const Box> m_box; // Object and Array
};

} // namespace platform

Q_DECLARE_METATYPE(platform::ScriptValue)
