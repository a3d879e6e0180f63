#include "SeriesFixture.h"

#include "chart/TDotTrend.h"
#include "chart/TFitTrend.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// A series with only a fitted-curve trace, its buffer handed over as a drawing does.
struct FitFixture : ChartFixture {
    explicit FitFixture(double scale = 1.0) : ChartFixture(scale) {}
    TFitTrend* fitOf(const QList<QList<double>>& samples) {
        s = series(samples);
        s->DeleteTrend(0);
        fit = static_cast<TFitTrend*>(s->ADDTrend(TKFIT));
        s->PrepareTrends();
        return fit;
    }
    TLineSeries* s = nullptr;
    TFitTrend* fit = nullptr;
};

double secondDifference(const TFitTrend::Curve& c, int k) {
    return c.ys[k + 1] - 2 * c.ys[k] + c.ys[k - 1];
}

bool isColor(QRgb c, platform::TColor want) {
    const QColor w = platform::toQColor(want);
    return std::abs(qRed(c) - w.red()) < 40 && std::abs(qGreen(c) - w.green()) < 40 &&
           std::abs(qBlue(c) - w.blue()) < 40;
}

} // namespace

TEST(FitTrend, NewTraceAndSampling) {
    FitFixture f;
    f.chart.DrawRect = {0, 0, 400, 300};
    f.x->Max = 100;
    TFitTrend* fit = f.fitOf({{10, 1}, {20, 4}, {40, 16}, {60, 36}});
    f.x->AxePixelRect = {0, 280, 400, 300}; // 0..100 over 400 pixels
    EXPECT_EQ(fit->grade, 3);
    EXPECT_EQ(fit->FitKind, FKPoly);
    EXPECT_EQ(fit->MinWay, EWReal);
    EXPECT_EQ(fit->MaxWay, EWReal);
    EXPECT_EQ(fit->Smothness, 10);
    EXPECT_EQ(fit->Title, "Tracciato_Interpolazione1");

    const auto curves = fit->Curves();
    ASSERT_EQ(curves.size(), 1);
    ASSERT_EQ(curves[0].xs.size(), 201);
    EXPECT_DOUBLE_EQ(curves[0].xs.first(), 10);
    EXPECT_DOUBLE_EQ(curves[0].xs[1], 10.25);
    EXPECT_DOUBLE_EQ(curves[0].xs.last(), 60);
    // Four points fit at most a parabola (three coefficients), which this one is.
    EXPECT_NEAR(curves[0].ys[40], 4, 1e-9);   // x = 20
    EXPECT_NEAR(curves[0].ys[120], 16, 1e-9); // x = 40
    EXPECT_NEAR(curves[0].ys.last(), 36, 1e-9);

    // The samples are capped at the plotting area's width.
    f.chart.DrawRect = {0, 0, 50, 300};
    EXPECT_EQ(fit->Curves()[0].xs.size(), 51);

    // The axis's limits: the curve runs from 0 to 100.
    f.chart.DrawRect = {0, 0, 400, 300};
    fit->MinWay = fit->MaxWay = EWAxe;
    const auto wide = fit->Curves();
    EXPECT_DOUBLE_EQ(wide[0].xs.first(), 0);
    EXPECT_DOUBLE_EQ(wide[0].xs.last(), 100);
    fit->MinWay = fit->MaxWay = EWValue;
    fit->MinValue = 30;
    fit->MaxValue = 30;
    EXPECT_TRUE(fit->Curves().isEmpty()); // an empty interval
}

