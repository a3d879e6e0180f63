// The polyline trace draws a reduced polyline per run of samples; these tests hold it against
// drawing a line to every sample, and the fast axis mapping against TryVal2Pix.
#include "chart/ChartDrawing.h"
#include "chart/PolylineReducer.h"
#include "chart/TCustomSeries.h"
#include "chart/TCustomTrend.h"
#include "chart/TDBuffer.h"
#include "chart/TPXAxe.h"
#include "chart/TPX_Chart.h"
#include "platform/canvas/Canvas.h"

#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <limits>
#include <random>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// Sets up one axis per case and demands that single mapping, run mapping and run mapping through
// an index list all agree with TryVal2Pix, both on the pixel and on whether there is one.
TEST(AxisPixelMap, GivesThePixelsOfTryVal2Pix) {
    TPX_Chart c;
    TPXAxe* y = c.Axeslist.GetAxes(0);
    TPXAxe* x = c.Axeslist.GetAxes(1);
    struct Case {
        const char* name;
        TPXAxe* axe;
        bool log;
        double logbase, min, max;
        TRect rect;
    };
    const Case cases[] = {
        {"horizontal", x, false, 10, -3.5, 96.25, {40, 0, 1633, 0}},
        {"vertical", y, false, 10, 0, 30, {0, 7, 0, 911}},
        {"odd extent", x, false, 10, 0.1, 0.7, {3, 0, 10, 0}},
        {"log 10", y, true, 10, -2, 3, {0, 5, 0, 805}},
        {"natural log", x, true, 0.5, -1, 2, {10, 0, 610, 0}},
        {"no span", x, false, 10, 5, 5, {10, 0, 610, 0}},
        {"no extent", y, false, 10, 0, 1, {0, 50, 0, 50}},
    };
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> spread(-200, 200);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TPXAxe& a = *k.axe;
        a.Logarithmic = k.log;
        a.Logbase = k.logbase;
        // Both pairs of limits get the same numbers, so the case holds whichever pair the mapping
        // reads.
        a.Min = a.LogMin = k.min;
        a.Max = a.LogMax = k.max;
        a.AxePixelRect = k.rect;
        std::vector<double> values{NaN, Inf, -Inf, 0, -0.0, 1e300, -1e300, 1e-300, k.min, k.max};
        const double len = a.isVertical() ? k.rect.Height() : k.rect.Width();
        // The range runs three pixels past both ends, so values outside the axis are covered too.
        // Where the limits are equal the product is 0 and each value is k.min; where len is 0 the
        // floating-point quotient is an infinity, which is one more input to compare and no error.
        for (int p = -3; p <= len + 3; ++p) // the halves between pixels, where rounding decides
            values.push_back(k.min + (p + 0.5) / len * (k.max - k.min));
        for (int i = 0; i < 2000; ++i)
            values.push_back(spread(rng));
        // Built only after the axis has its limits and rectangle, so nothing from the previous
        // case can be in it.
        const TPXAxe::PixelMap map(a);
        std::vector<qint32> run(values.size());
        std::vector<qint32> order(values.size());
        // A reversed index list: five values give 4, 3, 2, 1, 0. The result for value i therefore
        // lands at position size - 1 - i, which is where the last check of the loop looks.
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = qint32(order.size() - 1 - i);
        std::vector<qint32> ordered(values.size());
        map.mapRun(values.data(), nullptr, 0, int(values.size()), run.data());
        map.mapRun(values.data(), order.data(), 0, int(values.size()), ordered.data());
        for (size_t i = 0; i < values.size(); ++i) {
            const std::optional<qint32> want = a.TryVal2Pix(values[i]);
            qint32 got = -1;
            ASSERT_EQ(map.map(values[i], got), want.has_value()) << values[i];
            if (want) {
                ASSERT_EQ(got, *want) << values[i];
            }
            // A run has no return value per sample, so NoPixel in the output marks the values for
            // which TryVal2Pix gives nothing.
            ASSERT_EQ(run[i], want.value_or(TPXAxe::PixelMap::NoPixel)) << values[i];
            ASSERT_EQ(ordered[order.size() - 1 - i], run[i]) << values[i];
        }
    }
}

