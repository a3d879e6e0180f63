/*
 * Fits polynomials by least squares and evaluates interpolating curves through points. A fit runs
 * from PolyFit through PowerSums, which builds the normal equations, to GaussJordan, which solves
 * them; a singular system travels back as an exception that PolyFit turns into a result code. For
 * curves, SplinePrepare may first thin the points, SplineSetup then has to run, and SplineValue
 * reads what it left. They share one buffer set: X in S[0], Y in S[1] and derived values in S[2],
 * with points from index 1 on and index 0 reserved for the state code and end slopes.
 */
#include "chart/CurveFit.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const char* const kSingular2 = "Error in GaussJordan2: matrix is singular";
const char* const kSingular = "Error in GaussJordan: matrix is singular";

// Sets the caller's flag before throwing, so that it is valid in a handler too.
[[noreturn]] void singular(bool& Singular, const char* text) {
    Singular = true;
    throw EMathError(text);
}

// Round half to even, as the state code of a spline set is read.
int roundEven(double v) {
    return int(std::nearbyint(v));
}

} // namespace

// Forms M = AᵀA and b = AᵀY, with one row of A per point. M is symmetric, so just the lower
// triangle is summed and then mirrored.
void NormalEquations(const matrix& A, std::span<const double> Y, int nCoef, int n, QVector<double>& b,
                     matrix& M) {
    b.fill(0.0, nCoef);
    M = matrix(nCoef, QVector<double>(nCoef, 0.0));
    for (int i = 0; i < nCoef; ++i) {
        for (int k = 0; k <= i; ++k) {
            double sum = 0.0;
            for (int l = 0; l < n; ++l)
                sum += A[l][i] * A[l][k];
            M[i][k] = sum;
            M[k][i] = sum;
        }
        double sum = 0.0;
        for (int l = 0; l < n; ++l)
            sum += Y[l] * A[l][i];
        b[i] = sum;
    }
}

// Gives the normal equations of a design matrix of powers without storing that matrix: M[i][k] is
// the sum of x^(i+k). A point with X = 2 and three coefficients has the powers 1, 2, 4 and adds 4,
// 8, 16 to the last row.
void PowerSums(std::span<const double> X, std::span<const double> Y, int nCoef, int n, QVector<double>& b,
               matrix& M) {
    // One pass over the points; every sum still adds its terms in the order of the points.
    std::vector<double> power(size_t(std::max(nCoef, 0))),
        sums(size_t(std::max(nCoef, 0)) * size_t(std::max(nCoef, 0)));
    // The size is clamped at 0 because a negative count turned into size_t would ask for a huge
    // buffer.
    std::vector<double> right(size_t(std::max(nCoef, 0)));
    for (int l = 0; l < n; ++l) {
        for (int j = 0; j < nCoef; ++j)
            power[size_t(j)] = j == 0 ? 1.0 : power[size_t(j) - 1] * X[size_t(l)];
        for (int i = 0; i < nCoef; ++i) {
            double* row = sums.data() + size_t(i) * size_t(nCoef);
            for (int k = 0; k <= i; ++k)
                row[k] += power[size_t(i)] * power[size_t(k)];
            right[size_t(i)] += Y[size_t(l)] * power[size_t(i)];
        }
    }
    b.fill(0.0, nCoef);
    M = matrix(nCoef, QVector<double>(nCoef, 0.0));
    for (int i = 0; i < nCoef; ++i) {
        for (int k = 0; k <= i; ++k) {
            M[i][k] = sums[size_t(i) * size_t(nCoef) + size_t(k)];
            M[k][i] = M[i][k];
        }
        b[i] = right[size_t(i)];
    }
}

