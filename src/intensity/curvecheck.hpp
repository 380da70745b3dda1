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
// be, falls below 0.
#include <cstdint>
#include <string>

#include "geometry/vector.hpp"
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
// densities, which normalises the curve to 1 at q = 0.
struct texactbeads {
  const kit::MatrixR8* positions = nullptr;
  int32_t rows = 0;
  bool spheres = false;
  double radius = 0.0;
  double rho_sum = 0.0;
};

// The beads of rows 1 .. rows of positions (at most its rows; the sum of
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
};

// The binned curves `binned` (q by in-plane by plane angle, normalised to 1
// at q = 0, before scale_factor and background) of the record's orientation
// grid and q grid, each compared with the exact sum of the beads along its
// axis, the orientations shared among `threads` threads (at least 1), each
// with its own work space; the result is the same for any thread count.
tcurvedeviation measurecurvedeviation(const tintensity& t, const kit::BlocR8& binned, const texactbeads& beads,
                                      int threads);

// The notice of a curve whose measured deviation passes kCurveTolerance:
// how far, from which q, against what, the bins of the record's
// step_histogram: and the step that brings it within the tolerance
// (finerstep); "" when it holds.
std::string curvedeviationnotice(const tcurvedeviation& d, const tintensity& t);

// The notice of a curve with values below 0: how many of how many, the
// smallest, and why; "" when there is none.
std::string belowzeronotice(const tcurvedeviation& d, const tintensity& t);

// The divisor of the bin widths that should bring a curve within
// kCurveTolerance: the smallest k of 1, 2, 5, 10, 20, 50, ... at or above
// both the measured deviation over kCurveTolerance (the deviation shrinking
// in proportion to the width, as the folds of a random model's speckle do)
// and q_max w I_max / (2 pi kCurveTolerance), w the widest bin and I_max the
// larger of 1 and the curve's peak: with bins k times finer only every k-th
// fold is left, each weighing about q w / (2 pi m), and on a lattice one of
// them may meet a replica of the curve's peak whatever the deviation
// measured now. Both widths of step_histogram: divided by k keep a short
// decimal (0.05 gives 0.025, 0.01, 0.005, ...) and a fine zone of k times
// its whole number of fine steps.
int64_t finerstepdivisor(const tcurvedeviation& d, double q_max, double width);

}  // namespace intensity
