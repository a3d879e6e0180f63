/*
 * Copies pen settings and describes them to the component stream. The style names have their own
 * accessor, which the property table shares with callers; both lists are built on first use and
 * live until the program ends, so the returned references can be kept.
 */
#include "platform/canvas/Pen.h"

namespace platform {

void Pen::assignPen(const Pen& source) {
    Color = source.Color;
    Mode = source.Mode;
    Style = source.Style;
    Width = source.Width;
}

// The order follows PenStyle: "psClear" at index 5 is PenStyle::Clear.
const QList<QByteArray>& Pen::styleIdents() {
    static const QList<QByteArray> idents{"psSolid",       "psDash",       "psDot",
                                          "psDashDot",     "psDashDotDot", "psClear",
                                          "psInsideFrame", "psUserStyle",  "psAlternate"};
    return idents;
}

const PropertyTable<Pen>& Pen::properties() {
    static const PropertyTable<Pen> table = [] {
        PropertyTable<Pen> t;
        addColorProperty(t, "Color", &Pen::Color, clBlack);
        // These names follow PenMode in the same way, with "pmCopy" at index 4 for PenMode::Copy.
        t.enumeration("Mode", &Pen::Mode,
                      {"pmBlack", "pmWhite", "pmNop", "pmNot", "pmCopy", "pmNotCopy", "pmMergePenNot",
                       "pmMaskPenNot", "pmMergeNotPen", "pmMaskNotPen", "pmMerge", "pmNotMerge", "pmMask",
                       "pmNotMask", "pmXor", "pmNotXor"},
                      PenMode::Copy);
        t.enumeration("Style", &Pen::Style, styleIdents(), PenStyle::Solid);
        t.integer("Width", &Pen::Width, 1);
        return t;
    }();
    return table;
}

} // namespace platform
