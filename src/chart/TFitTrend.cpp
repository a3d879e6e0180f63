/*
 * Fits a polynomial or a spline to each cluster of the series' samples and turns it into points
 * for the canvas and a Y range for scaling. Both Trace and PresetLimits go through Curves, which
 * takes the fits from fits, which in turn has clusters sort DataM and cut it into spans. A fit
 * depends on the data and the fit settings, while a curve also depends on the axes, so only fits
 * are cached, and only while a DrawScope is alive. Working out fits changes the reading order of
 * the shared buffer.
 */
#include "chart/TFitTrend.h"

#include "chart/ChartDrawing.h"
#include "chart/CurveFit.h"
#include "chart/TChartOwner.h"
#include "chart/TCustomSeries.h"
#include "chart/TPXAxe.h"
#include "chart/TrendProperties.h"

#include <cmath>
#include <limits>

using platform::Canvas;

namespace {
// Stored names, in the order of the enumerators of TFitKind.
const QList<QByteArray>& fitKindIdents() {
    static const QList<QByteArray> v{"FKPoly", "FKSpline"};
    return v;
}
const QList<QByteArray>& extrapolIdents() {
    static const QList<QByteArray> v{"EWReal", "EWAxe", "EWValue"};
    return v;
}
} // namespace

TFitTrend::TFitTrend(TCustomSeries* AOwner) : TCustomTrend(AOwner) {
    Title = UniqueTitle(QStringLiteral("Tracciato_Interpolazione"));
}

// The new trend has default settings; Assign is what carries them over.
std::unique_ptr<TCustomTrend> TFitTrend::Newistance(TCustomSeries* AOwner) const {
    return std::make_unique<TFitTrend>(AOwner);
}

// A source of another trend class gives only the base part. MinYCalc, MaxYCalc and the cached fits
// are not copied.
void TFitTrend::Assign(const TCustomTrend& Source) {
    TCustomTrend::Assign(Source);
    if (const auto* fit = dynamic_cast<const TFitTrend*>(&Source)) {
        grade = fit->grade;
        FitKind = fit->FitKind;
        MinWay = fit->MinWay;
        MaxWay = fit->MaxWay;
        MinValue = fit->MinValue;
        MaxValue = fit->MaxValue;
        Smothness = fit->Smothness;
    }
}

// Both ways sort DataM, so the spans hold logical indexes that mean something only until the
// buffer is sorted differently. Clustering needs channel 2, hence more than two channels;
// otherwise all samples form one span in X order.
std::vector<TDBuffer::ClusterSpan> TFitTrend::clusters() {
    if (!DataM)
        return {};
    if (DoClustering && DataM->Chncount() > 2) {
        // The cut starts a cluster where the value moved by at least the threshold; a gap of 0 or
        // less keeps equal values together, as the polyline and point traces do.
        const double threshold = ClusterGap > 0 ? ClusterGap : std::numeric_limits<double>::denorm_min();
        return DataM->ClusterRanges(2, 0, threshold);
    }
    DataM->Sort(0);
    return {TDBuffer::ClusterSpan{0, DataM->Datacount()}};
}

namespace {
// The drawing in progress (0 none) and the last number given to one.
thread_local int t_drawDepth = 0;
thread_local quint64 t_drawGeneration = 0;
quint64 g_lastGeneration = 0;
} // namespace

// Only the outermost scope takes a new number; a nested one goes on using its fits. Numbers start
// at 1, so a trend that has cached nothing (generation 0) never matches.
TFitTrend::DrawScope::DrawScope() {
    if (t_drawDepth++ == 0)
        t_drawGeneration = ++g_lastGeneration;
}

TFitTrend::DrawScope::~DrawScope() {
    --t_drawDepth;
}

