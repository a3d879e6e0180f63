/*
 * Builds a small chart with two axes, lets a test add series to it, and answers questions about
 * the drawn pixels. The constructor sets the geometry, adds the axes and runs layout(), which
 * gives them their pixel positions. A test then calls series(), renders into image with draw() or
 * drawSeries(), and looks up chart values through at(), pixel() or painted(). After changing an
 * axis's limits, call layout() again so that positions match.
 */
#pragma once

// A chart of 400 x 300 units with a left and a bottom axis on fixed limits, drawn into an image.

#include "chart/TChartOwner.h"
#include "chart/TLineSeries.h"
#include "chart/TPXAxe.h"

#include <QDir>
#include <QImage>
#include <QPainter>

struct ChartFixture {
    explicit ChartFixture(double scale = 1.0)
        : image(int(400 * scale), int(300 * scale), QImage::Format_RGB32) {
        image.fill(Qt::white);
        chart.ScaleX = chart.ScaleY = scale;
        chart.GraphRect = {0, 0, image.width(), image.height()};
        // At scale 1 this spans 60 to 360 across and 20 to 250 down, so limits 0..10 give 30
        // pixels per X unit and 23 per Y unit.
        chart.DrawRect = {int(60 * scale), int(20 * scale), image.width() - int(40 * scale),
                          image.height() - int(50 * scale)};
        x = axis(AK_Bottom, 0, 10, 2);
        y = axis(AK_Left, 0, 10, 2);
        layout();
    }

    TPXAxe* axis(TaxeKind kind, double min, double max, double step) {
        TPXAxe* a = chart.Axeslist.Add(kind);
        a->Min = min;
        a->Max = max;
        a->Step = step;
        // Automatic limits are off so that the data of a test cannot move the axes.
        a->MinAuto = a->MaxAuto = a->StepAuto = false;
        return a;
    }

    // Places the axes as a drawing does, without drawing.
    void layout() {
        QImage scratch(1, 1, QImage::Format_RGB32);
        QPainter p(&scratch);
        platform::Canvas c(p, 96, 96);
        for (int i = 0; i < chart.Axeslist.Count(); ++i) {
            chart.Axeslist.GetAxes(i)->Init_Axe(c, chart.DrawRect);
            chart.Axeslist.GetAxes(i)->Prepare_Ticks(nullptr);
        }
    }

    TLineSeries* series(const QList<QList<double>>& samples) {
        auto s = std::make_unique<TLineSeries>(&chart);
        s->XAxis = x->IDAsse;
        s->YAxis = y->IDAsse;
        for (const auto& v : samples)
            s->Data.AddDataVect(TDataV(v.begin(), v.end()));
        // Taken before the move, which empties s; the list owns the series from then on.
        TLineSeries* raw = s.get();
        chart.Series.Add(std::move(s));
        return raw;
    }

    void draw(const QString& png = {}) {
        {
            // The inner block ends the painter before the image is saved.
            QPainter painter(&image);
            platform::Canvas canvas(painter, 96, 96);
            chart.DrawContents(canvas);
        }
        if (!png.isEmpty())
            image.save(QDir::current().filePath(png));
    }

    // Only the series, over a white image (the axes placed but not drawn).
    void drawSeries(const QString& png = {}) {
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            platform::Canvas canvas(painter, 96, 96);
            chart.DrawSeries(canvas);
        }
        if (!png.isEmpty())
            image.save(QDir::current().filePath(png));
    }

    QPoint at(double vx, double vy) const { return {x->Val2Pix(vx), y->Val2Pix(vy)}; }
    QRgb pixel(double vx, double vy) const { return image.pixel(at(vx, vy)); }
    // Radius 1 checks a 3 x 3 block, which absorbs rounding in at(); positions outside the image
    // are skipped.
    bool painted(double vx, double vy, int radius = 1) const {
        const QPoint p = at(vx, vy);
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx)
                if (image.valid(p.x() + dx, p.y() + dy) &&
                    image.pixel(p.x() + dx, p.y() + dy) != qRgb(255, 255, 255))
                    return true;
        return false;
    }

    TChartOwner chart;
    QImage image;
    TPXAxe* x = nullptr;
    TPXAxe* y = nullptr;
};
