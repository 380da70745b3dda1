// The rhombicosidodecahedron family (shapes 95 to 106): which faces meet at
// the turned cupolae's bases and the removed ones' decagons, the pentagons
// of the axes, the solids turned back to their labelled parent and its
// fivefold turn, the relations of the changed positions, and the distances
// against rhombicosidodecahedra with cupolae turned or dropped, built here.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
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

// ---- A rhombicosidodecahedron built here, with cupolae turned or dropped. ----

// Unit-edge rhombicosidodecahedron about the origin: the cyclic
// permutations, with every sign, of (1, 1, phi^3), (phi^2, phi, 2 phi),
// (2 + phi, 0, phi^2), halved.
std::vector<Vec3> parent() {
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
  return p;
}

// The twelve cupola axes, towards the cyclic permutations of (0, +-phi, +-1).
std::vector<Vec3> axes() {
  std::vector<Vec3> a;
  const double n = std::sqrt(kPhi * kPhi + 1);
  for (int signs = 0; signs < 4; ++signs) {
    const double v[3] = {0, (signs & 1 ? -kPhi : kPhi) / n, (signs & 2 ? -1.0 : 1.0) / n};
    for (int c = 0; c < 3; ++c) a.push_back({v[c], v[(c + 1) % 3], v[(c + 2) % 3]});
  }
  return a;
}

// Positions chosen by the relation of their axes: a0; its para axis; m1,
// meta to a0; m2, meta to a0 and to m1.
struct Positions {
  Vec3 a0, para, m1, m2;
};
Positions positions() {
  const auto all = axes();
  Positions p;
  p.a0 = all[0];
  p.para = {-p.a0.x, -p.a0.y, -p.a0.z};
  const double meta = -1 / std::sqrt(5.0);
  auto is_meta = [&](const Vec3& a, const Vec3& b) { return std::fabs(dot(a, b) - meta) < 1e-9; };
  p.m1 = *std::find_if(all.begin(), all.end(), [&](const Vec3& a) { return is_meta(a, p.a0); });
  p.m2 = *std::find_if(all.begin(), all.end(), [&](const Vec3& a) { return is_meta(a, p.a0) && is_meta(a, p.m1); });
  return p;
}

// The parent with the tops on the axes `turned` turned by 36 degrees and
// those on `dropped` removed. A top is the five vertices farthest along
// its axis.
std::vector<Vec3> variant(const std::vector<Vec3>& turned, const std::vector<Vec3>& dropped) {
  std::vector<Vec3> p = parent();
  auto on_top = [](const Vec3& x, const Vec3& u) { return dot(x, u) > 2.0; };  // the pentagon's plane lies 2.0645729 out
  const double c36 = std::cos(3.14159265358979323846 / 5), s36 = std::sin(3.14159265358979323846 / 5);
  for (const Vec3& u : turned)
    for (Vec3& x : p)
      if (on_top(x, u)) {
        const Vec3 w = cross(u, x);
        const double along = dot(u, x) * (1 - c36);
        x = {x.x * c36 + w.x * s36 + u.x * along, x.y * c36 + w.y * s36 + u.y * along,
             x.z * c36 + w.z * s36 + u.z * along};
      }
  for (const Vec3& u : dropped) p.erase(std::remove_if(p.begin(), p.end(), [&](const Vec3& x) { return on_top(x, u); }), p.end());
  return p;
}

std::vector<double> sorted_distances(const std::vector<Vec3>& p) {
  std::vector<double> d;
  for (size_t i = 0; i < p.size(); ++i)
    for (size_t j = i + 1; j < p.size(); ++j) d.push_back(distance(p[i], p[j]));
  std::sort(d.begin(), d.end());
  return d;
}

std::vector<Vec3> stored_vertices(int shape) {
  const SolidArrays s = call(catalogue_entry(shape));
  std::vector<Vec3> p;
  for (int32_t i = 1; i <= s.matrix_vertexs.rows(); ++i) p.push_back(vertex(s, i));
  return p;
}

TEST(GyrateRhombicosidodecahedron, DistancesOfATurnedRhombicosidodecahedron) {
  const Positions at = positions();
  const auto want = sorted_distances(variant({at.a0}, {}));
  const auto got = sorted_distances(stored_vertices(95));
  ASSERT_EQ(got.size(), 1770u);
  for (size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], want[k], 2e-6) << "distance " << k;
}

