#pragma once

// A drawing surface on QPainter that keeps the GDI rules the chart was designed for:
// - rectangles and ellipses given as (left, top, right, bottom) exclude the right and bottom
//   edge: Rectangle(0, 0, 10, 10) touches pixels 0 to 9 (0 to 8 with a null pen, which fills
//   only the inside of the outline), FillRect fills 0 to 9;
// - pens are geometric pens with pixel dash patterns (GeometricPen), selected in place of the
//   current one; a null pen draws no outline;
// - text is placed by GDI alignment flags (TA_*) relative to its reference point, drawn on the
//   brush colour, or transparent when the brush is clear, and turned by the font's orientation
//   (tenths of a degree, counter-clockwise) around that point;
// - the vertical resolution is that of the device drawn for (which, for a metafile, is the
//   reference device rather than the recording).

#include "platform/canvas/Brush.h"
#include "platform/canvas/Font.h"
#include "platform/canvas/GeometricPen.h"

#include <QPainter>
#include <QRegion>

namespace platform {

class MetafileRecorder;

// Text alignment flags, as GDI numbers them.
enum TextAlign : unsigned {
    TA_LEFT = 0,
    TA_RIGHT = 2,
    TA_CENTER = 6,
    TA_TOP = 0,
    TA_BOTTOM = 8,
    TA_BASELINE = 24,
};

class Canvas {
public:
    // dpiX/dpiY: the resolution of the device drawn for; 0 takes the painter's device.
    explicit Canvas(QPainter& painter, int dpiX = 0, int dpiY = 0);

    QPainter& painter() { return painter_; }
    // The recording this canvas draws into, when it draws into a Metafile that keeps runs of
    // polylines apart (null otherwise).
    MetafileRecorder* recorder() const { return recorder_; }
    void setRecorder(MetafileRecorder* recorder) { recorder_ = recorder; }
    int horizontalResolution() const { return dpiX_; }
    int verticalResolution() const { return dpiY_; }

    // Selects a pen and returns the one it replaces (so that the caller can select it again).
    GeometricPen selectPen(const GeometricPen& pen);
    const GeometricPen& pen() const { return pen_; }

    void setBrush(const Brush& brush);
    const Brush& brush() const { return brush_; }

    void setFont(const Font& font);
    const Font& font() const { return font_; }
    Font& font() { return font_; }

    void moveTo(int x, int y);
    void lineTo(int x, int y);
    void polyline(const QList<QPoint>& points);
    void polygon(const QList<QPoint>& points);
    void rectangle(int left, int top, int right, int bottom);
    void ellipse(int left, int top, int right, int bottom);
    // Fills with the brush, no outline, right and bottom edges excluded.
    void fillRect(const QRect& rect);

    unsigned textAlign() const { return textAlign_; }
    void setTextAlign(unsigned flags) { textAlign_ = flags; }
    void textOut(int x, int y, const QString& text);
    QSize textExtent(const QString& text) const;

    // Clip to the rectangle (right/bottom excluded) or region; clearClip removes the clip.
    void setClipRect(const QRect& rect);
    void setClipRegion(const QRegion& region);
    void clearClip();

private:
    void applyBrush();
    QBrush qtBrush() const;

    QPainter& painter_;
    MetafileRecorder* recorder_ = nullptr;
    int dpiX_;
    int dpiY_;
    GeometricPen pen_;
    Brush brush_;
    Font font_;
    QPoint position_;
    unsigned textAlign_ = TA_LEFT | TA_TOP;
};

} // namespace platform
