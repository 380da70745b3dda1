// Outer operations: a(i) on the left of b(j), in the element type.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "random/nrutil.hpp"

namespace {

using namespace nrutil;

TEST(Outer, OperandOrderAndShape) {
  const kit::MatrixR4 d = outerdiff_r({1.0f, 2.0f}, {10.0f, 20.0f, 30.0f});
  ASSERT_EQ(d.rows(), 2);
  ASSERT_EQ(d.cols(), 3);
  // The first operand runs down the rows and the second along the columns, so element (1,1) is 1 -
  // 10 = -9; swapped operands would flip the sign, and a swapped shape fails the asserts above.
  const float want_d[2][3] = {{-9, -19, -29}, {-8, -18, -28}};
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(d(i, j), want_d[i - 1][j - 1]) << i << "," << j;

  // The divisors are powers of two, so the quotients are exact and can be compared with ==.
  const kit::MatrixR4 q = outerdiv({1.0f, 2.0f}, {4.0f, 8.0f});
  EXPECT_EQ(q(1, 1), 0.25f);
  EXPECT_EQ(q(1, 2), 0.125f);
  EXPECT_EQ(q(2, 1), 0.5f);
  EXPECT_EQ(q(2, 2), 0.25f);

  // Division by zero follows IEEE rules and stops nothing: 1/0 is +inf, 0/0 is NaN and -1/0 is
  // -inf.
  const kit::MatrixR4 z = outerdiv({1.0f, 0.0f, -1.0f}, {0.0f});
  EXPECT_EQ(z(1, 1), std::numeric_limits<float>::infinity());
  EXPECT_TRUE(std::isnan(z(2, 1)));
  EXPECT_EQ(z(3, 1), -std::numeric_limits<float>::infinity());

  const kit::MatrixR4 s = outersum({1.0f, 2.0f}, {0.5f});
  EXPECT_EQ(s(1, 1), 1.5f);
  EXPECT_EQ(s(2, 1), 2.5f);
  const kit::MatrixR8 dd = outerdiff_d({1.0}, {0.25, 3.0});
  EXPECT_EQ(dd(1, 1), 0.75);
  EXPECT_EQ(dd(1, 2), -2.0);
}

TEST(Outer, IntegerDifferenceAndLogicalAnd) {
  const kit::MatrixI4 d = outerdiff_i({1, 2, 3}, {1, 2, 3});
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(d(i, j), i - j) << i << "," << j;
  EXPECT_EQ(outerdiff_i({std::numeric_limits<int32_t>::min()}, {1})(1, 1), std::numeric_limits<int32_t>::max())
      << "wraps modulo 2^32";

  const kit::MatrixL a = outerand({true, false}, {true, true, false});
  const bool want[2][3] = {{true, true, false}, {false, false, false}};
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(a(i, j), want[i - 1][j - 1]) << i << "," << j;
}

TEST(Outer, ProductsStayInTheirPrecision) {
  // Both products land one unit in the last place above the nearest value to 0.01 in their type,
  // so a comparison with a rounded decimal would fail; the bits pin down the rounding.
  EXPECT_EQ(std::bit_cast<uint32_t>(outerprod_r({0.1f}, {0.1f})(1, 1)), 0x3C23D70Bu);
  EXPECT_EQ(std::bit_cast<uint64_t>(outerprod_d({0.1}, {0.1})(1, 1)), 0x3F847AE147AE147Cull)
      << "the double product, not the product of widened floats";
}

TEST(Outer, StridedRowOperandAndEmptyShapes) {
  // Row elements are not adjacent in memory, so p is right only if the view's stride is followed.
  // Row 1 is left unset because nothing reads it.
  kit::MatrixR4 m;
  m.allocate(2, 3);
  for (int j = 1; j <= 3; ++j) m(2, j) = static_cast<float>(j);
  const kit::MatrixR4 p = outerprod_r(m.row(2), {10.0f});
  ASSERT_EQ(p.rows(), 3);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(p(i, 1), 10.0f * i);

  // An empty operand empties its own extent only; the other keeps its length, giving 3x0 here and
  // 0x3 below.
  const kit::MatrixR4 e1 = outerprod_r({1.0f, 2.0f, 3.0f}, ConstView<float>());
  EXPECT_EQ(e1.rows(), 3);
  EXPECT_EQ(e1.cols(), 0);
  const kit::MatrixL e2 = outerand(ConstView<bool>(), {true, true, true});
  EXPECT_EQ(e2.rows(), 0);
  EXPECT_EQ(e2.cols(), 3);
}

}  // namespace
