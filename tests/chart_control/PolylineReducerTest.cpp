/*
 * Checks the reduction of dense polylines at three levels: the bare point list, a paint device
 * placed between a painter and its target, and the metafile of a whole chart. The first level
 * compares exact points. The device test draws one curve twice, directly and through the reducer,
 * and compares the images pixel by pixel, while the chart test bounds the picture's size and
 * checks that it still shows ink.
 */
#include "chart/PolylineReducer.h"
#include "chart/TCustomSeries.h"
#include "chart/TPXAxe.h"
#include "chart/TPX_Chart.h"
#include "platform/canvas/Canvas.h"

#include <QImage>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>

TEST(PolylineReducer, KeepsFirstLowestHighestAndLastOfEachColumn) {
    QList<QPoint> pts{{0, 5}, {0, 7}, {0, 9}, {0, 1}, {0, 3}, {0, 4}, {1, 3},
                      {2, 7}, {2, 2}, {2, 8}, {2, 8}, {2, 6}, {3, 0}};
    // Kept points stay in drawing order: column 0 goes 5, 7, 9, 1, 3, 4 and leaves 5, 9, 1, 4,
    // with the highest before the lowest because it came first.
    PolylineReducer::Reduce(pts);
    EXPECT_EQ(
        pts, (QList<QPoint>{{0, 5}, {0, 9}, {0, 1}, {0, 4}, {1, 3}, {2, 7}, {2, 2}, {2, 8}, {2, 6}, {3, 0}}));
    QList<QPoint> many;
    for (int i = 0; i < 100; ++i)
        many << QPoint(i / 10, (i * 37) % 23);
    PolylineReducer::Reduce(many);
    // Ten columns of ten points may keep four each, hence 40.
    EXPECT_LE(many.size(), 40);
    EXPECT_EQ(many.first(), QPoint(0, 0));
    EXPECT_EQ(many.last(), QPoint(9, (99 * 37) % 23));
}

namespace {
// A noisy curve of 20,000 segments across 400 columns, drawn segment by segment.
void curve(QPainter& p) {
    platform::Canvas cv(p, 96, 96);
    cv.selectPen(platform::GeometricPen());
    cv.moveTo(0, 150);
    for (int i = 1; i < 20000; ++i)
        cv.lineTo(i / 50, int(150 + 100 * std::sin(i * 0.001) + 20 * std::sin(i * 1.7)));
}
} // namespace

TEST(PolylineReducer, DrawsWhatTheSegmentsDraw) {
    QImage direct(400, 300, QImage::Format_ARGB32), reduced(400, 300, QImage::Format_ARGB32);
    direct.fill(Qt::white);
    reduced.fill(Qt::white);
    {
        QPainter p(&direct);
        curve(p);
    }
    {
        QPainter target(&reduced);
        // Declaration order matters: p ends first, then r, then target, so the target painter is
        // still active while r finishes.
        PolylineReducer r(target, reduced.size(), 96, 96);
        QPainter p(&r);
        curve(p);
    }
    int ink = 0, differ = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) {
            ink += direct.pixel(x, y) != qRgb(255, 255, 255);
            differ += direct.pixel(x, y) != reduced.pixel(x, y);
        }
    EXPECT_GT(ink, 5000);
    // Integer division: with 5001 ink pixels at most 49 may differ.
    EXPECT_LT(differ, ink / 100);
}

TEST(PolylineReducer, ChartPictureHoldsTheReducedCurve) {
    TPX_Chart c;
    TCustomSeries* s = c.Series.GetItem(0);
    s->YAxis = c.Axeslist.GetAxes(0)->IDAsse;
    s->XAxis = c.Axeslist.GetAxes(1)->IDAsse;
    for (int i = 0; i < 200000; ++i)
        s->Data.AddDataVect({double(i), std::sin(i * 0.0001) + 0.1 * std::sin(i * 1.3), 0});
    const platform::Metafile mf = c.CreateMetafile(96, 96, TRect{0, 0, 800, 500});
    EXPECT_LT(mf.data().size(), 300 * 1024);
    QImage img(800, 500, QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    mf.play(p, QRectF(0, 0, 800, 500));
    int ink = 0;
    for (int y = c.DrawRect.Top + 2; y < c.DrawRect.Bottom - 2; ++y)
        for (int x = c.DrawRect.Left + 2; x < c.DrawRect.Right - 2; ++x)
            ink += img.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_GT(ink, 3000);
}
