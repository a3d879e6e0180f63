#pragma once

// Drawing routines shared by the chart classes: device pens from chart pens, point markers, the
// legend sample of a test style, fonts that keep their size on screen and printer, and aligned
// text. All sizes are device pixels.

#include "chart/TPXC_TestFormat.h"
#include "platform/canvas/Canvas.h"

// A geometric pen of `width` pixels (0 or less: 1) in the pen's colour, caps and joins by its
// EndStyle (round/round, square/bevel, flat/mitre) and a dash pattern from its style, with
// dash = 4w, dot = w div 2 + 1, gap = 2w: dash (dash, gap), dot (dot, gap), dash-dot (dot, gap,
// dash, gap), dash-dot-dot (dot, gap, dot, gap, dash, gap), anything else solid. A clear pen
// gives the null pen: it draws nothing (a pattern of zero-length dashes would draw dots).
platform::GeometricPen CreateGdiPen(const TPXCPen& pen, int width);

// Bits of the `sides` set of DrawDotShape.
enum DotSides : unsigned {
    DS_SideLeft = 1,
    DS_SideBottom = 2,
    DS_SideRight = 4,
    DS_SideTop = 8,
    DS_AllSides = 15
};

// A point marker around (X, Y) with half-width w and half-height h, in the canvas's pen and
// brush. A missing side bit shortens the square, the X and the cross to the centre on that side.
void DrawDotShape(platform::Canvas& canvas, int X, int Y, int w, int h, TDotShape shape, unsigned sides);

// The legend sample of a test style in `rect`, pen width `p`: the marker drawn with the pen made
// solid, then a line across the rectangle in the pen's own style. The canvas's pen is selected
// again afterwards, also when drawing fails.
void DrawStyleSample(platform::Canvas& canvas, const TPXC_TestFormat& style, const TRect& rect, int p);

// Assigns the font to the canvas; for a printer then FixPrinterFont.
void SetCanvasFont(platform::Canvas& canvas, const platform::Font& font, bool printer);
// Keeps the canvas font's point size at the device's vertical resolution (360 when the device
// reports none), so that its pixel height is worked out again for that device.
void FixPrinterFont(platform::Canvas& canvas);
// The text's extent on a bitmap of its own (96 dpi, or the printer rule), scaled and rounded
// half to even.
void MeasureText(const QString& text, const platform::Font& font, bool printer, double scaleX, double scaleY,
                 int& width, int& height);
// Turns the canvas font to `degrees` (counter-clockwise).
void SetFontAngle(platform::Canvas& canvas, int degrees);
// Draws the text at the point with the GDI alignment flags; an empty text draws nothing and
// leaves the canvas's alignment unchanged.
void TextOutAligned(platform::Canvas& canvas, const QPoint& point, unsigned flags, const QString& text);
