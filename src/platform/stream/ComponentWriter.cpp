/*
 * Turns a ComponentNode tree into the bytes of the component format. One recursive walk writes a
 * component's header, names and properties, then its children; each property hands its value to
 * the tagged-value writer, which recurses in turn for lists and collections. All output passes
 * through one checked put helper, so a failed write surfaces as an exception from any depth. No
 * state is kept between calls, and bytes written before an exception stay on the device.
 */
#include "platform/stream/ComponentWriter.h"

#include <QBuffer>
#include <QIODevice>
#include <QtEndian>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

// A partial write counts as a failure too, since whatever followed it would be misaligned for a
// reader.
void put(QIODevice& out, const void* data, qint64 size) {
    if (out.write(static_cast<const char*>(data), size) != size)
        throw StreamWriteError();
}

void putByte(QIODevice& out, quint8 b) {
    put(out, &b, 1);
}

template <typename T> void putLE(QIODevice& out, T v) {
    const T le = qToLittleEndian(v);
    put(out, &le, sizeof(T));
}

void putShortString(QIODevice& out, const QByteArray& s) {
    // Checked before the length goes out, because the cast would wrap: 256 bytes would give a
    // length of 0, which reads as an end marker.
    if (s.size() > 255)
        throw ComponentStreamError("Name too long for the component stream: " + s.toStdString());
    putByte(out, quint8(s.size()));
    put(out, s.constData(), s.size());
}

void putTag(QIODevice& out, ValueType t) {
    putByte(out, quint8(t));
}

void putProperties(QIODevice& out, const QList<ComponentProperty>& props) {
    for (const ComponentProperty& p : props) {
        // An empty name would be stored as a lone zero byte, the same byte that ends the list, and
        // the properties after it would be lost to a reader.
        if (p.name.isEmpty())
            throw ComponentStreamError("A stored property needs a name");
        putShortString(out, p.name);
        ComponentWriter::writeValue(out, p.value);
    }
    putByte(out, 0);
}

} // namespace

QByteArray ComponentWriter::extendedBytes(double v) {
    quint16 signExp = 0;
    quint64 mantissa = 0;
    // Taken from the sign bit rather than by comparing with 0, so that -0.0 keeps its sign; its
    // mantissa and exponent stay zero.
    if (std::signbit(v))
        signExp = 0x8000;
    if (std::isnan(v)) {
        signExp |= 0x7FFF;
        mantissa = 0xC000000000000000ull;
    } else if (std::isinf(v)) {
        signExp |= 0x7FFF;
        mantissa = 0x8000000000000000ull;
    } else if (v != 0.0) {
        // The extended mantissa stores its leading 1 explicitly, so m is scaled until that bit is
        // bit 63, and the exponent drops by one to match. For -2.5, m is 0.625 and e is 2: the
        // mantissa is 0xA000000000000000 and the exponent 16384, which with the sign gives 0xC000.
        int e = 0;
        const double m = std::frexp(std::fabs(v), &e); // |v| = m * 2^e, m in [0.5, 1)
        mantissa = quint64(std::ldexp(m, 64));         // exact: m has at most 53 bits
        signExp |= quint16(e - 1 + 16383);
    }
    QByteArray r(10, '\0');
    const quint64 m = qToLittleEndian(mantissa);
    const quint16 se = qToLittleEndian(signExp);
    std::memcpy(r.data(), &m, 8);
    std::memcpy(r.data() + 8, &se, 2);
    return r;
}

void ComponentWriter::writeValue(QIODevice& out, const ComponentValue& v) {
    putTag(out, v.type);
    switch (v.type) {
    case ValueType::Null:
    case ValueType::Nil:
    case ValueType::False:
    case ValueType::True:
        break;
    case ValueType::Int8:
        // The tag must already be wide enough for the number, as fromInteger ensures: 300 tagged
        // Int8 would be stored as 44.
        putLE<qint8>(out, qint8(v.integer));
        break;
    case ValueType::Int16:
        putLE<qint16>(out, qint16(v.integer));
        break;
    case ValueType::Int32:
        putLE<qint32>(out, qint32(v.integer));
        break;
    case ValueType::Int64:
    case ValueType::Currency:
        putLE<qint64>(out, v.integer);
        break;
    case ValueType::Extended: {
        const QByteArray b = extendedBytes(v.real);
        put(out, b.constData(), 10);
        break;
    }
    case ValueType::Single: {
        const float f = float(v.real);
        quint32 bits;
        std::memcpy(&bits, &f, 4);
        putLE<quint32>(out, bits);
        break;
    }
    case ValueType::Double:
    case ValueType::Date: {
        quint64 bits;
        std::memcpy(&bits, &v.real, 8);
        putLE<quint64>(out, bits);
        break;
    }
    case ValueType::String: {
        const QByteArray b = v.text.toUtf8();
        putShortString(out, b);
        break;
    }
    case ValueType::LString:
    case ValueType::Utf8String: {
        const QByteArray b = v.text.toUtf8();
        putLE<qint32>(out, qint32(b.size()));
        put(out, b.constData(), b.size());
        break;
    }
    case ValueType::WString: {
        // Counts UTF-16 units, not characters: one character outside the basic plane counts as 2.
        putLE<qint32>(out, qint32(v.text.size()));
        for (QChar c : v.text)
            putLE<quint16>(out, c.unicode());
        break;
    }
    case ValueType::Ident:
        putShortString(out, v.ident);
        break;
    case ValueType::Set:
        for (const QByteArray& m : v.members)
            putShortString(out, m);
        putByte(out, 0);
        break;
    case ValueType::List:
        for (const ComponentValue& item : v.list)
            writeValue(out, item);
        putTag(out, ValueType::Null);
        break;
    case ValueType::Collection:
        for (const CollectionItem& item : v.items) {
            // The order's integer tag differs from the List tag that opens the properties, which
            // is how the two item forms are told apart.
            if (item.order)
                writeValue(out, ComponentValue::fromInteger(*item.order));
            putTag(out, ValueType::List);
            putProperties(out, item.properties);
        }
        putTag(out, ValueType::Null);
        break;
    case ValueType::Binary:
        putLE<qint32>(out, qint32(v.bytes.size()));
        put(out, v.bytes.constData(), v.bytes.size());
        break;
    }
}

void ComponentWriter::writeComponentBody(QIODevice& out, const ComponentNode& c) {
    // A class name of 240 bytes or more begins with a byte the reader takes for the flags prefix:
    // such a name gets a prefix of its own (no flags), so that it reads back as written.
    if (c.flags != 0 || c.className.size() >= 0xF0) {
        // Flags 2 give 0xF2 followed by the child position; a long class name without flags gives
        // a plain 0xF0.
        putByte(out, quint8(0xF0 | (c.flags & 0x0F)));
        if (c.flags & 2)
            writeValue(out, ComponentValue::fromInteger(c.childPos));
    }
    putShortString(out, c.className);
    putShortString(out, c.name);
    putProperties(out, c.properties);
    for (const ComponentNode& child : c.children)
        writeComponentBody(out, child);
    putByte(out, 0);
}

void ComponentWriter::write(QIODevice& out, const ComponentNode& component) {
    put(out, "TPF0", 4);
    writeComponentBody(out, component);
}

QByteArray ComponentWriter::toBytes(const ComponentNode& component) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    write(buffer, component);
    return bytes;
}

} // namespace platform
