#pragma once

// Automatic limits and steps of the four axis kinds, and whole-exponent limits of logarithmic
// axes. Limits and step are in and out parameters; MinAuto/MaxAuto say which limits may move.
//
// Values that cannot be scaled (NaN or infinite limits, steps that vanish or explode) raise
// ChartArithmeticError, and the caller gives up the scaling of that axis; loops that double the
// step stop after 64 doublings with the same error.

#include "chart/ChartMath.h"

// Seconds axis: the step rounded to whole time units (18000, 3600, 1800, 600, 300, 60, 30, 5 s).
void AutoScaleTime(bool MinAuto, bool MaxAuto, double& Min, double& Max, double& Step);
// Milliseconds axis: units down to 5 ms, at most 20 intervals.
void AutoScaleMillisec(bool MinAuto, bool MaxAuto, double& Min, double& Max, double& Step);
// Date-time axis (days): the seconds rule on the span, with step and limits converted back to
// days.
void AutoScaleDateTime(bool MinAuto, bool MaxAuto, double& Min, double& Max, double& Step);
// Value axis; TickCount > 0 (the tick count of a tied axis) fixes the number of intervals,
// -1 for none. A lower limit of data that are not negative never becomes negative.
void AutoScaleTicks(bool MinAuto, bool MaxAuto, double& Min, double& Max, double& Step, int TickCount);

// Turns the limits into whole exponents of the base (lower: the largest a with base^a <= Min;
// upper: the smallest e > a with base^e >= Max). A base of 1 or less is taken as e, a lower limit
// of 0 or less as 1, non-finite limits as 0 and 1.
void LogAxisLimits(double& Min, double& Max, double Base);
