/*
 * Supplies what the kinds of trace share: attributes, cluster breaks and styles, area filling,
 * cluster labels and storage. Axes, scale, test styles and label settings are reached through
 * Series, which may be null, as it is for the instance made in toNode. DataM, DoClustering and
 * ClusterGap are set by the series' PrepareTrends, which must run before a trace is calculated or
 * drawn.
 */
#include "chart/TCustomTrend.h"

#include "chart/ChartDrawing.h"
#include "chart/PolylineReducer.h"
#include "chart/StoredName.h"
#include "chart/TChartOwner.h"
#include "chart/TCustomSeries.h"
#include "chart/TDBuffer.h"
#include "chart/TPXAxe.h"
#include "chart/ValueFormats.h"

#include <cmath>

using platform::Canvas;

TCustomTrend::TCustomTrend(TCustomSeries* AOwner) : platform::Component(AOwner), Series(AOwner) {}

TCustomTrend::~TCustomTrend() = default;

// Name, Series, DataM and DoClustering are not copied, so the copy needs PrepareTrends of its own
// series before use.
void TCustomTrend::Assign(const TCustomTrend& Source) {
    Title = Source.Title;
    ClusterGap = Source.ClusterGap;
    Visible = Source.Visible;
    UseAxeAttrib = Source.UseAxeAttrib;
    ShowClusterLabel = Source.ShowClusterLabel;
    ShowArea = Source.ShowArea;
    Pen.Assign(Source.Pen);
    Brush.Assign(Source.Brush);
}

// Takes the lowest free number: with "Fit1" and "Fit3" present, the base "Fit" gives "Fit2".
// Without a series the number is 1.
QString TCustomTrend::UniqueTitle(const QString& base) const {
    for (qint64 n = 1;; ++n) {
        const QString candidate = base + QString::number(n);
        bool taken = false;
        if (Series)
            for (const auto& t : Series->Trends)
                taken = taken || t->Title == candidate;
        if (!taken)
            return candidate;
    }
}

TPXAxe* TCustomTrend::XAxe() const {
    return Series ? Series->FindXAxe() : nullptr;
}

TPXAxe* TCustomTrend::YAxe() const {
    return Series ? Series->FindYAxe() : nullptr;
}

int TCustomTrend::ResampleX(double v) const {
    if (Series && Series->Chart)
        return Series->Chart->ResampleX(v);
    return int(std::nearbyint(v));
}

bool TCustomTrend::UseTestStyles() const {
    return DoClustering && Series && Series->Cluster_UseGlobalStyles && Series->Chart &&
           Series->Chart->TestStyles.Count() > 0;
}

// Styles repeat in turn: with three styles, cluster 4 takes style 4 % 3 = 1. UseTestStyles rules
// out a count of zero before the division, and k must not be negative. With UseAxeAttrib the axis
// pen is kept except for its line style. On false the pen is unchanged.
bool TCustomTrend::ClusterStylePen(int k, const TPXAxe& axeY, TPXCPen& pen) const {
    if (!UseTestStyles())
        return false;
    const TPXC_TestStyles& styles = Series->Chart->TestStyles;
    const TPXC_TestFormat& style = styles.GetStyle(k % styles.Count());
    if (UseAxeAttrib) {
        pen.Assign(axeY.TracePen);
        pen.Style = style.Pen.Style;
    } else {
        pen.Assign(style.Pen);
    }
    return true;
}

// With a gap of 0.5, going from 1.0 to 1.4 stays in the cluster and going to 1.6 starts a new one.
// A NaN value starts none, because its comparison is false.
bool TCustomTrend::NewCluster(double currentValue, double value) const {
    // A gap of 0 or less keeps equal values together, as a gap of 0 does.
    return DoClustering && std::fabs(value - currentValue) > std::max(ClusterGap, 0.0);
}

void TCustomTrend::Trace_Area(Canvas& CV, int XCHN_Ref, int YCHN_Ref, const TPXAxe& axeX, const TPXAxe& axeY,
                              const TDBuffer& aDataM, const TPXCBrush& aBrush) {
    if (aDataM.Datacount() == 0 || XCHN_Ref >= aDataM.Chncount() || YCHN_Ref >= aDataM.Chncount())
        return;
    // Sorting by X makes the outline run in one direction; it is done on a clone so that the
    // caller's buffer keeps its order.
    const auto sorted = aDataM.CloneBuffer();
    sorted->Sort(XCHN_Ref);
    const int base = axeY.Val2Pix(axeY.Min);
    // The outline reduced per pixel column, as the polyline over it: the same pixels are filled.
    const TPXAxe::PixelMap toX(axeX), toY(axeY);
    PolylineReducer::Line outline;
    for (int i = 0; i < sorted->Datacount(); ++i) {
        qint32 px, py;
        // A point that either axis cannot map is left out, and the outline joins its neighbours
        // directly.
        if (toX.map(sorted->GetValue(XCHN_Ref, i), px) && toY.map(sorted->GetValue(YCHN_Ref, i), py))
            outline.add({px, py});
    }
    const QList<QPoint>& points = outline.points();
    if (points.isEmpty())
        return;
    FillArea(CV, points, base, aBrush);
}