// Gauss-Jordan elimination with full pivoting, in place: R becomes the solution and M the inverse
// with its columns still permuted. A counter of -1 marks a column not yet used as pivot, 0 one
// used once. For M = [[0, 2], [4, 0]] and R = (6, 8) the first pivot is the 4 in row 1, column 0;
// the rows are swapped and R ends as (2, 3).
void GaussJordan2(matrix& M, matrix& R, int n, QVector<int>& pivotRows, QVector<int>& pivotCols,
                  QVector<int>& counters, bool& Singular) {
    for (int pass = 0; pass < n; ++pass) {
        double big = 0.0;
        int row = -1;
        int col = -1;
        for (int j = 0; j < n; ++j) {
            if (counters[j] != -1)
                continue;
            for (int k = 0; k < n; ++k) {
                if (counters[k] > 0)
                    singular(Singular, kSingular2);
                if (counters[k] == -1 && std::fabs(M[j][k]) > big) {
                    big = std::fabs(M[j][k]);
                    row = j;
                    col = k;
                }
            }
        }
        // No remaining entry exceeded 0, so there is nothing to divide by. NaN entries fail the
        // comparison as well and end here.
        if (row < 0)
            singular(Singular, kSingular2);
        ++counters[col];
        pivotRows[pass] = row;
        pivotCols[pass] = col;
        // Moving the pivot onto the diagonal puts each solution value in the row of its own
        // unknown, so R needs no reordering later.
        if (row != col) {
            std::swap(M[row], M[col]);
            std::swap(R[row], R[col]);
        }
        const double p = M[col][col];
        // Storing 1 before the division leaves 1/p in the pivot's place, which builds the inverse
        // inside M. The old value must be saved in p first.
        M[col][col] = 1.0;
        for (double& v : M[col])
            v /= p;
        for (double& v : R[col])
            v /= p;
        for (int l = 0; l < n; ++l) {
            if (l == col)
                continue;
            const double f = M[l][col];
            // Cleared first for the same reason: the subtraction then leaves the inverse's entry
            // here instead of a plain zero.
            M[l][col] = 0.0;
            for (int k = 0; k < n; ++k)
                M[l][k] -= M[col][k] * f;
            for (int k = 0; k < R[l].size(); ++k)
                R[l][k] -= R[col][k] * f;
        }
    }
}

// Solves M * Coef = b for the leading n rows. The right side is copied, so b stays unchanged,
// while M is overwritten with its inverse.
void GaussJordan(matrix& M, std::span<const double> b, bool& Singular, int n, QVector<double>& Coef) {
    Singular = false;
    QVector<int> counters(n, -1);
    QVector<int> pivotRows(n, 0);
    QVector<int> pivotCols(n, 0);
    matrix R(n, QVector<double>(1, 0.0));
    for (int i = 0; i < n; ++i)
        R[i][0] = b[i];
    GaussJordan2(M, R, n, pivotRows, pivotCols, counters, Singular);
    // Undoes the row exchanges as column exchanges of the inverse. They must run in reverse order
    // of the pivots, since later swaps were made on top of earlier ones.
    for (int pass = n - 1; pass >= 0; --pass) {
        if (pivotRows[pass] == pivotCols[pass])
            continue;
        for (int k = 0; k < n; ++k)
            std::swap(M[k][pivotRows[pass]], M[k][pivotCols[pass]]);
    }
    for (int c : counters)
        if (c != 0)
            singular(Singular, kSingular);
    Coef.resize(n);
    for (int i = 0; i < n; ++i)
        Coef[i] = R[i][0];
}

