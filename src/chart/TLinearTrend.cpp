#include "chart/TLinearTrend.h"

#include "chart/ChartDrawing.h"
#include "chart/ChartGeometry.h"
#include "chart/PolylineReducer.h"
#include "chart/TCustomSeries.h"
#include "chart/TDBuffer.h"
#include "chart/TPXAxe.h"
#include "chart/TrendProperties.h"

#include <algorithm>
#include <cmath>
#include <vector>

using platform::Canvas;

namespace {

// A pixel column's lowest and highest values so far, their pixels and their positions in the
// column, and how many samples it holds.
struct ColumnExtremes {
    double top, bottom;
    qint32 topPix, bottomPix;
    int topAt, bottomAt;
    int count;
};

// Adds ys[from..to] (inclusive) to the column up to the first value that is no number, and gives
// the index it stopped at. The extreme pixels and the first positions that reached them come out
// as if every value beyond the extremes so far were mapped when it came (toY is monotone): the
// values where the extremes moved are noted, and only the last of them and those before it that
// share its pixel are mapped. `scratch` holds to - from + 1 positions twice.
template <bool descending>
int extendExtremes(const double* ys, int from, int to, const TPXAxe::PixelMap& toY, ColumnExtremes& e,
                   int* scratch) {
    int* tops = scratch;
    int* bottoms = scratch + (to - from + 1);
    int nt = 0, nb = 0;
    double top = e.top, bottom = e.bottom;
    int i = from;
    for (; i <= to; ++i) {
        const double v = ys[i];
        if (std::isnan(v))
            break;
        if (descending ? v > top : v < top) {
            tops[nt++] = i;
            top = v;
        }
        if (descending ? v < bottom : v > bottom) {
            bottoms[nb++] = i;
            bottom = v;
        }
    }
    const int base = e.count - from;
    auto pix = [&](int k) {
        qint32 p = 0;
        toY.mapLinear(ys[k], p);
        return p;
    };
    if (nt > 0) {
        const qint32 p = pix(tops[nt - 1]);
        if (p < e.topPix) {
            int k = nt - 1;
            while (k > 0 && pix(tops[k - 1]) == p)
                --k;
            e.topPix = p;
            e.topAt = base + tops[k];
        }
        e.top = top;
    }
    if (nb > 0) {
        const qint32 p = pix(bottoms[nb - 1]);
        if (p > e.bottomPix) {
            int k = nb - 1;
            while (k > 0 && pix(bottoms[k - 1]) == p)
                --k;
            e.bottomPix = p;
            e.bottomAt = base + bottoms[k];
        }
        e.bottom = bottom;
    }
    e.count = base + i;
    return i;
}

} // namespace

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

    const int n = d.Datacount();
    if (n == 0 || d.Chncount() < 2)
        return;
    // The samples in reading order, read straight from the buffer's channels.
    const double* xs = d.Buffer()[0].constData();
    const double* ys = d.Buffer()[1].constData();
    const double* cs = clusters ? d.Buffer()[2].constData() : nullptr;
    const qint32* order = d.Sorted() ? d.SortVector().constData() : nullptr;
    const TPXAxe::PixelMap toX(*X), toY(*Y);

    // Each unbroken run of samples is handed over as one polyline, reduced per pixel column
    // (first, lowest, highest and last point), which draws the same pixels as a line to every
    // sample.
    PolylineReducer::Line line;
    auto flush = [&] {
        const QList<QPoint>& points = line.points();
        if (points.size() >= 2)
            CV.polyline(points);
        line.clear();
    };

    // Where the y pixels follow the values in one direction, a pixel column's first, lowest,
    // highest and last point are found among the values: a value is mapped only when it is the
    // column's first or last, or goes beyond the column's extremes, and the points the line would
    // keep of the column are handed over alone, in their order (the line keeps the same).
    const bool byValue = toY.monotone();
    const bool descending = toY.descending();
    struct Column {
        bool open = false;
        qint32 x = 0;
        int count = 0;
        qint32 firstPix = 0;
        double top = 0, bottom = 0, last = 0; // values of the lowest and highest pixel so far
        qint32 topPix = 0, bottomPix = 0;
        int topAt = 0, bottomAt = 0;
    } col;
    auto yPix = [&](double v) {
        qint32 p = 0;
        toY.map(v, p);
        return p;
    };
    auto closeColumn = [&] {
        if (!col.open)
            return;
        col.open = false;
        struct At {
            int at;
            qint32 y;
        } pts[4] = {{0, col.firstPix},
                    {col.topAt, col.topPix},
                    {col.bottomAt, col.bottomPix},
                    {col.count - 1, col.count > 1 ? yPix(col.last) : col.firstPix}};
        std::sort(pts, pts + 4, [](const At& a, const At& b) { return a.at < b.at; });
        for (int k = 0; k < 4; ++k)
            if (k == 0 || pts[k].at != pts[k - 1].at)
                line.add(QPoint(col.x, pts[k].y));
    };
    auto addByValue = [&](qint32 x, double v) {
        if (!col.open || x != col.x) {
            closeColumn();
            col.open = true;
            col.x = x;
            col.count = 1;
            col.firstPix = col.topPix = col.bottomPix = yPix(v);
            col.top = col.bottom = col.last = v;
            col.topAt = col.bottomAt = 0;
            return;
        }
        const int at = col.count++;
        col.last = v;
        if (descending ? v > col.top : v < col.top) {
            const qint32 p = yPix(v);
            if (p < col.topPix) {
                col.topPix = p;
                col.topAt = at;
            }
            col.top = v;
        }
        if (descending ? v < col.bottom : v > col.bottom) {
            const qint32 p = yPix(v);
            if (p > col.bottomPix) {
                col.bottomPix = p;
                col.bottomAt = at;
            }
            col.bottom = v;
        }
    };

    // As addByValue for the samples from..to (inclusive) of the open column, up to the first value
    // that is no number; gives the index it stopped at.
    std::vector<int> scratch;
    auto extendColumn = [&](auto isDescending, int from, int to) {
        ColumnExtremes e{col.top, col.bottom, col.topPix, col.bottomPix, col.topAt, col.bottomAt, col.count};
        if (scratch.size() < size_t(2 * (to - from + 1)))
            scratch.resize(size_t(2 * (to - from + 1)));
        const int i = extendExtremes<decltype(isDescending)::value>(ys, from, to, toY, e, scratch.data());
        if (i > from)
            col.last = ys[i - 1];
        col.top = e.top;
        col.bottom = e.bottom;
        col.topPix = e.topPix;
        col.bottomPix = e.bottomPix;
        col.topAt = e.topAt;
        col.bottomAt = e.bottomAt;
        col.count = e.count;
        return i;
    };

    int cluster = -1;
    int first = 0;
    double value = 0;
    constexpr int chunk = 2048;
    qint32 pxs[chunk], pys[chunk];
    if (byValue && !order && !cs && toX.monotone() && d.NonDecreasing(0)) {
        // X never goes down and maps in one direction: the samples of one pixel column follow
        // each other, and a column's end is found by halving instead of mapping every x.
        auto xPix = [&](int i) {
            qint32 p = 0;
            toX.map(xs[i], p);
            return p;
        };
        TPXCPen stylePen; // the pen of the first (and only) cluster, as below
        if (ClusterStylePen(0, *Y, stylePen))
            CV.selectPen(CreateGdiPen(stylePen, ResampleX(stylePen.Dimension)));
        int width = 1; // samples in the last column: evenly spaced samples give the next one's end
        for (int a = 0; a < n;) {
            const qint32 x = xPix(a);
            // The last sample of the column: from as far as the last column went, gallop on while
            // the pixel stays, then halve; or halve back when it is already past the column.
            int lo = std::min(n - 1, a + width - 1), hi = 0;
            if (xPix(lo) == x) {
                int step = 1;
                while (lo + step < n && xPix(lo + step) == x) {
                    lo += step;
                    step *= 2;
                }
                hi = std::min(n, lo + step); // xPix(hi) differs, or hi == n
            } else if (lo > a && xPix(lo - 1) == x) {
                hi = lo--; // one sample fewer than the last column
            } else {
                hi = lo;
                lo = a;
            }
            while (hi - lo > 1) {
                const int mid = lo + (hi - lo) / 2;
                if (xPix(mid) == x)
                    lo = mid;
                else
                    hi = mid;
            }
            width = lo - a + 1;
            for (int i = a; i <= lo;) {
                const double v = ys[i++];
                if (std::isnan(v)) {
                    closeColumn();
                    flush();
                    continue;
                }
                addByValue(x, v);
                i = descending ? extendColumn(std::true_type(), i, lo)
                               : extendColumn(std::false_type(), i, lo);
            }
            a = lo + 1;
        }
        closeColumn();
        flush();
        return;
    }
    for (int from = 0; from < n; from += chunk) {
        const int count = std::min(chunk, n - from);
        toX.mapRun(xs, order, from, count, pxs);
        if (byValue) {
            for (int j = 0; j < count; ++j) {
                const int i = from + j;
                const int k = order ? order[i] : i;
                if (i == 0 || (cs && NewCluster(value, cs[k]))) {
                    closeColumn();
                    flush();
                    if (i > 0)
                        label(first, i - 1, value);
                    ++cluster;
                    first = i;
                    value = cs ? cs[k] : 0.0;
                    TPXCPen stylePen;
                    if (ClusterStylePen(cluster, *Y, stylePen))
                        CV.selectPen(CreateGdiPen(stylePen, ResampleX(stylePen.Dimension)));
                }
                const double v = ys[k];
                if (pxs[j] == TPXAxe::PixelMap::NoPixel || std::isnan(v)) {
                    closeColumn();
                    flush();
                    continue;
                }
                addByValue(pxs[j], v);
            }
            continue;
        }
        toY.mapRun(ys, order, from, count, pys);
        for (int j = 0; j < count; ++j) {
            const int i = from + j;
            if (i == 0 || (cs && NewCluster(value, cs[order ? order[i] : i]))) {
                flush(); // the finished cluster's line goes under its label
                if (i > 0)
                    label(first, i - 1, value);
                ++cluster;
                first = i;
                value = cs ? cs[order ? order[i] : i] : 0.0;
                TPXCPen stylePen;
                if (ClusterStylePen(cluster, *Y, stylePen))
                    CV.selectPen(CreateGdiPen(stylePen, ResampleX(stylePen.Dimension)));
            }
            if (pxs[j] == TPXAxe::PixelMap::NoPixel || pys[j] == TPXAxe::PixelMap::NoPixel) {
                flush(); // a value that is not a number breaks the line
                continue;
            }
            line.add(QPoint(pxs[j], pys[j]));
        }
    }
    closeColumn();
    flush();
    label(first, n - 1, value);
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
