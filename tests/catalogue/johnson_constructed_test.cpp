// The constructed Johnson solids J46 to J71 (shapes 69 to 94; their edges,
// regular faces and hull faces stand in the Johnson metric table): the
// sides of every row (this table runs on to shape 106), the scale divisors, the hand of the gyroelongated solids, the worked
// examples, apex distances and degrees, the labelled dodecahedron, which
// rows meet, and the centres and axes of the cupolae.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "catalogue/johnson.hpp"
#include "catalogue/johnson_support.hpp"
#include "support/catalogue_validator.h"

namespace catalogue_check {
namespace {

using vec::cross;
using vec::dot;
using vec::norm;
using vec::sub;
using Rows = std::vector<std::vector<int32_t>>;

constexpr double kPi = 3.14159265358979323846;

SolidArrays solid(int shape) { return call(catalogue_entry(shape)); }

// The vector must not be zero: its norm divides each coordinate, and the NaN that would result
// fails any EXPECT_NEAR it reaches.
Vec3 unit(const Vec3& a) { return {a.x / norm(a), a.y / norm(a), a.z / norm(a)}; }
double degrees_between(const Vec3& a, const Vec3& b) { return std::acos(dot(unit(a), unit(b))) * 180 / kPi; }

// Sides of the rows written as in a table: "5, (4 3)x5, 3x20".
std::vector<int> sides_of(const std::string& text) {
  // "5, (4 3)x5, 3x20" splits at the commas into three parts that give 1, 10 and 20 numbers, 31 in
  // all. Numbers inside brackets are parted by blanks, because a comma there would end the part
  // and cut the group in two.
  std::vector<int> out;
  size_t i = 0;
  while (i < text.size()) {
    size_t j = text.find(',', i);
    if (j == std::string::npos) j = text.size();
    std::string part = text.substr(i, j - i);
    part.erase(0, part.find_first_not_of(' '));
    std::vector<int> group;
    int times = 1;
    const size_t x = part.find('x');
    // Without an 'x' the position is npos, so substr keeps the whole part and `times` stays 1.
    // With one, the body stops before the 'x', which keeps the repeat count out of the group.
    const std::string body = part.substr(0, x);
    if (x != std::string::npos) times = std::atoi(part.c_str() + x + 1);
    for (size_t k = 0; k < body.size(); ++k)
      if (body[k] >= '0' && body[k] <= '9') {
        // atoi reads the whole number from its first digit, and the loop below then skips the
        // digits left. Without that skip "10" would be stored as 10 and again as 0.
        group.push_back(std::atoi(body.c_str() + k));
        while (k + 1 < body.size() && body[k + 1] >= '0' && body[k + 1] <= '9') ++k;
      }
    // The group is repeated as a whole: (4 3)x5 gives 4, 3, 4, 3 and so on, not five 4s and then
    // five 3s. The order counts, since the result is compared row by row.
    for (int t = 0; t < times; ++t) out.insert(out.end(), group.begin(), group.end());
    // Steps over the comma. After the last part j is the text's length, so i passes the end and
    // the loop stops.
    i = j + 1;
  }
  return out;
}

// ---- The mesh loader's divisor, and the least distances. ----

TEST(ConstructedDistances, GreatestAndLeastFromTheCentroid) {
  // `at_greatest` is how many vertices lie at the greatest distance. Shape 95 has the same value
  // for greatest and least and a count of 60, so its vertices lie on one sphere round the
  // centroid.
  const struct {
    int shape;
    double greatest;
    int at_greatest;
    double least;  // 0: not known in advance
  } cases[] = {
      {69, 1.674505, 20, 0},        {70, 1.777497, 10, 0},        {71, 1.997737, 10, 0},
      {72, 0.876260, 2, 0},         {73, 1.485873, 2, 0},         {74, 0.995782, 3, 0},
      {75, 1.268453, 1, 0},         {76, 1.374791, 2, 0},         {77, 1.452122, 1, 0},
      {78, 1.573132, 2, 1.118034},  {79, 1.520067, 2, 0},         {80, 1.573132, 3, 1.118034},
      {81, 1.561188, 1, 0},         {82, 1.639247, 2, 0},         {83, 1.599448, 2, 0},
      {84, 1.632199, 3, 0},         {85, 1.037455, 2, 0.867586},  {86, 0.998967, 3, 0.904519},
      {87, 1.468555, 1, 0.870927},  {88, 1.428286, 3, 1.051982},  {89, 1.974635, 8, 1.605866},
      {90, 2.040640, 8, 1.778824},  {91, 3.166482, 10, 2.777817}, {92, 3.133309, 10, 2.969449},
      {93, 3.192930, 2, 0},         {94, 3.145074, 3, 2.858551},  {95, 2.2329505, 60, 2.2329505},
  };
  for (const auto& c : cases) {
    const SolidArrays s = solid(c.shape);
    const Vec3 g = centroid(s);
    std::vector<double> d;
    for (int32_t i = 1; i <= s.matrix_vertexs.rows(); ++i) d.push_back(distance(vertex(s, i), g));
    const double far = *std::max_element(d.begin(), d.end()), near = *std::min_element(d.begin(), d.end());
    EXPECT_NEAR(far, c.greatest, 2e-6) << "shape " << c.shape;
    // The count allows 1e-5, more than the 2e-6 allowed for the distance itself, so that vertices
    // equal but for rounding are counted together.
    EXPECT_EQ(std::count_if(d.begin(), d.end(), [&](double x) { return far - x <= 1e-5; }), c.at_greatest)
        << "shape " << c.shape;
    if (c.least > 0) {
      EXPECT_NEAR(near, c.least, 2e-6) << "shape " << c.shape;
    }
  }
  // The vertices off the cupolae: all 24 of shape 90 at 1.778824, all 60 of
  // shape 92 at 2.969449.
  for (const auto& [shape, r, n] : {std::tuple{90, 1.778824, 24}, std::tuple{92, 2.969449, 60}}) {
    const SolidArrays s = solid(shape);
    const Vec3 g = centroid(s);
    int at = 0;
    // The comparison adds 0 or 1 per vertex. The exact count is what matters here: the least
    // distance alone would also pass with a single vertex at that radius.
    for (int32_t i = 1; i <= s.matrix_vertexs.rows(); ++i) at += std::fabs(distance(vertex(s, i), g) - r) <= 2e-6;
    EXPECT_EQ(at, n) << "shape " << shape;
  }
}

// ---- Sides of the rows, in order. ----

TEST(ConstructedRows, SidesInOrder) {
  // Shared by shapes 92 and 93. The first 30 rows hold the decagons with the triangles between
  // them, and each of the two closing groups is a cupola of 11 rows, so the cupola pentagons are
  // rows 31 and 42. The cupola tests further down use these row numbers and must move with this
  // text.
  const std::string td_two = "10, 3, 10, 3, 3, 10, 3, 3, 10, 3, 3, 10, 3, 3, 10, 3, 10, 3, 10, 3, 3, 10, 3, 3, 3, 3, "
                             "10, 3, 3, 3, (5 4 3 4 3 4 3 4 3 4 3)x2";
  const std::string diminished_once = "(4 3 4 5 3 4)x6, 4, 10, 5, 4, 3, 4, 5, 3, 4, 4, 4, 5, 3, 4, 5, 5";
  const std::string diminished_meta = "(4 3 4 5 3 4)x4, 4, 3, 4, 5, 10, 4, 10, 5, 4, 5, 4, 4, 4, 5, 3, 4, 5, 5";
  // Several shapes have the same text (92 and 93, 95 to 98, 99 to 102, 104 and 105), so this test
  // cannot tell them from one another. It fixes only the number of rows and the sides of each, in
  // order.
  const std::map<int, std::string> cases = {
      {69, "5, (4 3)x5, 5, (4 3)x5, 3x20"},
      {70, "5, (4 3)x5, 5, (5 3 3)x5, 3x20"},
      {71, "5, (5 3 3)x5, 5, (5 3 3)x5, 3x20"},
      {72, "4, 4, 3x6"},
      {73, "4, 3x10"},
      {74, "3x14"},
      {75, "5, 5, 4x4, 3x4"},
      {76, "5, 5, 4x3, 3x8"},
      {77, "6, 6, 4x5, 3x4"},
      {78, "6, 6, 4x4, 3x8"},
      {79, "6, 6, 4x4, 3x8"},
      {80, "6, 6, 4x3, 3x12"},
      {81, "5x11, 3x5"},
      {82, "5x10, 3x10"},
      {83, "5x10, 3x10"},
      {84, "5x9, 3x15"},
      {85, "5, 5, 3x10"},
      {86, "5, 5, 3, 3, 3, 3, 5, 3"},
      {87, "5, 5, 3, 3, 3, 3, 5, 3, 3, 3"},
      {88, "4, 3, 6, 3, 4, 3, 6, 3, 3, 6, 3, 4, 3, 3"},
      {89, "4, (4 3)x4, 8x5, 3x8"},
      {90, "4, (4 3)x4, 4, (4 3)x4, 8x4, 3x8"},
      {91, "10, (3 10 3)x5, 10, (3 10 3)x4, 3, 3, 5, (4 3)x5"},
      {92, td_two},
      {93, td_two},
      {94, "10, (3 10 3)x4, 3, 3, 10, 3, 10, 3, 3, 3, (3 10 3)x2, 3, 3, (5 4 3 4 3 4 3 4 3 4 3)x3"},
      {95, "(4 3 4 5 3 4)x10, 5, 5"},
      {96, "(4 3 4 5 3 4)x10, 5, 5"},
      {97, "(4 3 4 5 3 4)x10, 5, 5"},
      {98, "(4 3 4 5 3 4)x10, 5, 5"},
      {99, diminished_once},
      {100, diminished_once},
      {101, diminished_once},
      {102, diminished_once},
      {103, "(4 3 4 5 3 4)x2, 4, 3, 4, 5, 10, 4, 3, 4, 5, 3, 4, 4, 5, 4, 4, 10, 5, 4, 3, 4, 5, 3, 4, 4, 4, 5, 3, 4, 5, "
            "5"},
      {104, diminished_meta},
      {105, diminished_meta},
      {106, "4, 3, 4, 5, 10, 4, 3, 4, 5, 3, 4, 4, 5, 4, 4, 3, 4, 5, 10, 4, 10, 5, 4, 5, 4, 4, 4, 5, 3, 4, 5, 5"},
  };
  for (const auto& [shape, text] : cases) {
    const SolidArrays s = solid(shape);
    std::vector<int> got;
    // Each row counts, triangles too, so a missing, added or swapped row changes the vector and
    // fails the comparison.
    for (int32_t j = 1; j <= s.list_faces.rows(); ++j) got.push_back(static_cast<int>(corners(s, j).size()));
    EXPECT_EQ(got, sides_of(text)) << "shape " << shape;
  }
}

// ---- The gyroelongated bicupola, cupolarotunda and birotunda. ----

struct GyroCase {
  int shape;
  int32_t top_b;                   // row of cap B's top face
  int32_t cap_a_last, cap_b_last;  // last rows of the two cap blocks
  int step;                        // rows per lateral face in a cap walk
  // `hand` is the signed triple product worked out by hand() below, and `tops_apart` the distance
  // between the planes of the two top faces.
  double hand, tops_apart;
  int32_t first_band, beside;      // the first band row and cap A's face on its decagon edge
};
// The numbers follow the row order cap A, cap B, band. In shape 70 cap A is rows 1 to 11, cap B
// rows 12 to 27 and the band starts at 28. Its `step` of 2 belongs to cap A, a cupola with a
// square and a triangle per side; cap B there is a rotunda with three rows per side.
const GyroCase kGyro[] = {
    {69, 12, 11, 22, 2, 0.7333, 1.913859, 23, 7},
    {70, 12, 11, 27, 2, 1.1711, 2.764510, 28, 7},
    {71, 17, 16, 32, 3, 1.6931, 3.615161, 33, 10},
};

// (c_A - c_B) . ((f_A - c_A) x (f_B - c_B)) with f_B the centre of cap B's
// lateral face nearest f_A.
double hand(const SolidArrays& s, const GyroCase& c) {
  // Row 2 is the first lateral face of cap A, a square or a pentagon. The loop passes over cap B's
  // triangles and keeps the nearest of its larger faces; on a tie the earlier row stays.
  const Vec3 ca = row_centre(s, 1), cb = row_centre(s, c.top_b), fa = row_centre(s, 2);
  std::optional<Vec3> fb;
  for (int32_t j = c.top_b + 1; j <= c.cap_b_last; ++j)
    if (corners(s, j).size() > 3 && (!fb || distance(row_centre(s, j), fa) < distance(*fb, fa))) fb = row_centre(s, j);
  // Only differences of points enter, so moving or turning the solid leaves the value alone, while
  // a reflection changes its sign. That is how it tells left from right where distances cannot.
  return dot(sub(ca, cb), cross(sub(fa, ca), sub(*fb, cb)));
}

TEST(Gyroelongated, HandTopFacesAndTheFirstBandRow) {
  for (const GyroCase& c : kGyro) {
    SolidArrays s = solid(c.shape);
    EXPECT_NEAR(hand(s, c), c.hand, 1e-4) << "shape " << c.shape;
    const Vec3 n = row_normal(s, 1);
    // Projecting onto the normal measures the gap between the two planes whatever the sideways
    // offset of the centres, and fabs makes the result independent of which way the line of
    // centres runs.
    EXPECT_NEAR(std::fabs(dot(sub(row_centre(s, c.top_b), row_centre(s, 1)), n)), c.tops_apart, 2e-6)
        << "shape " << c.shape;
    EXPECT_NEAR(degrees_between(n, row_normal(s, c.top_b)), 180.0, 1e-4);
    // The first band row's first edge lies on decagon A under cap A's face at 180 degrees.
    EXPECT_EQ(rows_across(s, c.first_band)[2], c.beside) << "shape " << c.shape;
    // Negating x reflects the solid while the face lists stay as they are. Distances survive, so
    // hand() picks the same face of cap B and only the sign of the product changes. This must come
    // after the checks above, which need the unmirrored solid.
    for (int32_t i = 1; i <= s.matrix_vertexs.rows(); ++i) s.matrix_vertexs(i, 1) = -s.matrix_vertexs(i, 1);
    EXPECT_NEAR(hand(s, c), -c.hand, 1e-4) << "mirrored shape " << c.shape;
  }
  // In the cupolarotunda the centroid lies off the middle, towards the rotunda.
  const SolidArrays s = solid(70);
  const Vec3 g = centroid(s);
  // The two distances, 1.261572 and 1.502938, add up to 2.764510, the `tops_apart` of shape 70, so
  // a change to one of these figures must agree with the others.
  EXPECT_NEAR(std::fabs(dot(sub(g, row_centre(s, 1)), row_normal(s, 1))), 1.261572, 2e-6);
  EXPECT_NEAR(std::fabs(dot(sub(g, row_centre(s, 12)), row_normal(s, 12))), 1.502938, 2e-6);
}

// Row `from` turned, corner by corner, equals row `onto`.
void expect_row_onto(const SolidArrays& s, const std::vector<int32_t>& to, int32_t from, int32_t onto, int shape) {
  // The comparison is of plain vectors, so the turned row must match in its starting corner as
  // well as in its cyclic order. `to` is indexed by vertex number, which starts at 1.
  std::vector<int32_t> image;
  for (int32_t v : corners(s, from)) image.push_back(to[static_cast<size_t>(v)]);
  EXPECT_EQ(image, corners(s, onto)) << "shape " << shape << ": row " << from << " onto row " << onto;
}

TEST(Gyroelongated, TurnByAFifthCarriesEveryBlockOntoItself) {
  for (const GyroCase& c : kGyro) {
    const SolidArrays s = solid(c.shape);
    const Vec3 ca = row_centre(s, 1);
    // The axis runs from cap B's top to cap A's, and 72 degrees is one side of the pentagon.
    // Reversing the axis would reverse the turn, and the row shifts below would then need the
    // opposite sign.
    const auto to = turn_map(s, ca, unit(sub(ca, row_centre(s, c.top_b))), 72);
    const int32_t na = c.cap_a_last - 1, nb = c.cap_b_last - c.top_b, nband = 20;
    // Cap A's lateral rows move on by one side and wrap. In shape 69, with 10 such rows and a step
    // of 2, row 2 goes to row 4 and row 10 goes back to row 2.
    for (int32_t k = 0; k < na; ++k) expect_row_onto(s, to, 2 + k, 2 + (k + c.step) % na, c.shape);
    // Not c.step, which describes cap A: in shape 70 cap B is a rotunda with three rows per side
    // although cap A has two.
    const int step_b = c.shape == 69 ? 2 : 3;
    // Cap B faces the other way, so the same turn runs through its rows backwards. Adding nb keeps
    // the left side of % from going negative. In shape 70, with 15 lateral rows, row 13 goes to 13
    // + 12 = 25.
    for (int32_t k = 0; k < nb; ++k)
      expect_row_onto(s, to, c.top_b + 1 + k, c.top_b + 1 + (k - step_b + nb) % nb, c.shape);
    // The 20 band triangles make four per side, so each moves on by four: in shape 69 row 23 goes
    // to 27, and row 39 wraps to 23.
    for (int32_t k = 0; k < nband; ++k) expect_row_onto(s, to, c.first_band + k, c.first_band + (k + 4) % nband, c.shape);
  }
}

// ---- The worked examples of the augmented triangular prism and the
// tridiminished icosahedron, in their own numbering. ----

struct Printed {
  // The numbers in `rows` count the points of `v` from 1, so a corner n is v[n - 1].
  int shape;
  std::vector<Vec3> v;
  Rows rows;
};
const Printed kJ49{72,
                   {{2.5090516, -1.3841971, -0.1666091},
                    {2.981132, -1.430073, 0.71375185},
                    {3.013119, -0.5508638, -0.39348254},
                    {3.1588814, -1.3841971, -0.92668873},
                    {3.371424, -1.8841971, -0.087149784},
                    {3.4851995, -0.5967397, 0.48687842},
                    {3.8754914, -1.0508639, -0.31402323}},
                   {{3, 1, 2, 6}, {6, 2, 5, 7}, {7, 4, 3}, {4, 1, 3}, {1, 4, 5}, {3, 6, 7}, {2, 1, 5}, {7, 5, 4}}};
const Printed kJ63{86,
                   {{-4.2893267, 3.7842863, -0.7855036},
                    {-4.1757483, 3.232939, 0.041004796},
                    {-3.8206885, 3.3172467, -1.5353386},
                    {-3.636915, 2.4251482, -0.1980199},
                    {-3.6035528, 4.0401115, -0.10413191},
                    {-3.417476, 2.4772534, -1.1722537},
                    {-3.3841136, 4.0922165, -1.0783657},
                    {-2.731702, 2.7330787, -0.490882},
                    {-2.711083, 3.7311807, -0.43285602}},
                   {{7, 9, 8, 6, 3}, {1, 3, 6, 4, 2}, {1, 5, 7}, {5, 9, 7}, {7, 3, 1}, {1, 2, 5}, {8, 9, 5, 2, 4}, {6, 8, 4}}};

TEST(WorkedExamples, RowsAndDistancesCarryOver) {
  for (const Printed* p : {&kJ49, &kJ63}) {
    const SolidArrays s = solid(p->shape);
    // The example numbers its vertices differently from the catalogue. row_map gives the
    // renumbering that takes its rows onto the solid's, and the distances are then compared pair
    // by pair, so the place and turn of the example do not matter.
    const auto m = row_map(p->rows, row_table(s));
    ASSERT_TRUE(m.has_value()) << "shape " << p->shape;
    ASSERT_EQ(m->size(), p->v.size());
    int pairs = 0;
    for (int32_t a = 1; a <= static_cast<int32_t>(p->v.size()); ++a)
      for (int32_t b = a + 1; b <= static_cast<int32_t>(p->v.size()); ++b, ++pairs)
        EXPECT_NEAR(distance(vertex(s, m->at(a)), vertex(s, m->at(b))),
                    distance(p->v[static_cast<size_t>(a - 1)], p->v[static_cast<size_t>(b - 1)]), 2e-6)
            << "shape " << p->shape << " printed vertices " << a << ", " << b;
    // Confirms that the loops met each pair once: 7 vertices make 7 x 6 / 2 = 21 pairs and 9 make
    // 36.
    EXPECT_EQ(pairs, p->shape == 72 ? 21 : 36);
  }
  // Shape 87 keeps rows 1 to 7 of the tridiminished icosahedron; rows 8 to
  // 10 are the tetrahedron's faces round its apex.
  const SolidArrays s = solid(87);
  const Rows all = row_table(s);
  const auto m = row_map(Rows(kJ63.rows.begin(), kJ63.rows.begin() + 7), Rows(all.begin(), all.begin() + 7));
  ASSERT_TRUE(m.has_value());
  std::set<int32_t> image;
  for (const auto& [a, b] : *m) image.insert(b);
  // Shape 87 has ten vertices and the seven shared rows account for nine, so the one number absent
  // from the image is the apex. The check on the image's size is what makes that number unique.
  int32_t apex = 0;
  for (int32_t i = 1; i <= 10; ++i)
    if (!image.count(i)) apex = i;
  ASSERT_EQ(image.size(), 9u);
  for (int32_t j = 8; j <= 10; ++j) {
    const auto cs = corners(s, j);
    EXPECT_NE(std::find(cs.begin(), cs.end(), apex), cs.end()) << "row " << j;
  }
}

// ---- Apexes of the augmented prisms and dodecahedra; degrees. ----

TEST(Apexes, DistancesAndDegrees) {
  // Apexes are the vertices on triangles only with this many edges.
  const struct {
    int shape;
    int apex_degree;
    double apart;
  } cases[] = {{73, 4, 2.7270611}, {74, 4, 1.7247449}, {76, 4, 2.6540140}, {78, 4, 3.1462644}, {79, 4, 2.7247449},
               {80, 4, 2.7247449}, {82, 5, 3.2784950}, {83, 5, 2.7888544}, {84, 5, 2.7888544}};
  for (const auto& c : cases) {
    const SolidArrays s = solid(c.shape);
    const auto deg = valences(s);
    std::vector<int32_t> apexes;
    for (int32_t i = 1; i <= s.matrix_vertexs.rows(); ++i) {
      // One row with more than three corners at the vertex is enough to rule it out.
      bool only_triangles = true;
      for (int32_t j = 1; j <= s.list_faces.rows(); ++j) {
        const auto cs = corners(s, j);
        if (cs.size() > 3 && std::find(cs.begin(), cs.end(), i) != cs.end()) only_triangles = false;
      }
      // The degree is needed as well as the triangles. Shape 74 consists of triangles only, and
      // there just the degree parts its three apexes (4 edges) from the six prism vertices (5
      // edges).
      if (only_triangles && deg[static_cast<size_t>(i)] == c.apex_degree) apexes.push_back(i);
    }
    // With fewer than two apexes the pair loops below would compare nothing and pass.
    ASSERT_GE(apexes.size(), 2u) << "shape " << c.shape;
    for (size_t a = 0; a < apexes.size(); ++a)
      for (size_t b = a + 1; b < apexes.size(); ++b)
        EXPECT_NEAR(distance(vertex(s, apexes[a]), vertex(s, apexes[b])), c.apart, 2e-6) << "shape " << c.shape;
  }
  // Degrees: how many vertices have 3, 4 and 5 edges.
  const struct {
    int shape;
    std::map<int, int> count;
  } degrees[] = {{80, {{4, 15}}}, {74, {{4, 3}, {5, 6}}}, {73, {{4, 6}, {5, 2}}}, {72, {{3, 2}, {4, 5}}}};
  for (const auto& c : degrees) {
    const auto deg = valences(solid(c.shape));
    std::map<int, int> got;
    // Index 0 is no vertex, and counting it would add a false entry to the map. The totals fit the
    // rows: shape 74 has 3 x 4 + 6 x 5 = 42 edge ends, as many as 14 triangles have corners.
    for (size_t i = 1; i < deg.size(); ++i) ++got[deg[i]];
    EXPECT_EQ(got, c.count) << "shape " << c.shape;
  }
}

// ---- The augmented dodecahedra on the labelled dodecahedron of shape 3. ----

TEST(AugmentedDodecahedra, PentagonRowsAreShapeThreesAndPyramidsFollowTheirFaces) {
  const SolidArrays d = solid(3);
  const struct {
    int shape;
    std::vector<int32_t> pyramids;  // labels, in the order of the triangle rows
    // The three counts add up to the dodecahedron's 20 vertices plus one apex per pyramid (1 + 5 +
    // 15 = 21 for shape 81), so a vertex with another mix of faces leaves one of them short.
    int on_triangles, on_two_and_two, on_pentagons;
  } cases[] = {{81, {9}, 1, 5, 15}, {82, {8, 2}, 2, 10, 10}, {83, {8, 3}, 2, 10, 10}, {84, {8, 3, 11}, 3, 15, 5}};
  for (const auto& c : cases) {
    const SolidArrays s = solid(c.shape);
    // `from` holds the faces of shape 3 that carry no pyramid, in label order, and `onto` the same
    // number of leading rows of the augmented solid. Shape 81 has eleven of each.
    Rows from, onto;
    for (int32_t lab = 1; lab <= 12; ++lab)
      if (std::find(c.pyramids.begin(), c.pyramids.end(), lab) == c.pyramids.end()) from.push_back(corners(d, lab));
    const Rows all = row_table(s);
    onto.assign(all.begin(), all.begin() + static_cast<long>(from.size()));
    // The pyramids' faces join the map through their own rows.
    const auto m = row_map(from, onto);
    ASSERT_TRUE(m.has_value()) << "shape " << c.shape;
    // The pentagons left must still reach all 20 vertices, or the at() calls below would fail for
    // the ones not mapped.
    ASSERT_EQ(m->size(), 20u);
    for (int32_t a = 1; a <= 20; ++a)
      for (int32_t b = a + 1; b <= 20; ++b)
        EXPECT_NEAR(distance(vertex(s, m->at(a)), vertex(s, m->at(b))), distance(vertex(d, a), vertex(d, b)), 2e-6);
    // As an index from 0 this is the first triangle row, just after the pentagons. It moves on by
    // five for each pyramid, which is why the order of the labels in `pyramids` matters.
    size_t row = from.size();
    for (int32_t lab : c.pyramids) {
      std::vector<int32_t> p;
      for (int32_t v : corners(d, lab)) p.push_back(m->at(v));
      // The apex is taken from the first corner of the pyramid's first triangle. The expected rows
      // then fix the order of the five triangles and the starting corner of each; the last one
      // starts at the base corner p[0], not at the apex.
      const int32_t a = all[row][0];
      const Rows want = {{a, p[2], p[3]}, {a, p[3], p[4]}, {a, p[1], p[2]}, {a, p[0], p[1]}, {p[0], a, p[4]}};
      EXPECT_EQ(Rows(all.begin() + static_cast<long>(row), all.begin() + static_cast<long>(row + 5)), want)
          << "shape " << c.shape << " pyramid on D" << lab;
      row += 5;
    }
    // Vertices by the faces round them.
    int tri_only = 0, two_two = 0, three_pent = 0;
    for (int32_t i = 1; i <= s.matrix_vertexs.rows(); ++i) {
      int tri = 0, pent = 0;
      for (const auto& r : all)
        if (std::find(r.begin(), r.end(), i) != r.end()) (r.size() == 3 ? tri : pent) += 1;
      tri_only += tri == 5 && pent == 0;
      two_two += tri == 2 && pent == 2;
      three_pent += tri == 0 && pent == 3;
    }
    EXPECT_EQ(tri_only, c.on_triangles) << "shape " << c.shape;
    EXPECT_EQ(two_two, c.on_two_and_two) << "shape " << c.shape;
    EXPECT_EQ(three_pent, c.on_pentagons) << "shape " << c.shape;
  }
}

// ---- Which rows meet. ----

TEST(ConstructedRows, RowsThatShareAnEdge) {
  // The false entries matter as much as the true ones: in shape 86 row 8 meets all three
  // pentagons, while row 3 meets none of them.
  const struct {
    int shape;
    int32_t a, b;
    bool meet;
  } cases[] = {
      {85, 1, 2, true},   {86, 1, 2, true},   {86, 1, 7, true},   {86, 2, 7, true},   {86, 8, 1, true},
      {86, 8, 2, true},   {86, 8, 7, true},   {86, 3, 1, false},  {86, 3, 2, false},  {86, 3, 7, false},
      {88, 3, 2, true},   {88, 7, 6, true},   {88, 10, 13, true}, {88, 4, 5, true},   {88, 8, 12, true},
      {88, 11, 1, true},  {89, 10, 7, true},  {89, 11, 9, true},  {89, 12, 3, true},  {89, 13, 5, true},
      {89, 15, 6, true},  {89, 17, 4, true},  {89, 19, 2, true},  {89, 21, 8, true},  {89, 16, 14, true},
      {89, 18, 14, true}, {89, 20, 14, true}, {89, 22, 14, true}, {90, 19, 7, true},  {90, 20, 9, true},
      {90, 21, 3, true},  {90, 22, 5, true},  {90, 19, 12, true}, {90, 20, 18, true}, {90, 21, 16, true},
      {90, 22, 14, true}, {90, 8, 29, true},  {90, 11, 30, true}, {91, 33, 30, true}, {91, 42, 17, true},
      {92, 41, 17, true}, {92, 52, 1, true},  {92, 12, 1, false}, {93, 41, 17, true}, {93, 52, 17, true},
      {93, 12, 1, true},  {94, 40, 16, true}, {94, 51, 16, true}, {94, 62, 1, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(shares_edge(solid(c.shape), c.a, c.b), c.meet) << "shape " << c.shape << " rows " << c.a << ", " << c.b;
  // Shape 85: the two farthest vertices are the ends of the pentagons' edge.
  const SolidArrays s = solid(85);
  const auto p1 = corners(s, 1), p2 = corners(s, 2);
  std::vector<int32_t> shared;
  for (int32_t v : p1)
    if (std::find(p2.begin(), p2.end(), v) != p2.end()) shared.push_back(v);
  const Vec3 g = centroid(s);
  // Were the two rows to share no vertex, this loop would check nothing; the entry for rows 1 and
  // 2 of shape 85 in the table above covers that case.
  for (int32_t v : shared) EXPECT_NEAR(distance(vertex(s, v), g), 1.037455, 2e-6);
  // The edges that close the polar decagons' rows.
  for (int shape : {91, 92, 93, 94}) {
    const SolidArrays t = solid(shape);
    EXPECT_EQ(rows_across(t, 1).back(), 3) << "shape " << shape;
    // In shape 94 the second polar decagon comes one row earlier, after 1 + 12 + 2 = 15 rows.
    const int32_t second = shape == 94 ? 16 : 17;
    EXPECT_EQ(rows_across(t, second).back(), second + 2) << "shape " << shape;
  }
}

// ---- Centres and axes of the cupolae. ----

// The centroid of the base of the cupola whose pentagon is row `top`: the
// corners of its other ten rows off the pentagon.
Vec3 base_centre(const SolidArrays& s, int32_t top) {
  const auto pent = corners(s, top);
  // A base vertex lies on more than one lateral row, and the set keeps it once. The mean below
  // divides by a fixed 10, so it holds only if the count just checked is 10.
  std::set<int32_t> base;
  for (int32_t j = top + 1; j <= top + 10; ++j)
    for (int32_t v : corners(s, j))
      if (std::find(pent.begin(), pent.end(), v) == pent.end()) base.insert(v);
  EXPECT_EQ(base.size(), 10u);
  Vec3 c;
  for (int32_t v : base) {
    const Vec3 p = vertex(s, v);
    c = {c.x + p.x / 10, c.y + p.y / 10, c.z + p.z / 10};
  }
  return c;
}

TEST(Cupolae, CentresAndAxes) {
  {
    const SolidArrays s = solid(90);
    EXPECT_NEAR(degrees_between(row_normal(s, 1), row_normal(s, 10)), 180.0, 1e-4);
    // With edges of length 1 this is 1 + 2√2: the truncated cube's height 1 + √2 and a cupola of
    // height 1/√2 at either end.
    EXPECT_NEAR(distance(row_centre(s, 1), row_centre(s, 10)), 3.8284271, 2e-6);
  }
  {
    const SolidArrays s = solid(91);
    EXPECT_NEAR(distance(row_centre(s, 1), base_centre(s, 32)), 4.2360680, 2e-6);
    // Rows 1 and 17 are the two polar decagons, so this is the width of the solid between opposite
    // decagons.
    EXPECT_NEAR(distance(row_centre(s, 1), row_centre(s, 17)), 4.9797966, 2e-6);
  }
  {
    const SolidArrays s = solid(92);
    EXPECT_NEAR(degrees_between(row_normal(s, 31), row_normal(s, 42)), 180.0, 1e-4);
    // The distance 4.9797966 between opposite decagons, as in shape 91, plus twice the cupola
    // height 0.5257311 gives 6.031259.
    EXPECT_NEAR(distance(row_centre(s, 31), row_centre(s, 42)), 6.031259, 2e-6);
  }
  {
    const SolidArrays s = solid(93);
    // Shapes 92 and 93 have the same sides in the same rows, so this angle, set against the 180
    // degrees above, is what separates the opposite pair of cupolae from the slanted one.
    EXPECT_NEAR(degrees_between(row_normal(s, 31), row_normal(s, 42)), 116.5651, 1e-4);
    // The two farthest vertices are the ends of the edge of rows 1 and 15.
    const Vec3 g = centroid(s);
    for (int32_t v : corners(s, 1)) {
      const auto r15 = corners(s, 15);
      const bool on_edge = std::find(r15.begin(), r15.end(), v) != r15.end();
      // Checks both directions: the two ends of the shared edge must lie at the greatest distance,
      // and the other corners of the decagon must not.
      EXPECT_EQ(std::fabs(distance(vertex(s, v), g) - 3.192930) <= 2e-6, on_edge) << "vertex " << v;
    }
  }
  {
    const SolidArrays s = solid(94);
    const Vec3 b[3] = {base_centre(s, 30), base_centre(s, 41), base_centre(s, 52)};
    const Vec3 p[3] = {row_centre(s, 30), row_centre(s, 41), row_centre(s, 52)};
    for (int i = 0; i < 3; ++i) {
      // The index (i + 1) % 3 takes the pairs 0-1, 1-2 and 2-0, so the three cupolae must be
      // equally far from one another, at their bases and at their pentagons.
      EXPECT_NEAR(distance(b[i], b[(i + 1) % 3]), 4.236068, 2e-6);
      EXPECT_NEAR(distance(p[i], p[(i + 1) % 3]), 5.130495, 2e-6);
    }
  }
}

// ---- Arrays smaller than the solid. ----

TEST(ConstructedArrays, AnArrayTooSmallFailsTheCheckBeforeAnyStore) {
  // Each case is one short in a single dimension: columns, face rows, then vertex rows. The
  // columns needed are one more than the largest face has corners (4 + 1, 5 + 1, 10 + 1), so 8 x 4
  // is refused although the corners alone would fit.
  const struct {
    database::CatalogueProcedure fill;
    int32_t face_rows, face_cols, vertex_rows;
    const char* text;
  } cases[] = {
      {&database::augmentedtriangularprism, 8, 4, 7,
       "augmentedtriangularprism: array 'list_faces' of 8 x 4 is smaller than the solid's 8 x 5"},
      {&database::gyraterhombicosidodecahedron, 61, 6, 60,
       "gyraterhombicosidodecahedron: array 'list_faces' of 61 x 6 is smaller than the solid's 62 x 6"},
      {&database::tridiminishedrhombicosidodecahedron, 32, 11, 44,
       "tridiminishedrhombicosidodecahedron: array 'matrix_vertexs' of 44 x 3 is smaller than the solid's 45 x 3"},
  };
  for (const auto& c : cases) {
    const auto r = johnson::call_with_sizes(c.fill, c.face_rows, c.face_cols, c.vertex_rows);
    EXPECT_EQ(r.status, 2) << c.text;
    EXPECT_NE(r.err.find(c.text), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace catalogue_check