// Fits Y as a polynomial in X, lowest power first, with r as the correlation measure. Results that
// return before the solution is copied leave r and Coef untouched; the final PF_NotFinite comes
// after both were written.
qint32 PolyFit(std::span<const double> X, std::span<const double> Y, int nCoef, int n, double& r,
               std::span<double> Coef) {
    if (nCoef < 1)
        return PF_NoCoefficient;
    if (n < 2)
        return PF_TooFewPoints;
    // Keeps fewer coefficients than points. Three points with five coefficients asked for give
    // two, a straight line, and the entries of Coef beyond those are not written.
    nCoef = std::min(nCoef, n - 1);
    if (X.size() < size_t(n) || Y.size() < size_t(n) || Coef.size() < size_t(nCoef))
        throw std::invalid_argument("PolyFit: arrays shorter than the points or coefficients asked for");

    QVector<double> b;
    matrix M;
    PowerSums(X, Y, nCoef, n, b, M);
    // Normal equations of a high degree overflow for large X; such a system has no fit.
    auto allFinite = [](const QVector<double>& v) {
        return std::all_of(v.begin(), v.end(), [](double d) { return std::isfinite(d); });
    };
    if (!allFinite(b) || !std::all_of(M.begin(), M.end(), allFinite))
        return PF_NotFinite;
    QVector<double> solution;
    bool isSingular = false;
    try {
        GaussJordan(M, b, isSingular, nCoef, solution);
    } catch (const EMathError&) {
        return PF_Singular;
    }
    for (int j = 0; j < nCoef; ++j)
        Coef[j] = solution[j];

    double sumY = 0.0, sumY2 = 0.0, sse = 0.0;
    for (int i = 0; i < n; ++i) {
        // The powers of X[i] as the design matrix holds them: 1, then each the one before times X[i].
        double fitted = 0.0, power = 1.0;
        for (int j = 0; j < nCoef; ++j) {
            if (j > 0)
                power *= X[i];
            fitted += solution[j] * power;
        }
        sumY += Y[i];
        sumY2 += Y[i] * Y[i];
        sse += (fitted - Y[i]) * (fitted - Y[i]);
    }
    // Y = 1, 3, 2 at X = 0, 1, 2 with two coefficients fits 1.5, 2, 2.5: sse is 1.5, sst is 14 -
    // 36/3 = 2, q is 0.75 and r is 0.5. When sst is 0, q is set to 0 to avoid the division, giving
    // r = 1. A q of 1 or more gives 0 rather than the root of a negative number.
    const double sst = sumY2 - sumY * sumY / n;
    const double q = sst == 0.0 ? 0.0 : sse / sst;
    r = q >= 1.0 ? 0.0 : std::sqrt(1.0 - q);

    bool finite = std::isfinite(r);
    for (int j = 0; j < nCoef; ++j)
        finite = finite && std::isfinite(solution[j]);
    return finite ? PF_Done : PF_NotFinite;
}

// Makes X strictly rising and optionally merges close points. S[2] is not resized, so after a
// shrink SplineIsPrepared rejects an older setup until SplineSetup runs again.
void SplinePrepare(TMDataBuff& S, double smoothing) {
    if (S.size() < 2 || S[0].size() < 2 || S[0].size() != S[1].size())
        return;
    const QVector<double>& X = S[0];
    const QVector<double>& Y = S[1];
    const int N = int(X.size()) - 1;

    QVector<double> keptX{X[1]};
    QVector<double> keptY{Y[1]};
    for (int i = 2; i <= N; ++i) {
        // The first point of equal X wins, and points that step back are dropped: 1, 2, 2, 1.5, 3
        // becomes 1, 2, 3.
        if (X[i] > keptX.last()) {
            keptX.append(X[i]);
            keptY.append(Y[i]);
        }
    }

    if (smoothing > 0) {
        // One unit of smoothing is 0.25 % of the X range: over 0 to 100, smoothing 4 gives a
        // window of 1, and points at 0, 0.5 and 1 merge into one at 0.5. The window is measured
        // from each group's first point.
        const double window = smoothing * ((keptX.last() - keptX.first()) * 0.25 / 100);
        QVector<double> groupX, groupY;
        int start = 0;
        while (start < keptX.size()) {
            const double limit = keptX[start] + window;
            double sx = 0.0, sy = 0.0;
            int end = start;
            // The end == start test puts at least one point in every group, so the loop advances
            // and the averages never divide by 0.
            while (end < keptX.size() && (end == start || keptX[end] <= limit)) {
                sx += keptX[end];
                sy += keptY[end];
                ++end;
            }
            groupX.append(sx / (end - start));
            groupY.append(sy / (end - start));
            start = end;
        }
        keptX = groupX;
        keptY = groupY;
    }

    const int K = int(keptX.size());
    // Nothing was dropped or merged, so the arrays already hold the result.
    if (K >= N)
        return;
    S[0].resize(K + 1);
    S[1].resize(K + 1);
    for (int i = 0; i < K; ++i) {
        S[0][i + 1] = keptX[i];
        S[1][i + 1] = keptY[i];
    }
}

double SplineStep(const TMDataBuff& S, int i) {
    return S[0][i + 1] - S[0][i];
}

