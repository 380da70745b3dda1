// The rhombicosidodecahedron family (shape 95, the gyrate
// rhombicosidodecahedron): which faces meet at the turned cupola's base, the
// pentagons of the axes, the solid before the turn and its fivefold turn,
// and the distances against a turned rhombicosidodecahedron built here.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "support/catalogue_validator.h"

namespace catalogue_check {
namespace {

using vec::cross;
using vec::dot;
using vec::norm;
using vec::sub;

constexpr double kPhi = 1.6180339887498949;

int32_t sides(const SolidArrays& s, int32_t row) { return static_cast<int32_t>(corners(s, row).size()); }

// Edges counted by the sides of their two rows, the smaller first.
std::map<std::pair<int, int>, int> edge_kinds(const SolidArrays& s) {
  std::map<std::pair<int, int>, int> kinds;
  for (int32_t j = 1; j <= s.list_faces.rows(); ++j)
    for (int32_t other : rows_across(s, j))
      if (other > j) ++kinds[{std::min(sides(s, j), sides(s, other)), std::max(sides(s, j), sides(s, other))}];
  return kinds;
}

TEST(GyrateRhombicosidodecahedron, FacesAcrossTheTurnedCupolasBase) {
  const SolidArrays s = call(catalogue_entry(95));
  const std::map<std::pair<int, int>, int> want = {{{3, 4}, 55}, {{4, 5}, 55}, {{4, 4}, 5}, {{3, 5}, 5}};
  EXPECT_EQ(edge_kinds(s), want);
  const std::array<std::pair<int32_t, int32_t>, 10> meet = {
      {{6, 3}, {7, 54}, {9, 60}, {12, 24}, {21, 19}, {5, 4}, {8, 58}, {11, 62}, {20, 16}, {23, 22}}};
  for (const auto& [a, b] : meet) EXPECT_TRUE(shares_edge(s, a, b)) << a << " and " << b;
  // Pentagons: row 10 alone has squares that meet squares across their far
  // edge; rows 4, 16, 22, 58, 62 alone share an edge with a triangle.
  std::vector<int32_t> square_beyond, beside_triangle;
  for (int32_t j = 1; j <= 62; ++j) {
    if (sides(s, j) != 5) continue;
    const auto across = rows_across(s, j);
    bool all_squares_meet_squares = true, triangle = false;
    for (int32_t q : across) {
      triangle |= sides(s, q) == 3;
      if (sides(s, q) != 4) {
        all_squares_meet_squares = false;
        continue;
      }
      // The square's far edge: the edge opposite the one it shares with j.
      const auto sq = rows_across(s, q);
      const size_t k = static_cast<size_t>(std::find(sq.begin(), sq.end(), j) - sq.begin());
      all_squares_meet_squares &= sides(s, sq[(k + 2) % 4]) == 4;
    }
    if (all_squares_meet_squares) square_beyond.push_back(j);
    if (triangle) beside_triangle.push_back(j);
  }
  EXPECT_EQ(square_beyond, std::vector<int32_t>{10});
  EXPECT_EQ(beside_triangle, (std::vector<int32_t>{4, 16, 22, 58, 62}));
  const Vec3 g = centroid(s);
  for (const auto& [a, b] : {std::pair{10, 40}, std::pair{61, 62}}) {
    const Vec3 ca = row_centre(s, a), cb = row_centre(s, b);
    EXPECT_NEAR(distance(ca, cb), 4.129146, 2e-6) << a << ", " << b;
    EXPECT_NEAR(distance({(ca.x + cb.x) / 2, (ca.y + cb.y) / 2, (ca.z + cb.z) / 2}, g), 0.0, 2e-6);
  }
}

TEST(GyrateRhombicosidodecahedron, TurnedBackItIsTheLabelledRhombicosidodecahedron) {
  SolidArrays s = call(catalogue_entry(95));
  turn_cupola(s, 10, -1);
  EXPECT_TRUE(edges_off_length(s, 1.0, 2e-6).empty());
  // Every vertex now has a triangle, a square, a pentagon and a square round it.
  const auto kinds = edge_kinds(s);
  EXPECT_EQ(kinds, (std::map<std::pair<int, int>, int>{{{3, 4}, 60}, {{4, 5}, 60}}));
  // A fifth of a turn about the axis of rows 61 and 62 moves every row of the
  // ring twelve rows on, first vertex onto first vertex.
  const Vec3 a = row_centre(s, 61), b = row_centre(s, 62);
  const Vec3 d = sub(a, b);
  const auto to = turn_map(s, a, {d.x / norm(d), d.y / norm(d), d.z / norm(d)}, 72);
  for (int32_t r = 1; r <= 60; ++r) {
    std::vector<int32_t> image;
    for (int32_t v : corners(s, r)) image.push_back(to[static_cast<size_t>(v)]);
    EXPECT_EQ(image, corners(s, r <= 48 ? r + 12 : r - 48)) << "row " << r;
  }
}

TEST(GyrateRhombicosidodecahedron, DistancesOfATurnedRhombicosidodecahedron) {
  // Unit-edge rhombicosidodecahedron: the cyclic permutations, with every
  // sign, of (1, 1, phi^3), (phi^2, phi, 2 phi), (2 + phi, 0, phi^2), halved.
  std::vector<Vec3> p;
  const double bases[3][3] = {{1, 1, kPhi * kPhi * kPhi}, {kPhi * kPhi, kPhi, 2 * kPhi}, {2 + kPhi, 0, kPhi * kPhi}};
  for (const auto& q : bases)
    for (int signs = 0; signs < 8; ++signs) {
      const double v[3] = {(signs & 1 ? -q[0] : q[0]) / 2, (signs & 2 ? -q[1] : q[1]) / 2, (signs & 4 ? -q[2] : q[2]) / 2};
      for (int c = 0; c < 3; ++c) {
        const Vec3 w{v[c], v[(c + 1) % 3], v[(c + 2) % 3]};
        if (std::none_of(p.begin(), p.end(), [&](const Vec3& x) { return distance(x, w) < 1e-9; })) p.push_back(w);
      }
    }
  ASSERT_EQ(p.size(), 60u);
  // Turn the pentagon on the axis (0, phi, 1), the five vertices farthest
  // along it, by 36 degrees.
  const Vec3 u{0, kPhi / std::sqrt(kPhi * kPhi + 1), 1 / std::sqrt(kPhi * kPhi + 1)};
  std::vector<Vec3> by_height = p;
  std::sort(by_height.begin(), by_height.end(), [&](const Vec3& a, const Vec3& b) { return dot(a, u) > dot(b, u); });
  const double c36 = std::cos(3.14159265358979323846 / 5), s36 = std::sin(3.14159265358979323846 / 5);
  for (Vec3& x : p)
    if (dot(x, u) >= dot(by_height[4], u) - 1e-9) {
      const Vec3 w = cross(u, x);
      const double along = dot(u, x) * (1 - c36);
      x = {x.x * c36 + w.x * s36 + u.x * along, x.y * c36 + w.y * s36 + u.y * along, x.z * c36 + w.z * s36 + u.z * along};
    }
  const SolidArrays s = call(catalogue_entry(95));
  std::vector<double> want, got;
  for (size_t i = 0; i < 60; ++i)
    for (size_t j = i + 1; j < 60; ++j) {
      want.push_back(distance(p[i], p[j]));
      got.push_back(distance(vertex(s, static_cast<int32_t>(i + 1)), vertex(s, static_cast<int32_t>(j + 1))));
    }
  std::sort(want.begin(), want.end());
  std::sort(got.begin(), got.end());
  ASSERT_EQ(got.size(), 1770u);
  for (size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], want[k], 2e-6) << "distance " << k;
}

}  // namespace
}  // namespace catalogue_check
