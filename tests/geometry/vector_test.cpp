// Vector basics: guards, floors, constants and the exact rounding chains.
#include "geometry/vector.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "support/subprocess.hpp"

namespace {

using math::Vec3R4;
using math::Vec3R8;

// The guard looks at each component's magnitude, not at the length. The third case is about
// 1.43e-4 long, yet all its components are below 1e-4, so it still gets the tiny length. That
// value is 1e-6 rounded to float and widened to double, hence its digits.
TEST(VectorGuards, TinyVectorLengthAndBound) {
  struct Case {
    Vec3R8 v;
    double expected;
  };
  const Case cases[] = {
      {{0, 0, 0}, 9.999999974752427e-07},
      {{5e-5, 5e-5, 5e-5}, 9.999999974752427e-07},
      {{-5e-5, 9e-5, -9.9e-5}, 9.999999974752427e-07},
      {{1e-4, 0, 0}, 1e-4},  // a component at the bound counts as large
      {{3, 4, 0}, 5.0},
  };
  for (const auto& c : cases) EXPECT_EQ(math::modvetorr8(c.v), c.expected) << c.v[0];
  EXPECT_EQ(math::modvetorr4({0, 0, 0}), 1e-6f);
  EXPECT_EQ(math::modvetorr4({1e-4f, 0, 0}), 1e-4f);
}

TEST(VectorGuards, UnitVectors) {
  // 1e-5 divided by the tiny length 1e-6 (as a float): about 10, not a unit vector.
  EXPECT_EQ(math::vetor2versor_r8({1e-5, 0, 0}), (Vec3R8{10.000000025247573, 0, 0}));
  // Dividing by the tiny length instead of 0 keeps the zero vector at zero rather than NaN.
  EXPECT_EQ(math::vetor2versor_r8({0, 0, 0}), (Vec3R8{0, 0, 0}));
  EXPECT_EQ(math::calculeversor_r8({1, 2, 3}, {1, 2, 3}), (Vec3R8{0, 0, 0}));
  // The direction runs from the first point to the second.
  EXPECT_EQ(math::calculeversor_r8({0, 0, 0}, {0, 0, 3}), (Vec3R8{0, 0, 1}));
  EXPECT_EQ(math::calculer8versor({0, 0, 0}, {0, 0, 3}), (Vec3R8{0, 0, 1}));
  EXPECT_EQ(math::calculeversor_r4({1, 2, 3}, {1, 2, 3}), (Vec3R4{0, 0, 0}));
  EXPECT_EQ(math::calculer4versor({0, 0, 0}, {0, 4, 0}), (Vec3R4{0, 1, 0}));
  // A distance below the floor is replaced by 1: the difference itself.
  EXPECT_EQ(math::calculeversor_r4({0, 0, 0}, {5e-22f, 0, 0}), (Vec3R4{5e-22f, 0, 0}));
  EXPECT_EQ(math::calculeversor_r8({0, 0, 0}, {5e-22, 0, 0}), (Vec3R8{5e-22, 0, 0}));
}

TEST(VectorGuards, LengthFloors) {
  // Here the floor itself is returned, 1e-21 as a float widened to double, whereas calculeversor
  // replaces a distance below the floor by 1.
  EXPECT_EQ(math::calculemodvecr8({0, 0, 0}), 9.999999682655225e-22);
  EXPECT_EQ(math::calculemodvecr4({0, 0, 0}), 1e-21f);
  EXPECT_EQ(math::calculemodvecr8({1e-30, 0, 0}), 9.999999682655225e-22);
  EXPECT_EQ(math::calculemodvecr4({0, 3, 4}), 5.0f);
}

TEST(VectorConstants, SphereVolumeAndPlanes) {
  EXPECT_EQ(math::volumesphere_r8(1.0), 4.188790446185777);
  // 4/3 pi in full double precision is not what the function returns: the two differ in the
  // seventh decimal. This line keeps the constant from being swapped for the more exact one, which
  // would change results.
  EXPECT_NE(math::volumesphere_r8(1.0), 4.1887902047863905);
  EXPECT_EQ(math::volumesphere_r8(2.0), 8 * 4.188790446185777);
  // The single chain: 4.188790446185777 rounded to float.
  EXPECT_EQ(math::volumesphere_r4(1.0f), 4.18879032f);
  // All three points lie in z = 0, so only the z component is nonzero. It is 1/sqrt 2, so callers
  // cannot count on a normal of length 1.
  const Vec3R4 n = math::calculenormalplane_r4({0, 0, 0}, {1, 0, 0}, {2, 1, 0});
  EXPECT_EQ(n[0], 0.0f);
  EXPECT_EQ(n[1], 0.0f);
  EXPECT_EQ(n[2], 0.707106769f);
  // The points lie on x + y + z = 1. The first three numbers are the normal and the fourth is the
  // right-hand side, with a positive sign.
  EXPECT_EQ(math::calculeplaneequation({1, 0, 0}, {0, 1, 0}, {0, 0, 1}), (std::array<float, 4>{1, 1, 1, 1}));
}

TEST(VectorProducts, CrossAndDot) {
  EXPECT_EQ(math::calculeprodvec_r4({1, 0, 0}, {0, 1, 0}), (Vec3R4{0, 0, 1}));
  EXPECT_EQ(math::calculeprodvec_r8({0, 1, 0}, {1, 0, 0}), (Vec3R8{0, 0, -1}));
  // By components: 2*6 - 3*5 = -3, 3*4 - 1*6 = 6 and 1*5 - 2*4 = -3.
  EXPECT_EQ(math::calculeprodvec_r4({1, 2, 3}, {4, 5, 6}), (Vec3R4{-3, 6, -3}));
  // Left-to-right sum: (1e8*1 + 1*1) + (-1e8*1) loses the 1 in float.
  EXPECT_EQ(math::calculeprodeescr4({1e8f, 1, -1e8f}, {1, 1, 1}), 0.0f);
  // Doubles near 1e17 lie 16 apart, so adding 1 changes nothing and the sum cancels to 0. Another
  // order of summation could give 1.
  EXPECT_EQ(math::calculeprodeescr8({1e17, 1, -1e17}, {1, 1, 1}), 0.0);
}

TEST(VectorDistances, PowerOfTheSum) {
  EXPECT_EQ(math::calculedistance3dr8({0, 0, 0}, {1, 2, 2}), 3.0);
  EXPECT_EQ(math::calculedistance3dr4({1, 1, 1}, {2, 2, 2}), 1.73205078f);
  const Vec3R8 a{0, 0, 0}, b{0, 3, 4};
  EXPECT_EQ(genericfunctions::distance_points_3d_ar8(a, b), 5.0);
  EXPECT_EQ(genericfunctions::calcule_distance_r4(Vec3R4{0, 0, 0}, Vec3R4{0, 3, 4}), 5.0f);
}

TEST(VectorDistances, MatrixRowReadsOnlyThreeElements) {
  kit::MatrixR8 m;
  m.allocate(2, 5);
  m(1, 1) = 1;
  m(1, 4) = 100;  // beyond column 3: not read
  m(1, 5) = -7;
  m(2, 2) = 3;
  m(2, 3) = 4;
  m(2, 4) = 50;
  // The rows begin 1, 0, 0 and 0, 3, 4, so the squares add to 1 + 9 + 16 = 26. Reading columns 4
  // and 5 would add 50^2 and 7^2.
  EXPECT_EQ(genericfunctions::distance_points_3d_ar8(m.row(1), m.row(2)), std::pow(1.0 + 9 + 16, 0.5));
  const Vec3R8 origin{1, 0, 0};
  EXPECT_EQ(genericfunctions::distance_points_3d_ar8(m.row(1), origin), 0.0);
  kit::ArrayR8 four = kit::ArrayR8::of({0, 0, 2, 9});
  EXPECT_EQ(genericfunctions::distance_points_3d_ar8(four, Vec3R8{0, 0, 0}), 2.0);
  EXPECT_EQ(genericfunctions::distance_points_3d_mr8(m, m), 0.0);
}

TEST(VectorDistances, ShortViewIsAFailedCheck) {
  // A failed check ends the process, so the call runs in a child. The message must name this file,
  // the place of the call.
  auto r = kvtest::run_child([] {
    kit::ArrayR8 two = kit::ArrayR8::of({1, 2});
    (void)genericfunctions::distance_points_3d_ar8(two.view(), Vec3R8{0, 0, 0});
  });
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("vector_test.cpp"), std::string::npos) << r.err;
}

