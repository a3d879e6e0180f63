#pragma once

#include "platform/canvas/Canvas.h"
#include "platform/canvas/PainterState.h"

#include <QPicture>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

// A recorded drawing, made for a reference device and played back stretched into any rectangle.
// The drawing works in the reference device's pixels and resolution (the frame); playing scales
// the frame onto the target rectangle, so a chart recorded for a printer keeps its proportions
// on the screen and the other way round.
//
// The recording is a list of items played in turn: recorded pictures (QPicture) for most of the
// drawing, and runs of polylines kept as arrays of points with the painter state they are drawn
// under. A curve of many points is kept and played without being serialised, checksummed and
// parsed again; it draws exactly what the same polylines recorded in the picture draw.
class MetafileRecorder;

class Metafile {
public:
    Metafile() = default;

    // Records `draw` on a canvas of frame.size() pixels whose resolution is dpiX/dpiY.
    static Metafile record(const QSize& frame, int dpiX, int dpiY, const std::function<void(Canvas&)>& draw);

    bool isEmpty() const { return frame_.isEmpty(); }
    QSize frame() const { return frame_; }
    int dpiX() const { return dpiX_; }
    int dpiY() const { return dpiY_; }

    // Draws the recording with its frame mapped onto `target`.
    void play(QPainter& painter, const QRectF& target) const;

    // The recording as bytes (frame, resolution, then QPicture's own data, runs of points
    // included), and back: fromData gives an empty metafile for bytes it cannot read.
    QByteArray data() const;
    static Metafile fromData(const QByteArray& bytes);

    // Points held in runs (not in pictures), for looking at a recording.
    qsizetype runPoints() const;

    // Whether recordings keep polyline runs as arrays (the default) or record them into the
    // picture like any other drawing (as a reference to compare with).
    static void setKeepRunsInBulk(bool keep);
    static bool keepRunsInBulk();

    // A long run drawn with a wide pen is stroked as one outline of all its points; on a raster
    // image it is played in pieces of about this many points instead (0: whole), each piece
    // starting one segment before the last one ended, where that sets exactly the same pixels:
    // an opaque solid pen without antialiasing, with flat caps, or round caps and joins (the
    // pieces then flat-capped, the run's two round caps drawn on their own). Other devices
    // (paper, recordings) get the whole run.
    static void setRunPiece(int points);
    static int runPiece();

private:
    friend class MetafileRecorder;
    struct Runs {
        PainterState state;
        std::vector<QPointF> points;
        std::vector<int> lengths;
    };
    struct Item {
        QPicture picture;
        std::shared_ptr<Runs> runs; // when set, the item is these runs
    };
    void playItems(QPainter& painter) const;
    QPicture flattened() const;

    std::shared_ptr<const std::vector<Item>> items_;
    QSize frame_;
    int dpiX_ = 96;
    int dpiY_ = 96;
};

// Reached through Canvas::recorder() while a Metafile is recorded. Drawing that sends runs of
// polylines (one pen, many points) opens a layer: a painter of its own, starting from a
// default state, whose drawing is played after what the canvas's painter drew before the
// layer and before what it draws after. The canvas's painter is not used while a layer is
// open, and a layer opens and ends at the same save() depth of it.
class MetafileRecorder {
public:
    ~MetafileRecorder();
    MetafileRecorder(const MetafileRecorder&) = delete;
    MetafileRecorder& operator=(const MetafileRecorder&) = delete;

    QPainter& beginLayer();
    // The layer's painter; after polyline() it is inactive until resumeLayer().
    QPainter& layerPainter() { return layer_; }
    // Adds an open polyline drawn under `state`, after what the layer drew so far.
    void polyline(const PainterState& state, const QPoint* points, int count);
    // Begins the layer's painter again, in a default state (the caller sets its state).
    void resumeLayer();
    void endLayer();

private:
    friend class Metafile;
    MetafileRecorder(QPainter& main, const QRect& bounds) : main_(main), bounds_(bounds) {}
    void openPicture(QPainter& painter);
    void closePicture(QPainter& painter);

    QPainter& main_;
    QRect bounds_;
    QPicture current_;
    std::vector<Metafile::Item> items_;
    PainterState mainState_;
    QPainter layer_;
    bool inLayer_ = false;
};

} // namespace platform
