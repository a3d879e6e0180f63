// A chart template file (.CTE), read into a detached chart object and written again.
#include "FuzzSupport.h"

#include "chart/TfrxPX_Chart.h"
#include "chart/editors/ChartTemplates.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::init();
    const QString path = fuzzing::writeInput(data, size, QStringLiteral("chart.CTE"));
    if (path.isEmpty())
        return 0;
    try {
        const std::unique_ptr<TfrxPX_Chart> chart = ReadChartTemplate(path);
        if (chart)
            SaveChartTemplate(*chart, path + QStringLiteral(".again"));
    } catch (const std::exception&) {
    }
    return 0;
}
