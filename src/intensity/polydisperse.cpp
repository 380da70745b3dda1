/*
 * Turns the distance histogram of one bead model into that of a size population, rewriting the
 * record in place. Each class rescales the old bin distances, and its weighted counts pile up on
 * one shared new grid, normalised at the end. A second call on the same record would stretch it
 * again.
 */
#include "intensity/polydisperse.hpp"

#include <cmath>
#include <limits>

#include "intensity/electdens.hpp"
#include "runtime/format.hpp"
#include "util/allocation.hpp"
#include "util/errormensagens.hpp"

namespace intensity {

void makehistpolydis(tintensity& in_intensity, const kit::MatrixR8& gaussian, int32_t tip_polydispersion) {
  tintensity& t = in_intensity;
  if (!knownweighting(tip_polydispersion)) refusepolydispersionkind(tip_polydispersion);
  const int32_t classes = t.n_shapes;
  t.step_histogram = static_cast<double>(0.1f);
  // With a largest scale of 1.2 and a distance of 100 this gives about 123.6, hence 1236 bins.
  t.max_distance = static_cast<double>(1.03f) * gaussian(classes, 1) * t.max_distance;
  const double nb = std::ceil(t.max_distance / t.step_histogram);
  // Negated so that a NaN bin count is caught too.
  if (!(nb < static_cast<double>(std::numeric_limits<int32_t>::max()))) genericfunctions::errormensagens(2, "allocateR8Array");
  const int32_t new_bins = nb > 0.0 ? static_cast<int32_t>(nb) : 0;

  // Taken before the allocations below replace the arrays the loop still reads.
  const kit::ArrayR8 old_bins = t.hist_bins;
  const kit::ArrayR8 old_counts = t.hist_distances;
  genericfunctions::allocater8array(t.hist_bins, new_bins);
  genericfunctions::allocater8array(t.hist_distances, new_bins);
  for (int32_t i = 1; i <= new_bins; ++i) t.hist_bins(i) = i * t.step_histogram;

  double normal = 0.0;
  const int32_t n_old = old_counts.length() < old_bins.length() ? old_counts.length() : old_bins.length();
  for (int32_t g = 1; g <= classes; ++g) {
    double w = 0.0;
    calculefactorgauss(gaussian, g, tip_polydispersion, w);
    normal += w;
    const double scale = gaussian(g, 1);
    int64_t dropped = 0;
    for (int32_t i = 1; i <= n_old; ++i) {
      const double b = old_bins(i) * scale;
      const double u = b / t.step_histogram;
      // Truncates: 0.25 goes to bin 2, and 0.05 gives 0, raised to 1 below. Huge or NaN quotients,
      // whose cast would be undefined, become an index that is dropped.
      int64_t k = std::fabs(u) < 4.0e18 ? static_cast<int64_t>(u) : std::numeric_limits<int64_t>::max();
      if (k == 0) k = 1;
      // The new grid covers 1.03 times the largest stretched distance; the
      // old tail beyond it has no bin there.
      if (k < 1 || k > new_bins) {
        if (old_counts(i) != 0.0) ++dropped;
        continue;
      }
      t.hist_distances(static_cast<int32_t>(k)) += w * old_counts(i);
    }
    if (dropped > 0) kit::say("bins beyond the polydisperse grid:", g, dropped);
  }
  // The divisor includes the weights of dropped entries, so lost counts are not made up for.
  for (int32_t i = 1; i <= new_bins; ++i) t.hist_distances(i) = t.hist_distances(i) / normal;
}

}  // namespace intensity
