#pragma once

// Checked conversions of data to integers. C++ does not trap on NaN, infinities or overflow, so
// every such conversion in the chart goes through these and raises ChartArithmeticError, the
// error by which a computation (an axis scaling, for one) is given up.

#include <QtGlobal>
#include <stdexcept>

class ChartArithmeticError : public std::runtime_error {
public:
    ChartArithmeticError() : std::runtime_error("Invalid floating point operation") {}
};

// Toward zero; NaN, infinities and values beyond the 64-bit range raise ChartArithmeticError.
qint64 CheckedTrunc(double value);
// To the nearest, a half to the even neighbour; the same checks.
qint64 CheckedRound(double value);
