/*
 * Draws one marker per sample in a single pass over the series' buffer, in its current reading
 * order. Trace recognises cluster changes as it goes, switches pen, brush, shape and size there
 * when test styles apply, and remembers the sample nearest the label position. A cluster's label
 * can therefore be drawn only once its last sample has been seen. The remaining methods copy the
 * trace and tie its fields to their stored names.
 */
#include "chart/TDotTrend.h"

#include "chart/ChartDrawing.h"
#include "chart/TChartOwner.h"
#include "chart/TCustomSeries.h"
#include "chart/TDBuffer.h"
#include "chart/TPXAxe.h"
#include "chart/TrendProperties.h"

#include <cmath>

using platform::Canvas;

TDotTrend::TDotTrend(TCustomSeries* AOwner) : TCustomTrend(AOwner) {
    Title = UniqueTitle(QStringLiteral("Tracciato_Punti"));
}

std::unique_ptr<TCustomTrend> TDotTrend::Newistance(TCustomSeries* AOwner) const {
    return std::make_unique<TDotTrend>(AOwner);
}

void TDotTrend::Assign(const TCustomTrend& Source) {
    TCustomTrend::Assign(Source);
    // A source of another trace class passes on only the common properties.
    if (const auto* dot = dynamic_cast<const TDotTrend*>(&Source)) {
        Shape = dot->Shape;
        Size = dot->Size;
        Tolerance_Range = dot->Tolerance_Range;
    }
}

void TDotTrend::Trace(Canvas& CV) {
    TPXAxe* X = XAxe();
    TPXAxe* Y = YAxe();
    if (!Visible || !X || !Y || !DataM)
        return;
    // Restores the canvas on every way out, so it must stand before the first pen is selected.
    CanvasStateScope state(CV);
    CV.selectPen(Pen.Visible ? CreateGdiPen(Pen, ResampleX(Pen.Dimension))
                             : platform::GeometricPen::nullPen());
    CV.setBrush(Brush);
    // A local copy, since test styles replace the shape per cluster and must not change the stored
    // property.
    TDotShape shape = Shape;

    const TDBuffer& d = *DataM;
    const bool clusters = DoClustering && d.Chncount() > 2;
    const bool labels = clusters && ShowClusterLabel;
    const bool ownExtents = d.Chncount() > 4;
    // The label position is a percentage of the axis range: Min 0, Max 200 and an offset of 25
    // give X = 50.
    const double labelX = X->Min + (X->Max - X->Min) * Series->ClusterLabelOffset / 100;
    const auto labelPx = X->TryVal2Pix(labelX);
    int w = ResampleX(Size);
    int h = w;

    int cluster = -1;
    double value = 0;
    int nearest = -1;
    double nearestDistance = 0;
    // Labels the cluster just finished, at the height of its sample nearest labelX. It reads
    // `value` and `nearest` by reference, so it has to run before they are reset for the next
    // cluster.
    auto label = [&] {
        if (!labels || nearest < 0 || !labelPx)
            return;
        const auto py = Y->TryVal2Pix(d.GetValue(1, nearest));
        if (!py)
            return;
        QPoint p(*labelPx, *py);
        DrawClusterLabel(CV, p, value);
    };

    for (int i = 0; i < d.Datacount(); ++i) {
        const double c = clusters ? d.GetValue(2, i) : 0.0;
        if (i == 0 || (clusters && NewCluster(value, c))) {
            if (i > 0)
                label();
            ++cluster;
            value = c;
            nearest = -1;
            if (UseTestStyles()) {
                const TPXC_TestStyles& styles = Series->Chart->TestStyles;
                // Styles repeat: with 3 styles, cluster 4 takes style 1.
                const TPXC_TestFormat& style = styles.GetStyle(cluster % styles.Count());
                CV.selectPen(CreateGdiPen(style.Pen, ResampleX(style.Pen.Dimension)));
                CV.setBrush(style.Brush);
                shape = style.Shape;
                // Markers with their own extents get their size per sample below, so the style's
                // size would be lost.
                if (!ownExtents)
                    w = h = ResampleX(style.Shape_Dim);
            }
        }
        const double x = d.GetValue(0, i);
        const auto px = X->TryVal2Pix(x);
        const auto py = Y->TryVal2Pix(d.GetValue(1, i));
        // A sample without a position on either axis is not drawn and can't carry the label
        // either.
        if (!px || !py)
            continue;
        const double distance = std::fabs(x - labelX);
        if (nearest < 0 || distance < nearestDistance) {
            nearest = i;
            nearestDistance = distance;
        }
        if (ownExtents) {
            // Half the pixel distance between the value and 0: with 0 at pixel 100 and the value
            // at 140, w is 20. The Y difference is taken the other way round because pixel rows
            // count downwards. The 64-bit values keep the subtraction from overflowing.
            const qint64 x1 = X->Val2Pix(d.GetValue(d.Chncount() - 2, i));
            const qint64 y1 = Y->Val2Pix(d.GetValue(d.Chncount() - 1, i));
            w = int((x1 - X->Val2Pix(0)) / 2);
            h = int((Y->Val2Pix(0) - y1) / 2);
        }
        DrawDotShape(CV, *px, *py, w, h, shape, Tolerance_Range);
    }
    // No later sample closes the last cluster, so its label is drawn here.
    if (d.Datacount() > 0)
        label();
}

const platform::PropertyTable<TDotTrend>& TDotTrend::properties() {
    static const platform::PropertyTable<TDotTrend> table = [] {
        platform::PropertyTable<TDotTrend> t;
        TrendProperties::addTag(t);
        t.enumeration("Shape", &TDotTrend::Shape, ChartIdents::dotShape());
        t.integer("Size", &TDotTrend::Size);
        t.integer("Tolerance_Range", &TDotTrend::Tolerance_Range);
        TrendProperties::addTitle(t);
        TrendProperties::addTail(t);
        return t;
    }();
    return table;
}

void TDotTrend::writeProperties(QList<platform::ComponentProperty>& out, const TCustomTrend* initial) const {
    // The cast yields null for a null `initial` and for a trace of another class alike.
    properties().write(*this, dynamic_cast<const TDotTrend*>(initial), {}, out);
}

void TDotTrend::readProperty(const platform::ComponentProperty& p) {
    properties().readOne(*this, p.name, p.value);
}
