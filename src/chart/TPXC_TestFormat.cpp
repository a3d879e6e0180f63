/*
 * Builds, once on first use, the property table through which TPXC_TestStyles writes and reads
 * each format. Brush and Pen are nested objects with their own tables; the const accessor serves
 * writing, the other lets reading fill the member in place.
 */
#include "chart/TPXC_TestFormat.h"

const platform::PropertyTable<TPXC_TestFormat>& TPXC_TestFormat::properties() {
    static const platform::PropertyTable<TPXC_TestFormat> table = [] {
        platform::PropertyTable<TPXC_TestFormat> t;
        t.object<TPXCBrush>(
            "Brush", [](const TPXC_TestFormat& f) -> const TPXCBrush& { return f.Brush; },
            [](TPXC_TestFormat& f) -> TPXCBrush& { return f.Brush; }, TPXCBrush::properties());
        t.object<TPXCPen>(
            "Pen", [](const TPXC_TestFormat& f) -> const TPXCPen& { return f.Pen; },
            [](TPXC_TestFormat& f) -> TPXCPen& { return f.Pen; }, TPXCPen::properties());
        t.enumeration("Shape", &TPXC_TestFormat::Shape, ChartIdents::dotShape());
        t.integer("Shape_Dim", &TPXC_TestFormat::Shape_Dim);
        return t;
    }();
    return table;
}
