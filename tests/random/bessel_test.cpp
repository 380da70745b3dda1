// Bessel J1 in single precision. The ratio branch uses no library function,
// so its values are exact bit patterns (computed outside this code with the
// same double-precision steps); the large-argument branch goes through the
// library's single-precision sine and cosine, so it is allowed one ulp.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "random/bessel.hpp"

namespace {

using nrecipesmath::bessj1_s;

uint32_t bits(float x) { return std::bit_cast<uint32_t>(x); }
float flt(uint32_t b) { return std::bit_cast<float>(b); }

TEST(BesselJ1, RatioBranchBitForBit) {
  const struct {
    uint32_t x, want;
  } cases[] = {
      {0x3F800000u, 0x3EE14E4Fu},  // 1.0 -> 0.44005057
      {0x40000000u, 0x3F13A43Du},  // 2.0 -> 0.57672483
      {0x3F000000u, 0x3E781539u},  // 0.5
      {0x40400000u, 0x3EAD9923u},  // 3.0
      {0x40B00000u, 0xBEAED0FDu},  // 5.5
      {0x40FFFFFFu, 0x3E70447Eu},  // largest single below 8: still the ratio
  };
  for (const auto& c : cases) EXPECT_EQ(bits(bessj1_s(flt(c.x))), c.want) << flt(c.x);
}

TEST(BesselJ1, LargeArgumentBranchWithinOneUlp) {
  const struct {
    uint32_t x, want;
  } cases[] = {
      {0x41000000u, 0x3E704482u},  // 8.0: the large-argument form from 8 on
      {0x41200000u, 0x3D32107Bu},  // 10
      {0x41C80000u, 0xBE005BCAu},  // 25
      {0x42C80000u, 0xBD9DFE5Fu},  // 100
      {0x447A0000u, 0x3B9AEE90u},  // 1000
  };
  for (const auto& c : cases) {
    const int64_t got = bits(bessj1_s(flt(c.x)));
    EXPECT_LE(std::llabs(got - static_cast<int64_t>(c.want)), 1) << flt(c.x);
  }
}

TEST(BesselJ1, OddToTheLastBit) {
  EXPECT_EQ(bits(bessj1_s(0.0f)), 0x00000000u);
  EXPECT_EQ(bits(bessj1_s(-0.0f)), 0x80000000u);
  int checked = 0;
  for (float x = 1e-3f; x < 300.0f; x *= 1.0137f) {
    EXPECT_EQ(bits(bessj1_s(-x)), bits(bessj1_s(x)) ^ 0x80000000u) << x;
    ++checked;
  }
  EXPECT_GT(checked, 500);
  for (float x : {7.9999995f, 8.0f, 8.0000010f}) EXPECT_EQ(bessj1_s(-x), -bessj1_s(x)) << x;
}

TEST(BesselJ1, SmallArgumentsGiveHalfTheArgument) {
  const float lo = std::ldexp(1.0f, -125);
  for (float x = lo; x <= 1e-4f; x *= 1.37f) {
    EXPECT_EQ(bessj1_s(x), x / 2) << x;
    EXPECT_EQ(bessj1_s(-x), -x / 2) << x;
  }
  EXPECT_EQ(bessj1_s(lo), std::ldexp(1.0f, -126));
  EXPECT_EQ(bessj1_s(1e-4f), 1e-4f / 2);
}

TEST(BesselJ1, NanAndInfinities) {
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_TRUE(std::isnan(bessj1_s(std::numeric_limits<float>::quiet_NaN())));
  EXPECT_TRUE(std::isnan(bessj1_s(inf)));
  EXPECT_TRUE(std::isnan(bessj1_s(-inf)));
}

}  // namespace
