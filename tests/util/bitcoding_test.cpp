// Binary coding of bounded reals: digit order, scale, the width rule, the
// matrix layout, and the limits of the 32-bit arithmetic.
#include "util/bitcoding.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/subprocess.hpp"

namespace {

using namespace genericfunctions;

kit::ArrayR8 digits(std::vector<double> v) {
  kit::ArrayR8 a;
  a.allocate(static_cast<int32_t>(v.size()));
  for (size_t i = 0; i < v.size(); ++i) a(static_cast<int32_t>(i + 1)) = v[i];
  return a;
}

std::vector<double> as_vector(const kit::ArrayR8& a) {
  std::vector<double> v;
  for (int32_t i = 1; i <= a.length(); ++i) v.push_back(a(i));
  return v;
}

TEST(BitCoding, OneValueBothWays) {
  const struct {
    const char* what;
    double value, mn, mx;
    int32_t p;
    std::vector<double> bits;
    double decoded;
  } cases[] = {
      // 10 * 3 = 30 needs 5 digits; 31/3 = 10.33 gives level 10 = 30/31.
      {"1.0 in [0, 3]", 1.0, 0.0, 3.0, 1, {0, 1, 0, 1, 0}, 0.967741935483871},
      // 31 * 0.625 = 19.375 gives level 19: 19 * 2 / 31 - 1.
      {"0.25 in [-1, 1]", 0.25, -1.0, 1.0, 1, {1, 0, 0, 1, 1}, 0.225806451612903},
      // 31 * 4/3 = 41.33, level 41 = 101001: the five low digits.
      {"4.0 in [0, 3] is not clamped", 4.0, 0.0, 3.0, 1, {0, 1, 0, 0, 1}, 9.0 * 3.0 / 31.0},
      {"the lower bound: all zeros", -2.0, -2.0, 5.0, 1, {0, 0, 0, 0, 0, 0, 0}, -2.0},
      {"the upper bound: all ones", 5.0, -2.0, 5.0, 1, {1, 1, 1, 1, 1, 1, 1}, 5.0},
  };
  for (const auto& c : cases) {
    kit::ArrayR8 bits;
    real2bin(c.value, c.mn, c.mx, c.p, bits);
    EXPECT_EQ(as_vector(bits), c.bits) << c.what;
    double v = -1.0;
    bin2real(digits(c.bits), c.mn, c.mx, v);
    EXPECT_NEAR(v, c.decoded, 1e-15) << c.what;
  }
  double v = 0.0;
  bin2real(digits({0, 0, 0, 0, 0, 0, 0}), -2.0, 5.0, v);
  EXPECT_EQ(v, -2.0) << "all zeros decode to exactly the lower bound";
}

TEST(BitCoding, BelowTheRangeTheDigitsCarryTheSign) {
  // -1.0 in [0, 3]: 31 * (-1/3) = -10.33, level -10 = -(01010).
  kit::ArrayR8 bits;
  real2bin(-1.0, 0.0, 3.0, 1, bits);
  ASSERT_EQ(bits.length(), 5);
  const double expected[] = {-0.0, -1.0, -0.0, -1.0, -0.0};
  for (int32_t i = 1; i <= 5; ++i) {
    EXPECT_EQ(bits(i), expected[i - 1]) << i;
    EXPECT_TRUE(std::signbit(bits(i))) << i;
  }
}

TEST(BitCoding, WidthsAndDegenerateEntries) {
  const struct {
    const char* what;
    std::vector<double> bits;
    double mn, mx, decoded;
  } one_digit[] = {
      {"one digit 1", {1.0}, -4.0, 7.5, 7.5},
      {"one digit 0", {0.0}, -4.0, 7.5, -4.0},
      {"an empty string", {}, -4.0, 7.5, -4.0},
  };
  for (const auto& c : one_digit) {
    double v = 0.0;
    bin2real(digits(c.bits), c.mn, c.mx, v);
    EXPECT_EQ(v, c.decoded) << c.what;
  }
  // Products of exactly 32 and 16 (ln 2 is rounded up in single precision,
  // so the quotients fall just below 5 and 4).
  kit::ArrayR8 bits;
  real2bin(1.0, 0.0, 32.0, 0, bits);
  EXPECT_EQ(bits.length(), 5);
  real2bin(1.0, 0.0, 16.0, 0, bits);
  EXPECT_EQ(bits.length(), 4);
  // A range of one step: width 0, no digits, decoded to the lower bound.
  EXPECT_EQ(bit_width(0, 2.0, 3.0), 0);
  real2bin(2.7, 2.0, 3.0, 0, bits);
  EXPECT_EQ(bits.length(), 0);
}

TEST(BitCoding, MatrixLayoutRowByRow) {
  // Widths 3, 2 / 1, 4 from ranges 7, 3 / 2, 15 at precision 0; each level
  // is its own value, so the matrix ((5, 3), (2, 6)) codes as
  // 101 | 11 | 1 | 0110.
  kit::MatrixR8 lo, hi, m;
  kit::MatrixI4 widths;
  lo.allocate(2, 2);
  hi.allocate(2, 2);
  m.allocate(2, 2);
  widths.allocate(2, 2);
  hi(1, 1) = 7.0;
  hi(1, 2) = 3.0;
  hi(2, 1) = 2.0;
  hi(2, 2) = 15.0;
  m(1, 1) = 5.0;
  m(1, 2) = 3.0;
  m(2, 1) = 2.0;
  m(2, 2) = 6.0;
  widths(1, 1) = 3;
  widths(1, 2) = 2;
  widths(2, 1) = 1;
  widths(2, 2) = 4;
  kit::ArrayR8 bits;
  realmx2binarray(m, lo, hi, 0, 10, widths, bits);
  EXPECT_EQ(as_vector(bits), (std::vector<double>{1, 0, 1, 1, 1, 1, 0, 1, 1, 0}));

  kit::MatrixR8 back;
  bin2realmatrix(bits, lo, hi, widths, back);
  ASSERT_EQ(back.rows(), 2);
  ASSERT_EQ(back.cols(), 2);
  EXPECT_EQ(back(1, 1), 5.0);
  EXPECT_EQ(back(1, 2), 3.0);
  EXPECT_EQ(back(2, 1), 2.0);
  EXPECT_EQ(back(2, 2), 6.0);

  // A width of 0 takes no digits and keeps the entries after it in place.
  widths(1, 2) = 0;
  bin2realmatrix(digits({1, 0, 1, 1, 0, 1, 1, 0}), lo, hi, widths, back);
  EXPECT_EQ(back(1, 1), 5.0);
  EXPECT_EQ(back(1, 2), 0.0);
  EXPECT_EQ(back(2, 1), 2.0);
  EXPECT_EQ(back(2, 2), 6.0);
}

TEST(BitCoding, RunsOfValues) {
  // 11 digits, w = 5: two values, the eleventh digit ignored.
  kit::ArrayR8 reals;
  reals.allocate(2);
  bin2realarray(digits({0, 1, 0, 1, 0, 1, 0, 0, 1, 1, 1}), 0.0, 3.0, 5, reals);
  EXPECT_NEAR(reals(1), 30.0 / 31.0, 1e-15);
  EXPECT_NEAR(reals(2), 57.0 / 31.0, 1e-15);

  // A width below the precision's keeps the leading digits of each value.
  kit::ArrayR8 bits;
  bits.allocate(6);
  real2binarray(digits({1.0, 0.25}), -1.0, 1.0, 1, 3, bits);
  // 1.0 is level 31 = 11111, 0.25 level 19 = 10011.
  EXPECT_EQ(as_vector(bits), (std::vector<double>{1, 1, 1, 1, 0, 0}));
}

TEST(BitCoding, WhatTheArithmeticCannotHoldIsAFailedCheck) {
  kit::ArrayR8 bits;
  kit::ArrayR8 reals;
  reals.allocate(4);
  kit::ArrayR8 short_bits;
  short_bits.allocate(4);
  const struct {
    const char* what;
    std::function<void()> body;
  } cases[] = {
      // 10^6 * 10^4 needs 34 digits.
      {"a range of more than 31 digits", [&] { real2bin(1.0, 0.0, 1.0e4, 6, bits); }},
      {"precision 10", [&] { real2bin(1.0, 0.0, 1.0, 10, bits); }},
      {"32 digits to decode", [&] {
         double v = 0.0;
         bin2real(digits(std::vector<double>(32, 1.0)), 0.0, 1.0, v);
       }},
      {"a width of 0 for a run", [&] { bin2realarray(digits({1, 0}), 0.0, 1.0, 0, reals); }},
      {"a run into a short array", [&] { real2binarray(digits({1.0, 0.25}), -1.0, 1.0, 1, 5, short_bits); }},
      {"a width beyond the precision's", [&] { real2binarray(digits({1.0}), -1.0, 1.0, 1, 6, short_bits); }},
  };
  for (const auto& c : cases) {
    const auto res = kvtest::run_child(c.body);
    EXPECT_EQ(res.status, 2) << c.what << "\n" << res.err;
    EXPECT_NE(res.err.find("run-time check failed"), std::string::npos) << c.what << "\n" << res.err;
  }
}

TEST(BitCoding, ThirtyOneDigitsWork) {
  // 2^31 - 1 levels: all ones decode to the upper bound, level 1 to one step.
  double v = 0.0;
  bin2real(digits(std::vector<double>(31, 1.0)), 0.0, 2147483647.0, v);
  EXPECT_EQ(v, 2147483647.0);
  std::vector<double> one(31, 0.0);
  one.back() = 1.0;
  bin2real(digits(one), 0.0, 2147483647.0, v);
  EXPECT_EQ(v, 1.0);
}

}  // namespace
