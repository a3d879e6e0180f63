#pragma once

// Least-squares polynomials and interpolating splines behind the fitted-curve trace. No state:
// every routine works on the arrays it is given.
//
// A spline set (TMDataBuff) has three rows X, Y and D of length N + 1 for N points at indexes
// 1..N, sorted by X. Index 0 holds the state of the set:
//   X[0]  -1 not prepared (too few points, rows of different lengths), -2 X not strictly rising,
//         else the mode 0..5, plus 0.1 when the set extrapolates linearly beyond its ends;
//   Y[0]  mode 3: the slope at the first point;  D[0]  mode 3: minus the slope at the last point.
//   D[1..N]  mode 0 the Y values, modes 1-2 the slope at each point, modes 3-5 the second
//            derivative at each point.
// Modes: 0 straight segments; 1 cubic Hermite, end slopes those of the end segments; 2 cubic
// Hermite, end slopes extrapolated from their neighbours; 3 natural cubic spline; 4 parabolic
// run-out; 5 not-a-knot.

#include <QVector>
#include <span>
#include <stdexcept>

using matrix = QVector<QVector<double>>;
using TMDataBuff = QVector<QVector<double>>;

// The math error of the routines (a singular system).
class EMathError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// PolyFit results.
enum PolyFitResult : qint32 {
    PF_Done = 0,
    PF_NoCoefficient = 1, // nCoef < 1
    PF_TooFewPoints = 2,  // n < 2
    PF_Singular = 3,      // the normal equations have no unique solution
    PF_NotFinite = 4,     // a coefficient or r overflowed (not a number or infinite)
};

// M (nCoef x nCoef) = A^T A and b = A^T Y for the design matrix A (n rows of nCoef columns).
void NormalEquations(const matrix& A, std::span<const double> Y, int nCoef, int n, QVector<double>& b,
                     matrix& M);
// The same M and b for the design matrix of the powers of X (row l: 1, X[l], X[l]^2, ..., each
// power the one before times X[l]), worked out without that matrix: equal to NormalEquations over
// it, bit for bit. X and Y must hold n values.
void PowerSums(std::span<const double> X, std::span<const double> Y, int nCoef, int n, QVector<double>& b,
               matrix& M);

// Solves M x = b (n x n) by Gauss-Jordan elimination with full pivoting: M becomes its inverse
// and Coef the solution. A singular system sets Singular and raises EMathError ("Error in
// GaussJordan2: matrix is singular" from the elimination, "Error in GaussJordan: matrix is
// singular" from the final check).
void GaussJordan(matrix& M, std::span<const double> b, bool& Singular, int n, QVector<double>& Coef);
// The elimination passes: M and the one-column right-hand side R are reduced in place; pivot rows
// and columns are recorded per pass and the column use counters updated.
void GaussJordan2(matrix& M, matrix& R, int n, QVector<int>& pivotRows, QVector<int>& pivotCols,
                  QVector<int>& counters, bool& Singular);

// Least-squares polynomial through n points with nCoef coefficients (Coef[j] the coefficient of
// x^j; at most n - 1 coefficients are fitted, later elements of Coef stay as given). r is the
// correlation coefficient sqrt(1 - SSE/SST) (1 when all Y are equal, 0 for a fit no better than
// the mean). Returns a PolyFitResult; on any failure Coef and r are not to be used. X and Y must
// hold n values and Coef at least min(nCoef, n - 1) (std::invalid_argument otherwise).
qint32 PolyFit(std::span<const double> X, std::span<const double> Y, int nCoef, int n, double& r,
               std::span<double> Coef);

// Drops the points whose X does not rise above the last kept point, then, with smoothing s > 0
// (percent), merges the points within a window of s x 0.25 % of the X span into one point at
// their mean. Row D is not touched. A set without points, or whose X and Y rows differ in length,
// is left as it is.
void SplinePrepare(TMDataBuff& S, double smoothing);

// Computes D and the state code of the set for the mode; bit 0 of Options asks for linear
// extrapolation. Never raises: an unusable set is marked -1 or -2 in X[0]. A mode below 0 or
// above 5, or a set of two points, gives mode 0; three points turn mode 5 into 4 and 2 into 1.
void SplineSetup(TMDataBuff& S, qint32 Mode, qint32 Options);

// The curve's value at x; x itself for a set that is not prepared (negative state code).
double SplineValue(const TMDataBuff& S, double x);

// X[i + 1] - X[i].
double SplineStep(const TMDataBuff& S, int i);

// True when the set holds a usable state code (mode 0..5) after SplineSetup.
bool SplineIsPrepared(const TMDataBuff& S);
