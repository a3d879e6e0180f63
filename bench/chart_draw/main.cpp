// Drawing a chart of many samples into a 1600 x 1000 image: cold (a new recorded picture) and
// warm (the cached picture replayed), in turn with one plain QPainter::drawPolyline per series of
// the same points (the floor, not a peer). When QCustomPlot is installed, the cold draw is also
// run in turn with it drawing the same points (its adaptive sampling on, axes rescaled on every
// draw, the same plot area, lines not antialiased as ours). BENCH_ROUNDS pairs (5 by default);
// the ratios are printed as min / median / max.
#include "chart/TCustomSeries.h"
#include "chart/TDBuffer.h"
#include "chart/TLineSeries.h"
#include "chart/TPXAxe.h"
#include "chart/TPX_Chart.h"

#ifdef HAVE_QCUSTOMPLOT
#include <QApplication>
#include <qcustomplot.h>
#else
#include <QGuiApplication>
#endif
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
    bench::print("cold draw (a new recorded picture)", "plain polyline",
                 bench::alternate(rounds, plain, cold), bench::Wall);
#ifdef HAVE_QCUSTOMPLOT
    {
        // The same points, one graph each, into the plot area our chart drew its axes around.
        c.InvalidateCache();
        drawChart();
        const TPXAxe* xa = c.Series.GetItem(0)->FindXAxe();
        const TPXAxe* ya = c.Series.GetItem(0)->FindYAxe();
        const QRect area(xa->AxePixelRect.Left, ya->AxePixelRect.Top, xa->AxePixelRect.Width(),
                         ya->AxePixelRect.Height());
        QCustomPlot plot;
        plot.resize(W, H);
        plot.setNotAntialiasedElements(QCP::aeAll);
        plot.axisRect()->setAutoMargins(QCP::msNone);
        plot.axisRect()->setMargins(
            QMargins(area.left(), area.top(), W - area.right() - 1, H - area.bottom() - 1));
        for (int k = 0; k < c.Series.Count(); ++k) {
            const TDBuffer& d = c.Series.GetItem(k)->Data;
            QVector<double> keys(d.Datacount()), values(d.Datacount());
            for (int i = 0; i < d.Datacount(); ++i) {
                keys[i] = d.GetValue(0, i);
                values[i] = d.GetValue(1, i);
            }
            QCPGraph* g = plot.addGraph();
            g->setPen(QPen(Qt::black, 1));
            g->setAdaptiveSampling(true);
            g->setData(keys, values, true);
        }
        auto qcp = [&] {
            return bench::measureHere([&] {
                img.fill(Qt::white);
                plot.rescaleAxes();
                QCPPainter p(&img);
                plot.toPainter(&p, W, H);
                return true;
            });
        };
        qcp(); // lays the plot out
        std::printf("  plot area %d x %d pixels (ours), %d x %d (QCustomPlot)\n", area.width(), area.height(),
                    plot.axisRect()->width(), plot.axisRect()->height());
        bench::print("cold draw against QCustomPlot", "QCustomPlot", bench::alternate(rounds, qcp, cold),
                     bench::Wall);
        // After new data the channels' ranges are scanned again, as QCustomPlot's rescaleAxes scans
        // its data on every draw: a value set to itself stands for the change.
        auto changedCold = [&] {
            for (int k = 0; k < c.Series.Count(); ++k) {
                TDBuffer& d = c.Series.GetItem(k)->Data;
                d.SetValue(1, 0, d.GetValue(1, 0));
            }
            return cold();
        };
        bench::print("first draw after new data against QCustomPlot", "QCustomPlot",
                     bench::alternate(rounds, qcp, changedCold), bench::Wall);
        if (qEnvironmentVariableIsSet("BENCH_PNG")) {
            qcp();
            img.save(QString("/tmp/bench_qcp_%1x%2.png").arg(series).arg(samples));
        }
    }
#endif
    bench::print("warm draw (the cached picture replayed)", "plain polyline",
                 bench::alternate(rounds, plain, warm), bench::Wall);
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
    const platform::Metafile recorded = c.CreateMetafile(96, 96, rc);
    std::printf("  recording alone min / median %.1f / %.1f ms, %lld points kept in runs, %lld bytes as one "
                "picture\n",
                record.min * 1e3, record.median * 1e3, static_cast<long long>(recorded.runPoints()),
                static_cast<long long>(recorded.data().size()));
    if (qEnvironmentVariableIsSet("BENCH_PNG")) {
        c.InvalidateCache();
        drawChart();
        img.save(QString("/tmp/bench_%1x%2.png").arg(series).arg(samples));
    }
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef HAVE_QCUSTOMPLOT
    QApplication app(argc, argv);
#else
    QGuiApplication app(argc, argv);
#endif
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
