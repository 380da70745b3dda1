// Prisms (shapes 5 to 9) and antiprisms (shapes 10 to 14): every vertex
// against the exact rule, every row against the row rule, the numbering
// tables, the stored exceptions and the printed sample values.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "support/catalogue_validator.h"
#include "support/subprocess.hpp"

namespace catalogue_check {
namespace {

// Rebuilds each prism and antiprism from its centre, unit edges and trigonometry, then compares
// the stored arrays with the result. A RingCase maps positions round the two n-gons to stored
// vertex numbers, and the same two lists yield both the expected coordinates and the expected face
// rows. Those comparisons use a small distance tolerance for vertices and exact equality for rows.
// The later tests pin chosen coordinates to their exact single-precision values and exercise the
// name field and the size check.
constexpr double kPi = std::numbers::pi;
double sind(double d) { return std::sin(d * kPi / 180); }
double cosd(double d) { return std::cos(d * kPi / 180); }
double tand(double d) { return std::tan(d * kPi / 180); }
double f(double x) { return static_cast<double>(static_cast<float>(x)); }

// Equal positions in b and t are joined by an edge. In a prism they share one angle; in an
// antiprism T_k sits 180/n degrees beyond B_k.
struct RingCase {
  int shape;
  int n;
  Vec3 c;                    // centre of the solid
  std::vector<int32_t> b, t;  // vertex numbers of B_0.. and T_0.. (the numbering table)
};
void PrintTo(const RingCase& c, std::ostream* os) { catalogue_check::PrintTo(catalogue_entry(c.shape), os); }

// Wraps any position onto the ring, so callers may count past the end. The second modulo handles
// negative k, since % keeps the sign: for five entries, -1 gives 4 and 7 gives 2. The ring must
// not be empty.
int32_t at(const std::vector<int32_t>& ring, int k) {
  const int n = static_cast<int>(ring.size());
  return ring[static_cast<size_t>(((k % n) + n) % n)];
}

// Compares cell by cell, so a row with the right cycle but another first corner fails. The row
// count is asserted first because rows is indexed by it.
void expect_rows(const SolidArrays& s, const std::vector<std::vector<int32_t>>& rows) {
  ASSERT_EQ(s.list_faces.rows(), static_cast<int32_t>(rows.size()));
  for (int32_t j = 1; j <= s.list_faces.rows(); ++j)
    for (int32_t k = 1; k <= s.list_faces.cols(); ++k) {
      const auto& r = rows[static_cast<size_t>(j - 1)];
      // Short rows are filled with 0 up to the last column: {5, 1, 3} expects 5, 1, 3 and then
      // zeros.
      const int32_t want = k <= static_cast<int32_t>(r.size()) ? r[static_cast<size_t>(k - 1)] : 0;
      EXPECT_EQ(s.list_faces(j, k), want) << "row " << j << " column " << k;
    }
}

const double s2 = std::sqrt(2.0), s3 = std::sqrt(3.0), s5 = std::sqrt(5.0);
// Distance from the centre of a unit-edge n-gon to a side, 0.2886751 for n = 3.
double r_in(int n) { return 1 / (2 * tand(180.0 / n)); }

class Prisms : public ::testing::TestWithParam<RingCase> {};

TEST_P(Prisms, VerticesFollowTheRuleAndRowsTheRowRule) {
  const RingCase& c = GetParam();
  const int n = c.n;
  const SolidArrays s = call(catalogue_entry(c.shape));
  // Turn of the prism about the y axis: none for n = 3 and 5, otherwise one step of the n-gon,
  // such as 60 degrees for n = 6.
  const double psi = (n == 3 || n == 5) ? 0.0 : 360.0 / n;
  // u and y span the plane of the n-gons and a is the prism's axis. With psi = 0 they are simply
  // the x and z directions.
  const Vec3 u{cosd(psi), 0, sind(psi)}, a{-sind(psi), 0, cosd(psi)};
  const double R = 1 / (2 * sind(180.0 / n));
  for (int k = 0; k < n; ++k) {
    // Starting half a step past 270 degrees makes positions 0 and n-1 straddle the lowest point,
    // so a flat side lies at the bottom. For n = 6 these are 300 and 240 degrees.
    const double th = 270 + 180.0 / n + k * 360.0 / n;
    for (int side = -1; side <= 1; side += 2) {
      const Vec3 p{c.c.x + R * cosd(th) * u.x + side * a.x / 2, c.c.y + R * sind(th),
                   c.c.z + R * cosd(th) * u.z + side * a.z / 2};
      const int32_t v = side < 0 ? at(c.b, k) : at(c.t, k);
      EXPECT_LT(distance(vertex(s, v), p), 3e-7) << (side < 0 ? "B_" : "T_") << k << " = vertex " << v;
    }
  }
  std::vector<std::vector<int32_t>> rows(2);
  // The B row runs backwards and the T row forwards, so both normals point out of the solid. For
  // shape 5 this gives {5, 1, 3} and {2, 6, 4}.
  rows[0].push_back(at(c.b, 0));
  for (int k = n - 1; k >= 1; --k) rows[0].push_back(at(c.b, k));
  rows[1].push_back(at(c.t, n - 1));
  for (int k = 0; k <= n - 2; ++k) rows[1].push_back(at(c.t, k));
  for (int i = 0; i < n; ++i) {
    // The squares start half-way round, not at position 0. For n = 3 the first has j = 1, giving
    // T_1, B_1, B_2, T_2 = 4, 3, 1, 2.
    const int j = n / 2 + i;
    rows.push_back({at(c.t, j), at(c.b, j), at(c.b, j + 1), at(c.t, j + 1)});
  }
  expect_rows(s, rows);
  // The square between positions n-1 and 0 lies in the plane y = 1/2.
  const int32_t square = 3 + (n - 1 - n / 2);
  // That square has j = n - 1, so it comes n - 1 - n/2 places after row 3. For n = 3 this is row
  // 4, with corners 2, 1, 5, 6.
  for (int32_t v : corners(s, square)) EXPECT_NEAR(s.matrix_vertexs(v, 2), 0.5, 3e-7) << "row " << square;
  // The n-gons' normals are along the axis a.
  const Vec3 p1 = vertex(s, rows[1][0]), p2 = vertex(s, rows[1][1]), p3 = vertex(s, rows[1][2]);
  const Vec3 d1{p2.x - p1.x, p2.y - p1.y, p2.z - p1.z}, d2{p3.x - p1.x, p3.y - p1.y, p3.z - p1.z};
  // The sign of this cross product follows the corner order, so the checks below also fail if the
  // T row runs the wrong way round.
  Vec3 nn{d1.y * d2.z - d1.z * d2.y, d1.z * d2.x - d1.x * d2.z, d1.x * d2.y - d1.y * d2.x};
  const double len = std::sqrt(nn.x * nn.x + nn.y * nn.y + nn.z * nn.z);
  EXPECT_NEAR(nn.x / len, a.x, 1e-6);
  EXPECT_NEAR(nn.y / len, 0.0, 1e-6);
  EXPECT_NEAR(nn.z / len, a.z, 1e-6);
}

// Each centre has y = 0.5 + r_in(n), which puts the bottom square at y = 1/2. In each case b and t
// together hold every number from 1 to 2n once.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, Prisms,
    ::testing::Values(
        RingCase{5, 3, {-0.5, 0.5 + r_in(3), -(1 + s3) / 2}, {5, 3, 1}, {6, 4, 2}},
        RingCase{6, 5, {-(1 + s5) / 2, 0.5 + r_in(5), -(0.5 + 2 * sind(36))}, {7, 9, 5, 1, 3}, {8, 10, 6, 2, 4}},
        RingCase{7, 6, {-(9 - s3) / 4, 0.5 + r_in(6), -(1 + 7 * s3) / 4}, {10, 12, 11, 9, 6, 8}, {4, 7, 5, 3, 1, 2}},
        RingCase{8, 8, {-(0.5 + 2 * s2), 0.5 + r_in(8), -5 * s2 / 2}, {13, 15, 16, 14, 9, 6, 5, 7},
                 {8, 11, 12, 10, 4, 2, 1, 3}},
        RingCase{9, 10, {-0.5 - 5.5 * cosd(36) + 0.5 * sind(36), 0.5 + r_in(10), -5.5 * sind(36) - 0.5 * cosd(36)},
                 {13, 18, 20, 19, 14, 10, 6, 4, 5, 9}, {11, 15, 17, 16, 12, 8, 3, 1, 2, 7}}),
    [](const auto& info) { return shape_test_name(info.param.shape); });

class Antiprisms : public ::testing::TestWithParam<RingCase> {};

TEST_P(Antiprisms, VerticesFollowTheRuleAndRowsTheRowRule) {
  const RingCase& c = GetParam();
  const int n = c.n;
  const SolidArrays s = call(catalogue_entry(c.shape));
  const double R = 1 / (2 * sind(180.0 / n));
  // Height that gives the slanted edges length 1. Neighbouring B and T corners are 1/(2 cos(90/n))
  // apart horizontally; for n = 5 that is 0.5257311, leaving h = 0.8506508.
  const double h = std::sqrt(1 - 1 / (4 * cosd(90.0 / n) * cosd(90.0 / n)));
  for (int k = 0; k < n; ++k) {
    const double tb = 270 + k * 360.0 / n, tt = tb + 180.0 / n;
    const Vec3 pb{c.c.x + R * cosd(tb), c.c.y + R * sind(tb), c.c.z - h / 2};
    const Vec3 pt{c.c.x + R * cosd(tt), c.c.y + R * sind(tt), c.c.z + h / 2};
    EXPECT_LT(distance(vertex(s, at(c.b, k)), pb), 3e-7) << "B_" << k;
    EXPECT_LT(distance(vertex(s, at(c.t, k)), pt), 3e-7) << "T_" << k;
  }
  std::vector<std::vector<int32_t>> rows(2);
  // With n = 5 the row begins at B_1 instead of B_0. The cycle is the same, but expect_rows
  // compares positions, so shape 11 needs {9, 5, 1, 4, 8}.
  if (n == 5) {
    rows[0] = {at(c.b, 1), at(c.b, 0), at(c.b, 4), at(c.b, 3), at(c.b, 2)};
  } else {
    rows[0].push_back(at(c.b, 0));
    for (int k = n - 1; k >= 1; --k) rows[0].push_back(at(c.b, k));
  }
  rows[1].push_back(at(c.t, n - 1));
  for (int k = 0; k <= n - 2; ++k) rows[1].push_back(at(c.t, k));
  for (int i = 0; i < n; ++i) {
    // Triangles come in pairs, first one with a side on ring T, then one with a side on ring B.
    // For n = 4 the first pair has j = 1: {7, 5, 3} and {3, 5, 1}.
    const int j = (n - 1) / 2 + i;
    rows.push_back({at(c.t, j), at(c.b, j + 1), at(c.t, j + 1)});
    rows.push_back({at(c.t, j + 1), at(c.b, j + 1), at(c.b, j + 2)});
  }
  expect_rows(s, rows);
}

// Shape 11 has its centre at z = -h/2, so the rule places ring T at z = 0 and ring B at -h.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, Antiprisms,
    ::testing::Values(
        RingCase{10, 4, {-s2, 1.1268790886, -1.7936263382}, {4, 8, 5, 1}, {6, 7, 3, 2}},
        RingCase{11, 5, {-2, r_in(5) + s3 / 6, -std::sqrt(1 - 1 / (4 * cosd(18) * cosd(18))) / 2}, {5, 9, 8, 4, 1},
                 {7, 10, 6, 2, 3}},
        RingCase{12, 6, {-3 * s3 / 2, 5 / s3 - 1.5, -(0.5 + s3) * std::sqrt(s3 - 1)}, {6, 10, 11, 7, 3, 2},
                 {8, 12, 9, 5, 1, 4}},
        RingCase{13, 8, {-4 * cosd(22.5), 1.6715746017, -1.9507538259}, {8, 12, 16, 13, 9, 5, 1, 4},
                 {10, 14, 15, 11, 7, 3, 2, 6}},
        RingCase{14, 10, {-5 * cosd(18), 1.9688045708, -1.9698100388}, {10, 14, 18, 19, 15, 11, 7, 3, 2, 6},
                 {12, 16, 20, 17, 13, 9, 5, 1, 4, 8}}),
    [](const auto& info) { return shape_test_name(info.param.shape); });