void TCustomTrend::FillArea(Canvas& CV, QList<QPoint> points, int base, const TPXCBrush& aBrush) {
    if (points.isEmpty())
        return;
    // Two corners on the base line close the shape: (10,40) and (20,30) with base 100 become
    // (10,100), (10,40), (20,30), (20,100).
    points.prepend({points.first().x(), base});
    points.append({points.last().x(), base});
    const platform::Brush saved = CV.brush();
    platform::Brush fill = saved;
    fill.Color = aBrush.Color;
    fill.Style = aBrush.Style;
    CV.setBrush(fill);
    CV.polygon(points);
    CV.setBrush(saved);
}

// Series must not be null; DrawClusterLabel checks this before the call. A format that throws
// leaves just the panel's text, so a bad format does not stop the drawing.
QString TCustomTrend::ClusterLabelText(double ClusterValue) const {
    const TPXCPanel& panel = Series->ClusterLabelPanel;
    if (Series->ClusterFormatType == 0) {
        try {
            return panel.Text + AxeValueToText(FK_Value, Series->ClusterLabelFormat, ClusterValue);
        } catch (const std::exception&) {
            return panel.Text;
        }
    }
    // Checked before the conversion: NaN or a value beyond the list is no entry.
    const double k = std::trunc(ClusterValue);
    // With three labels, 2.9 takes entry 2, while 3 gives the panel text alone.
    if (!(k >= 0 && k < Series->ClusterLabels.size()))
        return panel.Text;
    return panel.Text + Series->ClusterLabels.at(int(k));
}

void TCustomTrend::DrawClusterLabel(Canvas& CV, QPoint& P, double ClusterValue) {
    if (!Series)
        return;
    CanvasStateScope state(CV);
    const TPXCPanel& panel = Series->ClusterLabelPanel;
    if (Series->Chart)
        Series->Chart->Change_font(CV, panel.Font);
    else
        CV.setFont(panel.Font);
    const int a = ResampleX(2);
    const QString text = ClusterLabelText(ClusterValue);
    const QSize extent = CV.textExtent(text);
    const int tw = extent.width();
    const int th = extent.height();
    // The box starts out centred on P. With a = 2 and a text of 40 x 12 at (100,50), it is 48 x 16
    // with its corner at (76,42).
    int left = P.x() - tw / 2 - 2 * a;
    int top = P.y() - th / 2 - a;
    const int bw = tw + 4 * a;
    const int bh = th + 2 * a;
    int dx = 0, dy = 0;
    // The alignment names the box edge that touches the point: Ha_Left moves the box right by half
    // its width, in the example from 76 to 100.
    if (panel.Halign == Ha_Left)
        dx = bw / 2;
    else if (panel.Halign == Ha_Right)
        dx = -(bw / 2);
    if (panel.Valign == Hv_Top)
        dy = bh / 2;
    else if (panel.Valign == Hv_Bottom)
        dy = -(bh / 2);
    left += dx;
    top += dy;
    // P belongs to the caller and comes back as the centre of the shifted box; the text below is
    // placed by it.
    P += QPoint(dx, dy);

    if (panel.Brush.Style != platform::BrushStyle::Clear || panel.Pen.Visible) {
        CV.setBrush(panel.Brush);
        const platform::GeometricPen outline = panel.Pen.Visible
                                                   ? CreateGdiPen(panel.Pen, ResampleX(panel.Pen.Dimension))
                                                   : platform::GeometricPen::nullPen();
        CV.selectPen(outline);
        CV.polygon({{left, top}, {left + bw, top}, {left + bw, top + bh}, {left, top + bh}});
    }
    platform::Brush clear = CV.brush();
    clear.Style = platform::BrushStyle::Clear;
    CV.setBrush(clear);
    platform::Font colored = CV.font();
    CV.setFont(colored);
    // TA_CENTER centres only horizontally, so half the text height is taken off Y.
    TextOutAligned(CV, {P.x(), P.y() - th / 2}, platform::TA_CENTER, text);
}

platform::ComponentNode TCustomTrend::toNode() const {
    // The fresh instance provides the initial values for writeProperties. It has no series, so
    // constructors of derived traces must cope with null.
    const std::unique_ptr<TCustomTrend> initial = Newistance(nullptr);
    platform::ComponentNode node;
    node.className = className();
    node.name = name().toUtf8();
    writeProperties(node.properties, initial.get());
    return node;
}

// Properties absent from the node keep their present values, so a full restore needs a newly made
// trace, as in ReadTrendList.
void TCustomTrend::readNode(const platform::ComponentNode& node) {
    SetStoredName(*this, node.name);
    for (const platform::ComponentProperty& p : node.properties)
        readProperty(p);
}
