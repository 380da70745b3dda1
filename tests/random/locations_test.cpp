// Positions of the smallest, the largest and the first true element.
#include <gtest/gtest.h>

#include <limits>

#include "random/nrutil.hpp"

namespace {

using namespace nrutil;

TEST(Locations, RealsPassOverNaNAndKeepTheFirstOfEquals) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // The expected positions count from 1, and 0 is kept for an empty array. All NaN still gives 1,
  // and so does the minimum of +inf, NaN, +inf, where no element lies below +inf. In NaN 2 5 5 the
  // maximum is at 3, the first of the two fives.
  const struct {
    const char* what;
    kit::ArrayR4 arr;
    int min, max;
  } cases[] = {
      {"3 1 1 2", kit::ArrayR4::of({3, 1, 1, 2}), 2, 1},
      {"NaN 2 5 5", kit::ArrayR4::of({nan, 2, 5, 5}), 2, 3},
      {"all NaN", kit::ArrayR4::of({nan, nan}), 1, 1},
      {"+inf NaN +inf", kit::ArrayR4::of({inf, nan, inf}), 1, 1},
      {"-inf first", kit::ArrayR4::of({nan, -inf, -inf, 0}), 2, 4},
      {"empty", kit::ArrayR4::of({}), 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(iminloc(c.arr), c.min) << c.what;
    EXPECT_EQ(imaxloc_r(c.arr), c.max) << c.what;
  }
}

TEST(Locations, IntegersAndMasks) {
  const int32_t lo = std::numeric_limits<int32_t>::min();
  EXPECT_EQ(imaxloc_i(ConstView<int32_t>()), 0);
  EXPECT_EQ(imaxloc_i({4, 9, 9}), 2);
  // Elements equal to the smallest integer must still be found: the answer is 1, not the 0 of an
  // empty array.
  EXPECT_EQ(imaxloc_i({lo, lo, lo}), 1);
  EXPECT_EQ(imaxloc_i({lo, -7, lo}), 2);

  // With no true element the result is the length plus one: 3 for two elements, 1 for none. A
  // result of 1 therefore means a hit only if the array isn't empty.
  EXPECT_EQ(ifirstloc({false, true, true}), 2);
  EXPECT_EQ(ifirstloc({false, false}), 3);
  EXPECT_EQ(ifirstloc({true}), 1);
  EXPECT_EQ(ifirstloc(ConstView<bool>()), 1);

  kit::MatrixR4 m;  // a column read through its view
  m.allocate(3, 2);
  m(1, 2) = 4.0f;
  m(2, 2) = -1.0f;
  m(3, 2) = 9.0f;
  EXPECT_EQ(iminloc(m.col(2)), 2);
  EXPECT_EQ(imaxloc_r(m.row(3)), 2);
}

}  // namespace
