/*
 * Checks the limits and tick steps computed for time, date-time, plain value and logarithmic axes.
 * Tables of cases go through two small wrappers, which turn the functions' in-out parameters into
 * a returned Scaled, and a shared comparison checks the result within a relative tolerance.
 * Non-finite input must end in ChartArithmeticError on the linear axes, but yields the limits 0
 * and 1 on the logarithmic one.
 */
#include "chart/AxisScaling.h"

#include <QList>
#include <cmath>
#include <gtest/gtest.h>

namespace {

struct Scaled {
    double min, max, step;
};

Scaled run(void (*scale)(bool, bool, double&, double&, double&), bool minAuto, bool maxAuto, double min,
           double max) {
    double step = 0;
    scale(minAuto, maxAuto, min, max, step);
    return {min, max, step};
}

Scaled ticks(bool minAuto, bool maxAuto, double min, double max, int count) {
    double step = 0;
    AutoScaleTicks(minAuto, maxAuto, min, max, step, count);
    return {min, max, step};
}

// Both limits share one tolerance, a millionth of the wanted maximum but at least 1e-6: for 7800 a
// limit may be off by 0.0078.
void expectNear(const Scaled& got, const Scaled& want, const char* what) {
    const double tol = 1e-6 * std::max(1.0, std::fabs(want.max));
    EXPECT_NEAR(got.min, want.min, tol) << what;
    EXPECT_NEAR(got.max, want.max, tol) << what;
    EXPECT_NEAR(got.step, want.step, 1e-6 * std::max(1.0, want.step)) << what;
}

} // namespace

// An automatic upper limit is raised to a whole number of steps: 7300 / 600 is 12.17, so 13 steps
// give 7800. With the upper limit fixed, the same 13 steps are counted down from it: 7300 - 7800 =
// -500.
TEST(AxisScaling, SecondsAndMilliseconds) {
    struct Case {
        const char* what;
        bool millis, minAuto, maxAuto;
        double min, max;
        Scaled want;
    };
    const QList<Case> cases{
        {"0..100 s", false, true, true, 0, 100, {0, 100, 20}},
        {"0..7200 s", false, true, true, 0, 7200, {0, 7200, 600}},
        {"0..7300 s", false, true, true, 0, 7300, {0, 7800, 600}},
        {"0..7300 s, lower fixed", false, false, true, 0, 7300, {0, 7800, 600}},
        {"100..7300 s, upper fixed: 13 steps below it", false, true, false, 100, 7300, {-500, 7300, 600}},
        {"0..15 ms", true, true, true, 0, 15, {0, 15, 1}},
        {"0..100000 ms", true, true, true, 0, 100000, {0, 100000, 20000}},
        {"0..63 ms", true, true, true, 0, 63, {0, 70, 10}},
        {"0..14 ms: a step below 5 ms becomes 1", true, true, true, 0, 14, {0, 14, 1}},
    };
    for (const Case& c : cases) {
        const Scaled got =
            run(c.millis ? AutoScaleMillisec : AutoScaleTime, c.minAuto, c.maxAuto, c.min, c.max);
        expectNear(got, c.want, c.what);
    }
    // Upper fixed: the lower limit is the caller's upper limit minus whole steps.
    const Scaled upperFixed = run(AutoScaleTime, true, false, 100, 7300);
    EXPECT_NEAR(std::fmod(upperFixed.max - upperFixed.min, 600), 0, 1e-9);
}

TEST(AxisScaling, DateTimeStepIsInDays) {
    // One day: the seconds rule gives 7200 s; the axis gets 7200 / 86400 days, twelve ticks.
    const Scaled day = run(AutoScaleDateTime, true, true, 45000, 45001);
    EXPECT_NEAR(day.step, 7200.0 / 86400, 1e-12);
    EXPECT_NEAR(day.min, 45000, 1e-9);
    EXPECT_NEAR(day.max, 45001, 1e-9);
    EXPECT_EQ(std::round((day.max - day.min) / day.step), 12);

    // One hour is 3600 s, six steps of 600 s. The lower limit is fixed here, so it must come back
    // exactly, hence the tolerance of 0.
    const Scaled hour = run(AutoScaleDateTime, false, true, 45000.5, 45000.5 + 1.0 / 24);
    EXPECT_NEAR(hour.step, 600.0 / 86400, 1e-12);
    EXPECT_NEAR(hour.min, 45000.5, 0);
    EXPECT_NEAR(hour.max, 45000.5 + 1.0 / 24, 1e-9);
}

