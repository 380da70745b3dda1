#pragma once
// How far the binned curve of a bead run lies from the exact one. The
// oriented intensity rounds every projected pair distance to its bin, which
// damps the pair part of the curve by about sinc(q w / 2) (w the bin width)
// and folds into it the model's own intensity at 2 pi m / w +- q along the
// same axis, for every whole m: the speckle of a random model (large where
// few beads or densities that nearly cancel make sum rho^2 large beside
// (sum rho)^2), and on a lattice the replicas of the whole small-q curve
// about its reciprocal-lattice points. No bound from the model's sums tells
// these apart, so the run measures the deviation: for every orientation of
// the grid and every q it forms the exact sum
//
//     I(q) = F(q)^2 |sum_i rho_i e^(i q u.r_i)|^2 / (sum_i rho_i)^2
//
// in double precision (F the bead amplitude, 1 for point beads) and
// compares the binned curve with it, and it says so when the two part by
// more than 1e-3 of I(0), or when the binned curve, which no such sum can
// be, falls below 0. A curve that strays gets the bins that should bring it
// within 1e-3, as a step_histogram: line the run takes, or, where no bins
// the run can take would, the reason and what the finest it can take should
// leave.
#include <cstdint>
#include <string>

#include "geometry/vector.hpp"
#include "intensity/finerbins.hpp"
#include "intensity/tintensity.hpp"
#include "runtime/array.hpp"

