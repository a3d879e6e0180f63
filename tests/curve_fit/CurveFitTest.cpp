#include "chart/CurveFit.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// A spline set with the points at indexes 1..N (index 0 zero), as the fitted-curve trace builds it.
TMDataBuff splineSet(const QVector<double>& xs, const QVector<double>& ys) {
    TMDataBuff s(2);
    s[0] << 0.0 << xs;
    s[1] << 0.0 << ys;
    return s;
}

TMDataBuff prepared(const QVector<double>& xs, const QVector<double>& ys, int mode, int options = 0) {
    TMDataBuff s = splineSet(xs, ys);
    SplineSetup(s, mode, options);
    return s;
}

struct Fit {
    qint32 result;
    double r = -1;
    QVector<double> coef;
};

Fit fit(const QVector<double>& xs, const QVector<double>& ys, int nCoef, int coefRoom = 8) {
    Fit f;
    f.coef.fill(99.0, coefRoom);
    f.result = PolyFit(xs, ys, nCoef, int(xs.size()), f.r, f.coef);
    return f;
}

} // namespace

TEST(PolyFit, ReproducesExactPolynomials) {
    // A parabola through four points: degree 2 is asked for and allowed (n - 1 = 3 >= 3).
    Fit p = fit({0, 1, 2, 3}, {0, 1, 4, 9}, 3);
    ASSERT_EQ(p.result, PF_Done);
    EXPECT_NEAR(p.coef[0], 0, 1e-12);
    EXPECT_NEAR(p.coef[1], 0, 1e-12);
    EXPECT_NEAR(p.coef[2], 1, 1e-12);
    EXPECT_NEAR(p.r, 1, 1e-12);
    EXPECT_EQ(p.coef[3], 99.0); // not fitted, left as given

    Fit line = fit({0, 1, 2}, {1, 3, 5}, 2);
    ASSERT_EQ(line.result, PF_Done);
    EXPECT_NEAR(line.coef[0], 1, 1e-12);
    EXPECT_NEAR(line.coef[1], 2, 1e-12);
    EXPECT_NEAR(line.r, 1, 1e-12);

    // A cubic through six uneven points with all four coefficients.
    QVector<double> xs{-2, -0.5, 0.3, 1, 2.5, 4}, ys;
    for (double x : xs)
        ys << 2 * x * x * x - x * x + 0.5 * x - 3;
    Fit cubic = fit(xs, ys, 4);
    ASSERT_EQ(cubic.result, PF_Done);
    EXPECT_NEAR(cubic.coef[0], -3, 1e-9);
    EXPECT_NEAR(cubic.coef[1], 0.5, 1e-9);
    EXPECT_NEAR(cubic.coef[2], -1, 1e-9);
    EXPECT_NEAR(cubic.coef[3], 2, 1e-9);
}

TEST(PolyFit, AtMostNMinusOneCoefficients) {
    // Three points allow two coefficients: asking for four fits the line only.
    Fit line = fit({0, 1, 2}, {1, 3, 5}, 4);
    ASSERT_EQ(line.result, PF_Done);
    EXPECT_NEAR(line.coef[0], 1, 1e-12);
    EXPECT_NEAR(line.coef[1], 2, 1e-12);
    EXPECT_EQ(line.coef[2], 99.0);
    EXPECT_EQ(line.coef[3], 99.0);

    // (0,0), (1,1), (2,4) with three coefficients: the least-squares line y = 2x - 1/3.
    Fit p = fit({0, 1, 2}, {0, 1, 4}, 3);
    ASSERT_EQ(p.result, PF_Done);
    EXPECT_NEAR(p.coef[0], -1.0 / 3, 1e-12);
    EXPECT_NEAR(p.coef[1], 2, 1e-12);
    // r^2 = 1 - SSE/SST = 1 - (2/3)/(26/3)
    EXPECT_NEAR(p.r, std::sqrt(1 - 2.0 / 26), 1e-12);

    // Two points: one coefficient, the mean.
    Fit c = fit({0, 4}, {1, 6}, 4);
    ASSERT_EQ(c.result, PF_Done);
    EXPECT_NEAR(c.coef[0], 3.5, 1e-12);
    EXPECT_EQ(c.coef[1], 99.0);
}