// Feeds random lines point by point to the builder and as a whole to Reduce; both must keep the
// same points. The fixed seed makes a failing round repeatable.
TEST(AxisPixelMap, BuiltLineEqualsReduce) {
    std::mt19937 rng(3);
    for (int round = 0; round < 50; ++round) {
        QList<QPoint> points;
        const int n = 1 + int(rng() % 300);
        int x = 0;
        for (int i = 0; i < n; ++i) {
            // One point in three draws a step of -1, 0 or 1. A column can be left and entered
            // again later, so points belong together by being neighbours in the list, not by equal
            // x alone.
            x += rng() % 3 == 0 ? int(rng() % 3) - 1 : 0; // columns of any length, also going back
            points << QPoint(x, int(rng() % 9));
        }
        PolylineReducer::Line line;
        for (const QPoint& p : points)
            line.add(p);
        QList<QPoint> reduced = points;
        PolylineReducer::Reduce(reduced);
        if (points.size() > 4)
            EXPECT_EQ(line.points(), reduced) << round;
        else // Reduce leaves short lines alone; the builder's may drop only repeated points
            EXPECT_LE(line.points().size(), points.size());
        // Counts the points handed in, not those kept.
        EXPECT_EQ(line.added(), points.size());
    }
}

// A chart of one dense series (many samples per pixel column) over 800 x 500 pixels.
struct DenseChart {
    // 60,000 samples over 800 pixels are at least 75 per column, as the plot is no wider than the
    // picture.
    static constexpr int W = 800, H = 500, N = 60000;
    TPX_Chart c;
    // Both pointers borrow objects held through c, so they are good only while c keeps that series
    // and trend, and a copied DenseChart would still point into the first one.
    TCustomSeries* s = nullptr;
    TCustomTrend* trend = nullptr;

    explicit DenseChart(const std::function<double(int)>& y, const std::function<double(int)>& cluster = {}) {
        s = c.Series.GetItem(0);
        s->YAxis = c.Axeslist.GetAxes(0)->IDAsse;
        s->XAxis = c.Axeslist.GetAxes(1)->IDAsse;
        for (int i = 0; i < N; ++i)
            s->Data.AddDataVect({double(i) / N * 50.0, y(i), cluster ? cluster(i) : 0.0});
        trend = s->Trends.front().get();
    }

