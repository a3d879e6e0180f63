#pragma once

#include "platform/stream/StreamError.h"

#include <QIODevice>
#include <QString>

// The length-prefixed string of the program's binary files: a 32-bit little-endian signed byte count,
// then exactly that many bytes of UTF-8 (no terminator, no byte-order mark).

// Raises platform::StreamWriteError when the device does not take every byte.
void WriteStreamString(QIODevice& stream, const QString& text);
// A count of 0 or below reads as the empty string, having consumed only the count. Raises
// platform::StreamReadError ("Stream read error") when the stream ends early or the count exceeds the
// bytes left (checked before anything is allocated).
QString ReadStreamString(QIODevice& stream);
