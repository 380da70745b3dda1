// The Debye intensities: the histogram kernel and the direct pair sum, on the
// values of reference_debye.py; the bead amplitude against the sphere's
// amplitude worked in long double.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures.hpp"
#include "geometry/vector.hpp"
#include "intensity/debye.hpp"
#include "intensity/grids.hpp"
#include "intensity/histogram.hpp"
#include "intensity/simulation.hpp"
#include "runtime/format.hpp"
#include "support/bead_volume.hpp"
#include "support/subprocess.hpp"

namespace {

using inttest::groups;
using inttest::record;
using inttest::table;

// The two beads at distance 10 (radius 1, ratio 1), the histogram of
// distance 20 and s = 1, and a grid of q = 0.1, 0.2, 0.3, 0.4.
struct TwoBeads : ::testing::Test {
  intensity::tintensity t = record(1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0);
  kit::MatrixR8 pos = table({{0, 0, 0, 1}, {0, 0, 10, 1}});
  void SetUp() override {
    t.q_max = 0.4;
    t.n_points_profile = 4;
    t.scale_factor = 1.0;
    intensity::loadintensity(t, 20.0, 2, false);
    intensity::makeallposhistdistance(t, pos, groups({{1.0, 1.0, 2.0}}), 3);
  }
  std::string at(int32_t k) const { return kit::fmt::ES(t.intensity3d(k, 1, 1), 15, 8, 3); }
};

TEST_F(TwoBeads, EachModeGivesTheReferenceValue) {
  t.tip_debye = 1;
  intensity::calculeintensity(t, true, &pos);  // sphere beads
  EXPECT_EQ(at(1), "9.18895585E-001");
  t.tip_debye = 3;
  intensity::calculeintensity(t, true, &pos);  // point beads, q = 0 first
  EXPECT_EQ(t.q(1), 0.0);
  EXPECT_EQ(t.intensity3d(1, 1, 1), 1.0);
  EXPECT_EQ(at(2), "7.27324352E-001");
  intensity::loadintensity(t, 20.0, 2, false);
  t.tip_debye = 2;
  intensity::calculeintensity(t, true, &pos);
  EXPECT_EQ(at(1), "6.46207714E+001");
  t.tip_debye = 4;
  intensity::calculeintensity(t, true, &pos);
  EXPECT_EQ(at(1), "7.01838616E+001");
  EXPECT_EQ(t.intensity3d(1, 1, 1), 4.0 * kvtest::kUnitBeadPairWeight);
}

TEST_F(TwoBeads, ScaleAndBackgroundApplyExceptAtTheZeroPoint) {
  t.scale_factor = 2.0;
  t.background = 0.5;
  t.tip_debye = 3;
  intensity::calculeintensity(t, true);
  EXPECT_EQ(t.intensity3d(1, 1, 1), 1.0);
  EXPECT_NEAR(t.intensity3d(2, 1, 1), 0.5 + 2.0 * 0.727324352, 2e-9);
}

TEST_F(TwoBeads, LargeProductsCoincidentBeadsAndZeroQStayFinite) {
  // A bin far out gives products above 100000; a q grid with a zero point
  // and two beads at one place give q d = 0 and x = 0.
  t.hist_bins(51) = 5.0e6;
  t.hist_distances(51) = 3.0;
  t.tip_debye = 1;
  intensity::calculeintensity(t, true);
  for (int32_t k = 1; k <= 4; ++k) EXPECT_TRUE(std::isfinite(t.intensity3d(k, 1, 1))) << k;

  const kit::MatrixR8 same = table({{1, 2, 3, 1}, {1, 2, 3, 1}, {0, 0, 0, 1}});
  t.n_positions = 3;
  t.q(1) = 0.0;
  t.tip_debye = 2;
  intensity::calculeintensity(t, false, &same);  // sphere beads
  const double v2 = kvtest::kUnitBeadPairWeight;
  EXPECT_DOUBLE_EQ(t.intensity3d(1, 1, 1), 9.0 * v2);
  for (int32_t k = 1; k <= 4; ++k) EXPECT_TRUE(std::isfinite(t.intensity3d(k, 1, 1))) << k;
  EXPECT_EQ(intensity::beadamplitude(0.0, 1.0, true), 1.0);
}

TEST(HistogramKernel, BeadsOfDifferentDensitiesCountTheirOwnScatteringOnce) {
  // reference_self_scattering.py: six point beads of densities 1, 0.5 and 2
  // on the z axis, 1 A bins holding every distance exactly; the Debye
  // intensity at q = 0.2 ... 1.0.
  const kit::MatrixR8 pos = table({{0, 0, 0, 1.0}, {0, 0, 1, 0.5}, {0, 0, 3, 1.0}, {0, 0, 4, 2.0}, {0, 0, 7, 0.5},
                                   {0, 0, 9, 1.0}});
  struct Case {
    const char* name;
    kit::MatrixR8 groups;  // size, weight (kind 3), beads
    double intensity[5];
  } const cases[] = {
      {"one group",
       groups({{1.0, 1.0, 6.0}}),
       {8.961676779963e-01, 6.756315775932e-01, 4.886588581658e-01, 3.800194616266e-01, 3.160675999638e-01}},
      {"groups of 4 and 2 beads, weights 1 and 3",
       groups({{1.0, 1.0, 4.0}, {1.0, 3.0, 2.0}}),
       {7.222483282089e-01, 6.778202612001e-01, 6.147237790143e-01, 5.454346153302e-01, 4.812366517788e-01}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    intensity::tintensity t = record(1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 4);
    t.q_max = 1.0;
    t.n_points_profile = 5;
    t.scale_factor = 1.0;
    t.tip_debye = 1;
    intensity::loadintensity(t, 20.0, 4, false);
    intensity::makeallposhistdistance(t, pos, c.groups, 3);
    intensity::calculeintensity(t, false);  // point beads
    for (int32_t k = 1; k <= 5; ++k) EXPECT_NEAR(t.intensity3d(k, 1, 1), c.intensity[k - 1], 1e-6) << "q " << t.q(k);
  }
}

TEST(HistogramKernel, ClosingLinesReadTheLastPointOfAShortGrid) {
  const auto r = kvtest::run_child([] {
    intensity::tintensity t = record(1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0);
    t.q_max = 0.1;
    t.n_points_profile = 1;
    t.scale_factor = 1.0;
    t.tip_debye = 1;
    intensity::loadintensity(t, 20.0, 2, false);
    intensity::makeallposhistdistance(t, table({{0, 0, 0, 1}, {0, 0, 10, 1}}), groups({{1.0, 1.0, 2.0}}), 3);
    intensity::calculeintensity(t, true);
    std::printf("%s\n", kit::Line(">>> Intensity >>>", t.intensity3d(1, 1, 1), t.intensity3d(1, 1, 1)).str().c_str());
  });
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = kvtest::lines_of(r.out);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 3], lines.back());  // I(1) twice: it is also the last point
}