    QImage draw() {
        // Tests change the trend's fields directly between two draws; dropping the cache makes
        // each picture follow the current settings.
        c.InvalidateCache();
        QImage img(W, H, QImage::Format_ARGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        c.CreateMetafile(96, 96, TRect{0, 0, W, H}).play(p, QRectF(0, 0, W, H));
        return img;
    }

    // The chart without the trace, then a line to every sample in reading order, each cluster
    // with its pen, breaking at values without a point, over the area when there is one.
    QImage drawEverySegment() {
        trend->Visible = false;
        QImage img = draw();
        trend->Visible = true;
        // Taken after draw(), so the pixel rectangles belong to the layout of the picture that is
        // now being drawn over.
        const TPXAxe& X = *s->FindXAxe();
        const TPXAxe& Y = *s->FindYAxe();
        QPainter p(&img);
        const QRect seriesClip =
            TRect{X.AxePixelRect.Left, Y.AxePixelRect.Top, X.AxePixelRect.Right, Y.AxePixelRect.Bottom}
                .toQRect();
        const QRect plotClip(c.DrawRect.Left, c.DrawRect.Top, c.DrawRect.Width() - 1,
                             c.DrawRect.Height() - 1);
        p.setClipRect(seriesClip & plotClip);
        platform::Canvas cv(p, 96, 96);
        const TDBuffer& d = s->Data;
        auto penOf = [&](const TPXCPen& pen) { return CreateGdiPen(pen, c.ResampleX(pen.Dimension)); };
        cv.selectPen(penOf(trend->UseAxeAttrib ? Y.TracePen : trend->Pen));
        if (trend->ShowArea && !trend->DoClustering) {
            // Every sample, sorted on X: this series is already in X order.
            QList<QPoint> all;
            // A sample lacking either pixel is skipped without a break, so the area spans the gaps
            // that the line leaves open.
            for (int i = 0; i < d.Datacount(); ++i)
                if (auto px = X.TryVal2Pix(d.GetValue(0, i)), py = Y.TryVal2Pix(d.GetValue(1, i)); px && py)
                    all << QPoint(*px, *py);
            trend->FillArea(cv, all, Y.Val2Pix(Y.Min), trend->Brush);
        }
        int cluster = -1;
        double value = 0;
        bool drawing = false;
        for (int i = 0; i < d.Datacount(); ++i) {
            const double cv2 = d.GetValue(2, i);
            // The first sample opens cluster 0 without asking NewCluster, as there is no earlier
            // value to compare with. Clearing the drawing flag makes the next valid sample a
            // moveTo, so no line joins two clusters. When ClusterStylePen returns false the pen in
            // use stays.
            if (i == 0 || trend->NewCluster(value, cv2)) {
                ++cluster;
                value = cv2;
                drawing = false;
                TPXCPen stylePen;
                if (trend->ClusterStylePen(cluster, Y, stylePen))
                    cv.selectPen(penOf(stylePen));
            }
            const auto px = X.TryVal2Pix(d.GetValue(0, i));
            const auto py = Y.TryVal2Pix(d.GetValue(1, i));
            // The sample after a gap must start with moveTo, or a line would bridge the gap.
            if (!px || !py) {
                drawing = false;
                continue;
            }
            if (drawing)
                cv.lineTo(*px, *py);
            else
                cv.moveTo(*px, *py);
            drawing = true;
        }
        return img;
    }
};

struct Comparison {
    int ink = 0;          // pixels the reference trace draws
    int differ = 0;       // pixels that differ between the two drawings
    int strayColumns = 0; // columns where only the reduced drawing has ink
};

// Counts a pixel as ink where it differs from the background, the same chart without its trace, so
// axes and grid do not count. All three images must have the same size, as only the size of the
// first is read.
Comparison compare(const QImage& reduced, const QImage& reference, const QImage& background) {
    Comparison r;
    for (int x = 0; x < reduced.width(); ++x) {
        int refInk = 0, redInk = 0;
        for (int y = 0; y < reduced.height(); ++y) {
            const bool inRef = reference.pixel(x, y) != background.pixel(x, y);
            refInk += inRef;
            redInk += reduced.pixel(x, y) != background.pixel(x, y);
            r.differ += reduced.pixel(x, y) != reference.pixel(x, y);
        }
        r.ink += refInk;
        r.strayColumns += refInk == 0 && redInk > 0;
    }
    return r;
}

// A slow wave with a little noise and a spike up or down every 1499 samples.
double noisy(int i) {
    // Spikes last a single sample and alternate: -0.5 at sample 0, +0.7 at 1499, -0.5 at 2998.
    // With dozens of samples per column, a reduction that merely skipped samples would lose them.
    const double spike = i % 1499 == 0 ? ((i / 1499) % 2 ? 0.7 : -0.5) : 0.0;
    return std::sin(i * 0.0004) + 0.04 * std::sin(i * 12.9898) + spike;
}

// Draws each case three times, reduced, without trace and segment by segment, and compares the
// results. The order of the Visible switches matters, because drawEverySegment() turns the trend
// off and on again itself.
TEST(ReducedDrawing, EqualsALineToEverySample) {
    struct Case {
        const char* name;
        std::function<double(int)> y;
        std::function<double(int)> cluster; // empty: no clustering
        bool area;
    };
    // The gap case removes samples 5000 to 9999 and then the same stretch of every 15,000, four
    // gaps in all. The cluster case changes value every 9000 samples, which makes seven clusters,
    // 0 to 6.
    const Case cases[] = {
        {"dense noise", noisy, {}, false},
        {"gaps of values that are no number",
         [](int i) { return (i / 5000) % 3 == 1 ? NaN : noisy(i); },
         {},
         false},
        {"area under the line", noisy, {}, true},
        {"clusters in test styles", noisy, [](int i) { return double(i / 9000); }, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        DenseChart chart(k.y, k.cluster);
        if (k.cluster) {
            chart.s->ClusterField = QStringLiteral("test");
            chart.s->Cluster_UseGlobalStyles = true;
        }
        chart.trend->ShowArea = k.area;
        chart.trend->UseAxeAttrib = !k.cluster; // clusters: the styles' own pens, 2 pixels wide
        chart.trend->Brush.Color = platform::TColor(0x00C0FFC0);
        const QImage reduced = chart.draw();
        chart.trend->Visible = false;
        const QImage background = chart.draw();
        chart.trend->Visible = true;
        const QImage reference = chart.drawEverySegment();
        // Writes both pictures for viewing only when the variable is set; the checks do not depend
        // on it.
        if (qEnvironmentVariableIsSet("VARNOK_TEST_PNG")) {
            reduced.save(QStringLiteral("/tmp/reduced_%1.png").arg(k.name));
            reference.save(QStringLiteral("/tmp/reference_%1.png").arg(k.name));
        }
        const Comparison r = compare(reduced, reference, background);
        EXPECT_GT(r.ink, 3000);
        // Equal but for the pixels where Qt joins the segments of one polyline differently from
        // separate lines.
        EXPECT_LT(r.differ, r.ink / 100) << r.differ << " of " << r.ink;
        // Checked apart from the one percent: 29 stray pixels would pass that limit at 3001 pixels
        // of ink, yet they could be a line drawn across a gap.
        EXPECT_EQ(r.strayColumns, 0);
        if (qEnvironmentVariableIsSet("VARNOK_TEST_PNG"))
            std::printf("%s: %d of %d pixels differ\n", k.name, r.differ, r.ink);
    }
}

// The trace as the points of every sample, mapped one by one and handed to a built line per
// unbroken run (each cluster with its pen): the pixels the trace must draw exactly.
QImage drawThroughLines(DenseChart& chart) {
    TCustomTrend* trend = chart.trend;
    trend->Visible = false;
    QImage img = chart.draw();
    trend->Visible = true;
    const TPXAxe& X = *chart.s->FindXAxe();
    const TPXAxe& Y = *chart.s->FindYAxe();
    QPainter p(&img);
    const QRect seriesClip =
        TRect{X.AxePixelRect.Left, Y.AxePixelRect.Top, X.AxePixelRect.Right, Y.AxePixelRect.Bottom}.toQRect();
    const QRect plotClip(chart.c.DrawRect.Left, chart.c.DrawRect.Top, chart.c.DrawRect.Width() - 1,
                         chart.c.DrawRect.Height() - 1);
    p.setClipRect(seriesClip & plotClip);
    platform::Canvas cv(p, 96, 96);
    auto penOf = [&](const TPXCPen& pen) { return CreateGdiPen(pen, chart.c.ResampleX(pen.Dimension)); };
    cv.selectPen(penOf(trend->UseAxeAttrib ? Y.TracePen : trend->Pen));
    const TDBuffer& d = chart.s->Data;
    PolylineReducer::Line line;
    auto flush = [&] {
        if (line.points().size() >= 2)
            cv.polyline(line.points());
        line.clear();
    };
    int cluster = -1;
    double value = 0;
    for (int i = 0; i < d.Datacount(); ++i) {
        const double c = d.GetValue(2, i);
        if (i == 0 || trend->NewCluster(value, c)) {
            flush();
            ++cluster;
            value = c;
            TPXCPen stylePen;
            if (trend->ClusterStylePen(cluster, Y, stylePen))
                cv.selectPen(penOf(stylePen));
        }
        const auto px = X.TryVal2Pix(d.GetValue(0, i));
        const auto py = Y.TryVal2Pix(d.GetValue(1, i));
        if (!px || !py) {
            flush();
            continue;
        }
        line.add(QPoint(*px, *py));
    }
    flush();
    return img;
}

TEST(ReducedDrawing, EqualsTheLineOfEveryMappedPoint) {
    // Values on a coarse grid, so that many samples of a column share a value or a pixel.
    auto coarse = [](int i) { return std::round(noisy(i) * 40.0) / 40.0; };
    struct Case {
        const char* name;
        std::function<double(int)> y;
        std::function<double(int)> cluster;
        bool reversed;       // the y axis from its maximum at the bottom to its minimum at the top
        double xBack = 0;    // every 997th sample this much back on x (and no number on x every 4999th)
        bool dashed = false; // a dashed pen: the order of a column's points moves the dashes
        std::function<double(double)> x =
            {}; // x of the sample's share t of the samples (t * 50 if not given)
    };
    // Columns of every width: dense at the start, sparse at the end; and plateaus of equal x
    // with jumps over columns between them.
    auto cubic = [](double t) { return 50.0 * t * t * t; };
    auto plateaus = [](double t) { return 50.0 * std::floor(t * 230.0) / 230.0; };
    const Case cases[] = {
        {"dense noise", noisy, {}, false},
        {"values shared within a column", coarse, {}, false},
        {"values that are no number",
         [&](int i) { return i % 7 == 3 || (i / 4000) % 5 == 2 ? NaN : coarse(i); },
         {},
         false},
        {"clusters with wide pens", coarse, [](int i) { return double(i / 7000); }, false},
        {"reversed axis", coarse, {}, true},
        {"x going back now and then", coarse, {}, false, 0.05},
        {"x going back within a column", coarse, {}, false, 0.0005},
        {"dense noise, dashed", noisy, {}, false, 0, true},
        {"values shared within a column, dashed", coarse, {}, false, 0, true},
        {"reversed axis, dashed", coarse, {}, true, 0, true},
        {"columns of every width", noisy, {}, false, 0, true, cubic},
        {"plateaus of one x", coarse, {}, false, 0, true, plateaus},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        DenseChart chart(k.y, k.cluster);
        if (k.cluster) {
            chart.s->ClusterField = QStringLiteral("test");
            chart.s->Cluster_UseGlobalStyles = true;
        }
        chart.trend->UseAxeAttrib = !k.cluster && !k.dashed;
        if (k.dashed)
            chart.trend->Pen.Style = platform::PenStyle::Dash;
        if (k.x) {
            TDBuffer& d = chart.s->Data;
            for (int i = 0; i < d.Datacount(); ++i)
                d.SetValue(0, i, k.x(double(i) / d.Datacount()));
        }
        if (k.xBack > 0) {
            TDBuffer& d = chart.s->Data;
            for (int i = 997; i < d.Datacount(); i += 997)
                d.SetValue(0, i, d.GetValue(0, i) - k.xBack);
            for (int i = 4999; i < d.Datacount(); i += 4999)
                d.SetValue(0, i, NaN);
        }
        if (k.reversed) {
            TPXAxe& y = *chart.s->FindYAxe();
            y.MinAuto = y.MaxAuto = y.StepAuto = false;
            y.Min = 2.0;
            y.Max = -2.0;
            y.Step = -0.5;
        }
        const QImage drawn = chart.draw();
        const QImage reference = drawThroughLines(chart);
        int differ = 0, ink = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) {
                differ += drawn.pixel(x, y) != reference.pixel(x, y);
                ink += drawn.pixel(x, y) != qRgb(255, 255, 255);
            }
        EXPECT_GT(ink, 3000);
        EXPECT_EQ(differ, 0);
    }
}

} // namespace
