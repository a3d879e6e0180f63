#pragma once

// What axes, series and traces need of the chart that holds them: the axis collection, the
// series, the test styles, the chart's scale to device pixels, its fonts, its expression
// evaluation, the areas of the last layout and the look-up of report data sets and bands.
//
// The chart control derives from this class and adds layout, legend, panels, scaling and
// storage; on its own the class draws its axes and series into the areas that the caller sets,
// with the limits the axes already hold (no automatic scaling: ScaleAxe does nothing here).

#include "chart/PyxChartTypes.h"
#include "chart/TAxesList.h"
#include "chart/TPXC_TestStyles.h"
#include "chart/TSeriesList.h"
#include "platform/canvas/Canvas.h"
#include "platform/stream/Component.h"

#include <QObject>
#include <optional>

class TChartOwner : public platform::Component {
public:
    explicit TChartOwner(platform::Component* aOwner = nullptr);
    ~TChartOwner() override;

    QByteArray className() const override { return "TChartOwner"; }

    TAxesList Axeslist;
    TSeriesList Series;
    TPXC_TestStyles TestStyles;

    double ScaleX = 1.0;
    double ScaleY = 1.0;
    qint32 Version = 0;
    bool Automatic_Axes_Position = false;
    qint32 Left = 0; // the control's left edge in its parent
    TRect GraphRect; // chart area of the last layout, top-left at 0,0
    TRect DrawRect;  // plotting area of the last layout

    // Round(Scale x aValue), a half to the even neighbour; saturates far outside any device.
    int ResampleX(double aValue) const;
    int ResampleY(double aValue) const;
    // Gives the canvas the font, with its height set to -Round(size x ScaleY x 96 / 72) pixels.
    virtual void Change_font(platform::Canvas& ACanvas, const platform::Font& AFont) const;
    // The value of an arithmetic expression (see EvaluateArithmetic); nothing when it has none.
    virtual std::optional<double> Calc(const QString& Exp) const;
    // Appends the axes whose Kind is in aKind, in collection order.
    void GETAxeList(TaxeTypeSet aKind, QList<TPXAxe*>& SL) const;

    // The report's data set or data band of that name; nullptr when the chart knows no report.
    virtual QObject* FindReportDataSet(const QString& name) const;
    virtual QObject* FindReportDataBand(const QString& name) const;

    // Axes in drawing order (horizontal first; within each direction unlinked before linked, and
    // an axis after those it is linked to or converts),
    // each placed in DrawRect, scaled and drawn; then every sub-grid, then every main grid; then
    // the series in list order.
    void DrawAxes(platform::Canvas& CV);
    void DrawSeries(platform::Canvas& CV);
    // The plotting area's contents: DrawAxes and DrawSeries.
    void DrawContents(platform::Canvas& CV);

protected:
    virtual void ScaleAxe(TPXAxe& axe);
};
