// Angle conversions of arrays, angles between directions and at a vertex,
// dihedral angles and projections.
#include "geometry/angles.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/subprocess.hpp"

namespace {

using math::Vec3R4;
using math::Vec3R8;

TEST(AngleConversions, ArrayForms) {
  const kit::ArrayR8 deg = kit::ArrayR8::of({0, 90, 180});
  const kit::ArrayR8 rad = math::degree2rad_arrr8(deg);
  ASSERT_EQ(rad.length(), 3);
  EXPECT_EQ(rad(1), 0.0);
  EXPECT_EQ(rad(2), 1.5707963705062866);
  EXPECT_EQ(rad(3), 3.1415927410125732);
  const kit::ArrayR8 empty = math::degree2rad_arrr8(kit::ArrayR8::of({}));
  EXPECT_TRUE(empty.allocated());
  EXPECT_EQ(empty.length(), 0);
  // A strided view: the second column of a matrix.
  kit::MatrixR8 m;
  m.allocate(2, 2);
  m(1, 2) = 180;
  m(2, 2) = 1;
  const kit::ArrayR8 col = math::degree2rad_arrr8(m.col(2));
  EXPECT_EQ(col(1), 3.1415927410125732);
  EXPECT_EQ(col(2), 0.017453293005625408);
  const kit::ArrayR8 back = math::rad2degreear8(kit::ArrayR8::of({1.0}));
  EXPECT_EQ(back(1), 57.29577791868205);
  const kit::ArrayR4 r4 = math::degree2rad_arrr4(kit::ArrayR4::of({10.0f}));
  EXPECT_EQ(static_cast<double>(r4(1)), 0.1745329350233078);
  EXPECT_EQ(math::rad2degreear4(kit::ArrayR4::of({math::kPiR4}))(1), 180.0f);
}

TEST(AngleMeasures, VertexAndVectorAngles) {
  EXPECT_EQ(math::angleradvec({0, 0, 0}, {1, 0, 0}, {1, 1, 0}), 0.7853981633974484);
  EXPECT_EQ(math::angleradvec({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), 1.5707963705062866);
  // sqrt(2) squared rounds to 1.99999988 in float: one float below the right angle.
  EXPECT_EQ(genericfunctions::measureangle_ar4(Vec3R4{1, 0, 0}, Vec3R4{0, 0, 0}, Vec3R4{0, 1, 0}),
            1.5707962512969971f);
  // The angle is at the second point: an isoceles triangle with a 60 degree apex.
  EXPECT_NEAR(genericfunctions::measureangle_ar4(Vec3R4{2, 0, 0}, Vec3R4{0, 0, 0}, Vec3R4{1, 1.7320508f, 0}),
              1.0471976f, 2e-7f);
  EXPECT_EQ(math::calculeanglevectors_r8({0, 0, 0}, {1, 2, 3}), 1.5707963267948966);
  EXPECT_EQ(math::calculeanglevectors_r8({2, 0, 0}, {0, 0, 5}), std::acos(0.0));
  EXPECT_EQ(math::calculeanglevectors_r4({1, 0, 0}, {-3, 0, 0}), math::kPiR4);
  EXPECT_NEAR(math::calculeangleposition_r4({1, 0, 0}, {0, 0, 0}, {1, 1, 0}), 0.78539819f, 1e-7f);
  EXPECT_EQ(math::calculeangleposition_r8({0, 0, 0}, {0, 0, 0}, {1, 1, 0}), std::acos(0.0));
}

TEST(AngleMeasures, DihedralAngles) {
  const Vec3R8 a{1, 0, 0}, b{0, 0, 0}, c{0, 1, 0};
  EXPECT_EQ(math::calculedihedralangle_r8(a, b, c, {1, 1, 0}), 0.0);
  EXPECT_EQ(math::calculedihedralangle_r8(a, b, c, {-1, 1, 0}), 3.1415927410125732);
  EXPECT_EQ(math::calculedihedralangle_r8({0, 2, 0}, b, c, {1, 1, 0}), 1.5707963705062866);
  // Mirror images give the same unsigned angle.
  EXPECT_EQ(math::calculedihedralangle_r4({1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {1, 1, 1}),
            math::calculedihedralangle_r4({1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {1, 1, -1}));
  EXPECT_NEAR(math::calculedihedralangle_r4({1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 1, 1}), 1.5707964f, 1e-7f);
  // Normals: any length; a zero normal gives the right angle rounded to float.
  EXPECT_EQ(math::calculedihedralangle_nr_r8({0, 0, 5}, {0, 0, 0}), 1.5707963705062866);
  EXPECT_EQ(math::calculedihedralangle_nr_r8({0, 0, 5}, {0, 0, -0.5}), 3.1415927410125732);
  EXPECT_EQ(math::calculedihedralangle_nr_r4({2, 0, 0}, {0, 3, 0}), std::acos(0.0f));
}

TEST(AngleMeasures, ArcCosinesAreNotClamped) {
  // Two nearly parallel float directions whose normalised dot product rounds
  // above 1: the arc cosine gives NaN and it is returned as it is.
  bool found_nan = false;
  for (int k = 1; k < 200 && !found_nan; ++k) {
    const Vec3R4 v{1.0f, 1e-3f * static_cast<float>(k), 0.3f};
    found_nan = std::isnan(math::calculeanglevectors_r4(v, v));
  }
  EXPECT_TRUE(found_nan);
}

TEST(AngleProjection, FoldingAndSeriesBranch) {
  EXPECT_NEAR(math::modvetorprojection({1, 0, 0}, {-1, 1, 0}, true), 0.70710678, 1e-6);
  EXPECT_NEAR(math::modvetorprojection({1, 0, 0}, {-1, 1, 0}, false), -0.70710678, 1e-6);
  EXPECT_NEAR(math::modvetorprojection({1, 0, 0}, {-1, 1, 0}), -0.70710678, 1e-6);
  // theta = 0 takes the series: exactly the length.
  EXPECT_EQ(math::modvetorprojection({2, 0, 0}, {1, 0, 0}, true), 2.0);
  // Anti-parallel with folding: pi - pi = 0, again the series branch.
  EXPECT_EQ(math::modvetorprojection({3, 0, 0}, {-1, 0, 0}, true), 3.0);
  // At exactly the right angle no folding happens (the bound is exclusive).
  EXPECT_NEAR(math::modvetorprojection({0, 2, 0}, {1, 0, 0}, true), 0.0, 1e-15);
  const Vec3R8 p = math::vectorprojection({1, 1, 0}, {2, 0, 0});
  EXPECT_NEAR(p[0], 2.0, 1e-12);
  EXPECT_EQ(p[1], 0.0);
}

}  // namespace
