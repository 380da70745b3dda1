#pragma once
// The derived sizes and the arrays of the intensity record: the largest
// distance, the bin count and width, the q grid, the zeroed intensity arrays
// and the histogram arrays laid out by intensity mode. Nothing here computes a
// histogram or an intensity.
#include <cstddef>
#include <cstdint>

#include "intensity/tintensity.hpp"
#include "runtime/array.hpp"

namespace intensity {

// The factor between the model's largest distance and the largest distance
// the histogram covers: the single-precision 2.03.
inline constexpr double kDistanceCover = static_cast<double>(2.03f);

// The most fine bins, and the most regular bins, that makebinlayout counts
// (10^15): a step finer than that gives a bin count that is a bound, not the
// count asked.
inline constexpr int64_t kMostCountedBins = 1000000000000000;

// The bins a histogram step asks for: `n_bins` over `cover`, the distance
// the histogram covers (kDistanceCover times the model's largest distance).
// More than `most`, the bins its tables can index, stop the run (code 4
// naming step_histogram:, led by step_line, the line of configure.dat that
// gives it, from 1; 0 for none) with the count asked, both distances and the
// most there can be; a count from kMostCountedBins on is given as that
// bound.
void checkbincount(int64_t n_bins, int64_t most, double cover, size_t step_line);

// max_distance := 2.03 in_max_distance; n_positions := total_positions; the
// bin rule (deterministic: 2N bins over max_distance; Monte Carlo: the
// configured step, ceil(max_distance / step) bins, none when the step is not
// positive); then the q grid and the zeroed intensity3d.
void loadintensity(tintensity& in_intensity, double in_max_distance, int64_t total_positions, bool deterministic);

// n_alpha = n_beta = 1 in modes 0 to 4 and 6; q and intensity3d of the record
// through the allocation family. With x the grid is x (n_points_profile
// becomes its length) and y3d is zeroed too.
void load_intensity_q_mt(tintensity& in_intensity);
void load_intensity_q_mt(tintensity& in_intensity, const kit::ArrayR8& x, kit::BlocR8& y3d);

// The same grid and zeroed array into the caller's arrays; the record's
// orientation counts stay.
void load_q_mt(const tintensity& in_intensity, kit::ArrayR8& q, kit::BlocR8& intensity3d);

// q and the one-dimensional intensity of the record (no road calls it).
void loadq_arr(tintensity& in_intensity);
void loadq_arr(tintensity& in_intensity, const kit::ArrayR8& x, kit::MatrixR8& y2d);

// q(i) = i (q_max / n) for i = 1 .. n, the quotient formed once.
void fillqgrid(const tintensity& in_intensity, kit::ArrayR8& q);
// The last q of that grid, the record's own q points (0 for none).
double lastgridq(const tintensity& in_intensity);

// Histogram arrays by intensity mode. First variant: modes 1 and 5 lay out
// the bins only, at the bin index; mode 3 the full layout. Second variant:
// modes 1 and 3 the full layout (bins k * step, zero histogram), mode 5 the
// bins only, unfilled. Any other mode lays out nothing. The arrays are
// allocated directly; a failure stops with the routine's own text.
void loadhistogramdistancei(tintensity& o_intensity);
void loadhistogramdistance(tintensity& o_intensity);

}  // namespace intensity