TEST(VectorAllocation, ReshapesAndZeroes) {
  kit::MatrixR8 m;
  m.allocate(2, 2);
  // A nonzero element left in the old matrix would show up below if the new allocation kept any of
  // it.
  m(1, 1) = 5;
  math::allocate_matrix(m, 3, 4);
  ASSERT_TRUE(m.allocated());
  EXPECT_EQ(m.rows(), 3);
  EXPECT_EQ(m.cols(), 4);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 4; ++j) EXPECT_EQ(m(i, j), 0.0);
  // No rows still leaves the matrix allocated, with size 0; a negative array length is likewise
  // taken as 0.
  math::allocate_matrix(m, 0, 4);
  EXPECT_TRUE(m.allocated());
  EXPECT_EQ(m.size(), 0);
  kit::ArrayR8 a;
  math::allocate_arr(a, -3);
  EXPECT_TRUE(a.allocated());
  EXPECT_EQ(a.length(), 0);
}

TEST(VectorAllocation, FailureReportsAllocateMatrixAndStops) {
  auto r = kvtest::run_child([] {
    kit::MatrixR8 m;
    // About 4.6e18 doubles need some 3.7e19 bytes, more than a 64-bit size can count, so the
    // request cannot succeed on any machine.
    math::allocate_matrix(m, 2147483647, 2147483647);
  });
  // A failed allocation exits with 1, unlike the 2 of a failed check; the report goes to standard
  // output and the STOP line to standard error.
  EXPECT_EQ(r.status, 1);
  const auto lines = kvtest::lines_of(r.out);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[2], " ******* ERROR: allocation memory. *** Function: allocateMatrix");
  EXPECT_EQ(r.err, "STOP -------------- ERROR: allocation memory. ---------------------\n");
}