TEST(DirectSum, FortyBeadsOfTwoRatiosMatchTheDoubleSum) {
  // reference_debye.py, fixture40(): radius 1.5, elect_normal 0.75,
  // background 0.5, scale 2, sphere beads; q above and below the series
  // limit.
  kit::MatrixR8 pos;
  pos.allocate(40, 4);
  for (int32_t i = 1; i <= 40; ++i) {
    pos(i, 1) = (i * 37 % 11) - 5.0;
    pos(i, 2) = (i * 17 % 7) * 1.5;
    pos(i, 3) = (i * i % 13) * 0.75;
    pos(i, 4) = i % 2 == 0 ? 1.0 : 0.5;
  }
  struct {
    double q_max;
    double want[4];
  } const cases[] = {
      {0.4, {578747.4318800515, 425307.4385294952, 246595.00696113225, 105911.98776598221}},
      {0.016, {639449.3898442625, 639144.8433104035, 638637.537398833, 637927.8994972451}},
  };
  for (const auto& c : cases) {
    intensity::tintensity t;
    t.tip_debye = 2;
    t.q_max = c.q_max;
    t.n_points_profile = 4;
    t.radius_ball = 1.5;
    t.elect_normal = 0.75;
    t.background = 0.5;
    t.scale_factor = 2.0;
    intensity::load_intensity_q_mt(t);
    t.n_positions = 40;
    intensity::calculeintensity(t, false, &pos);
    for (int32_t k = 1; k <= 4; ++k)
      EXPECT_NEAR(t.intensity3d(k, 1, 1), c.want[k - 1], 1e-12 * c.want[k - 1]) << c.q_max << " " << k;
  }
}

