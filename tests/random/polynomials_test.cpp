// Polynomial evaluation: Horner's rule below eight coefficients, pairwise
// folding from eight on, the vector forms' choice between the two, and the
// running values with their even-odd split. Expected bit patterns were
// computed outside this code in single (or double) precision, every
// operation rounded, following the evaluation orders.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "random/nrutil.hpp"
#include "support/subprocess.hpp"

namespace {

using namespace nrutil;

// Comparing bits separates +0 from -0 and shows a difference in the last place plainly in a
// failure message.
uint32_t bits(float x) { return std::bit_cast<uint32_t>(x); }
float flt(uint32_t b) { return std::bit_cast<float>(b); }

// From 2^53 on, doubles lie 2 apart, so 2^53 + 1 ties back to 2^53 while 2^53 + 2 is exact. Ones
// added singly vanish and ones added in groups survive, which makes the order of evaluation
// visible. 2^24 plays the same part in single precision.
constexpr double two53 = 9007199254740992.0;
constexpr float two24 = 16777216.0f;
constexpr double dinf = std::numeric_limits<double>::infinity();

// Coefficients (-1)^i (0.1 + 0.37 i), i = 0..8, rounded to single.
const std::vector<float> kAlternating = [] {
  // Building the coefficients from bit patterns fixes their last bits, on which the expected
  // results depend.
  std::vector<float> c;
  for (uint32_t b : {0x3DCCCCCDu, 0xBEF0A3D7u, 0x3F570A3Du, 0xBF9AE148u, 0x3FCA3D71u, 0xBFF9999Au, 0x40147AE1u,
                     0xC02C28F6u, 0x4043D70Au})
    c.push_back(flt(b));
  return c;
}();

// The view is built on the vector's own storage, so the vector must outlive it and must not be
// resized meanwhile.
ConstView<float> view_of(const std::vector<float>& v) { return ConstView<float>(v.data(), static_cast<int32_t>(v.size())); }

TEST(Polynomials, ScalarHornerBelowEightFoldingFromEight) {
  // At x = 1 Horner's rule starts from 2^53 and loses each 1 added. Folding eight coefficients
  // gives 2, 2, 2, 2^53, then 4, 2^53 + 2, then 2^53 + 6. An odd count pairs the last coefficient
  // with zero, so nine ones at +inf form inf * 0, which is NaN; eight pair up evenly at every
  // level. A single coefficient is returned without touching x.
  const struct {
    const char* what;
    double x;
    std::vector<double> c;
    double want;
  } dd[] = {
      {"seven, Horner", 1.0, {1, 1, 1, 1, 1, 1, two53}, two53},
      {"eight, folding", 1.0, {1, 1, 1, 1, 1, 1, 1, two53}, two53 + 6},
      {"nine ones at +inf: zero partner times inf", dinf, {1, 1, 1, 1, 1, 1, 1, 1, 1}, std::nan("")},
      {"eight ones at +inf", dinf, {1, 1, 1, 1, 1, 1, 1, 1}, dinf},
      {"seven ones at +inf", dinf, {1, 1, 1, 1, 1, 1, 1}, dinf},
      {"one coefficient at NaN", std::nan(""), {-2.5}, -2.5},
      {"one coefficient at -inf", -dinf, {4.0}, 4.0},
      {"no coefficient", 3.0, {}, 0.0},
      {"plain cubic", 2.0, {1, -3, 0, 0.5}, -1.0},
  };
  for (const auto& c : dd) {
    const double got = poly_dd(c.x, ConstView<double>(c.c.data(), static_cast<int32_t>(c.c.size())));
    // NaN equals nothing, itself included, so the NaN case needs its own test.
    if (std::isnan(c.want))
      EXPECT_TRUE(std::isnan(got)) << c.what;
    else
      EXPECT_EQ(got, c.want) << c.what;
  }

  // The same order test in single precision: 2^24 swallows the ones under Horner's rule, and
  // folding keeps six of them.
  EXPECT_EQ(poly_rr(1.0f, {1, 1, 1, 1, 1, 1, two24}), two24);
  EXPECT_EQ(poly_rr(1.0f, {1, 1, 1, 1, 1, 1, 1, two24}), two24 + 6);
  EXPECT_EQ(poly_rr(std::nanf(""), {7.0f}), 7.0f);
  EXPECT_EQ(poly_rr(2.0f, {}), 0.0f);
  // Nine alternating coefficients: folding and Horner's rule part in the last bit.
  EXPECT_EQ(bits(poly_rr(1.7f, view_of(kAlternating))), 0x430C5E85u);
  EXPECT_EQ(bits(poly_rr(2.9f, view_of(kAlternating))), 0x46375D90u);
}

TEST(Polynomials, ComplexScalarForms) {
  const spc i(0.0f, 1.0f);
  // 1 + x^2 at x = i is exactly zero. The parts are compared as bits because == would also accept
  // -0.
  for (const spc v : {poly_cc(i, {spc(1, 0), spc(0, 0), spc(1, 0)}), poly_rc(i, {1.0f, 0.0f, 1.0f})}) {
    EXPECT_EQ(bits(v.real()), 0u) << "+0";
    EXPECT_EQ(bits(v.imag()), 0u) << "+0";
  }
  EXPECT_EQ(poly_cc(i, {}), spc(0, 0));
  EXPECT_EQ(poly_rc(i, {}), spc(0, 0));

  // Coefficients (0.5 k - 1) + 0.25 k i, k = 0..9, at x = 0.3 - 0.8i.
  std::vector<spc> cc;
  for (int k = 0; k < 10; ++k) cc.emplace_back(0.5f * k - 1.0f, 0.25f * k);
  const spc x(0.3f, -0.8f);
  // The same coefficient array serves both paths: its first five elements stay below the
  // threshold, all ten go through folding.
  const spc horner5 = poly_cc(x, ConstView<spc>(cc.data(), 5));
  EXPECT_EQ(bits(horner5.real()), 0xBFD4C987u);
  EXPECT_EQ(bits(horner5.imag()), 0x3F094E3Du);
  const spc fold10 = poly_cc(x, ConstView<spc>(cc.data(), 10));
  EXPECT_EQ(bits(fold10.real()), 0xBFE8B054u);
  EXPECT_EQ(bits(fold10.imag()), 0x3EC1DC1Au);

  std::vector<float> rc;
  for (int k = 0; k < 9; ++k) rc.push_back(1.0f / static_cast<float>(k + 1));
  const spc fold9 = poly_rc(x, view_of(rc));
  EXPECT_EQ(bits(fold9.real()), 0x3F64BC6Cu);
  EXPECT_EQ(bits(fold9.imag()), 0xBEDECBEEu);
}

TEST(Polynomials, VectorFormDependsOnHowManyPoints) {
  const std::vector<double> eight = {1, 1, 1, 1, 1, 1, 1, two53};
  const ConstView<double> c8(eight.data(), 8);
  const std::vector<double> ones8(8, 1.0), ones9(9, 1.0);
  // Here the point count decides too: eight coefficients fold for eight points, yet nine points
  // switch the same coefficients to Horner's rule, so the extra 6 disappears.
  const kit::ArrayR8 v8 = poly_ddv(ConstView<double>(ones8.data(), 8), c8);
  const kit::ArrayR8 v9 = poly_ddv(ConstView<double>(ones9.data(), 9), c8);
  ASSERT_EQ(v8.length(), 8);
  ASSERT_EQ(v9.length(), 9);
  for (int j = 1; j <= 8; ++j) EXPECT_EQ(v8(j), two53 + 6) << "as many coefficients as points: folding";
  for (int j = 1; j <= 9; ++j) EXPECT_EQ(v9(j), two53) << "fewer coefficients than points: Horner";

  // Single precision: three points fold, ten points take Horner's rule.
  const std::vector<float> pts3 = {1.7f, 2.9f, -0.77f};
  // Nine coefficients are not fewer than three points, so these are the folded values, with the
  // same bits as poly_rr gives for 1.7 and 2.9 above. Ten points take Horner's rule and land one
  // unit in the last place away in all three.
  const kit::ArrayR4 f3 = poly_rrv(view_of(pts3), view_of(kAlternating));
  EXPECT_EQ(bits(f3(1)), 0x430C5E85u);
  EXPECT_EQ(bits(f3(2)), 0x46375D90u);
  EXPECT_EQ(bits(f3(3)), 0x4078E4C0u);
  std::vector<float> pts10 = pts3;
  // The padding only raises the count to ten; the values at 0.5 are not checked.
  pts10.resize(10, 0.5f);
  const kit::ArrayR4 h10 = poly_rrv(view_of(pts10), view_of(kAlternating));
  EXPECT_EQ(bits(h10(1)), 0x430C5E86u);
  EXPECT_EQ(bits(h10(2)), 0x46375D8Fu);
  EXPECT_EQ(bits(h10(3)), 0x4078E4BFu);

  const kit::ArrayR8 none = poly_ddv(ConstView<double>(ones8.data(), 3), ConstView<double>());
  ASSERT_EQ(none.length(), 3);
  for (int j = 1; j <= 3; ++j) EXPECT_EQ(none(j), 0.0);
  EXPECT_EQ(poly_rrv(ConstView<float>(), view_of(kAlternating)).length(), 0);
}

TEST(Polynomials, MaskedFormGathersTheTruePoints) {
  const std::vector<double> eight = {1, 1, 1, 1, 1, 1, 1, two53};
  const ConstView<double> c8(eight.data(), 8);
  const std::vector<double> ones9(9, 1.0);
  const ConstView<double> x9(ones9.data(), 9);

  // The result has the length of x, not of the gathered points, and holds 0 wherever the mask is
  // false.
  const kit::ArrayR8 off = poly_msk_ddv(x9, c8, {false, false, false, false, false, false, false, false, false});
  ASSERT_EQ(off.length(), 9);
  for (int j = 1; j <= 9; ++j) EXPECT_EQ(off(j), 0.0);

  // Eight true entries of nine: the choice follows the eight gathered points.
  const kit::ArrayR8 most = poly_msk_ddv(x9, c8, {true, true, true, true, false, true, true, true, true});
  for (int j = 1; j <= 9; ++j) EXPECT_EQ(most(j), j == 5 ? 0.0 : two53 + 6) << j;
  const kit::ArrayR8 all = poly_msk_ddv(x9, c8, {true, true, true, true, true, true, true, true, true});
  for (int j = 1; j <= 9; ++j) EXPECT_EQ(all(j), two53) << j;

  // The second point gives 1 + 3 * 1 = 4; the first would give 3 but is masked out.
  const kit::ArrayR4 r = poly_msk_rrv({2.0f, 3.0f}, {1.0f, 1.0f}, {false, true});
  EXPECT_EQ(r(1), 0.0f);
  EXPECT_EQ(r(2), 4.0f);

  const auto child = kvtest::run_child([] { poly_msk_rrv({1.0f, 2.0f}, {1.0f}, {true}); });
  EXPECT_EQ(child.status, 2) << "mask shorter than the points";
}

TEST(Polynomials, RunningValues) {
  // Each term is the previous one times x plus the next coefficient: 1, then 1 * 10 + 2 = 12, then
  // 12 * 10 + 3 = 123.
  const kit::ArrayR4 short3 = poly_term_rr({1, 2, 3}, 10.0f);
  ASSERT_EQ(short3.length(), 3);
  EXPECT_EQ(short3(1), 1.0f);
  EXPECT_EQ(short3(2), 12.0f);
  EXPECT_EQ(short3(3), 123.0f);

  // Even terms come from the paired values 2^24, 2, 2, 2 (the first pair's 1 is lost in rounding),
  // which gives +0, +2, +4, +6. Each odd term adds a single 1 to the even term before it and ties
  // to even: 2^24 + 3 goes up to +4, 2^24 + 5 down to +4. A plain recurrence would stay at 2^24
  // throughout.
  const kit::ArrayR4 split = poly_term_rr({two24, 1, 1, 1, 1, 1, 1, 1}, 1.0f);
  const float add[] = {0, 0, 0, 2, 4, 4, 4, 6};
  ASSERT_EQ(split.length(), 8);
  for (int k = 1; k <= 8; ++k) EXPECT_EQ(split(k), two24 + add[k - 1]) << "term " << k;

  // 17 values: the paired values (8) split once more.
  std::vector<float> a17;
  for (int k = 0; k < 17; ++k) a17.push_back(1.0f / static_cast<float>(k + 3));
  const uint32_t want17[] = {0x3EAAAAABu, 0x3F2EEEEFu, 0x3F8B4E82u, 0x3FCA6E96u, 0x400CB940u, 0x403EF0D3u,
                             0x407F5584u, 0x40A92AC8u, 0x40DED38Au, 0x41122BA2u, 0x413F4099u, 0x4179C558u,
                             0x41A2E268u, 0x41D43FECu, 0x420A3295u, 0x4233E10Bu, 0x426A0DA6u};
  const kit::ArrayR4 u17 = poly_term_rr(view_of(a17), 1.3f);
  ASSERT_EQ(u17.length(), 17);
  for (int k = 1; k <= 17; ++k) EXPECT_EQ(bits(u17(k)), want17[k - 1]) << "term " << k;

  EXPECT_EQ(poly_term_rr({}, 2.0f).length(), 0);
  EXPECT_EQ(poly_term_cc({}, spc(1, 1)).length(), 0);

  std::vector<spc> cc;
  for (int k = 0; k < 9; ++k) cc.emplace_back(0.5f * k - 1.0f, 0.25f * k);
  // Real and imaginary bits for each term. Term 2 is (-0.5 + 0.25i) + (0.3 - 0.8i) * (-1) = -0.8 +
  // 1.05i, the second pair here.
  const uint32_t want9[9][2] = {{0xBF800000u, 0x0u},        {0xBF4CCCCDu, 0x3F866666u}, {0x3F199999u, 0x3FBA3D71u},
                                {0x3FEC0832u, 0x3F34DD2Eu}, {0x400793DEu, 0xBE86C8B8u}, {0x3FF663C4u, 0xBF0610E2u},
                                {0x400A2530u, 0xBE49C5F8u}, {0x403F5ADCu, 0xBD132A60u}, {0x40779121u, 0xBECE30B0u}};
  const kit::Array<spc, 1> u9 = poly_term_cc(ConstView<spc>(cc.data(), 9), spc(0.3f, -0.8f));
  ASSERT_EQ(u9.length(), 9);
  for (int k = 1; k <= 9; ++k) {
    EXPECT_EQ(bits(u9(k).real()), want9[k - 1][0]) << "term " << k;
    EXPECT_EQ(bits(u9(k).imag()), want9[k - 1][1]) << "term " << k;
  }
}

}  // namespace
