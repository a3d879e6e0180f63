/*
 * Draws GDI-style shapes and text through a borrowed QPainter. Pen and brush go to the painter as
 * soon as they are selected, whereas the font is only kept and is converted when text is measured
 * or drawn. Code that changes the painter's pen or brush directly leaves the canvas's own copies
 * behind.
 */
#include "platform/canvas/Canvas.h"

#include <QFontMetrics>
#include <QPaintDevice>

namespace platform {

Canvas::Canvas(QPainter& painter, int dpiX, int dpiY) : painter_(painter) {
    QPaintDevice* device = painter.device();
    // A positive argument wins, then the device's own resolution; 96 stands in when the painter
    // has no device.
    dpiX_ = dpiX > 0 ? dpiX : (device ? device->logicalDpiX() : 96);
    dpiY_ = dpiY > 0 ? dpiY : (device ? device->logicalDpiY() : 96);
    font_.PixelsPerInch = dpiY_;
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setPen(pen_.toQPen());
    applyBrush();
}

GeometricPen Canvas::selectPen(const GeometricPen& pen) {
    GeometricPen previous = pen_;
    pen_ = pen;
    painter_.setPen(pen_.toQPen());
    return previous;
}

QBrush Canvas::qtBrush() const {
    const QColor c = toQColor(brush_.Color);
    switch (brush_.Style) {
    case BrushStyle::Solid:
        return QBrush(c);
    case BrushStyle::Clear:
        return QBrush(Qt::NoBrush);
    case BrushStyle::Horizontal:
        return QBrush(c, Qt::HorPattern);
    case BrushStyle::Vertical:
        return QBrush(c, Qt::VerPattern);
    case BrushStyle::FDiagonal:
        return QBrush(c, Qt::FDiagPattern);
    case BrushStyle::BDiagonal:
        return QBrush(c, Qt::BDiagPattern);
    case BrushStyle::Cross:
        return QBrush(c, Qt::CrossPattern);
    case BrushStyle::DiagCross:
        return QBrush(c, Qt::DiagCrossPattern);
    }
    // Reached only by a value outside the enumerators, which is painted as solid.
    return QBrush(c);
}

void Canvas::applyBrush() {
    painter_.setBrush(qtBrush());
}

void Canvas::setBrush(const Brush& brush) {
    brush_.assignBrush(brush);
    applyBrush();
}

void Canvas::setFont(const Font& font) {
    // The caller's PixelsPerInch comes along, so size() then converts by that value and not by
    // dpiY_.
    font_ = font;
}

void Canvas::moveTo(int x, int y) {
    position_ = QPoint(x, y);
}

void Canvas::lineTo(int x, int y) {
    painter_.drawLine(position_, QPoint(x, y));
    position_ = QPoint(x, y);
}

void Canvas::polyline(const QList<QPoint>& points) {
    if (points.size() >= 2)
        painter_.drawPolyline(points.constData(), int(points.size()));
}

void Canvas::polygon(const QList<QPoint>& points) {
    if (points.size() >= 2)
        painter_.drawPolygon(points.constData(), int(points.size()));
}

void Canvas::rectangle(int left, int top, int right, int bottom) {
    if (right <= left || bottom <= top)
        return;
    // A QRect made from two points includes both, so for (0, 0, 10, 10) the last filled column is
    // 10 - 2 = 8; a side of 1 has no inside to fill.
    if (pen_.null) {
        // With no outline GDI fills only the inside of where the outline would run: one pixel
        // less to the right and at the bottom.
        if (right - left >= 2 && bottom - top >= 2)
            fillRect(QRect(QPoint(left, top), QPoint(right - 2, bottom - 2)));
        return;
    }
    // Qt draws a one-pixel outline one pixel beyond the QRect's width and height, hence the extra
    // -1: (0, 0, 10, 10) gives width 9 and edges on pixels 0 and 9.
    painter_.drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
}

void Canvas::ellipse(int left, int top, int right, int bottom) {
    if (right <= left || bottom <= top)
        return;
    painter_.drawEllipse(QRect(left, top, right - left - 1, bottom - top - 1));
}

void Canvas::fillRect(const QRect& rect) {
    if (brush_.Style != BrushStyle::Clear)
        painter_.fillRect(rect, qtBrush());
}

QSize Canvas::textExtent(const QString& text) const {
    // Measured for the painter's device, as in textOut, so that extent and drawn text agree.
    const QFontMetrics fm(font_.toQFont(), painter_.device());
    return QSize(fm.horizontalAdvance(text), fm.height());
}

void Canvas::textOut(int x, int y, const QString& text) {
    if (text.isEmpty())
        return;
    const QFont qf = font_.toQFont();
    const QFontMetrics fm(qf, painter_.device());
    const int w = fm.horizontalAdvance(text);
    int dx = 0;
    // TA_CENTER (6) contains the TA_RIGHT bit (2), so the whole mask is compared first; otherwise
    // centred text would be taken for right-aligned. TA_BASELINE (24) and TA_BOTTOM (8) need the
    // same order below.
    if ((textAlign_ & TA_CENTER) == TA_CENTER)
        dx = -w / 2;
    else if (textAlign_ & TA_RIGHT)
        dx = -w;
    // Distance from the reference point down to the baseline: with ascent 12 and descent 3 it is
    // 12 for top, 0 for baseline and -3 for bottom alignment.
    int baseline = fm.ascent();
    if ((textAlign_ & TA_BASELINE) == TA_BASELINE)
        baseline = 0;
    else if (textAlign_ & TA_BOTTOM)
        baseline = -fm.descent();

    // The save and restore confine the shift, rotation, font and text colour to this call, so the
    // selected pen stays in force.
    painter_.save();
    painter_.translate(x, y);
    // QPainter turns clockwise for positive angles, so the sign flips: 900 becomes -90 degrees and
    // the text runs upwards. Translating first makes the reference point the centre of the turn.
    if (font_.Orientation != 0)
        painter_.rotate(-font_.Orientation / 10.0);
    // Filled after the rotation so that the background turns with the text; hatched styles give a
    // plain colour here.
    if (brush_.Style != BrushStyle::Clear)
        painter_.fillRect(QRect(dx, baseline - fm.ascent(), w, fm.ascent() + fm.descent()),
                          toQColor(brush_.Color));
    painter_.setFont(qf);
    painter_.setPen(toQColor(font_.Color));
    painter_.drawText(QPoint(dx, baseline), text);
    painter_.restore();
}

void Canvas::setClipRect(const QRect& rect) {
    painter_.setClipRect(rect);
}

void Canvas::setClipRegion(const QRegion& region) {
    painter_.setClipRegion(region);
}

void Canvas::clearClip() {
    painter_.setClipping(false);
}

} // namespace platform