// ---- The family: cupolae turned or removed. ----

struct FamilyCase {
  int shape;
  std::vector<Vec3> turned, dropped;  // of the test's own construction
  std::array<int, 6> edge_kinds;      // t-s, s-p, s-s, t-p, s-d, p-d
  std::array<int, 3> figures;         // vertices round t s p s, t s s p, s p d
  int isometries;                     // 0: not stated
};
void PrintTo(const FamilyCase& c, std::ostream* os) { catalogue_check::PrintTo(catalogue_entry(c.shape), os); }

std::vector<FamilyCase> family() {
  const Positions at = positions();
  return {
      {96, {at.a0, at.para}, {}, {50, 50, 10, 10, 0, 0}, {40, 20, 0}, 0},
      {97, {at.a0, at.m1}, {}, {50, 50, 10, 10, 0, 0}, {40, 20, 0}, 0},
      {98, {at.a0, at.m1, at.m2}, {}, {45, 45, 15, 15, 0, 0}, {30, 30, 0}, 0},
      {99, {}, {at.a0}, {45, 50, 0, 0, 5, 5}, {45, 0, 10}, 10},
      {100, {at.para}, {at.a0}, {40, 45, 5, 5, 5, 5}, {35, 10, 10}, 10},
      {101, {at.m1}, {at.a0}, {40, 45, 5, 5, 5, 5}, {35, 10, 10}, 2},
      {102, {at.m1, at.m2}, {at.a0}, {35, 40, 10, 10, 5, 5}, {25, 20, 10}, 2},
      {103, {}, {at.a0, at.para}, {30, 40, 0, 0, 10, 10}, {30, 0, 20}, 20},
      {104, {}, {at.a0, at.m1}, {30, 40, 0, 0, 10, 10}, {30, 0, 20}, 4},
      {105, {at.m2}, {at.a0, at.m1}, {25, 35, 5, 5, 10, 10}, {20, 10, 20}, 2},
      {106, {}, {at.a0, at.m1, at.m2}, {15, 30, 0, 0, 15, 15}, {15, 0, 30}, 6},
  };
}

// Faces round each vertex, in cyclic order, by their sides: the smallest of
// the rotations and reversals.
std::map<std::vector<int>, int> vertex_figures(const SolidArrays& s) {
  std::map<std::pair<int32_t, int32_t>, int32_t> owner;
  for (int32_t j = 1; j <= s.list_faces.rows(); ++j) {
    const auto cs = corners(s, j);
    for (size_t k = 0; k < cs.size(); ++k) owner[{cs[k], cs[(k + 1) % cs.size()]}] = j;
  }
  std::map<std::vector<int>, int> out;
  for (int32_t v = 1; v <= s.matrix_vertexs.rows(); ++v) {
    int32_t first = 0;
    for (const auto& [e, j] : owner)
      if (e.first == v) first = j;
    std::vector<int> ring;
    int32_t j = first;
    do {
      const auto cs = corners(s, j);
      ring.push_back(static_cast<int>(cs.size()));
      const size_t k = static_cast<size_t>(std::find(cs.begin(), cs.end(), v) - cs.begin());
      j = owner.at({cs[(k + 1) % cs.size()], v});
    } while (j != first && ring.size() <= 10);
    std::vector<int> best = ring;
    for (int flip = 0; flip < 2; ++flip) {
      for (size_t r = 0; r < ring.size(); ++r) {
        std::rotate(ring.begin(), ring.begin() + 1, ring.end());
        best = std::min(best, ring);
      }
      std::reverse(ring.begin(), ring.end());
    }
    ++out[best];
  }
  return out;
}