// 3 (sin x - x cos x) / x^3 in long double: the closed form from x = 0.05,
// whose sine and x cos x cancel to a relative 1e-19 / x^2 there, and below
// it the Taylor series to x^8 (the next term, x^10 / 172972800, lies below
// 6e-22).
long double sphereamplitude(long double x) {
  if (std::fabs(x) < 0.05L) {
    const long double y = x * x;
    return 1.0L - y / 10.0L + y * y / 280.0L - y * y * y / 15120.0L + y * y * y * y / 1330560.0L;
  }
  return 3.0L * (std::sin(x) - x * std::cos(x)) / (x * x * x);
}

// The bead amplitude depends on x = q r alone, whatever q and the bead's
// size: a 50 A bead at q <= 0.005 (the single-precision 0.005 and just below
// it), a 1.5 A bead at q = 0.01 (x = 0.015, where single-precision sine and
// x cos x cancel to 0.1 %), within 1e-9 relatively up to x = 1; beyond, a
// 2000 A bead at q <= 0.005 within 1e-6 of the amplitude's scale 3 / x^2.
// Point beads have the amplitude 1.
TEST(BeadAmplitude, FollowsTheSphereAmplitudeAtEveryBeadSize) {
  struct Case {
    double q, r;
  };
  const Case small_x[] = {{0.005, 50.0},  {0.004999999888241291, 50.0}, {0.001, 50.0}, {1e-5, 50.0},
                          {0.01, 1.5},    {0.3, 1.5},                   {0.6, 1.0},    {1e-9, 1.5},
                          {0.0199, 50.0}, {0.004, 0.5}};
  for (const Case& c : small_x) {
    const double want = static_cast<double>(sphereamplitude(static_cast<long double>(c.q) * c.r));
    EXPECT_NEAR(intensity::beadamplitude(c.q, c.r, true), want, 1e-9 * want) << "q " << c.q << " r " << c.r;
  }
  const Case large_x[] = {{0.005, 2000.0}, {0.004999999888241291, 2000.0}, {0.004, 2000.0}, {0.001, 2500.0}};
  for (const Case& c : large_x) {
    const long double x = static_cast<long double>(c.q) * c.r;
    const double want = static_cast<double>(sphereamplitude(x));
    EXPECT_NEAR(intensity::beadamplitude(c.q, c.r, true), want, static_cast<double>(1e-6L * 3.0L / (x * x)))
        << "q " << c.q << " r " << c.r;
  }
  for (const Case& c : small_x) EXPECT_EQ(intensity::beadamplitude(c.q, c.r, false), 1.0);
}

// The direct sum of one bead with the zero point first: I(q) / I(0) is the
// squared amplitude, for a 50 A bead at q up to 0.005 and a 1.5 A bead at q
// up to 0.04.
TEST(DirectSum, OneBeadFollowsItsSquaredAmplitude) {
  struct Case {
    double radius;
    std::vector<double> qs;
  };
  const Case cases[] = {{50.0, {1e-4, 0.001, 0.004999999888241291, 0.005}}, {1.5, {0.001, 0.01, 0.02, 0.04}}};
  const kit::MatrixR8 pos = table({{0, 0, 0, 1}});
  for (const Case& c : cases) {
    intensity::tintensity t;
    t.tip_debye = 4;
    t.q_max = c.qs.back();
    t.n_points_profile = static_cast<double>(c.qs.size() + 1);
    t.radius_ball = c.radius;
    t.elect_normal = 1.0;
    t.scale_factor = 1.0;
    intensity::load_intensity_q_mt(t);
    for (size_t k = 0; k < c.qs.size(); ++k) t.q(static_cast<int32_t>(k) + 2) = c.qs[k];
    t.n_positions = 1;
    intensity::calculeintensity(t, false, &pos);
    const double i_zero = t.intensity3d(1, 1, 1);
    ASSERT_GT(i_zero, 0.0);
    for (size_t k = 0; k < c.qs.size(); ++k) {
      const long double f = sphereamplitude(static_cast<long double>(c.qs[k]) * c.radius);
      const double want = static_cast<double>(f * f);
      EXPECT_NEAR(t.intensity3d(static_cast<int32_t>(k) + 2, 1, 1) / i_zero, want, 2e-9 * want)
          << "R " << c.radius << " q " << c.qs[k];
    }
  }
}

}  // namespace
