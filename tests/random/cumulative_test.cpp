// Running sums and products: the pair grouping from the threshold on fixes
// the last bits. Expected bit patterns from expected_values.py, which
// follows the grouping in emulated single precision.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <vector>

#include "random/nrutil.hpp"

namespace {

using namespace nrutil;

uint32_t bits(float x) { return std::bit_cast<uint32_t>(x); }

TEST(RunningValues, SumsSwitchToPairsAtSixteen) {
  const float tiny = 0x1p-24f;
  const struct {
    int n;
    std::vector<std::pair<int, uint32_t>> want;  // (element, bits)
  } cases[] = {
      // Below the threshold every addition of 2^-24 to 1 rounds back to 1.
      {15, {{1, 0x3F800000u}, {2, 0x3F800000u}, {8, 0x3F800000u}, {15, 0x3F800000u}}},
      // Pair sums 2^-23 enter exactly; element 3 = (1 + 2^-23) + 2^-24 ties to even.
      {16, {{1, 0x3F800000u}, {2, 0x3F800001u}, {3, 0x3F800002u}, {16, 0x3F800008u}}},
      // The odd last element is element 16 plus its own value.
      {17, {{16, 0x3F800008u}, {17, 0x3F800008u}}},
  };
  for (const auto& c : cases) {
    const std::vector<float> arr(static_cast<size_t>(c.n), tiny);
    const kit::ArrayR4 r = cumsum_r(ConstView<float>(arr.data(), c.n), 1.0f);
    ASSERT_EQ(r.length(), c.n);
    for (const auto& [j, b] : c.want) EXPECT_EQ(bits(r(j)), b) << "n = " << c.n << ", element " << j;
  }
}

TEST(RunningValues, ProductsSwitchToPairsAtEight) {
  const kit::ArrayR4 arr = kit::ArrayR4::of({1.1f, 1.3f, 0.7f, 1.9f, 0.3f, 2.2f, 1.7f, 0.9f});
  const kit::ArrayR4 pair = cumprod(arr);
  const kit::ArrayR4 shortpath = cumprod(ConstView<float>(arr.data(), 7));
  ASSERT_EQ(pair.length(), 8);
  ASSERT_EQ(shortpath.length(), 7);
  EXPECT_EQ(bits(pair(6)), 0x3FA0AC29u);
  EXPECT_EQ(bits(shortpath(6)), 0x3FA0AC2Au);
  EXPECT_EQ(bits(pair(7)), 0x40089256u);
  EXPECT_EQ(bits(shortpath(7)), 0x40089257u);
  EXPECT_EQ(bits(pair(8)), 0x3FF5D434u);
  EXPECT_EQ(pair(1), 1.1f) << "element 1 is the seed times arr(1) on both paths";
}

TEST(RunningValues, StridedArgumentAndLongIntegerRun) {
  // Every second element of 0..99; exact integer sums show any misplaced term.
  kit::ArrayI4 whole;
  whole.allocate(100);
  for (int i = 1; i <= 100; ++i) whole(i) = i - 1;
  const kit::ArrayI4 r = cumsum_i(ConstView<int32_t>(whole.data(), 50, 2), 7);
  ASSERT_EQ(r.length(), 50);
  for (int j = 1; j <= 50; ++j) ASSERT_EQ(r(j), 7 + j * (j - 1)) << "element " << j;
}

TEST(RunningValues, EmptyOneElementSignedZeroAndWrap) {
  EXPECT_EQ(cumsum_r(ConstView<float>()).length(), 0);
  EXPECT_EQ(cumsum_r(ConstView<float>(), 5.0f).length(), 0);
  EXPECT_EQ(cumprod(ConstView<float>(), 5.0f).length(), 0);
  EXPECT_EQ(cumsum_i(ConstView<int32_t>(), 5).length(), 0);
  EXPECT_EQ(cumsum_r({2.5f}, 1.0f)(1), 3.5f);
  EXPECT_EQ(cumprod({2.5f}, 3.0f)(1), 7.5f);
  EXPECT_EQ(cumsum_i({4}, -9)(1), -5);
  EXPECT_EQ(bits(cumsum_r({-0.0f})(1)), 0x00000000u) << "0 + (-0) is +0";
  EXPECT_EQ(bits(cumprod({-0.0f})(1)), 0x80000000u) << "1 * (-0) is -0";
  const kit::ArrayI4 w = cumsum_i({2147483647, 1});
  EXPECT_EQ(w(1), 2147483647);
  EXPECT_EQ(w(2), std::numeric_limits<int32_t>::min());
}

}  // namespace
