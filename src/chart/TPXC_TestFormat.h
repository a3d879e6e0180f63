#pragma once

#include "chart/TPXCBrush.h"
#include "chart/TPXCPen.h"

// The drawing style of one test: marker fill, line and marker outline, marker shape and size.
// Stored as a collection item: Brush, Pen, Shape, Shape_Dim (always written).
class TPXC_TestFormat {
public:
    TPXCBrush Brush;
    TPXCPen Pen;
    TDotShape Shape = DS_Circle;
    quint16 Shape_Dim = 3;

    static const platform::PropertyTable<TPXC_TestFormat>& properties();
};
