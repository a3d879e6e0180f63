/*
 * Writes text as UTF-8 bytes behind their count, and reads the two back in the same order.
 */
#include "platform/stream/StreamString.h"

#include "platform/stream/LittleEndian.h"

#include <limits>

void WriteStreamString(QIODevice& stream, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    // The limit applies to encoded bytes, not characters: "é" takes 2.
    if (bytes.size() > std::numeric_limits<qint32>::max())
        throw platform::StreamWriteError();
    platform::writeInt32(stream, qint32(bytes.size()));
    platform::writeBytes(stream, bytes);
}

QString ReadStreamString(QIODevice& stream) {
    const qint32 count = platform::readInt32(stream);
    if (count <= 0)
        return QString();
    return QString::fromUtf8(platform::readBytes(stream, count));
}
