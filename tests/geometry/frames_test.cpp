// Frame angles and frame turns, within 2e-6 where the steps round.
#include "geometry/frames.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using math::Vec3R4;
using math::Vec3R8;
namespace gt = class_geometrictransf;

void expect_near3(const Vec3R4& got, const Vec3R4& want, float tol = 2e-6f) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], tol) << "component " << i + 1;
}
Vec3R4 neg(const Vec3R4& a) { return {-a[0], -a[1], -a[2]}; }

TEST(ZFrame, AnglesOfTheAxes) {
  Vec3R4 a;
  gt::calculeanglerot2z_r4({0, 0, 1}, a);
  expect_near3(a, {-1.5707963f, 0, 1.5707963f});
  Vec3R4 p{0, 0, 1};
  gt::rot2zscaletrans_r4(p, a);
  expect_near3(p, {0, 0, 1});

  gt::calculeanglerot2z_r4({3, 4, 0}, a);
  expect_near3(a, {-0.6435011f, -1.5707961f, 1.5707963f});
  p = {3, 4, 0};
  gt::rot2zscaletrans_r4(p, a);
  expect_near3(p, {0, 0, 5}, 4e-6f);
  p = {3, 4, 0};
  gt::rot2zscaletrans_r4(p, a, Vec3R4{1, 0, 0}, Vec3R4{1, 1, 2});
  expect_near3(p, {1, 0, 10}, 8e-6f);
}

TEST(ZFrame, ZeroPointGoesToTheTranslation) {
  Vec3R4 a{9, 9, 9};
  gt::calculeanglerot2z_r4({0, 0, 0}, a);
  EXPECT_EQ(a, (Vec3R4{0, 0, 0}));
  Vec3R4 p{0, 0, 0};
  gt::rot2zscaletrans_r4(p, a, Vec3R4{1, 2, 3}, Vec3R4{5, 5, 5});
  EXPECT_EQ(p, (Vec3R4{1, 2, 3}));
  // A tiny point keeps m u equal to itself: turned like any other point.
  Vec3R4 t{5e-5f, 0, 0};
  gt::calculeanglerot2z_r4(t, a);
  gt::rot2zscaletrans_r4(t, a);
  EXPECT_NEAR(t[2], 5e-5f, 1e-10f);
}

TEST(ZFrame, RoundTripsReturnThePoint) {
  const Vec3R4 points[] = {{1, 2, 3}, {-4, 0.5f, 2}, {0.3f, -7, -1}, {10, 10, 0.2f}, {-2, -2, -2}};
  for (const auto& p0 : points) {
    Vec3R4 a;
    gt::calculeanglerot2z_r4(p0, a);
    Vec3R4 p = p0;
    gt::rot2zscaletrans_r4(p, a);
    const float len = std::sqrt(p0[0] * p0[0] + p0[1] * p0[1] + p0[2] * p0[2]);
    expect_near3(p, {0, 0, len}, 1e-5f);
    gt::rotfromzscaletrans(p, neg(a));
    expect_near3(p, p0, 1e-5f);
  }
}

TEST(ZFrame, DoubleFormsLikeTheMesh) {
  const Vec3R8 v{1, 2, 3};
  Vec3R8 a;
  gt::calculeanglerot2z_r8(v, a);
  Vec3R8 p = v;
  gt::rot2zscaletrans_r8(p, a, Vec3R8{0, 0, 0}, Vec3R8{1, 1, 1});
  // The last angle is atan(y / 1e-7), short of the right angle by about
  // 1e-7 / y: the point lands within about 1e-7 of its length of the axis.
  EXPECT_NEAR(p[0], 0.0, 1e-6);
  EXPECT_NEAR(p[1], 0.0, 1e-6);
  EXPECT_NEAR(p[2], std::sqrt(14.0), 1e-12);
  // From the frame of (1,2,3) into that of (0,1,0): (1,2,3) lands on +y.
  Vec3R8 b;
  gt::calculeanglerot2z_r8({0, 1, 0}, b);
  Vec3R8 q = v;
  gt::rot2directionscaletrans_r8(q, b, a);
  EXPECT_NEAR(q[0], 0.0, 1e-6);
  EXPECT_NEAR(q[1], std::sqrt(14.0), 1e-6);
  EXPECT_NEAR(q[2], 0.0, 1e-6);
}

