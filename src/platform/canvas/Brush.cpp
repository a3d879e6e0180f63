/*
 * Copies fill settings and describes them to the component stream through a table built on the
 * first call and shared afterwards.
 */
#include "platform/canvas/Brush.h"

namespace platform {

void Brush::assignBrush(const Brush& source) {
    Color = source.Color;
    Style = source.Style;
}

const PropertyTable<Brush>& Brush::properties() {
    static const PropertyTable<Brush> table = [] {
        PropertyTable<Brush> t;
        addColorProperty(t, "Color", &Brush::Color, clWhite);
        // The names follow the order of BrushStyle's enumerators; keep both lists in step.
        t.enumeration("Style", &Brush::Style,
                      {"bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal", "bsBDiagonal",
                       "bsCross", "bsDiagCross"},
                      BrushStyle::Solid);
        return t;
    }();
    return table;
}

} // namespace platform
