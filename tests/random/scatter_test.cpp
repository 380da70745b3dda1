// Scatter: pairs applied in order, positions outside dest dropped, the sum
// rounded in the element type, the maximum's rules for ties, NaN and -0.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "random/nrutil.hpp"
#include "support/subprocess.hpp"

namespace {

using namespace nrutil;

// Checks the scatter functions, which take a destination, a list of values and a list of 1-based
// positions, and add each value to its position or keep the larger of the two. Repeated positions
// accumulate, and positions outside the destination are skipped silently. Lists of different
// lengths are an error that ends the process, so that test runs in a child.
TEST(Scatter, SumAccumulatesInOrderAndInItsPrecision) {
  kit::ArrayR4 d = kit::ArrayR4::of({0.0f, 0.0f, 0.0f});
  // Position 3 occurs twice and collects 1 + 2, position 1 gets 4, and position 2 is not named.
  scatter_add_r(d.view(), {1.0f, 2.0f, 4.0f}, {3, 3, 1});
  EXPECT_EQ(d(1), 4.0f);
  EXPECT_EQ(d(2), 0.0f);
  EXPECT_EQ(d(3), 3.0f);

  // Half the spacing of floats just above 1, so 1 + tiny is a tie that rounds to even, back to 1.
  // Adding the two values together first, or summing in double, would give 1 + 2^-23 instead.
  const float tiny = 0x1p-24f;
  kit::ArrayR4 r = kit::ArrayR4::of({1.0f});
  scatter_add_r(r.view(), {tiny, tiny}, {1, 1});
  EXPECT_EQ(r(1), 1.0f) << "each single addition rounds back to 1";
  kit::ArrayR8 dd = kit::ArrayR8::of({1.0});
  scatter_add_d(dd.view(), {double(tiny), double(tiny)}, {1, 1});
  EXPECT_EQ(dd(1), 1.0 + 0x1p-23);
}

TEST(Scatter, MaximumKeepsTiesNaNSourcesAndNegativeZero) {
  kit::ArrayR4 d = kit::ArrayR4::of({0.0f, 0.0f});
  // Position 0 lies outside, so 7 is dropped, and -1 does not displace the 5 stored before it.
  scatter_max_r(d.view(), {5.0f, -1.0f, 7.0f}, {2, 2, 0});
  EXPECT_EQ(d(1), 0.0f);
  EXPECT_EQ(d(2), 5.0f);

  const double nan = std::numeric_limits<double>::quiet_NaN();
  kit::ArrayR8 m = kit::ArrayR8::of({nan, 1.0, -0.0});
  // All three results follow from replacing the element unless it is already >= the source, with a
  // NaN source ruled out. A library maximum may treat NaN or signed zeros differently.
  scatter_max_d(m.view(), {1.0, nan, 0.0}, {1, 2, 3});
  EXPECT_EQ(m(1), 1.0) << "a NaN destination takes the source";
  EXPECT_EQ(m(2), 1.0) << "a NaN source never replaces a number";
  EXPECT_EQ(std::bit_cast<uint64_t>(m(3)), 0x8000000000000000ull) << "-0 stays against +0";

  kit::ArrayR4 f = kit::ArrayR4::of({-0.0f});
  scatter_max_r(f.view(), {0.0f}, {1});
  EXPECT_EQ(std::bit_cast<uint32_t>(f(1)), 0x80000000u);
}

TEST(Scatter, PositionsOutsideAreDroppedAndViewsAreRespected) {
  kit::ArrayR4 d = kit::ArrayR4::of({0.0f, 0.0f, 0.0f});
  scatter_add_r(d.view(), {1.0f, 10.0f, 100.0f}, {3, 4, -1});
  EXPECT_EQ(d(1), 0.0f);
  EXPECT_EQ(d(2), 0.0f);
  EXPECT_EQ(d(3), 1.0f) << "position m applied, m + 1 and -1 dropped";

  scatter_max_r(d.view(), ConstView<float>(), ConstView<int32_t>());
  scatter_add_r(kit::View<float>(), {1.0f}, {1});  // empty dest: every pair dropped
  EXPECT_EQ(d(3), 1.0f);

  kit::MatrixR8 m;
  m.allocate(3, 2);
  m.fill(1.0);
  // The pairs are not in position order: 2 goes to row 3 (1 + 2 = 3) and 3 goes to row 1 (1 + 3 =
  // 4).
  scatter_add_d(m.col(2), {2.0, 3.0}, {3, 1});
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(m(i, 1), 1.0) << "column 1 untouched, row " << i;
  EXPECT_EQ(m(1, 2), 4.0);
  EXPECT_EQ(m(2, 2), 1.0);
  EXPECT_EQ(m(3, 2), 3.0);

  kit::MatrixR4 r;  // every second element through a matrix row
  r.allocate(2, 4);
  // With two rows stored by columns, the elements of row 2 lie between those of row 1, so ignoring
  // the stride would write into row 2.
  scatter_max_r(r.row(1), {5.0f, 6.0f}, {1, 4});
  EXPECT_EQ(r(1, 1), 5.0f);
  EXPECT_EQ(r(1, 4), 6.0f);
  EXPECT_EQ(r(2, 1), 0.0f);
  EXPECT_EQ(r(2, 4), 0.0f);
}

TEST(Scatter, SourceAndIndexMustAgree) {
  for (const char* tag : {"scatter_add_r", "scatter_max_d"}) {
    const std::string t = tag;
    const auto r = kvtest::run_child([&t] {
      if (t == "scatter_add_r") {
        kit::ArrayR4 d = kit::ArrayR4::of({0.0f});
        // Three values against two positions; the other branch has too few values, so both
        // directions of mismatch are covered.
        scatter_add_r(d.view(), {1.0f, 2.0f, 3.0f}, {1, 1});
      } else {
        kit::ArrayR8 d = kit::ArrayR8::of({0.0});
        scatter_max_d(d.view(), {1.0}, {1, 1});
      }
    });
    EXPECT_EQ(r.out, " nrerror: an assert_eq failed with this tag:" + t + "\n");
    // The length check stops with status 1 and its own message, unlike the run-time checks that
    // exit with 2.
    EXPECT_EQ(r.err, "STOP program terminated by assert_eq2\n");
    EXPECT_EQ(r.status, 1);
  }
}

}  // namespace
