/*
 * Solves and inverts linear systems by elimination followed by back substitution. lupivogauss
 * reduces a matrix with its right-hand sides attached, and lssolutionlu expects such a reduced
 * left part, so the two run in that order; invmatrix chains them for all unit vectors at once. The
 * mirror function inverse is independent of them.
 */
#include "geometry/linear.hpp"

#include <math.h>

#include "geometry/errormensagensmath.hpp"
#include "runtime/stop.hpp"

namespace math {

namespace {

kit::MatrixR4 new_matrix(int32_t rows, int32_t cols) {
  kit::MatrixR4 m;
  if (!m.try_allocate({rows, cols})) kit::stop_out_of_memory(kit::kAllocationExceedsMemory);
  return m;
}

// The pivot row of column k among rows k..n.
int32_t pivot_row(const kit::MatrixR4& a, int32_t k, int32_t n) {
  int32_t best = k;
  float best_v = fabsf(a(k, k));
  for (int32_t r = k + 1; r <= n; ++r) {
    const float v = fabsf(a(r, k));
    if (isnan(v)) continue;
    // A NaN on the diagonal gives way to the first number found; without the isnan test each
    // comparison with it would be false and it would stay the pivot.
    if (isnan(best_v) || v > best_v) {
      best = r;
      best_v = v;
    }
  }
  return best;
}

}  // namespace

kit::MatrixR4 lupivogauss(const kit::MatrixR4& m_in, const kit::MatrixR4& m_in_s) {
  const int32_t n = m_in.rows(), m = m_in.cols(), p = m_in_s.cols();
  kit::check(m_in_s.rows() == n || p == 0, "lupivogauss: right-hand sides of another row count");
  const int32_t w = m + p;
  kit::MatrixR4 a = new_matrix(n, w);
  for (int32_t i = 1; i <= n; ++i) {
    for (int32_t j = 1; j <= m; ++j) a(i, j) = m_in(i, j);
    for (int32_t j = 1; j <= p; ++j) a(i, m + j) = m_in_s(i, j);
  }
  if (n != m) {
    errormensagensmath(5, "MATRIX NOT IS SQUARE - LUpivoGauss");
    return a;
  }
  for (int32_t k = 1; k <= n - 1; ++k) {
    const int32_t r = pivot_row(a, k, n);
    if (r != k)
      for (int32_t j = 1; j <= w; ++j) {
        const float t = a(k, j);
        a(k, j) = a(r, j);
        a(r, j) = t;
      }
    for (int32_t i = k + 1; i <= n; ++i) {
      // l must be taken before the row update, which overwrites a(i, k). For rows (2, 1 | 3) and
      // (4, 3 | 7) the exchange puts 4 on top, l is 0.5 and the lower row becomes (0, -0.5 |
      // -0.5); back substitution then gives 1 and 1.
      const float l = a(i, k) / a(k, k);
      for (int32_t j = 1; j <= w; ++j) {
        const float product = a(k, j) * l;
        a(i, j) = a(i, j) - product;
      }
    }
  }
  return a;
}

kit::MatrixR4 lssolutionlu(const kit::MatrixR4& m_in, const kit::MatrixR4& m_in_s) {
  const int32_t n = m_in.rows();
  kit::MatrixR4 x = new_matrix(n, 1);
  if (n != m_in.cols()) {
    errormensagensmath(5, "MATRIX NOT IS SQUARE - LSsolutionLU");
    return x;
  }
  for (int32_t i = n; i >= 1; --i) {
    float sum = 0.0f;
    for (int32_t k = n; k >= i + 1; --k) {
      const float product = x(k, 1) * m_in(i, k);
      sum = sum + product;
    }
    x(i, 1) = (m_in_s(i, 1) - sum) / m_in(i, i);
  }
  return x;
}

kit::MatrixR4 invmatrix(const kit::MatrixR4& m_in) {
  const int32_t n = m_in.rows();
  kit::MatrixR4 m_out = new_matrix(n, m_in.cols());
  if (n != m_in.cols()) {
    errormensagensmath(5, "MATRIX NOT IS SQUARE - invMatrix");
    return m_out;
  }
  // m_out first serves as the identity, so its other entries must be zero. The reduced system is a
  // separate matrix, which leaves m_out free to receive the solutions.
  for (int32_t i = 1; i <= n; ++i) m_out(i, i) = 1.0f;
  const kit::MatrixR4 a = lupivogauss(m_in, m_out);
  kit::MatrixR4 left = new_matrix(n, n), rhs = new_matrix(n, 1);
  for (int32_t r = 1; r <= n; ++r)
    for (int32_t c = 1; c <= n; ++c) left(r, c) = a(r, c);
  for (int32_t i = 1; i <= n; ++i) {
    // Column n + i is unit vector i after the same row exchanges as the left part, so no
    // permutation has to be undone.
    for (int32_t r = 1; r <= n; ++r) rhs(r, 1) = a(r, n + i);
    const kit::MatrixR4 x = lssolutionlu(left, rhs);
    for (int32_t r = 1; r <= n; ++r) m_out(r, i) = x(r, 1);
  }
  return m_out;
}

kit::MatrixR4 inverse(const kit::MatrixR4& m, int32_t d) {
  const int32_t r = m.rows(), c = m.cols();
  kit::MatrixR4 out = new_matrix(r, c);
  if (d != 1 && d != 2) {
    errormensagensmath(5, "inverse - dim inverse. Choose option 1 or 2.");
    return out;
  }
  for (int32_t i = 1; i <= r; ++i)
    for (int32_t j = 1; j <= c; ++j) out(i, j) = d == 1 ? m(i, c - j + 1) : m(r - i + 1, j);
  return out;
}

}  // namespace math
