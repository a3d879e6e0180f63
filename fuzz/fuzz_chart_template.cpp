// A chart template file (.CTE), read into a detached chart object and written again.
#include "FuzzSupport.h"

#include "chart/TfrxPX_Chart.h"
#include "chart/editors/ChartTemplates.h"

#include <QFile>
#include <QTemporaryDir>

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::init();
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chart.CTE"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    try {
        const std::unique_ptr<TfrxPX_Chart> chart = ReadChartTemplate(path);
        if (chart)
            SaveChartTemplate(*chart, dir.filePath(QStringLiteral("again.CTE")));
    } catch (const std::exception&) {
    }
    return 0;
}
