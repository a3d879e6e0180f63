// A configuration body: the list of sections with their report streams.
#include "FuzzSupport.h"

#include "documents/TVnkConfiguration.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::init();
    QBuffer in;
    in.setData(fuzzing::bytes(data, size));
    in.open(QIODevice::ReadOnly);
    TVnkConfiguration cfg;
    try {
        cfg.LoadFromStream(in);
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        cfg.SaveToStream(out);
    } catch (const std::exception&) {
    }
    return 0;
}
