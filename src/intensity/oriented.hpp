#pragma once
// Oriented scattering of a bead model: for every orientation of the grid
// (in-plane angle alpha, plane angle beta) the histogram of the bead-pair
// distances projected on the orientation's axis, the intensity along that
// axis, and the merged histogram file of the saved orientations.
//
// Every orientation's pairs are cut into fixed blocks (by rows, within the
// chunks of each size group, whose size is the divisor cut to whole rows;
// independent of the thread count). A chunk's rows pair with every later
// row of their group, so every pair is counted whatever the chunk size.
// Orientations and blocks run as tasks on the whole thread team, each block
// into its own histogram, and the block histograms join their orientation in
// block order, so every output is the same for any thread count. The intensity of a complete orientation is
// computed in parts of a few q points, each by any thread.
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <string>
#include <string_view>

#include "angles/pi.hpp"
#include "geometry/series.hpp"
#include "geometry/vector.hpp"
#include "intensity/debye.hpp"
#include "intensity/histogram.hpp"
#include "intensity/tintensity.hpp"
#include "runtime/array.hpp"

namespace intensity {

// Histogram step of intensity mode 5; fills intensity3d with the curve of
// every orientation normalised to 1 at q = 0 (before scale_factor and
// background, which scaleorientedintensity brings in), the density
// measures, self_scattering, divide_hist (the chunks of the last group with
// beads) and what loadhistogramdistancei sets, and writes "H-<base>.dat" (two
// columns per saved orientation, in plane-then-in-plane order). The
// histograms hold the self pairs in bin 1 unless diagonal is 1; the
// intensity counts each bead's own scattering once either way. With many the beads
// scatter as points: they take the volume of a bead of 1 A, which cancels,
// whatever the record's radius_ball; otherwise each carries the amplitude of
// a sphere of radius_ball.
void makeallposhistdistanceorientedopti(tintensity& in_intensity, const kit::MatrixR8& positions,
                                        const kit::MatrixR8& infos_shapes, int32_t tip_polydispersion, bool many,
                                        std::string_view file_pattern_out);

// The normalised curves I of intensity3d as the run writes them:
// background + scale_factor * I, each value once.
void scaleorientedintensity(tintensity& in_intensity);

// The intensity along one orientation from its histogram H(1 .. n_b) and bin
// positions B: background + scale factor * (self_term F^2 + S) / (V^2 e^2
// N^2), S the cosine sum of the bins, F the bead amplitude when in_form;
// written to intensity3d(1 .. n_q, i_alpha, i_beta). self_term is the beads'
// own scattering at the histogram's scale (V^2 times the sum of rho^2 over
// the beads for one size group) when H leaves the self pairs out, and minus
// that when H holds them in bin 1, where S counts each twice.
void calculedebyepantosorientedi(const kit::ArrayR8& in_hist_distances_total, const kit::ArrayR8& in_hist_bins,
                                 double radius, int64_t n_q, double scale_factor, double background, double n_beads,
                                 double elect_normal, double self_term, const kit::ArrayR8& in_q,
                                 kit::BlocR8& intensity3d, int32_t i_alpha, int32_t i_beta, bool in_form);

// The cosine of a pair's phase y: the single-precision series below 0.005,
// above it the single-precision library cosine (also beyond 100000, where
// the series' powers overflow).
inline double phasecosine(double y) {
  return y < kSeriesLimit ? math::aproxcos(static_cast<float>(y))
                          : static_cast<double>(std::cos(static_cast<float>(y)));
}

// The unit axis of orientation (in-plane angle i, plane angle b, both from
// 0) of the record's grid: (cos a sin b, sin a sin b, cos b) with
// a = i alpha_step + alpha_0 and b = b beta_step + beta_0 (radians).
math::Vec3R8 orientationaxis(const tintensity& t, int32_t i, int32_t b);

// Whether orientation (i, b), both from 0, keeps its histogram.
bool savedorientation(int64_t i, int64_t b, int64_t n_alpha, int64_t n_beta, int64_t save_alpha, int64_t save_beta);

// The orientations of the record's grid that keep their histogram.
int64_t savedorientations(const tintensity& t);

// Cells a block histogram holds beyond its bins: the pair loop's scratch
// cell and room to pad it to whole cache lines.
inline constexpr int64_t kOrientedSpareCells = 16;

// The most bins an oriented histogram may have: its 32-bit index runs over
// the bins and the spare cells.
inline constexpr int64_t kMostOrientedBins = std::numeric_limits<int32_t>::max() - kOrientedSpareCells;

// The bytes of the tables the oriented pass holds for n_cannals bins on
// `threads` threads over `orientations` orientations, `saved` of them saved:
// the bin positions, the merged histograms of the saved orientations (two
// columns each), and the block histograms and the two sums of every
// orientation slot the pass takes (the most, whatever the blocks). In
// double, so that no product of counts overflows. A run whose tables would
// not fit the memory it may take stops before it makes them; the curve
// notice counts the bins it names by it.
double orientedtablebytes(int64_t n_cannals, int64_t saved, int threads, int64_t orientations);

// How far the single-precision pi lies above pi, 8.74e-8: projecteddistance
// folds an angle past the right angle about it, which shortens the pair's
// projected distance by up to this times the pair's extent across the axis,
// whatever the bins.
inline constexpr double kFoldExcess = math::kPi - std::numbers::pi;

// The projected distance of a pair: the length of v's projection on the axis
// from the angle between them, folded below the right angle, the series
// within two degrees; the cosine argument clamped to [-1, 1], and a zero
// vector projecting to 0.
double projecteddistance(const math::Vec3R8& v, const math::Vec3R8& axis);

// Adds to hist (n_cannals bins, and one cell of scratch after them) the
// weight v2 ((rho_q rho_p) w) of every pair p < q (p <= q with dig 0) of rows
// first .. last at the bin of its projected distance on the axis. With
// literal every pair takes projecteddistance, in pair order; otherwise the
// bin comes from the per-bead projections wherever it is certain, and the
// same bins result. proj holds at least `rows of positions` values of work
// space. Pairs beyond the table are counted in beyond and skipped; the
// scratch cell is left 0.
void orientedpairs(const tbinlayout& layout, const kit::MatrixR8& positions, int64_t first, int64_t last,
                   int32_t dig, const math::Vec3R8& axis, double w, double v2, double* proj, double* hist,
                   tbeyond& beyond, bool literal = false);

// What the fast bin rule of a set of rows needs: the per-bead projections
// decide a pair's bin wherever that bin is certain to be the literal one;
// the other pairs take the literal projection.
struct tpairrule {
  double a = 0.0, e = 0.0;
  double band = 0.0;  // the largest departure of the fast value from the literal one
  double inv_s = 0.0, inv_p = 0.0;
  double tol_s = 0.0, tol_p = 0.0;  // the band and the quotient's rounding, in units of s and p
  double koff2 = 0.0, koff3 = 0.0;  // the index offsets of the fine zone and beyond it
  double origin3 = 0.0;             // where the regular bins beyond the fine zone count from
  double low = 0.0;  // below this fast value the literal path decides (near-coincident beads)
  double a_unsafe = 0.0, e_unsafe = 0.0;  // 1.0 when the zone edge needs the literal path
  double k_last = 0.0;  // the bin count
  double u_high = 0.0, u_low = 0.0;  // without a fine zone: the range of d / s taking the fast bin
  bool one_zone = false;  // no fine zone, and the edge a = e needs no literal path
  bool bounded = false;   // one zone, and every fast value within the table and above the tiny limit
  int64_t first = 1, last = 0;  // the rows projected
  bool uniform = false;  // every row of the set has the density rho
  double rho = 0.0;
};

// The projections of rows first .. last on the axis into proj (row r at
// proj[r - 1]; proj holds at least `rows of positions` values) and the fast
// rule of those rows.
void projectrows(const tbinlayout& layout, const kit::MatrixR8& positions, int64_t first, int64_t last,
                 const math::Vec3R8& axis, double* proj, tpairrule& rule);

// Adds to hist (n_cannals bins, then hist[n_cannals], a scratch cell that
// takes meaningless sums) the weight v2 ((rho_q rho_p) w) of every pair of
// rows p0 <= p <= p1 and p + dig <= q <= q_end at the bin of its projected
// distance on the axis; the rows lie within those that projectrows projected
// into proj and rule. The pairs of one row are added in tiles, in pair
// order, except that those whose bin the projections leave uncertain follow
// the tile's others. With one weight for every pair and a bounded rule the
// order cannot change a sum, and the rows then take their partners a span
// at a time. Pairs beyond the table are counted in beyond and skipped.
void pairrows(const tbinlayout& layout, const kit::MatrixR8& positions, const tpairrule& rule, const double* proj,
              int64_t p0, int64_t p1, int64_t q_end, int32_t dig, const math::Vec3R8& axis, double w, double v2,
              double* hist, tbeyond& beyond);

// About the pairs of one block: the rows of a chunk are cut into stretches of
// at least this many pairs (a stretch ends with its row, and with its chunk),
// and the stretches of a size group are packed into blocks of this many
// pairs or more (of 64 per bin when that is more, so that adding a block's
// histogram stays cheap beside its pairs). The blocks depend only on the
// groups, the chunk size and the bins.
inline constexpr int64_t kOrientedBlockPairs = int64_t{1} << 20;

// Test hook: when set, the orientations run as one orientation per thread
// under a static schedule per plane angle (their blocks in order on that
// thread) instead of orientation-and-block tasks on every thread.
bool& orientationperthreadhook();

// Test hook: when above 0, the pairs of a block instead of
// kOrientedBlockPairs (small models then get many blocks).
int64_t& orientedblockpairshook();

// The four-character label of a plane angle in whole degrees, rounded to
// the nearest: "0030" for 29.9999 degrees; a value that does not fit (below
// 0, or 10000 and above) shows "*".
std::string planelabel(double beta);

// Stops the run with code 4, naming "plane_angle:", the plane angles in
// degrees and the rule, when a plane of the grid has no label (one holds
// "*") or two planes share a label.
void checkplanelabels(const tintensity& in_intensity);

}  // namespace intensity
