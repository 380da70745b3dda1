// Turns about one axis, quaternion turns, Euler-type angles and the axis
// reporters.
#include "geometry/rotations.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "support/subprocess.hpp"

namespace {

using math::Vec3R4;
using math::Vec3R8;
namespace gt = class_geometrictransf;

// The float nearest to pi/2 lies about 4.4e-8 above it, so quarter turns leave tiny remainders and
// are compared with a tolerance.
constexpr float kHalfPi = 1.57079637f;

void expect_near3(const Vec3R4& got, const Vec3R4& want, float tol) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], tol) << "component " << i + 1;
}

TEST(AxisTurns, QuarterTurnsAboutEachAxis) {
  struct Case {
    Vec3R4 p;
    char axis;
    Vec3R4 want;
  };
  // Positive angles follow the right-hand rule: z carries x to y, x carries y to z, and y carries
  // z to x. The remaining two cases fix the minus signs.
  const Case cases[] = {
      {{1, 0, 0}, 'z', {0, 1, 0}},
      {{1, 0, 0}, 'y', {0, 0, -1}},
      {{0, 1, 0}, 'x', {0, 0, 1}},
      {{0, 0, 1}, 'y', {1, 0, 0}},
      {{0, 0, 1}, 'x', {0, -1, 0}},
  };
  for (const auto& c : cases) {
    Vec3R4 p = c.p;
    gt::rotaround1cartaxis_r4(p, kHalfPi, c.axis);
    expect_near3(p, c.want, 1e-7f);
    Vec3R8 q{c.p[0], c.p[1], c.p[2]};
    gt::rotaround1cartaxis_r8(q, math::kRightAngle, c.axis);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(q[i], c.want[i], 1e-7);
  }
}

TEST(AxisTurns, UnknownLetterReportsAndLeavesThePoint) {
  const std::string r70 = kvtest::rule70();
  // Axis letters are case sensitive, so a capital X is as unknown as w.
  for (char letter : {'X', 'w'}) {
    auto r = kvtest::run_child([letter] {
      Vec3R4 p{1, 2, 3};
      gt::rotaround1cartaxis_r4(p, 0.5f, letter);
      if (p != Vec3R4{1, 2, 3}) std::exit(9);
    });
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, r70 + "\n \n *** ERROR: variable definition. *** Name:  axis definition - RotAround1CartAxis_R4\n \n" +
                         r70 + "\n");
  }
  auto r8 = kvtest::run_child([] {
    Vec3R8 p{1, 2, 3};
    gt::rotaround1cartaxis_r8(p, 0.5, 'Z');
    if (p != Vec3R8{1, 2, 3}) std::exit(9);
  });
  EXPECT_EQ(r8.status, 0);
  EXPECT_NE(r8.out.find("Name:  axis definition - RotAround1CartAxis_R8\n"), std::string::npos);
}

TEST(RotTrans3d, AngleReductionOnlyAboveTheFullTurn) {
  struct Case {
    float theta;
    double turned_by;
  };
  // The reduction subtracts the single precision full turn widened to double: 7 -
  // 6.2831854820251465 = 0.7168145179748535. Negative angles are reduced toward zero and keep
  // their sign.
  const Case cases[] = {
      {7.0f, 0.71681451797485352},
      {-7.0f, -0.71681451797485352},
      {6.28318548f, 6.2831854820251465},  // exactly the full turn: not reduced
  };
  for (const auto& c : cases) {
    Vec3R8 p{1, 0, 0};
    genericfunctions::rot_trans_3d_xyz_ar8(p, c.theta, 3);
    EXPECT_EQ(p[0], std::cos(c.turned_by)) << c.theta;
    EXPECT_EQ(p[1], std::sin(c.turned_by)) << c.theta;
    EXPECT_EQ(p[2], 0.0);
  }
  // The single form turns by 7 directly.
  Vec3R4 q{1, 0, 0};
  // Reducing first would show here: the subtracted turn is about 1.7e-7 more than 2 pi, so the
  // cosine and sine would shift by about 1e-7.
  genericfunctions::rot_trans_3d_xyz_ar4(q, 7.0f, 3);
  EXPECT_EQ(q[0], std::cos(7.0f));
  EXPECT_EQ(q[1], std::sin(7.0f));
}

TEST(RotTrans3d, TranslationRowsAndViews) {
  kit::MatrixR8 m;
  m.allocate(2, 4);
  m(1, 1) = 0;
  m(1, 2) = 1;
  m(1, 3) = 0;
  m(1, 4) = 42;
  m(2, 2) = 5;
  // At angle 0 only the translation acts, and only on row 1: (0, 1, 0) becomes (1, 3, 3).
  genericfunctions::rot_trans_3d_xyz_m(m, 0.0f, 1, Vec3R8{1, 2, 3});
  EXPECT_EQ(m(1, 1), 1.0);
  EXPECT_EQ(m(1, 2), 3.0);
  EXPECT_EQ(m(1, 3), 3.0);
  EXPECT_EQ(m(1, 4), 42.0);  // beyond the point
  EXPECT_EQ(m(2, 2), 5.0);   // row 2 untouched
  // The row view is turned in place, so the result lands in the matrix. Row 2 starts as (0, 5, 0),
  // which relies on allocate leaving zeros, and a quarter turn about x moves the 5 from y to z.
  genericfunctions::rot_trans_3d_xyz_ar8(m.row(2), 1.57079637f, 1);
  EXPECT_NEAR(m(2, 3), 5.0, 1e-6);
  EXPECT_NEAR(m(2, 2), 0.0, 1e-6);
}

