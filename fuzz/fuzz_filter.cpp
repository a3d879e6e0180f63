// An import filter file's settings, read by the Access filter.
#include "FuzzSupport.h"

#include "import/TFImportAccess.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::init();
    QBuffer in;
    in.setData(fuzzing::bytes(data, size));
    in.open(QIODevice::ReadOnly);
    TFImportAccess filter;
    try {
        filter.LoadFromStream(in);
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        filter.SaveToStream(out);
    } catch (const std::exception&) {
    }
    return 0;
}
