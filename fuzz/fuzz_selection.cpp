// An Access record selection (".Set" file), read and written again.
#include "FuzzSupport.h"

#include "import/AccessSelectionFile.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::init();
    QBuffer in;
    in.setData(fuzzing::bytes(data, size));
    in.open(QIODevice::ReadOnly);
    try {
        // The writer is given exactly the state the reader accepted; input that the reader rejects
        // by throwing never reaches it, and the run still ends with 0.
        const TAccessSelectionState state = ReadAccessSelection(in);
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        WriteAccessSelection(out, state);
    } catch (const std::exception&) {
    }
    return 0;
}
