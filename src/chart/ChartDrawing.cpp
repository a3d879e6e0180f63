/*
 * Translates chart pens into device pens and uses them to draw markers and legend samples, and
 * sets up fonts for drawing and measuring text. DrawStyleSample combines the pen conversion, the
 * marker routine and a guard that brings back the earlier pen. The font routines change the font
 * held by the canvas, so their effect lasts beyond the call; MeasureText avoids that by working on
 * a canvas of its own.
 */
#include "chart/ChartDrawing.h"

#include <QImage>
#include <cmath>

using platform::Canvas;
using platform::GeometricPen;
using platform::PenStyle;

GeometricPen CreateGdiPen(const TPXCPen& pen, int width) {
    const int w = width <= 0 ? 1 : width;
    if (pen.Style == PenStyle::Clear)
        return GeometricPen::nullPen();
    GeometricPen g;
    g.color = platform::toQColor(pen.Color);
    g.width = w;
    switch (pen.EndStyle) {
    case esRound:
        g.cap = GeometricPen::Cap::Round;
        g.join = GeometricPen::Join::Round;
        break;
    case esSquare:
        g.cap = GeometricPen::Cap::Square;
        g.join = GeometricPen::Join::Bevel;
        break;
    case esFlat:
        g.cap = GeometricPen::Cap::Flat;
        g.join = GeometricPen::Join::Miter;
        break;
    }
    // With w = 3 the dash is 12, the dot 2 and the gap 6 pixels, so the pattern grows with the
    // pen. The dot stays at least 1 because of the added pixel.
    const int dash = 4 * w;
    const int dot = w / 2 + 1;
    const int gap = 2 * w;
    switch (pen.Style) {
    case PenStyle::Dash:
        g.pattern = {dash, gap, dash, gap};
        break;
    case PenStyle::Dot:
        g.pattern = {dot, gap, dot, gap};
        break;
    case PenStyle::DashDot:
        g.pattern = {dot, gap, dash, gap};
        break;
    case PenStyle::DashDotDot:
        g.pattern = {dot, gap, dot, gap, dash, gap};
        break;
    default:
        // Gaps of zero length join the dashes into an unbroken line.
        g.pattern = {dash, 0, dash, 0};
        break;
    }
    return g;
}

namespace {

void line(Canvas& c, int x1, int y1, int x2, int y2) {
    c.moveTo(x1, y1);
    c.lineTo(x2, y2);
}

// Selects the previous pen again when it goes out of scope.
class PenGuard {
public:
    explicit PenGuard(Canvas& c) : canvas_(c), previous_(c.pen()) {}
    ~PenGuard() { canvas_.selectPen(previous_); }
    // A copied guard would select the old pen a second time, possibly after another pen had been
    // chosen.
    PenGuard(const PenGuard&) = delete;
    PenGuard& operator=(const PenGuard&) = delete;

private:
    Canvas& canvas_;
    // Held by value, because the canvas's own pen changes while the guard lives.
    GeometricPen previous_;
};

} // namespace

void DrawDotShape(Canvas& c, int X, int Y, int w, int h, TDotShape shape, unsigned sides) {
    // These edges serve the square, the X and the cross; the other shapes use the full half-sizes.
    // With X = 50, w = 4 and no left bit, a square runs from 50 to 54.
    const int left = (sides & DS_SideLeft) ? X - w : X;
    const int right = (sides & DS_SideRight) ? X + w : X;
    const int top = (sides & DS_SideTop) ? Y - h : Y;
    const int bottom = (sides & DS_SideBottom) ? Y + h : Y;
    switch (shape) {
    case DS_Circle:
        c.ellipse(X - w, Y - h, X + w, Y + h);
        break;
    case DS_Diamond:
        c.polygon({{X, Y - h}, {X + w, Y}, {X, Y + h}, {X - w, Y}});
        break;
    case DS_Square:
        c.rectangle(left, top, right, bottom);
        break;
    case DS_hourglass:
        // The corner order makes two edges cross in the centre, which yields two triangles instead
        // of a box.
        c.polygon({{X - w, Y - h}, {X + w, Y - h}, {X - w, Y + h}, {X + w, Y + h}});
        break;
    case DS_X:
        line(c, left, top, right, bottom);
        line(c, right, top, left, bottom);
        break;
    case DS_Cross:
        line(c, X, top, X, bottom);
        line(c, left, Y, right, Y);
        break;
    case DS_TriangleUP:
        c.polygon({{X, Y - h}, {X + w, Y + h}, {X - w, Y + h}});
        break;
    case DS_TriangleDWN:
        c.polygon({{X - w, Y - h}, {X + w, Y - h}, {X, Y + h}});
        break;
    case DS_Xquad:
        // The outline comes before the diagonals, because a filling brush would otherwise cover
        // them.
        c.polygon({{X - w, Y - h}, {X + w, Y - h}, {X + w, Y + h}, {X - w, Y + h}});
        line(c, X - w, Y - h, X + w, Y + h);
        line(c, X + w, Y - h, X - w, Y + h);
        break;
    case DS_XCircle:
        c.ellipse(X - w, Y - h, X + w, Y + h);
        // The strokes are 2 pixels shorter than the half-sizes: w = 10 reaches 8 pixels to each
        // side.
        line(c, X - (w - 2), Y - (h - 2), X + (w - 2), Y + (h - 2));
        line(c, X + (w - 2), Y - (h - 2), X - (w - 2), Y + (h - 2));
        break;
    case DS_Null:
        break;
    }
}

