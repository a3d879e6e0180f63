#pragma once

#include "platform/stream/ComponentValue.h"

class QIODevice;

namespace platform {

// Writes components in the binary component format. `write` puts the "TPF0" signature in front
// of the component, as a stand-alone component stream (one nested inside a binary property has
// its own signature too).
class ComponentWriter {
public:
    static void write(QIODevice& out, const ComponentNode& component);
    static QByteArray toBytes(const ComponentNode& component);

    // The pieces, for tests and for binary properties that embed raw values.
    static void writeValue(QIODevice& out, const ComponentValue& value);
    static void writeComponentBody(QIODevice& out, const ComponentNode& component);

    // The 10-byte x87 extended form of a double (exact for every finite double).
    static QByteArray extendedBytes(double v);
};

} // namespace platform