// Isometries (turns and reflections) that map the vertex set onto itself.
// Each is fixed by where three vertices that span space with the centroid
// go; it is kept when every vertex lands within 1e-5 of a vertex.
int isometries(const std::vector<Vec3>& p) {
  Vec3 g;
  for (const Vec3& q : p) g = {g.x + q.x / p.size(), g.y + q.y / p.size(), g.z + q.z / p.size()};
  std::vector<Vec3> d;
  for (const Vec3& q : p) d.push_back(sub(q, g));
  auto det = [](const Vec3& a, const Vec3& b, const Vec3& c) { return dot(a, cross(b, c)); };
  // Three vertices spanning space from the centroid.
  size_t i0 = 0, i1 = 1, i2 = 2;
  for (i2 = 2; i2 < d.size() && std::fabs(det(d[i0], d[i1], d[i2])) < 0.5; ++i2) {
  }
  const double det0 = det(d[i0], d[i1], d[i2]);
  int count = 0;
  for (size_t a = 0; a < d.size(); ++a) {
    if (std::fabs(norm(d[a]) - norm(d[i0])) > 1e-5) continue;
    for (size_t b = 0; b < d.size(); ++b) {
      if (std::fabs(distance(d[a], d[b]) - distance(d[i0], d[i1])) > 1e-5 || std::fabs(norm(d[b]) - norm(d[i1])) > 1e-5)
        continue;
      for (size_t c = 0; c < d.size(); ++c) {
        if (std::fabs(distance(d[a], d[c]) - distance(d[i0], d[i2])) > 1e-5 ||
            std::fabs(distance(d[b], d[c]) - distance(d[i1], d[i2])) > 1e-5 ||
            std::fabs(norm(d[c]) - norm(d[i2])) > 1e-5)
          continue;
        // x = alpha d0 + beta d1 + gamma d2 maps to alpha a + beta b + gamma c.
        bool all = true;
        for (const Vec3& x : d) {
          const double al = det(x, d[i1], d[i2]) / det0, be = det(d[i0], x, d[i2]) / det0,
                       ga = det(d[i0], d[i1], x) / det0;
          const Vec3 y{al * d[a].x + be * d[b].x + ga * d[c].x, al * d[a].y + be * d[b].y + ga * d[c].y,
                       al * d[a].z + be * d[b].z + ga * d[c].z};
          if (std::none_of(d.begin(), d.end(), [&](const Vec3& z) { return distance(y, z) <= 1e-5; })) {
            all = false;
            break;
          }
        }
        count += all;
      }
    }
  }
  return count;
}

class Family : public ::testing::TestWithParam<FamilyCase> {};

TEST_P(Family, SphereDistancesEdgesVertexFiguresAndSymmetry) {
  const FamilyCase& c = GetParam();
  const SolidArrays s = call(catalogue_entry(c.shape));
  const auto p = stored_vertices(c.shape);
  const Sphere sphere = fit_sphere(p);
  for (const Vec3& q : p) EXPECT_NEAR(distance(q, sphere.centre), 2.2329505, 1e-6);
  const auto want = sorted_distances(variant(c.turned, c.dropped));
  const auto got = sorted_distances(p);
  ASSERT_EQ(got.size(), want.size());
  for (size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], want[k], 1e-6) << "distance " << k;
  const auto kinds = edge_kinds(s);
  auto kind = [&](int a, int b) {
    const auto it = kinds.find({a, b});
    return it == kinds.end() ? 0 : it->second;
  };
  EXPECT_EQ((std::array<int, 6>{kind(3, 4), kind(4, 5), kind(4, 4), kind(3, 5), kind(4, 10), kind(5, 10)}), c.edge_kinds);
  const auto figures = vertex_figures(s);
  auto figure = [&](std::vector<int> f) {
    const auto it = figures.find(f);
    return it == figures.end() ? 0 : it->second;
  };
  EXPECT_EQ((std::array<int, 3>{figure({3, 4, 5, 4}), figure({3, 4, 4, 5}), figure({4, 5, 10})}), c.figures);
  if (c.isometries > 0) {
    EXPECT_EQ(isometries(p), c.isometries);
  }
}

INSTANTIATE_TEST_SUITE_P(Rhombicosidodecahedra, Family, ::testing::ValuesIn(family()),
                         [](const auto& info) { return shape_test_name(info.param.shape); });

TEST(FamilyFaces, OneRemovedCupolaAndOneTurnedAreTold) {
  // Shapes 99 and 100 differ by more than 0.2 in some sorted distance.
  const auto a = sorted_distances(stored_vertices(99)), b = sorted_distances(stored_vertices(100));
  double most = 0;
  for (size_t k = 0; k < a.size(); ++k) most = std::max(most, std::fabs(a[k] - b[k]));
  EXPECT_GT(most, 0.2);
}

