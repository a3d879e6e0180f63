/*
 * Turns the charts of a report that carry the demo name into force over displacement plots.
 * ConfigureDemoCharts searches the report and passes each match to ConfigureDemoChart, which
 * styles the axes, refills the test styles and then builds two series tied to those axes. The
 * first series draws the samples, the second only a fitted curve. Styles and series are cleared
 * before they are filled, so a repeated run does not pile them up.
 */
#include "tools/DemoChart.h"

#include "chart/TFitTrend.h"
#include "chart/TLineSeries.h"
#include "chart/TPXAxe.h"
#include "chart/TPX_Chart.h"
#include "chart/TfrxPX_Chart.h"
#include "platform/report/model/Report.h"

namespace {

// Colours are 0x00BBGGRR.
constexpr platform::TColor kBlueSteel = 0x00A8612A; // #2A61A8
// Red sits in the lowest byte, so C8 red, 3B green and 2F blue make 0x002F3BC8.
constexpr platform::TColor kBrick = 0x002F3BC8;     // #C83B2F
constexpr platform::TColor kGreen = 0x00418A2E;     // #2E8A41
constexpr platform::TColor kGrid = 0x00E3DDD8;
constexpr platform::TColor kInk = 0x005F3A1F; // #1F3A5F

void setFont(platform::Font& f, int points, quint8 style = 0, platform::TColor color = platform::clBlack) {
    f.Name = QStringLiteral("Arial");
    f.setSize(points);
    f.Style = style;
    f.Color = color;
}

void styleAxis(TPXAxe& a, const QString& title, const QString& format) {
    a.Title = title;
    a.ValueFormat = format;
    a.Color = kInk;
    a.AxePen.Color = kInk;
    a.AxePen.Dimension = 1;
    a.Grid1Visible = true;
    a.Grid1.Color = kGrid;
    a.Grid1.Dimension = 1;
    setFont(a.Font, 10, platform::fsBold, kInk);
    setFont(a.FontVal, 9, 0, kInk);
}

} // namespace

void ConfigureDemoChart(TPX_Chart& c, const QString& dataSet, const QString& plasticDataSet) {
    // The chart must already hold axes 0 and 1; they are restyled here, not made.
    TPXAxe* force = c.Axeslist.GetAxes(0);  // left
    TPXAxe* stroke = c.Axeslist.GetAxes(1); // bottom
    styleAxis(*force, QStringLiteral("Forza [kN]"), QStringLiteral("0"));
    styleAxis(*stroke, QStringLiteral("Spostamento [mm]"), QStringLiteral("0"));
    // Only the lower ends are fixed at 0; the upper ends stay as the chart has them.
    force->MinAuto = false;
    force->Min = 0;
    stroke->MinAuto = false;
    stroke->Min = 0;

    // One style per test: the colour and width of its curve.
    const platform::TColor colours[] = {kBlueSteel, kBrick, kGreen};
    c.TestStyles.Clear();
    for (platform::TColor colour : colours) {
        TPXC_TestFormat& s = c.TestStyles.Add();
        s.Pen.Color = colour;
        s.Pen.Dimension = 3;
        s.Brush.Color = colour;
        s.Shape = DS_Circle;
    }

    // The fitted curves are drawn with the Y axis's trace pen, thin and dark over the coloured ones.
    force->TracePen.Color = 0x00333333;
    force->TracePen.Dimension = 1.5f;

    c.Series.Clear();
    auto addSeries = [&](const QString& name, const QString& title, const QString& source) {
        auto series = std::make_unique<TLineSeries>(&c);
        series->setName(name);
        series->Title = title;
        series->DataType = dtDBData;
        series->DataSetName = source;
        series->XField = QStringLiteral("Spostamento [mm]");
        series->YField = QStringLiteral("Forza [kN]");
        series->XAxis = stroke->IDAsse;
        series->YAxis = force->IDAsse;
        // Rows are split by this column, which lets one series draw a separate curve per test.
        series->ClusterField = QStringLiteral("File_Index");
        series->ClusterGap = 0.01;
        series->Cluster_UseGlobalStyles = true;
        // Covers the trends a new series already has; for SerieForza the name becomes
        // SerieForzaLinea.
        for (const auto& t : series->Trends) {
            t->setName(name + QStringLiteral("Linea")); // the same bytes at every build
            t->DoClustering = true;
            t->UseAxeAttrib = false; // the test style's own pen
        }
        // Taken before the move, which empties the unique_ptr; the chart then owns the series and
        // callers can still adjust it.
        TCustomSeries* s = series.get();
        c.Series.Add(std::move(series));
        return s;
    };
    addSeries(QStringLiteral("SerieForza"), QStringLiteral("Forza / spostamento"), dataSet);
    TCustomSeries* plastic =
        addSeries(QStringLiteral("SeriePlastica"), QStringLiteral("Tratto plastico"), plasticDataSet);
    // Drops the trends addSeries has just set up, so the plastic samples get no line of their own.
    // It must come before the fit is added.
    plastic->ClearTrends();
    // The cast relies on TKFIT yielding a TFitTrend. On null the series simply stays without a
    // trend.
    if (auto* fit = static_cast<TFitTrend*>(plastic->ADDTrend(TKFIT))) {
        fit->setName(QStringLiteral("FitPolinomio"));
        fit->Title = QStringLiteral("Polinomio di 4° grado");
        fit->FitKind = FKPoly;
        fit->grade = 4;
        fit->DoClustering = true;
        // Opposite of the sample curves: the fit takes the trace pen set on the force axis above.
        fit->UseAxeAttrib = true;
    }

    c.Legend.Visible = true;
    c.Legend.LegendType = LT_Multi;
    c.Legend.Align = CA_Bottom;
    c.Legend.Margin = 3;
    setFont(c.Legend.Font, 9, 0, kInk);
    c.InvalidateCache();
}

int ConfigureDemoCharts(platform::Report& report) {
    int n = 0;
    for (platform::ReportComponent* o : report.allObjects())
        if (auto* chart = qobject_cast<TfrxPX_Chart*>(o);
            chart && chart->name() == QLatin1String(kDemoChartName)) {
            ConfigureDemoChart(*chart->PyxChart(), QStringLiteral("Curve"), QStringLiteral("TrattoPlastico"));
            ++n;
        }
    // Zero is a normal result, for a report without such a chart.
    return n;
}
