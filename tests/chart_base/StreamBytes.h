/*
 * Builds the expected bytes of stored blocks from small pieces joined with +, independently of the
 * code under test. Numbers are put in little-endian order explicitly, so the result is the same on
 * every machine.
 */
#pragma once

// Helpers that spell stored blocks by hand, field by field, in the tests.

#include <QByteArray>
#include <QtEndian>
#include <cstring>

namespace bytes {

inline QByteArray hex(const char* text) {
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}
// The length takes one byte, so s may hold at most 255 bytes; a larger size would lose its upper
// bits.
inline QByteArray ss(const QByteArray& s) {
    return char(s.size()) + s;
}
inline QByteArray i32(qint32 v) {
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}
inline QByteArray f64(double v) {
    QByteArray b(8, '\0');
    quint64 bits;
    std::memcpy(&bits, &v, 8);
    qToLittleEndian(bits, b.data());
    return b;
}
// A length-prefixed UTF-8 string.
inline QByteArray lp(const QString& s) {
    const QByteArray u = s.toUtf8();
    return i32(qint32(u.size())) + u;
}
// Stored property values.
inline QByteArray prop(const QByteArray& name, const QByteArray& value) {
    return ss(name) + value;
}
inline QByteArray ident(const QByteArray& s) {
    return "\x07" + ss(s);
}
inline QByteArray str(const QByteArray& s) {
    return "\x06" + ss(s);
}
// The tag is wrapped in a QByteArray because a bare literal plus a char would be pointer
// arithmetic.
inline QByteArray int8(qint8 v) {
    return QByteArray("\x02", 1) + char(v);
}
inline const QByteArray yes = QByteArray("\x09", 1);
inline const QByteArray no = QByteArray("\x08", 1);
inline QByteArray ext(const char* tenBytesHex) {
    return QByteArray("\x05", 1) + hex(tenBytesHex);
}
inline const QByteArray ext1 = ext("00 00 00 00 00 00 00 80 FF 3F"); // 1.0
inline const QByteArray ext2 = ext("00 00 00 00 00 00 00 80 00 40"); // 2.0
// The length 1 is needed: without it the constructor stops at the zero byte and yields an empty
// array.
inline const QByteArray end = QByteArray("\x00", 1);

} // namespace bytes
