/*
 * Parses a component stream by recursive descent into a ComponentNode tree. A Parser lives for one
 * call: component() reads the header, then properties(), which calls value() for each value;
 * value() calls itself for lists and properties() for collection items. The device position is the
 * state shared by these methods and the caller, beside a nesting counter. Short data throws in the
 * low-level reads, so the methods above them build results without checking for the end. The
 * public readers first refuse sequential devices, because the length checks rely on
 * bytesAvailable().
 */
#include "platform/stream/ComponentReader.h"

#include "platform/text/Cp1252.h"

#include <QBuffer>
#include <QIODevice>
#include <QStringDecoder>
#include <QtEndian>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

// Components, lists and collections count against this one limit, which bounds the recursion on
// the call stack. The 64th open level passes and the 65th throws.
constexpr int maxDepth = 64;

class Parser {
public:
    explicit Parser(QIODevice& in) : in_(in) {}

    qint64 left() const { return in_.bytesAvailable(); }

    // Checking the size first makes a short stream fail without consuming bytes; the second check
    // catches a device that fails during the read itself.
    void get(void* data, qint64 size) {
        if (size < 0 || size > left())
            throw ComponentStreamError("Stream read error");
        if (in_.read(static_cast<char*>(data), size) != size)
            throw ComponentStreamError("Stream read error");
    }

    quint8 byte() {
        quint8 b;
        get(&b, 1);
        return b;
    }

    // Looks at the next byte without consuming it, so a loop can tell a terminating zero from the
    // start of another element. The loop's owner must then consume that zero with byte().
    quint8 peek() {
        char c;
        if (in_.peek(&c, 1) != 1)
            throw ComponentStreamError("Stream read error");
        return quint8(c);
    }

    template <typename T> T le() {
        T v;
        get(&v, sizeof(T));
        return qFromLittleEndian(v);
    }

    // A stored length may be negative or huge, so it is tested before the array is allocated. Zero
    // yields an empty array.
    QByteArray bytes(qint64 count) {
        if (count < 0 || count > left())
            throw ComponentStreamError("Stream read error: a stored length exceeds the data");
        QByteArray r(count, Qt::Uninitialized);
        get(r.data(), count);
        return r;
    }

    QByteArray shortString() { return bytes(byte()); }

    static QString decode8(const QByteArray& b) {
        // Texts are stored as UTF-8; a text that is no valid UTF-8 comes from an 8-bit code page.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString s = utf8.decode(b);
        // Stateless makes a sequence cut off at the end count as an error too. A lone byte 0xE9,
        // for example, is invalid UTF-8 and goes to decodeCp1252.
        if (!utf8.hasError())
            return s;
        return decodeCp1252(b);
    }

    // Pairs with leave() on the normal path. A throw skips leave(), which does no harm because the
    // Parser is discarded with it.
    void enter() {
        if (++depth_ > maxDepth)
            throw ComponentStreamError("Component stream nested too deeply");
    }
    void leave() { --depth_; }

    ComponentValue value() {
        ComponentValue v;
        const quint8 tag = byte();
        // The tags run without gaps from 0 to Double, so one comparison is enough. A new tag above
        // Double needs this bound raised.
        if (tag > quint8(ValueType::Double))
            throw ComponentStreamError("Invalid property value tag " + std::to_string(tag));
        v.type = ValueType(tag);
        switch (v.type) {
        case ValueType::Null:
        case ValueType::Nil:
        case ValueType::False:
        case ValueType::True:
            break;
        case ValueType::Int8:
            v.integer = le<qint8>();
            break;
        case ValueType::Int16:
            v.integer = le<qint16>();
            break;
        case ValueType::Int32:
            v.integer = le<qint32>();
            break;
        case ValueType::Int64:
        case ValueType::Currency:
            // Currency stays a scaled integer and is not converted: 12.5 arrives as 125000.
            v.integer = le<qint64>();
            break;
        case ValueType::Extended: {
            char b[10];
            get(b, 10);
            v.real = ComponentReader::extendedToDouble(b);
            break;
        }
        case ValueType::Single: {
            // The byte order is corrected on an integer of the same width, and only then are the
            // bits copied into the float.
            const quint32 bits = le<quint32>();
            float f;
            std::memcpy(&f, &bits, 4);
            v.real = f;
            break;
        }
        case ValueType::Double:
        case ValueType::Date: {
            const quint64 bits = le<quint64>();
            std::memcpy(&v.real, &bits, 8);
            break;
        }
        case ValueType::String:
            v.text = decode8(shortString());
            break;
        case ValueType::LString:
            v.text = decode8(bytes(le<qint32>()));
            break;
        case ValueType::Utf8String:
            // No code page fallback here: fromUtf8 puts replacement characters in place of invalid
            // sequences.
            v.text = QString::fromUtf8(bytes(le<qint32>()));
            break;
        case ValueType::WString: {
            const qint32 n = le<qint32>();
            // Widened to 64 bits before doubling, since a count above 1073741823 would overflow 32
            // bits.
            if (n < 0 || qint64(n) * 2 > left())
                throw ComponentStreamError("Stream read error: a stored length exceeds the data");
            const QByteArray raw = bytes(qint64(n) * 2);
            v.text.resize(n);
            for (qint32 i = 0; i < n; ++i)
                v.text[i] = QChar(qFromLittleEndian<quint16>(raw.constData() + 2 * i));
            break;
        }
        case ValueType::Ident:
            v.ident = shortString();
            break;
        case ValueType::Set:
            for (QByteArray m = shortString(); !m.isEmpty(); m = shortString())
                v.members.append(m);
            break;
        case ValueType::List:
            enter();
            // A Null tag ends the list, so a Null cannot be an element. At the end of the data
            // peek() throws, which also ends the loop.
            while (peek() != quint8(ValueType::Null))
                v.list.append(value());
            byte();
            leave();
            break;
        case ValueType::Collection:
            enter();
            while (peek() != quint8(ValueType::Null)) {
                CollectionItem item;
                // The tag alone shows whether an order number precedes the item; without one,
                // order stays unset, which differs from 0.
                const quint8 t = peek();
                if (t == quint8(ValueType::Int8) || t == quint8(ValueType::Int16) ||
                    t == quint8(ValueType::Int32))
                    item.order = value().integer;
                if (byte() != quint8(ValueType::List))
                    throw ComponentStreamError("Invalid collection item in the component stream");
                // The List tag is followed by named properties here, not by tagged values, so
                // value() cannot read this part.
                item.properties = properties();
                v.items.append(item);
            }
            byte();
            leave();
            break;
        case ValueType::Binary:
            v.bytes = bytes(le<qint32>());
            break;
        }
        return v;
    }

