#pragma once

#include "platform/stream/StreamError.h"

#include <QByteArray>
#include <QIODevice>
#include <QtGlobal>

// Little-endian binary values on a device. Reads raise platform::StreamReadError when the device ends
// early; writes raise platform::StreamWriteError when the device does not take every byte.
namespace platform {

void writeBytes(QIODevice& device, const char* data, qint64 size);
void writeBytes(QIODevice& device, const QByteArray& bytes);
// Exactly `size` bytes. A size below zero, or above the bytes left on a device of known size, raises
// the read error before anything is allocated; a sequential device is read in bounded pieces.
QByteArray readBytes(QIODevice& device, qint64 size);
// Bytes left on a device of known size, -1 for a sequential device.
qint64 bytesLeft(const QIODevice& device);

void writeUInt8(QIODevice& device, quint8 value);
void writeInt16(QIODevice& device, qint16 value);
void writeUInt16(QIODevice& device, quint16 value);
void writeInt32(QIODevice& device, qint32 value);
void writeUInt32(QIODevice& device, quint32 value);
void writeInt64(QIODevice& device, qint64 value);
void writeFloat(QIODevice& device, float value);
void writeDouble(QIODevice& device, double value);

quint8 readUInt8(QIODevice& device);
qint16 readInt16(QIODevice& device);
quint16 readUInt16(QIODevice& device);
qint32 readInt32(QIODevice& device);
quint32 readUInt32(QIODevice& device);
qint64 readInt64(QIODevice& device);
float readFloat(QIODevice& device);
double readDouble(QIODevice& device);

} // namespace platform
