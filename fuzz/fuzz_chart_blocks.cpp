// The chart's stored blocks: the first byte picks the block, the rest is its content; then the
// whole chart as the report object stores it.
#include "FuzzSupport.h"

#include "chart/TPX_Chart.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::init();
    if (size == 0)
        return 0;
    const QByteArray block = fuzzing::bytes(data + 1, size - 1);
    TPX_Chart chart;
    try {
        switch (data[0] % 5) {
        case 0:
            chart.ReadSeriesList(block);
            break;
        case 1:
            chart.ReadPanelList(block);
            break;
        case 2:
            chart.ReadChartPanels(block);
            break;
        case 3:
            chart.ReadChartLegend(block);
            break;
        default:
            chart.LoadFromBytes(block);
            break;
        }
        chart.SeriesListBlock();
    } catch (const std::exception&) {
    }
    return 0;
}
