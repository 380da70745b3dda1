// The five regular solids: exact stored values, the centroids and radii that
// the stored values have, face placement, and the checked stores.
#include <gtest/gtest.h>

#include <cmath>

#include "catalogue/solids.hpp"
#include "support/catalogue_validator.h"
#include "support/subprocess.hpp"

namespace catalogue_check {
namespace {

// Checks five solids by turning a shape number into a catalogue entry, letting call() fill its
// arrays and reading them back by 1-based row and vertex numbers. One parameterised test applies
// geometric tolerances to all five; the tests per solid compare coordinates exactly or check which
// faces meet. The last test calls the database procedures directly, in child processes, with one
// argument too small.
CatalogueEntry entry(int shape) { return catalogue_entry(shape); }

struct PlatonicCase {
  int shape;
  const char* name;
  Vec3 centroid;      // printed with 7 decimals
  // Distance from centroid to vertex at edge length 1, such as sqrt(3)/2 = 0.8660254 for the cube.
  double radius;      // closed form
};
void PrintTo(const PlatonicCase& c, std::ostream* os) { catalogue_check::PrintTo(catalogue_entry(c.shape), os); }

class Platonic : public ::testing::TestWithParam<PlatonicCase> {};

TEST_P(Platonic, NameCentroidRadiusAndUnitEdges) {
  const auto& c = GetParam();
  const SolidArrays s = call(entry(c.shape));
  // The name is blank-padded to 45 characters, so "cube" needs 41 spaces. A longer name would make
  // this unsigned subtraction wrap.
  EXPECT_EQ(s.poli_name, std::string(c.name) + std::string(45 - std::string(c.name).size(), ' '));
  const Vec3 m = centroid(s);
  EXPECT_NEAR(m.x, c.centroid.x, 1e-7);
  EXPECT_NEAR(m.y, c.centroid.y, 1e-7);
  EXPECT_NEAR(m.z, c.centroid.z, 1e-7);
  // The tolerance leaves room for single-precision storage: a coordinate between 4 and 8 can be
  // off by 2.4e-7.
  for (int32_t i = 1; i <= s.matrix_vertexs.rows(); ++i)
    EXPECT_NEAR(distance(vertex(s, i), m), c.radius, 4e-7) << "vertex " << i;
  for (const auto& [a, b] : edges(s)) EXPECT_NEAR(distance(vertex(s, a), vertex(s, b)), 1.0, 4e-7) << a << "-" << b;
  // Every face has S corners and exactly one 0.
  for (int32_t j = 1; j <= s.list_faces.rows(); ++j)
    EXPECT_EQ(static_cast<int32_t>(corners(s, j).size()), s.list_faces.cols() - 1) << "row " << j;
}

INSTANTIATE_TEST_SUITE_P(
    Catalogue, Platonic,
    ::testing::Values(PlatonicCase{0, "tetrahedron", {-0.7777778, -0.8339504, -0.8391771}, std::sqrt(6.0) / 4},
                      PlatonicCase{1, "cube", {-3, -1, -1.5}, std::sqrt(3.0) / 2},
                      PlatonicCase{2, "octahedron", {0.2886751, 2.5, -1.2247449}, std::sqrt(2.0) / 2},
                      PlatonicCase{3, "dodecahedron", {-4.0201156, -4.4846853, -4.0191461},
                                   std::sqrt(3.0) * (1 + std::sqrt(5.0)) / 4},
                      PlatonicCase{4, "icosahedron", {5.4626543, 0.2817531, -2.8325223},
                                   std::sqrt(10 + 2 * std::sqrt(5.0)) / 4}),
    [](const auto& info) { return std::string(info.param.name); });

// Rounds to float and widens again, so exact comparison with the stored doubles works: -24/18
// becomes -1.3333333730697632.
double f(double x) { return static_cast<double>(static_cast<float>(x)); }

TEST(Tetrahedron, VerticesAreTheRuleRoundedToSinglePrecision) {
  const SolidArrays s = call(entry(0));
  EXPECT_EQ(s.matrix_vertexs(1, 1), -1.3333333730697632);
  // Integer numerators of x, y and z for vertices 1 to 4. The x column averages (24 + 15 + 9 +
  // 8)/4 = 14, and -14/18 gives the centroid's -0.7777778.
  const double abc[4][3] = {{24, 24, 12}, {15, 33, 3}, {9, 9, 9}, {8, 38, 13}};
  for (int32_t k = 1; k <= 4; ++k) {
    const double* p = abc[k - 1];
    EXPECT_EQ(s.matrix_vertexs(k, 1), f(-p[0] / 18));
    EXPECT_EQ(s.matrix_vertexs(k, 2), f(-p[1] / (18 * std::sqrt(3.0))));
    EXPECT_EQ(s.matrix_vertexs(k, 3), f(-p[2] * std::sqrt(2.0 / 3.0) / 9));
  }
}

TEST(Cube, VerticesAndFacePlanes) {
  const SolidArrays s = call(entry(1));
  for (int a = 0; a <= 1; ++a)
    for (int b = 0; b <= 1; ++b)
      for (int c = 0; c <= 1; ++c) {
        // x varies slowest and z fastest: a = 1, b = 0, c = 1 is vertex 6 at (-2.5, -1.5, -1).
        // Halves are exact in binary, so f() is not needed.
        const int32_t k = 1 + 4 * a + 2 * b + c;
        EXPECT_EQ(s.matrix_vertexs(k, 1), -3.5 + a);
        EXPECT_EQ(s.matrix_vertexs(k, 2), -1.5 + b);
        EXPECT_EQ(s.matrix_vertexs(k, 3), -2.0 + c);
      }
  // Face j lies in the plane coordinate `axis` = value.
  const struct { int axis; double value; } planes[6] = {{2, -1.5}, {3, -1}, {1, -3.5}, {3, -2}, {1, -2.5}, {2, -0.5}};
  for (int32_t j = 1; j <= 6; ++j)
    for (int32_t v : corners(s, j)) EXPECT_EQ(s.matrix_vertexs(v, planes[j - 1].axis), planes[j - 1].value) << "face " << j;
}

TEST(Octahedron, TwoTrianglesAndTheTinyX) {
  const SolidArrays s = call(entry(2));
  const double r23 = std::sqrt(2.0 / 3.0), r3 = std::sqrt(3.0);
  // Vertex 3 holds a tiny nonzero x while vertex 2 holds a true 0. The table below repeats -2e-16
  // because a plain 0 would fail the exact comparison.
  EXPECT_EQ(s.matrix_vertexs(3, 1), -2.000000033724767e-16);
  EXPECT_EQ(s.matrix_vertexs(2, 1), 0.0);
  const double want[6][3] = {{-r3 / 6, 2.5, -2 * r23}, {0, 2, -r23},     {-2e-16, 3, -r23},
                             {r3 / 3, 2, -2 * r23},    {r3 / 3, 3, -2 * r23}, {r3 / 2, 2.5, -r23}};
  for (int32_t i = 1; i <= 6; ++i)
    for (int32_t k = 1; k <= 3; ++k) EXPECT_EQ(s.matrix_vertexs(i, k), f(want[i - 1][k - 1])) << i << "," << k;
  // Face 3 is the lower triangle, face 8 the upper one.
  EXPECT_EQ(corners(s, 3), (std::vector<int32_t>{1, 5, 4}));
  // Corner order counts here. Seen from above, 1, 5, 4 runs clockwise and 2, 6, 3
  // counter-clockwise, so both normals point outward.
  EXPECT_EQ(corners(s, 8), (std::vector<int32_t>{2, 6, 3}));
}

TEST(Dodecahedron, FacesTwoToSixSurroundFaceOne) {
  const SolidArrays s = call(entry(3));
  for (int32_t j = 2; j <= 6; ++j) EXPECT_TRUE(shares_edge(s, 1, j)) << j;
  for (int32_t j = 7; j <= 11; ++j) EXPECT_TRUE(shares_edge(s, 12, j)) << j;
  EXPECT_FALSE(shares_edge(s, 1, 12));
}

TEST(Icosahedron, CapsAroundVertices10And3) {
  const SolidArrays s = call(entry(4));
  auto has = [&](int32_t row, int32_t v) {
    auto cs = corners(s, row);
    return std::find(cs.begin(), cs.end(), v) != cs.end();
  };
  for (int32_t j = 1; j <= 20; ++j) {
    // Rows 1, 3, 5, 7, 9 and rows 12, 14, 16, 18, 20 are the five triangles round each vertex.
    // Checking all 20 rows also proves that no other row touches them.
    const bool cap10 = j <= 9 && j % 2 == 1, cap3 = j >= 12 && j % 2 == 0;
    EXPECT_EQ(has(j, 10), cap10) << j;
    EXPECT_EQ(has(j, 3), cap3) << j;
  }
}

// The Platonic procedures check the name field and every store.
TEST(PlatonicChecks, ShortArraysOrNameFieldFailTheRunTimeCheck) {
  struct Case {
    const char* what;
    std::function<void()> body;
  };
  // Each body sizes everything correctly except the item its label names, so only that can trip
  // the check. The cube's full face table, for instance, is 6 by 5.
  const Case cases[] = {
      {"cube face table one column short",
       [] {
         kit::MatrixI4 fc;
         kit::MatrixR8 vx;
         std::string n(45, ' ');
         fc.allocate(6, 4);
         vx.allocate(8, 3);
         database::cube(fc, vx, n);
       }},
      {"tetrahedron vertex matrix one row short",
       [] {
         kit::MatrixI4 fc;
         kit::MatrixR8 vx;
         std::string n(45, ' ');
         fc.allocate(4, 4);
         vx.allocate(3, 3);
         database::tetrahedron(fc, vx, n);
       }},
      {"icosahedron name field of 44",
       [] {
         kit::MatrixI4 fc;
         kit::MatrixR8 vx;
         std::string n(44, ' ');
         fc.allocate(20, 4);
         vx.allocate(12, 3);
         database::icosahedron(fc, vx, n);
       }},
  };
  for (const auto& c : cases) {
    // A child process takes the failure, so the loop can go on to the next case.
    const auto r = kvtest::run_child(c.body);
    EXPECT_EQ(r.status, 2) << c.what << "\n" << r.err;
    EXPECT_NE(r.err.find("run-time check failed"), std::string::npos) << c.what << "\n" << r.err;
  }
}

}  // namespace
}  // namespace catalogue_check
