/*
 * Turns the scalar settings of the intensity record into array sizes, then allocates and fills the
 * q grid, intensity and histogram arrays. loadintensity fixes the covered distance first, because
 * the bin count or width follows from it, and ends by building the q grid. The histogram arrays
 * are laid out separately, by a switch on tip_debye that reads the n_cannals and step_histogram
 * already in the record. Counts are held in 64 bits and narrowed to 32-bit extents here: too many
 * bins stop the run, while too many q points are capped.
 */
#include "intensity/grids.hpp"

#include <cmath>
#include <limits>
#include <string>

#include "runtime/files.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "util/allocation.hpp"
#include "util/errormensagens.hpp"

namespace intensity {

namespace {

constexpr const char* kNoMemoryBoth =
    "*** ERROR: Not enough memory allocate  o_intensity%hist_distances -  makeHistogramDistance() ***";
constexpr const char* kNoMemoryBins =
    "*** ERROR: Not enough memory allocate  o_intensity%hist_bins -  makeHistogramDistance() ***";

// The orientation counts that hold one orientation only.
bool oneorientation(int32_t mode) { return mode == 6 || mode <= 4; }

// A bin count as an array extent; a count no array can hold fails like an
// allocation.
bool extentof(int64_t n, int32_t& extent) {
  // Compared in 64 bits before the cast: 2147483647 passes, 2147483648 returns false and leaves
  // extent untouched.
  if (n > std::numeric_limits<int32_t>::max()) return false;
  extent = n > 0 ? static_cast<int32_t>(n) : 0;
  return true;
}

void allocatedirect(kit::ArrayR8& a, int64_t n, const char* text) {
  int32_t extent = 0;
  // The || skips the allocation when the count does not fit, so both failures end with the same
  // text.
  if (!extentof(n, extent) || !a.try_allocate({extent})) kit::stop_saying(text);
}

// Full layout: both arrays afresh, regular bins k * step, zero histogram.
void fulllayout(tintensity& t) {
  t.hist_bins.release();
  t.hist_distances.release();
  allocatedirect(t.hist_bins, t.n_cannals, kNoMemoryBoth);
  allocatedirect(t.hist_distances, t.n_cannals, kNoMemoryBoth);
  // Bin 1 sits at one step, not at 0: a step of 0.5 gives 0.5, 1.0, 1.5. laybins, by contrast,
  // starts at 0.
  for (int32_t k = 1; k <= t.hist_bins.length(); ++k) t.hist_bins(k) = k * t.step_histogram;
}

// Leaves hist_distances as it was; makehistogramdistance tests whether that array is allocated
// before it counts any pair.
void binsonly(tintensity& t, bool fill_index) {
  allocatedirect(t.hist_bins, t.n_cannals, kNoMemoryBins);
  if (fill_index)
    for (int32_t k = 1; k <= t.hist_bins.length(); ++k) t.hist_bins(k) = static_cast<double>(k);
}

// Unlike extentof, this saturates instead of failing; a negative count becomes 0, an empty grid.
int32_t npoints(const tintensity& t) {
  const int64_t n = t.n_points_profile;
  if (n > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return n > 0 ? static_cast<int32_t>(n) : 0;
}

// The step of the q grid, q_max over its number of points.
double qstep(const tintensity& t) { return t.q_max / static_cast<double>(t.n_points_profile); }

}  // namespace

void checkbincount(int64_t n_bins, int64_t most, double cover, size_t step_line) {
  if (n_bins <= most) return;
  namespace f = kit::fmt;
  // I_widening grows a field too narrow for its count by a blank before it.
  const std::string asked =
      n_bins < kMostCountedBins ? f::I_widening(n_bins, 1) : " at least" + f::I_widening(kMostCountedBins, 1);
  // Dividing cover by kDistanceCover recovers the model's own size for the message.
  genericfunctions::errormensagens(4, kit::configure_line_lead(step_line) + "step_histogram: asks for" + asked +
                                          " bins over " + f::F_in_sentence(cover, 2) +
                                          " A, 2.03 times the model's size of " +
                                          f::F_in_sentence(cover / kDistanceCover, 2) +
                                          " A (R_expand: above 0, or the largest distance between its beads "
                                          "measured when it is 0); the most there can be is" +
                                          f::I_widening(most, 1));
}

void fillqgrid(const tintensity& in_intensity, kit::ArrayR8& q) {
  const int32_t n = q.length();
  // An empty grid returns before qstep, which would divide by a point count of 0.
  if (n == 0) return;
  const double dq = qstep(in_intensity);
  // Each point is a product, not a running sum, so rounding does not build up and the last one
  // equals lastgridq's n * step. With q_max 0.5 and 100 points, q runs from 0.005 to 0.5; q = 0 is
  // not in the grid.
  for (int32_t i = 1; i <= n; ++i) q(i) = i * dq;
}

double lastgridq(const tintensity& in_intensity) {
  const int32_t n = npoints(in_intensity);
  return n == 0 ? 0.0 : n * qstep(in_intensity);
}

void loadintensity(tintensity& in_intensity, double in_max_distance, int64_t total_positions,
                   bool deterministic) {
  tintensity& t = in_intensity;
  t.max_distance = kDistanceCover * in_max_distance;
  t.n_positions = total_positions;
  if (deterministic) {
    // The doubling is done in single precision, so totals above 2^24 may round: 16777217 positions
    // give 33554432 bins.
    t.n_cannals = static_cast<int64_t>(2.0f * static_cast<float>(total_positions));
    // Without positions the step keeps its earlier value, which avoids a division by zero.
    if (t.n_cannals > 0) t.step_histogram = t.max_distance / static_cast<double>(t.n_cannals);
  } else if (t.step_histogram > 0.0) {
    // Without an intensity section the step is 0: no bins, nothing uses them.
    const double n = std::ceil(t.max_distance / t.step_histogram);
    // The bound lies just under 2^63, so the cast stays defined; larger or NaN quotients take the
    // maximum. A model size of 100 with step 0.5 gives 406 bins. laydistancehistogram later
    // replaces this count with its layout's own.
    t.n_cannals = n < 9.2e18 ? static_cast<int64_t>(n) : std::numeric_limits<int64_t>::max();
  } else {
    t.n_cannals = 0;
  }
  load_intensity_q_mt(t);
}

void load_intensity_q_mt(tintensity& in_intensity) {
  tintensity& t = in_intensity;
  // Must come before the allocation below, which uses both counts as extents.
  if (oneorientation(t.tip_debye)) t.n_alpha = t.n_beta = 1;
  genericfunctions::allocater8array(t.q, npoints(t));
  genericfunctions::allocatematrixbloc_r8(t.intensity3d, npoints(t), t.n_alpha, t.n_beta);
  fillqgrid(t, t.q);
}

void load_intensity_q_mt(tintensity& in_intensity, const kit::ArrayR8& x, kit::BlocR8& y3d) {
  tintensity& t = in_intensity;
  if (oneorientation(t.tip_debye)) t.n_alpha = t.n_beta = 1;
  // Set first, since npoints reads it for both allocations.
  t.n_points_profile = x.length();
  genericfunctions::allocater8array(t.q, npoints(t));
  genericfunctions::allocatematrixbloc_r8(t.intensity3d, npoints(t), t.n_alpha, t.n_beta);
  // x may be unevenly spaced; lastgridq still works from q_max and the point count, not from these
  // values.
  for (int32_t i = 1; i <= t.q.length(); ++i) t.q(i) = x(i);
  y3d.fill(0.0);
}

void load_q_mt(const tintensity& in_intensity, kit::ArrayR8& q, kit::BlocR8& intensity3d) {
  genericfunctions::allocater8array(q, npoints(in_intensity));
  // The orientation counts are used as they stand, so in a one-orientation mode
  // load_intensity_q_mt must already have set them to 1 for the shapes to agree.
  genericfunctions::allocatematrixbloc_r8(intensity3d, npoints(in_intensity), in_intensity.n_alpha,
                                          in_intensity.n_beta);
  fillqgrid(in_intensity, q);
}

void loadq_arr(tintensity& in_intensity) {
  genericfunctions::allocater8array(in_intensity.q, npoints(in_intensity));
  genericfunctions::allocater8array(in_intensity.intensity, npoints(in_intensity));
  fillqgrid(in_intensity, in_intensity.q);
}

void loadq_arr(tintensity& in_intensity, const kit::ArrayR8& x, kit::MatrixR8& y2d) {
  in_intensity.n_points_profile = x.length();
  genericfunctions::allocater8array(in_intensity.q, npoints(in_intensity));
  genericfunctions::allocater8array(in_intensity.intensity, npoints(in_intensity));
  for (int32_t i = 1; i <= in_intensity.q.length(); ++i) in_intensity.q(i) = x(i);
  y2d.fill(0.0);
}

void loadhistogramdistancei(tintensity& o_intensity) {
  switch (o_intensity.tip_debye) {
    case 1:
    case 5: binsonly(o_intensity, true); break;
    case 3: fulllayout(o_intensity); break;
    default: break;
  }
}

void loadhistogramdistance(tintensity& o_intensity) {
  switch (o_intensity.tip_debye) {
    case 1:
    case 3: fulllayout(o_intensity); break;
    case 5: binsonly(o_intensity, false); break;
    // Arrays from an earlier layout are neither released nor resized here.
    default: break;
  }
}

}  // namespace intensity
