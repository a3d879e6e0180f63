// Drawing a chart of many samples into a 1600 x 1000 image: cold (a new recorded picture) and
// warm (the cached picture replayed), against one plain QPainter::drawPolyline per series of the
// same points. Each is timed several times (BENCH_ROUNDS, 5 by default) and the shortest and
// the median time are printed.
#include "chart/TCustomSeries.h"
#include "chart/TLineSeries.h"
#include "chart/TPXAxe.h"
#include "chart/TPX_Chart.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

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

struct Figures {
    double best = 0, median = 0;
};

// Each drawing `rounds` times: the shortest and the median time (the machine may be busy).
template <typename F> Figures timed(int rounds, F&& draw) {
    std::vector<double> t;
    QElapsedTimer timer;
    for (int r = 0; r < rounds; ++r) {
        timer.start();
        draw();
        t.push_back(ms(timer));
    }
    std::sort(t.begin(), t.end());
    return {t.front(), t[t.size() / 2]};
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

    const Figures cold = timed(rounds, [&] {
        c.InvalidateCache();
        drawChart();
    });
    const Figures warm = timed(rounds, drawChart);
    // The cold drawing without playing the picture, and the picture's size.
    const Figures record = timed(rounds, [&] {
        c.InvalidateCache();
        c.CreateMetafile(96, 96, rc);
    });
    const qsizetype pictureBytes = c.CreateMetafile(96, 96, rc).data().size();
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
    const Figures plain = timed(rounds, [&] {
        img.fill(Qt::white);
        QPainter p(&img);
        p.setPen(QPen(Qt::black, 1));
        for (const QPolygon& poly : lines)
            p.drawPolyline(poly);
    });
    std::printf("%2d series x %7d samples, %d rounds, best / median ms:  cold %6.1f / %6.1f  "
                "warm %5.1f / %5.1f  plain polyline %6.1f / %6.1f  (cold/plain %.3f, warm/plain %.3f "
                "of the medians)\n"
                "    recording alone %.1f / %.1f ms, picture %lld bytes\n",
                series, samples, rounds, cold.best, cold.median, warm.best, warm.median, plain.best,
                plain.median, cold.median / plain.median, warm.median / plain.median, record.best,
                record.median, static_cast<long long>(pictureBytes));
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