TEST(XYFrames, OntoTheirAxesAndBack) {
  const Vec3R4 p0{1, 2, 3};
  const float len = std::sqrt(14.0f);
  Vec3R4 a;
  gt::calculeanglerot2y(p0, a);
  Vec3R4 p = p0;
  gt::rot2yscaletrans(p, a);
  expect_near3(p, {0, len, 0}, 1e-5f);
  gt::rotfromyscaletrans(p, neg(a));
  expect_near3(p, p0, 1e-5f);

  gt::calculeanglerot2x(p0, a);
  p = p0;
  gt::rot2xscaletrans(p, a);
  expect_near3(p, {len, 0, 0}, 1e-5f);
  gt::rotfromxscaletrans(p, neg(a));
  expect_near3(p, p0, 1e-5f);

  Vec3R4 z, xy;
  gt::calculeanglerot2z_r4(p0, z);
  gt::calculeanglerot2xy(p0, xy);
  EXPECT_EQ(xy, neg(z));
  p = {1, 0, 0};
  gt::rot2xyscaletrans(p, {0, 1.57079637f, 0});
  expect_near3(p, {0, 0, -1});
}

TEST(Directions, LayingPointsAlongAxes) {
  Vec3R4 p{0, 0, 2};
  gt::rot2directionscaletrans_v(p, {1, 0, 0});
  expect_near3(p, {2, 0, 0});
  p = {0, 0, 3};
  gt::allignpoint2axis(p, {0, 0, 7}, {0, 1, 0});
  expect_near3(p, {0, 3, 0});
  // The direction of angle_axis goes onto that of angle_direction.
  Vec3R4 from, to;
  gt::calculeanglerot2z_r4({1, 1, 0}, from);
  gt::calculeanglerot2z_r4({0, -1, 1}, to);
  p = {2, 2, 0};
  gt::rot2directionscaletrans_r4(p, to, from, Vec3R4{1, 1, 1});
  expect_near3(p, {1, 1 - 2, 1 + 2}, 1e-5f);
}

TEST(Placements, PositionByAxisAndAngles) {
  const float half_pi = 1.57079637f;
  expect_near3(gt::calculepositionbyaxisangle({0, 0, 1}, half_pi, 0.0f, 2.0f, {1, 1, 1}), {3, 1, 1});
  expect_near3(gt::calculepositionbyaxisangle({0, 0, 1}, 0.0f, 0.0f, 2.0f, {1, 1, 1}), {1, 1, 3});
  Vec3R4 out{9, 9, 9};
  gt::calculepositionbyaxisangle(out, {0, 0, 1}, half_pi, 0.0f, 2.0f, {1, 1, 1});
  EXPECT_EQ(out, gt::calculepositionbyaxisangle({0, 0, 1}, half_pi, 0.0f, 2.0f, {1, 1, 1}));
  // Polar angle 0 along any axis: distance along the axis direction.
  expect_near3(gt::calculepositionbyaxisangle({0, 3, 4}, 0.0f, 1.0f, 5.0f, {0, 0, 0}), {0, 3, 4}, 1e-5f);
}

TEST(Placements, MovesAlongTheRay) {
  Vec3R4 p{3, 4, 0};
  gt::translatepoint2distance(p, 5.0f);
  expect_near3(p, {6, 8, 0}, 4e-6f);
  p = {0, 0, 0};
  gt::translatepoint2distance(p, 2.0f);
  expect_near3(p, {0, 0, 2});
  p = {1, 0, 0};
  gt::rotaroundaxistransdistance(p, 1.57079637f, 1.0f);
  expect_near3(p, {0, 2, 0});
}

TEST(Placements, TurnsInsideAnAxisFrame) {
  // Axis z: the frame is the outer one; x by pi/2 carries y onto z.
  Vec3R4 p{0, 1, 0};
  gt::rotxyaroundztrans(p, {1.57079637f, 0}, {0, 0, 1});
  expect_near3(p, {0, 0, 1});
  // A translation acts once, in the outer frame.
  p = {0, 1, 0};
  gt::rotxyaroundztrans(p, {1.57079637f, 0}, {0, 0, 1}, Vec3R4{1, 2, 3});
  expect_near3(p, {1, 2, 4});
  // Axis x: the frame turn is y by -pi/2 (the two x turns cancel), so the
  // frame's x axis is the outer x axis: (2,0,0) -> (0,0,2) -> x by pi/2 ->
  // (0,-2,0) -> y by +pi/2 -> (0,-2,0).
  p = {2, 0, 0};
  gt::rotxyaroundztrans(p, {1.57079637f, 0}, {1, 0, 0});
  expect_near3(p, {0, -2, 0}, 4e-6f);
  // The length is kept for any point.
  p = {1, 2, 3};
  gt::rotxyaroundztrans(p, {0.7f, -1.1f}, {1, 1, 0});
  EXPECT_NEAR(std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]), std::sqrt(14.0f), 1e-5f);
}

}  // namespace
