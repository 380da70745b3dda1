/*
 * Moves parameter values between the three sets of the run record and duplicates a fit record. The
 * whole-set copies go through copyvalues and the single steps through checkindex, so sizes and
 * indices are checked before a value is written.
 */
#include "fitdriver/copies.hpp"

#include "runtime/stop.hpp"

namespace cinterface {

namespace {

// The target keeps its own uncertainty, mask and name.
void copyvalues(const ArrayParams& from, ArrayParams& to) {
  kit::check(from.allocated() && to.allocated(), "parameter set not allocated");
  kit::check(from.length() == to.length(), "parameter sets of unequal size");
  for (int32_t k = 1; k <= from.length(); ++k) to(k).value = from(k).value;
}

void checkindex(const ArrayParams& set, int32_t iindex) {
  kit::check(set.allocated(), "parameter set not allocated");
  kit::check(iindex >= 1 && iindex <= set.length(), "parameter index outside its set");
}

}  // namespace

void paramdownstore(tmodelsimu& in_shelf) { copyvalues(in_shelf.params, in_shelf.store_params); }
void cachedownstore(tmodelsimu& in_shelf) { copyvalues(in_shelf.cache_params, in_shelf.store_params); }
void storedowncache(tmodelsimu& in_shelf) { copyvalues(in_shelf.store_params, in_shelf.cache_params); }
void cachedownparams(tmodelsimu& in_shelf) { copyvalues(in_shelf.cache_params, in_shelf.params); }

void cacheaddparams(tmodelsimu& in_shelf, float epsilon_, int32_t iindex) {
  // Both sets are checked because their lengths are independent here.
  checkindex(in_shelf.params, iindex);
  checkindex(in_shelf.cache_params, iindex);
  // The result replaces the working value and leaves the cache alone, so repeating the call gives
  // the same value.
  in_shelf.params(iindex).value = in_shelf.cache_params(iindex).value + static_cast<double>(epsilon_);
}

// Here the base itself moves, so calls accumulate: 2.0 stepped twice by 0.5 ends at 3.0.
void cacheaddcache(tmodelsimu& in_shelf, float epsilon_, int32_t iindex) {
  checkindex(in_shelf.cache_params, iindex);
  in_shelf.cache_params(iindex).value += static_cast<double>(epsilon_);
}

void copyparams(const fitdata::tallparams& in, fitdata::tallparams& out) {
  out.iindex = in.iindex;
  out.intensity = in.intensity;
  out.fit = in.fit;
  out.make_interior = in.make_interior;
  out.make_exterior = in.make_exterior;
  // This value stands for an odd count only; the last statement replaces an even one, so 4 becomes
  // 5 and 0 becomes 1.
  out.n_shapes = in.n_shapes;
  out.std_shapes = in.std_shapes;
  out.num_shape = in.num_shape;
  out.sew = in.sew;
  out.tip_model = in.tip_model;
  out.debye = in.debye;
  out.n_points_profile = in.n_points_profile;
  out.n_balls = in.n_balls;
  out.q_0 = in.q_0;
  out.q_max = in.q_max;
  out.disp_expasion = in.disp_expasion;
  for (int32_t i = 1; i <= fitdata::kFitParameters; ++i) {
    out.params(i).value = in.params(i).value;
    out.params(i).mask = in.params(i).mask;
    out.params(i).cname = in.params(i).cname;
  }
  // The copy always has an odd number of size groups.
  if ((in.n_shapes & 1) == 0) out.n_shapes = in.n_shapes + 1;
}

}  // namespace cinterface
