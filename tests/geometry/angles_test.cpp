// Degree and radian conversions, bit for bit.
#include "geometry/angles.hpp"

#include <gtest/gtest.h>

namespace {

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

}  // namespace
