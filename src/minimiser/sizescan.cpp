/*
 * Scans a row of radii for the one at which a cage anneals to the lowest cost. The parameter file
 * is read once into a record; the scan hands that record and each radius in turn to the function
 * held by sizetrial(), which by default anneals a resized copy of the cage and returns its cost.
 * That function sits in one static shared by every scan, so a replacement stays in force until
 * another is assigned.
 */
#include "minimiser/sizescan.hpp"

#include <cmath>
#include <string>

#include "minimiser/paramfile.hpp"
#include "runtime/format.hpp"
#include "util/allocation.hpp"
#include "util/errormensagens.hpp"

namespace nrecipes01 {

namespace {

constexpr int32_t kAnnealing = 2;       // kind_model of the staged annealing
constexpr int32_t kScanLoops = 20;      // temperature levels of every radius
// The float literal is widened to double, so the limit is the float nearest 1.0E32, not the double
// 1.0E32.
constexpr double kNoCost = 1.0e32f;     // the best cost before any radius
constexpr int32_t kRuleWidth = 53;

// The report of a scan that found no cost below the start: it keeps the
// first radius tried.
void saynocost(double first, double last, int32_t n_sizes) {
  namespace f = kit::fmt;
  const std::string text =
      n_sizes == 1 ? "the one radius tried, R_expand: " + f::shortest(first) +
                         ", gave no fit cost below 1.0E32; it is kept"
                   : "none of the " + std::to_string(n_sizes) + " radii tried, R_expand: " + f::shortest(first) +
                         " to " + f::shortest(last) + ", gave a fit cost below 1.0E32; the first, " +
                         f::shortest(first) + ", is kept";
  genericfunctions::errormensagens(5, "size scan: " + text);
}

}  // namespace

// The file's start values, bounds, mask and temperatures are not carried over, so they have no
// effect on a trial. n_params must be set before the matrices are built, since it gives their row
// count.
void copyautoparamminfile(const tparamadjust& in_param_adjust, tparamadjust& new_param_adjust) {
  tparamadjust& r = new_param_adjust;
  r.n_params = in_param_adjust.n_params;
  r.n_dim = 4;
  r.kind_min = in_param_adjust.kind_min;
  r.n_inter = in_param_adjust.n_inter;
  r.n_inter4temp = in_param_adjust.n_inter4temp;
  r.fit_rest = in_param_adjust.fit_rest;
  r.step_auto = 5;
  kit::MatrixR8 params, rmin, rmax, tmin, tmax;
  kit::MatrixL mask;
  automaticparammatrices(r.n_params, params, rmin, rmax, mask, tmin, tmax);
  initparamadjust(r, mask, rmin, rmax, 6, tmin, tmax, params, &params);
}

double fitsizetrial(const CageFit& in_polyhedra, const tparamadjust& file_record, double radius) {
  tparamadjust record;
  copyautoparamminfile(file_record, record);
  const std::unique_ptr<CageFit> local = in_polyhedra.copy_polyhedra();
  local->resize_polyhedra(radius);
  local->creatednadssewpolygon();
  const kit::ArrayR8 x = kit::ArrayR8::of({1.0});
  const kit::ArrayR8 y = kit::ArrayR8::of({0.0});
  const kit::ArrayR8 sig = kit::ArrayR8::of({0.5});
  double cost = 0.0;
  simuanneling(x, y, sig, *local, record, kAnnealing, false, &cost);
  deleteparamadjust(record);
  return cost;
}

// Returns a reference, so assigning to the result replaces the trial for later calls.
sizetrial_fn& sizetrial() {
  static sizetrial_fn trial = fitsizetrial;
  return trial;
}

void getminimizationsizepolyhedron(const CageFit& in_polyhedra, std::string_view title_in, double size_min,
                                   double size_max, int32_t n_sizes, double* out_best_r_expand,
                                   kit::MatrixR8* sizes_fits) {
  if (n_sizes < 1) genericfunctions::errormensagens(4, "n_sizes - getMinimizationSizePolyhedron");
  double best_cost = kNoCost;
  if (sizes_fits != nullptr) genericfunctions::allocatematrix(*sizes_fits, n_sizes, 2);

  int32_t num_shape = 0, n_edges = 0;
  in_polyhedra.get_info_polyhedra(num_shape, n_edges);
  tparamadjust file_record;
  readparamminfile(file_record, title_in, n_edges);
  // Set after the read, which would overwrite it; copyautoparamminfile then carries it into each
  // trial's record.
  file_record.n_inter = kScanLoops;
  in_polyhedra.verifyparameters2polyhedra(file_record.params_ref_r8.rows());

  // From 1.0 to 2.0 with 4 sizes the step is 0.25: radius starts at 0.75 and the loop tries 1.0,
  // 1.25, 1.5 and 1.75. With the bounds swapped the step is still positive, so the scan climbs
  // from size_min.
  const double step = std::fabs(size_max - size_min) / static_cast<double>(n_sizes);
  double radius = size_min - step;
  double best_radius = 0.0;
  bool improved = false;
  for (int32_t k = 1; k <= n_sizes; ++k) {
    radius = radius + step;
    if (k == 1) best_radius = radius;  // kept when no cost counts
    const double cost = sizetrial()(in_polyhedra, file_record, radius);
    if (sizes_fits != nullptr) {
      (*sizes_fits)(k, 1) = radius;
      (*sizes_fits)(k, 2) = cost;
    }
    if (cost < best_cost) {  // a NaN never counts
      best_cost = cost;
      best_radius = radius;
      improved = true;
    }
  }
  // After the loop radius holds the last one tried, which ends the reported range.
  if (!improved) saynocost(size_min, radius, n_sizes);
  if (out_best_r_expand != nullptr) *out_best_r_expand = best_radius;

  if (sizes_fits != nullptr) {
    const std::string rule(kRuleWidth, '-');
    kit::say(rule);
    for (int32_t k = 1; k <= n_sizes; ++k) kit::say((*sizes_fits)(k, 1), (*sizes_fits)(k, 2));
    kit::say(rule);
    // When no cost counted, this shows the starting limit beside the first radius.
    kit::say("final: ", best_cost, best_radius);
  }
  deleteparamadjust(file_record);
}

}  // namespace nrecipes01
