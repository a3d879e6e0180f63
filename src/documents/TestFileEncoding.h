#pragma once

// The encodings a test file is written in: Windows-1252, or UTF-8/UTF-16 behind a byte-order mark
// (kept from the file that was read).

#include "platform/text/Cp1252.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <string_view>

// Appends text given as UTF-8 in the file's encoding (no byte-order mark).
void appendTestText(QByteArray& out, std::string_view utf8, platform::TextEncoding encoding);
QByteArray encodeTestText(const QString& text, platform::TextEncoding encoding);
// The byte-order mark that starts a file of that encoding (none for Windows-1252).
QByteArray byteOrderMark(platform::TextEncoding encoding);

// True when writing the file's lines back, each ended by CR LF in the file's own encoding, would
// give exactly these bytes again: Windows-1252, or valid UTF-8 behind its byte-order mark, in which
// every CR is followed by LF, every LF follows a CR and the text (when not empty) ends with CR LF.
// Readers and writers of whole test files then copy the bytes instead of decoding every line.
bool isCrLfTestText(QByteArrayView bytes);
