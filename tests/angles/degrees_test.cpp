// The conversions between degrees and radians: on the single pi bit for bit,
// on the exact pi by angles known by hand.
#include "angles/degrees.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double kExactPi = std::numbers::pi;

TEST(AngleConversions, ScalarFormsBitForBit) {
  EXPECT_EQ(math::degree2radr8(180.0), 3.1415927410125732);
  EXPECT_EQ(math::degree2radr8(1.0), 0.017453293005625408);
  EXPECT_EQ(math::rad2degreer8(1.0), 57.29577791868205);
  EXPECT_EQ(math::rad2degreer8(3.141592653589793), 179.99999499104382);
  EXPECT_EQ(math::rad2degreei(1), 57.2957763671875);
  EXPECT_EQ(math::degree2radi(45), 0.7853981852531433);
  EXPECT_EQ(math::degree2radi(90), 1.5707963705062866);
  EXPECT_EQ(static_cast<double>(math::degree2radr4(10.0f)), 0.1745329350233078);
  EXPECT_EQ(static_cast<double>(math::degree2radr4(90.0f)), 1.5707963705062866);
  EXPECT_EQ(math::rad2degreer4(math::kPiR4), 180.0f);
}

// The one-product form rounds kPi / 180 first: at 10 degrees it lands one
// unit in the last place above the product-then-division form
// (0.1745329300562541 against 0.17453293005625406), at 100 on the same bits.
TEST(AngleConversions, OneProductFormKeepsItsOwnBits) {
  EXPECT_EQ(math::kRadiansPerDegreeR4Pi, 0.017453293005625408);
  EXPECT_EQ(math::degree2radr8_factor(10.0), 0.1745329300562541);
  EXPECT_EQ(math::degree2radr8(10.0), 0.17453293005625406);
  EXPECT_EQ(math::degree2radr8_factor(100.0), math::degree2radr8(100.0));
}

// Angles whose degrees are known by hand, both ways; the double pi, not the
// single one of pi.hpp (whose 180 degrees are 3.1415927410125732).
TEST(ExactPiConversions, DegreesAndRadiansOfKnownAngles) {
  struct Case {
    double radians, degrees;
  };
  const Case cases[] = {{0.0, 0.0}, {kExactPi / 6, 30.0}, {kExactPi / 2, 90.0}, {kExactPi, 180.0},
                        {-kExactPi / 3, -60.0}, {2 * kExactPi, 360.0}, {std::acos(-1.0 / 3.0), 109.47122063449069}};
  for (const Case& c : cases) {
    EXPECT_NEAR(math::degrees(c.radians), c.degrees, 1e-12) << c.degrees;
    EXPECT_NEAR(math::radians(c.degrees), c.radians, 1e-15) << c.degrees;
  }
  EXPECT_EQ(math::radians(180.0), kExactPi);
  EXPECT_EQ(math::degrees(kExactPi), 180.0);
}

}  // namespace