    // An empty name is the terminator. Order and duplicate names are kept as stored.
    QList<ComponentProperty> properties() {
        QList<ComponentProperty> r;
        for (QByteArray name = shortString(); !name.isEmpty(); name = shortString())
            r.append({name, value()});
        return r;
    }

    ComponentNode component() {
        enter();
        ComponentNode c;
        // The first byte is either flags or the class name's length, and a high nibble of F marks
        // flags. 0xF2 gives flags 2, so a position follows; 0x05 starts a five-byte class name.
        if ((peek() & 0xF0) == 0xF0) {
            c.flags = byte() & 0x0F;
            if (c.flags & 2) {
                const ComponentValue pos = value();
                if (!pos.isInteger())
                    throw ComponentStreamError("Invalid child position in the component stream");
                c.childPos = pos.integer;
            }
        }
        c.className = shortString();
        if (c.className.isEmpty())
            throw ComponentStreamError("Component without class name in the stream");
        c.name = shortString();
        c.properties = properties();
        // A child starts with a nonzero byte, its flags or its class name length, so a zero can
        // only be the end of the children.
        while (peek() != 0)
            c.children.append(component());
        byte();
        leave();
        return c;
    }

private:
    QIODevice& in_;
    int depth_ = 0;
};

// Lengths are checked against the bytes left before anything is allocated, which needs a device
// that knows its size.
void requireRandomAccess(const QIODevice& in) {
    if (in.isSequential())
        throw ComponentStreamError(
            "Component streams are read from files or memory, not from a sequential device");
}

} // namespace

// The first 8 bytes are a mantissa with an explicit top bit, the last 2 the sign and an exponent
// biased by 16383. For 1.0 the mantissa is 2^63 and the exponent 16383, so ldexp(2^63, -63) gives
// 1.
double ComponentReader::extendedToDouble(const char b[10]) {
    quint64 mantissa;
    quint16 signExp;
    std::memcpy(&mantissa, b, 8);
    std::memcpy(&signExp, b + 8, 2);
    mantissa = qFromLittleEndian(mantissa);
    signExp = qFromLittleEndian(signExp);
    const bool negative = signExp & 0x8000;
    const int exponent = signExp & 0x7FFF;
    double r;
    // The shift drops the explicit top bit; if nothing else is set the value is infinite,
    // otherwise NaN.
    if (exponent == 0x7FFF)
        r = (mantissa << 1) == 0 ? INFINITY : NAN;
    else if (mantissa == 0)
        r = 0.0;
    else
        r = std::ldexp(double(mantissa), exponent - 16383 - 63);
    // Applying the sign last keeps a negative zero negative.
    return negative ? -r : r;
}

ComponentValue ComponentReader::readValue(QIODevice& in) {
    requireRandomAccess(in);
    Parser p(in);
    return p.value();
}

ComponentNode ComponentReader::read(QIODevice& in) {
    requireRandomAccess(in);
    Parser p(in);
    char sig[4];
    p.get(sig, 4);
    // sig has no terminating null, so it is compared as four raw bytes.
    if (std::memcmp(sig, "TPF0", 4) != 0)
        throw ComponentStreamError("Invalid stream format");
    return p.component();
}

// QBuffer wants a non-const array, hence the copy, which shares its data with the original. Bytes
// after the component are ignored.
ComponentNode ComponentReader::fromBytes(const QByteArray& bytes) {
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return read(buffer);
}

} // namespace platform
