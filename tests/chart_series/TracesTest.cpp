#include "SeriesFixture.h"

#include "chart/TDotTrend.h"
#include "chart/TFitTrend.h"
#include "chart/TLinearTrend.h"

#include <gtest/gtest.h>

namespace {

bool isColor(QRgb c, platform::TColor want) {
    const QColor w = platform::toQColor(want);
    return std::abs(qRed(c) - w.red()) < 40 && std::abs(qGreen(c) - w.green()) < 40 &&
           std::abs(qBlue(c) - w.blue()) < 40;
}

// Pixels of a colour in the image.
QRect boundsOf(const QImage& img, platform::TColor color) {
    QRect r;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (isColor(img.pixel(x, y), color))
                r |= QRect(x, y, 1, 1);
    return r;
}

// Yellow label-box pixels around a point (the label's text covers the point itself).
int yellowAround(const QImage& img, QPoint p) {
    int n = 0;
    for (int y = p.y() - 4; y <= p.y() + 4; ++y)
        for (int x = p.x() - 4; x <= p.x() + 4; ++x)
            n += img.valid(x, y) && isColor(img.pixel(x, y), platform::clYellow);
    return n;
}

} // namespace

TEST(Traces, PolylineFollowsReadingOrderAreaFollowsX) {
    ChartFixture f;
    TLineSeries* s = f.series({{3, 0}, {1, 8}, {2, 0}});
    TCustomTrend* line = s->Trends[0].get();
    line->ShowArea = true;
    line->Brush.Color = platform::clLime;
    f.drawSeries("polyline_area.png");
    // 3 -> 1 passes (2, 4); sorted (1 -> 2 -> 3) it would not.
    EXPECT_TRUE(f.painted(2, 4));
    EXPECT_TRUE(f.painted(1.5, 4)); // 1 -> 2 is drawn too
    // The area is built from the samples in rising X and closed on the Y axis's Min: its
    // inside at (1.2, 1) is filled; above the line 1 -> 2 at (1.8, 3) only the polyline passes.
    EXPECT_TRUE(isColor(f.pixel(1.2, 1), platform::clLime));
    EXPECT_FALSE(isColor(f.pixel(2.5, 4), platform::clLime));
    // The series' own order is not changed by the area.
    EXPECT_EQ(s->Data.GetValue(0, 0), 3);
}

TEST(Traces, ClusterBreaks) {
    ChartFixture f;
    // Cluster values 1, 1.005 and 2: with a gap of 0.01 the first two stay together.
    TLineSeries* s = f.series({{1, 2, 1}, {3, 2, 1.005}, {5, 8, 2}, {7, 8, 2}});
    s->ClusterField = "Test";
    s->ClusterGap = 0.01;
    f.drawSeries();
    EXPECT_TRUE(f.painted(2, 2));  // 1 -> 3 within a cluster
    EXPECT_FALSE(f.painted(4, 5)); // 3 -> 5 crosses clusters
    EXPECT_TRUE(f.painted(6, 8));

    s->ClusterGap = 0; // every change of value starts a new polyline
    f.drawSeries();
    EXPECT_FALSE(f.painted(2, 2));
    s->ClusterGap = -1; // a gap below 0 keeps equal values together as 0 does
    f.drawSeries();
    EXPECT_FALSE(f.painted(2, 2));
    EXPECT_TRUE(f.painted(6, 8));

    // Without clustering the cluster channel is not looked at.
    s->ClusterField.clear();
    s->ClusterGap = 0;
    s->Sorted = true;
    f.drawSeries();
    EXPECT_TRUE(f.painted(4, 5));
}

TEST(Traces, TestStylesPerCluster) {
    ChartFixture f;
    const platform::TColor colors[] = {platform::clRed, platform::clLime, platform::clBlue,
                                       platform::clFuchsia, platform::clAqua};
    for (platform::TColor c : colors)
        f.chart.TestStyles.Add().Pen.Color = c;
    QList<QList<double>> samples;
    for (int k = 0; k < 7; ++k)
        samples << QList<double>{1, 1.0 + k, double(k)} << QList<double>{9, 1.0 + k, double(k)};
    TLineSeries* s = f.series(samples);
    s->ClusterField = "Test";
    s->Cluster_UseGlobalStyles = true;
    s->Trends[0]->UseAxeAttrib = false;
    f.drawSeries("test_styles.png");
    for (int k = 0; k < 7; ++k)
        EXPECT_TRUE(isColor(f.pixel(5, 1.0 + k), colors[k % 5])) << k;

    // With the axis attributes the line takes the axis's trace pen in the style's line style.
    s->Trends[0]->UseAxeAttrib = true;
    f.y->TracePen.Color = platform::clGreen;
    f.drawSeries();
    EXPECT_TRUE(isColor(f.pixel(5, 3), platform::clGreen));

    // Test styles apply only with clustering.
    s->ClusterField.clear();
    s->Trends[0]->UseAxeAttrib = false;
    f.drawSeries();
    EXPECT_TRUE(isColor(f.pixel(5, 1), platform::clBlack));
}