// The values printed with the rules, as single-precision numbers.
TEST(PrismsAndAntiprisms, PrintedValuesAndExceptions) {
  const SolidArrays tri = call(catalogue_entry(5));
  EXPECT_EQ(tri.poli_name, "triangularprism" + std::string(30, ' '));
  const double tv[6][3] = {{-1, 0.5, -1.8660254},    {-1, 0.5, -0.8660254},    {-0.5, 1.3660254, -1.8660254},
                           {-0.5, 1.3660254, -0.8660254}, {-1.0e-16, 0.5, -1.8660254}, {-1.0e-16, 0.5, -0.8660254}};
  for (int32_t i = 1; i <= 6; ++i)
    for (int32_t k = 1; k <= 3; ++k) EXPECT_EQ(tri.matrix_vertexs(i, k), f(tv[i - 1][k - 1])) << i << "," << k;
  // The rule gives x = 0 here, and its 3e-7 tolerance would accept either value. Only an exact
  // comparison shows that the stored number is not zero.
  EXPECT_NE(tri.matrix_vertexs(5, 1), 0.0);
  expect_rows(tri, {{5, 1, 3}, {2, 6, 4}, {4, 3, 1, 2}, {2, 1, 5, 6}, {6, 5, 3, 4}});

  const SolidArrays deca = call(catalogue_entry(9));
  const double d1[3] = {-6.2586102, 2.0388417, -4.1838756}, d20[3] = {-3.052791, 2.0388417, -3.0907793};
  for (int32_t k = 1; k <= 3; ++k) {
    EXPECT_EQ(deca.matrix_vertexs(1, k), f(d1[k - 1]));
    EXPECT_EQ(deca.matrix_vertexs(20, k), f(d20[k - 1]));
  }

  const SolidArrays sq = call(catalogue_entry(10));
  EXPECT_EQ(sq.poli_name, "squareantiprism" + std::string(30, ' '));
  expect_rows(sq, {{4, 1, 5, 8}, {2, 6, 7, 3}, {7, 5, 3}, {3, 5, 1}, {3, 1, 2}, {2, 1, 4}, {2, 4, 6}, {6, 4, 8},
                   {6, 8, 7}, {7, 8, 5}});
  const double q1[3] = {-2.1213202, 1.1268791, -2.2140746};
  for (int32_t k = 1; k <= 3; ++k) EXPECT_EQ(sq.matrix_vertexs(1, k), f(q1[k - 1]));

  const SolidArrays pa = call(catalogue_entry(11));
  EXPECT_EQ(corners(pa, 1), (std::vector<int32_t>{9, 5, 1, 4, 8}));
  const double p5[3] = {-2, 0.12621528, -0.8506508};
  for (int32_t k = 1; k <= 3; ++k) EXPECT_EQ(pa.matrix_vertexs(5, k), f(p5[k - 1]));
  // Ring T's tiny z values; ring B at the single-precision value of -h_5.
  const struct { int32_t v; double z; } ring_t[] = {{2, 9.696e-13}, {3, 1.0337e-12}, {7, 1.0337e-12},
                                                    {6, 9.302e-13}, {10, 9.697e-13}};
  // These heights also pass the tolerance test as 0, so they are compared exactly.
  for (const auto& t : ring_t) EXPECT_EQ(pa.matrix_vertexs(t.v, 3), f(t.z)) << t.v;
  const double h5 = std::sqrt(1 - 1 / (4 * cosd(18) * cosd(18)));
  for (int32_t v : {5, 9, 8, 4, 1}) EXPECT_EQ(pa.matrix_vertexs(v, 3), f(-h5)) << v;

  const SolidArrays da = call(catalogue_entry(14));
  // Vertex 1 is T_7, at 270 + 7 * 36 + 18 = 540 degrees, hence x = -5 cos(18) - R = -4.755283 -
  // 1.618034.
  const double a1[3] = {-6.373317, 1.9688046, -1.5386115};
  for (int32_t k = 1; k <= 3; ++k) EXPECT_EQ(da.matrix_vertexs(1, k), f(a1[k - 1]));
}

// Every other procedure writes the 45 characters of the name field whatever
// they held, and refuses arrays smaller than its own in one check.
TEST(UncheckedStores, NameFieldAndOneSizeCheck) {
  const CatalogueEntry e = catalogue_entry(12);
  kit::MatrixI4 fc;
  kit::MatrixR8 vx;
  // The filler would show up in any position that fill leaves unwritten, including the trailing
  // blanks.
  std::string n(45, '#');
  fc.allocate(e.f, e.s + 1);
  vx.allocate(e.v, 3);
  e.fill(fc, vx, n);
  EXPECT_EQ(n, "hexagonalantiprism" + std::string(27, ' '));
  const auto r = kvtest::run_child([&] {
    kit::MatrixI4 small;
    // One column short: a full row needs e.s corners and a closing 0. The other two arguments keep
    // their proper size.
    small.allocate(e.f, e.s);
    e.fill(small, vx, n);
  });
  EXPECT_EQ(r.status, 2) << r.err;
}

}  // namespace
}  // namespace catalogue_check
