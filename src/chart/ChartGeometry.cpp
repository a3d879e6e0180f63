/*
 * Fits a straight line to points and places a box in a zone. Both routines leave their outputs
 * untouched when they have no result.
 */
#include "chart/ChartGeometry.h"

#include <cmath>

bool LeastSquaresLine(const TDatXY& points, double& slope, double& intercept) {
    const qsizetype n = points.size();
    if (n < 2)
        return false;
    long double sx = 0, sy = 0, sxy = 0, sxx = 0;
    for (const TPntXY& p : points) {
        sx += p.X;
        sy += p.Y;
        sxy += (long double)p.X * p.Y;
        sxx += (long double)p.X * p.X;
    }
    // For (0, 1) and (1, 3) d is 1 - 2 = -1, the slope (4 - 6) / -1 = 2 and the intercept (3 - 4)
    // / -1 = 1. Equal X values make d zero.
    const long double d = sx * sx - n * sxx;
    if (d == 0 || !std::isfinite(d))
        return false;
    const long double a = (sx * sy - n * sxy) / d;
    const long double b = (sx * sxy - sxx * sy) / d;
    if (!std::isfinite(a) || !std::isfinite(b))
        return false;
    slope = double(a);
    intercept = double(b);
    return true;
}

void AlignRectInZone(const TRect& zone, int width, int height, TChartAlign align, TRect& result) {
    int left, top;
    switch (align) {
    case CA_Left:
    case CA_Top:
        left = zone.Left;
        top = zone.Top;
        break;
    case CA_Right:
        left = zone.Left + zone.Width() - width;
        top = zone.Top;
        break;
    case CA_Bottom:
        left = zone.Left;
        top = zone.Top + zone.Height() - height;
        break;
    default:
        // Other alignments keep the caller's rectangle.
        return;
    }
    result = {left, top, left + width, top + height};
}