TEST(PolyFit, CorrelationCoefficient) {
    // All Y equal: SST = 0, r = 1.
    Fit flat = fit({0, 1, 2, 3}, {2, 2, 2, 2}, 2);
    ASSERT_EQ(flat.result, PF_Done);
    EXPECT_DOUBLE_EQ(flat.r, 1);

    // A falling, noisy line: r is the magnitude of Pearson's coefficient, so it is positive.
    const QVector<double> xs{0, 1, 2, 3, 4}, ys{5, 3.5, 3, 1, 0.2};
    Fit falling = fit(xs, ys, 2);
    ASSERT_EQ(falling.result, PF_Done);
    double mx = 0, my = 0;
    for (int i = 0; i < 5; ++i) {
        mx += xs[i] / 5;
        my += ys[i] / 5;
    }
    double sxy = 0, sxx = 0, syy = 0;
    for (int i = 0; i < 5; ++i) {
        sxy += (xs[i] - mx) * (ys[i] - my);
        sxx += (xs[i] - mx) * (xs[i] - mx);
        syy += (ys[i] - my) * (ys[i] - my);
    }
    EXPECT_LT(falling.coef[1], 0);
    EXPECT_GT(falling.r, 0);
    EXPECT_NEAR(falling.r, std::fabs(sxy / std::sqrt(sxx * syy)), 1e-12);

    // A fit no better than the mean gives 0: y symmetric about a line of slope 0.
    Fit none = fit({0, 1, 2, 3}, {0, 1, 1, 0}, 2);
    ASSERT_EQ(none.result, PF_Done);
    EXPECT_NEAR(none.coef[1], 0, 1e-12);
    EXPECT_NEAR(none.r, 0, 1e-7);
}

TEST(PolyFit, Failures) {
    EXPECT_EQ(fit({0, 1, 2}, {1, 2, 3}, 0).result, PF_NoCoefficient);
    EXPECT_EQ(fit({1}, {1}, 2).result, PF_TooFewPoints);
    EXPECT_EQ(fit({}, {}, 0).result, PF_NoCoefficient);

    // Every X the same: the normal equations are singular.
    Fit same = fit({1, 1, 1}, {1, 2, 3}, 2);
    EXPECT_EQ(same.result, PF_Singular);

    // x^4 of X around 1e100 overflows: a failure, never coefficients that are not numbers.
    Fit huge = fit({1e100, 2e100, 3e100, 4e100}, {1, 2, 3, 4}, 3);
    EXPECT_EQ(huge.result, PF_NotFinite);
    // Values that stay finite in the sums but give non-finite coefficients fail the same way.
    Fit nan = fit({0, 1, 2}, {0, std::nan(""), 2}, 2);
    EXPECT_EQ(nan.result, PF_NotFinite);

    // Too little room for the coefficients is the caller's error.
    QVector<double> coef(1);
    double r = 0;
    EXPECT_THROW(PolyFit(QVector<double>{0, 1, 2}, QVector<double>{0, 1, 2}, 2, 3, r, coef),
                 std::invalid_argument);
}

// The least-squares fit worked out over the whole design matrix of powers, as the textbook does.
Fit designMatrixFit(const QVector<double>& xs, const QVector<double>& ys, int nCoef) {
    const int n = int(xs.size());
    nCoef = std::min(nCoef, n - 1);
    matrix A(n, QVector<double>(nCoef, 1.0));
    for (int i = 0; i < n; ++i)
        for (int j = 1; j < nCoef; ++j)
            A[i][j] = A[i][j - 1] * xs[i];
    QVector<double> b;
    matrix M;
    NormalEquations(A, ys, nCoef, n, b, M);
    Fit f;
    bool isSingular = false;
    GaussJordan(M, b, isSingular, nCoef, f.coef);
    double sumY = 0.0, sumY2 = 0.0, sse = 0.0;
    for (int i = 0; i < n; ++i) {
        double fitted = 0.0;
        for (int j = 0; j < nCoef; ++j)
            fitted += f.coef[j] * A[i][j];
        sumY += ys[i];
        sumY2 += ys[i] * ys[i];
        sse += (fitted - ys[i]) * (fitted - ys[i]);
    }
    const double sst = sumY2 - sumY * sumY / n;
    const double q = sst == 0.0 ? 0.0 : sse / sst;
    f.r = q >= 1.0 ? 0.0 : std::sqrt(1.0 - q);
    f.result = PF_Done;
    return f;
}

