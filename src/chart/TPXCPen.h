#pragma once

#include "chart/PyxChartTypes.h"
#include "platform/canvas/Pen.h"

// A chart pen: the platform pen's colour, mode and style, plus visibility, end style and a width
// in the chart's own unit (`Dimension`), which drawing scales to device pixels. `Width` is kept
// and stored but drawing uses `Dimension` (see CreateGdiPen).
// Stored: Color, Mode, Style, Width, Visible, EndStyle, Dimension.
class TPXCPen : public platform::Pen {
public:
    TPXCPen() = default;

    bool Visible = true;
    TPenEndStyle EndStyle = esRound;
    float Dimension = 1.0f;

    // From a chart pen everything; from a plain pen its colour, mode, style and width.
    void Assign(const platform::Pen& source);

    static const platform::PropertyTable<TPXCPen>& properties();
};