TEST(FamilyFaces, RowsAcrossTheDecagons) {
  const struct {
    int shape;
    int32_t decagon;
    std::vector<int32_t> across;
  } cases[] = {
      {99, 38, {1, 4, 37, 39, 40, 43, 46, 47, 48, 51}},  {100, 38, {1, 4, 37, 39, 40, 43, 46, 47, 48, 51}},
      {101, 38, {1, 4, 37, 39, 40, 43, 46, 47, 48, 51}}, {102, 38, {1, 4, 37, 39, 40, 43, 46, 47, 48, 51}},
      {103, 17, {6, 10, 12, 15, 16, 21, 24, 25, 26, 42}}, {103, 28, {1, 4, 27, 29, 30, 33, 36, 37, 38, 41}},
      {104, 29, {18, 22, 24, 27, 28, 32, 33, 34, 35, 42}}, {104, 31, {1, 4, 30, 32, 33, 34, 36, 37, 38, 41}},
      {105, 29, {18, 22, 24, 27, 28, 32, 33, 34, 35, 42}}, {105, 31, {1, 4, 30, 32, 33, 34, 36, 37, 38, 41}},
      {106, 5, {3, 4, 9, 12, 13, 14, 26, 28, 30, 32}},     {106, 19, {11, 13, 14, 17, 18, 22, 23, 24, 25, 32}},
      {106, 21, {1, 4, 20, 22, 23, 24, 26, 27, 28, 31}},
  };
  for (const auto& c : cases) {
    auto got = rows_across(call(catalogue_entry(c.shape)), c.decagon);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, c.across) << "shape " << c.shape << " row " << c.decagon;
  }
}

// Pentagons whose five squares each meet a square across their far edge:
// for each, its squares and the rows beyond them, sorted.
std::map<int32_t, std::pair<std::vector<int32_t>, std::vector<int32_t>>> turned_tops(const SolidArrays& s) {
  std::map<int32_t, std::pair<std::vector<int32_t>, std::vector<int32_t>>> out;
  for (int32_t j = 1; j <= s.list_faces.rows(); ++j) {
    if (sides(s, j) != 5) continue;
    std::vector<int32_t> squares, beyond;
    for (int32_t q : rows_across(s, j)) {
      if (sides(s, q) != 4) break;
      const auto sq = rows_across(s, q);
      const size_t k = static_cast<size_t>(std::find(sq.begin(), sq.end(), j) - sq.begin());
      if (sides(s, sq[(k + 2) % 4]) != 4) break;
      squares.push_back(q);
      beyond.push_back(sq[(k + 2) % 4]);
    }
    if (squares.size() < 5) continue;
    std::sort(squares.begin(), squares.end());
    std::sort(beyond.begin(), beyond.end());
    out[j] = {squares, beyond};
  }
  return out;
}

TEST(FamilyFaces, TurnedTopsAndTheSquaresBeyondThem) {
  using Top = std::pair<std::vector<int32_t>, std::vector<int32_t>>;
  const Top row10{{6, 7, 9, 12, 21}, {3, 19, 24, 54, 60}};
  const Top row28{{15, 18, 25, 27, 31}, {13, 19, 30, 33, 37}};
  const Top row34{{30, 31, 33, 36, 42}, {18, 24, 27, 40, 45}};
  const std::map<int, std::map<int32_t, Top>> cases = {
      {95, {{10, row10}}},
      {96, {{10, row10}, {40, {{27, 30, 37, 39, 43}, {25, 31, 42, 45, 49}}}}},
      {97, {{10, row10}, {28, row28}}},
      {98, {{10, row10}, {28, row28}, {46, {{42, 43, 45, 48, 57}, {30, 36, 39, 55, 60}}}}},
      {99, {}},
      {100, {{22, {{18, 19, 21, 24, 33}, {6, 12, 15, 31, 36}}}}},
      {101, {{34, row34}}},
      {102, {{16, {{3, 6, 13, 15, 19}, {1, 7, 18, 21, 25}}}, {34, row34}}},
      {105, {{10, {{6, 7, 9, 12, 21}, {3, 19, 24, 36, 40}}}}},
  };
  for (const auto& [shape, want] : cases) EXPECT_EQ(turned_tops(call(catalogue_entry(shape))), want) << "shape " << shape;
}

