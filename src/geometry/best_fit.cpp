#include "geometry/best_fit.hpp"

#include <array>
#include <cmath>
#include <cstddef>

namespace math {

namespace {

// A symmetric n x n matrix, row by row.
template <size_t N>
using Matrix = std::array<std::array<double, N>, N>;

Vec3d centre(const std::vector<Vec3d>& points) {
  Vec3d sum{};
  for (const Vec3d& p : points) sum = add(sum, p);
  return scale(sum, 1.0 / static_cast<double>(points.size()));
}

// Horn's symmetric 4 x 4 matrix of the two centred sets: the eigenvector of
// its largest eigenvalue is the unit quaternion of the best turn.
Matrix<4> hornmatrix(const std::vector<Vec3d>& from, const std::vector<Vec3d>& onto) {
  const Vec3d from_centre = centre(from), onto_centre = centre(onto);
  std::array<std::array<double, 3>, 3> s{};  // s[a][b]: the sum of from_a onto_b over the pairs
  for (size_t i = 0; i < from.size(); ++i) {
    const Vec3d a = sub(from[i], from_centre), b = sub(onto[i], onto_centre);
    for (size_t j = 0; j < 3; ++j)
      for (size_t k = 0; k < 3; ++k) s[j][k] += a[j] * b[k];
  }
  const double xx = s[0][0], xy = s[0][1], xz = s[0][2], yx = s[1][0], yy = s[1][1], yz = s[1][2];
  const double zx = s[2][0], zy = s[2][1], zz = s[2][2];
  return {{{xx + yy + zz, yz - zy, zx - xz, xy - yx},
           {yz - zy, xx - yy - zz, xy + yx, zx + xz},
           {zx - xz, xy + yx, -xx + yy - zz, yz + zy},
           {xy - yx, zx + xz, yz + zy, -xx - yy + zz}}};
}

// The eigenvector of the largest eigenvalue of a symmetric matrix (of the
// smallest where `largest` is false), by Jacobi's rotations: each one zeroes
// an off-diagonal pair, and the sweeps stop once every off-diagonal entry is
// negligible beside the diagonal.
template <size_t N>
std::array<double, N> eigenvector(Matrix<N> a, bool largest) {
  constexpr int kMaxSweeps = 50;  // a 4 x 4 matrix converges in well under ten
  Matrix<N> v{};
  for (size_t i = 0; i < N; ++i) v[i][i] = 1.0;
  for (int sweep = 0; sweep < kMaxSweeps; ++sweep) {
    double off = 0.0, diagonal = 0.0;
    for (size_t p = 0; p < N; ++p) {
      diagonal += std::fabs(a[p][p]);
      for (size_t q = p + 1; q < N; ++q) off += std::fabs(a[p][q]);
    }
    if (off <= 1e-15 * diagonal || off == 0.0) break;
    for (size_t p = 0; p < N; ++p)
      for (size_t q = p + 1; q < N; ++q) {
        if (a[p][q] == 0.0) continue;
        const double theta = (a[q][q] - a[p][p]) / (2.0 * a[p][q]);
        const double t = (theta >= 0.0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
        const double c = 1.0 / std::sqrt(t * t + 1.0), s = t * c;
        for (size_t k = 0; k < N; ++k) {  // columns p and q of a
          const double akp = a[k][p], akq = a[k][q];
          a[k][p] = c * akp - s * akq;
          a[k][q] = s * akp + c * akq;
        }
        for (size_t k = 0; k < N; ++k) {  // rows p and q
          const double apk = a[p][k], aqk = a[q][k];
          a[p][k] = c * apk - s * aqk;
          a[q][k] = s * apk + c * aqk;
        }
        for (size_t k = 0; k < N; ++k) {
          const double vkp = v[k][p], vkq = v[k][q];
          v[k][p] = c * vkp - s * vkq;
          v[k][q] = s * vkp + c * vkq;
        }
      }
  }
  size_t chosen = 0;
  for (size_t i = 1; i < N; ++i)
    if (largest ? a[i][i] > a[chosen][chosen] : a[i][i] < a[chosen][chosen]) chosen = i;
  std::array<double, N> column{};
  for (size_t k = 0; k < N; ++k) column[k] = v[k][chosen];
  return column;
}

}  // namespace

Rigid best_fit(const std::vector<Vec3d>& from, const std::vector<Vec3d>& onto) {
  if (from.empty()) return Rigid{};
  const std::array<double, 4> q = eigenvector<4>(hornmatrix(from, onto), true);
  const double w = q[0], x = q[1], y = q[2], z = q[3];
  Rigid m;
  m.r = {w * w + x * x - y * y - z * z, 2.0 * (x * y - w * z),         2.0 * (x * z + w * y),
         2.0 * (y * x + w * z),         w * w - x * x + y * y - z * z, 2.0 * (y * z - w * x),
         2.0 * (z * x - w * y),         2.0 * (z * y + w * x),         w * w - x * x - y * y + z * z};
  const Vec3d from_centre = centre(from);
  const Vec3d turned{m.r[0] * from_centre[0] + m.r[1] * from_centre[1] + m.r[2] * from_centre[2],
                     m.r[3] * from_centre[0] + m.r[4] * from_centre[1] + m.r[5] * from_centre[2],
                     m.r[6] * from_centre[0] + m.r[7] * from_centre[1] + m.r[8] * from_centre[2]};
  m.t = sub(centre(onto), turned);
  return m;
}

Plane best_plane(const std::vector<Vec3d>& points) {
  if (points.empty()) return Plane{};
  const Vec3d middle = centre(points);
  Matrix<3> scatter{};  // the sum of the centred points' outer products
  for (const Vec3d& p : points) {
    const Vec3d d = sub(p, middle);
    for (size_t j = 0; j < 3; ++j)
      for (size_t k = 0; k < 3; ++k) scatter[j][k] += d[j] * d[k];
  }
  const std::array<double, 3> normal = eigenvector<3>(scatter, false);
  return {middle, unit({normal[0], normal[1], normal[2]})};
}

}  // namespace math
