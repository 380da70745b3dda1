// The Debye intensities: the histogram kernel and the direct pair sum, on the
// values of reference_debye.py.
#include <cmath>
#include <string>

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
  EXPECT_EQ(at(1), "9.18915347E-001");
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
      {0.4, {578757.5868714765, 425307.72104733763, 246594.58365598592, 105912.02256169333}},
      {0.016, {643008.7982771682, 639950.3807071592, 638036.471722382, 638097.7652434357}},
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

}  // namespace