void DrawStyleSample(Canvas& c, const TPXC_TestFormat& style, const TRect& rect, int p) {
    PenGuard guard(c);
    // A copy is made solid so that the style keeps its own dash pattern for the line drawn last.
    TPXCPen solid;
    solid.Assign(style.Pen);
    solid.Style = PenStyle::Solid;
    c.selectPen(CreateGdiPen(solid, p));
    c.setBrush(style.Brush);

    const int W = rect.Width();
    const int H = rect.Height();
    // For H = 20 and p = 2 the half-size s is 8 and y is Top + 10. Subtracting p leaves room for
    // the pen's thickness, and an odd height gives up one more pixel.
    const int s = H / 2 - H % 2 - p;
    const int y = rect.Top + s + p / 2 + 1;
    if (style.Shape != DS_Null)
        DrawDotShape(c, rect.Left + W / 2 + p, y, s, s, style.Shape, DS_AllSides);

    c.selectPen(CreateGdiPen(style.Pen, p));
    // The line runs s / 2 pixels past the rectangle on both sides, 4 pixels for s = 8.
    line(c, rect.Left - s / 2, y, rect.Right + s / 2, y);
}

void FixPrinterFont(Canvas& c) {
    platform::Font& f = c.font();
    // The point size is read before the resolution changes and set again afterwards, so the pixel
    // height follows the new resolution: 12 points at 600 dpi are 100 pixels.
    const int points = f.size();
    const int dpi = c.verticalResolution();
    f.PixelsPerInch = dpi > 0 ? dpi : 360;
    f.setSize(points);
}

void SetCanvasFont(Canvas& c, const platform::Font& font, bool printer) {
    c.setFont(font);
    if (printer)
        FixPrinterFont(c);
}

void MeasureText(const QString& text, const platform::Font& font, bool printer, double scaleX, double scaleY,
                 int& width, int& height) {
    // One pixel is enough, since the text is measured and not drawn. The bitmap is declared before
    // the painter so that it outlives it, as QPainter requires.
    QImage bitmap(1, 1, QImage::Format_RGB32);
    bitmap.setDotsPerMeterX(3780); // 96 dpi
    bitmap.setDotsPerMeterY(3780);
    QPainter painter(&bitmap);
    Canvas c(painter, 96, 96);
    SetCanvasFont(c, font, printer);
    const QSize extent = c.textExtent(text);
    width = int(std::nearbyint(extent.width() * scaleX));
    height = int(std::nearbyint(extent.height() * scaleY));
}

void SetFontAngle(Canvas& c, int degrees) {
    // Orientation counts tenths of a degree, so 45 becomes 450. Call this after SetCanvasFont,
    // which assigns a whole new font.
    c.font().Orientation = degrees * 10;
}

void TextOutAligned(Canvas& c, const QPoint& point, unsigned flags, const QString& text) {
    if (text.isEmpty())
        return;
    // The alignment stays set on the canvas after the call.
    c.setTextAlign(flags);
    c.textOut(point.x(), point.y(), text);
}
