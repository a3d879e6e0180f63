#pragma once

// A trace: one way of drawing a series' points against the series' two axes. The series owns its
// traces, hands them its data buffer (DataM), the clustering switch and the cluster gap before
// each drawing and range query, and calls Trace in list order.
//
// Common rules: X is channel 0, Y channel 1, the cluster (test) value channel 2. Only with
// DoClustering do the samples form clusters: a new one begins where the cluster value differs
// from the current cluster's by more than ClusterGap (a gap of 0 or less keeps equal values
// together); without clustering the whole buffer is one cluster. With clustering, the series'
// Cluster_UseGlobalStyles and n > 0 chart test styles, cluster k takes style k mod n.
// A trace selects its pens in place of the canvas's and selects the previous pen and brush again
// at the end, also when drawing fails.
//
// Stored as a component of its own class (see each class for the properties).

#include "chart/PyxChartTypes.h"
#include "chart/TPXCBrush.h"
#include "chart/TPXCPen.h"
#include "platform/canvas/Canvas.h"
#include "platform/stream/Component.h"
#include "platform/stream/ComponentValue.h"

#include <memory>

class TCustomSeries;
class TDBuffer;
class TPXAxe;

enum TTrendsKinds { TKLinear, TKDot, TKFIT, TKRBF };

class TCustomTrend : public platform::Component {
public:
    explicit TCustomTrend(TCustomSeries* AOwner);
    ~TCustomTrend() override;

    TCustomSeries* Series;
    QString Title;
    TPXCPen Pen;
    TPXCBrush Brush;
    double ClusterGap = 0;
    TDBuffer* DataM = nullptr; // the series' buffer, not owned
    bool DoClustering = false;
    bool Visible = true;
    bool UseAxeAttrib = true;
    bool ShowClusterLabel = false;
    bool ShowArea = false;

    // From a trace: Title, ClusterGap, Visible, UseAxeAttrib, ShowClusterLabel, ShowArea, Pen and
    // Brush (not DoClustering, which the series sets).
    virtual void Assign(const TCustomTrend& Source);
    virtual void Trace(platform::Canvas& CV) = 0;
    virtual TTrendsKinds TrendKind() const = 0;
    virtual std::unique_ptr<TCustomTrend> Newistance(TCustomSeries* AOwner) const = 0;

    // The base followed by the first n = 1, 2, ... that no trace of the series has as title.
    QString UniqueTitle(const QString& base) const;

    // The area under a polyline: the samples of aDataM sorted on XCHN_Ref (in a copy) closed
    // along axeY's Min, filled with aBrush and outlined with the pen in force.
    void Trace_Area(platform::Canvas& CV, int XCHN_Ref, int YCHN_Ref, const TPXAxe& axeX, const TPXAxe& axeY,
                    const TDBuffer& aDataM, const TPXCBrush& aBrush);
    // The polygon of the points closed at the pixel row `base` below the first and the last,
    // filled with the brush's colour and style and outlined with the pen in force.
    void FillArea(platform::Canvas& CV, QList<QPoint> points, int base, const TPXCBrush& aBrush);
    // One cluster label at P (moved by the panel's alignment) with the cluster's value.
    void DrawClusterLabel(platform::Canvas& CV, QPoint& P, double ClusterValue);
    // The label's text: the panel text followed by the formatted value or the value's entry
    // of the series' ClusterLabels.
    QString ClusterLabelText(double ClusterValue) const;

    // The trace's axes; nullptr when the series lacks one.
    TPXAxe* XAxe() const;
    TPXAxe* YAxe() const;
    // The pen of cluster k when test styles apply (with UseAxeAttrib the Y axis's trace pen in the
    // style's line style), else nothing.
    bool ClusterStylePen(int k, const TPXAxe& axeY, TPXCPen& pen) const;
    bool UseTestStyles() const;
    int ResampleX(double v) const;
    // True where sample i begins a new cluster after sample `first` of the current one.
    bool NewCluster(double currentValue, double value) const;

    // The stored component, and reading one into this trace.
    platform::ComponentNode toNode() const;
    void readNode(const platform::ComponentNode& node);

protected:
    virtual void writeProperties(QList<platform::ComponentProperty>& out,
                                 const TCustomTrend* initial) const = 0;
    virtual void readProperty(const platform::ComponentProperty& p) = 0;
};

// Selects a pen and the previous pen and brush again when it goes out of scope.
class CanvasStateScope {
public:
    explicit CanvasStateScope(platform::Canvas& c) : c_(c), pen_(c.pen()), brush_(c.brush()) {}
    ~CanvasStateScope() {
        c_.selectPen(pen_);
        c_.setBrush(brush_);
    }
    CanvasStateScope(const CanvasStateScope&) = delete;
    CanvasStateScope& operator=(const CanvasStateScope&) = delete;

private:
    platform::Canvas& c_;
    platform::GeometricPen pen_;
    platform::Brush brush_;
};
