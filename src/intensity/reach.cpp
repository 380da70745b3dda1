#include "intensity/reach.hpp"

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "intensity/grids.hpp"
#include "runtime/files.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "util/errormensagens.hpp"

namespace intensity {

namespace {

// A distance measured by another formula than the pair loops' own may lie a
// few units of its last place below theirs: the checks widen it by this
// factor before they take its bin.
constexpr double kDistanceRounding = 1.0e-12;

// Rows whose largest distance is measured on one thread.
constexpr int64_t kSerialRows = 4096;

// R_expand: is written with three decimals in the messages; the smallest one
// that holds every pair is sought on that grid.
constexpr double kExpandGrid = 1000.0;

}  // namespace

tdistancebounds pairdistancebounds(const kit::MatrixR8& positions, int64_t first, int64_t last) {
  tdistancebounds b;
  if (last <= first) return b;
  kit::check(first >= 1 && last <= positions.rows() && positions.cols() >= 3, "rows within the position table");
  const int64_t rows = positions.rows();
  const double* x = positions.data();  // column-major: x, then y, then z
  const double* y = x + rows;
  const double* z = y + rows;
  const int64_t i0 = first - 1, i1 = last - 1;
  double lo[3] = {x[i0], y[i0], z[i0]}, hi[3] = {lo[0], lo[1], lo[2]};
  for (int64_t r = i0; r <= i1; ++r) {
    lo[0] = std::min(lo[0], x[r]), hi[0] = std::max(hi[0], x[r]);
    lo[1] = std::min(lo[1], y[r]), hi[1] = std::max(hi[1], y[r]);
    lo[2] = std::min(lo[2], z[r]), hi[2] = std::max(hi[2], z[r]);
  }
  // Two rows at the box's extremes along an axis lie at least that far apart.
  b.lower = std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
  // No two rows lie farther apart than twice the largest distance from the
  // box's centre, which for a round set is well below the box's diagonal.
  // The factor covers the rounding of the distances.
  const double diagonal = std::sqrt((hi[0] - lo[0]) * (hi[0] - lo[0]) + (hi[1] - lo[1]) * (hi[1] - lo[1]) +
                                    (hi[2] - lo[2]) * (hi[2] - lo[2]));
  const double cx = 0.5 * (lo[0] + hi[0]), cy = 0.5 * (lo[1] + hi[1]), cz = 0.5 * (lo[2] + hi[2]);
  double r2 = 0.0;
  for (int64_t r = i0; r <= i1; ++r) {
    const double dx = x[r] - cx, dy = y[r] - cy, dz = z[r] - cz;
    r2 = std::max(r2, (dx * dx + dy * dy) + dz * dz);
  }
  b.upper = std::min(diagonal, 2.0 * std::sqrt(r2) * (1.0 + 1.0e-12));
  return b;
}

double largestpairdistance(const kit::MatrixR8& positions) {
  const int64_t n = positions.rows();
  if (n < 2) return 0.0;
  kit::check(positions.cols() >= 3, "a position table of x, y and z");
  const double* x = positions.data();
  const double* y = x + n;
  const double* z = y + n;
  double most = 0.0;
  // A few thousand rows take less than a team costs; beyond them the rows
  // are shared out in small pieces, since those near the end have few
  // partners.
#pragma omp parallel for schedule(dynamic, 64) reduction(max : most) if (n > kSerialRows)
  for (int64_t i = 0; i < n - 1; ++i) {
    const double xi = x[i], yi = y[i], zi = z[i];
    double row_most = 0.0;
    for (int64_t j = i + 1; j < n; ++j) {
      const double dx = xi - x[j], dy = yi - y[j], dz = zi - z[j];
      row_most = std::max(row_most, (dx * dx + dy * dy) + dz * dz);
    }
    most = std::max(most, row_most);
  }
  return std::sqrt(most);
}

double histogramreach(const tbinlayout& L) {
  // Beyond the fine zone the bin of d is koff + nint((d - origin) / s)
  // (binindex), so the last bin takes (d - origin) / s up to
  // n_cannals - koff + 1/2.
  const double koff = static_cast<double>(L.beyond_offset);
  return L.beyond_origin + (static_cast<double>(L.n_cannals) - koff + 0.5) * L.s;
}

tmodelpairs::tmodelpairs(const kit::MatrixR8& positions, double model_distance)
    : positions_(&positions),
      model_distance_(model_distance),
      bounds_(pairdistancebounds(positions, 1, positions.rows())) {}

double tmodelpairs::largest() const {
  if (largest_ < 0.0) largest_ = largestpairdistance(*positions_);
  return largest_;
}

thistogramfit histogramfit(double s, double a, double e, double p, const tmodelpairs& model) {
  thistogramfit fit;
  if (!(s > 0.0) || model.positions().rows() < 2) return fit;
  fit.layout = makebinlayout(s, a, e, p, kDistanceCover * model.modeldistance());
  const tbinlayout& L = fit.layout;
  if (L.n_cannals > std::numeric_limits<int32_t>::max()) return fit;
  const tdistancebounds& b = model.bounds();
  const double widen = 1.0 + kDistanceRounding;
  const bool first_bin_open = binindex(L, b.lower) == 1 && b.upper > 0.0;
  const bool reach_open = binindex(L, b.upper * widen) > L.n_cannals;
  if (!first_bin_open && !reach_open) return fit;
  fit.largest = model.largest();
  fit.bin = binindex(L, fit.largest * widen);
  if (fit.largest > 0.0 && fit.bin == 1) fit.is = thistogramfit::verdict::first_bin;
  if (fit.bin > L.n_cannals) fit.is = thistogramfit::verdict::short_reach;
  return fit;
}

namespace {

namespace f = kit::fmt;

tbinlayout layoutover(const tintensity& t, double model_distance) {
  return makebinlayout(t.step_histogram, t.start_precision, t.end_precision, t.plus_precision,
                       kDistanceCover * model_distance);
}

// The smallest R_expand: on a grid of 0.001 whose bins take bin k: n_cannals
// = n_delta + ceil(2.03 R / s) + 10 must reach k. The formula's value is
// raised by a grid step where the rounding of the layout leaves it short.
double smallestexpand(const tintensity& t, int64_t k) {
  const tbinlayout L = layoutover(t, 0.0);
  const double regular = static_cast<double>(k - L.n_delta - 10);
  double steps = std::max(1.0, std::ceil((regular - 1.0) * t.step_histogram / kDistanceCover * kExpandGrid));
  for (int raise = 0; raise < 3 && layoutover(t, steps / kExpandGrid).n_cannals < k; ++raise) steps += 1.0;
  return steps / kExpandGrid;
}

[[noreturn]] void refuse(const std::string& what) {
  genericfunctions::errormensagens(4, what);
  kit::check_failed("code 4 returned");  // not reached: code 4 ends the run
}

// The model's largest distance lands in the first bin.
[[noreturn]] void refuseonebin(const tintensity& t, double largest) {
  const bool fine = t.end_precision > t.start_precision && t.plus_precision > 0.0;
  const std::string step = fine ? "fine step" : "step";
  refuse(kit::configure_line_lead(t.written.lines.step_histogram) + "step_histogram: a " + step + " of " +
         f::F_in_sentence(fine ? t.plus_precision : t.step_histogram, 3) +
         " A puts every pair of the model in the first bin: its largest distance, " + f::F_in_sentence(largest, 3) +
         " A, is below half the " + step + ", and the intensity would be 1 at every q");
}

// The bins over 2.03 model_distance end before the model's largest distance.
[[noreturn]] void refusereach(const tintensity& t, const tbinlayout& L, double model_distance, double largest,
                              int64_t k, size_t r_expand_line) {
  refuse(kit::configure_line_lead(r_expand_line) + "R_expand: " + f::F_in_sentence(model_distance, 3) +
         " gives histogram bins that hold distances below " + f::F_in_sentence(histogramreach(L), 3) +
         " A, short of the model's largest distance, " + f::F_in_sentence(largest, 3) +
         " A; the smallest R_expand: that holds every pair is " + f::F_in_sentence(smallestexpand(t, k), 3));
}

}  // namespace

void checkhistogramreach(const tintensity& t, const kit::MatrixR8& positions, double model_distance,
                         size_t r_expand_line) {
  if (positions.rows() < 2) return;
  const tmodelpairs model(positions, model_distance);
  const thistogramfit fit = histogramfit(t.step_histogram, t.start_precision, t.end_precision, t.plus_precision, model);
  if (fit.is == thistogramfit::verdict::first_bin) refuseonebin(t, fit.largest);
  if (fit.is == thistogramfit::verdict::short_reach)
    refusereach(t, fit.layout, model_distance, fit.largest, fit.bin, r_expand_line);
}

}  // namespace intensity