TEST(FitTrend, DegreesAndModes) {
    FitFixture f;
    // Three samples, grade 3: PolyFit takes two coefficients, a straight line.
    TFitTrend* fit = f.fitOf({{1, 1}, {2, 4}, {3, 2}});
    auto c = fit->Curves();
    ASSERT_EQ(c.size(), 1);
    for (int k = 1; k + 1 < c[0].ys.size(); k += 7)
        EXPECT_NEAR(secondDifference(c[0], k), 0, 1e-9);
    EXPECT_NEAR(c[0].f(2), 7.0 / 3, 1e-9); // the mean at the mean X

    // Two samples: no spline; a polynomial of one coefficient, the mean.
    FitFixture g;
    TFitTrend* two = g.fitOf({{1, 2}, {5, 6}});
    auto poly = two->Curves();
    ASSERT_EQ(poly.size(), 1);
    EXPECT_DOUBLE_EQ(poly[0].ys.first(), 4);
    EXPECT_DOUBLE_EQ(poly[0].ys.last(), 4);
    two->FitKind = FKSpline;
    EXPECT_TRUE(two->Curves().isEmpty());

    // Spline mode 7 is taken as mode 0: straight segments.
    FitFixture h;
    TFitTrend* seg = h.fitOf({{1, 0}, {3, 8}, {6, 2}});
    seg->FitKind = FKSpline;
    seg->grade = 7;
    seg->Smothness = 0;
    auto segs = seg->Curves();
    ASSERT_EQ(segs.size(), 1);
    EXPECT_DOUBLE_EQ(segs[0].f(2), 4);
    EXPECT_DOUBLE_EQ(segs[0].f(4.5), 5);

    // A natural spline beyond its ends continues straight with its end slopes.
    seg->grade = 3;
    seg->MinWay = seg->MaxWay = EWAxe;
    auto natural = seg->Curves();
    ASSERT_EQ(natural.size(), 1);
    const auto& n = natural[0];
    EXPECT_DOUBLE_EQ(n.xs.first(), 0);
    EXPECT_DOUBLE_EQ(n.xs.last(), 10);
    for (int k = n.xs.size() - 5; k + 1 < n.xs.size(); ++k)
        EXPECT_NEAR(secondDifference(n, k), 0, 1e-9);
    EXPECT_GT(std::fabs(secondDifference(n, int(n.xs.size()) / 3)), 1e-6);

    // X values that all merge into one point give no spline (never the line y = x).
    FitFixture e;
    TFitTrend* same = e.fitOf({{4, 1}, {4, 2}, {4, 3}});
    same->FitKind = FKSpline;
    EXPECT_TRUE(same->Curves().isEmpty());
    double lo = 0, hi = 0;
    EXPECT_TRUE(same->PresetLimits());
    EXPECT_EQ(same->MinYCalc, 1);
    EXPECT_EQ(same->MaxYCalc, 1);
    (void)lo;
    (void)hi;
}

TEST(FitTrend, IgnoreNullXAndUnclusteredOrder) {
    FitFixture f;
    TFitTrend* fit = f.fitOf({{2, 3}, {0, 1}, {0.5, 2}, {0, 1}});
    fit->grade = 1;
    f.s->IgnoreNullX = true;
    const auto c = fit->Curves();
    ASSERT_EQ(c.size(), 1);
    EXPECT_DOUBLE_EQ(c[0].xs.first(), 0.5);
    EXPECT_DOUBLE_EQ(c[0].xs.last(), 2);
    // Without clustering the series' buffer is read in rising X afterwards.
    EXPECT_EQ(f.s->Data.GetValue(0, 0), 0);
    EXPECT_EQ(f.s->Data.GetValue(0, 3), 2);
}

TEST(FitTrend, PresetLimits) {
    FitFixture f;
    TFitTrend* fit = f.fitOf({{0, 0}, {1, 1}, {2, 4}, {3, 9}});
    fit->grade = 2;
    ASSERT_TRUE(fit->PresetLimits());
    EXPECT_NEAR(fit->MinYCalc, 0, 1e-9);
    EXPECT_NEAR(fit->MaxYCalc, 9, 1e-9);
    fit->MaxWay = EWValue;
    fit->MaxValue = 4;
    ASSERT_TRUE(fit->PresetLimits());
    EXPECT_NEAR(fit->MaxYCalc, 16, 1e-9);

    // Three points allow a straight line only: y = 2x - 1/3 over 0..2.
    FitFixture g;
    TFitTrend* line = g.fitOf({{0, 0}, {1, 1}, {2, 4}});
    line->grade = 2;
    ASSERT_TRUE(line->PresetLimits());
    EXPECT_NEAR(line->MinYCalc, -1.0 / 3, 1e-9);
    EXPECT_NEAR(line->MaxYCalc, 11.0 / 3, 1e-9);

    // No range without samples, without an axis, or when invisible.
    FitFixture e;
    TFitTrend* empty = e.fitOf({});
    EXPECT_FALSE(empty->PresetLimits());
    line->Visible = false;
    EXPECT_FALSE(line->PresetLimits());
    line->Visible = true;
    g.s->YAxis = 42;
    EXPECT_FALSE(line->PresetLimits());
}

