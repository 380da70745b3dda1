#include "intensity/curvecheck.hpp"

#include <omp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "angles/pi.hpp"
#include "intensity/debye.hpp"
#include "intensity/histogram.hpp"
#include "intensity/oriented.hpp"
#include "intensity/reach.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "util/allocation.hpp"
#include "util/vector_clones.hpp"

namespace intensity {

texactbeads exactbeads(const kit::MatrixR8& positions, int32_t rows, bool spheres, double radius) {
  kit::check(positions.cols() >= 4, "a position table of x, y, z and density");
  texactbeads b{.positions = &positions, .rows = std::clamp(rows, 0, positions.rows()), .spheres = spheres,
                .radius = radius};
  for (int32_t r = 1; r <= b.rows; ++r) {
    const double rho = positions(r, 4), rho2 = rho * rho;
    b.rho_sum += rho;
    b.rho_abs_sum += std::fabs(rho);
    b.rho2_sum += rho2;
    b.rho4_sum += rho2 * rho2;
  }
  return b;
}

double phasefloor(const texactbeads& beads, const math::Vec3R8& u, double q) {
  // sum_{i != j} (rho_i rho_j)^2 (x_i - x_j)^2 = 2 (sum rho^2)(sum rho^2 x^2)
  // - 2 (sum rho^2 x)^2: the terms i = j are 0.
  const kit::MatrixR8& p = *beads.positions;
  double rho2_x = 0.0, rho2_x2 = 0.0;
  for (int32_t r = 1; r <= beads.rows; ++r) {
    const double x = (p(r, 1) * u[0] + p(r, 2) * u[1]) + p(r, 3) * u[2];
    const double rho2 = p(r, 4) * p(r, 4);
    rho2_x += rho2 * x;
    rho2_x2 += (rho2 * x) * x;
  }
  const double p0 = std::max(0.0, beads.rho2_sum * beads.rho2_sum - beads.rho4_sum);
  const double p2 = std::max(0.0, 2.0 * beads.rho2_sum * rho2_x2 - 2.0 * rho2_x * rho2_x);
  const double zero_q = beads.rho_sum * beads.rho_sum;
  if (!(zero_q > 0.0)) return 0.0;
  // Three standard deviations of single-precision roundings (2^-24): a
  // phase rounded by a share of itself uniform within it (variance 1/3 of
  // its square) weighted by a sine (1/2 on average), and the cosine rounded
  // uniformly within a unit (1/12).
  constexpr double kSpread = 3.0;
  constexpr double kSingleRounding = 0x1p-24;
  return kSpread * kSingleRounding * std::sqrt(p0 / 12.0 + (q * q) * p2 / 6.0) / zero_q;
}

double departurefloor(const texactbeads& beads, const math::Vec3R8& u, double q) {
  // sum_{i != j} (rho_i rho_j)^2 |v_perp,ij|^2 = 2 (sum rho^2)(sum rho^2
  // |r_perp|^2) - 2 |sum rho^2 r_perp|^2, r_perp a bead's position across u.
  const kit::MatrixR8& p = *beads.positions;
  double rho2_r2 = 0.0;
  std::array<double, 3> rho2_r{};
  for (int32_t r = 1; r <= beads.rows; ++r) {
    const double x = (p(r, 1) * u[0] + p(r, 2) * u[1]) + p(r, 3) * u[2];
    const double rho2 = p(r, 4) * p(r, 4);
    double across2 = 0.0;
    for (int32_t c = 0; c < 3; ++c) {
      const double across = p(r, c + 1) - x * u[static_cast<size_t>(c)];
      rho2_r[static_cast<size_t>(c)] += rho2 * across;
      across2 += across * across;
    }
    rho2_r2 += rho2 * across2;
  }
  const double pp = std::max(0.0, 2.0 * beads.rho2_sum * rho2_r2 -
                                      2.0 * ((rho2_r[0] * rho2_r[0] + rho2_r[1] * rho2_r[1]) + rho2_r[2] * rho2_r[2]));
  const double zero_q = beads.rho_sum * beads.rho_sum;
  if (!(zero_q > 0.0)) return 0.0;
  // Three standard deviations, as the phases' floor.
  constexpr double kSpread = 3.0;
  return kSpread * q * kFoldExcess * std::sqrt(pp / 2.0) / zero_q;
}

bool foldpairbypair(int32_t beads, int32_t points) {
  return beads <= 1 || static_cast<int64_t>(beads) - 1 <= 2 * static_cast<int64_t>(points);
}

double foldbound(const texactbeads& beads, const math::Vec3R8& u, double q) {
  const double zero_q = beads.rho_sum * beads.rho_sum;
  if (!(zero_q > 0.0)) return 0.0;
  const kit::MatrixR8& p = *beads.positions;
  double moved = 0.0;
  for (int32_t a = 1; a < beads.rows; ++a)
    for (int32_t b = a + 1; b <= beads.rows; ++b) {
      // The pair's vector as the histogram takes it, from the lower row to
      // the higher.
      const math::Vec3R8 v{p(b, 1) - p(a, 1), p(b, 2) - p(a, 2), p(b, 3) - p(a, 3)};
      const double along = (v[0] * u[0] + v[1] * u[1]) + v[2] * u[2];
      if (!(along < 0.0)) continue;
      const double length2 = (v[0] * v[0] + v[1] * v[1]) + v[2] * v[2];
      // cos(y - s) - cos(y) = sin(y) sin(s) - cos(y) (1 - cos(s)): at most
      // s |sin(y)| + s^2 / 2, with |sin(y)| at most min(1, y), y = q x the
      // pair's phase and s = q kFoldExcess |v_perp| its shift; both grow
      // with q.
      const double shift = q * kFoldExcess * std::sqrt(std::max(0.0, length2 - along * along));
      const double phase = q * -along;
      moved += 2.0 * std::fabs(p(a, 4) * p(b, 4)) * (shift * std::min(1.0, phase) + 0.5 * (shift * shift));
    }
  return moved / zero_q;
}

texactworkspace::texactworkspace() {
  for (kit::ArrayR8* block : {&x, &rho, &c, &s, &step_c, &step_s})
    genericfunctions::allocater8array(*block, kPhaseBlockBeads);
  genericfunctions::allocater8array(re, kExactSegmentPoints);
  genericfunctions::allocater8array(im, kExactSegmentPoints);
}

namespace {

// The projections on u and the densities of rows first .. first + n - 1
// into the work space, the block filled up to a whole number of lanes with
// beads of density 0 at the origin, which add nothing. Returns the beads
// the block holds with them.
int32_t loadblock(const texactbeads& beads, const math::Vec3R8& u, int32_t first, int32_t n, texactworkspace& w) {
  const kit::MatrixR8& p = *beads.positions;
  double* x = w.x.data();
  double* rho = w.rho.data();
  for (int32_t k = 0; k < n; ++k) {
    const int32_t r = first + k;
    x[k] = (p(r, 1) * u[0] + p(r, 2) * u[1]) + p(r, 3) * u[2];
    rho[k] = p(r, 4);
  }
  const int32_t whole = (n + kPhaseLanes - 1) / kPhaseLanes * kPhaseLanes;
  std::fill(x + n, x + whole, 0.0);
  std::fill(rho + n, rho + whole, 0.0);
  return whole;
}

// The lanes joined pairwise, always in this order.
inline double joinlanes(const double (&lane)[kPhaseLanes]) {
  static_assert(kPhaseLanes == 8, "the join below takes eight lanes");
  return ((lane[0] + lane[1]) + (lane[2] + lane[3])) + ((lane[4] + lane[5]) + (lane[6] + lane[7]));
}

// The block's amplitude sum rho e^(i q x) added into re(1 .. n) and
// im(1 .. n) at the points q(first) .. q(first + n - 1) of the grid; beads a
// whole number of lanes. The phases are taken directly at the first point
// and every kPhaseReseedSteps points after it (at q(1), the grid's step, they
// are the steps themselves), and between those advanced by the step. Built
// for AVX-512, AVX2 and the baseline on x86-64 (the widest the processor
// runs taken at load time): each step is one rounded operation in every
// lane, so every build gives the same sums.
KV_VECTOR_CLONES("avx512f", "avx2")
void addblockamplitude(const kit::ArrayR8& q, int32_t first, int32_t n, int32_t beads, texactworkspace& w) {
  const double* __restrict x = w.x.data();
  const double* __restrict rho = w.rho.data();
  double* __restrict c = w.c.data();
  double* __restrict s = w.s.data();
  double* __restrict step_c = w.step_c.data();
  double* __restrict step_s = w.step_s.data();
  const double dq = q(1);
  for (int32_t k = 0; k < beads; ++k) {
    step_c[k] = std::cos(dq * x[k]);
    step_s[k] = std::sin(dq * x[k]);
  }
  for (int32_t t = 0; t < n; ++t) {
    const int32_t j = first + t;
    if (j == 1) {
      std::copy(step_c, step_c + beads, c);
      std::copy(step_s, step_s + beads, s);
    } else if (t % kPhaseReseedSteps == 0) {
      const double qj = q(j);
      for (int32_t k = 0; k < beads; ++k) {
        c[k] = std::cos(qj * x[k]);
        s[k] = std::sin(qj * x[k]);
      }
    } else {
      for (int32_t k = 0; k < beads; ++k) {
        const double ck = c[k], sk = s[k];
        c[k] = ck * step_c[k] - sk * step_s[k];
        s[k] = ck * step_s[k] + sk * step_c[k];
      }
    }
    double lane_re[kPhaseLanes] = {}, lane_im[kPhaseLanes] = {};
    for (int32_t k = 0; k < beads; k += kPhaseLanes)
      for (int32_t l = 0; l < kPhaseLanes; ++l) {
        lane_re[l] += rho[k + l] * c[k + l];
        lane_im[l] += rho[k + l] * s[k + l];
      }
    w.re(t + 1) += joinlanes(lane_re);
    w.im(t + 1) += joinlanes(lane_im);
  }
}

}  // namespace

void exactorientedcurve(const texactbeads& beads, const math::Vec3R8& u, const kit::ArrayR8& q, int32_t first,
                        int32_t n, texactworkspace& w, kit::ArrayR8& curve) {
  kit::check(first >= 1 && n >= 0 && n <= kExactSegmentPoints && first - 1 <= q.length() - n && curve.length() >= n,
             "the exact curve's q points");
  w.re.fill(0.0);
  w.im.fill(0.0);
  if (n == 0) return;
  for (int32_t row = 1; row <= beads.rows; row += kPhaseBlockBeads) {
    const int32_t block = loadblock(beads, u, row, std::min(kPhaseBlockBeads, beads.rows - row + 1), w);
    addblockamplitude(q, first, n, block, w);
  }
  const double zero_q = beads.rho_sum * beads.rho_sum;
  for (int32_t t = 1; t <= n; ++t) {
    const double f = beadamplitude(q(first + t - 1), beads.radius, beads.spheres);
    curve(t) = (f * f) * ((w.re(t) * w.re(t) + w.im(t) * w.im(t)) / zero_q);
  }
}

namespace {

// The points q(first) .. q(first + n - 1) of one orientation's binned curve
// (column i, plane b of binned) against their exact values exact(1 .. n),
// into what a thread found.
void comparecurve(const kit::BlocR8& binned, int32_t i, int32_t b, const kit::ArrayR8& q, int32_t first, int32_t n,
                  const kit::ArrayR8& exact, tcurvedeviation& found) {
  for (int32_t t = 1; t <= n; ++t) {
    const int32_t j = first + t - 1;
    const double value = binned(j, i, b);
    const double deviation = std::fabs(value - exact(t));
    ++found.values;
    if (value < 0.0) ++found.below_zero;
    found.smallest = std::min(found.smallest, value);
    found.peak = std::max(found.peak, exact(t));
    found.largest = std::max(found.largest, deviation);
    if (deviation > kCurveTolerance && (found.q_from == 0.0 || q(j) < found.q_from)) found.q_from = q(j);
  }
}

// What two threads found, joined: the largest, the smallest and the counts
// do not depend on the order.
void join(tcurvedeviation& into, const tcurvedeviation& found) {
  into.largest = std::max(into.largest, found.largest);
  if (found.q_from > 0.0 && (into.q_from == 0.0 || found.q_from < into.q_from)) into.q_from = found.q_from;
  into.values += found.values;
  into.below_zero += found.below_zero;
  into.smallest = std::min(into.smallest, found.smallest);
  into.peak = std::max(into.peak, found.peak);
  into.phase_floor = std::max(into.phase_floor, found.phase_floor);
  into.departure_floor = std::max(into.departure_floor, found.departure_floor);
}

}  // namespace

tcurvedeviation measurecurvedeviation(const tintensity& t, const kit::BlocR8& binned, const texactbeads& beads,
                                      int threads) {
  const int32_t nq = binned.extent(1), na = binned.extent(2), nbeta = binned.extent(3);
  kit::check(t.q.length() == nq, "the q grid of the binned curves");
  const int64_t orientations = static_cast<int64_t>(na) * nbeta;
  const int team = static_cast<int>(std::max<int64_t>(1, std::min<int64_t>(threads, orientations)));
  std::vector<texactworkspace> work(static_cast<size_t>(team));
  std::vector<kit::ArrayR8> exact(static_cast<size_t>(team));
  for (kit::ArrayR8& segment : exact) genericfunctions::allocater8array(segment, kExactSegmentPoints);
  tcurvedeviation none;
  none.smallest = std::numeric_limits<double>::infinity();
  std::vector<tcurvedeviation> found(static_cast<size_t>(team), none);
  const bool pair_by_pair = foldpairbypair(beads.rows, nq);
#pragma omp parallel for schedule(dynamic, 1) num_threads(team)
  for (int64_t o = 0; o < orientations; ++o) {
    const size_t th = static_cast<size_t>(omp_get_thread_num());
    const int32_t i = static_cast<int32_t>(o % na), b = static_cast<int32_t>(o / na);
    const math::Vec3R8 u = orientationaxis(t, i, b);
    found[th].phase_floor = std::max(found[th].phase_floor, phasefloor(beads, u, t.q_max));
    double fold = departurefloor(beads, u, t.q_max);
    if (pair_by_pair) fold = std::min(fold, foldbound(beads, u, t.q_max));
    found[th].departure_floor = std::max(found[th].departure_floor, fold);
    for (int32_t first = 1; first <= nq; first += kExactSegmentPoints) {
      const int32_t n = std::min(kExactSegmentPoints, nq - first + 1);
      exactorientedcurve(beads, u, t.q, first, n, work[th], exact[th]);
      comparecurve(binned, i + 1, b + 1, t.q, first, n, exact[th], found[th]);
    }
  }
  tcurvedeviation all = none;
  for (const tcurvedeviation& f : found) join(all, f);
  if (all.values == 0) all.smallest = 0.0;
  const double zero_q = beads.rho_sum * beads.rho_sum;
  if (zero_q > 0.0)
    all.pair_weight = std::max(0.0, beads.rho_abs_sum * beads.rho_abs_sum - beads.rho2_sum) / zero_q;
  // No pair's term moves by more than q kFoldExcess times its length.
  const double extent = pairdistancebounds(*beads.positions, 1, beads.rows).upper;
  all.departure_floor = std::min(all.departure_floor, all.pair_weight * t.q_max * kFoldExcess * extent);
  return all;
}

tdeviationparts deviationparts(const tcurvedeviation& d, double q_max, double width) {
  const double fold = q_max * width * std::max(1.0, d.peak) / (2.0 * math::kPi);
  return tdeviationparts{.scaling = std::max(d.largest, fold),
                         .bound = d.pair_weight * q_max * width / 2.0,
                         .floor = std::hypot(d.phase_floor, d.departure_floor),
                         .phases = d.phase_floor,
                         .fold = d.departure_floor,
                         .width = width};
}

namespace {

// The share of the deviation that shrinks with the width: the scaling part
// taken kStepMargin times, at most the bound, in proportion to the width.
double scaledpart(const tdeviationparts& parts, double width) {
  return std::min(kStepMargin * parts.scaling, parts.bound) * (width / parts.width);
}

}  // namespace

double assureddeviation(const tdeviationparts& parts, double width) { return scaledpart(parts, width) + parts.floor; }

int64_t finerstepdivisor(const tcurvedeviation& d, double q_max, double width) {
  const tdeviationparts parts = deviationparts(d, q_max, width);
  if (!(parts.floor < kCurveTolerance)) return 0;
  const double needed = std::min(kStepMargin * parts.scaling, parts.bound) / (kCurveTolerance - parts.floor);
  constexpr int64_t kSteps[] = {1, 2, 5};
  constexpr int64_t kLargest = int64_t{1} << 62;
  for (int64_t decade = 1; decade <= kLargest / 10; decade *= 10)
    for (int64_t step : kSteps)
      if (static_cast<double>(step * decade) >= needed) return step * decade;
  return kLargest;
}

namespace {

namespace f = kit::fmt;

// The record's step_histogram: line with its three numbers as written (or
// as read where the line leaves one out).
std::string stepline(const tintensity& t) {
  const std::array<std::string, 3>& words = t.written.step_histogram;
  return std::string(kStepKey) + f::as_written(words[0], t.step_histogram) + " " +
         f::as_written(words[1], t.end_precision) + " " + f::as_written(words[2], t.plus_precision);
}

// The significant digits a named width may keep: as many as the line's
// columns hold, up to those a double keeps for sure.
constexpr int kMostStepDigits = 15;

// The tables of a named step pass this before the notice says their size.
constexpr double kSayTablesFrom = 1e9;

// "N bins, S of tables on this machine's P processors" (on "this run's T
// threads" where these are more), S as memorysize writes it.
std::string tablesize(int64_t bins, double bytes, const tstepbudget& budget) {
  const int threads = tablethreads(budget);
  const std::string counted =
      threads > budget.processors
          ? "this run's " + std::to_string(threads) + " threads"
          : "this machine's " + std::to_string(threads) + (threads == 1 ? " processor" : " processors");
  return std::to_string(bins) + " bins, " + genericfunctions::memorysize(bytes) + " of tables on " + counted;
}

std::string halfmemory(const tstepbudget& budget) {
  return "half the " + genericfunctions::runmemorywords(budget.memory);
}

// A named line: what it should do, and what it takes where that is much.
std::string namedclause(const tintensity& t, const tstepline& line, const tstepbudget& budget) {
  const double bytes = steptablebytes(t, line, budget);
  return std::string(kStepKey) + line.words + " should bring it within " + kCurveToleranceWords +
         (bytes > kSayTablesFrom ? " (" + tablesize(line.layout.n_cannals, bytes, budget) + ")" : "");
}

// "over R_expand: R", the size the bins are laid over (2.03 times it), as
// the run's refusal of bins short of the pairs writes it.
std::string overexpand(const tmodelpairs& model) {
  return "over R_expand: " + f::F_in_sentence(model.modeldistance(), 3);
}

// What the floor leaves whatever the bins: the single-precision phases
// alone, the fold of the pairs' angles about the single-precision pi alone,
// or the two joined, where the floor passes the tolerance.
std::string floorclause(const tdeviationparts& parts) {
  const std::string whatever = " of I(0), whatever its bins";
  const std::string phases = "the binned sum takes each bin's phase in single precision";
  const std::string fold = "each pair's distance along the axis from its angle to the axis folded about the "
                           "single-precision pi (short by up to " + f::significant_in_sentence(kFoldExcess, 2) +
                           " of the pair's extent across the axis)";
  if (!(parts.phases < kCurveTolerance))
    return phases + ", and that alone leaves this model's curve off by about " +
           f::significant_in_sentence(parts.phases, 2) + whatever;
  if (!(parts.fold < kCurveTolerance))
    return "the bins take " + fold + ", and that alone leaves this model's curve off by about " +
           f::significant_in_sentence(parts.fold, 2) + whatever;
  return phases + " and " + fold + ", and these leave this model's curve off by about " +
         f::significant_in_sentence(parts.floor, 2) + whatever;
}

// Why no bins the run can take bring the curve within the tolerance, at
// divisor k (0: the floor alone passes it), `named` its line where one fits
// the columns.
std::string unreachableclause(const tintensity& t, const tdeviationparts& parts, int64_t k,
                              const std::optional<tstepline>& named, const tstepbudget& budget,
                              const tmodelpairs& model) {
  const std::string none = std::string("bring it within ") + kCurveToleranceWords + ": ";
  if (k == 0) return "no bins " + none + floorclause(parts);
  // The bins of the line where one fits the columns, else of the widths
  // divided as they are.
  const double kd = static_cast<double>(k);
  const int64_t bins = named ? named->layout.n_cannals
                             : makebinlayout(t.step_histogram / kd, t.start_precision, t.end_precision,
                                             t.plus_precision / kd, t.max_distance)
                                   .n_cannals;
  const std::string needs = "that needs bins of about " + f::significant_in_sentence(parts.width / kd, 2) + " A, ";
  if (bins > kMostOrientedBins)
    return "no bins the histogram can hold " + none + needs + std::to_string(bins) + " bins, more than the " +
           std::to_string(kMostOrientedBins) + " it can hold";
  if (!named)
    return "no step_histogram: line the run reads writes the bins that " + none + needs + "the widths of " +
           stepline(t) + " divided by " + std::to_string(k);
  // Bins finer than the record's, which hold the model's pairs, never put
  // them all in the first bin: only the reach can refuse them.
  const thistogramfit fit = stepfit(t, *named, model);
  if (fit.is == thistogramfit::verdict::short_reach)
    return "no bins that hold the model's pairs " + overexpand(model) + " " + none + needs + "and those of " +
           std::string(kStepKey) + named->words + " hold distances below " +
           f::F_in_sentence(histogramreach(fit.layout), 3) + " A, short of the model's largest distance, " +
           f::F_in_sentence(fit.largest, 3) + " A";
  return "no bins this run can take " + none + needs + tablesize(bins, steptablebytes(t, *named, budget), budget) +
         ", more than " + halfmemory(budget);
}

// The finest step the run takes and what it should leave, or that no bins
// finer than the record's fit the budget or hold the model's pairs.
std::string finestclause(const tintensity& t, const std::optional<tstepline>& finest, const tdeviationparts& parts,
                         const tstepbudget& budget, const tmodelpairs& model) {
  if (!finest && !fineststep(t, budget, nullptr))
    return "no bin width of three digits finer than its own fits in " + halfmemory(budget);
  if (!finest)
    return "no bin width of three digits finer than its own that fits in " + halfmemory(budget) +
           " holds the model's pairs " + overexpand(model) + " (its largest distance " +
           f::F_in_sentence(model.largest(), 3) + " A)";
  return "the finest this run can take, " + std::string(kStepKey) + finest->words + " (" +
         tablesize(finest->layout.n_cannals, steptablebytes(t, *finest, budget), budget) +
         "), should leave it off by at most about " + f::significant_in_sentence(assureddeviation(parts, finest->width), 2);
}

// What finer bins do: the line that should bring the curve within the
// tolerance, or why none the run can take would and the finest it can.
std::string finerbinsclause(const tcurvedeviation& d, const tintensity& t, double width, const tstepbudget& budget,
                            const tmodelpairs& model) {
  const tdeviationparts parts = deviationparts(d, t.q_max, width);
  const int64_t k = finerstepdivisor(d, t.q_max, width);
  std::optional<tstepline> named;
  if (k > 0) {
    named = dividedstep(t, static_cast<double>(k), kMostStepDigits, false);
    if (named && runtakes(t, *named, budget, &model)) return namedclause(t, *named, budget);
  }
  const std::optional<tstepline> finest = fineststep(t, budget, &model);
  if (k > 0 && finest && assureddeviation(parts, finest->width) <= kCurveTolerance)
    return namedclause(t, *finest, budget);
  return unreachableclause(t, parts, k, named, budget, model) + "; " + finestclause(t, finest, parts, budget, model);
}

}  // namespace

std::string curvedeviationnotice(const tcurvedeviation& d, const tintensity& t, const tstepbudget& budget,
                                 const tmodelpairs& model) {
  if (!(d.largest > kCurveTolerance)) return "";
  const tbinlayout L =
      makebinlayout(t.step_histogram, t.start_precision, t.end_precision, t.plus_precision, t.max_distance);
  const double width = widestbin(L, t.max_distance);
  return "Notice: the curve may be off by about " + f::significant_in_sentence(d.largest, 2) +
         " of I(0): measured against the exact pair sum |sum rho e^(iq.r)|^2 of this model, it strays by more "
         "than " + kCurveToleranceWords + " of I(0) from q = " + f::F_in_sentence(d.q_from, 5) +
         " 1/A on, its bins of " + f::shortest(width) + " A (" + stepline(t) + ") rounding the model's distances; " +
         finerbinsclause(d, t, width, budget, model) + ".";
}

std::string belowzeronotice(const tcurvedeviation& d, const tintensity& t) {
  if (d.below_zero == 0) return "";
  return "Notice: " + std::to_string(d.below_zero) + " of the " + std::to_string(d.values) + " intensities " +
         (d.below_zero == 1 ? "lies" : "lie") + " below 0 (the smallest " + f::significant_in_sentence(d.smallest, 2) +
         " of I(0), before scale_factor: and background:), which no pair sum |sum rho e^(iq.r)|^2 can be: the "
         "bins of " + stepline(t) + " round this model's distances.";
}

}  // namespace intensity