namespace {

// Second derivatives of the cubic spline modes 3 to 5 at points 1..N into D.
void cubicSecondDerivatives(TMDataBuff& S, int mode, int N) {
    // Needs N >= 3, and N >= 4 for mode 5; SplineSetup changes the mode for fewer points. The
    // system is solved for a sixth of each second derivative, which is why the right side lacks
    // the factor 6.
    const QVector<double>& X = S[0];
    const QVector<double>& Y = S[1];
    QVector<double>& D = S[2];
    auto h = [&](int k) { return X[k + 1] - X[k]; };
    auto delta = [&](int k) { return (Y[k + 1] - Y[k]) / h(k); };

    // Rows k = 2..N-1 of the tridiagonal system, stored at index k.
    QVector<double> sub(N + 1, 0.0), diag(N + 1, 0.0), sup(N + 1, 0.0), rhs(N + 1, 0.0);
    for (int k = 2; k <= N - 1; ++k) {
        sub[k] = h(k - 1);
        diag[k] = 2 * (h(k - 1) + h(k));
        sup[k] = h(k);
        rhs[k] = delta(k) - delta(k - 1);
    }
    // The end values are not unknowns of the system. Mode 3 takes them as 0, mode 4 as equal to
    // their neighbours, and mode 5 extends the line through the next two, each folded into the
    // first and last rows. With all steps 1, diag[2] is 4, 5 and 6 in turn.
    if (mode == 4) {
        diag[2] += h(1);
        diag[N - 1] += h(N - 1);
    } else if (mode == 5) {
        const double a = h(1), c = h(2);
        diag[2] = (a / c + 2) * (a + c);
        sup[2] = (a + c) * (c - a) / c;
        const double a2 = h(N - 1), c2 = h(N - 2);
        diag[N - 1] = (a2 / c2 + 2) * (a2 + c2);
        sub[N - 1] = (a2 + c2) * (c2 - a2) / c2;
    }
    // Elimination and back substitution.
    for (int k = 3; k <= N - 1; ++k) {
        // With rising X the diagonal outweighs the other entries of its row, so no row exchange is
        // needed.
        const double f = sub[k] / diag[k - 1];
        diag[k] -= f * sup[k - 1];
        rhs[k] -= f * rhs[k - 1];
    }
    QVector<double> M(N + 1, 0.0);
    for (int k = N - 1; k >= 2; --k)
        M[k] = (rhs[k] - (k < N - 1 ? sup[k] * M[k + 1] : 0.0)) / diag[k];
    for (int k = 2; k <= N - 1; ++k)
        M[k] *= 6;

    if (mode == 4) {
        M[1] = M[2];
        M[N] = M[N - 1];
    } else if (mode == 5) {
        const double a = h(1), c = h(2);
        M[1] = M[2] + (a / c) * (M[2] - M[3]);
        const double a2 = h(N - 1), c2 = h(N - 2);
        M[N] = M[N - 1] + (a2 / c2) * (M[N - 1] - M[N - 2]);
    }
    for (int k = 1; k <= N; ++k)
        D[k] = M[k];
    // Mode 3 keeps its end slopes in the free index 0 slots for straight-line extrapolation. The
    // one in D[0] has its sign reversed, matching the X[N] - x in SplineValue.
    if (mode == 3) {
        S[1][0] = delta(1) - h(1) * (2 * M[1] + M[2]) / 6;
        D[0] = (Y[N - 1] - Y[N]) / h(N - 1) - h(N - 1) * (2 * M[N] + M[N - 1]) / 6;
    }
}

} // namespace

