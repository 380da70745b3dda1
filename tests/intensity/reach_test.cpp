// The bounds and the exact largest distance of a bead model, the reach of a
// bin layout, and the checks that stop a bead run whose bins would lose
// pairs or take them all in the first bin.
#include "intensity/reach.hpp"

#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <string>
#include <vector>

#include "fixtures.hpp"
#include "intensity/histogram.hpp"
#include "support/subprocess.hpp"

namespace {

using inttest::table;

// The largest distance pair by pair, as the test's own loop forms it.
double bruteforce(const kit::MatrixR8& pos) {
  double most = 0.0;
  for (int32_t i = 1; i <= pos.rows(); ++i)
    for (int32_t j = i + 1; j <= pos.rows(); ++j) {
      const double dx = pos(i, 1) - pos(j, 1), dy = pos(i, 2) - pos(j, 2), dz = pos(i, 3) - pos(j, 3);
      most = std::max(most, std::sqrt((dx * dx + dy * dy) + dz * dz));
    }
  return most;
}

// A ball stretched along x by `factor`.
kit::MatrixR8 stretched(int32_t n, double factor, uint64_t seed) {
  kit::MatrixR8 m = inttest::ball(n, 10.0, {1.0}, seed);
  for (int32_t i = 1; i <= n; ++i) m(i, 1) *= factor;
  return m;
}

TEST(LargestPairDistance, TheFarthestPairOnAnyThreadCount) {
  // (-1, 0, 0) and (3, 4, 12) are sqrt(4^2 + 4^2 + 12^2) = sqrt(176) apart;
  // (0, 0, 0) and (3, 4, 12) only 13.
  EXPECT_EQ(intensity::largestpairdistance(table({{0, 0, 0, 1}, {3, 4, 0, 1}, {-1, 0, 0, 1}, {3, 4, 12, 1}})),
            std::sqrt(176.0));
  EXPECT_EQ(intensity::largestpairdistance(table({{5, 5, 5, 1}})), 0.0);
  // Beyond the rows measured on one thread: the same bits on 1 and 8.
  const kit::MatrixR8 pos = stretched(6000, 1.7, 31);
  const double want = bruteforce(pos);
  const int before = omp_get_max_threads();
  for (int threads : {1, 8}) {
    omp_set_num_threads(threads);
    EXPECT_EQ(intensity::largestpairdistance(pos), want) << threads << " threads";
  }
  omp_set_num_threads(before);
}

TEST(PairDistanceBounds, HoldTheLargestDistance) {
  struct Case {
    const char* name;
    kit::MatrixR8 pos;
  };
  const std::vector<Case> cases = {
      {"ball", stretched(500, 1.0, 7)},
      {"cigar", stretched(500, 6.0, 8)},
      // Box 10 x 10 x 10: lower bound 10, diagonal sqrt(300); the largest
      // distance is sqrt(200).
      {"corners", table({{0, 0, 0, 1}, {10, 0, 0, 1}, {0, 10, 0, 1}, {0, 0, 10, 1}})},
      {"one bead", table({{1, 2, 3, 1}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const intensity::tdistancebounds b = intensity::pairdistancebounds(c.pos, 1, c.pos.rows());
    const double d = bruteforce(c.pos);
    EXPECT_LE(b.lower, d);
    EXPECT_GE(b.upper, d);
  }
  const intensity::tdistancebounds corners =
      intensity::pairdistancebounds(table({{0, 0, 0, 1}, {10, 0, 0, 1}, {0, 10, 0, 1}, {0, 0, 10, 1}}), 1, 4);
  EXPECT_EQ(corners.lower, 10.0);
  EXPECT_NEAR(corners.upper, std::sqrt(300.0), 1e-9);
}

TEST(HistogramReach, TheLastBinsFarEdge) {
  // Step 0.05 over 2.03 x 9.5 A (2.03 in single precision): ceil(385.69999)
  // + 10 = 396 bins, the last taking d / 0.05 below 395.5. Step 1 with fine
  // bins of 0.5 up to 5 over 40 A: 10 + 40 + 10 = 60 bins, beyond 5 A the
  // bin 1 - 5 + 10 + nint(d) = 6 + nint(d), so d below 54.5.
  const intensity::tbinlayout plain =
      intensity::makebinlayout(0.05, 0.0, 0.0, 0.0, static_cast<double>(2.03f) * 9.5);
  ASSERT_EQ(plain.n_cannals, 396);
  EXPECT_NEAR(intensity::histogramreach(plain), 19.775, 1e-12);
  const intensity::tbinlayout fine = intensity::makebinlayout(1.0, 0.0, 5.0, 0.5, 40.0);
  ASSERT_EQ(fine.n_cannals, 60);
  EXPECT_EQ(intensity::histogramreach(fine), 54.5);
  EXPECT_EQ(intensity::binindex(fine, std::nextafter(54.5, 0.0)), 60);
  EXPECT_EQ(intensity::binindex(fine, 54.5), 61);
}

// The four corners of a cube's vertex (largest distance sqrt(200), bounds 10
// and sqrt(300)), with bins of step s (fine step p up to e) over 2.03
// model_distance.
intensity::tintensity reachrecord(double s, double e, double p) {
  intensity::tintensity t;
  t.step_histogram = s;
  t.end_precision = e;
  t.plus_precision = p;
  return t;
}

TEST(HistogramReachCheck, StopsWhereThePairsWouldNotFit) {
  const kit::MatrixR8 corners = table({{0, 0, 0, 1}, {10, 0, 0, 1}, {0, 10, 0, 1}, {0, 0, 10, 1}});
  struct Case {
    const char* name;
    double s, e, p, model_distance;
    std::string named;  // empty: the run goes on
  } const cases[] = {
      // 15 bins of 1 A (ceil(4.06) + 10) hold d below 14.5: sqrt(200) fits,
      // though the box's diagonal would not.
      {"holds, beyond the bound", 1.0, 0.0, 0.0, 2.0, ""},
      // 14 bins hold d below 13.5. The pair at sqrt(200) = 14.142 needs bin
      // 15: ceil(2.03 R) >= 5, R > 4 / 2.03 = 1.97044, so 1.971.
      {"short", 1.0, 0.0, 0.0, 1.5,
       "R_expand: 1.500 gives histogram bins that hold distances below 13.500 A, short of the model's largest "
       "distance, 14.142 A; the smallest R_expand: that holds every pair is 1.971"},
      // A step of 30 A: nint(14.142 / 30) = 0, the first bin.
      {"one bin", 30.0, 0.0, 0.0, 20.0,
       "step_histogram: a step of 30.000 A puts every pair of the model in the first bin: its largest distance, "
       "14.142 A, is below half the step, and the intensity would be 1 at every q"},
      // Fine bins of 29 A up to 30 A: 14.142 / 29 rounds to 0 as well.
      {"one fine bin", 30.0, 30.0, 29.0, 20.0,
       "step_histogram: a fine step of 29.000 A puts every pair of the model in the first bin: its largest "
       "distance, 14.142 A, is below half the fine step, and the intensity would be 1 at every q"},
      // A step of 28 A: 14.142 / 28 is past one half, the second bin.
      {"two bins", 28.0, 0.0, 0.0, 20.0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto r = kvtest::run_child([&c, &corners] {
      intensity::checkhistogramreach(reachrecord(c.s, c.e, c.p), corners, c.model_distance);
    });
    if (c.named.empty()) {
      EXPECT_EQ(r.status, 0) << r.out;
      EXPECT_EQ(r.out, "");
      continue;
    }
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find(" ******* ERROR: variable definition. *** Name: " + c.named + "\n"), std::string::npos)
        << r.out;
  }
  // Beads that all coincide have their pairs rightly at 0.
  const auto same = kvtest::run_child(
      [] { intensity::checkhistogramreach(reachrecord(1.0, 0.0, 0.0), table({{1, 1, 1, 1}, {1, 1, 1, 1}}), 0.0); });
  EXPECT_EQ(same.status, 0) << same.out;
}

}  // namespace
