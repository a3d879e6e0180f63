#pragma once

// One chart: its axes and series (TChartOwner), the user's text panels, the two frame panels,
// the legend, the margins of the plotting area and the test styles. It lays itself out inside a
// rectangle and draws into a recorded picture (CreateMetafile) made for a reference device.
//
// The chart measures in its own unit, a screen pixel at 100 %; ScaleX and ScaleY turn it into
// device pixels (ResampleX/ResampleY and Change_font of the chart classes).
//
// Stored as a component "TPX_Chart": Name in the header, then Tag, Left, Top, Width, Height,
// Hint, Margins (Left, Top, Right, Bottom, Units), TestFileList (Strings), Axeslist (collection),
// TestStyles (collection), AutoCompar, Automatic_Axes_Position, Version; the control's other
// stored properties (Cursor, HelpType, ...) are kept as they were read and written back. Then
// four binary properties, in this order:
//   "SeriesList"   int32 count n; n times the series' class name (length-prefixed string) and
//                  the series' component stream. Always written (n may be 0); a stream without
//                  it holds no series. Every series is read back as a TLineSeries.
//   "PanelList"    int32 count n; n panel component streams (TPXCPanel). Written when there is
//                  a panel; a stream without it holds no panel.
//   "ChartPanels"  the component streams of ExternalPanel, then InternalPanel.
//   "ChartLegend"  the component stream of Legend.
// Counts are checked against the bytes left in their block; a bad block raises
// platform::ComponentStreamError.
//
// The recorded picture is cached: a request with the same size, scales, printing flag and
// reference resolution replays it. Anything that changes what the chart shows must call
// InvalidateCache (streaming and Assign do it themselves).

#include "chart/TChartOwner.h"
#include "chart/TPXCLegend.h"
#include "chart/TPXCPanel.h"
#include "chart/TPanelList.h"
#include "chart/TRectZone.h"
#include "platform/canvas/Metafile.h"
#include "platform/stream/ComponentValue.h"

#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

class QIODevice;

namespace platform {
class Report;
class ScriptEngine;
} // namespace platform

class TPX_Chart : public TChartOwner {
public:
    explicit TPX_Chart(platform::Component* aOwner = nullptr);
    ~TPX_Chart() override;

    QByteArray className() const override { return "TPX_Chart"; }

    TPanelList Panels;
    TPXCPanel ExternalPanel;
    TPXCPanel InternalPanel;
    TPXCLegend Legend;
    TRectZone Margins;
    QStringList TestFileList;
    bool AutoCompar = false;
    double PrintScale = 1.0;
    bool Isprinting = false;
    // The control's own stored values (nothing draws with them).
    qint32 Top = 0;
    qint32 Width = 300;
    qint32 Height = 200;
    QString Hint;
    // The report whose data sets and bands the series use.
    QPointer<platform::Report> Report;

    // A copy of everything stored (binary properties included) through a memory stream; scales,
    // layout, Report and the cache stay this chart's own.
    void Assign(const TPX_Chart& source);

    // The chart drawn into Rc (at least 1 x 1) for a device of that resolution.
    platform::Metafile CreateMetafile(int refDpiX, int refDpiY, const TRect& Rc);
    // Forgets the cached picture; the next CreateMetafile draws anew.
    void InvalidateCache();
    bool HasCachedPicture() const { return !cache_.isEmpty(); }

    // Draws the chart on a canvas into R (layout, frame, axes, legend, panels, series).
    void DrawChart(platform::Canvas& CV, const TRect& R);

    int CountAxeKind(TaxeTypeSet aKind) const;

    // Font height from its size: the device's resolution x PrintScale when printing, ScaleY x 96
    // otherwise.
    void Change_font(platform::Canvas& ACanvas, const platform::Font& AFont) const override;
    // Arithmetic and the script library's functions, evaluated without any host routine, file or
    // process access; nothing for an expression that fails or gives no number.
    std::optional<double> Calc(const QString& Exp) const override;
    QVariant CalcVariant(const QString& Exp) const;

    QObject* FindReportDataSet(const QString& name) const override;
    QObject* FindReportDataBand(const QString& name) const override;

    // The stored component and back (see the header comment).
    platform::ComponentNode toNode() const;
    void readNode(const platform::ComponentNode& node);
    void WriteComponent(QIODevice& stream) const;
    void ReadComponent(QIODevice& stream);
    QByteArray SaveToBytes() const;
    void LoadFromBytes(const QByteArray& bytes);

    // The binary properties' blocks.
    QByteArray SeriesListBlock() const;
    void ReadSeriesList(const QByteArray& block);
    QByteArray PanelListBlock() const;
    void ReadPanelList(const QByteArray& block);
    QByteArray ChartPanelsBlock() const;
    void ReadChartPanels(const QByteArray& block);
    QByteArray ChartLegendBlock() const;
    void ReadChartLegend(const QByteArray& block);

    // Layout steps, public for the editors and tests.
    void CalcLayout(platform::Canvas& CV, const TRect& R);
    void PlaceLegend(const TRect& R);

protected:
    void ScaleAxe(TPXAxe& axe) override;

private:
    void DrawChartFrame(platform::Canvas& CV);
    void DrawLegend(platform::Canvas& CV);
    void DrawLegendSingle(platform::Canvas& CV);
    void DrawLegendMulti(platform::Canvas& CV);
    void DrawPanelBox(platform::Canvas& CV, const TPXCBrush& brush, const TPXCPen& pen, const TRect& P);
    void DrawPanel(platform::Canvas& CV, const TPXCPanel& panel, const TRect& Z);
    QStringList legendEntries() const;

    struct CacheKey {
        int width = 0, height = 0;
        double scaleX = 0, scaleY = 0;
        bool printing = false;
        int dpiX = 0, dpiY = 0;
        bool operator==(const CacheKey&) const = default;
    };
    platform::Metafile cache_;
    CacheKey cacheKey_;
    std::unique_ptr<platform::ScriptEngine> script_;
    // Stored control properties that the chart does not use, by name, as read.
    QList<platform::ComponentProperty> keptControl_;
};

// Windows MulDiv: a x b / c rounded half away from zero; -1 when c is 0 or the result does not
// fit 32 bits.
qint32 MulDiv(qint32 a, qint32 b, qint32 c);