TEST(FitTrend, ClustersAndFailures) {
    FitFixture f;
    // Cluster 1: a line; cluster 2: one sample; cluster 3: a line; cluster 4: X far too large
    // for a cubic's normal equations.
    TFitTrend* fit = f.fitOf({{1, 1, 1},
                              {2, 2, 1},
                              {3, 3, 1},
                              {5, 5, 2},
                              {6, 2, 3},
                              {8, 4, 3},
                              {9, 5, 3},
                              {1e200, 1, 4},
                              {2e200, 2, 4},
                              {3e200, 3, 4},
                              {4e200, 4, 4}});
    f.s->ClusterField = "Test";
    f.s->PrepareTrends();
    fit->grade = 1;
    // The overflowing cluster and the single sample are skipped, the others stay.
    auto curves = fit->Curves();
    ASSERT_EQ(curves.size(), 2);
    EXPECT_EQ(curves[0].clusterIndex, 0);
    EXPECT_EQ(curves[1].clusterIndex, 2); // the skipped cluster still counts
    EXPECT_EQ(curves[1].clusterValue, 3);
    fit->grade = 3;
    EXPECT_EQ(fit->Curves().size(), 2);

    // Far extrapolation of a parabola gives values that are not finite: no curve, no range
    // beyond the first sample.
    FitFixture x;
    TFitTrend* far = x.fitOf({{0, 0}, {1, 1}, {2, 4}, {3, 9}});
    far->grade = 2;
    far->MaxWay = EWValue;
    far->MaxValue = 1e200;
    x.x->Max = 1e201;
    EXPECT_TRUE(far->Curves().isEmpty());
    ASSERT_TRUE(far->PresetLimits());
    EXPECT_EQ(far->MinYCalc, 0);
    EXPECT_EQ(far->MaxYCalc, 0);
    x.drawSeries();

    // A gap of 0 keeps equal cluster values together, as lines and points do.
    FitFixture g;
    TFitTrend* gap = g.fitOf({{1, 1, 7}, {2, 2, 7}, {3, 3, 7}, {4, 1, 8}, {5, 2, 8}, {6, 3, 8}});
    g.s->ClusterField = "Test";
    g.s->ClusterGap = 0;
    g.s->PrepareTrends();
    gap->grade = 1;
    EXPECT_EQ(gap->Curves().size(), 2);
    g.s->ClusterGap = 5; // values 7 and 8 within the gap: one cluster
    g.s->PrepareTrends();
    EXPECT_EQ(gap->Curves().size(), 1);
}

TEST(FitTrend, RangeQueryClustersAsTheDrawingDoes) {
    FitFixture f;
    TFitTrend* fit = f.fitOf({{0, 0, 1}, {1, 1, 1}, {2, 2, 1}, {0, 10, 2}, {1, 11, 2}, {2, 12, 2}});
    fit->grade = 1;
    f.s->ClusterField = "Test";
    fit->DoClustering = false; // as stored, before any drawing
    double lo = 0, hi = 0;
    f.s->Get_Serie_Min_Max(lo, hi);
    EXPECT_NEAR(lo, 0, 1e-9);
    EXPECT_NEAR(hi, 12, 1e-9); // per test; one fit over both would end at 7
}

TEST(FitTrend, TestStylesAndPens) {
    FitFixture f;
    const platform::TColor colors[] = {platform::clRed, platform::clLime, platform::clBlue};
    for (platform::TColor c : colors)
        f.chart.TestStyles.Add().Pen.Color = c;
    TFitTrend* fit = f.fitOf({{1, 1, 0}, {9, 1, 0}, {5, 5, 1}, {1, 8, 2}, {9, 8, 2}});
    f.s->ClusterField = "Test";
    f.s->Cluster_UseGlobalStyles = true;
    fit->grade = 1;
    fit->UseAxeAttrib = false;
    f.drawSeries();
    EXPECT_TRUE(isColor(f.pixel(5, 1), platform::clRed));
    EXPECT_TRUE(isColor(f.pixel(5, 8), platform::clBlue)); // cluster 2 takes style 2

    // Without styles: the own pen, drawn only when visible; or the axis's trace pen.
    f.s->Cluster_UseGlobalStyles = false;
    fit->Pen.Color = platform::clFuchsia;
    f.drawSeries();
    EXPECT_TRUE(isColor(f.pixel(5, 8), platform::clFuchsia));
    fit->Pen.Visible = false;
    f.drawSeries();
    EXPECT_FALSE(f.painted(5, 8));
    fit->UseAxeAttrib = true;
    f.y->TracePen.Color = platform::clTeal;
    f.drawSeries();
    EXPECT_TRUE(isColor(f.pixel(5, 8), platform::clTeal));
}

