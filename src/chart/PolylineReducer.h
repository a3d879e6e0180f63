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
//
// Given the recorder of a Metafile that the target records into, the reducer draws into a layer
// of that recording instead and hands it the reduced polylines as runs of points; the caller ends
// the layer (MetafileRecorder::endLayer) once the reducer's painter has ended.

#include <QPaintDevice>
#include <QPainter>
#include <memory>

namespace platform {
class MetafileRecorder;
}

class PolylineReducer : public QPaintDevice {
public:
    PolylineReducer(QPainter& target, const QSize& size, int dpiX, int dpiY,
                    platform::MetafileRecorder* recorder = nullptr);
    ~PolylineReducer() override;

    QPaintEngine* paintEngine() const override;

    // Reduces the points of an open polyline in place (see the header comment).
    static void Reduce(QList<QPoint>& points);

    // Builds one reduced polyline point by point, without holding the points it leaves out:
    // the points of a finished column are those Reduce keeps of it.
    //
    //     PolylineReducer::Line line;
    //     for (...) line.add(p);
    //     canvas.polyline(line.points()); line.clear();
    class Line {
    public:
        void add(QPoint p);
        // The reduced points so far, the current column included.
        const QList<QPoint>& points();
        // Points added since the last clear (before reduction).
        qsizetype added() const { return added_; }
        void clear();

    private:
        void startColumn(QPoint p);
        void closeColumn();

        QList<QPoint> out_;
        qsizetype added_ = 0;
        // The open column: its first, lowest, highest and last point, with their positions.
        QPoint first_, lo_, hi_, last_;
        qsizetype loAt_ = 0, hiAt_ = 0, lastAt_ = 0;
        bool open_ = false;
    };

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    class Engine;
    std::unique_ptr<Engine> engine_;
    QSize size_;
    int dpiX_, dpiY_;
};

inline void PolylineReducer::Line::add(QPoint p) {
    ++added_;
    if (!open_ || p.x() != first_.x()) {
        startColumn(p);
        return;
    }
    ++lastAt_;
    last_ = p;
    if (p.y() < lo_.y()) {
        lo_ = p;
        loAt_ = lastAt_;
    }
    if (p.y() > hi_.y()) {
        hi_ = p;
        hiAt_ = lastAt_;
    }
}
