/*
 * Widens a numeric range to round limits and a round step, and turns positive limits into
 * exponents for logarithmic axes. The linear scalings start from baseStep on local copies of the
 * limits, refine its step, then write limits and step back through the reference parameters. The
 * date-time scaling reuses the seconds rule on a span that starts at zero. Checked conversions and
 * a bound on doublings make unusable numbers end in an exception before the results are written.
 */
#include "chart/AxisScaling.h"

#include <cmath>

namespace {

constexpr double log10e = 0.4342944818;
constexpr int maxDoublings = 64;

// The common first steps: local limits adjusted for an empty or tiny range, then a step of 1, 2
// or 5 times a power of ten giving at least three intervals.
double baseStep(double& lower, double& upper) {
    // A range of 3 to 17 has L = 1.146, so t is 10; 1.4 and 2.8 intervals are too few, 7 are
    // enough, and the step is 10 / 5 = 2. NaN and infinite limits reach CheckedTrunc, which
    // throws.
    double range = upper - lower;
    if (range <= 0 || std::fabs(upper / range) > 1000) {
        // The upper limit is set first because both new limits derive from the old lower one: 5 to
        // 5 becomes 4.5 to 5.5.
        upper = lower + 0.5;
        lower = lower - 0.5;
        range = 1;
    }
    double L = std::log(range) * log10e;
    // Truncation goes toward zero, so ranges below 1 need one less to reach the lower power: 0.5
    // gives -1.301 and t = 0.1.
    if (L < 0)
        L -= 1;
    // The factor lifts a logarithm that rounding left just under a whole number, such as 2.9999999
    // for a range of 1000.
    const qint64 k = CheckedTrunc(L * 1.001);
    const double t = std::exp(double(k) / log10e);
    for (double div : {1.0, 2.0, 5.0, 10.0, 20.0, 50.0})
        if (div * range / t >= 3)
            return t / div;
    return t / 100;
}

double doubled(double step, int& count) {
    // The caller keeps the count, so loops that share one counter share the limit as well.
    if (++count > maxDoublings)
        throw ChartArithmeticError();
    return step * 2;
}

void checkStep(double step) {
    // The negated comparison also catches NaN, which would pass a test for step <= 0.
    if (!(step > 0) || !std::isfinite(step))
        throw ChartArithmeticError();
}

template <size_t N>
void scaleTimeLike(bool MinAuto, bool MaxAuto, double& Min, double& Max, double& Step,
                   const double (&units)[N], bool millis) {
    double lower = Min, upper = Max;
    double step = baseStep(lower, upper);
    bool rounded = false;
    // The units must run from large to small, since the first one below the step wins: a step of
    // 200 s passes 300, meets 60 and becomes 180.
    for (double unit : units) {
        if (step > unit) {
            step = double(CheckedTrunc(step / unit)) * unit;
            rounded = true;
            break;
        }
    }
    if (!rounded) {
        if (millis)
            step = 1;
        else if (step > 1)
            step = double(CheckedTrunc(step));
    }
    checkStep(step);

    // Moves the top up to a multiple of the step: 1000 with step 180 truncates to 900 and becomes
    // 1080. A negative limit is already rounded up by the truncation.
    double top = double(CheckedTrunc(upper / step)) * step;
    if (top < upper)
        top += step;
    if (millis) {
        // A span of 25 ms falls through the units to a step of 1; its 25 intervals exceed 20, so
        // the step doubles to 2.
        int doublings = 0;
        while (CheckedTrunc((top - lower) / step) > 20)
            step = doubled(step, doublings);
    }
    qint64 n = CheckedTrunc((top - lower) / step);
    if (top - double(n) * step > lower)
        ++n;
    const double bottom = top - double(n) * step;

    if (MinAuto && MaxAuto) {
        Min = bottom;
        Max = top;
    } else if (MinAuto) {
        Min = Max - double(n) * step;
    } else {
        Max = Min + double(n) * step;
    }
    Step = step;
}

} // namespace

void AutoScaleTime(bool MinAuto, bool MaxAuto, double& Min, double& Max, double& Step) {
    static const double units[] = {18000, 3600, 1800, 600, 300, 60, 30, 5};
    scaleTimeLike(MinAuto, MaxAuto, Min, Max, Step, units, false);
}

