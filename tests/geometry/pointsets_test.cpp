// Point-set operations: largest pair distance with its progress output,
// nearness, centres and midpoints.
#include "geometry/pointsets.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/subprocess.hpp"

namespace {

using math::Vec3R4;
using math::Vec3R8;

// Builds a matrix with one point per row. Matrix indices start at 1 and Vec3R8 indices at 0, hence
// the c - 1. Columns past the third are not written here.
kit::MatrixR8 rows_of(std::initializer_list<Vec3R8> rows, int cols = 3) {
  kit::MatrixR8 m;
  m.allocate(static_cast<int32_t>(rows.size()), cols);
  int32_t r = 1;
  for (const auto& p : rows) {
    for (int c = 1; c <= 3; ++c) m(r, c) = p[static_cast<size_t>(c - 1)];
    ++r;
  }
  return m;
}

TEST(MaxDistance, LargestPairAndProgressOutput) {
  // The progress text goes to standard output, so the call runs in a child whose output is
  // captured and whose status reports the distance check.
  auto r = kvtest::run_child([] {
    const kit::MatrixR8 m = rows_of({{0, 0, 0}, {1, 0, 0}, {0, 3, 4}});
    double d = -1;
    genericfunctions::getmaxdistance(m, d);
    // The largest pair is rows 2 and 3: sqrt(1 + 9 + 16) = sqrt(26).
    std::exit(d == 5.0990195135927845 ? 0 : 9);
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            " \n Please wait, program is working.\n 0---10---20---30---40---50---60---70---80---90---100\n > >\n");
}

TEST(MaxDistance, SingleRowGivesZeroAndAnEmptyLine) {
  auto r = kvtest::run_child([] {
    const kit::MatrixR8 m = rows_of({{7, 7, 7}});
    // Starting from -1 shows that the call itself writes the zero when there is no pair to
    // measure.
    double d = -1;
    genericfunctions::getmaxdistance(m, d);
    std::exit(d == 0.0 ? 0 : 9);
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "\n");
}

TEST(MaxDistance, OnlyGreaterDistancesReplaceTheMaximum) {
  // A row of NaN gives NaN distances, which are never greater.
  auto r = kvtest::run_child([] {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const kit::MatrixR8 m = rows_of({{0, 0, 0}, {nan, 0, 0}, {0, 0, 2}, {0, 1, 0}}, 4);
    double d = -1;
    genericfunctions::getmaxdistance(m, d);
    // The winning pair is (0, 0, 2) and (0, 1, 0), both after the NaN row, so a NaN must neither
    // become the maximum nor end the search.
    std::exit(d == std::sqrt(5.0) ? 0 : 9);
  });
  EXPECT_EQ(r.status, 0);
}

TEST(Nearness, StrictlyCloserThanTheLimit) {
  const kit::MatrixR8 m = rows_of({{10, 10, 10}, {3, 4, 0}});
  const Vec3R8 origin{0, 0, 0};
  // Row 2 lies exactly 5 from the origin and row 1 farther away, so the answer depends on the
  // strict comparison and on searching past the first row.
  EXPECT_FALSE(genericfunctions::isclosearrinmt_r8(m, origin, 5.0));
  EXPECT_TRUE(genericfunctions::isclosearrinmt_r8(m, origin, std::nextafter(5.0, 6.0)));
  // Only the first three elements are used; the -50 would otherwise push every row out of reach.
  kit::ArrayR8 longer = kit::ArrayR8::of({10, 10, 11, -50});
  EXPECT_TRUE(genericfunctions::isclosearrinmt_r8(m, longer, 1.5));
}

TEST(Midpoints, CentreAndUnitVector) {
  Vec3R8 cm, v;
  genericfunctions::find_cm_versor_ptr8(Vec3R8{0, 0, 0}, Vec3R8{0, 0, 4}, cm, v);
  EXPECT_EQ(cm, (Vec3R8{0, 0, 2}));
  EXPECT_EQ(v, (Vec3R8{0, 0, 1}));
  Vec3R4 cm4, v4;
  genericfunctions::find_cm_versor_ptr4(Vec3R4{1, 1, 1}, Vec3R4{1, 4, 5}, cm4, v4);
  EXPECT_EQ(cm4, (Vec3R4{1, 2.5f, 3}));
  EXPECT_EQ(v4, (Vec3R4{0, 0.6f, 0.8f}));
}

TEST(Centres, RoundingOfTheElements) {
  Vec3R8 cm;
  const kit::MatrixR8 m = rows_of({{0, 0, 0}, {2, 4, 6}});
  genericfunctions::findcmmatrix(m, cm);
  EXPECT_EQ(cm, (Vec3R8{1, 2, 3}));
  genericfunctions::calcule_cm3d(m, cm);
  EXPECT_EQ(cm, (Vec3R8{1, 2, 3}));
  const kit::MatrixR8 tenth = rows_of({{0.1, 0, 0}});
  genericfunctions::findcmmatrix(tenth, cm);
  // findcmmatrix passes the elements through single precision, so 0.1 comes back as the nearest
  // float; calcule_cm3d stays in double.
  EXPECT_EQ(cm[0], 0.10000000149011612);
  genericfunctions::calcule_cm3d(tenth, cm);
  EXPECT_EQ(cm[0], 0.1);
}

TEST(Centres, PairedMatrices) {
  const kit::MatrixR8 a = rows_of({{0, 0, 0}, {0, 0, 2}});
  const kit::MatrixR8 b = rows_of({{2, 0, 0}, {2, 0, 2}});
  Vec3R8 cm, v;
  // Rows are paired across the matrices. The pair midpoints are (1, 0, 0) and (1, 0, 2): their
  // mean is the centre, and the unit vector points from the first to the second.
  genericfunctions::findcmversormatrix(a, b, 2, cm, v);
  EXPECT_EQ(cm, (Vec3R8{1, 0, 1}));
  EXPECT_EQ(v, (Vec3R8{0, 0, 1}));
  Vec3R8 cm1{9, 9, 9}, v1{9, 9, 9};
  genericfunctions::findcmversormatrix1(a, b, cm1, 2, &v1);
  EXPECT_EQ(cm1, cm);
  EXPECT_EQ(v1, v);
  // The unit vector is an optional output; leaving out the pointer must not change the centre.
  genericfunctions::findcmversormatrix1(a, b, cm1, 2);
  EXPECT_EQ(cm1, cm);
  // Pair sums rounded to float; the unit vector's parts are float quotients.
  const kit::MatrixR8 c = rows_of({{0.1, 0, 0}, {0, 0, 0.3}});
  const kit::MatrixR8 z = rows_of({{0, 0, 0}, {0, 0, 0}});
  genericfunctions::findcmversormatrix(c, z, 2, cm, v);
  // The divisor 4 counts the points of both matrices, two rows in each.
  EXPECT_EQ(cm[0], 0.10000000149011612 / 4.0);
  // The pair midpoints are (0.05, 0, 0) and (0, 0, 0.15), so this is the distance between them.
  const double d = std::pow(0.05 * 0.05 + 0.15 * 0.15, 0.5);
  EXPECT_EQ(v[2], static_cast<double>(static_cast<float>(0.15) / static_cast<float>(d)));
}

}  // namespace