TEST(Traces, ClusterLabelTexts) {
    TChartOwner chart;
    TLineSeries s(&chart);
    TCustomTrend* t = s.Trends[0].get();
    s.ClusterLabelPanel.Text = "Test ";
    s.ClusterFormatType = 1;
    s.ClusterLabels = QStringList{"A", "B", "C"};
    struct Case {
        double value;
        const char* text;
    } cases[] = {{2.7, "Test C"}, {0, "Test A"}, {-0.5, "Test A"}, {5, "Test "},
                 {-1, "Test "},   {3, "Test "},  {NAN, "Test "},   {1e300, "Test "}};
    for (const Case& c : cases)
        EXPECT_EQ(t->ClusterLabelText(c.value), c.text) << c.value;
    s.ClusterFormatType = 0;
    s.ClusterLabelFormat = "0";
    EXPECT_EQ(t->ClusterLabelText(3), "Test 3");
    s.ClusterLabelFormat = "0.00";
    EXPECT_EQ(t->ClusterLabelText(2.5), "Test 2.50");
}

TEST(Traces, ClusterLabelBox) {
    ChartFixture f;
    TLineSeries* s = f.series({});
    TCustomTrend* t = s->Trends[0].get();
    TPXCPanel& panel = s->ClusterLabelPanel;
    panel.Brush.Color = platform::clYellow;
    panel.Pen.Visible = false;
    panel.Text = "WWWW";
    panel.Halign = Ha_Center;
    panel.Valign = Hv_Center;
    s->ClusterLabelFormat = "";
    QSize text;
    auto drawAt = [&](QPoint p) {
        f.image.fill(Qt::white);
        QPainter painter(&f.image);
        platform::Canvas canvas(painter, 96, 96);
        f.chart.Change_font(canvas, panel.Font);
        text = canvas.textExtent(t->ClusterLabelText(0));
        t->DrawClusterLabel(canvas, p, 0);
        return p;
    };
    QPoint p = drawAt({200, 150});
    const QRect box = boundsOf(f.image, platform::clYellow);
    const int a = 2;
    EXPECT_EQ(box.width(), text.width() + 4 * a);
    EXPECT_EQ(box.height(), text.height() + 2 * a);
    EXPECT_NEAR(box.center().x(), 200, 1);
    EXPECT_NEAR(box.center().y(), 150, 1);
    EXPECT_EQ(p, QPoint(200, 150));

    // Left and top alignment put the box to the right of and below its point.
    panel.Halign = Ha_Left;
    panel.Valign = Hv_Top;
    p = drawAt({200, 150});
    const QRect moved = boundsOf(f.image, platform::clYellow);
    EXPECT_NEAR(moved.left(), 200, 1);
    EXPECT_NEAR(moved.top(), 150, 1);
    EXPECT_EQ(p, QPoint(200 + box.width() / 2, 150 + box.height() / 2));
}

TEST(Traces, PolylineLabelsPerCluster) {
    ChartFixture f;
    TLineSeries* s = f.series({{1, 1, 1}, {5, 5, 1}, {6, 9, 2}, {8, 9, 3}, {9, 9, 3}});
    s->ClusterField = "Test";
    s->ClusterLabelOffset = 50;
    s->ClusterLabelPanel.Brush.Color = platform::clYellow;
    s->ClusterLabelPanel.Pen.Visible = false;
    s->Trends[0]->ShowClusterLabel = true;
    f.drawSeries("polyline_labels.png");
    // Cluster 1 at half its X range on the line through its ends: (3, 3); cluster 2 has one
    // sample and no label; cluster 3 at (8.5, 9). The new panel aligns left and top: each box
    // stands right of and below its point.
    EXPECT_TRUE(isColor(f.image.pixel(f.at(3, 3) + QPoint(2, 2)), platform::clYellow));
    EXPECT_FALSE(isColor(f.image.pixel(f.at(3, 3) + QPoint(-2, -2)), platform::clYellow));
    EXPECT_TRUE(isColor(f.image.pixel(f.at(8.5, 9) + QPoint(2, 2)), platform::clYellow));
    const QRect yellow = boundsOf(f.image, platform::clYellow);
    EXPECT_NEAR(yellow.top(), f.at(8.5, 9).y(), 1);
    int labels = 0;
    for (int x = 0; x + 1 < f.image.width(); ++x)
        labels += !isColor(f.image.pixel(x, f.at(3, 3).y()), platform::clYellow) &&
                  isColor(f.image.pixel(x + 1, f.at(3, 3).y()), platform::clYellow);
    EXPECT_EQ(labels, 1);
}

