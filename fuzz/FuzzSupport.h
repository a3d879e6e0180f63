#pragma once

// What every harness needs before its first input: an offscreen application (fonts and pictures
// need one), messages that go nowhere instead of into boxes, and the program's registrations.

#include <QByteArray>
#include <QBuffer>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace fuzzing {

// Makes the application objects once; call it first in every harness.
void init();

// The input as bytes (no copy) and as a read-only buffer over them.
inline QByteArray bytes(const uint8_t* data, size_t size) {
    return QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
}

// Writes the input to a file of that name in a folder kept for the whole run (for readers that
// take a path) and returns its path; empty when it cannot be written.
QString writeInput(const uint8_t* data, size_t size, const QString& name);

} // namespace fuzzing
