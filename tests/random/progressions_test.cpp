// Progressions: the order in which terms are formed fixes their last bits.
// Expected bit patterns were computed outside this code, in single or double
// precision, following the term order (a short run, then doubling blocks).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "random/nrutil.hpp"
#include "support/subprocess.hpp"

namespace {

using namespace nrutil;

// Pins down the exact values, lengths and failure behaviour of arithmetic and geometric
// progressions. The bits overloads expose the raw pattern of a float or double, so results that
// differ only in the last place can be told apart. Short progressions are formed term by term and
// longer ones in blocks, and two tests set a length at the end of the short run beside one just
// past it. The vector form is checked row by row against the scalar one.
uint32_t bits(float x) { return std::bit_cast<uint32_t>(x); }
uint64_t bits(double x) { return std::bit_cast<uint64_t>(x); }

TEST(Progressions, ArithmeticRunThenBlocksInSingle) {
  const float tenth = 0.1f;
  const kit::ArrayR4 a16 = arth_r(tenth, tenth, 16);
  // These lengths straddle the switch. Sixteen terms come from repeated addition; with 17, only
  // the first 8 do, the next 8 add 8 * increment to them, and term 17 adds 16 * increment to term
  // 1.
  const kit::ArrayR4 a17 = arth_r(tenth, tenth, 17);
  ASSERT_EQ(a16.length(), 16);
  ASSERT_EQ(a17.length(), 17);
  EXPECT_EQ(bits(a16(10)), 0x3F800001u) << "n = 16: nine successive additions give 1 + 2^-23";
  EXPECT_EQ(a17(10), 1.0f) << "n = 17: term 2 plus 8 * increment";
  for (int k = 1; k <= 8; ++k) EXPECT_EQ(bits(a16(k)), bits(a17(k))) << "term " << k;
  EXPECT_EQ(bits(a17(16)), 0x3FCCCCCEu) << "term 8 plus 8 * increment";
  EXPECT_EQ(bits(a17(17)), 0x3FD9999Au) << "first plus 16 * increment, one addition";

  // n = 20: the last block stops at term 20 (terms 1 to 4 plus 16 * increment).
  const kit::ArrayR4 a20 = arth_r(tenth, tenth, 20);
  // About 1.7, 1.8, 1.9 and 2.0: terms 1 to 4 (0.1 to 0.4) plus 1.6, each in one addition.
  const uint32_t tail[] = {0x3FD9999Au, 0x3FE66667u, 0x3FF33334u, 0x40000000u};
  for (int k = 17; k <= 20; ++k) EXPECT_EQ(bits(a20(k)), tail[k - 17]) << "term " << k;
}

TEST(Progressions, ArithmeticBlocksCoverEveryTerm) {
  // Exact sums: any misplaced block shows as a wrong integer.
  const kit::ArrayR8 d = arth_d(0.0, 1.0, 100);
  ASSERT_EQ(d.length(), 100);
  // Whole numbers this small are exact in double, so comparing by value loses nothing here.
  for (int k = 1; k <= 100; ++k) ASSERT_EQ(d(k), k - 1.0) << "term " << k;
  const kit::ArrayI4 i = arth_i(5, 3, 40);
  ASSERT_EQ(i.length(), 40);
  for (int k = 1; k <= 40; ++k) ASSERT_EQ(i(k), 5 + 3 * (k - 1)) << "term " << k;
}

TEST(Progressions, GeometricRunThenSquaredBlocks) {
  const kit::ArrayR4 g4 = geop_r(3.0f, 1.1f, 4);
  // Five terms switch to squared factors: term 3 is term 1 times 1.1^2 and term 5 is term 1 times
  // 1.1^4. The four-term run rounds after each single multiplication instead, hence the different
  // last bit in term 3.
  const kit::ArrayR4 g5 = geop_r(3.0f, 1.1f, 5);
  EXPECT_EQ(bits(g4(3)), 0x406851EDu) << "(3 * 1.1) * 1.1 = 3.63000035";
  EXPECT_EQ(bits(g5(3)), 0x406851ECu) << "3 * (1.1 * 1.1) = 3.63000011";
  EXPECT_EQ(bits(g4(4)), 0x407F8D52u);
  EXPECT_EQ(bits(g5(5)), 0x408C8DBAu) << "3 * ((1.1 * 1.1) * (1.1 * 1.1))";

  const kit::ArrayR8 d = geop_d(0.1, 1.1, 9);
  const uint64_t want[] = {0x3FB999999999999Aull, 0x3FBC28F5C28F5C2Aull, 0x3FBEF9DB22D0E562ull,
                           0x3FC1096BB98C7E2Aull, 0x3FC2BD9018E75794ull, 0x3FC49D51B4FE79F0ull,
                           0x3FC6AD0D13E4B956ull, 0x3FC8F18E62AECBE0ull, 0x3FCB701C9FC046A8ull};
  ASSERT_EQ(d.length(), 9);
  for (int k = 1; k <= 9; ++k) EXPECT_EQ(bits(d(k)), want[k - 1]) << "term " << k;
}

TEST(Progressions, ComplexProductsByHand) {
  // Term 2 by hand: (1.1 * 0.7 + 0.3 * 1.3) + (0.3 * 0.7 - 1.1 * 1.3)i = 1.16 - 1.22i. Each row of
  // want holds the real part, then the imaginary part.
  const kit::Array<spc, 1> c = geop_c(spc(1.1f, 0.3f), spc(0.7f, -1.3f), 7);
  const uint32_t want[7][2] = {{0x3F8CCCCDu, 0x3E99999Au}, {0x3F947AE1u, 0xBF9C28F5u}, {0xBF4624DAu, 0xC0172B01u},
                               {0xC067318Eu, 0xBF25AEEAu}, {0xC057AEBDu, 0x4087C74Eu}, {0x404A0BDEu, 0x40EB3D16u},
                               {0x413C4362u, 0x3F8558FEu}};
  ASSERT_EQ(c.length(), 7);
  for (int k = 1; k <= 7; ++k) {
    EXPECT_EQ(bits(c(k).real()), want[k - 1][0]) << "term " << k;
    EXPECT_EQ(bits(c(k).imag()), want[k - 1][1]) << "term " << k;
  }
  // No recovery of infinite parts: (inf + inf i)(1 + 0i) = (inf - NaN) + (NaN + inf)i.
  const float inf = std::numeric_limits<float>::infinity();
  const kit::Array<spc, 1> w = geop_c(spc(inf, inf), spc(1.0f, 0.0f), 2);
  EXPECT_TRUE(std::isnan(w(2).real()));
  EXPECT_TRUE(std::isnan(w(2).imag()));
}

TEST(Progressions, IntegersWrap) {
  // Signed overflow is undefined in plain C++ arithmetic, so wrapping modulo 2^32 is a promise of
  // these functions that a rewrite has to keep.
  const kit::ArrayI4 a = arth_i(2147483647, 1, 2);
  ASSERT_EQ(a.length(), 2);
  EXPECT_EQ(a(1), 2147483647);
  EXPECT_EQ(a(2), -2147483647 - 1);
  // 65536 * 65536 is 2^32, which leaves 0 in 32 bits, and every later product stays 0.
  const kit::ArrayI4 g = geop_i(65536, 65536, 3);
  EXPECT_EQ(g(2), 0);
  EXPECT_EQ(g(3), 0);
  const kit::ArrayI4 p = geop_i(3, 3, 21);
  EXPECT_EQ(p(21), 1870418611) << "3^21 modulo 2^32";
  const kit::ArrayI4 big = arth_i(0, 1073741824, 17);
  EXPECT_EQ(big(17), 0) << "16 * 2^30 wraps to 0 in the block step";
  // 2 * 2^30 is 2^31, one past the largest int32_t, so it wraps to the smallest.
  EXPECT_EQ(big(3), -2147483647 - 1);
}

TEST(Progressions, EmptyAndSingleTerm) {
  // Zero and negative lengths both give an array that is allocated but has no terms.
  for (int n : {0, -1, -2147483647}) {
    EXPECT_TRUE(arth_r(1.0f, 1.0f, n).allocated());
    EXPECT_EQ(arth_r(1.0f, 1.0f, n).length(), 0) << n;
    EXPECT_EQ(arth_d(1.0, 1.0, n).length(), 0) << n;
    EXPECT_EQ(arth_i(1, 1, n).length(), 0) << n;
    EXPECT_EQ(geop_r(1.0f, 2.0f, n).length(), 0) << n;
    EXPECT_EQ(geop_d(1.0, 2.0, n).length(), 0) << n;
    EXPECT_EQ(geop_i(1, 2, n).length(), 0) << n;
    EXPECT_EQ(geop_c(spc(1, 0), spc(2, 0), n).length(), 0) << n;
  }
  // A single term is the first value itself; the huge factor must leave no trace in it.
  const kit::ArrayR8 one = geop_d(-7.5, 1e300, 1);
  ASSERT_EQ(one.length(), 1);
  EXPECT_EQ(one(1), -7.5);
}

TEST(Progressions, VectorOfGeometricProgressions) {
  const kit::ArrayR8 first = kit::ArrayR8::of({1.5, -2.0, 0.1});
  const kit::ArrayR8 factor = kit::ArrayR8::of({1.1, 3.0, 0.7});
  // 4 and 5 lie on either side of the switch to squared factors, and 13 reaches well into the
  // blocks. Both forms must change method at the same length, or the bits of some row differ.
  for (int n : {1, 3, 4, 5, 13}) {
    const kit::MatrixR8 m = geop_dv(first, factor, n);
    ASSERT_EQ(m.rows(), 3);
    ASSERT_EQ(m.cols(), n);
    for (int j = 1; j <= 3; ++j) {
      const kit::ArrayR8 row = geop_d(first(j), factor(j), n);
      for (int k = 1; k <= n; ++k) EXPECT_EQ(bits(m(j, k)), bits(row(k))) << "n " << n << " row " << j << " term " << k;
    }
  }
  // An empty result still carries its other extent: 3 x 0 here, 0 x 6 below.
  const kit::MatrixR8 none = geop_dv(first, factor, 0);
  EXPECT_EQ(none.rows(), 3);
  EXPECT_EQ(none.cols(), 0);
  const kit::MatrixR8 norows = geop_dv({}, {}, 6);
  EXPECT_EQ(norows.rows(), 0);
  EXPECT_EQ(norows.cols(), 6);

  // Rows of a matrix as arguments: strided views.
  kit::MatrixR8 args;
  args.allocate(2, 3);
  // Row 1 repeats first and row 2 repeats factor. Storage is by columns, so neighbours in a row
  // lie two elements apart.
  args(1, 1) = 1.5, args(1, 2) = -2.0, args(1, 3) = 0.1;
  args(2, 1) = 1.1, args(2, 2) = 3.0, args(2, 3) = 0.7;
  const kit::MatrixR8 fromrows = geop_dv(args.row(1), args.row(2), 13);
  const kit::MatrixR8 fromarrays = geop_dv(first, factor, 13);
  for (int j = 1; j <= 3; ++j)
    for (int k = 1; k <= 13; ++k) EXPECT_EQ(bits(fromrows(j, k)), bits(fromarrays(j, k)));

  // The mismatch ends the process, so the call runs in a child and only its exit status is
  // examined.
  const auto r = kvtest::run_child([&] { geop_dv(first, kit::ArrayR8::of({1.0}), 3); });
  EXPECT_EQ(r.status, 2) << "factor shorter than first";
}

}  // namespace
