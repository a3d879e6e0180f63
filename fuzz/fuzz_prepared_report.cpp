// A prepared report file, loaded and written again.
#include "FuzzSupport.h"

#include "platform/report/engine/PreparedReport.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::init();
    QBuffer in;
    in.setData(fuzzing::bytes(data, size));
    in.open(QIODevice::ReadOnly);
    platform::PreparedReport prepared;
    // A load that throws skips the save, and a std::exception from either step is an ordinary
    // outcome: the input is dropped and the function still returns 0.
    try {
        prepared.load(in);
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        prepared.save(out);
    } catch (const std::exception&) {
    }
    return 0;
}
