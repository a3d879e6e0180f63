#pragma once

#include "chart/PyxChartTypes.h"

// The least-squares line through the points: false for fewer than two points, when all X are
// equal, or when the sums overflow (the outputs are then not to be used).
bool LeastSquaresLine(const TDatXY& points, double& slope, double& intercept);

// Places a box of width x height in the zone: at its top-left corner for CA_Left and CA_Top, at
// its top-right for CA_Right, at its bottom-left for CA_Bottom.
void AlignRectInZone(const TRect& zone, int width, int height, TChartAlign align, TRect& result);

inline bool IsInRange(int value, int low, int high) {
    return low <= value && value <= high;
}
