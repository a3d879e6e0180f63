#pragma once

// The chart of the demo's chart section, set up through the chart library's own classes: force over
// displacement, one curve per test in the chart's test styles, a legend of the tests and a fitted
// polynomial per test.

#include <QString>

class TPX_Chart;

namespace platform {
class Report;
}

// The name of the chart object that the demo's chart template holds.
inline constexpr char kDemoChartName[] = "GraficoForzaSpostamento";

// Sets up the chart: one series draws the samples of `dataSet` ("Spostamento [mm]" on X, "Forza
// [kN]" on Y) in the test styles; a second one fits a polynomial per test to the samples of
// `plasticDataSet` and draws it alone.
void ConfigureDemoChart(TPX_Chart& chart, const QString& dataSet, const QString& plasticDataSet);

// Sets up every chart object named kDemoChartName in the report, on the data sets "Curve" and
// "TrattoPlastico"; returns how many there were.
int ConfigureDemoCharts(platform::Report& report);