TEST(RotTrans3d, UnknownAxisNumberReportsAndLeavesThePoint) {
  struct Case {
    int which;
    const char* name;
  };
  // Each form gets a different number outside 1 to 3 and reports under its own name.
  const Case cases[] = {{8, "AXIS DEFINITION, rot_trans_3D_xyz_aR8"},
                        {4, "AXIS DEFINITION, rot_trans_3D_xyz_aR4"},
                        {0, "AXIS DEFINITION, rot_trans_3D_xyz_m"}};
  for (const auto& c : cases) {
    auto r = kvtest::run_child([&c] {
      bool same = false;
      if (c.which == 8) {
        Vec3R8 p{1, 2, 3};
        // The translation is passed as well, to show that an unknown axis skips the whole
        // operation and not just the turn.
        genericfunctions::rot_trans_3d_xyz_ar8(p, 1.0f, 4, Vec3R8{1, 1, 1});
        same = p == Vec3R8{1, 2, 3};
      } else if (c.which == 4) {
        Vec3R4 p{1, 2, 3};
        genericfunctions::rot_trans_3d_xyz_ar4(p, 1.0f, 0);
        same = p == Vec3R4{1, 2, 3};
      } else {
        kit::MatrixR8 m;
        m.allocate(1, 3);
        m(1, 1) = 1;
        genericfunctions::rot_trans_3d_xyz_m(m, 1.0f, -1);
        same = m(1, 1) == 1.0 && m(1, 2) == 0.0;
      }
      if (!same) std::exit(9);
    });
    EXPECT_EQ(r.status, 0) << c.name;
    const auto lines = kvtest::lines_of(r.out);
    // The report is a rule, a line with one space, the message, another such line and a rule, so
    // the message has index 2.
    ASSERT_EQ(lines.size(), 5u) << r.out;
    EXPECT_EQ(lines[2], std::string(" *** ERROR: variable definition. *** Name: ") + c.name);
  }
}

TEST(QuaternionTurns, TurnAboutAnAxisThroughAReference) {
  // The last argument must not affect the result. Relative to the reference (1, 1, 0) the point is
  // (1, 0, 0); it turns to (0, 1, 0) and is moved back to (1, 2, 0).
  for (float scale : {0.0f, 1.0f, 100.0f}) {
    Vec3R4 p{2, 1, 0};
    gt::rotaroundaxisqt(p, {0, 0, 1}, kHalfPi, {1, 1, 0}, scale);
    expect_near3(p, {1, 2, 0}, 1e-6f);
  }
  // An axis of length 2 turns a quarter-turn request by 2 acos(1/sqrt(5)),
  // about 126.87 degrees.
  Vec3R4 p{1, 0, 0};
  gt::rotaroundaxisqt(p, {0, 0, 2}, kHalfPi, {0, 0, 0}, 0.0f);
  // The quaternion (0.7071, 0, 0, 1.4142) has norm 1.5811, and dividing by it leaves the scalar
  // part 0.4472 = 1/sqrt(5), the cosine of half the real turn. Pass a unit axis to get the angle
  // asked for.
  EXPECT_NEAR(std::atan2(p[1], p[0]) * 180.0 / M_PI, 126.8698976, 1e-4);
  // Normalising the quaternion keeps the point's length even when the axis is not a unit vector.
  EXPECT_NEAR(std::hypot(p[0], p[1]), 1.0, 1e-6);
}

TEST(QuaternionTurns, HamiltonProductAndNorm) {
  gt::Quaternion r;
  gt::multquaternion({0, 1, 0, 0}, {0, 0, 1, 0}, r);  // i j = k
  EXPECT_EQ(r, (gt::Quaternion{0, 0, 0, 1}));
  gt::multquaternion({0, 0, 1, 0}, {0, 1, 0, 0}, r);  // j i = -k
  EXPECT_EQ(r, (gt::Quaternion{0, 0, 0, -1}));
  // The scalar part comes first: 1 * 5 - 2 * 6 - 3 * 7 - 4 * 8 = -60.
  gt::multquaternion({1, 2, 3, 4}, {5, 6, 7, 8}, r);
  EXPECT_EQ(r, (gt::Quaternion{-60, 12, 30, 24}));
  EXPECT_EQ(gt::modquaternion({1, 2, 2, 4}), 5.0f);
  // The parts are divided by their norm, here 5.
  gt::makequaternion(0, 0, 3, 4, r);
  EXPECT_EQ(r, (gt::Quaternion{0, 0, 0.6f, 0.8f}));
}

