#pragma once

#include "platform/canvas/Colors.h"

namespace platform {

enum class BrushStyle { Solid, Clear, Horizontal, Vertical, FDiagonal, BDiagonal, Cross, DiagCross };

// The settings of a fill (stored as Color, Style; defaults white, solid).
class Brush {
public:
    virtual ~Brush() = default;

    TColor Color = clWhite;
    BrushStyle Style = BrushStyle::Solid;

    void assignBrush(const Brush& source);

    static const PropertyTable<Brush>& properties();
};

} // namespace platform
