// The binary component stream, read and written again.
#include "FuzzSupport.h"

#include "platform/stream/ComponentReader.h"
#include "platform/stream/ComponentWriter.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::init();
    try {
        const platform::ComponentNode node = platform::ComponentReader::fromBytes(fuzzing::bytes(data, size));
        // What was read is written, and read, again.
        platform::ComponentReader::fromBytes(platform::ComponentWriter::toBytes(node));
    } catch (const std::exception&) {
    }
    return 0;
}
