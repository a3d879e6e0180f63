#pragma once

#include "platform/stream/ComponentValue.h"

class QIODevice;

namespace platform {

// Reads the binary component format into a ComponentNode tree. Every count and length is checked
// against the bytes left before anything is allocated, nesting is bounded, and any fault throws
// ComponentStreamError with a message that names it; the device is then left where reading
// stopped. The device must know its size (a file or a buffer, not a socket or pipe).
class ComponentReader {
public:
    // A stand-alone component stream: the "TPF0" signature, then one component.
    static ComponentNode read(QIODevice& in);
    static ComponentNode fromBytes(const QByteArray& bytes);

    // One tagged value at the device's position.
    static ComponentValue readValue(QIODevice& in);

    // The double nearest to a 10-byte x87 extended value.
    static double extendedToDouble(const char bytes[10]);
};

} // namespace platform