// A count of -1 leaves the number of ticks to the function, a positive count ties it. Tied to 4,
// the range 2..87 becomes 0..160 in steps of 40 when both limits are free, and gets the step (87 -
// 2) / 4 = 21.25 when both are fixed.
TEST(AxisScaling, ValueAxis) {
    struct Case {
        const char* what;
        bool minAuto, maxAuto;
        double min, max;
        int count;
        Scaled want;
    };
    const QList<Case> cases{
        {"0.3..9.7", true, true, 0.3, 9.7, -1, {0, 10, 1}},
        {"-3..9.5: the step doubles", true, true, -3, 9.5, -1, {-14, 10, 4}},
        {"5..5 is taken as 4.5..5.5", true, true, 5, 5, -1, {4.4, 5.6, 0.2}},
        {"tied, 4 ticks, 2..87", true, true, 2, 87, 4, {0, 160, 40}},
        {"tied, fixed limits", false, false, 2, 87, 4, {2, 87, 21.25}},
        {"fixed limits, no tie", false, false, 2, 87, -1, {2, 87, 10}},
        {"1..3", true, true, 1, 3, -1, {1, 3, 0.5}},
    };
    for (const Case& c : cases)
        expectNear(ticks(c.minAuto, c.maxAuto, c.min, c.max, c.count), c.want, c.what);
}

TEST(AxisScaling, FaultsEndTheScalingWithAnArithmeticError) {
    EXPECT_THROW(ticks(true, true, NAN, 5, -1), ChartArithmeticError);
    EXPECT_THROW(ticks(true, true, 0, INFINITY, -1), ChartArithmeticError);
    EXPECT_THROW(run(AutoScaleTime, true, true, -INFINITY, 0), ChartArithmeticError);
    EXPECT_THROW(run(AutoScaleMillisec, true, true, 0, NAN), ChartArithmeticError);
    // A lower limit far below the data: the doubling is bounded.
    EXPECT_THROW(ticks(true, true, -1e300, 1e-300, 2), ChartArithmeticError);
    EXPECT_THROW(CheckedTrunc(1e19), ChartArithmeticError);
    // Halves go to the even neighbour, so 2.5 gives 2 and -3.5 gives -4, while truncation drops
    // the fraction towards zero.
    EXPECT_EQ(CheckedRound(2.5), 2);
    EXPECT_EQ(CheckedRound(-3.5), -4);
    EXPECT_EQ(CheckedTrunc(-3.9), -3);
}

// The limits are replaced by exponents of the base, the lower rounded down and the upper rounded
// up: 0.002..0.5 has the logarithms -2.7 and -0.3 and becomes -3..0. An exact power keeps its
// exponent, so 1000 gives 3. With base e, ln 10 = 2.3 rounds up to 3.
TEST(AxisScaling, LogarithmicLimits) {
    struct Case {
        double min, max, base;
        double a, e;
    };
    const QList<Case> cases{
        {0.002, 0.5, 10, -3, 0}, {5, 5, 10, 0, 1},
        {-4, 50, 10, 0, 2},      {1, 1000, 10, 0, 3},
        {1000, 1001, 10, 3, 4},  {8, 9, 2, 3, 4},
        {1, 10, 0, 0, 3},        {1, 10, 0.5, 0, 3}, // base <= 1: e
        {1, 10, 1, 0, 3},        {NAN, 5, 10, 0, 1},
        {1, INFINITY, 10, 0, 1}, {1e-300, 1e300, 10, -300, 300},
    };
    for (const Case& c : cases) {
        double min = c.min, max = c.max;
        LogAxisLimits(min, max, c.base);
        EXPECT_EQ(min, c.a) << c.min << " " << c.max << " base " << c.base;
        EXPECT_EQ(max, c.e) << c.min << " " << c.max << " base " << c.base;
    }
}