TEST(EulerAngles, SmallComponentsAndDenominators) {
  float ax = 9, ay = 9, az = 9;
  gt::calculeangleeuler_r4({0.0005f, 0.0005f, 0.0005f}, ax, ay, az);
  EXPECT_EQ(ax, 0.0f);
  EXPECT_EQ(ay, 0.0f);
  EXPECT_EQ(az, 0.0f);
  gt::calculeangleeuler_r4({0, 1, 0}, ax, ay, az);
  // A zero denominator is replaced by 1e-7, so the angle stops just short of the right angle
  // instead of dividing by zero.
  EXPECT_EQ(az, std::atan(1.0f / 1e-7f));
  EXPECT_EQ(ay, 0.0f);
  EXPECT_EQ(ax, 0.0f);
  // The small denominator -0.0005 becomes +1e-7: angle_z stays positive.
  gt::calculeangleeuler_r4({-0.0005f, 1, 0}, ax, ay, az);
  // Keeping the sign of the denominator would give an angle near -1.57.
  EXPECT_GT(az, 1.5707f);
  // A component of exactly 0.001 is not small for the first test, but small
  // as a denominator.
  gt::calculeangleeuler_r4({0.001f, 0.0005f, 0.0005f}, ax, ay, az);
  // The quotient is 5000, an angle of about 1.5706; dividing by 0.001 itself would give atan(0.5)
  // = 0.4636.
  EXPECT_EQ(az, std::atan(0.0005f / 1e-7f));
  double dx = 9, dy = 9, dz = 9;
  gt::calculeangleeuler_r8({1, 1, 1}, dx, dy, dz);
  EXPECT_EQ(dz, std::atan(1.0));
  gt::calculeangleeuler_r8({0, 2, 0}, dx, dy, dz);
  // The double form also uses the float 1e-7, widened, as its replacement denominator; the double
  // literal 1e-7 is a different number.
  EXPECT_EQ(dz, std::atan(2.0 / 1.0000000116860974e-07));
}

TEST(TriangleAndLengths, GuardlessLengths) {
  // The second point is the vertex of the angle.
  EXPECT_NEAR(gt::calculeangle3d({1, 0, 0}, {0, 0, 0}, {0, 1, 0}), 1.5707963f, 2e-7f);
  EXPECT_EQ(gt::calculeangle2d(1.0f, 1.0f), std::atan(1.0f));
  EXPECT_EQ(gt::calculemodvetor({0, 0, 0}), 0.0f);
  EXPECT_EQ(gt::calculemodvetor({3, 4, 0}), 5.0f);
  // A zero vector has no direction: 0 / 0 gives NaN, so callers must rule out zero length before
  // using the result.
  const Vec3R4 u = gt::calculeversorbyposition({0, 0, 0});
  EXPECT_TRUE(std::isnan(u[0]));
  Vec3R4 v;
  gt::axis2versor_ptr4({0, 0, 2}, v);
  EXPECT_EQ(v, (Vec3R4{0, 0, 1}));
  EXPECT_EQ(gt::calculedistance_r4({0, 0, 0}, {0, 3, 4}), 5.0f);
  EXPECT_EQ(gt::calculedistance_r8({1, 1, 1}, {1, 1, 1}), 0.0);
}

TEST(Translations, AlongADirection) {
  Vec3R4 p{1, 1, 1};
  // The direction is reduced to unit length first, so its length 5 does not matter and the point
  // moves by exactly 2.
  gt::translatepointdistance2direction(p, {0, 0, 5}, 2.0f);
  EXPECT_EQ(p, (Vec3R4{1, 1, 3}));
}

TEST(MatrixTurns, ScaleAfterTheTurnThenTranslation) {
  Vec3R4 p{1, 0, 0};
  // The turn gives (0, 1, 0), the scale (0, 3, 0) and the translation (1, 4, 1). Scaling first
  // would end at (1, 3, 1). The axis length 3 has no influence here, unlike in the quaternion
  // turn.
  gt::rotaroundaxistransscale(p, {0, 0, 3}, kHalfPi, {1, 1, 1}, {2, 3, 4});
  expect_near3(p, {1, 4, 1}, 1e-6f);
  Vec3R4 q{0, 0, 2};
  gt::rotaroundaxistransscale(q, {1, 0, 0}, kHalfPi, {0, 0, 0}, {1, 1, 1});
  expect_near3(q, {0, -2, 0}, 1e-6f);
}

TEST(CameraView, OwnAnglesAndNoCameraEffect) {
  Vec3R4 p{1, 0, 0};
  gt::rotrefcamera(p, {0, 0, 0});
  // The turn uses angles taken from the point itself, which lays it on the +z axis at its own
  // length.
  expect_near3(p, {0, 0, 1}, 1e-6f);
  Vec3R4 a{1, 2, 3}, b{1, 2, 3};
  gt::rotrefcamera(a, {0, 0, 0});
  gt::rotrefcamera(b, {10, -5, 7});
  // The second argument has no effect on the result, so two very different cameras must agree
  // exactly.
  EXPECT_EQ(a, b);
}

}  // namespace
