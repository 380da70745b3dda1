#pragma once
// Nonlinear least squares by the Levenberg-Marquardt method, driven step by
// step by the caller, with its linear-algebra kernels: Gauss-Jordan
// elimination with full pivoting and the spreading of a packed covariance
// matrix. All matrix work is single precision; parameters and chi-square
// are double.
#include <cstdint>
#include <functional>

#include "random/nrutil.hpp"
#include "runtime/array.hpp"

namespace nrecipes01 {

// Solves a x = b for every column of b and inverts a, in place: a (n x n)
// becomes its inverse and b (n x m, m may be 0) the solutions. Full
// pivoting: the candidate of largest magnitude among the rows and columns
// not yet pivoted, scanned column by column (a tie keeps the first). A
// column chosen twice stops with "gaussj: singular matrix (1)", a zero pivot
// with "gaussj: singular matrix (2)" (through nrerror); the sizes must agree
// (assert_eq3, tag "gaussj").
void gaussj(nrutil::MatrixView<float> a, nrutil::MatrixView<float> b);

// Spreads the covariances of the mfit free parameters (packed in rows and
// columns 1..mfit, in parameter order) to the rows and columns of their
// parameters; the rows and columns of fixed parameters become zero. Sizes
// checked with assert_eq3, tag "covsrt".
void covsrt(nrutil::MatrixView<float> covar, nrutil::ConstView<bool> maska);

// The model of a fit: from the parameters a (ma) and the abscissae x (n)
// fills ymod (n) and the derivatives dyda (n x ma, with respect to every
// parameter, free or fixed). Both arrays come allocated.
using LeastSquaresModel =
    std::function<void(const kit::ArrayR8& a, const kit::ArrayR8& x, kit::ArrayR8& ymod, kit::MatrixR8& dyda)>;

// One Levenberg-Marquardt call on the data (x, y, sig) and the parameters a,
// free where maska is true.
//   alamda < 0 (not -0, not NaN): starts a fit (alamda := 0.001) and makes
//   its first step;
//   alamda == 0: finishes the fit: covar receives the covariance matrix and
//   alpha the curvature matrix, both spread over all parameters; a, chisq
//   and alamda stay;
//   otherwise: one step damped by alamda. A step that lowers chi-square
//   strictly is taken (alamda / 10), any other is not (alamda * 10, chisq
//   back to the lowest so far).
// chisq is always that of the current a. A call that is not a start needs a
// fit in progress (a failed run-time check otherwise). Sizes: x, y, sig
// equal (assert_eq3, tag "mrqmin: ndata"); a, maska and both square
// matrices of one order (assert_eqn, tag "mrqmin: ma").
// mrqmin and mrqmin2 are the same fit, each with a fit state of its own.
void mrqmin(const kit::ArrayR8& x, const kit::ArrayR8& y, const kit::ArrayR8& sig, kit::MatrixR4& covar,
            kit::MatrixR4& alpha, kit::ArrayR8& a, const kit::ArrayL& maska, double& chisq, float& alamda,
            const LeastSquaresModel& model);
void mrqmin2(const kit::ArrayR8& x, const kit::ArrayR8& y, const kit::ArrayR8& sig, kit::MatrixR4& covar,
             kit::MatrixR4& alpha, kit::ArrayR8& a, const kit::ArrayL& maska, double& chisq, float& alamda,
             const LeastSquaresModel& model);

}  // namespace nrecipes01
