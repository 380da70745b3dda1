// Vector length and roots of unity. Bit patterns from expected_values.py
// (single precision emulated, cosine and sine from the C library's cosf and
// sinf).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "random/nrutil.hpp"

namespace {

using namespace nrutil;

// Checks the single-precision vector length and the table of complex roots of unity, mostly bit by
// bit. The expected values depend on the order of operations: squares are added from first to
// last, and only some roots come from cosine and sine while the others are products of earlier
// ones. Changing either scheme changes last bits even when the mathematics stays the same.
uint32_t bits(float x) { return std::bit_cast<uint32_t>(x); }

TEST(VectorLength, SquaresSummedInOrderWithoutRescaling) {
  const float q = 0x1p-12f;
  EXPECT_EQ(vabs(ConstView<float>()), 0.0f);
  EXPECT_EQ(vabs({3.0f, 4.0f}), 5.0f);
  EXPECT_EQ(vabs({1.0f, 1.0f, 1.0f, 1.0f}), 2.0f);
  // The square, 1e40, exceeds the float range, and without rescaling the infinity remains.
  EXPECT_EQ(vabs({1e20f}), std::numeric_limits<float>::infinity());
  // q * q is 2^-24. Four of them make 2^-22, and the root of 1 + 2^-22 rounds to 1 + 2^-23. With 1
  // first, each addition is a tie that rounds back to 1.
  EXPECT_EQ(bits(vabs({q, q, q, q, 1.0f})), 0x3F800001u) << "small squares first add up to 2^-22";
  EXPECT_EQ(bits(vabs({1.0f, q, q, q, q})), 0x3F800000u) << "each 2^-24 is lost against 1";
  kit::MatrixR4 m;
  m.allocate(2, 2);
  m(1, 2) = 3.0f;
  m(2, 2) = 4.0f;
  EXPECT_EQ(vabs(m.col(2)), 5.0f);
  // Row 1 is (0, 3), since allocate fills with zeros.
  EXPECT_EQ(vabs(m.row(1)), 3.0f);
}

TEST(RootsOfUnity, CosineAtPowersOfTwoProductsElsewhere) {
  EXPECT_EQ(bits(twopi), 0x40C90FDBu);
  for (int n : {1, 7, 0, -3}) {
    const kit::Array<spc, 1> z = zroots_unity(n, 1);
    ASSERT_EQ(z.length(), 1);
    EXPECT_EQ(z(1), spc(1.0f, 0.0f)) << "n = " << n;
  }
  const kit::Array<spc, 1> z = zroots_unity(4, 4);
  ASSERT_EQ(z.length(), 4);
  // Element 4 is the product of elements 2 and 3: its real part is 4.37e-8 + 8.74e-8 = 1.31e-7.
  const uint32_t want[4][2] = {
      {0x3F800000u, 0x00000000u}, {0xB33BBD2Eu, 0x3F800000u}, {0xBF800000u, 0xB3BBBD2Eu}, {0x340CCDE2u, 0xBF800000u}};
  for (int j = 1; j <= 4; ++j) {
    EXPECT_EQ(bits(z(j).real()), want[j - 1][0]) << "element " << j;
    EXPECT_EQ(bits(z(j).imag()), want[j - 1][1]) << "element " << j;
  }
  EXPECT_NE(z(4).real(), std::cos(3.0f * (twopi / 4.0f))) << "z(4) is a product, not a cosine";

  // z(1) is 1 + 0i for either sign; the rest are exact conjugates.
  const kit::Array<spc, 1> c = zroots_unity(-4, 4);
  EXPECT_EQ(c(1), spc(1.0f, 0.0f));
  // Starts at 2 because negating the zero imaginary part of z(1) would give -0, a different bit
  // pattern.
  for (int j = 2; j <= 4; ++j) {
    EXPECT_EQ(bits(c(j).real()), bits(z(j).real())) << "element " << j;
    EXPECT_EQ(bits(c(j).imag()), bits(-z(j).imag())) << "element " << j;
  }

  const kit::Array<spc, 1> t = zroots_unity(3, 7);
  ASSERT_EQ(t.length(), 7);
  // Elements 4 and 7 complete one and two full turns; the imaginary parts keep the rounding error,
  // which has grown by the second.
  EXPECT_EQ(bits(t(4).real()), 0x3F800000u);
  EXPECT_EQ(bits(t(4).imag()), 0x34400000u) << "1.7881393e-07";
  EXPECT_EQ(bits(t(7).real()), 0x3F800000u);
  EXPECT_EQ(bits(t(7).imag()), 0x34B00000u) << "3.2782555e-07";
}

TEST(RootsOfUnity, ZeroOrderAndEmptyResults) {
  const kit::Array<spc, 1> z = zroots_unity(0, 3);
  ASSERT_EQ(z.length(), 3);
  EXPECT_EQ(z(1), spc(1.0f, 0.0f));
  // 2 pi / 0 is infinite, and the cosine and sine of infinity are NaN; element 1 needs no angle.
  for (int j = 2; j <= 3; ++j) {
    EXPECT_TRUE(std::isnan(z(j).real())) << j;
    EXPECT_TRUE(std::isnan(z(j).imag())) << j;
  }
  EXPECT_EQ(zroots_unity(5, 0).length(), 0);
  EXPECT_EQ(zroots_unity(5, -1).length(), 0);
}

}  // namespace
