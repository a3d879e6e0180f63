#pragma once

#include <QColor>
#include <QList>
#include <QPen>

namespace platform {

// A device pen as a GDI geometric pen describes it: a width in device pixels, a dash pattern
// whose lengths are device pixels (drawn, skipped, drawn, ...), end caps and joins. A null pen
// draws nothing.
struct GeometricPen {
    enum class Cap { Round, Square, Flat };
    enum class Join { Round, Bevel, Miter };

    QColor color = Qt::black;
    int width = 1;
    QList<int> pattern; // empty or no gap: solid
    Cap cap = Cap::Round;
    Join join = Join::Round;
    bool null = false;

    static GeometricPen nullPen();
    bool isSolid() const;
    // The Qt pen that draws the same: Qt dash lengths are in units of the pen width, so the pixel
    // pattern is divided by the width.
    QPen toQPen() const;
};

} // namespace platform