TEST(Traces, PointMarkers) {
    ChartFixture f;
    f.x->Max = 30; // 10 pixels per unit on both axes
    f.y->Max = 23;
    f.layout();
    ASSERT_EQ(f.x->Val2Pix(1) - f.x->Val2Pix(0), 10);
    ASSERT_EQ(f.y->Val2Pix(0) - f.y->Val2Pix(1), 10);
    TLineSeries* s = f.series({{10, 10, 0, 2, 1}});
    s->DeleteTrend(0);
    auto* dot = static_cast<TDotTrend*>(s->ADDTrend(TKDot));
    dot->Shape = DS_Square;
    dot->Pen.Color = platform::clRed;
    dot->Brush.Color = platform::clRed;
    f.drawSeries("markers.png");
    // Five channels: half-width (2 x 10) div 2 = 10, half-height (1 x 10) div 2 = 5.
    const QRect r = boundsOf(f.image, platform::clRed);
    const QPoint c = f.at(10, 10);
    EXPECT_NEAR(r.width(), 21, 1);
    EXPECT_NEAR(r.height(), 11, 1);
    EXPECT_NEAR(r.center().x(), c.x(), 1);
    EXPECT_NEAR(r.center().y(), c.y(), 1);

    // Three channels: Size (3) at the chart's scale.
    TLineSeries* small = f.series({{20, 10}});
    small->DeleteTrend(0);
    auto* d2 = static_cast<TDotTrend*>(small->ADDTrend(TKDot));
    d2->Shape = DS_Square;
    d2->Pen.Color = d2->Brush.Color = platform::clBlue;
    f.drawSeries();
    const QRect b = boundsOf(f.image, platform::clBlue);
    EXPECT_NEAR(b.width(), 7, 1);
    EXPECT_NEAR(b.height(), 7, 1);
}

TEST(Traces, AssignAndInstances) {
    TChartOwner chart;
    TLineSeries s(&chart);
    auto* dot = static_cast<TDotTrend*>(s.ADDTrend(TKDot));
    dot->Title = "Marks";
    dot->ClusterGap = 0.5;
    dot->Visible = false;
    dot->UseAxeAttrib = false;
    dot->ShowClusterLabel = true;
    dot->ShowArea = true;
    dot->Pen.Color = platform::clRed;
    dot->Brush.Color = platform::clBlue;
    dot->Shape = DS_X;
    dot->Size = 9;
    dot->Tolerance_Range = 5;
    dot->DoClustering = true;

    TLinearTrend line(&s);
    line.Assign(*dot);
    EXPECT_EQ(line.Title, "Marks");
    EXPECT_EQ(line.ClusterGap, 0.5);
    EXPECT_FALSE(line.Visible);
    EXPECT_FALSE(line.UseAxeAttrib);
    EXPECT_TRUE(line.ShowClusterLabel);
    EXPECT_TRUE(line.ShowArea);
    EXPECT_EQ(line.Pen.Color, platform::clRed);
    EXPECT_EQ(line.Brush.Color, platform::clBlue);
    EXPECT_FALSE(line.DoClustering);

    const auto backup = dot->Newistance(&s);
    backup->Assign(*dot);
    auto* b = dynamic_cast<TDotTrend*>(backup.get());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Shape, DS_X);
    EXPECT_EQ(b->Size, 9);
    EXPECT_EQ(b->Tolerance_Range, 5);
    EXPECT_EQ(b->Title, "Marks");

    auto* fit = static_cast<TFitTrend*>(s.ADDTrend(TKFIT));
    fit->grade = 4;
    fit->FitKind = FKSpline;
    fit->MinWay = EWAxe;
    fit->MaxWay = EWValue;
    fit->MinValue = 1;
    fit->MaxValue = 2;
    fit->Smothness = 30;
    fit->DoClustering = true;
    fit->Title = "Fit";
    TFitTrend other(&s);
    other.Assign(*fit);
    EXPECT_EQ(other.grade, 4);
    EXPECT_EQ(other.FitKind, FKSpline);
    EXPECT_EQ(other.MinWay, EWAxe);
    EXPECT_EQ(other.MaxWay, EWValue);
    EXPECT_EQ(other.MinValue, 1);
    EXPECT_EQ(other.MaxValue, 2);
    EXPECT_EQ(other.Smothness, 30);
    EXPECT_EQ(other.Title, "Fit");
    EXPECT_FALSE(other.DoClustering);
}

