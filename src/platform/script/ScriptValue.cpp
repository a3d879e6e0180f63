/*
 * Implements the script variant as a type tag plus three stores: a number union, a string and a
 * shared box for objects and arrays. Constructors and fromVariant choose the tag, and every later
 * conversion switches on it to know which store holds the data. The strict conversions end in one
 * thrower when the tag or the text does not fit. convertedTo builds on them to coerce a value to a
 * declared type, and toVariant hands values back to Qt.
 */
#include "platform/script/ScriptValue.h"

#include "platform/script/ScriptConversions.h"
#include "platform/script/ScriptError.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QTime>
#include <cmath>
#include <limits>

namespace platform {

// Copies of a value share one box through a pointer to const, so copying an array does not copy
// its elements. Only the member matching the tag is filled. QPointer clears itself when the
// QObject is destroyed, and all copies see that at once.
struct ScriptValue::Box {
    QPointer<QObject> object;
    QList<ScriptValue> items;
};

namespace {

// Day 0 of the date scale, so 1 January 1900 is day 2.
const QDate kEpoch(1899, 12, 30);

// Being noreturn, it lets a conversion end a switch branch here without a return value.
[[noreturn]] void cannotConvert(ScriptValue::Type from, const char* to) {
    throw ScriptError(ScriptError::Kind::Runtime,
                      QStringLiteral("Could not convert variant of type (%1) into type (%2)")
                          .arg(ScriptValue::typeName(from), QLatin1String(to)));
}

// Whole days come from the date and the fraction from the time of day: 1 January 1900 at 12:00
// gives 2.5. Before the epoch the fraction still runs forward: 29 December 1899 at 06:00 is -1 +
// 0.25 = -0.75. The zone of the QDateTime is dropped.
double toDays(const QDateTime& dt) {
    return double(kEpoch.daysTo(dt.date())) + dt.time().msecsSinceStartOfDay() / 86400000.0;
}

} // namespace

// A null pointer becomes Null and gets no box, so an Object value always has one and toObject may
// dereference it after checking the tag.
ScriptValue::ScriptValue(QObject* object) : m_type(object ? Type::Object : Type::Null) {
    if (object) {
        auto box = std::make_shared<Box>();
        box->object = object;
        m_box = std::move(box);
    }
}

ScriptValue::ScriptValue(const QList<ScriptValue>& items) : m_type(Type::Array) {
    auto box = std::make_shared<Box>();
    box->items = items;
    m_box = std::move(box);
}

QString ScriptValue::typeName(Type type) {
    switch (type) {
    case Type::Empty:
        return QStringLiteral("Empty");
    case Type::Null:
        return QStringLiteral("Null");
    case Type::Boolean:
        return QStringLiteral("Boolean");
    case Type::Integer:
        return QStringLiteral("Integer");
    case Type::Double:
        return QStringLiteral("Double");
    case Type::DateTime:
        return QStringLiteral("Date");
    case Type::String:
        return QStringLiteral("String");
    case Type::Object:
        return QStringLiteral("Object");
    case Type::Array:
        return QStringLiteral("Array");
    }
    return QString();
}

ScriptValue ScriptValue::fromVariant(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return null();
    // canConvert alone would also accept types that merely have a converter, so the exact type is
    // required. A wrapped value comes back whole, with its own tag.
    if (v.canConvert<ScriptValue>() && v.metaType() == QMetaType::fromType<ScriptValue>())
        return v.value<ScriptValue>();
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return ScriptValue(v.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong:
        return ScriptValue(v.toLongLong());
    case QMetaType::ULongLong: {
        const qulonglong u = v.toULongLong();
        // From 2^63 upwards the number would turn negative as qint64, so it becomes a double and
        // loses its low digits instead.
        if (u > qulonglong(std::numeric_limits<qint64>::max()))
            return ScriptValue(double(u));
        return ScriptValue(qint64(u));
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return ScriptValue(v.toDouble());
    case QMetaType::QString:
        return ScriptValue(v.toString());
    case QMetaType::QChar:
        return ScriptValue(QString(v.toChar()));
    case QMetaType::QByteArray:
        return ScriptValue(QString::fromUtf8(v.toByteArray()));
    case QMetaType::QDate:
        return dateTime(double(kEpoch.daysTo(v.toDate())));
    case QMetaType::QTime:
        // A time alone is just the day fraction: 18:00 gives 0.75.
        return dateTime(v.toTime().msecsSinceStartOfDay() / 86400000.0);
    case QMetaType::QDateTime:
        return dateTime(toDays(v.toDateTime()));
    case QMetaType::QStringList: {
        QString text;
        for (const QString& line : v.toStringList())
            text += line + QStringLiteral("\r\n");
        return ScriptValue(text);
    }
    case QMetaType::QVariantList: {
        QList<ScriptValue> items;
        // Recursion turns nested lists into nested arrays.
        for (const QVariant& item : v.toList())
            items << fromVariant(item);
        return ScriptValue(items);
    }
    default:
        break;
    }
    // Pointers to QObject subclasses have metatypes of their own that no case can list, so the
    // flag is tested instead.
    if (v.metaType().flags() & QMetaType::PointerToQObject)
        return ScriptValue(v.value<QObject*>());
    // Last resort for other types: their text if they have one, otherwise Null without an error.
    if (v.canConvert<QString>())
        return ScriptValue(v.toString());
    return null();
}

QVariant ScriptValue::toVariant() const {
    switch (m_type) {
    case Type::Empty:
    case Type::Null:
        return QVariant();
    case Type::Boolean:
        return QVariant(m_num.b);
    case Type::Integer:
        return QVariant(m_num.i);
    case Type::Double:
        return QVariant(m_num.d);
    case Type::DateTime: {
        // Reverses toDays, which needs floor rather than truncation: -0.75 splits into day -1 and
        // 0.25, again 29 December at 06:00. If rounding yields a full 86400000 ms, addMSecs
        // carries into the next day.
        const double days = std::floor(m_num.d);
        const qint64 ms = std::llround((m_num.d - days) * 86400000.0);
        return QVariant(QDateTime(kEpoch.addDays(qint64(days)), QTime(0, 0)).addMSecs(ms));
    }
    case Type::String:
        return QVariant(m_str);
    case Type::Object:
        // A destroyed object gives a null QObject pointer here, which fromVariant reads back as
        // Null.
        return QVariant::fromValue(toObject());
    case Type::Array: {
        QVariantList list;
        for (const ScriptValue& item : m_box->items)
            list << item.toVariant();
        return list;
    }
    }
    return QVariant();
}

// Empty counts as False, but Null falls to the default branch and throws.
bool ScriptValue::toBool() const {
    switch (m_type) {
    case Type::Empty:
        return false;
    case Type::Boolean:
        return m_num.b;
    case Type::Integer:
        return m_num.i != 0;
    case Type::Double:
    case Type::DateTime:
        return m_num.d != 0.0;
    case Type::String: {
        const QString t = m_str.trimmed();
        // The words are tried before numbers, in any letter case. Other text must read as a
        // number: 0 is False, any other number True.
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        double d = 0;
        if (scriptconv::tryStrToFloat(t, d))
            return d != 0.0;
        cannotConvert(m_type, "Boolean");
    }
    default:
        cannotConvert(m_type, "Boolean");
    }
}

qint64 ScriptValue::toInt64() const {
    switch (m_type) {
    case Type::Empty:
        return 0;
    case Type::Boolean:
        return m_num.b ? -1 : 0;
    case Type::Integer:
        return m_num.i;
    case Type::Double:
    case Type::DateTime:
        // qint64 ends near 9.22e18, and casting a larger double, an infinity or a NaN would be
        // undefined, so these throw first.
        if (!std::isfinite(m_num.d) || std::fabs(m_num.d) > 9.2e18)
            cannotConvert(m_type, "Int64");
        // Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
        return scriptconv::roundHalfEven(m_num.d);
    case Type::String: {
        qint64 i = 0;
        // The integer reading comes first because a double holds only 53 bits exactly;
        // 9007199254740993 would lose its last digit on the way through one.
        if (scriptconv::tryStrToInt(m_str, i))
            return i;
        double d = 0;
        if (scriptconv::tryStrToFloat(m_str, d) && std::isfinite(d) && std::fabs(d) < 9.2e18)
            return scriptconv::roundHalfEven(d);
        cannotConvert(m_type, "Integer");
    }
    default:
        cannotConvert(m_type, "Integer");
    }
}

double ScriptValue::toDouble() const {
    switch (m_type) {
    case Type::Empty:
        return 0.0;
    case Type::Boolean:
        return m_num.b ? -1.0 : 0.0;
    case Type::Integer:
        // Exact only up to 2^53 in magnitude; larger integers are rounded to the nearest double.
        return double(m_num.i);
    case Type::Double:
    case Type::DateTime:
        return m_num.d;
    case Type::String: {
        double d = 0;
        if (scriptconv::tryStrToFloat(m_str, d))
            return d;
        cannotConvert(m_type, "Double");
    }
    default:
        cannotConvert(m_type, "Double");
    }
}

double ScriptValue::toDateTime() const {
    if (m_type == Type::String) {
        double d = 0;
        if (scriptconv::tryStrToDateTime(m_str, d))
            return d;
        if (scriptconv::tryStrToFloat(m_str, d))
            return d;
        cannotConvert(m_type, "Date");
    }
    return toDouble();
}

QString ScriptValue::toString() const {
    switch (m_type) {
    case Type::Empty:
    case Type::Null:
        return QString();
    case Type::Boolean:
        return m_num.b ? QStringLiteral("True") : QStringLiteral("False");
    case Type::Integer:
        return QString::number(m_num.i);
    case Type::Double:
        return scriptconv::floatToStr(m_num.d);
    case Type::DateTime:
        return scriptconv::dateTimeToStr(m_num.d);
    case Type::String:
        return m_str;
    case Type::Object:
    case Type::Array:
        cannotConvert(m_type, "String");
    }
    return QString();
}

// The tag stays Object after the host object is destroyed, so callers must test the returned
// pointer, not just isObject().
QObject* ScriptValue::toObject() const {
    if (m_type == Type::Object)
        return m_box->object.data();
    if (m_type == Type::Null || m_type == Type::Empty)
        return nullptr;
    cannotConvert(m_type, "Object");
}

// The reference points into the shared box and is valid only while some value still holds that
// box. Null and Empty throw here, unlike in toObject.
const QList<ScriptValue>& ScriptValue::items() const {
    if (m_type != Type::Array)
        cannotConvert(m_type, "Array");
    return m_box->items;
}

// Several names fold into one kind: Single and Currency are stored as full doubles, and Char as a
// string of any length. A misspelt name gives Variant, so no conversion takes place.
ScriptValue::Declared ScriptValue::declaredFromName(const QString& typeName) {
    const QString t = typeName.trimmed().toUpper();
    if (t == QLatin1String("INTEGER") || t == QLatin1String("LONGINT"))
        return Declared::Integer;
    if (t == QLatin1String("CARDINAL") || t == QLatin1String("LONGWORD") || t == QLatin1String("DWORD"))
        return Declared::Cardinal;
    if (t == QLatin1String("INT64"))
        return Declared::Int64;
    if (t == QLatin1String("WORD"))
        return Declared::Word;
    if (t == QLatin1String("BYTE"))
        return Declared::Byte;
    if (t == QLatin1String("SMALLINT"))
        return Declared::SmallInt;
    if (t == QLatin1String("DOUBLE") || t == QLatin1String("EXTENDED") || t == QLatin1String("REAL") ||
        t == QLatin1String("SINGLE") || t == QLatin1String("CURRENCY"))
        return Declared::Double;
    if (t == QLatin1String("TDATETIME") || t == QLatin1String("TDATE") || t == QLatin1String("TTIME"))
        return Declared::DateTime;
    if (t == QLatin1String("STRING") || t == QLatin1String("WIDESTRING") ||
        t == QLatin1String("ANSISTRING") || t == QLatin1String("CHAR") || t == QLatin1String("WIDECHAR"))
        return Declared::String;
    if (t == QLatin1String("BOOLEAN"))
        return Declared::Boolean;
    return Declared::Variant;
}

// Objects pass through whatever the type, and Null survives all types but String, where it becomes
// ''. Empty is not exempt: it turns into 0, '' or False. An array throws for every type but
// Variant.
ScriptValue ScriptValue::convertedTo(Declared type) const {
    if (type == Declared::Variant || m_type == Type::Object)
        return *this;
    if (m_type == Type::Null && type != Declared::String)
        return *this;
    switch (type) {
    case Declared::Integer:
        // The comparison checks that the value fits 32 bits and can be returned as it is.
        // Otherwise the cast keeps the low 32 bits: 2147483648 becomes -2147483648.
        return m_type == Type::Integer && m_num.i == qint32(m_num.i) ? *this
                                                                     : ScriptValue(qint64(qint32(toInt64())));
    case Declared::Cardinal:
        // Stored in the signed 64-bit kind, so -1 becomes 4294967295 and stays positive.
        return ScriptValue(qint64(quint32(toInt64())));
    case Declared::Int64:
        return m_type == Type::Integer ? *this : ScriptValue(toInt64());
    case Declared::Word:
        return ScriptValue(qint64(quint16(toInt64())));
    case Declared::Byte:
        // Keeps the low 8 bits: 300 becomes 44.
        return ScriptValue(qint64(quint8(toInt64())));
    case Declared::SmallInt:
        return ScriptValue(qint64(qint16(toInt64())));
    case Declared::Double:
        return m_type == Type::Double ? *this : ScriptValue(toDouble());
    case Declared::DateTime:
        // Rebuilt so that the result carries the date tag: Double 2.5 keeps its number but becomes
        // a DateTime.
        return dateTime(toDateTime());
    case Declared::String:
        return m_type == Type::String ? *this : ScriptValue(toString());
    case Declared::Boolean:
        return m_type == Type::Boolean ? *this : ScriptValue(toBool());
    case Declared::Variant:
        break;
    }
    return *this;
}

// Tags are compared first, so Integer 1 and Double 1.0 differ. Doubles use ==, so a NaN is not
// identical even to itself.
bool ScriptValue::identical(const ScriptValue& other) const {
    if (m_type != other.m_type)
        return false;
    switch (m_type) {
    case Type::Empty:
    case Type::Null:
        return true;
    case Type::Boolean:
        return m_num.b == other.m_num.b;
    case Type::Integer:
        return m_num.i == other.m_num.i;
    case Type::Double:
    case Type::DateTime:
        return m_num.d == other.m_num.d;
    case Type::String:
        return m_str == other.m_str;
    case Type::Object:
        // Compares the live pointers, so two values whose objects have both been destroyed are
        // identical.
        return toObject() == other.toObject();
    case Type::Array: {
        const auto& a = items();
        const auto& b = other.items();
        if (a.size() != b.size())
            return false;
        for (qsizetype i = 0; i < a.size(); ++i)
            if (!a[i].identical(b[i]))
                return false;
        return true;
    }
    }
    return false;
}

} // namespace platform
