/*
 * Copies a pen and describes its stored properties, the platform pen's entries coming first. A
 * plain pen as source leaves Visible, EndStyle and Dimension as they were, since only a chart pen
 * passes the cast.
 */
#include "chart/TPXCPen.h"

void TPXCPen::Assign(const platform::Pen& source) {
    if (const auto* pen = dynamic_cast<const TPXCPen*>(&source)) {
        Visible = pen->Visible;
        EndStyle = pen->EndStyle;
        Dimension = pen->Dimension;
    }
    assignPen(source);
}

const platform::PropertyTable<TPXCPen>& TPXCPen::properties() {
    static const platform::PropertyTable<TPXCPen> table = [] {
        platform::PropertyTable<TPXCPen> t;
        t.inherit(platform::Pen::properties());
        t.boolean("Visible", &TPXCPen::Visible);
        t.enumeration("EndStyle", &TPXCPen::EndStyle, ChartIdents::penEndStyle());
        t.real("Dimension", &TPXCPen::Dimension);
        return t;
    }();
    return table;
}
