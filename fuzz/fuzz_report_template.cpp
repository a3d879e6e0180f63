// A report template in its XML form, loaded and saved again.
#include "FuzzSupport.h"

#include "platform/report/model/Report.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::init();
    platform::Report report;
    try {
        report.loadFromXml(fuzzing::bytes(data, size));
        report.saveToXml();
    } catch (const std::exception&) {
    }
    return 0;
}
