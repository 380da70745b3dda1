// The bin layout and index, the weighted pair histogram of size groups and
// chunks, and its fast pair loop against the literal one.
#include <omp.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures.hpp"
#include "geometry/vector.hpp"
#include "intensity/grids.hpp"
#include "intensity/histogram.hpp"
#include "intensity/pointimage.hpp"
#include "support/bead_volume.hpp"
#include "support/subprocess.hpp"

namespace {

using inttest::ball;
using inttest::groups;
using inttest::record;
using inttest::table;

// A free-format double as the console writes it: a blank, then 25 columns
// holding 17 significant digits in fixed form and five blanks.
std::string r8field(const std::string& digits) { return " " + std::string(20 - digits.size(), ' ') + digits + "     "; }
std::string i8field(int64_t v) {
  const std::string s = std::to_string(v);
  return " " + std::string(20 - s.size(), ' ') + s;
}

TEST(BinLayout, FineZoneThenRegularBins) {
  const intensity::tbinlayout L = intensity::makebinlayout(1.0, 0.0, 10.0, 0.1, 200.0);
  EXPECT_EQ(L.n_delta, 100);
  EXPECT_EQ(L.n_cannals, 310);
  kit::ArrayR8 b;
  b.allocate(310);
  intensity::laybins(L, b);
  EXPECT_EQ(b(1), 0.0);
  for (int32_t k = 2; k <= 101; ++k) EXPECT_EQ(b(k), (k - 1) * 0.1) << k;
  EXPECT_EQ(b(101), 10.0);
  for (int32_t k = 102; k <= 310; ++k) EXPECT_EQ(b(k), static_cast<double>(k - 91)) << k;

  struct {
    double d;
    int64_t k;
  } const cases[] = {{10.4, 101}, {10.6, 102}, {0.04, 1}, {0.0, 1}, {0.05, 2}, {219.4, 310}, {219.6, 311}};
  for (const auto& c : cases) EXPECT_EQ(intensity::binindex(L, c.d), c.k) << c.d;
}

TEST(BinLayout, EveryBinSitsAtTheDistancesItHolds) {
  // Fine zones as step_histogram: s e p writes them: the fine bins run from
  // 0 to e in steps of p, the regular ones from e on in steps of s, and a
  // distance lands in the bin nearest to it.
  struct Case {
    double s, e, p;
    int64_t n_delta;
    std::vector<double> bins;  // B(1), B(2), ...
    std::vector<std::pair<double, double>> held;  // a distance and the position of its bin
  } const cases[] = {
      // 0.3 / 0.05 is 5.999... in binary: still six fine bins.
      {0.1, 0.3, 0.05, 6, {0, 0.05, 0.1, 0.15, 0.2, 0.25, 0.3, 0.4, 0.5},
       {{0.33, 0.3}, {0.36, 0.4}, {0.4, 0.4}, {0.6, 0.6}, {0.12, 0.1}}},
      {0.1, 0.3, 0.1, 3, {0, 0.1, 0.2, 0.3, 0.4, 0.5}, {{0.4, 0.4}, {0.44, 0.4}, {0.29, 0.3}, {1.0, 1.0}}},
      {0.1, 0.7, 0.1, 7, {0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8}, {{0.8, 0.8}, {1.51, 1.5}}},
      {0.2, 0.6, 0.1, 6, {0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.8, 1.0}, {{0.75, 0.8}, {0.65, 0.6}, {1.0, 1.0}}},
      // An end between regular bins: the regular bins follow it.
      {0.5, 1.2, 0.1, 12, {0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.1, 1.2, 1.7, 2.2},
       {{1.3, 1.2}, {1.5, 1.7}, {2.0, 2.2}, {1.15, 1.1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.s) + " " + std::to_string(c.e) + " " + std::to_string(c.p));
    const intensity::tbinlayout L = intensity::makebinlayout(c.s, 0.0, c.e, c.p, 3.0);
    EXPECT_EQ(L.n_delta, c.n_delta);
    kit::ArrayR8 b;
    b.allocate(static_cast<int32_t>(L.n_cannals));
    intensity::laybins(L, b);
    for (size_t k = 0; k < c.bins.size(); ++k) EXPECT_NEAR(b(static_cast<int32_t>(k) + 1), c.bins[k], 1e-12) << k;
    for (const auto& [d, at] : c.held) EXPECT_NEAR(b(static_cast<int32_t>(intensity::binindex(L, d))), at, 1e-12) << d;
  }
}

TEST(BinLayout, AFineZoneHoldsAWholeNumberOfStepsWithinTheRoundingOfReading) {
  struct {
    double e, p, steps;  // -1: not whole
  } const cases[] = {{0.3, 0.05, 6.0}, {0.7, 0.1, 7.0}, {0.6, 0.1, 6.0}, {1.2, 0.1, 12.0}, {10.0, 0.1, 100.0},
                     {10.0, 0.3, -1.0}, {0.25, 0.1, -1.0}, {0.3000001, 0.1, -1.0}};
  for (const auto& c : cases) EXPECT_EQ(intensity::wholefinebins(0.0, c.e, c.p), c.steps) << c.e << " " << c.p;
  // Such a zone, if laid, ends at its last fine bin: 0.25 in steps of 0.1
  // has bins 0, 0.1, 0.2, then 0.2 + s.
  const intensity::tbinlayout L = intensity::makebinlayout(0.1, 0.0, 0.25, 0.1, 1.0);
  EXPECT_EQ(L.n_delta, 2);
  kit::ArrayR8 b;
  b.allocate(static_cast<int32_t>(L.n_cannals));
  intensity::laybins(L, b);
  EXPECT_NEAR(b(intensity::binindex(L, 0.24)), 0.2, 1e-12);
  EXPECT_NEAR(b(intensity::binindex(L, 0.26)), 0.3, 1e-12);
}

TEST(BinLayout, WithoutFineZoneTheIndexIsTheNearestRegularBin) {
  // e = a, and an end below the start: no fine bins, nint(d/s) + 1, halves
  // rounded away from zero.
  for (double e : {0.0, -0.5}) {
    const intensity::tbinlayout L = intensity::makebinlayout(1.0, 0.0, e, 0.1, 20.0);
    EXPECT_EQ(L.n_delta, 0);
    EXPECT_EQ(L.n_cannals, 30);
    EXPECT_EQ(intensity::binindex(L, 2.5), 4);
    EXPECT_EQ(intensity::binindex(L, 2.49), 3);
    EXPECT_EQ(intensity::binindex(L, 0.0), 1);
  }
}

TEST(BinLayout, FineBinsWiderThanTheStepAreLaidOnceWithinTheTable) {
  // p = 2 > s = 1: the regular bin after the fine zone falls into it again;
  // the fine bins are not laid a second time, and never past the table.
  const intensity::tbinlayout L = intensity::makebinlayout(1.0, 0.0, 10.0, 2.0, 3.0);
  EXPECT_EQ(L.n_delta, 5);
  EXPECT_EQ(L.n_cannals, 18);
  kit::ArrayR8 b;
  b.allocate(static_cast<int32_t>(L.n_cannals));
  intensity::laybins(L, b);
  const double expected[] = {0, 2, 4, 6, 8, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22};
  for (int32_t k = 1; k <= 18; ++k) EXPECT_EQ(b(k), expected[k - 1]) << k;
  // A table shorter than the fine zone stops where it ends.
  kit::ArrayR8 short_table;
  short_table.allocate(3);
  intensity::laybins(L, short_table);
  EXPECT_EQ(short_table(3), 4.0);
}

TEST(Histogram, TwoBeadsFillOneBinWithTheVolumeSquared) {
  intensity::tintensity t = record(1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0);
  intensity::loadintensity(t, 20.0, 2, false);
  const kit::MatrixR8 pos = table({{0, 0, 0, 1}, {0, 0, 10, 1}});
  intensity::makeallposhistdistance(t, pos, groups({{1.0, 1.0, 2.0}}), 3);
  ASSERT_EQ(t.n_cannals, 51);
  ASSERT_EQ(t.hist_distances.length(), 51);
  const double v2 = kvtest::kUnitBeadPairWeight;  // two beads of radius 1
  const unsigned char bytes[8] = {0x56, 0x95, 0x7a, 0x63, 0xc4, 0x8b, 0x31, 0x40};
  EXPECT_EQ(std::memcmp(&t.hist_distances(11), bytes, 8), 0);
  EXPECT_EQ(t.hist_distances(11), v2);
  for (int32_t k = 1; k <= 51; ++k)
    if (k != 11) {
      EXPECT_EQ(t.hist_distances(k), 0.0) << k;
    }
  EXPECT_EQ(t.hist_bins(11), 10.0);
  EXPECT_EQ(t.divide_hist, 1);
  EXPECT_DOUBLE_EQ(t.elect_normal, 1.0);
  EXPECT_DOUBLE_EQ(t.elect_mult, std::sqrt(v2));
}

TEST(Histogram, ChunksOwnTheirRowsAndCountEveryPairOnce) {
  const auto r = kvtest::run_child([] {
    intensity::tintensity t = record(1.0, 0.0, 0.0, 40.0, 1.0, 4.0, 10);
    kit::MatrixR8 pos = ball(10, 3.0, {1.0});
    pos(4, 4) = 3.0;
    kit::Array<int64_t, 1> counts;
    intensity::paircountshook() = &counts;
    intensity::makeallposhistdistance(t, pos, groups({{1.0, 1.0, 10.0}}), 3);
    int64_t pairs = 0;
    for (int32_t k = 1; k <= counts.length(); ++k) pairs += counts(k);
    std::printf("pairs %lld chunks %lld\n", static_cast<long long>(pairs), static_cast<long long>(t.divide_hist));
  });
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = kvtest::lines_of(r.out);
  // A text after a number is set off by one blank.
  const std::string first = " histogram" + i8field(1) + "  of " + i8field(2) + "  ";
  const std::string second = " histogram" + i8field(2) + "  of " + i8field(2) + "  ";
  std::vector<std::string> chunk_lines;
  int density_lines = 0;
  for (const auto& l : lines) {
    if (l.rfind(" histogram", 0) == 0) chunk_lines.push_back(l);
    if (l.rfind(" Density: ", 0) == 0) ++density_lines;
  }
  EXPECT_EQ(chunk_lines, (std::vector<std::string>{first, second}));
  // Rows 1-4 and 5-10, each row with every later one: all 10 x 9 / 2 = 45
  // pairs; row 4 (ratio 3) is entered once.
  EXPECT_NE(r.out.find("pairs 45 chunks 2"), std::string::npos) << r.out;
  EXPECT_EQ(density_lines, 2);
  EXPECT_NE(r.out.find(" Density: " + r8field("1.0000000000000000") + r8field("9.0000000000000000")),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find(" Density: " + r8field("3.0000000000000000") + r8field("1.0000000000000000")),
            std::string::npos)
      << r.out;
}

TEST(Histogram, PairsBeyondTheTableAreLeftOutAndCounted) {
  const auto r = kvtest::run_child([] {
    intensity::tintensity t = record(1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 2);
    intensity::loadintensity(t, 20.0, 2, false);
    intensity::makeallposhistdistance(t, table({{0, 0, 0, 1}, {0, 0, 60, 1}}), groups({{1.0, 1.0, 2.0}}), 3);
    double sum = 0.0;
    for (int32_t k = 1; k <= t.hist_distances.length(); ++k) sum += t.hist_distances(k);
    std::printf("sum %g bins %d\n", sum, t.hist_distances.length());
  });
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(" kbin > n_cannals" + i8field(61) + i8field(51) + r8field("60.000000000000000") +
                       "  pairs beyond the last bin: " + i8field(1) + "\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("sum 0 bins 51"), std::string::npos) << r.out;
}

TEST(Histogram, EmptyGroupIsSkippedAndTheLastGroupGivesTheChunkCount) {
  const auto r = kvtest::run_child([] {
    intensity::tintensity t = record(1.0, 0.0, 0.0, 40.0, 1.0, 2.0, 5);
    const kit::MatrixR8 pos = ball(9, 3.0, {1.0, 0.5});
    intensity::makeallposhistdistance(t, pos, groups({{1.0, 0.5, 5.0}, {1.0, 0.3, 0.0}, {1.0, 0.2, 4.0}}), 3);
    bool finite = true;
    for (int32_t k = 1; k <= t.hist_distances.length(); ++k) finite = finite && std::isfinite(t.hist_distances(k));
    std::printf("finite %d chunks %lld\n", finite ? 1 : 0, static_cast<long long>(t.divide_hist));
  });
  ASSERT_EQ(r.status, 0) << r.err;
  int weights = 0;
  for (const auto& l : kvtest::lines_of(r.out))
    if (l.rfind(" factor_gauss ", 0) == 0) ++weights;
  EXPECT_EQ(weights, 2);
  EXPECT_NE(r.out.find("finite 1 chunks 2"), std::string::npos) << r.out;
}

TEST(Histogram, ChunkSizeBelowOneRowGivesOneChunk) {
  intensity::tintensity t = record(1.0, 0.0, 0.0, 40.0, 1.0, 0.5, 6);
  intensity::makeallposhistdistance(t, ball(6, 3.0, {1.0}), groups({{1.0, 1.0, 6.0}}), 3);
  EXPECT_EQ(t.divide_hist, 1);
}

TEST(Histogram, KindWithoutAWeightStops) {
  const auto r = kvtest::run_child([] {
    intensity::tintensity t = record(1.0, 0.0, 0.0, 40.0, 1.0, 0.0, 2);
    intensity::makeallposhistdistance(t, table({{0, 0, 0, 1}, {0, 0, 1, 1}}), groups({{1.0, 1.0, 2.0}}), 4);
  });
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("******* ERROR: variable definition. *** Name: tip_poly: 4 is no kind of size weight: 1 (the "
                       "square of the volume), 2 (the volume) or 3 (none)\n"),
            std::string::npos)
      << r.out;
}

TEST(Histogram, AStepTooFineNamesTheBinsItAsksFor) {
  // A step of 2^-30 A over 4 A: 4 x 2^30 = 4294967296 regular bins and the
  // layout's 10 more, beyond the 2147483647 a 32-bit index holds. 4 A is
  // 2.03 (single precision, 2.0299999713897705) times 1.9704...
  // The averaged histogram and the point image lay their bins alike.
  using Road = void (*)(intensity::tintensity&, const kit::MatrixR8&, const kit::MatrixR8&, int32_t);
  for (const Road road : {Road{intensity::makeallposhistdistance}, Road{intensity::makeallposhistdistanceoriented}}) {
    const auto r = kvtest::run_child([road] {
      intensity::tintensity t = record(std::ldexp(1.0, -30), 0.0, 0.0, 4.0, 1.0, 0.0, 2);
      road(t, table({{0, 0, 0, 1}, {0, 0, 1, 1}}), groups({{1.0, 1.0, 2.0}}), 3);
    });
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("******* ERROR: variable definition. *** Name: step_histogram: asks for 4294967306 bins "
                         "over 4.00 A, 2.03 times the model's size of 1.97 A (R_expand: above 0, or the largest "
                         "distance between its beads measured when it is 0); the most there can be is "
                         "2147483647\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.err, "STOP -------------- ERROR: bad variable definition. ---------------------\n");
  }
}

TEST(Histogram, GroupsRatiosAndChunksMatchTheReferenceScript) {
  // reference_debye.py, fixture_groups(): two groups of 7 and 9 beads (9.4
  // in the table), ratios 1, 0.5 and 2, chunks of 4 rows, fine bins of 0.25
  // up to 2, regular bins of 0.5, kind 1.
  kit::MatrixR8 pos;
  pos.allocate(16, 4);
  for (int32_t i = 1; i <= 16; ++i) {
    pos(i, 1) = (i * 5 % 9) * 0.8;
    pos(i, 2) = (i * 3 % 5) * 1.25;
    pos(i, 3) = (i * 7 % 11) * 0.5;
    pos(i, 4) = (i % 3 == 0) ? 1.0 : (i % 3 == 1 ? 0.5 : 2.0);
  }
  intensity::tintensity t = record(0.5, 2.0, 0.25, static_cast<double>(2.03f) * 10.0, 1.0, 4.0, 9);
  intensity::makeallposhistdistance(t, pos, groups({{1.0, 0.6, 7.0}, {1.2, 0.4, 9.4}}), 1);
  ASSERT_EQ(t.n_cannals, 59);
  const std::pair<int32_t, double> expected[] = {
      {9, 84.71907382148193},   {11, 71.42560830912333}, {12, 27.093191600053924}, {13, 37.432553665221725},
      {14, 76.10467751727604},  {15, 116.4809021290849}, {16, 188.42320351414858}, {17, 56.64465857256564},
      {18, 23.63282757752642},  {19, 57.63631472203168}};
  std::vector<double> want(59, 0.0);
  for (const auto& [k, v] : expected) want[static_cast<size_t>(k - 1)] = v;
  for (int32_t k = 1; k <= 59; ++k) EXPECT_NEAR(t.hist_distances(k), want[static_cast<size_t>(k - 1)], 1e-12 * 200) << k;
  EXPECT_EQ(t.divide_hist, 2);
}

// ---- The fast pair loop against the literal one ------------------------------------

struct tliteral {
  std::vector<double> h;
  std::vector<int64_t> counts;
};

// The histogram pair by pair in the loop order, with distance_points_3d_ar8.
tliteral literal(const intensity::tintensity& t, kit::MatrixR8 pos, const kit::MatrixR8& g) {
  const intensity::tbinlayout L =
      intensity::makebinlayout(t.step_histogram, t.start_precision, t.end_precision, t.plus_precision, t.max_distance);
  const size_t n = static_cast<size_t>(L.n_cannals);
  tliteral r{std::vector<double>(n, 0.0), std::vector<int64_t>(n, 0)};
  const double v = math::volumesphere_r8(t.radius_ball);
  const double v2 = v * v;
  double wsum = 0.0;
  int32_t b = 1;
  for (int32_t gi = 1; gi <= g.rows(); ++gi) {
    const double c = g(gi, 3);
    const int32_t e = b + static_cast<int32_t>(c) - 1;
    int64_t d = 1;
    if (t.divisor >= 1.0 && std::floor((c + 1.0) / t.divisor) >= 1.0)
      d = static_cast<int64_t>(std::floor((c + 1.0) / t.divisor));
    const double w = g(gi, 2);  // kind 3
    wsum += w;
    std::vector<double> grp(n, 0.0);
    // Each chunk's rows with every later row of the group.
    int32_t from = b;
    for (int64_t ch = 1; ch <= d; ++ch) {
      const int32_t to = ch == d ? e : b + static_cast<int32_t>(static_cast<double>(ch) * t.divisor) - 1;
      for (int32_t i = from; i <= to; ++i)
        for (int32_t j = i + 1; j <= e; ++j) {
          const int64_t k = intensity::binindex(L, genericfunctions::distance_points_3d_ar8(pos.row(i), pos.row(j)));
          if (k > L.n_cannals) continue;
          grp[static_cast<size_t>(k - 1)] += v2 * ((pos(j, 4) * pos(i, 4)) * w);
          ++r.counts[static_cast<size_t>(k - 1)];
        }
      from = to + 1;
    }
    for (size_t k = 0; k < n; ++k) r.h[k] += grp[k] / (c * c);
    b = e + 1;
  }
  const double n2 = static_cast<double>(t.n_positions * t.n_positions);
  for (double& h : r.h) h = h * n2 / wsum;
  return r;
}

struct tfast {
  std::vector<double> h;
  std::vector<int64_t> counts;
};

tfast fast(intensity::tintensity t, const kit::MatrixR8& pos, const kit::MatrixR8& g) {
  kit::Array<int64_t, 1> counts;
  intensity::paircountshook() = &counts;
  intensity::makeallposhistdistance(t, pos, g, 3);
  intensity::paircountshook() = nullptr;
  tfast r;
  for (int32_t k = 1; k <= t.hist_distances.length(); ++k) {
    r.h.push_back(t.hist_distances(k));
    r.counts.push_back(counts(k));
  }
  return r;
}

TEST(FastPairLoop, DistancesOnAndNextToBinEdgesLandInTheLiteralBins) {
  // s = 1, fine zone up to 5 in steps of 0.5: 10.5 and 0.25 are half-way
  // places, 5 the zone's end; each also one ulp below and above.
  std::vector<double> xs;
  for (double edge : {10.5, 0.25, 5.0, 0.75, 2.5})
    for (double x : {std::nextafter(edge, 0.0), edge, std::nextafter(edge, 100.0)}) xs.push_back(x);
  kit::MatrixR8 pos;
  pos.allocate(static_cast<int32_t>(xs.size()) + 2, 4);
  for (size_t i = 0; i < xs.size(); ++i) {
    pos(static_cast<int32_t>(i) + 2, 1) = xs[i];
    pos(static_cast<int32_t>(i) + 2, 4) = 1.0;
  }
  pos(1, 4) = 1.0;
  // A bead off the axis whose distance to the origin squares to 10.5^2.
  pos(pos.rows(), 1) = 6.3;
  pos(pos.rows(), 2) = 8.4;
  pos(pos.rows(), 4) = 1.0;
  const kit::MatrixR8 g = groups({{1.0, 1.0, static_cast<double>(pos.rows())}});
  const intensity::tintensity t = record(1.0, 5.0, 0.5, 40.0, 1.0, 0.0, pos.rows());
  const tliteral lit = literal(t, pos, g);
  const tfast f = fast(t, pos, g);
  EXPECT_EQ(f.counts, lit.counts);
}

TEST(FastPairLoop, AZoneEndingBetweenRegularBinsGivesTheLiteralBins) {
  // s = 1, fine zone to 5.5 in steps of 0.5: the regular bins lie at 6.5,
  // 7.5, ...; 6.0 and 10.0 are half-way places beyond the zone, 5.5 its end;
  // each also one ulp below and above, and a random ball over all of them.
  std::vector<double> xs;
  for (double edge : {6.0, 10.0, 5.5, 0.25, 2.75})
    for (double x : {std::nextafter(edge, 0.0), edge, std::nextafter(edge, 100.0)}) xs.push_back(x);
  const kit::MatrixR8 ballpos = ball(400, 12.0, {1.0, 0.5});
  kit::MatrixR8 pos;
  pos.allocate(static_cast<int32_t>(xs.size()) + 1 + ballpos.rows(), 4);
  pos(1, 4) = 1.0;
  for (size_t i = 0; i < xs.size(); ++i) {
    pos(static_cast<int32_t>(i) + 2, 1) = xs[i];
    pos(static_cast<int32_t>(i) + 2, 4) = 1.0;
  }
  for (int32_t r = 1; r <= ballpos.rows(); ++r)
    for (int32_t c = 1; c <= 4; ++c) pos(static_cast<int32_t>(xs.size()) + 1 + r, c) = ballpos(r, c);
  const kit::MatrixR8 g = groups({{1.0, 1.0, static_cast<double>(pos.rows())}});
  const intensity::tintensity t = record(1.0, 5.5, 0.5, 60.0, 1.0, 0.0, pos.rows());
  const tliteral lit = literal(t, pos, g);
  const tfast f = fast(t, pos, g);
  EXPECT_EQ(f.counts, lit.counts);
  ASSERT_EQ(f.h.size(), lit.h.size());
  EXPECT_EQ(std::memcmp(f.h.data(), lit.h.data(), f.h.size() * sizeof(double)), 0);
  // Every pair lands in a bin within half a regular step of its distance.
  const intensity::tbinlayout L = intensity::makebinlayout(1.0, 0.0, 5.5, 0.5, 60.0);
  kit::ArrayR8 b;
  b.allocate(static_cast<int32_t>(L.n_cannals));
  intensity::laybins(L, b);
  for (int32_t i = 1; i <= pos.rows(); ++i)
    for (int32_t j = i + 1; j <= pos.rows(); ++j) {
      const double d = genericfunctions::distance_points_3d_ar8(pos.row(i), pos.row(j));
      const double half = d <= 5.5 ? 0.25 : 0.5;
      ASSERT_LE(std::fabs(b(static_cast<int32_t>(intensity::binindex(L, d))) - d), half * (1.0 + 1e-12)) << d;
    }
}

TEST(FastPairLoop, OneBlockGivesTheLiteralBytes) {
  const kit::MatrixR8 pos = ball(3000, 100.0, {1.0, 0.5, 0.75});
  const kit::MatrixR8 g = groups({{1.0, 1.0, 3000.0}});
  const intensity::tintensity t = record(0.1, 0.0, 0.0, static_cast<double>(2.03f) * 200.0, 1.0, 0.0, 3000);
  const tliteral lit = literal(t, pos, g);
  const tfast f = fast(t, pos, g);
  EXPECT_EQ(f.counts, lit.counts);
  ASSERT_EQ(f.h.size(), lit.h.size());
  EXPECT_EQ(std::memcmp(f.h.data(), lit.h.data(), f.h.size() * sizeof(double)), 0);
}

TEST(FastPairLoop, ManyBlocksAndChunksCountEveryPairOnceOnAnyThreadCount) {
  const kit::MatrixR8 pos = ball(10000, 100.0, {1.0, 0.5});
  const kit::MatrixR8 g = groups({{1.0, 0.5, 5000.0}, {1.0, 0.5, 5000.0}});
  for (double divisor : {0.0, 2000.0}) {
    const intensity::tintensity t =
        record(0.1, 0.0, 0.0, static_cast<double>(2.03f) * 200.0, 1.0, divisor, 5000);
    const tliteral lit = literal(t, pos, g);
    std::vector<tfast> runs;
    for (int threads : {1, 2, 3, 8}) {
      omp_set_num_threads(threads);
      runs.push_back(fast(t, pos, g));
    }
    EXPECT_EQ(runs[0].counts, lit.counts) << divisor;
    for (size_t k = 0; k < lit.h.size(); ++k)
      EXPECT_NEAR(runs[0].h[k], lit.h[k], 1e-11 * std::fabs(lit.h[k])) << divisor << " bin " << k + 1;
    for (size_t r = 1; r < runs.size(); ++r)
      EXPECT_EQ(std::memcmp(runs[r].h.data(), runs[0].h.data(), runs[0].h.size() * sizeof(double)), 0)
          << divisor << " run " << r;
  }
  omp_set_num_threads(omp_get_num_procs());
}

// ---- Each instruction set's build of the vector pass ---------------------------------

using genericfunctions::tvectorset;

// Sets the build of the pair pass and the thread count for one run, and puts
// back what was there.
class tpassrun {
 public:
  tpassrun(tvectorset set, int threads) : set_(intensity::pairpassset()), threads_(omp_get_max_threads()) {
    intensity::pairpassset() = set;
    omp_set_num_threads(threads);
  }
  ~tpassrun() {
    intensity::pairpassset() = set_;
    omp_set_num_threads(threads_);
  }
  tpassrun(const tpassrun&) = delete;
  tpassrun& operator=(const tpassrun&) = delete;

 private:
  tvectorset set_;
  int threads_;
};

// Bins of s = 0.7 (whose inverse is not exact) with fine bins of 0.25 up to
// e = 3.5 (14 of them), largest distance 24.5: n_cannals = 14 + 35 + 10 = 59.
// Beyond e the bin is 1 - nint(3.5/0.7) + 14 + nint(d/0.7) = 10 + nint(d/0.7),
// so the last bin, 59, takes 48.5 <= d/0.7 < 49.5.
intensity::tintensity passrecord(int64_t beads) { return record(0.7, 3.5, 0.25, 24.5, 1.0, 0.0, beads); }

// Beads whose pairs with the bead at the origin take the literal path: on the
// x axis at bin edges and one ulp either side of them: 1.125 (fine zone,
// 1.125/0.25 = 4.5), 3.5 (the end of the fine zone), (m + 1/2) 0.7 for m =
// 11, 22, 30 (regular bins; 11.5 * 0.7 = 8.049999999999999, whose quotient by
// 0.7 is 11.5 but whose product with 1/0.7 is 11.499999999999998) and
// 49.5 * 0.7 (the far edge of the last bin); the middle of the last bin, 49 *
// 0.7 (on the fast path); three coincident beads at the origin and one an ulp
// beside them. Then 9000 beads in a ball of radius 20 (diameter 40: three
// blocks of rows, pairs in every bin and beyond the table), all with ratios
// 1, 0.5 and 0.75 in turn.
kit::MatrixR8 passbeads() {
  std::vector<double> xs = {0.0, 0.0, 0.0, std::nextafter(0.0, 1.0), 49.0 * 0.7};
  for (double edge : {1.125, 3.5, 11.5 * 0.7, 22.5 * 0.7, 30.5 * 0.7, 49.5 * 0.7})
    for (double x : {std::nextafter(edge, 0.0), edge, std::nextafter(edge, 100.0)}) xs.push_back(x);
  const int32_t edges = static_cast<int32_t>(xs.size());
  const kit::MatrixR8 cloud = ball(9000, 20.0, {1.0, 0.5, 0.75});
  kit::MatrixR8 pos;
  pos.allocate(edges + cloud.rows(), 4);
  const double ratios[] = {1.0, 0.5, 0.75};
  for (int32_t i = 1; i <= edges; ++i) {
    pos(i, 1) = xs[static_cast<size_t>(i - 1)];
    pos(i, 4) = ratios[(i - 1) % 3];
  }
  for (int32_t i = 1; i <= cloud.rows(); ++i)
    for (int32_t col = 1; col <= 4; ++col) pos(edges + i, col) = cloud(i, col);
  return pos;
}

// The histogram with the build of `set` on `threads` threads; the run must
// reach that build (each build names itself in pairpassran).
std::vector<double> passhistogram(const kit::MatrixR8& pos, tvectorset set, int threads) {
  const tpassrun run(set, threads);
  intensity::tintensity t = passrecord(pos.rows());
  intensity::makeallposhistdistance(t, pos, groups({{1.0, 1.0, static_cast<double>(pos.rows())}}), 3);
  EXPECT_EQ(intensity::pairpassran(), set) << "chose the " << genericfunctions::vectorsetname(set) << " build, ran the "
                                           << genericfunctions::vectorsetname(intensity::pairpassran());
  return std::vector<double>(t.hist_distances.data(), t.hist_distances.data() + t.hist_distances.length());
}

class PairPassBuild : public ::testing::TestWithParam<tvectorset> {};

TEST_P(PairPassBuild, GivesTheBaselineHistogramBitForBit) {
  const tvectorset set = GetParam();
  if (!genericfunctions::processorruns(set))
    GTEST_SKIP() << "this processor (or this build) does not run " << genericfunctions::vectorsetname(set);
  const kit::MatrixR8 pos = passbeads();
  const std::vector<double> base = passhistogram(pos, tvectorset::baseline, 1);
  ASSERT_EQ(base.size(), 59u);
  // The coincident beads fill the first bin, the beads at 0 and 34.3 the last.
  EXPECT_GT(base.front(), 0.0);
  EXPECT_GT(base.back(), 0.0);
  for (int threads : {1, 3}) {
    const std::vector<double> h = passhistogram(pos, set, threads);
    ASSERT_EQ(h.size(), base.size());
    EXPECT_EQ(std::memcmp(h.data(), base.data(), base.size() * sizeof(double)), 0) << threads << " threads";
    for (size_t k = 0; k < base.size(); ++k) EXPECT_EQ(h[k], base[k]) << threads << " threads, bin " << k + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(EachInstructionSet, PairPassBuild,
                         ::testing::Values(tvectorset::baseline, tvectorset::avx2, tvectorset::avx512f),
                         [](const ::testing::TestParamInfo<tvectorset>& info) {
                           return std::string(genericfunctions::vectorsetname(info.param));
                         });

// The widest build of the pair pass this processor runs, asked of the
// processor: on x86-64 the AVX-512 build where it has AVX-512 (foundation),
// else the AVX2 build where it has AVX2, else the baseline; the query counts
// a set as there only when the operating system also saves its registers.
// Elsewhere only the baseline is built.
tvectorset widestbuildhere() {
#if defined(__x86_64__)
  if (__builtin_cpu_supports("avx512f")) return tvectorset::avx512f;
  if (__builtin_cpu_supports("avx2")) return tvectorset::avx2;
#endif
  return tvectorset::baseline;
}

// Every build gives the same bins, so only the choice, and the build a run
// reaches, show a run that quietly falls back to a narrower build.
TEST(PairPassSet, IsTheWidestBuildTheProcessorRunsAndTheOneThatRuns) {
  const tvectorset want = widestbuildhere();
  EXPECT_EQ(intensity::pairpassset(), want) << "want the " << genericfunctions::vectorsetname(want) << " build, got "
                                            << genericfunctions::vectorsetname(intensity::pairpassset());
  // Three beads in one block of rows, each build chosen in turn, the
  // narrowest last, so that no earlier run's trace can stand in.
  const kit::MatrixR8 pos = table({{0, 0, 0, 1}, {0, 0, 1, 1}, {0, 2, 0, 1}});
  for (tvectorset set : {tvectorset::avx512f, tvectorset::avx2, tvectorset::baseline, want}) {
    if (!genericfunctions::processorruns(set)) continue;
    const tvectorset chosen = intensity::pairpassset();
    intensity::pairpassset() = set;
    intensity::tintensity t = record(1.0, 0.0, 0.0, 10.0, 1.0, 0.0, 3);
    intensity::makeallposhistdistance(t, pos, groups({{1.0, 1.0, 3.0}}), 3);
    intensity::pairpassset() = chosen;
    EXPECT_EQ(intensity::pairpassran(), set) << "chose the " << genericfunctions::vectorsetname(set)
                                             << " build, ran the "
                                             << genericfunctions::vectorsetname(intensity::pairpassran());
  }
}

}  // namespace