void AutoScaleMillisec(bool MinAuto, bool MaxAuto, double& Min, double& Max, double& Step) {
    static const double units[] = {18000000, 3600000, 1800000, 600000, 300000, 60000, 30000,
                                   5000,     1000,    500,     100,    50,     10,    5};
    scaleTimeLike(MinAuto, MaxAuto, Min, Max, Step, units, true);
}

void AutoScaleDateTime(bool MinAuto, bool MaxAuto, double& Min, double& Max, double& Step) {
    // The axis values are days; the seconds rule runs on the span in seconds, and its results
    // are turned back into days.
    const double span = std::fabs(Max - Min) * 86400;
    double lo = 0, hi = span, step = Step * 86400;
    AutoScaleTime(MinAuto, MaxAuto, lo, hi, step);
    // Min is overwritten before Max is computed, so the start is kept here. Steps count from this
    // start, not from midnight: a span of 3600 s gets steps of 600 s.
    const double origin = Min;
    Step = step / 86400;
    Min = origin + lo / 86400;
    Max = origin + hi / 86400;
}

void AutoScaleTicks(bool MinAuto, bool MaxAuto, double& Min, double& Max, double& Step, int TickCount) {
    const int c = TickCount;
    if (!MinAuto && !MaxAuto && c > 0) {
        Step = (Max - Min) / c;
        return;
    }
    double lower = Min, upper = Max;
    double step = baseStep(lower, upper);
    checkStep(step);

    double top = upper;
    if (MaxAuto) {
        top = double(CheckedRound(upper / step)) * step;
        if (top < upper)
            top += step;
    }
    // For 3 to 17 the step is 2 and the top 18, so n is 8 and the candidate 2. The cut to five
    // decimals drops rounding noise from the step.
    const double n = c > 0 ? double(c) : double(CheckedRound((top - lower) / step));
    double candidate = double(CheckedTrunc((top - n * step) * 100000)) / 100000;

    int doublings = 0;
    if (MinAuto) {
        if (candidate < 0 && Min >= 0)
            candidate = 0;
        if (!(Min < candidate)) {
            Min = candidate;
        } else {
            const double from = MaxAuto ? top : Max;
            // A fixed count can leave the lower limit above the data. With 4 intervals the
            // candidate is 18 - 8 = 10, above 3; doubling the step to 4 gives 2.
            while (Min < candidate) {
                step = doubled(step, doublings);
                candidate = from - n * step;
            }
            if (candidate < 0 && Min >= 0) {
                candidate = 0;
                // Raising the lower limit to 0 shifts the whole axis, so the upper limit is set n
                // steps above it; the loop for MaxAuto then has nothing to add.
                Max = n * step;
            }
            Min = candidate;
        }
    }
    if (MaxAuto) {
        double h = n * step + Min;
        while (h < Max) {
            step = doubled(step, doublings);
            h = n * step + Min;
        }
        Max = h;
    }
    Step = step;
}

void LogAxisLimits(double& Min, double& Max, double Base) {
    if (!(Base > 1) || !std::isfinite(Base))
        Base = 2.718281828;
    if (!std::isfinite(Min) || !std::isfinite(Max)) {
        Min = 0;
        Max = 1;
    }
    if (Min <= 0) {
        Min = 1;
        if (Min > Max)
            Max = Min + 1;
    }
    // The exponents from logarithms, corrected by one where rounding put them off; this replaces
    // a step-by-step search and so ends for every base.
    const double lnBase = std::log(Base);
    // The quotient for 1000 in base 10 can come out just below 3, and floor would give 2; the
    // loops compare real powers and restore 3.
    double a = std::floor(std::log(Min) / lnBase);
    while (std::pow(Base, a) > Min)
        a -= 1;
    while (std::pow(Base, a + 1) <= Min)
        a += 1;
    double e = std::max(a, std::ceil(std::log(Max) / lnBase));
    while (e > a && std::pow(Base, e - 1) >= Max)
        e -= 1;
    while (std::pow(Base, e) < Max)
        e += 1;
    // Equal limits on a power, such as 100 and 100, give 2 twice; the axis still needs one whole
    // decade, here 2 to 3.
    if (e == a)
        e = a + 1;
    Min = a;
    Max = e;
}