TEST(Traces, SeriesWithoutAxisDrawsNothing) {
    ChartFixture f;
    TLineSeries* s = f.series({{1, 1}, {9, 9}});
    s->XAxis = -1;
    s->ADDTrend(TKDot);
    s->ADDTrend(TKFIT);
    f.drawSeries();
    EXPECT_EQ(boundsOf(f.image, platform::clBlack), QRect());
    s->XAxis = f.x->IDAsse;
    s->visible = false;
    f.drawSeries();
    EXPECT_EQ(boundsOf(f.image, platform::clBlack), QRect());
}

TEST(Traces, NotANumberBreaksTheLine) {
    ChartFixture f;
    TLineSeries* s = f.series({{1, 1}, {3, NAN}, {5, 1}, {7, 1e300}, {9, 5}});
    f.drawSeries();
    EXPECT_FALSE(f.painted(2, 1)); // no segment into or out of the missing value
    EXPECT_FALSE(f.painted(4, 1));
    (void)s;
}

TEST(Traces, PointLabelsAndStyles) {
    ChartFixture f;
    f.chart.TestStyles.Add().Brush.Color = platform::clRed;
    TPXC_TestFormat& second = f.chart.TestStyles.Add();
    second.Brush.Color = platform::clBlue;
    second.Shape = DS_Square;
    second.Shape_Dim = 6;
    TLineSeries* s = f.series({{1, 2, 1}, {4, 3, 1}, {6, 4, 1}, {2, 8, 2}, {5, 7, 2}, {9, 6, 2}});
    s->DeleteTrend(0);
    auto* dot = static_cast<TDotTrend*>(s->ADDTrend(TKDot));
    dot->ShowClusterLabel = true;
    s->ClusterField = "Test";
    s->Cluster_UseGlobalStyles = true;
    s->ClusterLabelOffset = 50; // X axis 0..10: the labels stand at X 5
    s->ClusterLabelPanel.Brush.Color = platform::clYellow;
    s->ClusterLabelPanel.Pen.Visible = false;
    s->ClusterLabelPanel.Halign = Ha_Center;
    s->ClusterLabelPanel.Valign = Hv_Center;
    f.drawSeries("point_labels.png");
    // Cluster 1's sample nearest X 5 is (4, 3) (the first on the tie with 6); cluster 2's (5, 7).
    EXPECT_GT(yellowAround(f.image, f.at(5, 3)), 20);
    EXPECT_GT(yellowAround(f.image, f.at(5, 7)), 20);
    EXPECT_EQ(yellowAround(f.image, f.at(5, 4.5)), 0);
    // Markers in their test style's fill; the second style's squares are 6 half-wide.
    EXPECT_TRUE(isColor(f.pixel(1, 2), platform::clRed));
    EXPECT_TRUE(isColor(f.pixel(9, 6), platform::clBlue));
    const QPoint c = f.at(2, 8);
    int blue = 0;
    for (int x = c.x() - 10; x <= c.x() + 10; ++x)
        blue += isColor(f.image.pixel(x, c.y()), platform::clBlue);
    EXPECT_NEAR(blue, 11, 2); // inside the outline of a 13-pixel square
}

TEST(Traces, FittedCurveLabels) {
    ChartFixture f;
    TLineSeries* s = f.series({{1, 1, 1}, {3, 3, 1}, {5, 5, 1}, {5, 8, 2}, {7, 8, 2}, {9, 8, 2}});
    s->DeleteTrend(0);
    auto* fit = static_cast<TFitTrend*>(s->ADDTrend(TKFIT));
    fit->grade = 1;
    fit->ShowClusterLabel = true;
    s->ClusterField = "Test";
    s->ClusterLabelOffset = 25;
    s->ClusterLabelPanel.Brush.Color = platform::clYellow;
    s->ClusterLabelPanel.Pen.Visible = false;
    s->ClusterLabelPanel.Halign = Ha_Center;
    s->ClusterLabelPanel.Valign = Hv_Center;
    f.drawSeries("fit_labels.png");
    // A quarter along each cluster's X range, on its curve: (2, 2) and (6, 8).
    EXPECT_GT(yellowAround(f.image, f.at(2, 2)), 20);
    EXPECT_GT(yellowAround(f.image, f.at(6, 8)), 20);
    EXPECT_EQ(yellowAround(f.image, f.at(4, 4)), 0);
}
