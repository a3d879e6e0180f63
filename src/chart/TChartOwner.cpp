/*
 * Draws a chart's axes, grids and series, and converts lengths and font sizes to device pixels.
 * DrawContents paints the axes and grids first and the series over them. DrawAxes repairs the
 * links between axes, sorts them and takes each through Init_Axe, ScaleAxe and Draw_Axe; the grids
 * follow in passes of their own, once the axes are scaled.
 */
#include "chart/TChartOwner.h"

#include "chart/ArithmeticEvaluator.h"
#include "chart/TCustomSeries.h"
#include "chart/TPXAxe.h"

#include <algorithm>
#include <cmath>

TChartOwner::TChartOwner(platform::Component* aOwner) : platform::Component(aOwner), Axeslist(this) {}

// Members are destroyed in reverse order of declaration, so without this call TestStyles would be
// gone before the series.
TChartOwner::~TChartOwner() {
    Series.Clear();
}

namespace {
int resample(double scale, double v) {
    const double r = std::nearbyint(scale * v);
    // NaN would pass through clamp, and converting NaN or an oversized double to int is undefined;
    // so NaN becomes 0 and infinity ends at 16777216.
    if (std::isnan(r))
        return 0;
    return int(std::clamp(r, -double(1 << 24), double(1 << 24)));
}
} // namespace

int TChartOwner::ResampleX(double aValue) const {
    return resample(ScaleX, aValue);
}

int TChartOwner::ResampleY(double aValue) const {
    return resample(ScaleY, aValue);
}

void TChartOwner::Change_font(platform::Canvas& ACanvas, const platform::Font& AFont) const {
    platform::Font f = AFont;
    // A size of 10 at ScaleY 1 gives 13.33 and so a height of -13.
    f.Height = -int(std::nearbyint(f.size() * ScaleY * 96.0 / 72.0));
    ACanvas.setFont(f);
}

std::optional<double> TChartOwner::Calc(const QString& Exp) const {
    double v = 0;
    if (!EvaluateArithmetic(Exp, v))
        return std::nullopt;
    return v;
}

void TChartOwner::GETAxeList(TaxeTypeSet aKind, QList<TPXAxe*>& SL) const {
    for (int i = 0; i < Axeslist.Count(); ++i) {
        TPXAxe* a = Axeslist.GetAxes(i);
        if (aKind & axeKindBit(a->Kind))
            SL.append(a);
    }
}

QObject* TChartOwner::FindReportDataSet(const QString&) const {
    return nullptr;
}

QObject* TChartOwner::FindReportDataBand(const QString&) const {
    return nullptr;
}

void TChartOwner::ScaleAxe(TPXAxe&) {}

void TChartOwner::DrawAxes(platform::Canvas& CV) {
    for (int i = 0; i < Axeslist.Count(); ++i) {
        TPXAxe* a = Axeslist.GetAxes(i);
        // A link to an axis that no longer exists is removed for good, so the axis counts as
        // unlinked in the grouping below.
        if (a->SubDivAxe != -1 && !Axeslist.FindAsse(a->SubDivAxe))
            a->SubDivAxe = -1;
    }
    // How many axes an axis waits for through its link and conversion ties (cycles capped), so
    // that an axis is drawn after the axes whose ticks or limits it reads.
    const int count = Axeslist.Count();
    // With A linked to B and B to C, the depths are 2, 1 and 0; a conversion reference adds one.
    auto depth = [&](const TPXAxe* a) {
        int d = 0;
        for (const TPXAxe* t = Axeslist.FindAsse(a->SubDivAxe); t && t != a && d <= count;
             t = Axeslist.FindAsse(t->SubDivAxe))
            ++d;
        const TPXAxe* c = Axeslist.FindAsse(a->ConvAxe_Rif);
        return std::min(d, count + 1) + ((c && c != a) ? 1 : 0);
    };
    for (const bool vertical : {false, true}) {
        for (const bool linked : {false, true}) {
            QList<TPXAxe*> group;
            for (int i = 0; i < count; ++i) {
                TPXAxe* a = Axeslist.GetAxes(i);
                if (a->isVertical() == vertical && (a->SubDivAxe != -1) == linked)
                    group.append(a);
            }
            // The stable sort keeps axes of equal depth in collection order.
            std::stable_sort(group.begin(), group.end(),
                             [&](const TPXAxe* l, const TPXAxe* r) { return depth(l) < depth(r); });
            for (TPXAxe* a : group) {
                a->Init_Axe(CV, DrawRect);
                ScaleAxe(*a);
                a->Draw_Axe(CV);
            }
        }
    }
    for (int i = 0; i < Axeslist.Count(); ++i)
        Axeslist.GetAxes(i)->Draw_Grid(CV, DrawRect, false, true);
    for (int i = 0; i < Axeslist.Count(); ++i)
        Axeslist.GetAxes(i)->Draw_Grid(CV, DrawRect, true, false);
}

void TChartOwner::DrawSeries(platform::Canvas& CV) {
    for (int i = 0; i < Series.Count(); ++i)
        Series.GetItem(i)->Draw(CV);
}

void TChartOwner::DrawContents(platform::Canvas& CV) {
    DrawAxes(CV);
    DrawSeries(CV);
}
