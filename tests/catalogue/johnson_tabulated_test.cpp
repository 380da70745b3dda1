// The tabulated Johnson solids J84 to J92 (shapes 107 to 115): hand-copied
// corners and rows, names, row shapes, edge lengths, the invariants every
// entry keeps, symmetries, the squares, the augmented sphenocorona against
// the sphenocorona, closed forms, volumes, the validator's depth rule on
// real data and the writer's sizes and repeat.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "catalogue/johnson.hpp"
#include "johnson_support.hpp"
#include "support/catalogue_validator.h"
#include "support/subprocess.hpp"

namespace catalogue_check {
namespace {

using namespace johnson;
using vec::cross;
using vec::dot;
using vec::norm;
using vec::sub;

// Used for turning radians into degrees in dihedral and degrees into radians in the rotunda's
// cylindrical coordinates.
constexpr double kPi = 3.14159265358979323846;
// The golden ratio, about 1.618; both closed forms further down are written in it, with edge
// length 1.
const double kPhi = (1 + std::sqrt(5.0)) / 2;

// Scales a vector to length 1. The argument must not be the zero vector: there is no guard, and
// 0/0 would give NaN components.
Vec3 unit(const Vec3& a) {
  const double n = norm(a);
  return {a.x / n, a.y / n, a.z / n};
}

// Interior angle between two faces that share an edge, in degrees.
double dihedral(const SolidArrays& s, int32_t a, int32_t b) {
  // The normals of two faces meeting at a convex edge differ by the exterior angle, so the
  // interior one is 180 minus it: perpendicular normals give 90, and normals 62.98 degrees apart
  // give the 117.02 expected for shape 109. This relies on row_normal giving unit vectors that
  // point to the same side of the surface for both rows.
  return 180.0 - std::acos(dot(row_normal(s, a), row_normal(s, b))) * 180.0 / kPi;
}

// Vertex numbers count from 1, as in the face rows, so corners can be passed straight in.
double dist(const SolidArrays& s, int32_t a, int32_t b) { return distance(vertex(s, a), vertex(s, b)); }

// Vertex 1, vertex V, face row 1 and face row F, as printed.
struct HandRows {
  // The catalogue number handed to catalogue_entry, not the J number: 107 is J84.
  int shape;
  // Kept as text so that f32 parses the decimals straight to single precision. Written as double
  // literals they would keep digits the stored values do not have, and the exact comparison would
  // fail.
  std::array<const char*, 3> first, last;
  // Whole rows with their zero padding, since they are compared with row_of. In this table the
  // width is one more than the corner count of the solid's largest face: 4 columns for the
  // all-triangle shape 107, 7 for shape 115 with its hexagon.
  Row row1, row_f;
};

const HandRows kHandRows[] = {
    {107, {"1.5274111", "-2.4375198", "-1.8117965"}, {"3.0608506", "-2.7999742", "-2.499585"},
     {7, 8, 4, 0}, {1, 7, 4, 0}},
    {108, {"-3.0140498", "5.2477326", "-6.3800144"}, {"-0.72249764", "4.5543437", "-5.985725"},
     {14, 12, 5, 7, 0}, {15, 11, 16, 0, 0}},
    {109, {"-3.1230383", "-1.2127188", "-1.2374723"}, {"-1.169552", "-1.1034381", "-0.9537109"},
     {2, 1, 5, 6, 0}, {7, 8, 3, 0, 0}},
    {110, {"-2.9244306", "5.6439676", "-3.767169"}, {"-1.3108982", "6.040035", "-4.1954236"},
     {6, 1, 2, 0, 0}, {1, 3, 2, 0, 0}},
    {111, {"-5.1393175", "-6.4356966", "-1.9798102"}, {"-2.785104", "-4.959554", "-3.0726008"},
     {8, 6, 10, 11, 0}, {3, 1, 2, 0, 0}},
    {112, {"-4.281337", "-4.1585846", "-9.232428"}, {"-1.570786", "-4.508439", "-8.821163"},
     {9, 8, 13, 14, 0}, {5, 1, 3, 0, 0}},
    {113, {"-1.0658431", "2.291884", "-6.539196"}, {"1.1395267", "1.7521735", "-6.0657306"},
     {14, 7, 8, 0, 0}, {1, 2, 5, 0, 0}},
    {114, {"-2.4908876", "-2.6269398", "-6.737354"}, {"-0.3529791", "-2.4629803", "-6.8804893"},
     {14, 12, 8, 11, 0, 0}, {7, 3, 1, 4, 0, 0}},
    {115, {"-8.423413", "0.86122143", "1.7970352"}, {"-6.482824", "-0.007689013", "2.1087084"},
     {12, 13, 17, 18, 16, 0, 0}, {2, 5, 7, 6, 3, 1, 0}},
};

TEST(TabulatedJohnson, HandCopiedCornersAndRows) {
  for (const HandRows& h : kHandRows) {
    // expect_hand_rows reports vertices and rows without the solid they belong to; the trace adds
    // the shape to its failure messages.
    SCOPED_TRACE("shape " + std::to_string(h.shape));
    expect_hand_rows(catalogue_entry(h.shape), h.first, h.last, h.row1, h.row_f);
  }
  // The printed 1.5274111 is stored as its single-precision value.
  EXPECT_EQ(call(catalogue_entry(107)).matrix_vertexs(1, 1), 1.5274111032485962);
}

TEST(TabulatedJohnson, NamesPaddedTo45) {
  const struct {
    int shape;
    const char* name;
    // Blanks that fill the name up to 45 characters: 14 letters and 31 blanks for snubdisphenoid,
    // 27 and 18 for the longest name.
    size_t blanks;
  } cases[] = {{107, "snubdisphenoid", 31},       {108, "snubsquareantiprism", 26},
               {109, "sphenocorona", 33},         {110, "augmentedsphenocorona", 24},
               {111, "sphenomegacorona", 29},     {112, "hebesphenomegacorona", 25},
               {113, "disphenocingulum", 29},     {114, "bilunabirotunda", 30},
               {115, "triangularhebesphenorotunda", 18}};
  for (const auto& c : cases)
    EXPECT_EQ(call(catalogue_entry(c.shape)).poli_name, std::string(c.name) + std::string(c.blanks, ' '));
}

// The rows that are not triangles, by their number of corners.
TEST(TabulatedJohnson, RowShapes) {
  const struct {
    int shape;
    // Corner count to row numbers, in ascending row order. Triangles are left out, so the empty
    // map of shape 107 says that its rows are all triangles.
    std::map<int32_t, std::vector<int32_t>> rows;
  } cases[] = {
      {107, {}},
      {108, {{4, {1, 14}}}},
      {109, {{4, {1, 2}}}},
      {110, {{4, {2}}}},
      {111, {{4, {1, 9}}}},
      {112, {{4, {1, 9, 12}}}},
      {113, {{4, {2, 5, 11, 16}}}},
      {114, {{4, {1, 14}}, {5, {6, 7, 8, 9}}}},
      {115, {{4, {5, 12, 18}}, {5, {1, 7, 14}}, {6, {20}}}},
  };
  for (const auto& c : cases) {
    const SolidArrays s = call(catalogue_entry(c.shape));
    // Built in the same form as the expected map. Rows are visited in ascending order, so
    // comparing the maps checks the position of each larger face as well as how many there are.
    std::map<int32_t, std::vector<int32_t>> got;
    for (int32_t j = 1; j <= s.list_faces.rows(); ++j)
      if (sides(s, j) != 3) got[sides(s, j)].push_back(j);
    EXPECT_EQ(got, c.rows) << "shape " << c.shape;
  }
}

TEST(TabulatedJohnson, EdgeLengthsAsStored) {
  // Shortest and longest edge as printed, each to half its last digit.
  const struct {
    int shape;
    // The tolerance is half a unit of the last printed digit: 0.99962 has five decimals and gets
    // 5e-6, 0.9999982 has seven and gets 5e-8.
    double lo, hi, tol;
  } ranges[] = {{107, 0.99962, 1.00005, 5e-6},       {108, 0.9999982, 1.0000005, 5e-8},
                {109, 0.9999985, 1.0000017, 5e-8},   {110, 0.9999986, 1.0000015, 5e-8},
                {111, 1.581137, 1.581860, 5e-7},     {112, 1.581128, 1.581139, 5e-7},
                {113, 0.999995, 1.000001, 5e-7},     {114, 0.999994, 1.000000, 5e-7},
                {115, 1.000000, 1.000002, 5e-7}};
  for (const auto& r : ranges) {
    const SolidArrays s = call(catalogue_entry(r.shape));
    // Start values that the first edge replaces. If there were no edges, lo would stay at 1e300
    // and the comparison below would fail instead of passing unnoticed.
    double lo = 1e300, hi = 0;
    for (const auto& [a, b] : edges(s)) {
      lo = std::min(lo, dist(s, a, b));
      hi = std::max(hi, dist(s, a, b));
    }
    EXPECT_NEAR(lo, r.lo, r.tol) << "shape " << r.shape;
    EXPECT_NEAR(hi, r.hi, r.tol) << "shape " << r.shape;
  }

  // Shape 111: 24 edges at 1.581137 to 1.581139, four longer ones at vertex 7.
  const SolidArrays j88 = call(catalogue_entry(111));
  // Collects the edges inside 1.581137 to 1.581139, with the window widened by half a last digit
  // at both ends. The four longer edges start at 1.581254, well outside it.
  std::set<std::pair<int32_t, int32_t>> regular;
  for (const auto& [a, b] : edges(j88))
    if (dist(j88, a, b) >= 1.5811365 && dist(j88, a, b) <= 1.5811395) regular.insert({a, b});
  EXPECT_EQ(regular.size(), 24u);
  // Vertex 7 still has one edge of regular length, the one to vertex 3; its other edges are the
  // four checked next.
  EXPECT_EQ(regular.count({3, 7}), 1u);
  // The long edges come in equal pairs because the mirror tested in SymmetriesKeepEveryDistance
  // fixes vertex 7 and swaps 2 with 9 and 8 with 11.
  EXPECT_NEAR(dist(j88, 7, 2), 1.581254, 1e-6);
  EXPECT_NEAR(dist(j88, 7, 9), 1.581254, 1e-6);
  EXPECT_NEAR(dist(j88, 7, 8), 1.581860, 1e-6);
  EXPECT_NEAR(dist(j88, 7, 11), 1.581860, 1e-6);
  // Diagonals of the squares 8 6 10 11 and 5 10 6 1.
  for (const auto& [a, b] : {std::pair{8, 10}, {6, 11}, {5, 6}, {10, 1}})
    EXPECT_NEAR(dist(j88, a, b), 2.2360680, 3e-7) << a << "-" << b;

  // Shape 112 at edge sqrt(2.5): the first edge of row 1, and the diagonals of
  // the squares 1, 9 and 12.
  const SolidArrays j89 = call(catalogue_entry(112));
  EXPECT_NEAR(dist(j89, 9, 8), 1.581139, 1e-6);
  // Four equal sides alone would also fit a rhombus, so both diagonals are measured. With side
  // sqrt(2.5) a square's diagonal is sqrt(2.5) * sqrt(2) = sqrt(5), about 2.236068.
  for (int32_t j : {1, 9, 12}) {
    const auto cs = corners(j89, j);
    EXPECT_NEAR(dist(j89, cs[0], cs[2]), 2.236068, 1e-6) << "row " << j;
    EXPECT_NEAR(dist(j89, cs[1], cs[3]), 2.236068, 1e-6) << "row " << j;
  }

  // Shape 107: 1-7 and 4-8 are the shortest edges, 1-2 and 5-8 the longest.
  const SolidArrays j84 = call(catalogue_entry(107));
  // A copy that may be reordered: it is sorted by length below, so the two shortest edges end up
  // in front and the two longest at the back.
  auto es = edges(j84);
  std::sort(es.begin(), es.end(),
            [&](const auto& p, const auto& q) { return dist(j84, p.first, p.second) < dist(j84, q.first, q.second); });
  // Sets, because the two edges at either end are nearly equal in length and their order within
  // the pair does not matter.
  const std::set<std::pair<int32_t, int32_t>> shortest{es[0], es[1]}, longest{es[es.size() - 2], es.back()};
  EXPECT_EQ(shortest, (std::set<std::pair<int32_t, int32_t>>{{1, 7}, {4, 8}}));
  EXPECT_EQ(longest, (std::set<std::pair<int32_t, int32_t>>{{1, 2}, {5, 8}}));
}

// Holds no state; it exists to carry the shape number as the test parameter.
class TabulatedInvariants : public ::testing::TestWithParam<int> {};

TEST_P(TabulatedInvariants, FacesPerVertexAxesAndOrder) {
  const SolidArrays s = call(catalogue_entry(GetParam()));
  const int32_t nv = s.matrix_vertexs.rows();
  // Indexed by vertex number, so it has one extra element and entry 0 stays unused.
  std::vector<int> faces(static_cast<size_t>(nv) + 1, 0);
  for (int32_t j = 1; j <= s.list_faces.rows(); ++j)
    for (int32_t v : corners(s, j)) ++faces[static_cast<size_t>(v)];
  // Fewer than three faces cannot close up around a corner of a solid, so a lower count points to
  // a missing row or a wrong corner number.
  for (int32_t i = 1; i <= nv; ++i) EXPECT_GE(faces[static_cast<size_t>(i)], 3) << "vertex " << i;
  // For a unit vector, a largest component of at most 0.999 means it is at least about 2.6 degrees
  // away from the coordinate axes, in either direction. Edge directions are therefore passed
  // through unit first.
  auto off_axes = [](const Vec3& u) { return std::max({std::fabs(u.x), std::fabs(u.y), std::fabs(u.z)}) <= 0.999; };
  for (const auto& [a, b] : edges(s))
    EXPECT_TRUE(off_axes(unit(sub(vertex(s, b), vertex(s, a))))) << "edge " << a << "-" << b;
  for (int32_t j = 1; j <= s.list_faces.rows(); ++j) EXPECT_TRUE(off_axes(row_normal(s, j))) << "row " << j;
  // Vertices are numbered by strictly increasing x, so vertex 1 has the smallest x and vertex V
  // the largest. Two equal x values would fail here too.
  for (int32_t i = 1; i < nv; ++i) EXPECT_LT(s.matrix_vertexs(i, 1), s.matrix_vertexs(i + 1, 1)) << "vertex " << i;
}

// The end of Range is exclusive: this runs shapes 107 to 115.
INSTANTIATE_TEST_SUITE_P(Johnson, TabulatedInvariants, ::testing::Range(107, 116),
                         [](const auto& info) { return shape_test_name(info.param); });

TEST(TabulatedJohnson, SnubDisphenoidVertices) {
  const SolidArrays s = call(catalogue_entry(107));
  const Vec3 c = centroid(s);
  EXPECT_NEAR(c.x, 2.1518, 1e-4);
  EXPECT_NEAR(c.y, -2.8925, 1e-4);
  EXPECT_NEAR(c.z, -2.3287, 1e-4);
  std::vector<int> faces(9, 0);
  for (int32_t j = 1; j <= 12; ++j)
    for (int32_t v : corners(s, j)) ++faces[static_cast<size_t>(v)];
  // The vertices where five triangles meet lie nearer the centroid than those where four meet. The
  // counts agree with the rows: 4 * 5 + 4 * 4 = 36 = 12 * 3 corners. The distance limits are the
  // printed extremes widened by half a last digit.
  for (int32_t i : {2, 4, 5, 7}) {
    EXPECT_EQ(faces[static_cast<size_t>(i)], 5) << i;
    EXPECT_GE(distance(vertex(s, i), c), 0.67637 - 5e-6) << i;
    EXPECT_LE(distance(vertex(s, i), c), 0.67654 + 5e-6) << i;
  }
  for (int32_t i : {1, 3, 6, 8}) {
    EXPECT_EQ(faces[static_cast<size_t>(i)], 4) << i;
    EXPECT_GE(distance(vertex(s, i), c), 0.92958 - 5e-6) << i;
    EXPECT_LE(distance(vertex(s, i), c), 0.92979 + 5e-6) << i;
  }
}

// The largest change of a pairwise distance under a vertex permutation given
// as cycles.
double symmetry_error(const SolidArrays& s, const std::vector<std::vector<int32_t>>& cycles) {
  const int32_t nv = s.matrix_vertexs.rows();
  std::vector<int32_t> image(static_cast<size_t>(nv) + 1);
  // Starts as the identity, so a vertex that no cycle mentions is mapped to itself; the cycle
  // lists need to name just the vertices that move.
  for (int32_t i = 1; i <= nv; ++i) image[static_cast<size_t>(i)] = i;
  // In a cycle each vertex goes to the next and the last to the first: {1, 8, 16, 10} sends 1 to
  // 8, 8 to 16, 16 to 10 and 10 to 1.
  for (const auto& c : cycles)
    for (size_t k = 0; k < c.size(); ++k) image[static_cast<size_t>(c[k])] = c[(k + 1) % c.size()];
  double worst = 0;
  for (int32_t a = 1; a <= nv; ++a)
    for (int32_t b = a + 1; b <= nv; ++b)
      worst = std::max(worst, std::fabs(dist(s, a, b) - dist(s, image[static_cast<size_t>(a)],
                                                              image[static_cast<size_t>(b)])));
  // Distances do not show handedness, so a mirror passes this measure just as a rotation does. A
  // result near zero means the permutation is a symmetry of the whole point set.
  return worst;
}

TEST(TabulatedJohnson, SymmetriesKeepEveryDistance) {
  const struct {
    int shape;
    // The three entries for shape 109 belong together: its half turn is the product of the two
    // mirrors. For example, 1 goes to 2 by the first and on to 10 by the second, matching the pair
    // {1, 10}.
    std::vector<std::vector<int32_t>> cycles;
    double tol;
  } cases[] = {
      {108, {{1, 8, 16, 10}, {2, 13, 15, 4}, {3, 6, 11, 9}, {5, 12, 14, 7}}, 2.3e-6},  // quarter turn
      {109, {{1, 2}, {4, 7}, {5, 6}, {9, 10}}, 1.7e-6},                                // mirror across 5-6
      {109, {{1, 9}, {2, 10}, {3, 8}}, 1.7e-6},                                        // mirror through 5-6
      {109, {{1, 10}, {2, 9}, {3, 8}, {4, 7}, {5, 6}}, 1.7e-6},                        // half turn
      {110, {{2, 6}, {3, 7}, {4, 11}, {5, 8}}, 2.1e-6},                                // mirror
      {111, {{1, 5}, {2, 9}, {4, 12}, {6, 10}, {8, 11}}, 4e-7},                        // mirror
  };
  for (const auto& c : cases)
    EXPECT_LE(symmetry_error(call(catalogue_entry(c.shape)), c.cycles), c.tol) << "shape " << c.shape;
  // The second mirror of the sphenomegacorona does not hold: vertex 7 is off.
  EXPECT_GT(symmetry_error(call(catalogue_entry(111)), {{1, 8}, {5, 11}, {3, 7}}), 7e-4);
}

// True when a and b are neighbours in row j, the last and first corner included; a diagonal does
// not count. Both directions are accepted because two faces wound the same way run along their
// common edge in opposite directions.
bool shares_edge(const SolidArrays& s, int32_t j, int32_t a, int32_t b) {
  const auto cs = corners(s, j);
  for (size_t k = 0; k < cs.size(); ++k) {
    const int32_t p = cs[k], q = cs[(k + 1) % cs.size()];
    if ((p == a && q == b) || (p == b && q == a)) return true;
  }
  return false;
}

TEST(TabulatedJohnson, SnubSquareAntiprismSquares) {
  const SolidArrays s = call(catalogue_entry(108));
  EXPECT_EQ(corners(s, 1), (Row{14, 12, 5, 7}));
  EXPECT_EQ(corners(s, 14), (Row{3, 6, 11, 9}));
  const Vec3 n = row_normal(s, 1), m = row_normal(s, 14);
  EXPECT_NEAR(dot(n, m), -1.0, 1e-9);  // parallel planes, facing away from each other
  // Heights of the vertex planes from the plane of row 1 towards row 14, to
  // the rounding of single-precision coordinates near 6 (about 5e-7 each).
  const Vec3 p0 = vertex(s, 14);
  // Vertices grouped into four parallel layers. The layers are symmetric between the squares:
  // 0.491262 + 0.862475 = 1.353737, the full height. The normal of row 1 points away from row 14,
  // so the dot product is negated to make heights positive.
  const struct {
    std::vector<int32_t> vertices;
    double height;
  } planes[] = {{{5, 7, 12, 14}, 0}, {{1, 8, 10, 16}, 0.491262}, {{2, 4, 13, 15}, 0.862475}, {{3, 6, 9, 11}, 1.353737}};
  for (const auto& pl : planes)
    for (int32_t v : pl.vertices) EXPECT_NEAR(-dot(sub(vertex(s, v), p0), n), pl.height, 2e-6) << "vertex " << v;
  // The zigzag ring 1-2-8-13-16-15-10-4-1 is made of edges.
  const auto es = edges(s);
  const Row ring = {1, 2, 8, 13, 16, 15, 10, 4};
  for (size_t k = 0; k < ring.size(); ++k) {
    const int32_t a = ring[k], b = ring[(k + 1) % ring.size()];
    // The edge list holds pairs with the smaller number first, so the ring's steps are ordered the
    // same way before the lookup: the closing step 4 to 1 is searched as {1, 4}. binary_search
    // also needs the list to be sorted.
    EXPECT_TRUE(std::binary_search(es.begin(), es.end(), std::pair{std::min(a, b), std::max(a, b)})) << a << "-" << b;
  }
  // No triangle has a corner on both squares.
  const std::set<int32_t> sq1{14, 12, 5, 7}, sq2{3, 6, 11, 9};
  // 26 rows: the two squares, which are skipped, and 24 triangles.
  for (int32_t j = 1; j <= 26; ++j) {
    if (sides(s, j) != 3) continue;
    bool on1 = false, on2 = false;
    for (int32_t v : corners(s, j)) {
      on1 = on1 || sq1.count(v) > 0;
      on2 = on2 || sq2.count(v) > 0;
    }
    EXPECT_FALSE(on1 && on2) << "row " << j;
  }
}

TEST(TabulatedJohnson, SquaresThatShareAnEdge) {
  const SolidArrays j86 = call(catalogue_entry(109));
  // The edge is confirmed before the angle is taken, because dihedral uses just the two normals
  // and would return a number for rows that do not touch.
  EXPECT_TRUE(shares_edge(j86, 1, 5, 6) && shares_edge(j86, 2, 5, 6));
  EXPECT_NEAR(dihedral(j86, 1, 2), 117.02, 0.005);
  const SolidArrays j88 = call(catalogue_entry(111));
  EXPECT_TRUE(shares_edge(j88, 1, 6, 10) && shares_edge(j88, 9, 6, 10));
  EXPECT_NEAR(dihedral(j88, 1, 9), 72.97, 0.005);
  const SolidArrays j89 = call(catalogue_entry(112));
  // Row 9 is the middle one of three squares: it meets row 1 at edge 8-13 and row 12 at edge 4-7,
  // which have no vertex in common and so are opposite sides.
  EXPECT_TRUE(shares_edge(j89, 9, 8, 13) && shares_edge(j89, 1, 8, 13));
  EXPECT_TRUE(shares_edge(j89, 9, 4, 7) && shares_edge(j89, 12, 4, 7));
  const SolidArrays j90 = call(catalogue_entry(113));
  EXPECT_TRUE(shares_edge(j90, 2, 14, 16) && shares_edge(j90, 5, 14, 16));
  EXPECT_TRUE(shares_edge(j90, 11, 1, 4) && shares_edge(j90, 16, 1, 4));
  // The common edges of the two pairs of squares are perpendicular. The expected dot product is 0,
  // so the order in which an edge's ends are taken has no effect.
  EXPECT_NEAR(dot(unit(sub(vertex(j90, 16), vertex(j90, 14))), unit(sub(vertex(j90, 4), vertex(j90, 1)))), 0.0,
              1e-5);
}

TEST(TabulatedJohnson, AugmentedSphenocoronaOnTheSphenocorona) {
  const SolidArrays j86 = call(catalogue_entry(109)), j87 = call(catalogue_entry(110));
  // Entry 0 is a filler so that vertex numbers index directly. Vertex 1 of shape 110 does not
  // occur among the images: it is the added apex.
  const int32_t to87[11] = {0, 3, 7, 9, 4, 2, 6, 11, 10, 5, 8};  // vertex i of 109 is vertex to87[i] of 110
  for (int32_t a = 1; a <= 10; ++a)
    for (int32_t b = a + 1; b <= 10; ++b)
      EXPECT_NEAR(dist(j86, a, b), dist(j87, to87[a], to87[b]), 1.7e-6) << a << "-" << b;
  // Starts at row 2 because row 1 of shape 109, the square 2 1 5 6, becomes 7 3 2 6 in the new
  // numbering and is the one covered by the pyramid. The other rows keep their number, their
  // corner order and their starting corner.
  for (int32_t j = 2; j <= 14; ++j) {
    Row renamed;
    for (int32_t v : corners(j86, j)) renamed.push_back(to87[v]);
    EXPECT_EQ(corners(j87, j), renamed) << "row " << j;
  }
  // The pyramid's apex over the square 7 3 2 6 and its four triangles.
  Vec3 c;
  for (int32_t v : {7, 3, 2, 6}) {
    c.x += vertex(j87, v).x / 4;
    c.y += vertex(j87, v).y / 4;
    c.z += vertex(j87, v).z / 4;
  }
  const Vec3 up = sub(vertex(j87, 1), c);
  // A pyramid with unit edges over a unit square has height sqrt(1 - 1/2), about 0.70711: its
  // slanted edge is 1 and the base centre is sqrt(1/2) from a corner.
  EXPECT_NEAR(norm(up), 0.7071073, 1e-6);
  const Vec3 n = unit(cross(sub(vertex(j87, 3), vertex(j87, 7)), sub(vertex(j87, 2), vertex(j87, 7))));
  // The absolute value is needed because the sign of n depends on the order of the two base edges
  // in the cross product; the check is that the apex stands straight above the centre.
  EXPECT_NEAR(std::fabs(dot(unit(up), n)), 1.0, 1e-9);
  // Each of these triangles joins the apex 1 to one side of the square: 2-6, 6-7, 7-3 and 3-2.
  const std::map<int32_t, Row> pyramid = {{1, {6, 1, 2}}, {15, {7, 1, 6}}, {16, {7, 3, 1}}, {17, {1, 3, 2}}};
  for (const auto& [j, r] : pyramid) EXPECT_EQ(corners(j87, j), r) << "row " << j;
}

// Sorted pairwise distances of a point set.
std::vector<double> sorted_distances(const std::vector<Vec3>& p) {
  // Sorting removes the vertex numbering, and distances do not depend on position or rotation. A
  // stored solid can thus be compared with closed-form points without matching up their vertices;
  // n points give n(n-1)/2 values.
  std::vector<double> d;
  for (size_t a = 0; a < p.size(); ++a)
    for (size_t b = a + 1; b < p.size(); ++b) d.push_back(distance(p[a], p[b]));
  std::sort(d.begin(), d.end());
  return d;
}

// Turns the vertices numbered from 1 into a plain list from 0, the form the closed-form points
// have.
std::vector<Vec3> points_of(const SolidArrays& s) {
  std::vector<Vec3> p;
  for (int32_t i = 1; i <= s.matrix_vertexs.rows(); ++i) p.push_back(vertex(s, i));
  return p;
}

void expect_same_distances(const SolidArrays& s, const std::vector<Vec3>& closed_form) {
  const auto got = sorted_distances(points_of(s)), want = sorted_distances(closed_form);
  // Must stop here on a mismatch, since the loop below indexes both lists by the length of the
  // first.
  ASSERT_EQ(got.size(), want.size());
  for (size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], want[k], 1e-5) << "distance " << k;
}

TEST(TabulatedJohnson, BilunabirotundaClosedForm) {
  // The sign loops give 8 + 4 + 2 = 14 points with edge length 1. In the first group, for
  // instance, changing the sign of sx alone moves a point from x = -1/2 to 1/2.
  std::vector<Vec3> p;
  for (double sx : {-1.0, 1.0})
    for (double sy : {-1.0, 1.0})
      for (double sz : {-1.0, 1.0}) p.push_back({sx / 2, sy / 2, sz * kPhi / 2});
  for (double sy : {-1.0, 1.0})
    for (double sz : {-1.0, 1.0}) p.push_back({0, sy * kPhi * kPhi / 2, sz / 2});
  for (double sx : {-1.0, 1.0}) p.push_back({sx * kPhi / 2, 0, 0});
  const SolidArrays s = call(catalogue_entry(114));
  ASSERT_EQ(p.size(), 14u);
  expect_same_distances(s, p);
}

TEST(TabulatedJohnson, TriangularHebesphenorotundaClosedForm) {
  const double r3 = std::sqrt(3.0);
  // Cylindrical coordinates around the threefold axis, with the azimuth in degrees.
  auto at = [](double radius, double azimuth_deg, double height) {
    const double a = azimuth_deg * kPi / 180;
    return Vec3{radius * std::cos(a), radius * std::sin(a), height};
  };
  std::vector<Vec3> p;
  // Each pass adds six points and the passes are 120 degrees apart, giving 18 in all. The azimuths
  // top - 30 and top + 30 come out as 60, 120, 180, 240, 300 and 360, a regular hexagon of radius
  // and side 1. The middle pair is one edge apart: 2 * 1.32112 * sin(22.2388 degrees) is about 1.
  for (double top : {90.0, 210.0, 330.0}) {
    p.push_back(at(1 / r3, top, kPhi * kPhi / r3));                        // top triangle
    p.push_back(at(kPhi * kPhi / r3, top + 180, 1 / r3));                  // lower vertex, across the axis
    p.push_back(at(1, top - 30, 0));                                       // hexagon, edges halved by the
    p.push_back(at(1, top + 30, 0));                                       //   mirror plane of the top vertex
    p.push_back(at(kPhi * std::sqrt(2.0 / 3.0), top - 22.2388, kPhi / r3));  // middle vertices
    p.push_back(at(kPhi * std::sqrt(2.0 / 3.0), top + 22.2388, kPhi / r3));
  }
  expect_same_distances(call(catalogue_entry(115)), p);
}

TEST(TabulatedJohnson, Volumes) {
  const struct {
    int shape;
    double volume;
  } cases[] = {{107, 0.859117}, {108, 3.601218},  {109, 1.515353}, {110, 1.751055}, {111, 7.701432},
               {112, 11.514242}, {113, 3.777635}, {114, 3.093706}, {115, 5.108750}};
  for (const auto& c : cases) {
    // The volume is signed, so a surface wound the wrong way round gives a ratio near -1 and
    // fails. Dividing by the expected value makes the tolerance relative: about 1.2e-4 for shape
    // 112, 8.6e-6 for shape 107.
    const double v = signed_volume(call(catalogue_entry(c.shape)));
    EXPECT_NEAR(v / c.volume, 1.0, 1e-5) << "shape " << c.shape << " volume " << v;
  }
}

// The validator's depth rule on real data: the augmented sphenocorona's
// shallowest vertex is 1, about 0.1242 behind the plane of row 2.
TEST(TabulatedJohnson, DepthRuleAtItsBoundary) {
  const CatalogueEntry e = catalogue_entry(110);
  const SolidArrays s = call(e);
  // The same solid is validated twice with only the last option changed. The depth of 0.1242 lies
  // between the two limits, so 0.12 must accept it and 0.13 must reject it.
  EXPECT_TRUE(validate_solid(e, s, {1e-6, true, 0.12}).empty());
  const auto failures = validate_solid(e, s, {1e-6, true, 0.13});
  ASSERT_FALSE(failures.empty());
  bool named = false;
  for (const Failure& f : failures) {
    EXPECT_EQ(f.rule, Rule::convexity) << to_string(f);
    // rfind with position 0 tests for a prefix. The blank after the 1 matters: without it,
    // vertices 10 and 11 of this solid would match as well.
    named = named || (f.where == "row 2" && f.detail.rfind("vertex 1 ", 0) == 0);
  }
  EXPECT_TRUE(named) << to_string(failures);
}

TEST(TabulatedJohnson, LargerArraysAndARepeatedCall) {
  const CatalogueEntry e = catalogue_entry(107);  // 8 vertices, 12 rows of 4 columns
  SolidArrays s;
  // Two rows more than the solid needs, and below two rows and one column more for the faces. The
  // fill values mark the cells, so it shows which ones the writer touched.
  s.matrix_vertexs.allocate(10, 3);
  s.matrix_vertexs.fill(1e30);
  s.list_faces.allocate(14, 5);
  s.list_faces.fill(kSentinelEntry);
  // Prefilled with a longer name: if the writer stored just its own 14 letters, the rest of this
  // one would remain visible behind them.
  s.poli_name = "triangularhebesphenorotunda" + std::string(18, ' ');
  e.fill(s.list_faces, s.matrix_vertexs, s.poli_name);
  EXPECT_EQ(s.poli_name, "snubdisphenoid" + std::string(31, ' '));
  for (int32_t i = 1; i <= 10; ++i)
    for (int32_t k = 1; k <= 3; ++k)
      if (i <= 8) EXPECT_NE(s.matrix_vertexs(i, k), 1e30) << i << "," << k;
      else EXPECT_EQ(s.matrix_vertexs(i, k), 1e30) << i << "," << k;
  for (int32_t j = 1; j <= 14; ++j)
    for (int32_t k = 1; k <= 5; ++k)
      if (j <= 12 && k <= 4) EXPECT_NE(s.list_faces(j, k), kSentinelEntry) << j << "," << k;
      else EXPECT_EQ(s.list_faces(j, k), kSentinelEntry) << j << "," << k;
  // row_of reads the full allocated width, so the untouched fifth column appears after the row's
  // own padding zero.
  EXPECT_EQ(row_of(s, 1), (Row{7, 8, 4, 0, kSentinelEntry}));
  // A second call leaves the same bytes.
  const std::vector<double> v(s.matrix_vertexs.data(), s.matrix_vertexs.data() + s.matrix_vertexs.size());
  // Copies taken before the second call, which writes into the same arrays.
  const std::vector<int32_t> f(s.list_faces.data(), s.list_faces.data() + s.list_faces.size());
  const std::string name = s.poli_name;
  e.fill(s.list_faces, s.matrix_vertexs, s.poli_name);
  // Compares bytes rather than values, so a change from 0.0 to -0.0 would also be noticed.
  EXPECT_EQ(std::memcmp(v.data(), s.matrix_vertexs.data(), v.size() * sizeof(double)), 0);
  EXPECT_EQ(std::memcmp(f.data(), s.list_faces.data(), f.size() * sizeof(int32_t)), 0);
  EXPECT_EQ(s.poli_name, name);

  // A vertex matrix of 7 rows fails the run-time check.
  EXPECT_EQ(call_with_sizes(&database::snubdisphenoid, 12, 4, 7).status, 2);
}

}  // namespace
}  // namespace catalogue_check
