#include "chart/TLinearTrend.h"

#include "chart/ChartDrawing.h"
#include "chart/ChartGeometry.h"
#include "chart/TCustomSeries.h"
#include "chart/TDBuffer.h"
#include "chart/TPXAxe.h"
#include "chart/TrendProperties.h"

using platform::Canvas;

TLinearTrend::TLinearTrend(TCustomSeries* AOwner) : TCustomTrend(AOwner) {
    Title = UniqueTitle(QStringLiteral("Tracciato_Lineare"));
}

std::unique_ptr<TCustomTrend> TLinearTrend::Newistance(TCustomSeries* AOwner) const {
    return std::make_unique<TLinearTrend>(AOwner);
}

void TLinearTrend::Trace(Canvas& CV) {
    TPXAxe* X = XAxe();
    TPXAxe* Y = YAxe();
    if (!Visible || !X || !Y || !DataM)
        return;
    CanvasStateScope state(CV);
    TPXCPen base;
    base.Assign(UseAxeAttrib ? Y->TracePen : Pen);
    CV.selectPen(CreateGdiPen(base, ResampleX(base.Dimension)));
    if (!DoClustering && ShowArea)
        Trace_Area(CV, 0, 1, *X, *Y, *DataM, Brush);

    const TDBuffer& d = *DataM;
    const bool clusters = DoClustering && d.Chncount() > 2;
    const bool labels = clusters && ShowClusterLabel;
    auto label = [&](int i0, int i1, double value) {
        if (!labels || i1 <= i0)
            return;
        double slope = 0, intercept = 0;
        const TDatXY ends{{d.GetValue(0, i0), d.GetValue(1, i0)}, {d.GetValue(0, i1), d.GetValue(1, i1)}};
        if (!LeastSquaresLine(ends, slope, intercept))
            return;
        const double x = ends[0].X + (ends[1].X - ends[0].X) * Series->ClusterLabelOffset / 100;
        const auto px = X->TryVal2Pix(x);
        const auto py = Y->TryVal2Pix(slope * x + intercept);
        if (!px || !py)
            return;
        QPoint p(*px, *py);
        DrawClusterLabel(CV, p, value);
    };

    int cluster = -1;
    int first = 0;
    double value = 0;
    bool drawing = false;
    for (int i = 0; i < d.Datacount(); ++i) {
        const double c = clusters ? d.GetValue(2, i) : 0.0;
        if (i == 0 || (clusters && NewCluster(value, c))) {
            if (i > 0)
                label(first, i - 1, value);
            ++cluster;
            first = i;
            value = c;
            drawing = false;
            TPXCPen stylePen;
            if (ClusterStylePen(cluster, *Y, stylePen))
                CV.selectPen(CreateGdiPen(stylePen, ResampleX(stylePen.Dimension)));
        }
        const auto px = X->TryVal2Pix(d.GetValue(0, i));
        const auto py = Y->TryVal2Pix(d.GetValue(1, i));
        if (!px || !py) {
            drawing = false; // a value that is not a number breaks the line
            continue;
        }
        if (drawing)
            CV.lineTo(*px, *py);
        else
            CV.moveTo(*px, *py);
        drawing = true;
    }
    if (d.Datacount() > 0)
        label(first, d.Datacount() - 1, value);
}

const platform::PropertyTable<TLinearTrend>& TLinearTrend::properties() {
    static const platform::PropertyTable<TLinearTrend> table = [] {
        platform::PropertyTable<TLinearTrend> t;
        TrendProperties::addTag(t);
        TrendProperties::addTitle(t);
        TrendProperties::addShowArea(t);
        TrendProperties::addTail(t);
        return t;
    }();
    return table;
}

void TLinearTrend::writeProperties(QList<platform::ComponentProperty>& out,
                                   const TCustomTrend* initial) const {
    properties().write(*this, dynamic_cast<const TLinearTrend*>(initial), {}, out);
}

void TLinearTrend::readProperty(const platform::ComponentProperty& p) {
    properties().readOne(*this, p.name, p.value);
}
