// Series of sine, cosine and sinc: float steps, bit for bit where the values
// were worked out outside the code.
#include "geometry/series.hpp"

#include <gtest/gtest.h>

namespace {

TEST(Series, ExactAtZero) {
  EXPECT_EQ(math::aproxsin(0.0f), 0.0);
  EXPECT_EQ(math::aproxcos(0.0f), 1.0);
  EXPECT_EQ(math::aproxsinc(0.0f), 1.0);
}

TEST(Series, FloatChainValues) {
  struct Case {
    const char* what;
    double got;
    double expected;
  };
  const Case cases[] = {
      {"cos 0.005", math::aproxcos(0.005f), 0.99998748302459717},
      {"sinc 0.005", math::aproxsinc(0.005f), 0.99999582767486572},
      {"sin 0.005", math::aproxsin(0.005f), 0.004999978933483362},
      {"sinc 1", math::aproxsinc(1.0f), 0.84147095680236816},
      {"sinc 3", math::aproxsinc(3.0f), 0.04704000800848007},
      {"cos 3", math::aproxcos(3.0f), -0.9899396896362305},
      {"cos 10", math::aproxcos(10.0f), 790.880126953125},
      {"sin 10", math::aproxsin(10.0f), -1056.93896484375},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
  EXPECT_NEAR(math::aproxsinc(3.0f), 0.0470400, 1e-7);
  EXPECT_NEAR(math::aproxcos(3.0f), -0.98994, 1e-5);
}

TEST(Series, Parity) {
  for (float x : {0.001f, 0.03f, 0.5f, 1.7f, 3.0f}) {
    EXPECT_EQ(math::aproxcos(-x), math::aproxcos(x)) << x;
    EXPECT_EQ(math::aproxsinc(-x), math::aproxsinc(x)) << x;
    EXPECT_EQ(math::aproxsin(-x), -math::aproxsin(x)) << x;
  }
}

TEST(Series, SquareAndMultiplyFromTheLowestBit) {
  EXPECT_EQ(math::series_detail::ipow<5>(3.0f), 243.0f);
  // 1.1**7: x*x, then x * x^2 * x^4 in that order (float each step).
  const float x = 1.1f;
  const float x2 = x * x;
  const float x4 = x2 * x2;
  EXPECT_EQ(math::series_detail::ipow<7>(x), ((1.0f * x) * x2) * x4);
}

}  // namespace