namespace intensity {

// How far a binned curve may lie from the exact sum before the run says so,
// in units of I(0).
inline constexpr double kCurveTolerance = 1e-3;
inline constexpr const char* kCurveToleranceWords = "1e-3";  // as the notices write it

// A bead's phase e^(i q x) is carried from one q of the grid to the next by
// one complex multiplication with e^(i dq x); each adds about one rounding,
// so after this many steps it is taken afresh from its sine and cosine, and
// no phase strays by more than some 1e-14 from its direct value.
inline constexpr int32_t kPhaseReseedSteps = 32;

// Beads whose phases are carried together through the q grid: their
// projections, phases and steps (6 doubles each) stay in the first-level
// cache. A multiple of kPhaseLanes.
inline constexpr int32_t kPhaseBlockBeads = 512;

// Partial sums a block's amplitude is summed in, bead k into lane k mod
// kPhaseLanes, joined in one fixed order: the order never depends on the
// thread, and the lanes leave the compiler room to vectorise.
inline constexpr int32_t kPhaseLanes = 8;

// The beads of an exact sum: rows 1 .. rows of a position table (x, y, z
// and the density ratio in columns 1 to 4), as points (amplitude 1) or as
// spheres of the given radius (beadamplitude), with the sum of their
// densities, which normalises the curve to 1 at q = 0, and the sums of
// their sizes, squares and fourth powers, which bound what the bins and the
// rounding of the binned sum can move.
struct texactbeads {
  const kit::MatrixR8* positions = nullptr;
  int32_t rows = 0;
  bool spheres = false;
  double radius = 0.0;
  double rho_sum = 0.0;
  double rho_abs_sum = 0.0;
  double rho2_sum = 0.0;
  double rho4_sum = 0.0;
};

// The beads of rows 1 .. rows of positions (at most its rows; the sums of
// their densities taken in row order).
texactbeads exactbeads(const kit::MatrixR8& positions, int32_t rows, bool spheres, double radius);

// q points whose exact sums are formed at a time: the grid is taken a
// segment at a time, so that a thread's work space stays small whatever
// points_profile: asks.
inline constexpr int32_t kExactSegmentPoints = 1024;

// One thread's work space for exactorientedcurve, allocated once (zero): a
// block's projections, densities, phases and phase steps, and the real and
// imaginary amplitude at every q of a segment.
struct texactworkspace {
  kit::ArrayR8 x, rho, c, s, step_c, step_s;
  kit::ArrayR8 re, im;
  texactworkspace();
};

// The exact curve of the beads along the unit axis u at the n points
// q(first) .. q(first + n - 1) (n at most kExactSegmentPoints) of the grid
// q, which must be uniform (q(j) = j q(1), as the run lays it), into
// curve(1 .. n). Each bead's phase is taken directly at q(first), then
// advanced through the points by multiplication and taken afresh every
// kPhaseReseedSteps points; the beads are summed block by block in row
// order, in lanes joined in a fixed order, so the result depends on nothing
// but the arguments.
void exactorientedcurve(const texactbeads& beads, const math::Vec3R8& u, const kit::ArrayR8& q, int32_t first,
                        int32_t n, texactworkspace& w, kit::ArrayR8& curve);

// What the comparison of the binned curves with the exact sums found, over
// every q and orientation of the grid.
struct tcurvedeviation {
  double largest = 0.0;  // the largest |binned - exact|, in units of I(0)
  double q_from = 0.0;   // the first q where it passes kCurveTolerance; 0 where it never does
  int64_t values = 0;    // the binned values compared
  int64_t below_zero = 0;
  double smallest = 0.0;  // the smallest binned value
  double peak = 0.0;      // the largest exact value
  // sum over the pairs i != j of |rho_i rho_j|, over (sum rho)^2: no bin
  // moves a pair's term by more than q w / 2 times its share of it.
  double pair_weight = 0.0;
  // What the binned sum's single-precision phases alone leave at the
  // largest q (phasefloor), the most over the orientations.
  double phase_floor = 0.0;
  // What the projected distances' fold alone leaves at the largest q, the
  // most over the orientations: along each its three deviations
  // (departurefloor) or, where the model's pairs are few (foldpairbypair)
  // and it is less, the most the pairs folded along it can move the curve
  // (foldbound); never more than any fold can move the curve,
  // pair_weight q kFoldExcess times a bound of the model's largest distance.
  double departure_floor = 0.0;
};

// The binned curve takes each bin's phase q B in single precision
// (phasecosine): the phase is rounded by up to 2^-24 of itself and the
// cosine by up to 2^-24, for every bin, whatever its width. Summed over the
// pairs as the random errors they are, that leaves about
//
//     3 2^-24 sqrt(P0 / 12 + q^2 P2 / 6) / (sum rho)^2
//
// at q along the axis u (three standard deviations: the largest of the
// many values compared), with P0 = sum_{i != j} (rho_i rho_j)^2 and
// P2 = sum_{i != j} (rho_i rho_j)^2 (x_i - x_j)^2, x the projection on u,
// formed from the beads' sums in one pass. Beside 1e-3 it is small but
// where the densities nearly cancel, which makes (sum rho)^2 small, or the
// beads are many thousands.
double phasefloor(const texactbeads& beads, const math::Vec3R8& u, double q);

// The bins take each pair's projected distance as projecteddistance gives
// it, which folds an angle past the right angle about the single-precision
// pi: that shortens the distance by up to kFoldExcess |v_perp| (v_perp the
// pair's extent across the axis u), which no bin width changes. Each term
// rho_i rho_j cos(q x) of the pairs i != j moved by up to
// q kFoldExcess |v_perp| times a sine (mean square 1/2), counted as
// phasefloor counts its terms, over the pairs as the random errors they
// are, that leaves about
//
//     3 q kFoldExcess sqrt(Pp / 2) / (sum rho)^2
//
// at q (three standard deviations), with
// Pp = sum_{i != j} (rho_i rho_j)^2 |v_perp,ij|^2 formed from the beads'
// sums in one pass. It passes 1e-3 where the densities nearly cancel, or
// for pairs hundreds of A apart. For a few pairs it may pass the most the
// fold can move the curve, which the measure takes then (departure_floor).
// The phases' share grows with the pair's extent along the axis, this one
// with its extent across it. (Within two degrees of the axis the
// single-precision cosine series takes the distance to some 6e-8 of the
// pair's length, as much as the phase's own rounding; this leaves such
// pairs, a few in ten thousand of a random model's, out.)
double departurefloor(const texactbeads& beads, const math::Vec3R8& u, double q);

// Whether the measure takes the fold's share pair by pair (foldbound): where
// the pairs of `beads` beads are no more than the beads times the q
// `points`, so that it costs no more than the exact sums themselves. Few
// beads are where the fold's three deviations (departurefloor) pass what it
// does.
bool foldpairbypair(int32_t beads, int32_t points);

// The most the fold can move the curve along u up to q, pair by pair: only
// the pairs whose vector as the histogram takes it (from the lower row of
// the beads to the higher) lies more than a right angle from u are folded,
// each shortened by s / q = kFoldExcess |v_perp|, which moves its term
// 2 rho_i rho_j cos(q x) by at most 2 |rho_i rho_j| (s min(1, q x) + s^2 / 2),
// over (sum rho)^2. Two beads whose vector lies within a right angle of
// every axis of the grid are never folded, and a pair across the axis
// (x near 0) hardly moves.
double foldbound(const texactbeads& beads, const math::Vec3R8& u, double q);

// The binned curves `binned` (q by in-plane by plane angle, normalised to 1
// at q = 0, before scale_factor and background) of the record's orientation
// grid and q grid, each compared with the exact sum of the beads along its
// axis, the orientations shared among `threads` threads (at least 1), each
// with its own work space; the result is the same for any thread count.
tcurvedeviation measurecurvedeviation(const tintensity& t, const kit::BlocR8& binned, const texactbeads& beads,
                                      int threads);

// The notice of a curve whose measured deviation passes kCurveTolerance:
// how far, from which q, against what, the bins of the record's
// step_histogram:, and what finer bins do. It names the line of the
// smallest divisor (finerstepdivisor) the run takes as written
// (dividedstep) within the budget and over the model (runtakes), with its
// bins and tables where these pass 1 GB; else the finest step the run takes
// where that does; else why no bins the run can take bring the curve within
// the tolerance (the single-precision floor, the bins the histogram can
// hold, the columns, bins that end short of the model's pairs over
// R_expand:, the budget) and the finest step the run takes with the
// deviation it should leave at most (assureddeviation). A step is named
// only where that deviation, the fold's share counted, stays within the
// tolerance. "" when the curve holds.
std::string curvedeviationnotice(const tcurvedeviation& d, const tintensity& t, const tstepbudget& budget,
                                 const tmodelpairs& model);

// The notice of a curve with values below 0: how many of how many, the
// smallest, and why; "" when there is none.
std::string belowzeronotice(const tcurvedeviation& d, const tintensity& t);

// How much finer bins should leave of the deviation: the measured
// deviation at the widest bin w of the record shrinks with the width, as the
// folds of a random model's speckle do, and so does the fold that meets a
// lattice's replica of the curve's peak, q_max w I_max / (2 pi) (I_max the
// larger of 1 and the peak); the larger of the two is what scales. No bin
// moves a pair's term by more than q w / 2, so neither can pass
// pair_weight q_max w / 2. The floor stays whatever the width: the
// single-precision phases and the projected distances' fold, two random
// errors of their own, joined as such (the root of the sum of their
// squares).
struct tdeviationparts {
  double scaling = 0.0;  // the larger of the measured deviation and the fold, at width w
  double bound = 0.0;    // pair_weight q_max w / 2
  double floor = 0.0;    // phase_floor and departure_floor joined
  double phases = 0.0;   // phase_floor, the phases' share
  double fold = 0.0;     // departure_floor, the fold's share
  double width = 0.0;    // w
};
tdeviationparts deviationparts(const tcurvedeviation& d, double q_max, double width);

// The deviation finer bins of widest bin `width` should stay within at
// most: the scaling part taken kStepMargin times, at most the bound, in
// proportion to the width, and the whole floor, the phases' and the fold's.
// Bins are named as bringing the curve within kCurveTolerance only where
// this does.
double assureddeviation(const tdeviationparts& parts, double width);

// Deviations measured at bins k times finer (k of 2 to 100) came out up to
// 1.5 times the measured deviation over k (random models whose few
// orientations catch a pair near a bin's edge at one width and not at the
// other): a named step counts on twice it.
inline constexpr double kStepMargin = 2.0;

// The divisor of the bin widths that should bring a curve within
// kCurveTolerance: the smallest k of 1, 2, 5, 10, 20, 50, ... whose widths
// keep assureddeviation within it; 0 when the floor alone, the phases' and
// the fold's share joined, passes it. The fold's share counts here as in
// what the finest step leaves: left out, it let bins be named that the fold
// alone kept off 1e-3 (two beads on x 600 A apart at 1 and -0.85, on axes
// 5 degrees from z, whose fold moves their curve by 0.0024, were named bins
// of 3.47e-05 A, which left 0.0029). Both
// widths of step_histogram: divided by k keep a short decimal (0.05 gives
// 0.025, 0.01, 0.005, ...) and a fine zone of k times its whole number of
// fine steps.
int64_t finerstepdivisor(const tcurvedeviation& d, double q_max, double width);

}  // namespace intensity
