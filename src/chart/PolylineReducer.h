#pragma once

// A paint device that passes every drawing operation on to another painter, except that runs
// of connected one-segment lines and open polylines are sent as one polyline holding, for each
// pixel column it crosses, only the first, lowest, highest and last point. A curve of a million
// samples across 1600 columns is recorded as a few thousand points and looks the same.
//
//     PolylineReducer reducer(target, size, dpiX, dpiY);
//     QPainter p(&reducer);          // draw as usual ...
//     p.end();                       // ... the last run is flushed here
//
// The target keeps its own state: the reducer sets the target's pen, brush, font, transform and
// clip as the drawing sets its own, and puts the target's state back when it ends.

#include <QPaintDevice>
#include <QPainter>
#include <memory>

class PolylineReducer : public QPaintDevice {
public:
    PolylineReducer(QPainter& target, const QSize& size, int dpiX, int dpiY);
    ~PolylineReducer() override;

    QPaintEngine* paintEngine() const override;

    // Reduces the points of an open polyline in place (see the header comment).
    static void Reduce(QList<QPoint>& points);

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    class Engine;
    std::unique_ptr<Engine> engine_;
    QSize size_;
    int dpiX_, dpiY_;
};