// The cache is keyed by drawing and buffer alone: samples, grade, FitKind, Smothness and the
// clustering settings must stay put inside a DrawScope, or old fits come back. Outside a scope
// everything is worked out anew.
std::vector<TFitTrend::Fit> TFitTrend::fits() {
    if (t_drawDepth > 0 && fitsGeneration_ == t_drawGeneration && fitsData_ == DataM)
        return fitsCache_;
    std::vector<Fit> out;
    const std::vector<TDBuffer::ClusterSpan> spans = clusters();
    for (size_t index = 0; index < spans.size(); ++index) {
        const TDBuffer::ClusterSpan span = spans[index];
        const int n = span.end - span.begin;
        QVector<double> xs(n), ys(n);
        for (int i = 0; i < n; ++i) {
            xs[i] = DataM->GetValue(0, span.begin + i);
            ys[i] = DataM->GetValue(1, span.begin + i);
        }
        Fit fit;
        // The index counts spans, including those skipped below, so a cluster without a curve does
        // not shift the pen styles of the later ones.
        fit.clusterIndex = int(index);
        // With no samples there is one empty span, and reading its first value would go out of
        // range.
        fit.clusterValue = (n > 0 && DataM->Chncount() > 2) ? DataM->GetValue(2, span.begin) : 0.0;

        if (FitKind == FKPoly) {
            if (n < 2)
                continue;
            // No more coefficients than samples: grade 3 gives 4 coefficients for 10 samples, but
            // 3 (a parabola) for 3 samples.
            const int coefCount = std::min(int(grade) + 1, n);
            QVector<double> coef(coefCount, 0.0);
            double r = 0;
            if (PolyFit(xs, ys, coefCount, n, r, coef) != PF_Done)
                continue;
            // The coefficients are captured by value because the function outlives this loop. They
            // run from the lowest power up: {1, 2, 3} at x = 2 goes 3, 3*2+2 = 8, 8*2+1 = 17.
            fit.f = [coef](double x) {
                double y = 0;
                for (int j = coef.size() - 1; j >= 0; --j)
                    y = y * x + coef[j];
                return y;
            };
        } else {
            if (n <= 2)
                continue;
            TMDataBuff set(2);
            // The leading 0.0 puts sample i at index i + 1 in both rows.
            set[0] << 0.0 << xs;
            set[1] << 0.0 << ys;
            SplinePrepare(set, Smothness);
            SplineSetup(set, grade, 1);
            // Points with equal X merge into one; such a set has no curve (it would draw y = x).
            if (!SplineIsPrepared(set))
                continue;
            fit.f = [set](double x) { return SplineValue(set, x); };
        }
        // The cluster's X range: the smallest and largest number, the first of equal ones (NaN
        // passed over), as CalcMinMax finds them.
        fit.lo = fit.hi = std::numeric_limits<double>::quiet_NaN();
        // The limits start as NaN, and every comparison with NaN is false, so without this flag no
        // value would replace them.
        bool any = false;
        for (double x : xs) {
            if (std::isnan(x))
                continue;
            if (!any || x < fit.lo)
                fit.lo = x;
            if (!any || x > fit.hi)
                fit.hi = x;
            any = true;
        }
        // X ascends within a span, so this is the smallest positive X. When there is none the
        // field stays NaN and Curves keeps its own lower limit.
        for (int i = 0; i < n; ++i) {
            if (xs[i] > 0) {
                fit.firstPositiveX = xs[i];
                break;
            }
        }
        out.push_back(std::move(fit));
    }
    if (t_drawDepth > 0) {
        fitsCache_ = out;
        fitsGeneration_ = t_drawGeneration;
        fitsData_ = DataM;
    }
    return out;
}

QList<TFitTrend::Curve> TFitTrend::Curves() {
    QList<Curve> curves;
    TPXAxe* X = XAxe();
    TPXAxe* Y = YAxe();
    if (!X || !Y || !DataM)
        return curves;
    for (const Fit& fit : fits()) {
        Curve curve;
        curve.clusterIndex = fit.clusterIndex;
        curve.clusterValue = fit.clusterValue;
        curve.f = fit.f;
        double lo = fit.lo, hi = fit.hi;
        if (MinWay == EWAxe)
            lo = X->Min;
        else if (MinWay == EWValue)
            lo = MinValue;
        if (MaxWay == EWAxe)
            hi = X->Max;
        else if (MaxWay == EWValue)
            hi = MaxValue;
        // This overrides MinWay, fixed values included: X values 0, 0, 5, 9 start the curve at 5.
        if (Series && Series->IgnoreNullX && !std::isnan(fit.firstPositiveX))
            lo = fit.firstPositiveX;
        if (!std::isfinite(lo) || !std::isfinite(hi))
            continue;
        // Widened to 64 bits before subtracting. One step per pixel, at most the drawing's width:
        // 0 to 10 over pixels 100 to 600 in a drawing 400 wide gives m = 400, d = 0.025 and 401
        // points. A range of no pixels is dropped, which also keeps m from dividing by zero.
        qint64 m = qint64(X->Val2Pix(hi)) - X->Val2Pix(lo);
        const qint64 width = (Series && Series->Chart) ? Series->Chart->DrawRect.Width() : m;
        m = std::min(m, width);
        if (m <= 0)
            continue;
        const double d = (hi - lo) / double(m);
        bool finite = true;
        curve.xs.resize(m + 1);
        curve.ys.resize(m + 1);
        // One value that is not finite ends the sampling and drops the whole curve, so callers get
        // finite Y values only.
        for (qint64 k = 0; k <= m && finite; ++k) {
            curve.xs[k] = lo + k * d;
            curve.ys[k] = curve.f(curve.xs[k]);
            finite = std::isfinite(curve.ys[k]);
        }
        if (!finite)
            continue;
        curve.lo = lo;
        curve.hi = hi;
        curves.append(curve);
    }
    return curves;
}

