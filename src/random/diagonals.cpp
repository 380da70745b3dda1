// The main diagonal of a matrix, the unit matrix and the triangle masks.
#include <algorithm>
#include <string_view>

#include "random/nrutil.hpp"

namespace nrutil {

namespace {

// The diagonal ends at the shorter side: a 3 x 5 matrix has 3 diagonal elements.
int32_t diagonal_length(int32_t m, int32_t n) noexcept { return std::min(m, n); }

// The diagonal of a square matrix as a new vector.
template <class T>
kit::Array<T, 1> diagonal_of(ConstMatrixView<T> mat, std::string_view tag) {
  // Once the extents agree, n bounds both indices, so the unchecked at(i, i) below stays in range.
  // The tag names the public routine in the stop message.
  const int32_t n = assert_eq2(mat.rows(), mat.cols(), tag);
  kit::Array<T, 1> res;
  detail::allocate_or_die(res, n);
  for (int32_t i = 1; i <= n; ++i) res(i) = mat.at(i, i);
  return res;
}

// Triangle mask: (r, c) is `keep`(r - c, d) over the difference matrix of the
// row and column numbers.
template <class Keep>
kit::MatrixL triangle(int32_t j, int32_t k, std::optional<int32_t> extra, Keep keep) {
  const int32_t rows = j > 0 ? j : 0;
  const int32_t cols = k > 0 ? k : 0;
  const int32_t d = extra ? *extra : 0;
  // diff(r, c) holds r - c and has the shape of the mask, so one linear index can walk both in
  // storage order.
  const kit::MatrixI4 diff = outerdiff_i(arth_i(1, 1, rows), arth_i(1, 1, cols));
  kit::MatrixL mask;
  detail::allocate_or_die(mask, rows, cols);
  if (rows == 0 || cols == 0) return mask;
  const int32_t* src = diff.data();
  bool* dst = mask.data();
  // The counter is 64-bit because the product of two 32-bit extents can exceed the 32-bit range.
  for (int64_t e = 0; e < mask.size(); ++e) dst[e] = keep(src[e], d);
  return mask;
}

}  // namespace

// The zeros must be written first, since clearing afterwards would wipe out the ones. In a
// rectangular matrix the rows or columns beyond the diagonal stay zero.
void unit_matrix(MatrixView<float> mat) {
  for (int32_t j = 1; j <= mat.cols(); ++j)
    for (int32_t i = 1; i <= mat.rows(); ++i) mat.at(i, j) = 0.0f;
  const int32_t n = diagonal_length(mat.rows(), mat.cols());
  for (int32_t i = 1; i <= n; ++i) mat.at(i, i) = 1.0f;
}

void put_diag_r(float scal, MatrixView<float> mat) {
  const int32_t n = diagonal_length(mat.rows(), mat.cols());
  for (int32_t i = 1; i <= n; ++i) mat.at(i, i) = scal;
}

void put_diag_rv(ConstView<float> diagv, MatrixView<float> mat) {
  // The length is checked before the first write, so a mismatch ends the run with the matrix
  // unchanged, and both unchecked reads rely on it.
  const int32_t n = assert_eq2(diagv.length(), diagonal_length(mat.rows(), mat.cols()), "put_diag_rv");
  for (int32_t i = 1; i <= n; ++i) mat.at(i, i) = diagv.at(i);
}

kit::ArrayR4 get_diag_rv(ConstMatrixView<float> mat) { return diagonal_of(mat, "get_diag_rv"); }

kit::ArrayR8 get_diag_dv(ConstMatrixView<double> mat) { return diagonal_of(mat, "get_diag_dv"); }

void diagadd_r(MatrixView<float> mat, float diag) {
  const int32_t n = diagonal_length(mat.rows(), mat.cols());
  for (int32_t i = 1; i <= n; ++i) mat.at(i, i) = mat.at(i, i) + diag;
}

void diagadd_rv(MatrixView<float> mat, ConstView<float> diag) {
  // The agreed length bounds the unchecked access to diag as well as to the matrix; only diagonal
  // elements are updated, in place.
  const int32_t n = assert_eq2(diag.length(), diagonal_length(mat.rows(), mat.cols()), "diagadd_rv");
  for (int32_t i = 1; i <= n; ++i) mat.at(i, i) = mat.at(i, i) + diag.at(i);
}

void diagmult_r(MatrixView<float> mat, float diag) {
  const int32_t n = diagonal_length(mat.rows(), mat.cols());
  for (int32_t i = 1; i <= n; ++i) mat.at(i, i) = mat.at(i, i) * diag;
}

void diagmult_rv(MatrixView<float> mat, ConstView<float> diag) {
  const int32_t n = assert_eq2(diag.length(), diagonal_length(mat.rows(), mat.cols()), "diagmult_rv");
  for (int32_t i = 1; i <= n; ++i) mat.at(i, i) = mat.at(i, i) * diag.at(i);
}

// A larger extra moves the boundary down. With extra = 1 element (2, 2) is true (0 < 1) and (3, 2)
// is false (1 < 1); with -1 element (1, 2) is false as well (-1 < -1).
kit::MatrixL upper_triangle(int32_t j, int32_t k, std::optional<int32_t> extra) {
  return triangle(j, k, extra, [](int32_t rc, int32_t d) { return rc < d; });
}

// With extra = 1 the test is r - c > -1, which takes in the main diagonal but not (1, 2). The
// negation goes through unsigned because negating the smallest int32_t directly would overflow.
kit::MatrixL lower_triangle(int32_t j, int32_t k, std::optional<int32_t> extra) {
  // r - c > -d, compared as 32-bit integers (-d wraps for the smallest d).
  return triangle(j, k, extra,
                  [](int32_t rc, int32_t d) { return rc > static_cast<int32_t>(0u - static_cast<uint32_t>(d)); });
}

}  // namespace nrutil
