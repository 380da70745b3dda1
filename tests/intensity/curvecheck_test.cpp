// The exact oriented sums a bead run measures its binned curves against,
// the measure over the orientation grid, the bins it names and its notices.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "angles/pi.hpp"
#include "fixtures.hpp"
#include "intensity/curvecheck.hpp"
#include "intensity/grids.hpp"
#include "intensity/histogram.hpp"
#include "intensity/oriented.hpp"
#include "intensity/reach.hpp"

namespace {

using inttest::table;
using math::kPi;

// A uniform q grid of n points to q_max, as the run lays it.
kit::ArrayR8 qgrid(int32_t n, double q_max) {
  intensity::tintensity t;
  t.q_max = q_max;
  t.n_points_profile = n;
  kit::ArrayR8 q;
  q.allocate(n);
  intensity::fillqgrid(t, q);
  return q;
}

// The exact curve over the whole of a grid of at most one segment.
kit::ArrayR8 exactcurve(const intensity::texactbeads& beads, const math::Vec3R8& u, const kit::ArrayR8& q) {
  intensity::texactworkspace w;
  kit::ArrayR8 curve;
  curve.allocate(q.length());
  intensity::exactorientedcurve(beads, u, q, 1, q.length(), w, curve);
  return curve;
}

// |sum rho e^(i q u.r)|^2 / (sum rho)^2 of point beads, each phase taken
// directly.
kit::ArrayR8 directcurve(const kit::MatrixR8& pos, const math::Vec3R8& u, const kit::ArrayR8& q) {
  double sum = 0.0;
  for (int32_t r = 1; r <= pos.rows(); ++r) sum += pos(r, 4);
  kit::ArrayR8 curve;
  curve.allocate(q.length());
  for (int32_t j = 1; j <= q.length(); ++j) {
    std::complex<double> a = 0.0;
    for (int32_t r = 1; r <= pos.rows(); ++r)
      a += pos(r, 4) * std::polar(1.0, q(j) * ((pos(r, 1) * u[0] + pos(r, 2) * u[1]) + pos(r, 3) * u[2]));
    curve(j) = std::norm(a) / (sum * sum);
  }
  return curve;
}

// The amplitude of a homogeneous sphere of radius r, 1 at q = 0.
double sphereamplitude(double q, double r) {
  const double x = q * r;
  return 3.0 * (std::sin(x) - x * std::cos(x)) / (x * x * x);
}

// Two beads d = 10 A apart on z, densities 1 and rho2: along an axis at
// angle b to z their phases part by q d cos b, so
//   I = F^2 |1 + rho2 e^(i q d cos b)|^2 / (1 + rho2)^2
//     = F^2 (1 + rho2^2 + 2 rho2 cos(q d cos b)) / (1 + rho2)^2,
// (1 + cos(q d))/2 along z for equal beads and F^2 across it. 100 q points
// to 2 1/A carry the phases to 20 rad through three fresh starts. A
// sphere's amplitude is the one the binned curve takes, from the
// single-precision sine and cosine beyond q R = 1: within 1e-6 of the
// closed form in double.
TEST(ExactCurve, TwoBeadsByHand) {
  constexpr double d = 10.0, radius = 1.5;
  const kit::ArrayR8 q = qgrid(100, 2.0);
  const struct {
    const char* what;
    double rho2;
    double angle;  // from z, radians
    bool spheres;
  } cases[] = {
      {"equal points along z", 1.0, 0.0, false},
      {"equal points across z", 1.0, kPi / 2.0, false},
      {"equal points at 30 degrees", 1.0, kPi / 6.0, false},
      {"densities 1 and -0.5 along z", -0.5, 0.0, false},
      {"equal spheres along z", 1.0, 0.0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const kit::MatrixR8 pos = table({{0, 0, 0, 1.0}, {0, 0, d, c.rho2}});
    const math::Vec3R8 u{std::sin(c.angle), 0.0, std::cos(c.angle)};
    const kit::ArrayR8 curve = exactcurve(intensity::exactbeads(pos, 2, c.spheres, radius), u, q);
    for (int32_t j = 1; j <= q.length(); ++j) {
      const double f = c.spheres ? sphereamplitude(q(j), radius) : 1.0;
      const double sum = 1.0 + c.rho2;
      const double want =
          (f * f) * (1.0 + c.rho2 * c.rho2 + 2.0 * c.rho2 * std::cos(q(j) * d * std::cos(c.angle))) / (sum * sum);
      EXPECT_NEAR(curve(j), want, (c.spheres ? 1e-6 : 1e-12) * (1.0 + std::fabs(want))) << "q " << q(j);
    }
  }
}

// 1300 beads (two whole blocks and a part one that is no whole number of
// lanes) of three densities in a ball of 20 A, 150 q points to 3 1/A
// (phases to 60 rad): the phases carried through the grid give the sum of
// the phases taken directly, to the rounding of sums whose terms reach
// (sum |rho| / sum rho)^2.
TEST(ExactCurve, CarriedPhasesGiveTheDirectSum) {
  const int32_t n = 1300;
  const kit::MatrixR8 pos = inttest::ball(n, 20.0, {1.0, -0.3, 0.7}, 77);
  const kit::ArrayR8 q = qgrid(150, 3.0);
  const math::Vec3R8 u{0.48, -0.6, 0.64};  // unit
  const kit::ArrayR8 curve = exactcurve(intensity::exactbeads(pos, n, false, 1.0), u, q);
  const kit::ArrayR8 direct = directcurve(pos, u, q);
  double sum = 0.0, magnitude = 0.0;
  for (int32_t r = 1; r <= n; ++r) {
    sum += pos(r, 4);
    magnitude += std::fabs(pos(r, 4));
  }
  const double terms = (magnitude / sum) * (magnitude / sum);
  for (int32_t j = 1; j <= q.length(); ++j) EXPECT_NEAR(curve(j), direct(j), 1e-12 * terms) << "q " << q(j);
}

// ---- The measure over the orientation grid --------------------------------------

// A record of 3 in-plane angles in each of 2 planes and 1100 q points to
// 2.2 1/A: more than one segment of the exact sums.
intensity::tintensity gridrecord() {
  intensity::tintensity t;
  t.n_alpha = 3;
  t.alpha_step = 40.0 * kPi / 180.0;
  t.n_beta = 2;
  t.beta_0 = 30.0 * kPi / 180.0;
  t.beta_step = 50.0 * kPi / 180.0;
  t.q_max = 2.2;
  t.n_points_profile = 1100;
  t.q = qgrid(1100, 2.2);
  return t;
}

// "Binned" curves equal to the direct sums but at three places: +0.05 at
// q(1050) of orientation (2, 1), +0.002 at q(600) of (3, 2) and -0.0007 at
// q(1100) of (1, 2) (where the exact sum of 200 beads in a ball of 10 A is
// a speckle of about 1/200, so that deviation stays below 0.05). The
// largest deviation is 0.05, it first passes 1e-3 at q(600), one value of
// 6600 lies below 0; the same for 1 and 4 threads.
TEST(CurveDeviation, LargestDeviationFirstQAndValuesBelowZero) {
  const intensity::tintensity t = gridrecord();
  const kit::MatrixR8 pos = inttest::ball(200, 10.0, {1.0}, 5);
  kit::BlocR8 binned;
  binned.allocate(1100, 3, 2);
  for (int32_t b = 0; b < 2; ++b)
    for (int32_t i = 0; i < 3; ++i) {
      const kit::ArrayR8 direct = directcurve(pos, intensity::orientationaxis(t, i, b), t.q);
      for (int32_t j = 1; j <= 1100; ++j) binned(j, i + 1, b + 1) = direct(j);
    }
  ASSERT_LT(binned(1100, 1, 2), 0.04);
  binned(1050, 2, 1) += 0.05;
  binned(600, 3, 2) += 0.002;
  binned(1100, 1, 2) = -0.0007;
  const intensity::texactbeads beads = intensity::exactbeads(pos, 200, false, 1.0);
  const intensity::tcurvedeviation one = intensity::measurecurvedeviation(t, binned, beads, 1);
  EXPECT_NEAR(one.largest, 0.05, 1e-12);
  EXPECT_EQ(one.q_from, t.q(600));
  EXPECT_EQ(one.values, 6600);
  EXPECT_EQ(one.below_zero, 1);
  EXPECT_EQ(one.smallest, -0.0007);
  const intensity::tcurvedeviation four = intensity::measurecurvedeviation(t, binned, beads, 4);
  EXPECT_EQ(four.largest, one.largest);
  EXPECT_EQ(four.q_from, one.q_from);
  EXPECT_EQ(four.values, one.values);
  EXPECT_EQ(four.below_zero, one.below_zero);
  EXPECT_EQ(four.smallest, one.smallest);
  EXPECT_EQ(four.peak, one.peak);
}

// ---- The bins it names and the notices ------------------------------------------

// The single-precision floor against the binned sum's own roundings: three
// beads at 0.3334 and one at -1 (sum rho 2e-4), each pair at its exact
// projected distance, every phase taken by phasecosine as the binned sum
// takes it, beside the cosine in double. Over 12 axes and 60 q points the
// largest error lies within the floor, and not far below it; the floor's
// pair sum in one pass is the same as pair by pair.
TEST(CurveCheck, SinglePrecisionFloor) {
  const kit::MatrixR8 pos = table({{-1.9507, -3.5059, -2.0579, 0.3334},
                                   {-4.3756, 2.8191, 2.8622, 0.3334},
                                   {-0.0779, -1.1930, -1.6747, 0.3334},
                                   {3.5985, 1.9820, -4.2940, -1.0}});
  const intensity::texactbeads beads = intensity::exactbeads(pos, 4, false, 1.0);
  const double zero_q = beads.rho_sum * beads.rho_sum;
  double largest = 0.0, floor = 0.0;
  for (int a = 0; a <= 90; a += 30)
    for (int b = 0; b <= 90; b += 45) {
      const double alpha = a * kPi / 180.0, beta = b * kPi / 180.0;
      const math::Vec3R8 u{std::cos(alpha) * std::sin(beta), std::sin(alpha) * std::sin(beta), std::cos(beta)};
      const double f = intensity::phasefloor(beads, u, 0.6);
      floor = std::max(floor, f);
      double p0 = 0.0, p2 = 0.0;
      for (int q_step = 1; q_step <= 60; ++q_step) {
        const double q = 0.01 * q_step;
        double error = 0.0;
        for (int32_t i = 1; i <= 4; ++i)
          for (int32_t j = 1; j <= 4; ++j) {
            if (i == j) continue;
            const double x = std::fabs((pos(i, 1) - pos(j, 1)) * u[0] + (pos(i, 2) - pos(j, 2)) * u[1] +
                                       (pos(i, 3) - pos(j, 3)) * u[2]);
            const double w = pos(i, 4) * pos(j, 4);
            error += w * (intensity::phasecosine(q * x) - std::cos(q * x));
            if (q_step == 60) {
              p0 += w * w;
              p2 += w * w * x * x;
            }
          }
        largest = std::max(largest, std::fabs(error) / zero_q);
      }
      EXPECT_NEAR(f, 3.0 * 0x1p-24 * std::sqrt(p0 / 12.0 + 0.36 * p2 / 6.0) / zero_q, 1e-9 * f);
    }
  EXPECT_LE(largest, floor);
  EXPECT_GE(largest, floor / 5.0);
  EXPECT_GT(floor, 1.0);  // far past 1e-3: no bins help this model
}

// Two beads 800 A apart on x at 1 and -0.9 (the pair weight 180), over the
// bead example's q grid (60 points to 0.6 1/A) and the 12 axes of
// im_angle: 0 90 30 and plane_angle: 0 90 45, as the run lays them.
const kit::MatrixR8& farpair() {
  static const kit::MatrixR8 pos = table({{0, 0, 0, 1.0}, {800, 0, 0, -0.9}});
  return pos;
}

intensity::tintensity farpairrecord(double step) {
  intensity::tintensity t;
  t.n_alpha = 4;
  t.alpha_step = 30.0 * kPi / 180.0;
  t.n_beta = 3;
  t.beta_step = 45.0 * kPi / 180.0;
  t.q_max = 0.6;
  t.n_points_profile = 60;
  t.q = qgrid(60, 0.6);
  t.step_histogram = step;
  t.max_distance = 2.03 * 800.0;
  return t;
}

// The pair's term as the binned sum forms it, pair vector v: its distance
// along the axis as the run computes it (projecteddistance), the nearest
// bin of width `step` (the run lays bin k at (k - 1) step by adding the
// step, which here drifts by below 1e-7 A), its phase by phasecosine.
kit::BlocR8 binnedpair(const intensity::tintensity& t, const kit::MatrixR8& pos, const math::Vec3R8& v) {
  const intensity::tbinlayout L = intensity::makebinlayout(t.step_histogram, 0.0, 0.0, 0.0, t.max_distance);
  const double rho1 = pos(1, 4), rho2 = pos(2, 4), sum = rho1 + rho2;
  kit::BlocR8 binned;
  binned.allocate(t.n_points_profile, t.n_alpha, t.n_beta);
  for (int32_t b = 0; b < t.n_beta; ++b)
    for (int32_t i = 0; i < t.n_alpha; ++i) {
      const double d = intensity::projecteddistance(v, intensity::orientationaxis(t, i, b));
      const double bin = static_cast<double>(intensity::binindex(L, d) - 1) * t.step_histogram;
      for (int32_t j = 1; j <= t.q.length(); ++j)
        binned(j, i + 1, b + 1) =
            (rho1 * rho1 + rho2 * rho2 + 2.0 * rho1 * rho2 * intensity::phasecosine(t.q(j) * bin)) / (sum * sum);
    }
  return binned;
}

// The pair 800 A apart from 800 A to 0: its vector as the histogram takes
// it, from the lower row to the higher, is -800 x.
const kit::MatrixR8& farpairturned() {
  static const kit::MatrixR8 pos = table({{800, 0, 0, -0.9}, {0, 0, 0, 1.0}});
  return pos;
}

// The fold's share of the floor against what the fold does: the curve of
// pairs at their distances as projecteddistance gives them, each vector
// from the lower row to the higher as the histogram takes it, beside the
// same at |v.u|, phases in double, no bins, over the 12 axes and 60 q
// points of farpairrecord.
// - The far pair from 800 A to 0 lies more than a right angle from every
//   axis but those across x: pair by pair its term moves by at most
//   180 x 0.6 x 8.74e-8 |v_perp| (its phase passes 1 rad there), most on
//   the axis at 60 degrees in the 45-degree plane, |v_perp| = 800 sqrt(7/8):
//   0.00707, below three standard deviations (0.0106) and the most any
//   pair of the model can move (0.0076). It moves by 0.0065.
// - From 0 to 800 it lies within a right angle of every axis (those at 90
//   degrees in-plane lie 4.4e-8 rad past across x, where the fold moves a
//   phase of 2e-5 rad by 4e-5): it does not move, and its share is nothing.
// - 200 beads at 1 and -1.05 in a ball of 10 A have more pairs (19900) than
//   beads times q points (12000): three standard deviations, far below the
//   most their pairs can move.
// The curve moves by no more than the share the measure keeps and, where it
// moves, by more than a quarter of it. The one-pass sums of the three
// deviations are the pair-by-pair ones, to 1e-9 of I(0).
TEST(CurveCheck, TheFoldsShareOfTheFloor) {
  const kit::MatrixR8 ball = inttest::ball(200, 10.0, {1.0, -1.05}, 17);
  const struct {
    const char* what;
    const kit::MatrixR8* pos;
    double share;  // by hand; -1: three deviations
  } cases[] = {{"two beads from 800 A to 0", &farpairturned(), 0.0070654916},
               {"two beads from 0 to 800 A", &farpair(), 0.0},
               {"200 beads of 1 and -1.05", &ball, -1.0}};
  const intensity::tintensity t = farpairrecord(0.05);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const kit::MatrixR8& pos = *c.pos;
    const int32_t n = pos.rows();
    const intensity::texactbeads beads = intensity::exactbeads(pos, n, false, 1.0);
    const double zero_q = beads.rho_sum * beads.rho_sum;
    kit::BlocR8 exact;
    exact.allocate(t.q.length(), t.n_alpha, t.n_beta);
    double deviations = 0.0, moved = 0.0, weight = 0.0, longest = 0.0;
    for (int32_t b = 0; b < t.n_beta; ++b)
      for (int32_t a = 0; a < t.n_alpha; ++a) {
        const math::Vec3R8 u = intensity::orientationaxis(t, a, b);
        const kit::ArrayR8 direct = directcurve(pos, u, t.q);
        for (int32_t j = 1; j <= t.q.length(); ++j) exact(j, a + 1, b + 1) = direct(j);
        double pp = 0.0;
        for (int32_t j = 1; j <= t.q.length(); ++j) {
          double move = 0.0;
          for (int32_t p = 1; p <= n; ++p)
            for (int32_t q = p + 1; q <= n; ++q) {
              const math::Vec3R8 v{pos(q, 1) - pos(p, 1), pos(q, 2) - pos(p, 2), pos(q, 3) - pos(p, 3)};
              const double along = (v[0] * u[0] + v[1] * u[1]) + v[2] * u[2];
              const double length2 = (v[0] * v[0] + v[1] * v[1]) + v[2] * v[2];
              const double w = 2.0 * pos(p, 4) * pos(q, 4);
              move += w * (std::cos(t.q(j) * intensity::projecteddistance(v, u)) - std::cos(t.q(j) * along));
              if (j == 1) pp += 2.0 * (pos(p, 4) * pos(q, 4)) * (pos(p, 4) * pos(q, 4)) * (length2 - along * along);
              if (j == 1 && a == 0 && b == 0) {
                weight += std::fabs(w);
                longest = std::max(longest, std::sqrt(length2));
              }
            }
          moved = std::max(moved, std::fabs(move) / zero_q);
        }
        const double f = intensity::departurefloor(beads, u, t.q_max);
        deviations = std::max(deviations, f);
        EXPECT_NEAR(f, 3.0 * t.q_max * intensity::kFoldExcess * std::sqrt(pp / 2.0) / zero_q, 1e-9);
      }
    const double most = weight / zero_q * t.q_max * intensity::kFoldExcess * longest;
    const double share = intensity::measurecurvedeviation(t, exact, beads, 1).departure_floor;
    if (c.share < 0.0) {
      EXPECT_NEAR(share, deviations, 1e-9);
      EXPECT_LT(deviations, most);
    } else {
      EXPECT_NEAR(share, c.share, 1e-6);
      EXPECT_LT(share, std::min(deviations, most) + 1e-9);
    }
    EXPECT_LE(moved, share + 1e-12);
    if (c.share != 0.0) {
      EXPECT_GE(moved, share / 4.0);
    }
  }
}

// What the notice says the finest step should leave holds for the far pair,
// whichever way the run takes its vector (from the lower row to the
// higher): measured in bins of 0.05 A (off by 2.1), the notice's figure for
// bins of 8.46e-05 A lies at or above what those bins leave, 0.011, of
// which the fold makes 0.0065 where the pair lies from 800 A to 0.
TEST(CurveNotices, TheFinestFiguresHoldForAPairFarApart) {
  const intensity::tintensity own = farpairrecord(0.05), finest = farpairrecord(8.46e-5);
  for (const kit::MatrixR8* table : {&farpair(), &farpairturned()}) {
    const kit::MatrixR8& pos = *table;
    SCOPED_TRACE(pos(1, 1));
    const intensity::texactbeads beads = intensity::exactbeads(pos, 2, false, 1.0);
    const math::Vec3R8 v{pos(2, 1) - pos(1, 1), pos(2, 2) - pos(1, 2), pos(2, 3) - pos(1, 3)};
    const intensity::tcurvedeviation d = intensity::measurecurvedeviation(own, binnedpair(own, pos, v), beads, 1);
    const intensity::tcurvedeviation left =
        intensity::measurecurvedeviation(finest, binnedpair(finest, pos, v), beads, 1);
    EXPECT_GT(d.largest, 1.0);
    EXPECT_GT(left.largest, intensity::kCurveTolerance);
    EXPECT_GE(intensity::assureddeviation(intensity::deviationparts(d, own.q_max, 0.05), 8.46e-5), left.largest);
  }
}

// The tables the run holds for its bins, counted by hand: n bin positions,
// two merged columns of n + 1 per saved orientation, the block slots (as
// many as the threads ask, up to 2^24 values, at least one per thread) of
// 8 ceil((n + 1) / 8) + 8 values and two columns of n per orientation slot
// (twice the threads, at least 4, at most the orientations, at least the
// threads), 8 bytes a value.
TEST(CurveCheck, TablesOfTheBins) {
  // 1000 bins, 4 threads, 57 orientations, 5 saved: 64 block slots of
  // 1016, 8 orientation slots.
  EXPECT_EQ(intensity::orientedtablebytes(1000, 5, 4, 57), 8.0 * (1000 + 10 * 1001 + 64 * 1016 + 16 * 1000));
  // 4466011 bins: 2^24 / 4466027 = 3 block slots, so 4 (the threads).
  EXPECT_EQ(intensity::orientedtablebytes(4466011, 5, 4, 57),
            8.0 * (4466011.0 + 10 * 4466012.0 + 4 * 4466024.0 + 16 * 4466011.0));
  // Two orientations on 8 threads: 8 orientation slots all the same.
  EXPECT_EQ(intensity::orientedtablebytes(4466011, 1, 8, 2),
            8.0 * (4466011.0 + 2 * 4466012.0 + 8 * 4466024.0 + 16 * 4466011.0));
}

// The divisor is the smallest of 1, 2, 5, 10, ... at or above
// min(2 max(deviation, q_max w max(1, peak) / (2 pi)), pair_weight q_max w / 2)
// / (1e-3 - floor), the floor the root of the sum of the squares of the
// phases' share and the fold's; none (0) where the floor reaches 1e-3,
// either share alone or the two joined.
TEST(CurveNotices, DivisorOfTheBins) {
  const struct {
    double largest, peak, pair_weight, floor, q_max, width;
    int64_t k;
    double fold = 0.0;
  } cases[] = {
      // Two beads (pair weight 2 / 4): the bound 0.5 x 0.6 x 0.05 / 2 =
      // 0.0075 beside twice 0.0056: 7.5.
      {0.0056, 1.0, 0.5, 0.0, 0.6, 0.05, 10},
      // A lattice's peak: twice the fold 0.6 x 0.05 x 79 / (2 pi) = 0.377.
      {0.041, 79.0, 1000.0, 0.0, 0.6, 0.05, 1000},
      // A peak below 1 counts as 1 (fold 8e-5); twice 0.002 is 0.004, over
      // the 5e-4 the floor leaves: 8.
      {0.002, 0.5, 1e6, 5e-4, 0.01, 0.05, 10},
      // Twice 44 beside the fold's 51.95: 103.9 / 1e-3.
      {44.0, 10880.0, 1e6, 0.0, 0.6, 0.05, 200000},
      // The phases' share alone passes 1e-3: no bins do.
      {0.5, 1.0, 1e6, 1.2e-3, 0.6, 0.05, 0},
      // So does the fold's alone.
      {0.5, 1.0, 1e6, 0.0, 0.6, 0.05, 0, 1.2e-3},
      // The phases' 6e-4 and the fold's 9e-4 join past 1e-3 (1.08e-3).
      {0.5, 1.0, 1e6, 6e-4, 0.6, 0.05, 0, 9e-4},
      // The phases' 3e-4 and the fold's 4e-4 join as 5e-4, not 7e-4: twice
      // 0.002 over the 5e-4 left, 8.
      {0.002, 0.5, 1e6, 3e-4, 0.01, 0.05, 10, 4e-4},
      // Two beads: the bound 0.0075, as above, over the 4e-4 a fold of 6e-4
      // leaves: 18.75, where without it 7.5 gives 10.
      {0.0056, 1.0, 0.5, 0.0, 0.6, 0.05, 20, 6e-4},
  };
  for (const auto& c : cases) {
    intensity::tcurvedeviation d;
    d.largest = c.largest;
    d.peak = c.peak;
    d.pair_weight = c.pair_weight;
    d.phase_floor = c.floor;
    d.departure_floor = c.fold;
    EXPECT_EQ(intensity::finerstepdivisor(d, c.q_max, c.width), c.k) << c.largest << " " << c.peak;
  }
}

// A record of the bead example's grid (19 in-plane by 3 plane angles, 5 of
// them saved) over 22.3300003 A (a cover no named width divides).
intensity::tintensity steprecord(double s, double e, double p, const std::array<std::string, 3>& words) {
  intensity::tintensity t;
  t.step_histogram = s;
  t.end_precision = e;
  t.plus_precision = p;
  t.written.step_histogram = words;
  t.q_max = 0.6;
  t.max_distance = 22.3300003;
  t.n_alpha = 19;
  t.n_beta = 3;
  t.save_alpha = 18;
  t.save_beta = 2;
  return t;
}

// A machine of 4 processors whose run may take `memory` bytes.
intensity::tstepbudget machine(double memory) {
  return intensity::tstepbudget{.memory = {.bytes = memory, .run_limit = false}, .processors = 4};
}

// Two beads 10 A apart, over R_expand: 11 as steprecord's cover is: any
// bins of these tests hold their pair.
const intensity::tmodelpairs& heldpair() {
  static const kit::MatrixR8 beads = table({{0, 0, 0, 1}, {10, 0, 0, 1}});
  static const intensity::tmodelpairs model(beads, 11.0);
  return model;
}

const std::string kOpening = "Notice: the curve may be off by about ";
const std::string kAgainst =
    " of I(0): measured against the exact pair sum |sum rho e^(iq.r)|^2 of this model, it strays by more than "
    "1e-3 of I(0) from q = ";

TEST(CurveNotices, TheNoticeNamesALineTheRunTakes) {
  intensity::tcurvedeviation d;
  d.largest = 0.0056;
  d.q_from = 0.13;
  d.peak = 1.0;
  d.pair_weight = 0.5;
  const intensity::tintensity example = steprecord(0.05, 0.0, 0.05, {"0.05", "0", "0.05"});
  EXPECT_EQ(intensity::curvedeviationnotice(d, example, machine(16e9), heldpair()),
            kOpening + "0.0056" + kAgainst +
                "0.13000 1/A on, its bins of 0.05 A (step_histogram: 0.05 0 0.05) rounding the model's distances; "
                "step_histogram: 0.005 0 0.005 should bring it within 1e-3.");
  // Regular bins of 0.5 A beyond a fine zone of 0.1 A to 1.2 A: the regular
  // width is the widest; twice the fold 0.6 x 0.5 / (2 pi) = 0.0477 is 95.5
  // times 1e-3: both widths divided by 100, the zone then holding 1200 fine
  // steps.
  d.largest = 0.02;
  d.q_from = 0.05;
  d.pair_weight = 1000.0;
  const intensity::tintensity zone = steprecord(0.5, 1.2, 0.1, {"0.5", "1.2", "0.1"});
  EXPECT_EQ(intensity::curvedeviationnotice(d, zone, machine(16e9), heldpair()),
            kOpening + "0.020" + kAgainst +
                "0.05000 1/A on, its bins of 0.5 A (step_histogram: 0.5 1.2 0.1) rounding the model's distances; "
                "step_histogram: 0.005 1.2 0.001 should bring it within 1e-3.");
  // Bins of 1/81 A to q 3 (two beads 10 A apart): the bound 0.5 x 3 x
  // 0.01234568 / 2 = 0.00926 gives 10; 0.001234568 0.03703704 0.001234568
  // takes 34 columns of the 33, so the widths keep six digits, 0.00123456,
  // and the zone ends on the 30 fine steps nearest its end, at 0.0370368.
  d.largest = 0.0085;
  d.q_from = 0.35;
  d.pair_weight = 0.5;
  intensity::tintensity columns =
      steprecord(0.01234568, 0.03703704, 0.01234568, {"0.01234568", "0.03703704", "0.01234568"});
  columns.q_max = 3.0;
  EXPECT_EQ(intensity::curvedeviationnotice(d, columns, machine(16e9), heldpair()),
            kOpening + "0.0085" + kAgainst +
                "0.35000 1/A on, its bins of 0.01234568 A (step_histogram: 0.01234568 0.03703704 0.01234568) "
                "rounding the model's distances; step_histogram: 0.00123456 0.0370368 0.00123456 should bring it "
                "within 1e-3.");
  // Two beads 10 A apart as above whose fold leaves 5e-4 whatever the bins:
  // the bound 0.0075 over the 5e-4 left, 15, gives 20 where 10 held the
  // deviation without the fold.
  d.largest = 0.0056;
  d.q_from = 0.13;
  d.departure_floor = 5e-4;
  EXPECT_EQ(intensity::curvedeviationnotice(d, example, machine(16e9), heldpair()),
            kOpening + "0.0056" + kAgainst +
                "0.13000 1/A on, its bins of 0.05 A (step_histogram: 0.05 0 0.05) rounding the model's distances; "
                "step_histogram: 0.0025 0 0.0025 should bring it within 1e-3.");
  d.departure_floor = 0.0;
  // At the tolerance the curve holds: no notice.
  d.largest = 1e-3;
  EXPECT_EQ(intensity::curvedeviationnotice(d, example, machine(16e9), heldpair()), "");
}

// Bins in tables past 1 GB are named with their size; where none the budget
// holds will do, the notice says why and what the finest it holds leaves.
// The tables of n bins on 4 processors over 57 orientations, 5 saved: n
// bin positions, 10 merged columns of n + 1, 4 block columns of
// 8 ceil((n + 1) / 8) + 8 and 8 orientation slots of 2 n, 8 bytes each.
TEST(CurveNotices, TheNoticeSaysWhatFinerBinsTake) {
  const intensity::tintensity example = steprecord(0.05, 0.0, 0.05, {"0.05", "0", "0.05"});
  const std::string opening = kAgainst + "0.01000 1/A on, its bins of 0.05 A (step_histogram: 0.05 0 0.05) rounding "
                                         "the model's distances; ";
  intensity::tcurvedeviation d;
  d.q_from = 0.01;
  d.peak = 100.0;
  d.pair_weight = 1e9;  // the bound never binds
  // Twice 5 over 1e-3: k 10000, bins of 5e-6 A, ceil(22.3300003 / 5e-6) + 10
  // = 4466011 bins in 8 x (4466011 + 10 x 4466012 + 4 x 4466024 + 16 x
  // 4466011) = 1107571224 bytes.
  d.largest = 5.0;
  EXPECT_EQ(intensity::curvedeviationnotice(d, example, machine(16e9), heldpair()),
            kOpening + "5.0" + opening +
                "step_histogram: 5e-06 0 5e-06 should bring it within 1e-3 (4466011 bins, 1.1 GB of tables on this "
                "machine's 4 processors).");
  // Twice 40: k 100000, 44660011 bins in 8 x (44660011 + 10 x 44660012 + 4
  // x 44660024 + 16 x 44660011) = 11075683224 bytes, beyond half the memory.
  // Half of 2 GB holds 4032255 bins, 4032245 beside the ten spare ones: at
  // 5.54e-06 A ceil(22.3300003 / 5.54e-6) + 10 = 4030696 bins in 8 x
  // (4030696 + 10 x 4030697 + 4 x 4030712 + 16 x 4030696) = 999613200 bytes
  // (1000 MB to three digits), at 5.53e-06 A 4037985 bins, past them; there
  // twice 40 leaves at most 80 x 5.54e-6 / 0.05 = 0.00886. Half of 80
  // MB, under a tenth of a GB, holds 54935 bins (64 block slots while 2^24 /
  // (n + 16) passes 64: 8 x (27 n + 10 + 64 (8 ceil((n + 1) / 8) + 8)) =
  // 39997368 bytes at 54935, 40001680 at 54936): 0.000406 A takes
  // ceil(22.3300003 / 0.000406) + 10 = 55011 bins, past them, 0.000407 A
  // ceil(22.3300003 / 0.000407) + 10 = 54875 bins in 8 x (54875 + 10 x 54876
  // + 64 x 54888 + 16 x 54875) = 39955736 bytes, leaving at most 80 x
  // 0.000407 / 0.05 = 0.651.
  d.largest = 40.0;
  const struct {
    double memory;
    std::string half, finest;
  } budgets[] = {
      {2e9, "2.0 GB", "5.54e-06 0 5.54e-06 (4030696 bins, 1000 MB of tables on this machine's 4 processors), should "
                      "leave it off by at most about 0.0089"},
      {8e7, "80.0 MB", "0.000407 0 0.000407 (54875 bins, 40.0 MB of tables on this machine's 4 processors), should "
                       "leave it off by at most about 0.65"},
  };
  for (const auto& b : budgets)
    EXPECT_EQ(intensity::curvedeviationnotice(d, example, machine(b.memory), heldpair()),
              kOpening + "40" + opening +
                  "no bins this run can take bring it within 1e-3: that needs bins of about 5.0e-07 A, 44660011 "
                  "bins, 11.1 GB of tables on this machine's 4 processors, more than half the " + b.half +
                  " of memory of this machine; the finest this run can take, step_histogram: " + b.finest + ".");
  // The fold's share alone, 0.003, passes 1e-3: no bins bring the curve
  // within it, and the finest leaves at most 0.00886 and that, 0.0119.
  const std::string folded = "each pair's distance along the axis from its angle to the axis folded about the "
                             "single-precision pi (short by up to 8.7e-08 of the pair's extent across the axis)";
  const std::string finest = "; the finest this run can take, step_histogram: 5.54e-06 0 5.54e-06 (4030696 bins, "
                             "1000 MB of tables on this machine's 4 processors), should leave it off by at most about ";
  d.departure_floor = 3e-3;
  EXPECT_EQ(intensity::curvedeviationnotice(d, example, machine(2e9), heldpair()),
            kOpening + "40" + opening + "no bins bring it within 1e-3: the bins take " + folded +
                ", and that alone leaves this model's curve off by about 0.0030 of I(0), whatever its bins" + finest +
                "0.012.");
  // The phases' 6e-4 and the fold's 9e-4, each below 1e-3, join past it
  // (1.08e-3); the finest leaves at most 0.00886 and that, 0.00995.
  d.phase_floor = 6e-4;
  d.departure_floor = 9e-4;
  EXPECT_EQ(intensity::curvedeviationnotice(d, example, machine(2e9), heldpair()),
            kOpening + "40" + opening +
                "no bins bring it within 1e-3: the binned sum takes each bin's phase in single precision and " +
                folded + ", and these leave this model's curve off by about 0.0011 of I(0), whatever its bins" +
                finest + "0.0099.");
  d.phase_floor = 0.0;
  d.departure_floor = 0.0;
  // Twice 4e5: k 1e9, bins of 5e-11 A, 446600006010 of them; the finest
  // leaves at most 8e5 x 5.54e-6 / 0.05 = 88.6.
  d.largest = 4e5;
  EXPECT_EQ(intensity::curvedeviationnotice(d, example, machine(2e9), heldpair()),
            kOpening + "400000" + opening +
                "no bins the histogram can hold bring it within 1e-3: that needs bins of about 5.0e-11 A, "
                "446600006010 bins, more than the 2147483631 it can hold; the finest this run can take, "
                "step_histogram: 5.54e-06 0 5.54e-06 (4030696 bins, 1000 MB of tables on this machine's 4 "
                "processors), should leave it off by at most about 89.");
  // The single-precision floor past 1e-3; the finest leaves 88.6 + 5.8.
  d.phase_floor = 5.8;
  EXPECT_EQ(intensity::curvedeviationnotice(d, example, machine(2e9), heldpair()),
            kOpening + "400000" + opening +
                "no bins bring it within 1e-3: the binned sum takes each bin's phase in single precision, and that "
                "alone leaves this model's curve off by about 5.8 of I(0), whatever its bins; the finest this run "
                "can take, step_histogram: 5.54e-06 0 5.54e-06 (4030696 bins, 1000 MB of tables on this machine's 4 "
                "processors), should leave it off by at most about 94.");
  // A budget below the record's own tables (340456 bytes: 64 block slots
  // at 457 bins) leaves no finer bins.
  d.phase_floor = 0.0;
  const std::string none = intensity::curvedeviationnotice(d, example, machine(6e5), heldpair());
  const std::string ending =
      "; no bin width of three digits finer than its own fits in half the 0.600 MB of memory of this machine.";
  ASSERT_GE(none.size(), ending.size());
  EXPECT_EQ(none.substr(none.size() - ending.size()), ending) << none;
}

// The finest step a notice names is the finest width of three digits the
// run takes: the widths one to twenty units of its third digit finer ask
// for more bins than the budget holds. Each record's finest lies a unit or
// more finer than its own count of bins, rounded up, would put it: 447 for
// the 446.6 divisions of 0.05 A in 22.3300003 A, 15 for the 4.47 of 5 A, 230
// for the 229.3 of a zone of six fine steps beside 0.1 A bins.
TEST(CurveNotices, TheFinestStepIsTheFinestTheRunTakes) {
  const struct {
    const char* what;
    intensity::tintensity t;
    double memory;
  } cases[] = {
      {"bins of 0.05 A, 2 GB", steprecord(0.05, 0.0, 0.05, {"0.05", "0", "0.05"}), 2e9},
      {"bins of 5 A, 80 MB", steprecord(5.0, 0.0, 5.0, {"5", "0", "5"}), 8e7},
      {"fine bins of 0.05 A to 0.3 A, then 0.1 A, 2 GB", steprecord(0.1, 0.3, 0.05, {"0.1", "0.3", "0.05"}), 2e9},
      {"fine bins of 0.1 A to 1.2 A, then 0.5 A, 80 MB", steprecord(0.5, 1.2, 0.1, {"0.5", "1.2", "0.1"}), 8e7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const intensity::tstepbudget budget = machine(c.memory);
    const std::optional<intensity::tstepline> finest = intensity::fineststep(c.t, budget, &heldpair());
    ASSERT_TRUE(finest.has_value());
    EXPECT_TRUE(intensity::runtakes(c.t, *finest, budget, &heldpair())) << finest->words;
    // A unit of the width's third digit: 1e-08 for 5.54e-06.
    const double unit = std::pow(10.0, std::floor(std::log10(finest->s)) - 2.0);
    for (int units = 1; units <= 20; ++units) {
      const double finer = finest->s - units * unit;
      const std::optional<intensity::tstepline> line =
          intensity::dividedstep(c.t, c.t.step_histogram / finer, 3, true);
      ASSERT_TRUE(line.has_value()) << finer;
      ASSERT_LT(line->s, finest->s) << line->words;
      EXPECT_FALSE(intensity::runtakes(c.t, *line, budget, &heldpair())) << finest->words << " and " << line->words;
    }
  }
}

// A named step's tables are counted for every processor of the machine, or
// for the run's threads where these are more (OMP_NUM_THREADS past the
// processors the process may run on): the run fills them on that many. The
// deviation of 40 in half of 2 GB, as above: on 4 processors 5.54e-06, on 1
// processor and 1 thread, whose tables hold 4 orientation slots and not 8, a
// finer width.
TEST(CurveNotices, TheTablesAreCountedForTheThreadsTheRunTakes) {
  const intensity::tintensity example = steprecord(0.05, 0.0, 0.05, {"0.05", "0", "0.05"});
  intensity::tcurvedeviation d;
  d.q_from = 0.01;
  d.peak = 100.0;
  d.pair_weight = 1e9;
  d.largest = 40.0;
  const auto notice = [&](int processors, int threads) {
    const intensity::tstepbudget budget{
        .memory = {.bytes = 2e9, .run_limit = false}, .processors = processors, .threads = threads};
    return intensity::curvedeviationnotice(d, example, budget, heldpair());
  };
  const std::string finest = "the finest this run can take, step_histogram: 5.54e-06 0 5.54e-06 (4030696 bins, "
                             "1000 MB of tables on ";
  // Up to the processors the threads change nothing.
  for (const int threads : {1, 2, 4})
    EXPECT_NE(notice(4, threads).find(finest + "this machine's 4 processors), should leave it off by at most about "
                                      "0.0089."),
              std::string::npos)
        << notice(4, threads);
  // Four threads on one processor take the tables of four.
  EXPECT_NE(notice(1, 4).find(finest + "this run's 4 threads), should leave it off by at most about 0.0089."),
            std::string::npos)
      << notice(1, 4);
  EXPECT_NE(notice(1, 4).find("11.1 GB of tables on this run's 4 threads, more than half the 2.0 GB"),
            std::string::npos)
      << notice(1, 4);
  EXPECT_EQ(notice(1, 1).find(finest), std::string::npos) << notice(1, 1);
  EXPECT_NE(notice(1, 1).find("of tables on this machine's 1 processor), should leave"), std::string::npos)
      << notice(1, 1);
}

// With R_expand: below half the model's size its bins reach 2.03 R_expand:
// and ten bins more, so bins fine enough end short of the model's largest
// distance, and the run refuses them as it refuses its own. Two beads 10 A
// apart (the bound of a pair leaves at most 0.15 w at bins of w: the divisor
// 10) and bins of 0.05 A: 0.005 A ends short over R_expand: 4.9
// (ceil(9.94699986 / 0.005) + 10 = 2000 bins, 10 A in bin 2001) as over
// 4.75 (1939 bins, reaching 1938.5 x 0.005 = 9.6925000000000008 A). The
// finest width of three digits that holds the pair is named, or said.
TEST(CurveNotices, TheNamedBinsHoldTheModelsPairs) {
  const kit::MatrixR8 beads = table({{0, 0, 0, 1}, {10, 0, 0, 1}});
  const double cover = static_cast<double>(2.03f);  // as the run takes 2.03
  // Whether bins of s over R_expand: hold the pair: 10 A in bin
  // 1 + nint(10 / s), of ceil(2.03 R / s) + 10.
  const auto holds = [cover](double s, double expand) {
    return 1.0 + std::round(10.0 / s) <= std::ceil(cover * expand / s) + 10.0;
  };
  // The smallest width of three digits from 0.001 A on that holds the pair.
  const auto finestheld = [&holds](double expand) {
    for (int decade = -3; decade <= -2; ++decade)
      for (int digits = 100; digits <= 999; ++digits)
        if (const double s = digits * std::pow(10.0, decade - 2); holds(s, expand)) return s;
    return 0.0;
  };
  intensity::tcurvedeviation d;
  d.largest = 0.0056;
  d.q_from = 0.13;
  d.peak = 1.0;
  d.pair_weight = 0.5;
  const auto notice = [&](double expand) {
    intensity::tintensity t = steprecord(0.05, 0.0, 0.05, {"0.05", "0", "0.05"});
    t.max_distance = cover * expand;
    EXPECT_TRUE(holds(0.05, expand) && !holds(0.005, expand)) << expand;
    return intensity::curvedeviationnotice(d, t, machine(16e9), intensity::tmodelpairs(beads, expand));
  };
  const std::string opening = kOpening + "0.0056" + kAgainst +
                              "0.13000 1/A on, its bins of 0.05 A (step_histogram: 0.05 0 0.05) rounding the model's "
                              "distances; ";
  // Over 4.9 bins hold the pair from 0.00521 A on (1923 bins of 0.0052 end
  // at 9.997 A, 1920 of 0.00521 at 10.0006 A), and below 0.00667 A leave at
  // most 1e-3: they are named.
  EXPECT_DOUBLE_EQ(finestheld(4.9), 0.00521);
  EXPECT_EQ(notice(4.9), opening + "step_histogram: 0.00521 0 0.00521 should bring it within 1e-3.");
  // Over 4.75 from 0.0348 A on (288 bins of 0.0347 end at 9.976 A, 288 of
  // 0.0348 at 10.005 A): none bring it within 1e-3; 0.0348 leaves at most
  // 0.15 x 0.0348 = 0.00522, in its 288 bins, 8 x (288 + 10 x 289 + 64 x 304
  // + 16 x 288) = 217936 bytes on 4 processors.
  EXPECT_DOUBLE_EQ(finestheld(4.75), 0.0348);
  EXPECT_EQ(notice(4.75), opening +
                              "no bins that hold the model's pairs over R_expand: 4.750 bring it within 1e-3: that "
                              "needs bins of about 0.0050 A, and those of step_histogram: 0.005 0 0.005 hold "
                              "distances below 9.693 A, short of the model's largest distance, 10.000 A; the finest "
                              "this run can take, step_histogram: 0.0348 0 0.0348 (288 bins, 0.218 MB of tables on "
                              "this machine's 4 processors), should leave it off by at most about 0.0052.");
  // That finest run again, off by 0.0052 from q 0.15: 0.0348 / 10 ends short
  // (ceil(9.64249986 / 0.00348) + 10 = 2781 bins, reaching 2780.5 x 0.00348
  // = 9.676 A), and no finer width of three digits holds the pair.
  intensity::tintensity finest = steprecord(0.0348, 0.0, 0.0348, {"0.0348", "0", "0.0348"});
  finest.max_distance = cover * 4.75;
  d.largest = 0.0052;
  d.q_from = 0.15;
  EXPECT_EQ(intensity::curvedeviationnotice(d, finest, machine(16e9), intensity::tmodelpairs(beads, 4.75)),
            kOpening + "0.0052" + kAgainst +
                "0.15000 1/A on, its bins of 0.0348 A (step_histogram: 0.0348 0 0.0348) rounding the model's "
                "distances; no bins that hold the model's pairs over R_expand: 4.750 bring it within 1e-3: that "
                "needs bins of about 0.0035 A, and those of step_histogram: 0.00348 0 0.00348 hold distances below "
                "9.676 A, short of the model's largest distance, 10.000 A; no bin width of three digits finer than "
                "its own that fits in half the 16.0 GB of memory of this machine holds the model's pairs over "
                "R_expand: 4.750 (its largest distance 10.000 A).");
}

// Two beads d A apart on x, densities 1 and rho2, over the bead example's
// grid (im_angle: 0 90 5, 60 q points to 0.6 1/A) in the one plane at beta
// degrees from z and bins of `step` over 2.03 d. `turned` lays the pair
// from d to 0, its vector -d x, so that the histogram folds it along every
// axis of the grid; else from 0 to d, never folded.
struct tfarpair {
  kit::MatrixR8 pos;
  intensity::tintensity t;
  double d = 0.0;
};

tfarpair examplepair(double d, double rho2, double beta, bool turned, double step) {
  tfarpair c;
  c.d = d;
  c.pos = turned ? table({{d, 0, 0, rho2}, {0, 0, 0, 1.0}}) : table({{0, 0, 0, 1.0}, {d, 0, 0, rho2}});
  intensity::tintensity& t = c.t;
  t.n_alpha = 19;
  t.alpha_step = 5.0 * kPi / 180.0;
  t.n_beta = 1;
  t.beta_0 = beta * kPi / 180.0;
  t.save_alpha = 18;
  t.save_beta = 1;
  t.q_max = 0.6;
  t.n_points_profile = 60;
  t.q = qgrid(60, 0.6);
  t.step_histogram = step;
  t.plus_precision = step;
  t.max_distance = static_cast<double>(2.03f) * d;  // as the run takes 2.03
  return c;
}

// The notice of the pair binned in bins of 0.05 A, on a machine whose run
// may take 64 GB, and the step it names or the finest it says, with the
// figure it gives that step.
struct tpairnotice {
  std::string text, step;
  double about = 0.0;
};

tpairnotice pairnotice(const tfarpair& c) {
  const math::Vec3R8 v{c.pos(2, 1) - c.pos(1, 1), c.pos(2, 2) - c.pos(1, 2), c.pos(2, 3) - c.pos(1, 3)};
  intensity::tintensity t = c.t;
  t.written.step_histogram = {"0.05", "0", "0.05"};
  const intensity::texactbeads beads = intensity::exactbeads(c.pos, 2, false, 1.0);
  const intensity::tcurvedeviation d = intensity::measurecurvedeviation(t, binnedpair(t, c.pos, v), beads, 1);
  tpairnotice n;
  n.text = intensity::curvedeviationnotice(d, t, machine(64e9), intensity::tmodelpairs(c.pos, c.d));
  const size_t named = n.text.rfind("; step_histogram: "), finest = n.text.find("can take, step_histogram: ");
  const size_t at = named != std::string::npos ? named + 18 : finest != std::string::npos ? finest + 26 : 0;
  if (at == 0) return n;
  const std::string rest = n.text.substr(at);
  n.step = rest.substr(0, rest.find(' '));
  const size_t most = rest.find("at most about ");
  if (most != std::string::npos) n.about = std::stod(rest.substr(most + 14));
  return n;
}

// What bins of `step` leave of the pair's curve, measured.
double pairleaves(double d, double rho2, double beta, bool turned, double step) {
  const tfarpair c = examplepair(d, rho2, beta, turned, step);
  const math::Vec3R8 v{c.pos(2, 1) - c.pos(1, 1), 0.0, 0.0};
  return intensity::measurecurvedeviation(c.t, binnedpair(c.t, c.pos, v), intensity::exactbeads(c.pos, 2, false, 1.0),
                                          1)
      .largest;
}

// A named step counts the fold in its choice. The pair's fold moves its
// term, 2 |rho2| / (1 + rho2)^2 of I(0), by up to 0.6 x 8.74e-8 |v_perp|
// wherever its phase passes 1 rad, most on the axis at 85 degrees in-plane
// (the one at 90 lies across x). There:
// - 600 A at -0.85, 5 degrees: |v_perp| = 600 sqrt(1 - (sin 5 cos 85)^2)
//   = 599.98 A, 75.6 x 3.147e-5 = 0.0024: alone past 1e-3, no bins bring the
//   curve within it (bins of 3.47e-05 A, once named, leave 0.0029);
// - 800 A at -0.8, 20 degrees: |v_perp| = 799.64 A, 40 x 4.194e-5 = 0.0017,
//   the same (5e-05 A, once named, leaves 0.0020);
// - 300 A at -0.8, 45 degrees: |v_perp| = 299.43 A, 40 x 1.571e-5 = 6.3e-4,
//   joined with the phases' 2.6e-4 (three deviations of 2^-24 x 0.8 x 0.6 x
//   212 A sqrt(1/3) over 0.04) as 6.8e-4: the bins' bound 40 x 0.6 w / 2
//   must stay within the 3.2e-4 left, w = 0.05 / 2000, where 5e-05 A, once
//   named, leaves 0.00103.
// The step named, or the finest said, leaves no more than the notice says.
// Laid from 0 to d the pair is never folded: 300 A at 45 degrees is named
// 5e-05 A as before, and holds.
TEST(CurveNotices, TheFoldCountsInTheStepANoticeNames) {
  const std::string folded = "no bins bring it within 1e-3: the bins take each pair's distance along the axis from "
                             "its angle to the axis folded about the single-precision pi (short by up to 8.7e-08 of "
                             "the pair's extent across the axis), and that alone leaves this model's curve off by "
                             "about ";
  const struct {
    double d, rho2, beta;
    bool turned;
    const char* says;  // the clause on finer bins opens with it
    double once_named;  // the step named before the fold counted in the choice
  } cases[] = {
      {600.0, -0.85, 5.0, true, "0.0024 of I(0), whatever its bins; the finest this run can take, ", 3.47e-5},
      {800.0, -0.8, 20.0, true, "0.0017 of I(0), whatever its bins; the finest this run can take, ", 5e-5},
      {300.0, -0.8, 45.0, true, "step_histogram: 2.5e-05 0 2.5e-05 should bring it within 1e-3 (24360010 bins, ",
       5e-5},
      {300.0, -0.8, 45.0, false, "step_histogram: 5e-05 0 5e-05 should bring it within 1e-3 (12180010 bins, ", 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.d) + (c.turned ? " A, turned" : " A"));
    const tpairnotice n = pairnotice(examplepair(c.d, c.rho2, c.beta, c.turned, 0.05));
    const bool none = n.about > 0.0;
    const std::string clause = (none ? folded : "") + c.says;
    EXPECT_NE(n.text.find("rounding the model's distances; " + clause), std::string::npos) << n.text;
    ASSERT_FALSE(n.step.empty()) << n.text;
    const double leaves = pairleaves(c.d, c.rho2, c.beta, c.turned, std::stod(n.step));
    if (none) {
      EXPECT_GT(leaves, intensity::kCurveTolerance) << n.step;
      EXPECT_LE(leaves, 1.05 * n.about) << n.step;
    } else {
      EXPECT_LE(leaves, intensity::kCurveTolerance) << n.step;
    }
    if (c.once_named > 0.0) {
      EXPECT_GT(pairleaves(c.d, c.rho2, c.beta, c.turned, c.once_named), intensity::kCurveTolerance);
    }
  }
}

TEST(CurveNotices, TheNoticeOfValuesBelowZero) {
  const intensity::tintensity t = steprecord(0.05, 0.0, 0.05, {"0.05", "0", "0.05"});
  intensity::tcurvedeviation d;
  d.values = 3420;
  d.below_zero = 6;
  d.smallest = -9.204e-5;
  const std::string why =
      " of I(0), before scale_factor: and background:), which no pair sum |sum rho e^(iq.r)|^2 can be: the bins of "
      "step_histogram: 0.05 0 0.05 round this model's distances.";
  EXPECT_EQ(intensity::belowzeronotice(d, t),
            "Notice: 6 of the 3420 intensities lie below 0 (the smallest -9.2e-05" + why);
  d.below_zero = 1;
  d.smallest = -0.0123;
  EXPECT_EQ(intensity::belowzeronotice(d, t),
            "Notice: 1 of the 3420 intensities lies below 0 (the smallest -0.012" + why);
  d.below_zero = 0;
  EXPECT_EQ(intensity::belowzeronotice(d, t), "");
}

}  // namespace