class ChartDrawing : public ::testing::TestWithParam<double> {};

TEST_P(ChartDrawing, AxesSeriesAndTraces) {
    const double scale = GetParam();
    FitFixture f(scale);
    f.x->Title = "Time [s]";
    f.y->Title = "Force [N]";
    f.y->Grid1Visible = true;
    TFitTrend* fit = f.fitOf({{1, 2, 1}, {2, 3.5, 1}, {4, 4, 1}, {6, 6.5, 1}, {8, 7}, {9, 8.5}});
    fit->grade = 2;
    fit->ShowArea = true;
    fit->Brush.Color = platform::clAqua;
    fit->Brush.Style = platform::BrushStyle::BDiagonal;
    auto* dots = static_cast<TDotTrend*>(f.s->ADDTrend(TKDot));
    dots->Shape = DS_Diamond;
    dots->Brush.Color = platform::clRed;
    TLineSeries* other = f.series({{0.5, 9, 0}, {3, 6, 0}, {5, 8, 0}, {7, 5, 0}, {9.5, 6, 0}});
    other->DeleteTrend(0);
    auto* spline = static_cast<TFitTrend*>(other->ADDTrend(TKFIT));
    spline->FitKind = FKSpline;
    spline->grade = 5;
    spline->UseAxeAttrib = false;
    spline->Pen.Color = platform::clBlue;
    spline->Pen.Dimension = 2;
    other->ADDTrend(TKLinear)->UseAxeAttrib = true;
    f.y->TracePen.Color = platform::clGray;
    f.draw(QString("chart_%1.png").arg(int(scale * 100)));

    // The polynomial runs through the data's trend; the spline through its points in blue.
    TFitTrend::Curve poly = fit->Curves()[0];
    const double mid = poly.f(5);
    EXPECT_TRUE(f.painted(5, mid, int(scale)));
    EXPECT_TRUE(isColor(f.pixel(3, 6), platform::clBlue) || isColor(f.pixel(3, 6), platform::clGray));
    int blue = 0;
    for (int dx = -2; dx <= 2; ++dx)
        blue += isColor(f.image.pixel(f.at(4, spline->Curves()[0].f(4)) + QPoint(dx * scale, 0)),
                        platform::clBlue);
    EXPECT_GT(blue, 0);
    // The red diamonds at the samples.
    EXPECT_TRUE(isColor(f.pixel(2, 3.5), platform::clRed));
    // Points outside the plotting area are clipped: nothing above the top of the Y axis.
    for (int x = 0; x < f.image.width(); ++x)
        ASSERT_FALSE(isColor(f.image.pixel(x, f.y->AxePixelRect.Top - 1), platform::clRed));
}

INSTANTIATE_TEST_SUITE_P(Scales, ChartDrawing, ::testing::Values(1.0, 2.0));

// One drawing fits once for the scaling and the trace; the next drawing fits the data it finds.
TEST(FitTrend, FitsOncePerDrawingAndAgainForNewData) {
    FitFixture f;
    f.chart.DrawRect = {0, 0, 400, 300};
    f.x->Max = 100;
    TFitTrend* fit = f.fitOf({{10, 1}, {20, 4}, {40, 16}, {60, 36}});
    f.x->AxePixelRect = {0, 280, 400, 300};
    const auto outside = fit->Curves();
    {
        const TFitTrend::DrawScope drawing;
        const auto first = fit->Curves();
        ASSERT_EQ(first.size(), 1);
        EXPECT_EQ(first[0].ys, outside[0].ys);
        // Sampling still follows the axes within the drawing.
        f.chart.DrawRect = {0, 0, 50, 300};
        EXPECT_EQ(fit->Curves()[0].xs.size(), 51);
        f.chart.DrawRect = {0, 0, 400, 300};
        EXPECT_EQ(fit->Curves()[0].ys, first[0].ys);
    }
    // New samples: a straight line now.
    f.s->Data.SetValue(1, 1, 2);
    f.s->Data.SetValue(1, 2, 4);
    f.s->Data.SetValue(1, 3, 6);
    f.s->Data.SetValue(1, 0, 1);
    f.s->Data.SetValue(0, 0, 10);
    const TFitTrend::DrawScope next;
    const auto line = fit->Curves();
    ASSERT_EQ(line.size(), 1);
    EXPECT_NE(line[0].ys, outside[0].ys);
    EXPECT_EQ(line[0].ys, fit->Curves()[0].ys);
}
