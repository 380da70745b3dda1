// Polar angles, elevations, orientation angles and range classification:
// the axis and band edges, the single-versus-double constants, and the
// whole-turn rule.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "geometry/orientation_angles.hpp"
#include "geometry/polar_angles.hpp"

namespace {

struct QuadCase {
  double x, y, angle;
};

TEST(PolarAngle, AxesBandsAndQuadrants) {
  const QuadCase cases[] = {
      {0.0, 5.0, 1.5707963705062866},         // +y axis: the single right angle
      {0.0, -5.0, 4.71238911151886},          // -y axis: three right angles in double
      {-0.0001, 1.0, 1.5707963705062866},     // inside the axis band
      {0.0001, -1.0, 4.71238911151886},
      {0.0005, 1.0, 1.5702963268365633},      // on the band edge: atan2(1, 0.0005)
      {1.0, 0.0, 0.0},
      {-1.0, 0.0, 3.1415927410125732},        // the single pi
      {-1.0, -1.0, 3.9269909918328016},       // atan2 plus the single full turn
      {0.0, 0.0, 0.0},                        // the centre pixel
      {0.0003, 0.0, 0.0},
  };
  for (const QuadCase& c : cases) {
    EXPECT_EQ(math::calculeanglequad_r8(c.x, c.y), c.angle) << c.x << ", " << c.y;
    double a = -1.0, b = -1.0;
    math::calculeangleoctant_r8(c.x, c.y, 1.0, a, b);
    EXPECT_EQ(a, c.angle) << "octant alpha " << c.x << ", " << c.y;
  }
}

TEST(PolarAngle, ElevationsPerPrecision) {
  double a = 0.0, b = 0.0;
  math::calculeangleoctant_r8(1.0, 1.0, 2.0, a, b);
  EXPECT_EQ(a, 0.7853981633974483);
  EXPECT_EQ(b, 0.6154797086703874);
  math::calculeangleoctant_r8(1.0, 1.0, -1.0, a, b);
  EXPECT_EQ(b, 8.46946151749043) << "below the band the double form adds the full turn";
  math::calculeangleoctant_r8(1.0, 1.0, 0.04, a, b);
  EXPECT_EQ(b, std::atan2(std::sqrt(2.0), 0.04)) << "0.04 lies outside the double form's band";
  math::calculeangleoctant_r8(1.0, 1.0, 0.0, a, b);
  EXPECT_EQ(b, 4.71238911151886);

  float a4 = 0.0f, b4 = 0.0f;
  math::calculeangleoctant_r4(1.0f, 1.0f, -1.0f, a4, b4);
  EXPECT_NEAR(b4, 5.327868f, 1e-6f) << "the single form adds pi, not the full turn";
  math::calculeangleoctant_r4(1.0f, 1.0f, 0.04f, a4, b4);
  EXPECT_EQ(b4, 1.5707963705062866f) << "0.04 lies inside the wide band";
  math::calculeangleoctant_r4(0.0f, -2.0f, -0.01f, a4, b4);
  EXPECT_EQ(a4, 4.712389f);
  EXPECT_EQ(b4, 4.712389f);

  // Integer coordinates: double arithmetic, single three right angles, the
  // shifted angles rounded to single.
  math::calculeangleoctant_i4(0, -3, 0, a, b);
  EXPECT_EQ(a, 4.71238899230957);
  EXPECT_EQ(b, 4.71238899230957);
  math::calculeangleoctant_i4(-1, -1, -1, a, b);
  EXPECT_EQ(a, static_cast<double>(static_cast<float>(std::atan2(-1.0, -1.0) + 6.2831854820251465)));
  EXPECT_EQ(b, static_cast<double>(static_cast<float>(std::atan2(std::sqrt(2.0), -1.0) + 3.1415927410125732)));
  math::calculeangleoctant_i4(3, 4, 5, a, b);
  EXPECT_EQ(a, std::atan2(4.0, 3.0));
  EXPECT_EQ(b, std::atan2(5.0, 5.0));
}

TEST(OrientationAngles, FormsAndPrecisions) {
  double alpha = 0.0, gamma = 0.0;
  genericfunctions::calculeaplhagammar8({0.0, 1.0, 1.0}, alpha, gamma);
  EXPECT_EQ(alpha, -0.7853981852531433) << "the arc tangent is rounded to single";
  EXPECT_EQ(gamma, -0.0);
  float a4 = 0.0f, g4 = 0.0f;
  genericfunctions::calculeaplhagamma2zr4({0.0f, 1.0f, 1.0f}, a4, g4);
  EXPECT_EQ(a4, 0.7853982f);
  // The r8 form agrees with the single form where the bands decide.
  genericfunctions::calculeaplhagammar8({1.0, 0.0005, 1.0}, alpha, gamma);
  EXPECT_EQ(gamma, -1.5707963705062866);
  genericfunctions::calculeaplhagammar8({0.5, -1.0, 0.0}, alpha, gamma);
  EXPECT_EQ(alpha, -1.5707963705062866);
  EXPECT_EQ(gamma, static_cast<double>(static_cast<float>(-std::atan(-0.5))));

  genericfunctions::calculeaplhagammaspheric_r8({1.0, 0.0, 0.0}, alpha, gamma);
  EXPECT_EQ(gamma, 0.0);
  EXPECT_EQ(alpha, 1.5707963267948966);
  genericfunctions::calculeaplhagammaspheric_r8({0.0, 0.0, 1.0}, alpha, gamma);
  EXPECT_EQ(gamma, 1.5707963705062866);
  EXPECT_EQ(alpha, 0.0);
  genericfunctions::calculeaplhagammaspheric_r8({0.0, -0.5, 1.0}, alpha, gamma);
  EXPECT_EQ(gamma, -1.5707963705062866);
  genericfunctions::calculeaplhagammaspheric_r8({0.0005, -0.0005, 0.0005}, alpha, gamma);
  EXPECT_EQ(alpha, 0.0);
  EXPECT_EQ(gamma, 0.0);
  genericfunctions::calculeaplhagammaspheric_r4({1.0f, 0.0f, 0.0f}, a4, g4);
  EXPECT_EQ(a4, 1.5707963705062866f) << "acos(0) in single is the single right angle";
  EXPECT_EQ(g4, 0.0f);
}

struct RangeCase {
  double a0, a1;
  int32_t expected;
};

TEST(AngularRanges, QuadrantsOverTwoQuadrants) {
  const RangeCase cases[] = {
      {0.0, 1.5707963267948966, 1},  // the double pi/2 lies below the single right angle
      {0.2, 2.0, 5},
      {4.8, 7.0, 8},
      {1.0, 3.5, 0},
      {2.0, 3.0, 2},
      {3.2, 4.0, 3},
      {1.6, 4.0, 6},
      {3.5, 5.0, 7},
  };
  for (const RangeCase& c : cases)
    EXPECT_EQ(genericfunctions::discoveryquadrant2duplicate(c.a0, c.a1), c.expected) << c.a0 << ", " << c.a1;
}

TEST(AngularRanges, ReducedQuadrantsAndOctants) {
  const RangeCase cases[] = {
      {2.0, 3.0, 2},
      {6.5, 7.5, 1},                 // both ends reduced by one turn
      {4.8, 6.2831854820251465, 4},  // an end at a whole turn is the end of the turn
      {-0.5, 1.0, 0},                // a negative start stays negative
      {0.2, 2.0, 0},                 // two quadrants
  };
  for (const RangeCase& c : cases)
    EXPECT_EQ(genericfunctions::discoveryquadrant(c.a0, c.a1), c.expected) << c.a0 << ", " << c.a1;

  EXPECT_EQ(genericfunctions::discoveryoctant(0.1, 1.0, 3.5, 6.0), 5);
  EXPECT_EQ(genericfunctions::discoveryoctant(0.1, 2.0, 3.5, 6.0), 0);
  EXPECT_EQ(genericfunctions::discoveryoctant(2.0, 3.0, 0.5, 1.0), 2);
  EXPECT_EQ(genericfunctions::discoveryoctant(2.0, 3.0, 4.0, 6.2831854820251465), 6) << "whole turn of beta";
  EXPECT_EQ(genericfunctions::discoveryoctant(2.0, 3.0, 1.0, 4.0), 0) << "beta crosses pi";
}

TEST(AngularRanges, ReductionOfATable) {
  kit::MatrixR8 t;
  t.allocate(2, 2);
  t(1, 1) = 7.0;
  t(1, 2) = -7.0;
  t(2, 1) = 0.005;
  t(2, 2) = 13.0;
  genericfunctions::truncangles2pimx(t);
  EXPECT_EQ(t(1, 1), 0.7168145179748535);
  EXPECT_EQ(t(1, 2), -0.7168145179748535);
  EXPECT_EQ(t(2, 1), 0.005);
  EXPECT_EQ(t(2, 2), 13.0 - 2.0 * 6.2831854820251465);
}

}  // namespace