// Bit for bit: the fit without the design matrix gives the very coefficients and r of the fit over
// it, so that drawn curves stay where they were.
TEST(PolyFit, EqualsTheFitOverTheDesignMatrixBitForBit) {
    struct Case {
        int n, nCoef;
        double x0, step, noise;
        bool shuffled;
    };
    const Case cases[] = {
        {3, 5, 0.5, 1.0, 0.0, false},       // fewer points than coefficients
        {50, 2, -10, 0.37, 0.5, false},     // a line through negative X
        {20000, 5, 3.0, 0.0021, 0.8, true}, // a plastic range: 4th degree, noisy, X out of order
        {5000, 7, 100.0, 0.3, 2.0, false},  // large powers
        {997, 4, -1.0, 0.002, 0.01, true},
    };
    for (const Case& c : cases) {
        QVector<double> xs(c.n), ys(c.n);
        quint32 seed = 12345u + quint32(c.n);
        for (int i = 0; i < c.n; ++i) {
            seed = seed * 1664525u + 1013904223u;
            const double jitter = (double(seed >> 8) / double(1u << 24) - 0.5) * c.noise;
            xs[i] = c.x0 + c.step * i + jitter * c.step;
            ys[i] = 70 - 0.02 * (xs[i] - 30) * (xs[i] - 30) + jitter;
        }
        if (c.shuffled)
            for (int i = c.n - 1; i > 0; --i) {
                seed = seed * 1664525u + 1013904223u;
                const int j = int(seed % quint32(i + 1));
                std::swap(xs[i], xs[j]);
                std::swap(ys[i], ys[j]);
            }
        SCOPED_TRACE(testing::Message() << "n " << c.n << ", coefficients " << c.nCoef);
        const Fit expected = designMatrixFit(xs, ys, c.nCoef);
        const Fit got = fit(xs, ys, c.nCoef);
        ASSERT_EQ(got.result, PF_Done);
        EXPECT_EQ(got.r, expected.r);
        for (int j = 0; j < expected.coef.size(); ++j)
            EXPECT_EQ(got.coef[j], expected.coef[j]) << "coefficient " << j;

        // The sums themselves, against the normal equations of the design matrix.
        const int nCoef = std::min(c.nCoef, c.n - 1);
        matrix A(c.n, QVector<double>(nCoef, 1.0));
        for (int i = 0; i < c.n; ++i)
            for (int j = 1; j < nCoef; ++j)
                A[i][j] = A[i][j - 1] * xs[i];
        QVector<double> b1, b2;
        matrix M1, M2;
        NormalEquations(A, ys, nCoef, c.n, b1, M1);
        PowerSums(xs, ys, nCoef, c.n, b2, M2);
        EXPECT_EQ(b2, b1);
        EXPECT_EQ(M2, M1);
    }
}

TEST(GaussJordan, InvertsAndSolves) {
    // A system that needs row exchanges (zero on the diagonal).
    matrix M{{0, 2, 1}, {1, 1, 0}, {3, 0, 1}};
    const matrix original = M;
    const QVector<double> b{5, 3, 6}; // solution 1, 2, 1... checked below
    QVector<double> x;
    bool singular = true;
    GaussJordan(M, b, singular, 3, x);
    EXPECT_FALSE(singular);
    for (int i = 0; i < 3; ++i) {
        double s = 0;
        for (int k = 0; k < 3; ++k)
            s += original[i][k] * x[k];
        EXPECT_NEAR(s, b[i], 1e-12);
        for (int j = 0; j < 3; ++j) {
            double p = 0;
            for (int k = 0; k < 3; ++k)
                p += original[i][k] * M[k][j];
            EXPECT_NEAR(p, i == j ? 1.0 : 0.0, 1e-12) << i << "," << j;
        }
    }
}

TEST(GaussJordan, SingularSystemRaises) {
    matrix M{{1, 2}, {2, 4}};
    QVector<double> x;
    bool singular = false;
    try {
        GaussJordan(M, QVector<double>{1, 2}, singular, 2, x);
        FAIL() << "no error";
    } catch (const EMathError& e) {
        EXPECT_STREQ(e.what(), "Error in GaussJordan2: matrix is singular");
    }
    EXPECT_TRUE(singular);
}

