#include "chart/ChartMath.h"

#include <cmath>

namespace {
void check(double v) {
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    if (!std::isfinite(v) || v >= 9223372036854775808.0 || v < -9223372036854775808.0)
        throw ChartArithmeticError();
}
} // namespace

qint64 CheckedTrunc(double value) {
    const double t = std::trunc(value);
    check(t);
    return qint64(t);
}

qint64 CheckedRound(double value) {
    const double r = std::nearbyint(value); // the default rounding mode: half to even
    check(r);
    return qint64(r);
}
