/*
 * Moves fixed-width numbers and raw blocks between a device and memory in little-endian order. The
 * integer functions go straight through writeLe and readLe, and floating-point values take the
 * same path as integers of equal width. No tags or lengths are added, so a reader must call the
 * matching functions in the order the writer used.
 */
#include "platform/stream/LittleEndian.h"

#include <QtEndian>
#include <cstring>

namespace platform {

namespace {

template <typename T> void writeLe(QIODevice& device, T value) {
    char buf[sizeof(T)];
    qToLittleEndian(value, buf);
    writeBytes(device, buf, qint64(sizeof(T)));
}

// Makes a single read and does not wait for more, unlike readBytes(); a device with only part of
// the value at hand makes it throw.
template <typename T> T readLe(QIODevice& device) {
    char buf[sizeof(T)];
    if (device.read(buf, qint64(sizeof(T))) != qint64(sizeof(T)))
        throw StreamReadError();
    return qFromLittleEndian<T>(buf);
}

} // namespace

void writeBytes(QIODevice& device, const char* data, qint64 size) {
    // An empty or negative size writes nothing and is no error.
    if (size <= 0)
        return;
    if (device.write(data, size) != size)
        throw StreamWriteError();
}

void writeBytes(QIODevice& device, const QByteArray& bytes) {
    writeBytes(device, bytes.constData(), bytes.size());
}

qint64 bytesLeft(const QIODevice& device) {
    if (device.isSequential())
        return -1;
    // A position past the end counts as 0 bytes left, which keeps negative results reserved for
    // sequential devices.
    return std::max<qint64>(0, device.size() - device.pos());
}

QByteArray readBytes(QIODevice& device, qint64 size) {
    if (size < 0)
        throw StreamReadError();
    if (size == 0)
        return QByteArray();
    const qint64 left = bytesLeft(device);
    if (left >= 0) {
        if (size > left)
            throw StreamReadError();
        QByteArray out = device.read(size);
        // The device can still deliver less than its size promised, for instance after a read
        // error.
        if (out.size() != size)
            throw StreamReadError();
        return out;
    }
    // A sequential device: never allocate more than has actually arrived.
    constexpr qint64 piece = 1 << 20;
    QByteArray out;
    while (out.size() < size) {
        // The request is capped by what is still missing, so bytes after the block stay on the
        // device. For 2.5 MiB the requests are at most 1, 1 and 0.5 MiB if each is met in full.
        const QByteArray chunk = device.read(std::min(piece, size - out.size()));
        if (chunk.isEmpty()) {
            // The 30 seconds apply to each wait, not to the whole block, so a slow device that
            // keeps delivering does not time out.
            if (!device.waitForReadyRead(30000))
                throw StreamReadError();
            continue;
        }
        out += chunk;
    }
    return out;
}

void writeUInt8(QIODevice& device, quint8 value) {
    writeLe(device, value);
}
void writeInt16(QIODevice& device, qint16 value) {
    writeLe(device, value);
}
void writeUInt16(QIODevice& device, quint16 value) {
    writeLe(device, value);
}
void writeInt32(QIODevice& device, qint32 value) {
    writeLe(device, value);
}
void writeUInt32(QIODevice& device, quint32 value) {
    writeLe(device, value);
}
void writeInt64(QIODevice& device, qint64 value) {
    writeLe(device, value);
}
// Copying the bits rather than converting the number keeps the exact pattern, and readFloat()
// reverses it the same way.
void writeFloat(QIODevice& device, float value) {
    quint32 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    writeLe(device, bits);
}
void writeDouble(QIODevice& device, double value) {
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    writeLe(device, bits);
}

quint8 readUInt8(QIODevice& device) {
    return readLe<quint8>(device);
}
qint16 readInt16(QIODevice& device) {
    return readLe<qint16>(device);
}
quint16 readUInt16(QIODevice& device) {
    return readLe<quint16>(device);
}
qint32 readInt32(QIODevice& device) {
    return readLe<qint32>(device);
}
quint32 readUInt32(QIODevice& device) {
    return readLe<quint32>(device);
}
qint64 readInt64(QIODevice& device) {
    return readLe<qint64>(device);
}
float readFloat(QIODevice& device) {
    const quint32 bits = readLe<quint32>(device);
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
double readDouble(QIODevice& device) {
    const quint64 bits = readLe<quint64>(device);
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace platform