TEST(VectorLeftToUs, CentroidAndProjection) {
  EXPECT_EQ(math::calculercentroidtriangle({0, 0, 0}, {3, 0, 0}, {0, 6, 3}), (Vec3R4{1, 2, 1}));
  const Vec3R8 p = math::calculeprojvectorsfromangle({2, 0, 0}, 0.0);
  EXPECT_EQ(p, (Vec3R8{2, 0, 0}));
  // The vector is scaled by the cosine of the angle: 4 * cos(pi/3) = 2.
  const Vec3R8 q = math::calculeprojvectorsfromangle({0, 4, 0}, math::kPi / 3);
  EXPECT_NEAR(q[1], 2.0, 1e-6);
  EXPECT_EQ(q[0], 0.0);
}

TEST(VectorEllipsoid, RadiusAlongAxes) {
  // The last two arguments are the azimuth and then the polar angle; at polar angle 0 the radius
  // is the third semi-axis, 3.
  EXPECT_NEAR(math::radiusellipsoid(1, 2, 3, 0, 0), 3.0, 1e-12);
  // Polar angle pi/2: azimuth 0 is the a axis, azimuth pi/2 the b axis.
  EXPECT_NEAR(math::radiusellipsoid(1, 2, 3, 0, math::kRightAngle), 1.0, 1e-6);
  EXPECT_NEAR(math::radiusellipsoid(1, 2, 3, math::kRightAngle, math::kRightAngle), 2.0, 1e-6);
}

}  // namespace