TEST(FamilyFaces, TurnedBackTheGyrateOnesAreTheLabelledParent) {
  // Turning the corners of every turned top back by 36 degrees (and the base
  // corners of its eleven rows) gives a solid whose every vertex has a
  // triangle, a square, a pentagon and a square round it; a fifth of a turn
  // about the axis of rows 61 and 62 moves every row of the ring twelve rows
  // on, first vertex onto first vertex.
  const std::map<int, std::vector<int32_t>> tops = {
      {95, {10}}, {96, {10, 40}}, {97, {10, 28}}, {98, {10, 28, 46}}};
  for (const auto& [shape, rows] : tops) {
    SolidArrays s = call(catalogue_entry(shape));
    for (int32_t top : rows) turn_cupola(s, top, -1);
    EXPECT_TRUE(edges_off_length(s, 1.0, 2e-6).empty()) << "shape " << shape;
    EXPECT_EQ(edge_kinds(s), (std::map<std::pair<int, int>, int>{{{3, 4}, 60}, {{4, 5}, 60}})) << "shape " << shape;
    const Vec3 a = row_centre(s, 61), b = row_centre(s, 62);
    const Vec3 d = sub(a, b);
    const auto to = turn_map(s, a, {d.x / norm(d), d.y / norm(d), d.z / norm(d)}, 72);
    for (int32_t r = 1; r <= 60; ++r) {
      std::vector<int32_t> image;
      for (int32_t v : corners(s, r)) image.push_back(to[static_cast<size_t>(v)]);
      EXPECT_EQ(image, corners(s, r <= 48 ? r + 12 : r - 48)) << "shape " << shape << " row " << r;
    }
  }
}

double degrees_between(const Vec3& a, const Vec3& b) {
  return std::acos(dot(a, b) / (norm(a) * norm(b))) * 180 / 3.14159265358979323846;
}

