#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace platform {

// Windows-1252. Every byte round-trips: the five bytes that the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control characters of the same number and back.
// Characters that the code page cannot hold are written as '?'.
QString decodeCp1252(QByteArrayView bytes);
QByteArray encodeCp1252(const QString& text);
// True when every character of the text has a byte of its own.
bool canEncodeCp1252(const QString& text);

enum class TextEncoding { Cp1252, Utf8Bom, Utf16LeBom, Utf16BeBom };

// From the byte-order mark; text without one is Windows-1252.
TextEncoding detectTextEncoding(QByteArrayView bytes);
// Decodes with the byte-order mark honoured and stripped; reports the encoding found.
QString decodeText(QByteArrayView bytes, TextEncoding* encoding = nullptr);
// Encodes, writing the byte-order mark of the encoding back.
QByteArray encodeText(const QString& text, TextEncoding encoding);

} // namespace platform
