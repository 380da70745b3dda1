#pragma once
// Dense linear systems in single precision: Gaussian elimination with
// partial pivoting, back substitution, the inverse of a square matrix, and
// the mirror of a matrix.
//
// Every step is done in float and every result is a new matrix. There is no
// singularity test: a zero pivot spreads infinities or NaNs through the
// result without a message. A matrix that is not square is reported with
// code 5 through errormensagensmath and the run goes on; the result then has
// the stated shape (zeros where nothing was computed). A failed allocation
// ends the run with one line on standard error and exit status 1.
#include <cstdint>

#include "runtime/array.hpp"

namespace math {

// The n x (m + p) augmented matrix [m_in | m_in_s] after forward
// elimination: for k = 1..n-1 the pivot is the row of largest |a(r, k)|
// among rows k..n (ties to the topmost row; a NaN never wins over a number),
// the whole rows are exchanged, and each row i below takes
// a(i, j) -= a(k, j) * l over all columns, l = a(i, k) / a(k, k). What the
// update leaves below the diagonal (0 or a rounding residue) stays. A
// non-square m_in returns the augmented matrix unreduced.
kit::MatrixR4 lupivogauss(const kit::MatrixR4& m_in, const kit::MatrixR4& m_in_s);

// x (n x 1) with m_in x = column 1 of m_in_s, by back substitution over the
// diagonal and the entries right of it only; the sums run from the last
// column backwards.
kit::MatrixR4 lssolutionlu(const kit::MatrixR4& m_in, const kit::MatrixR4& m_in_s);

// The inverse: lupivogauss on [m_in | I], then one back substitution per
// column.
kit::MatrixR4 invmatrix(const kit::MatrixR4& m_in);

// The mirror of m: d = 1 reverses the order of the columns, d = 2 the order
// of the rows; any other d is reported with code 5 and gives zeros.
kit::MatrixR4 inverse(const kit::MatrixR4& m, int32_t d);

}  // namespace math
