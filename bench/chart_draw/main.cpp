// Drawing a chart of many samples into a 1600 x 1000 image: cold (a new recorded picture) and
// warm (the cached picture replayed), in turn with one plain QPainter::drawPolyline per series of
// the same points (the floor, not a peer). BENCH_ROUNDS pairs (5 by default); the ratios are
// printed as min / median / max.
#include "chart/TCustomSeries.h"
#include "chart/TLineSeries.h"
#include "chart/TPXAxe.h"
#include "chart/TPX_Chart.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "Paired.h"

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

void run(int series, int samples, int rounds) {
    TPX_Chart c;
    fill(c, series, samples);
    QImage img(W, H, QImage::Format_ARGB32_Premultiplied);
    const TRect rc{0, 0, W, H};
    auto drawChart = [&] {
        img.fill(Qt::white);
        platform::Metafile mf = c.CreateMetafile(96, 96, rc);
        QPainter p(&img);
        mf.play(p, QRectF(0, 0, W, H));
    };

    // The same points through the axes' mapping, one polyline per series: the floor of drawing them.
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
    auto plain = [&] {
        return bench::measureHere([&] {
            img.fill(Qt::white);
            QPainter p(&img);
            p.setPen(QPen(Qt::black, 1));
            for (const QPolygon& poly : lines)
                p.drawPolyline(poly);
            return true;
        });
    };
    auto cold = [&] {
        return bench::measureHere([&] {
            c.InvalidateCache();
            drawChart();
            return true;
        });
    };
    auto warm = [&] {
        return bench::measureHere([&] {
            drawChart();
            return true;
        });
    };
    std::printf("%d series x %d samples into %d x %d:\n", series, samples, W, H);
    bench::print("cold draw (a new recorded picture)", "plain polyline", bench::alternate(rounds, plain, cold),
                 bench::Wall);
    bench::print("warm draw (the cached picture replayed)", "plain polyline", bench::alternate(rounds, plain, warm),
                 bench::Wall);
    const bench::Spread record = bench::spread([&] {
        std::vector<double> v;
        for (int r = 0; r < rounds; ++r) {
            c.InvalidateCache();
            v.push_back(bench::measureHere([&] {
                            c.CreateMetafile(96, 96, rc);
                            return true;
                        }).wall);
        }
        return v;
    }());
    const qsizetype pictureBytes = c.CreateMetafile(96, 96, rc).data().size();
    std::printf("  recording alone min / median %.1f / %.1f ms, picture %lld bytes\n", record.min * 1e3,
                record.median * 1e3, static_cast<long long>(pictureBytes));
    if (qEnvironmentVariableIsSet("BENCH_PNG")) {
        c.InvalidateCache();
        drawChart();
        img.save(QString("/tmp/bench_%1x%2.png").arg(series).arg(samples));
    }
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // BENCH_ROUNDS: how often each drawing is timed (5 by default).
    const int asked = qEnvironmentVariableIntValue("BENCH_ROUNDS");
    const int rounds = asked > 0 ? asked : 5;
    const QByteArray only = qgetenv("BENCH_CASE"); // "1" or "10": that case alone
    if (only.isEmpty() || only == "1")
        run(1, 1'000'000, rounds);
    if (only.isEmpty() || only == "10")
        run(10, 100'000, rounds);
    return 0;
}
