/*
 * Reduces tables of points to a few numbers: a largest distance, a nearness answer, centres and
 * unit vectors. Matrices and views are read with indices from 1 while the result arrays start at
 * 0, hence the many "- 1" offsets. The two paired-matrix functions share one helper for the centre
 * and one for the direction, so they give equal values. Where a value is rounded to single
 * precision is part of each result; moving a cast changes the last digits.
 */
#include "geometry/pointsets.hpp"

#include <cassert>

#include "runtime/format.hpp"
#include "util/progress.hpp"

namespace genericfunctions {

// Visits each unordered pair once, n(n - 1) / 2 distances in all: 4 rows take 6.
void getmaxdistance(const kit::MatrixR8& table_positions, double& max_distance) {
  max_distance = 0.0;
  const int32_t n = table_positions.rows();
  if (n >= 2) {
    // Columns 1 to 3 checked once here; the pair loop then reads the raw
    // column-major storage.
    (void)table_positions(n, 3);
    // Element (i, c) sits at base[(c - 1) * ld + i - 1]; with 4 rows, y of row 2 is base[5]. The
    // 64-bit ld keeps 2 * ld from overflowing for large tables.
    const double* base = table_positions.data();
    const int64_t ld = n;
    for (int32_t i = 1; i <= n - 1; ++i) {
      progressbartest(i, n);
      const math::Vec3R8 pi{base[i - 1], base[ld + i - 1], base[2 * ld + i - 1]};
      for (int32_t j = i + 1; j <= n; ++j) {
        const math::Vec3R8 pj{base[j - 1], base[ld + j - 1], base[2 * ld + j - 1]};
        const double d = distance_points_3d_ar8(pi, pj);
        // The comparison is false for NaN, so a NaN distance leaves the maximum as it was.
        if (d > max_distance) max_distance = d;
      }
    }
  }
  kit::say();
}

// A matrix without rows gives false.
bool isclosearrinmt_r8(const kit::MatrixR8& in_matrix, PointViewR8 in_postion_test, double in_dist_limit) {
  for (int32_t r = 1; r <= in_matrix.rows(); ++r) {
    const math::Vec3R8 row{in_matrix(r, 1), in_matrix(r, 2), in_matrix(r, 3)};
    if (calcule_distance_r8(row, in_postion_test) < in_dist_limit) return true;
  }
  return false;
}

void find_cm_versor_ptr8(PointViewR8 vertex_1, PointViewR8 vertex_2, math::Vec3R8& cm, math::Vec3R8& versor) {
  const double d = distance_points_3d_ar8(vertex_1, vertex_2);
  // The assert vanishes when NDEBUG is defined, so the caller has to guarantee distinct points for
  // the divisions by d.
  assert(d != 0.0 && "find_cm_versor_ptr8: the two points must differ");
  for (int i = 1; i <= 3; ++i) {
    cm[i - 1] = vertex_1(i) + (vertex_2(i) - vertex_1(i)) / 2.0;
    versor[i - 1] = (vertex_2(i) - vertex_1(i)) / d;
  }
}

void find_cm_versor_ptr4(PointViewR4 vertex_1, PointViewR4 vertex_2, math::Vec3R4& cm, math::Vec3R4& versor) {
  const float d = distance_points_3d_ar4(vertex_1, vertex_2);
  assert(d != 0.0f && "find_cm_versor_ptr4: the two points must differ");
  for (int i = 1; i <= 3; ++i) {
    cm[i - 1] = vertex_1(i) + (vertex_2(i) - vertex_1(i)) / 2.0f;
    versor[i - 1] = (vertex_2(i) - vertex_1(i)) / d;
  }
}

// Zero rows lead to 0 / 0, so the centre is then NaN.
void findcmmatrix(const kit::MatrixR8& matrix_a, math::Vec3R8& cm_out) {
  cm_out = {0.0, 0.0, 0.0};
  const int32_t n = matrix_a.rows();
  for (int32_t r = 1; r <= n; ++r)
    for (int32_t c = 1; c <= 3; ++c)
      cm_out[c - 1] = cm_out[c - 1] + static_cast<double>(static_cast<float>(matrix_a(r, c)));
  for (double& v : cm_out) v = v / static_cast<double>(n);
}

// The single-precision count is exact up to 16777216 rows; 16777217 would divide as 16777216.
void calcule_cm3d(const kit::MatrixR8& matrix, math::Vec3R8& cm) {
  cm = {0.0, 0.0, 0.0};
  const int32_t n = matrix.rows();
  for (int32_t r = 1; r <= n; ++r)
    for (int32_t c = 1; c <= 3; ++c) cm[c - 1] = cm[c - 1] + matrix(r, c);
  // The row count is taken as a single-precision value.
  for (double& v : cm) v = v / static_cast<double>(static_cast<float>(n));
}

namespace {

// The row count comes from a alone, so b needs at least as many rows. Each sum s holds two points,
// hence the division by 2n: one pair with x = 1 and x = 3 gives 4 / 2 = 2.
void common_centre(const kit::MatrixR8& a, const kit::MatrixR8& b, math::Vec3R8& cm_out) {
  cm_out = {0.0, 0.0, 0.0};
  const int32_t n = a.rows();
  for (int32_t r = 1; r <= n; ++r)
    for (int32_t c = 1; c <= 3; ++c) {
      const double s = a(r, c) + b(r, c);
      cm_out[c - 1] = cm_out[c - 1] + static_cast<double>(static_cast<float>(s));
    }
  const double points = 2.0 * static_cast<double>(n);
  for (double& v : cm_out) v = v / points;
}

// Row loc must exist in both matrices, and its midpoint must differ from that of row 1, or d is 0.
void pair_versor(const kit::MatrixR8& a, const kit::MatrixR8& b, int32_t loc, math::Vec3R8& versor_out) {
  math::Vec3R8 m1, m2;
  for (int32_t c = 1; c <= 3; ++c) {
    m1[c - 1] = (a(1, c) + b(1, c)) / 2.0;
    m2[c - 1] = (a(loc, c) + b(loc, c)) / 2.0;
  }
  const float d = static_cast<float>(distance_points_3d_ar8(m1, m2));
  for (int c = 0; c < 3; ++c) versor_out[c] = static_cast<double>(static_cast<float>(m2[c] - m1[c]) / d);
}

}  // namespace

void findcmversormatrix(const kit::MatrixR8& matrix_a, const kit::MatrixR8& matrix_b, int32_t in_max_loc,
                        math::Vec3R8& cm_out, math::Vec3R8& versor_out) {
  versor_out = {0.0, 0.0, 0.0};
  common_centre(matrix_a, matrix_b, cm_out);
  pair_versor(matrix_a, matrix_b, in_max_loc, versor_out);
}

// With a null versor_out, in_max_loc is not read.
void findcmversormatrix1(const kit::MatrixR8& matrix_a, const kit::MatrixR8& matrix_b, math::Vec3R8& cm_out,
                         int32_t in_max_loc, math::Vec3R8* versor_out) {
  if (versor_out != nullptr) *versor_out = {0.0, 0.0, 0.0};
  common_centre(matrix_a, matrix_b, cm_out);
  if (versor_out != nullptr) pair_versor(matrix_a, matrix_b, in_max_loc, *versor_out);
}

}  // namespace genericfunctions
