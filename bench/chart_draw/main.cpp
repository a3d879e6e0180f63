// Drawing a chart of many samples into a 1600 x 1000 image: cold (a new recorded picture) and
// warm (the cached picture replayed), against one plain QPainter::drawPolyline per series of the
// same points.
#include "chart/TCustomSeries.h"
#include "chart/TLineSeries.h"
#include "chart/TPXAxe.h"
#include "chart/TPX_Chart.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstdio>

namespace {

constexpr int W = 1600, H = 1000;

void fill(TPX_Chart& c, int series, int samples) {
    c.Series.Clear();
    for (int k = 0; k < series; ++k) {
        c.Series.Add(std::make_unique<TLineSeries>(&c));
        TCustomSeries* s = c.Series.GetItem(k);
        s->YAxis = c.Axeslist.GetAxes(0)->IDAsse;
        s->XAxis = c.Axeslist.GetAxes(1)->IDAsse;
        for (int i = 0; i < samples; ++i) {
            const double x = double(i) / samples * 100.0;
            s->Data.AddDataVect({x, k * 3 + std::sin(x * 0.7) + 0.3 * std::sin(i * 12.9898), 0});
        }
    }
}

double ms(QElapsedTimer& t) {
    return double(t.nsecsElapsed()) / 1e6;
}

void run(int series, int samples) {
    TPX_Chart c;
    fill(c, series, samples);
    QImage img(W, H, QImage::Format_ARGB32_Premultiplied);
    const TRect rc{0, 0, W, H};
    QElapsedTimer t;

    img.fill(Qt::white);
    c.InvalidateCache();
    t.start();
    {
        platform::Metafile mf = c.CreateMetafile(96, 96, rc);
        QPainter p(&img);
        mf.play(p, QRectF(0, 0, W, H));
    }
    const double cold = ms(t);

    img.fill(Qt::white);
    t.start();
    {
        platform::Metafile mf = c.CreateMetafile(96, 96, rc);
        QPainter p(&img);
        mf.play(p, QRectF(0, 0, W, H));
    }
    const double warm = ms(t);
    if (qEnvironmentVariableIsSet("BENCH_PNG"))
        img.save(QString("/tmp/bench_%1x%2.png").arg(series).arg(samples));

    // The same points through the axes' mapping, one polyline per series.
    std::vector<QPolygon> lines;
    for (int k = 0; k < c.Series.Count(); ++k) {
        const TCustomSeries* s = c.Series.GetItem(k);
        const TPXAxe* xa = s->FindXAxe();
        const TPXAxe* ya = s->FindYAxe();
        QPolygon poly;
        poly.reserve(s->Data.Datacount());
        for (int i = 0; i < s->Data.Datacount(); ++i)
            poly << QPoint(xa->Val2Pix(s->Data.GetValue(0, i)), ya->Val2Pix(s->Data.GetValue(1, i)));
        lines.push_back(std::move(poly));
    }
    img.fill(Qt::white);
    t.start();
    {
        QPainter p(&img);
        p.setPen(QPen(Qt::black, 1));
        for (const QPolygon& poly : lines)
            p.drawPolyline(poly);
    }
    const double plain = ms(t);
    std::printf("%2d series x %7d samples: cold %9.1f ms  warm %9.1f ms  plain polyline %9.1f ms"
                "  (cold/plain %.2f, warm/plain %.2f)\n",
                series, samples, cold, warm, plain, cold / plain, warm / plain);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    run(1, 1'000'000);
    run(10, 100'000);
    return 0;
}