TEST(FamilyFaces, RelationsOfTheChangedPositions) {
  // Outward normals of turned tops and decagons.
  const struct {
    int shape;
    int32_t a, b;
    double degrees;
  } angles[] = {{96, 10, 40, 180},      {97, 10, 28, 116.5651},  {98, 10, 28, 116.5651}, {98, 10, 46, 116.5651},
                {98, 28, 46, 116.5651}, {101, 38, 34, 116.5651}, {102, 38, 34, 116.5651}, {102, 38, 16, 116.5651},
                {102, 16, 34, 116.5651}, {103, 17, 28, 180},     {104, 29, 31, 116.5651}, {105, 10, 29, 116.5651},
                {105, 10, 31, 116.5651}, {106, 5, 19, 116.5651}, {106, 5, 21, 116.5651},  {106, 19, 21, 116.5651}};
  for (const auto& c : angles) {
    const SolidArrays s = call(catalogue_entry(c.shape));
    EXPECT_NEAR(degrees_between(row_normal(s, c.a), row_normal(s, c.b)), c.degrees, 1e-4)
        << "shape " << c.shape << " rows " << c.a << ", " << c.b;
  }
  // Row 22 of 99 and 100 lies parallel to the decagon, 3.603415 from its
  // plane; seen along the decagon's axis each of its corners lies over the
  // midpoint of a decagon edge shared with a pentagon (99) or a square (100).
  for (const auto& [shape, beside] : {std::pair{99, 5}, std::pair{100, 4}}) {
    const SolidArrays s = call(catalogue_entry(shape));
    const Vec3 n = row_normal(s, 38), c = row_centre(s, 38);
    EXPECT_NEAR(degrees_between(n, row_normal(s, 22)), 180.0, 1e-4);
    EXPECT_NEAR(std::fabs(dot(sub(row_centre(s, 22), c), n)), 3.603415, 2e-6);
    const auto dec = corners(s, 38);
    const auto across = rows_across(s, 38);
    for (int32_t v : corners(s, 22)) {
      Vec3 d = sub(vertex(s, v), c);
      d = sub(d, {n.x * dot(d, n), n.y * dot(d, n), n.z * dot(d, n)});
      bool found = false;
      for (size_t k = 0; k < 10; ++k) {
        if (sides(s, across[k]) != beside) continue;
        const Vec3 m = sub({(vertex(s, dec[k]).x + vertex(s, dec[(k + 1) % 10]).x) / 2,
                            (vertex(s, dec[k]).y + vertex(s, dec[(k + 1) % 10]).y) / 2,
                            (vertex(s, dec[k]).z + vertex(s, dec[(k + 1) % 10]).z) / 2},
                           c);
        found |= norm(cross(d, m)) < 1e-5 * norm(d) * norm(m) && dot(d, m) > 0;
      }
      EXPECT_TRUE(found) << "shape " << shape << " vertex " << v;
    }
  }
  // Pentagons by how many of their edges they share with triangles: {one,
  // two} such edges.
  const struct {
    int shape;
    int one, two;
  } beside_triangles[] = {{96, 10, 0}, {97, 6, 2}, {98, 3, 6}};
  for (const auto& c : beside_triangles) {
    const SolidArrays s = call(catalogue_entry(c.shape));
    int one = 0, two = 0;
    for (int32_t j = 1; j <= s.list_faces.rows(); ++j) {
      if (sides(s, j) != 5) continue;
      const auto across = rows_across(s, j);
      const auto n = std::count_if(across.begin(), across.end(), [&](int32_t q) { return sides(s, q) == 3; });
      one += n == 1;
      two += n == 2;
    }
    EXPECT_EQ(one, c.one) << "shape " << c.shape;
    EXPECT_EQ(two, c.two) << "shape " << c.shape;
  }
  for (const auto& [shape, edges_with_triangles] : {std::pair{101, 1}, std::pair{102, 2}}) {
    const SolidArrays s = call(catalogue_entry(shape));
    const auto across = rows_across(s, 22);
    EXPECT_EQ(std::count_if(across.begin(), across.end(), [&](int32_t q) { return sides(s, q) == 3; }),
              edges_with_triangles)
        << "shape " << shape;
  }
  // Pentagons beside decagons: all ten once in 103; in 104 two beside both,
  // six beside one, two beside none.
  for (const auto& [shape, want] :
       {std::pair{103, std::map<int, int>{{1, 10}}}, std::pair{104, std::map<int, int>{{0, 2}, {1, 6}, {2, 2}}}}) {
    const SolidArrays s = call(catalogue_entry(shape));
    std::map<int, int> got;
    for (int32_t j = 1; j <= s.list_faces.rows(); ++j) {
      if (sides(s, j) != 5) continue;
      const auto across = rows_across(s, j);
      ++got[static_cast<int>(std::count_if(across.begin(), across.end(), [&](int32_t q) { return sides(s, q) == 10; }))];
    }
    EXPECT_EQ(got, want) << "shape " << shape;
  }
  // No vertex on two decagons; the vertex set of 103 is symmetric about its
  // centre, that of 104 is not.
  for (int shape = 103; shape <= 106; ++shape) {
    const SolidArrays s = call(catalogue_entry(shape));
    std::map<int32_t, int> on;
    for (int32_t j = 1; j <= s.list_faces.rows(); ++j)
      if (sides(s, j) == 10)
        for (int32_t v : corners(s, j)) ++on[v];
    for (const auto& [v, n] : on) EXPECT_EQ(n, 1) << "shape " << shape << " vertex " << v;
  }
  for (const auto& [shape, symmetric] : {std::pair{103, true}, std::pair{104, false}}) {
    const auto p = stored_vertices(shape);
    const Vec3 c = fit_sphere(p).centre;
    bool all = true;
    for (const Vec3& q : p) {
      const Vec3 m{2 * c.x - q.x, 2 * c.y - q.y, 2 * c.z - q.z};
      all &= std::any_of(p.begin(), p.end(), [&](const Vec3& r) { return distance(r, m) <= 1e-5; });
    }
    EXPECT_EQ(all, symmetric) << "shape " << shape;
  }
}

TEST(FamilyFaces, NamesPaddedTo45) {
  const std::pair<int, const char*> names[] = {{96, "parabigyraterhombicosidodecahedron           "},
                                               {99, "diminishedrhombicosidodecahedron             "},
                                               {100, "paragyratediminishedrhombicosidodecahedron   "},
                                               {106, "tridiminishedrhombicosidodecahedron          "}};
  for (const auto& [shape, name] : names) EXPECT_EQ(call(catalogue_entry(shape)).poli_name, name);
}

}  // namespace
}  // namespace catalogue_check