// The cluster's style comes first, then the axis's pen, then the trend's own. Pen.Visible counts
// only in the last case.
void TFitTrend::DrawFitCurve(Canvas& CV, const TPXAxe& axeY, int clusterIndex, const QList<QPoint>& points) {
    TPXCPen pen;
    if (ClusterStylePen(clusterIndex, axeY, pen)) {
    } else if (UseAxeAttrib) {
        pen.Assign(axeY.TracePen);
    } else {
        if (!Pen.Visible)
            return;
        pen.Assign(Pen);
    }
    const platform::GeometricPen old = CV.selectPen(CreateGdiPen(pen, ResampleX(pen.Dimension)));
    CV.polyline(points);
    CV.selectPen(old);
}

void TFitTrend::Trace(Canvas& CV) {
    if (!Visible)
        return;
    TPXAxe* X = XAxe();
    TPXAxe* Y = YAxe();
    if (!X || !Y || !DataM)
        return;
    CanvasStateScope state(CV);
    for (const Curve& curve : Curves()) {
        QList<QPoint> points;
        points.reserve(curve.xs.size());
        for (int k = 0; k < curve.xs.size(); ++k)
            points.append({X->Val2Pix(curve.xs[k]), Y->Val2Pix(curve.ys[k])});
        // Filled before the curve is drawn, so the line lies on top of the area.
        if (FitKind == FKPoly && ShowArea)
            FillArea(CV, points, Y->Val2Pix(Y->Min), Brush);
        DrawFitCurve(CV, *Y, curve.clusterIndex, points);
        if (DoClustering && ShowClusterLabel) {
            // The offset is a percentage of the curve's X range: from 10 to 30 with offset 25, the
            // label sits at x = 15.
            const double x = curve.lo + (curve.hi - curve.lo) * Series->ClusterLabelOffset / 100;
            const auto px = X->TryVal2Pix(x);
            const auto py = Y->TryVal2Pix(curve.f(x));
            if (px && py && std::isfinite(curve.f(x))) {
                QPoint p(*px, *py);
                DrawClusterLabel(CV, p, curve.clusterValue);
            }
        }
    }
}

bool TFitTrend::PresetLimits() {
    if (!Visible)
        return false;
    if (!XAxe() || !YAxe() || !DataM || DataM->Datacount() == 0)
        return false;
    // Comes before the search for the start because working out the fits sorts the buffer that
    // GetValue reads.
    const QList<Curve> curves = Curves();
    // The start is the first sample's Y in reading order (after the sort of an unclustered set).
    std::optional<double> start;
    for (int i = 0; i < DataM->Datacount() && !start; ++i)
        if (std::isfinite(DataM->GetValue(1, i)))
            start = DataM->GetValue(1, i);
    // Samples without a single finite Y also leave both results unchanged.
    if (!start)
        return false;
    // Apart from the start, samples do not count: a start of 5 and a curve between 2 and 4 give 2
    // to 5. Without curves both limits equal the start.
    double lo = *start, hi = *start;
    for (const Curve& c : curves) {
        for (double y : c.ys) {
            lo = std::min(lo, y);
            hi = std::max(hi, y);
        }
    }
    MinYCalc = lo;
    MaxYCalc = hi;
    return true;
}

// Built once, on the first call. The order of the additions is the stored order.
const platform::PropertyTable<TFitTrend>& TFitTrend::properties() {
    static const platform::PropertyTable<TFitTrend> table = [] {
        platform::PropertyTable<TFitTrend> t;
        TrendProperties::addTag(t);
        t.integer("grade", &TFitTrend::grade);
        t.enumeration("FitKind", &TFitTrend::FitKind, fitKindIdents());
        t.enumeration("MinWay", &TFitTrend::MinWay, extrapolIdents());
        t.enumeration("MaxWay", &TFitTrend::MaxWay, extrapolIdents());
        t.real("MinValue", &TFitTrend::MinValue);
        t.real("MaxValue", &TFitTrend::MaxValue);
        t.integer("Smothness", &TFitTrend::Smothness);
        TrendProperties::addShowArea(t);
        TrendProperties::addTitle(t);
        TrendProperties::addTail(t);
        return t;
    }();
    return table;
}

// The cast gives null when initial is null or belongs to another trend class.
void TFitTrend::writeProperties(QList<platform::ComponentProperty>& out, const TCustomTrend* initial) const {
    properties().write(*this, dynamic_cast<const TFitTrend*>(initial), {}, out);
}

void TFitTrend::readProperty(const platform::ComponentProperty& p) {
    properties().readOne(*this, p.name, p.value);
}
