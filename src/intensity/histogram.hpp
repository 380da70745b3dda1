#pragma once
// The weighted pair-distance histogram of a bead table: the bin layout (a
// zone of fine bins after the first bin, then regular bins), the bin index
// of a distance, and the histogram of every size group's pairs, chunk by
// chunk, in parallel blocks of rows.
#include <cstdint>
#include <string>

#include "intensity/tintensity.hpp"
#include "runtime/array.hpp"
#include "util/vector_clones.hpp"

namespace intensity {

// The bin layout of regular width s with fine bins of width p from a to e.
// Without a fine zone (e <= a or p <= 0) e is taken as a, so every distance
// gets the index nint(d / s) + 1.
struct tbinlayout {
  double s = 0.0;
  double a = 0.0;
  double e = 0.0;
  double p = 0.0;
  int64_t n_delta = 0;    // fine bins
  int64_t n_cannals = 0;  // n_delta + ceil(dmax / s) + 10
  // Beyond the fine zone a distance d takes the bin
  // beyond_offset + nint((d - beyond_origin) / s). The regular bins follow
  // the last fine bin, at e, in steps of s: a zone that ends on a regular
  // bin (e - a a whole number of steps s) counts them from 0, with
  // beyond_offset = 1 - nint((e - a) / s) + n_delta; any other zone counts
  // them from e, the bin nint(a / s) + 1 + n_delta.
  double beyond_origin = 0.0;
  int64_t beyond_offset = 1;
};

// The fine bins of width p from a to e: (e - a) / p rounded to the nearest
// whole number when that many steps end at e within the rounding of reading
// the three lengths (0.3 / 0.05 reads as 5.999999999999999 and counts 6),
// else -1: the zone does not hold a whole number of fine steps. p above 0.
double wholefinebins(double a, double e, double p);

// The layout for regular width s, fine zone a to e of width p, covering dmax.
// s must be positive. A zone that does not hold a whole number of fine steps
// (wholefinebins) ends at its last fine bin, a + n_delta p: the bins and the
// index agree, whatever the zone; a run refuses such a zone before its bins
// are laid.
tbinlayout makebinlayout(double s, double a, double e, double p, double dmax);

// Bin positions B(1) .. B(n_cannals) into bins (allocated with n_cannals
// elements): B(1) = 0, regular steps of s, and the fine bins a + j p laid
// once, where a regular bin first falls into (a, e]; never past the table.
void laybins(const tbinlayout& layout, kit::ArrayR8& bins);

// The bin of a distance: nint(d/s) + 1 up to a, nint(a/s) + 1 + nint((d-a)/p)
// in the fine zone, beyond_offset + nint((d - beyond_origin)/s) beyond it,
// nint rounding half away from zero; an index below 1 is 1. With a = 0 every
// distance lands in the bin laybins puts nearest to it. The result may
// exceed n_cannals (a distance beyond the table).
int64_t binindex(const tbinlayout& layout, double d);

// The widest bin a pair of a model whose histogram covers max_distance
// lands in: the regular width, or the fine width when the fine zone reaches
// max_distance.
double widestbin(const tbinlayout& layout, double max_distance);

// The record's histogram of the step it asks for: the layout over its
// max_distance, n_cannals, and hist_bins (laid) and hist_distances (zero),
// n_cannals long. A bin count the arrays cannot index stops the run
// (checkbincount). Returns the layout.
tbinlayout laydistancehistogram(tintensity& t);

// Pairs whose bin lies beyond the table: how many, and the first of them in
// the order of the pair loop.
struct tbeyond {
  int64_t count = 0;
  int64_t first_k = 0;
  double first_d = 0.0;
  void add(int64_t k, double d, int64_t pairs = 1) {
    if (pairs < 1) return;
    if (count == 0) {
      first_k = k;
      first_d = d;
    }
    count += pairs;
  }
};

// Rows of a chunk that one block histogram takes: pairs (i, j) with i in a
// block and i < j up to the group's end are summed, in loop order, into a
// zeroed block histogram; the block histograms are added in ascending block
// order, so the sums do not depend on the thread count. The blocks of a
// chunk run on the threads of the parallel run time.
inline constexpr int64_t kPairBlockRows = 4096;

// The histogram of the position table: the bins of the record's step, fine
// zone and max_distance; every size group (rows of infos_shapes, column 3 its
// bead count) in chunks of `divisor` rows (no more chunks than its rows plus
// one, and one for a divisor below one row), each chunk's rows paired with
// every later row of the group, so that every pair is counted once whatever
// the chunk size; the groups weighted by
// calculefactorgauss and brought to the scale of n_positions beads; then the
// density constants of the rows entered. Sets n_cannals, hist_bins,
// hist_distances, divide_hist, elect_normal and elect_mult.
void makeallposhistdistance(tintensity& in_intensity, const kit::MatrixR8& positions,
                            const kit::MatrixR8& infos_shapes, int32_t tip_polydispersion);

// The older single-group histogram of the bins of loadhistogramdistance:
// bin int(d/s) (0 counted in 1), weight rho_i rho_j / elect_normal^2 (no road
// calls it).
void makehistogramdistance(tintensity& o_intensity, const kit::MatrixR8& positions);

// Test hook: when set, makeallposhistdistance adds every pair to these
// per-bin counts (allocated with n_cannals elements by the call).
kit::Array<int64_t, 1>*& paircountshook();

// The instruction set whose build of the vector pass over the pairs
// makeallposhistdistance runs: the widest the processor runs, unless a test
// sets another one the processor runs (each build gives the same bytes).
genericfunctions::tvectorset& pairpassset();

// The instruction set of the build of that pass which the last
// makeallposhistdistance ran, as the build itself names it (the baseline
// before any ran): a dispatch that reaches another build than it chose
// shows here.
genericfunctions::tvectorset pairpassran();

}  // namespace intensity