TEST(SplineSetup, StateCodes) {
    struct Case {
        QVector<double> xs;
        int mode;
        int options;
        double code;
    } cases[] = {
        {{0, 1}, 3, 0, 0},         // two points: straight segment
        {{0, 1, 2}, 5, 0, 4},      // three points: not-a-knot becomes run-out
        {{0, 1, 2}, 2, 0, 1},      // three points: mode 2 becomes 1
        {{0, 1, 2, 3}, 9, 0, 0},   // unknown mode
        {{0, 1, 2, 3}, -4, 0, 0},  // negative mode as an unknown one
        {{0, 1, 2, 3}, 3, 1, 3.1}, // with extrapolation
        {{0, 1, 2, 3}, 5, 1, 5.1}, //
        {{0, 1, 1, 2}, 3, 0, -2},  // X does not rise
        {{0, 2, 1}, 3, 0, -2},     //
        {{5}, 3, 0, -1},           // one point
    };
    for (const Case& c : cases) {
        QVector<double> ys(c.xs.size(), 1.0);
        TMDataBuff s = prepared(c.xs, ys, c.mode, c.options);
        EXPECT_DOUBLE_EQ(s[0][0], c.code) << c.xs.size() << " points, mode " << c.mode;
        if (c.code < 0) {
            EXPECT_EQ(SplineValue(s, 7.25), 7.25);
        }
    }

    // X and Y of different lengths; no rows at all.
    TMDataBuff odd = splineSet({0, 1, 2}, {0, 1});
    SplineSetup(odd, 3, 0);
    EXPECT_EQ(odd[0][0], -1);
    TMDataBuff empty;
    SplineSetup(empty, 3, 0);
    ASSERT_EQ(empty.size(), 1);
    EXPECT_EQ(empty[0][0], -1);
    EXPECT_EQ(SplineValue(empty, 3.5), 3.5);
}

TEST(SplineValue, NaturalSpline) {
    TMDataBuff s = prepared({0, 1, 2}, {0, 1, 0}, 3);
    EXPECT_DOUBLE_EQ(s[2][1], 0);
    EXPECT_DOUBLE_EQ(s[2][2], -3);
    EXPECT_DOUBLE_EQ(s[2][3], 0);
    EXPECT_DOUBLE_EQ(s[1][0], 1.5);
    EXPECT_DOUBLE_EQ(s[2][0], 1.5);
    EXPECT_DOUBLE_EQ(SplineValue(s, 0.5), 0.6875);
    EXPECT_DOUBLE_EQ(SplineValue(s, 1.5), 0.6875);
    EXPECT_DOUBLE_EQ(SplineValue(s, 3), 0); // held at the end value
    EXPECT_DOUBLE_EQ(SplineValue(s, -1), 0);

    TMDataBuff e = prepared({0, 1, 2}, {0, 1, 0}, 3, 1);
    EXPECT_DOUBLE_EQ(SplineValue(e, 3), -1.5);
    EXPECT_DOUBLE_EQ(SplineValue(e, -1), -1.5);
    EXPECT_DOUBLE_EQ(SplineValue(e, 0.5), 0.6875);
}

TEST(SplineValue, HermiteSlopes) {
    TMDataBuff s = prepared({0, 2, 4}, {0, 2, 0}, 1);
    EXPECT_DOUBLE_EQ(s[2][1], 1);
    EXPECT_DOUBLE_EQ(s[2][2], 0);
    EXPECT_DOUBLE_EQ(s[2][3], -1);
    EXPECT_DOUBLE_EQ(SplineValue(s, 1), 1.25);

    // Mode 2 on even spacing has the exact slopes of a parabola, so it reproduces it, and with
    // extrapolation continues the end interval's cubic.
    QVector<double> xs{0, 1, 2, 3, 4}, ys;
    for (double x : xs)
        ys << x * x;
    TMDataBuff q = prepared(xs, ys, 2, 1);
    for (double x : {0.3, 1.5, 2.25, 3.9, 4.5, -0.5})
        EXPECT_NEAR(SplineValue(q, x), x * x, 1e-12) << x;
}

