// The demo's force / displacement chart over long tests: samples that arrive test after test (as
// a query ordered by key gives them) take the short way through the sort; the same samples with the
// tests in the opposite order take the general one. Both must draw the same pixels and fit the
// same curves.
#include "chart/TCustomSeries.h"
#include "chart/TFitTrend.h"
#include "chart/TPX_Chart.h"
#include "tools/DemoChart.h"

#include <QImage>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>

namespace {

struct Sample {
    double x, y, test;
};

// A tension test: the stroke rises with a little noise (so X is not in order), the force climbs,
// yields, hardens and falls at fracture.
QList<Sample> tensionTest(int test, int samples) {
    QList<Sample> out;
    quint32 seed = 99u + quint32(test);
    const double fracture = 52.0 + 3 * test, peak = 70.0 + test;
    for (int i = 0; i < samples; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const double noise = double(seed >> 8) / double(1u << 24) - 0.5;
        const double x = 60.0 * i / samples + 0.02 * noise;
        double y;
        if (x < 1.0)
            y = 60 * x;
        else if (x < fracture)
            y = 60 + (peak - 60) * std::sin(std::min(1.0, (x - 1) / (fracture - 10)) * M_PI / 2);
        else
            y = std::max(0.0, peak - 30 * (x - fracture));
        out.append({x, y + 0.3 * noise, double(test)});
    }
    return out;
}

struct Drawn {
    QImage image;
    QList<TFitTrend::Curve> curves;
};

Drawn draw(const QList<QList<Sample>>& tests) {
    TPX_Chart c;
    ConfigureDemoChart(c, QStringLiteral("Curve"), QStringLiteral("TrattoPlastico"));
    TCustomSeries& curve = *c.Series.GetItem(0);
    TCustomSeries& plastic = *c.Series.GetItem(1);
    for (const QList<Sample>& test : tests)
        for (const Sample& s : test) {
            if (s.y > 0.5)
                curve.Data.AddDataVect({s.x, s.y, s.test});
            if (s.x > 3 && s.y > 40)
                plastic.Data.AddDataVect({s.x, s.y, s.test});
        }
    c.InvalidateCache();
    const int w = 1047, h = 500;
    const platform::Metafile mf = c.CreateMetafile(96, 96, TRect{0, 0, w, h});
    Drawn d;
    d.image = QImage(w, h, QImage::Format_ARGB32);
    d.image.fill(Qt::white);
    QPainter p(&d.image);
    mf.play(p, QRectF(0, 0, w, h));
    p.end();
    d.curves = static_cast<TFitTrend*>(plastic.Trends.front().get())->Curves();
    return d;
}

} // namespace

TEST(LongTestsChart, TestsInKeyOrderDrawAsTheGeneralSortDraws) {
    const int samples = 40000;
    const QList<QList<Sample>> tests{tensionTest(0, samples), tensionTest(1, samples),
                                     tensionTest(2, samples)};
    const Drawn inOrder = draw(tests);
    const Drawn reversed = draw({tests[2], tests[1], tests[0]});

    // Something is drawn: the three test colours and three fitted curves.
    ASSERT_EQ(inOrder.curves.size(), 3);
    int coloured = 0;
    for (int y = 0; y < inOrder.image.height(); ++y)
        for (int x = 0; x < inOrder.image.width(); ++x) {
            const QRgb px = inOrder.image.pixel(x, y);
            coloured += qRed(px) != qGreen(px) || qGreen(px) != qBlue(px);
        }
    EXPECT_GT(coloured, 5000);

    ASSERT_EQ(reversed.curves.size(), inOrder.curves.size());
    for (int k = 0; k < inOrder.curves.size(); ++k) {
        EXPECT_EQ(reversed.curves[k].clusterValue, inOrder.curves[k].clusterValue);
        EXPECT_EQ(reversed.curves[k].xs, inOrder.curves[k].xs) << "curve " << k;
        EXPECT_EQ(reversed.curves[k].ys, inOrder.curves[k].ys) << "curve " << k;
    }
    int differing = 0;
    for (int y = 0; y < inOrder.image.height(); ++y)
        for (int x = 0; x < inOrder.image.width(); ++x)
            differing += inOrder.image.pixel(x, y) != reversed.image.pixel(x, y);
    EXPECT_EQ(differing, 0);
    inOrder.image.save(VARNOK_BINARY_DIR "/chart-long-tests.png");
}