// Leaves a state code in S[0][0]: -1 for too few points or unequal lengths, -2 for X not strictly
// rising, otherwise the mode, plus 0.1 when bit 0 of Options asks for extrapolation. Each failure
// code is stored before its check, so an early return leaves it behind.
void SplineSetup(TMDataBuff& S, qint32 Mode, qint32 Options) {
    if (S.isEmpty())
        S.resize(1);
    if (S[0].isEmpty())
        S[0].resize(1);
    S[0][0] = -1;
    if (S.size() < 2 || S[0].size() < 3 || S[1].size() != S[0].size())
        return;
    S[0][0] = -2;
    const int N = int(S[0].size()) - 1;
    for (int i = 1; i < N; ++i)
        if (!(S[0][i] < S[0][i + 1]))
            return;

    // Modes fall back when there are too few points for their end rules. With N = 3, mode 2 would
    // read D[3] before it is set.
    if (N == 2 || Mode > 5 || Mode < 0)
        Mode = 0;
    if (N == 3 && Mode == 5)
        Mode = 4;
    if (N == 3 && Mode == 2)
        Mode = 1;

    // Has to come before the references below are taken, since growing S can move its inner
    // vectors.
    if (S.size() < 3)
        S.resize(3);
    S[0][0] = Mode + ((Options & 1) ? 0.1 : 0.0);
    S[2].resize(N + 1);
    QVector<double>& D = S[2];
    const QVector<double>& X = S[0];
    const QVector<double>& Y = S[1];
    auto delta = [&](int k) { return (Y[k + 1] - Y[k]) / (X[k + 1] - X[k]); };

    switch (Mode) {
    case 0:
        for (int k = 1; k <= N; ++k)
            D[k] = Y[k];
        break;
    case 1:
    case 2:
        for (int k = 2; k <= N - 1; ++k)
            D[k] = (delta(k - 1) + delta(k)) / 2;
        // S[2] holds slopes here, inside the mean of the two neighbouring chords. For Y = 0, 1, 4,
        // 9 at X = 0 to 3 the inner slopes are 2 and 4; mode 1 ends with the chords 1 and 5, mode
        // 2 continues the trend to 0 and 6.
        if (Mode == 1) {
            D[1] = delta(1);
            D[N] = delta(N - 1);
        } else {
            D[1] = 2 * D[2] - D[3];
            D[N] = 2 * D[N - 1] - D[N - 2];
        }
        break;
    default:
        cubicSecondDerivatives(S, Mode, N);
        break;
    }
}

// The failure codes -1 and -2 fall outside the mode range. The order of X is not checked again.
bool SplineIsPrepared(const TMDataBuff& S) {
    if (S.size() < 3 || S[0].isEmpty())
        return false;
    const int mode = roundEven(S[0][0]);
    const int N = int(S[0].size()) - 1;
    return mode >= 0 && mode <= 5 && N >= 2 && S[1].size() == N + 1 && S[2].size() == N + 1;
}

// Returns x itself when the set is not prepared. Without extrapolation the end values of Y hold
// outside the range; with it, mode 3 goes on in a straight line and the other modes continue the
// polynomial of the end interval.
double SplineValue(const TMDataBuff& S, double x) {
    if (!SplineIsPrepared(S))
        return x;
    const QVector<double>& X = S[0];
    const QVector<double>& Y = S[1];
    const QVector<double>& D = S[2];
    const int mode = roundEven(X[0]);
    const double fraction = X[0] - std::trunc(X[0]);
    // A stored 3.1 gives a fraction near 0.1; scaling and rounding absorb the binary inexactness.
    const bool extrapolate = roundEven(fraction * 10) == 1;
    const int N = int(X.size()) - 1;

    if (!extrapolate) {
        if (x <= X[1])
            return Y[1];
        if (x >= X[N])
            return Y[N];
    } else if (mode == 3) {
        if (x <= X[1])
            return Y[1] - (X[1] - x) * Y[0];
        if (x >= X[N])
            return Y[N] + (X[N] - x) * D[0];
    }

    // The largest i in 1..N-1 with X[i] <= x, 1 when none.
    const auto it = std::upper_bound(X.begin() + 1, X.begin() + N, x);
    // Index 0 holds the state code, so it is left out of the search. Stopping before N makes any x
    // from X[N] on use the last interval.
    const int i = std::max(1, int(it - X.begin()) - 1);
    const double h = X[i + 1] - X[i];
    const double t = (x - X[i]) / h;
    const double s = 1 - t;
    switch (mode) {
    case 0:
        return s * Y[i] + t * Y[i + 1];
    case 1:
    case 2: {
        const double t2 = t * t, t3 = t2 * t;
        // Cubic Hermite form: t = 0 gives Y[i] and t = 1 gives Y[i + 1]. The slopes are scaled by
        // h because t runs over 0 to 1.
        return (2 * t3 - 3 * t2 + 1) * Y[i] + (3 * t2 - 2 * t3) * Y[i + 1] +
               h * ((t3 - 2 * t2 + t) * D[i] + (t3 - t2) * D[i + 1]);
    }
    default: {
        // D holds second derivatives in these modes. The g terms cancel at t = 0 and t = 1, so the
        // curve passes through both points.
        const double g = h * h / 6;
        return (t * t * t * D[i + 1] + s * s * s * D[i]) * g + t * (Y[i + 1] - g * D[i + 1]) +
               s * (Y[i] - g * D[i]);
    }
    }
}