TEST(SplineValue, CubicSplinesReproduceWhatTheirEndsAllow) {
    // Not-a-knot reproduces any cubic, on uneven spacing.
    auto cubic = [](double x) { return x * x * x - 2 * x * x + x + 1; };
    QVector<double> xs{0, 0.5, 1.7, 2, 3.1, 4}, ys;
    for (double x : xs)
        ys << cubic(x);
    TMDataBuff nk = prepared(xs, ys, 5);
    EXPECT_DOUBLE_EQ(nk[0][0], 5);
    for (double x : {0.1, 0.25, 1.0, 1.9, 2.5, 3.99})
        EXPECT_NEAR(SplineValue(nk, x), cubic(x), 1e-10) << x;
    // The second derivative 6x - 4 at the points.
    for (int k = 1; k <= 6; ++k)
        EXPECT_NEAR(nk[2][k], 6 * xs[k - 1] - 4, 1e-9) << k;

    // Parabolic run-out reproduces x^2 (constant second derivative 2), uneven spacing too.
    QVector<double> px{0, 1, 3, 4, 6}, py;
    for (double x : px)
        py << x * x;
    TMDataBuff ro = prepared(px, py, 4);
    for (int k = 1; k <= 5; ++k)
        EXPECT_NEAR(ro[2][k], 2, 1e-12);
    for (double x : {0.5, 2.0, 3.5, 5.2})
        EXPECT_NEAR(SplineValue(ro, x), x * x, 1e-12) << x;

    // Three points: not-a-knot becomes run-out and still gives the parabola.
    TMDataBuff three = prepared({0, 1, 3}, {0, 1, 9}, 5);
    EXPECT_DOUBLE_EQ(three[0][0], 4);
    EXPECT_NEAR(SplineValue(three, 2), 4, 1e-12);

    // The natural spline reproduces a straight line and, with extrapolation, continues it.
    TMDataBuff line = prepared({0, 1, 2.5, 4}, {1, 3, 6, 9}, 3, 1);
    for (double x : {-2.0, 0.7, 3.3, 10.0})
        EXPECT_NEAR(SplineValue(line, x), 2 * x + 1, 1e-12) << x;

    // Mode 0: straight segments; without extrapolation the ends are held.
    TMDataBuff seg = prepared({0, 2, 3}, {0, 4, 1}, 0);
    EXPECT_DOUBLE_EQ(SplineValue(seg, 1), 2);
    EXPECT_DOUBLE_EQ(SplineValue(seg, 2.5), 2.5);
    EXPECT_DOUBLE_EQ(SplineValue(seg, 5), 1);
    EXPECT_DOUBLE_EQ(SplineStep(seg, 1), 2);
}

TEST(SplinePrepare, DropsAndMergesPoints) {
    TMDataBuff s = splineSet({0, 1, 2.5, 2.6, 100}, {3, 6, 9, 7, 1});
    SplinePrepare(s, 10);
    ASSERT_EQ(s[0].size(), 4);
    ASSERT_EQ(s[1].size(), 4);
    EXPECT_NEAR(s[0][1], 3.5 / 3, 1e-12);
    EXPECT_DOUBLE_EQ(s[1][1], 6);
    EXPECT_DOUBLE_EQ(s[0][2], 2.6);
    EXPECT_DOUBLE_EQ(s[1][2], 7);
    EXPECT_DOUBLE_EQ(s[0][3], 100);
    EXPECT_DOUBLE_EQ(s[1][3], 1);

    // Equal and backward X are dropped; index 0 stays.
    TMDataBuff d = splineSet({0, 1, 1, 0.5, 2}, {1, 2, 3, 4, 5});
    d[0][0] = 7;
    SplinePrepare(d, 0);
    EXPECT_EQ(d[0], (QVector<double>{7, 0, 1, 2}));
    EXPECT_EQ(d[1], (QVector<double>{0, 1, 2, 5}));

    // Nothing to drop: unchanged. No points, or rows of different lengths: unchanged too.
    TMDataBuff keep = splineSet({0, 1, 2}, {1, 2, 3});
    const TMDataBuff before = keep;
    SplinePrepare(keep, 0);
    EXPECT_EQ(keep, before);
    TMDataBuff none(2, QVector<double>(1, 0.0));
    SplinePrepare(none, 10);
    EXPECT_EQ(none, TMDataBuff(2, QVector<double>(1, 0.0)));
    TMDataBuff odd = splineSet({0, 0, 1}, {1, 2});
    SplinePrepare(odd, 0);
    EXPECT_EQ(odd[0].size(), 4);

    // A whole set of equal X leaves one point, which no spline can use.
    TMDataBuff same = splineSet({2, 2, 2}, {1, 2, 3});
    SplinePrepare(same, 10);
    SplineSetup(same, 3, 1);
    EXPECT_FALSE(SplineIsPrepared(same));
}
