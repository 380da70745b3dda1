// Clock-derived seeds with an injected clock; values worked out by hand from
// the chain of steps.
#include "geometry/seeds.hpp"

#include <gtest/gtest.h>

namespace {

// Tests that call use() swap in a clock for the whole program, so TearDown puts the system clock
// back; otherwise a later test would still read the fixed time.
class FixedClock : public ::testing::Test {
 protected:
  void use(math::TimeTriple t, math::DateTriple d, int64_t ms = 0) {
    math::SeedClock c;
    // This callback writes to reads_ through the captured fixture pointer, so it must not stay
    // installed after the fixture is destroyed. Only time readings are counted; the date callback
    // leaves reads_ alone.
    c.local_time = [t, this](math::TimeTriple& out) {
      ++reads_;
      out = t;
      return true;
    };
    c.local_date = [d](math::DateTriple& out) {
      out = d;
      return true;
    };
    c.monotonic_ms = [ms] { return ms; };
    math::set_seed_clock(std::move(c));
  }
  void TearDown() override { math::set_seed_clock(math::system_seed_clock()); }
  int reads_ = 0;
};

TEST_F(FixedClock, OneReadingFourTypes) {
  use({13, 45, 30}, {12, 12, 2024});
  float s4 = 0;
  double s8 = 0;
  int32_t i4 = 0;
  int64_t i8 = 0;
  math::seed4(s4);
  math::seed8(s8);
  math::seedi4(i4);
  math::seedi8(i8);
  // The four results are one number in four types. Floats near 2755655728 lie 256 apart, so s4
  // rounds down by 48. As a 32-bit integer the number wraps to 2755655728 - 4294967296 =
  // -1539311568, and i4 is its magnitude.
  EXPECT_EQ(s4, 2755655680.0f);
  EXPECT_EQ(s8, 2755655728.0);
  EXPECT_EQ(i4, 1539311568);
  EXPECT_EQ(i8, 2755655728);
}

TEST(SeedChain, StartValueDoesNotMatter) {
  const math::TimeTriple t{13, 45, 30};
  const math::DateTriple d{12, 12, 2024};
  for (int32_t start : {2, 32, 1000}) {
    EXPECT_EQ(math::seed_detail::chain_r4(t, d, start), 2755655680.0f) << start;
    EXPECT_EQ(math::seed_detail::chain_r8(t, d, start), 2755655728.0) << start;
    EXPECT_EQ(math::seed_detail::chain_i4(t, d, start), 1539311568) << start;
    EXPECT_EQ(math::seed_detail::chain_i8(t, d, start), 2755655728) << start;
  }
}

TEST_F(FixedClock, ExtremeReadingsStayDefinedAndNonNegative) {
  const struct {
    math::TimeTriple t;
    math::DateTriple d;
  } readings[] = {
      {{23, 59, 60}, {31, 12, 9999}}, {{0, 0, 0}, {1, 1, 2000}},   {{23, 59, 59}, {31, 12, 9999}},
      {{12, 0, 60}, {29, 2, 2024}},   {{0, 59, 0}, {1, 1, 1970}},  {{7, 7, 7}, {7, 7, 7777}},
      {{1, 2, 3}, {4, 5, 6}},         {{23, 0, 1}, {31, 1, 2100}}, {{0, 0, 60}, {31, 12, 9999}},
  };
  for (const auto& r : readings) {
    use(r.t, r.d);
    // Starting s4, s8 and i8 at -1 makes the checks below fail if a seed function leaves its
    // output unwritten.
    float s4 = -1;
    double s8 = -1;
    int32_t i4 = 0;
    int64_t i8 = -1;
    math::seed4(s4);
    math::seed8(s8);
    math::seedi4(i4);
    math::seedi8(i8);
    EXPECT_GE(s4, 0.0f);
    EXPECT_GE(s8, 0.0);
    EXPECT_GE(i8, 0);
    // seedi4's only negative value is the lowest integer.
    EXPECT_TRUE(i4 >= 0 || i4 == INT32_MIN);
  }
}

TEST_F(FixedClock, UnreadableClockCountsAsMidnightFirstOf2000) {
  math::SeedClock broken;
  broken.local_time = [](math::TimeTriple&) { return false; };
  broken.local_date = [](math::DateTriple&) { return false; };
  math::set_seed_clock(broken);
  int64_t a = 0;
  math::seedi8(a);
  // The start value 2 is arbitrary here, since SeedChain shows that the chain gives the same
  // result from other starts.
  EXPECT_EQ(a, math::seed_detail::chain_i8({0, 0, 0}, {1, 1, 2000}, 2));
}

TEST_F(FixedClock, ArrayFormsReadTheClockPerElement) {
  use({13, 45, 30}, {12, 12, 2024});
  kit::ArrayR4 a;
  a.allocate(3);
  math::seed4_v(a);
  EXPECT_EQ(reads_, 3);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(a(i), 2755655680.0f);
  kit::ArrayI4 b;
  b.allocate(0);
  math::seedi4_v(b);
  // An empty array takes no reading, so the count stays at the three made for a.
  EXPECT_EQ(reads_, 3);
  kit::ArrayI4 c;
  c.allocate(2);
  math::seedi4_v(c);
  EXPECT_EQ(c(2), 1539311568);
}

TEST_F(FixedClock, InitRandomSeedFromTheMonotonicCount) {
  use({0, 0, 0}, {1, 1, 2000}, 1000);
  math::init_random_seed();
  const auto s = math::builtin_random::get_seed();
  ASSERT_EQ(math::builtin_random::seed_size(), 12);
  for (int k = 1; k <= 12; ++k) EXPECT_EQ(s[static_cast<size_t>(k - 1)], 1000 + 37 * (k - 1));
  // The last of the twelve is 1000 + 37 * 11 = 1407.
  EXPECT_EQ(s[11], 1407);
  // The count is kept in 0 to 2147483647.
  use({0, 0, 0}, {1, 1, 2000}, (int64_t{1} << 31) + 5);
  math::init_random_seed();
  // 2^31 + 5 wraps round to 5; a count clamped to the range would give 2147483647 instead.
  EXPECT_EQ(math::builtin_random::get_seed()[0], 5);
  // The same seed gives the same stream.
  const auto first = math::builtin_random::generator()();
  // The injected count has not changed, so this restarts the stream that the draw above had
  // advanced.
  math::init_random_seed();
  EXPECT_EQ(math::builtin_random::generator()(), first);
}

}  // namespace
