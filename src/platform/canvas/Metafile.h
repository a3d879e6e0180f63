#pragma once

#include "platform/canvas/Canvas.h"

#include <QPicture>
#include <functional>

namespace platform {

// A recorded drawing, made for a reference device and played back stretched into any rectangle.
// The drawing works in the reference device's pixels and resolution (the frame); playing scales
// the frame onto the target rectangle, so a chart recorded for a printer keeps its proportions
// on the screen and the other way round.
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

    // The recording as bytes (frame, resolution, then QPicture's own data), and back: fromData
    // gives an empty metafile for bytes it cannot read.
    QByteArray data() const;
    static Metafile fromData(const QByteArray& bytes);

private:
    QPicture picture_;
    QSize frame_;
    int dpiX_ = 96;
    int dpiY_ = 96;
};

} // namespace platform
