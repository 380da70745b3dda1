/*
 * Supplies a fitter with a model curve and its derivatives by finite differences. One pair of
 * functions works on plain arrays: funcs evaluates the curve, then hands each free parameter to
 * diffpolyhedra, which runs the model twice on shifted copies. The other pair works on the
 * parameter sets of the run record, where the cached values are the fixed base and the working
 * values are what gets stepped.
 */
#include "fitdriver/callbacks.hpp"

#include "driver/errormensagensinterface.hpp"
#include "fitdriver/copies.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"

namespace fitdata {

namespace {
constexpr float kRelativeStep = 0.1f;
}

void funcs(const kit::ArrayR8& x, const kit::ArrayR8& parameters, kit::ArrayR8& yfit, kit::MatrixR8& dyda,
           const kit::ArrayL& maska, int32_t sew, int32_t debye, int32_t num_shape, const tcurvemodel& model) {
  const int32_t m = yfit.length();
  const int32_t np = parameters.length();
  kit::ArrayR8 y;
  y.allocate(m);
  if (model) model(x, parameters, yfit);
  for (int32_t i = 1; i <= np; ++i) {
    if (maska(i)) {
      // The step follows the size and sign of the value: 50 gives about 5, -50 about -5, and 0
      // gives 0, which diffpolyhedra turns into a zero column.
      const float epsilon =
          static_cast<float>(parameters(i) * static_cast<double>(kRelativeStep));
      diffpolyhedra(x, parameters, i, epsilon, y, sew, debye, num_shape, model);
    } else {
      // y is shared by all turns of the loop, so without this a fixed parameter would get the
      // column of the free one before it.
      y.fill(0.0);
    }
    for (int32_t j = 1; j <= m; ++j) dyda(j, i) = y(j);
  }
}

void diffpolyhedra(const kit::ArrayR8& x_0, const kit::ArrayR8& parameters_0, int32_t parameter_, float epsilon_,
                   kit::ArrayR8& y, int32_t /*sew*/, int32_t /*debye*/, int32_t /*num_shape*/,
                   const tcurvemodel& model) {
  const int32_t n = parameters_0.length();
  if (parameter_ < 0 || parameter_ > n) {
    kit::say(" Error bad definition of the parameters ");
    kit::check_failed("parameter index outside 0 to the number of parameters");
  }
  const double step = static_cast<double>(epsilon_);
  // The model gets these copies, so the caller's arrays stay unshifted and only the selected
  // quantity differs.
  kit::ArrayR8 x_epsilon = x_0;
  kit::ArrayR8 parameters_epsilon = parameters_0;
  kit::ArrayR8 y_more;
  kit::ArrayR8 y_less;
  y_more.allocate(y.length());
  y_less.allocate(y.length());
  // The model curve at the quantity shifted by +step, then by -step, each
  // shift from the unshifted value.
  auto shifted = [&](double s, kit::ArrayR8& curve) {
    if (parameter_ == 0) {
      for (int32_t j = 1; j <= x_0.length(); ++j) x_epsilon(j) = x_0(j) + s;
    } else {
      parameters_epsilon(parameter_) = parameters_0(parameter_) + s;
    }
    if (model) model(x_epsilon, parameters_epsilon, curve);
  };
  shifted(step, y_more);
  shifted(-step, y_less);
  if (!model) return;
  // Curve values 12 and 8 with a step of 0.5 give (12 - 8) / 1 = 4. A zero step is caught first
  // because it would divide by zero.
  for (int32_t j = 1; j <= y.length(); ++j)
    y(j) = step == 0.0 ? 0.0 : (y_more(j) - y_less(j)) / (2.0 * step);
}

}  // namespace fitdata

namespace cinterface {

void funcs2(const kit::ArrayR8& /*x*/, const kit::ArrayR8& parameters, kit::ArrayR8& yfit, kit::MatrixR8& /*dyda*/,
            const kit::ArrayL& maska, tmodelsimu& in_shelf) {
  // This also undoes a step that diffpolyhedra2 left in the working values.
  cachedownparams(in_shelf);
  kit::ArrayR8 y;
  y.allocate(yfit.length());
  for (int32_t i = 1; i <= parameters.length(); ++i)
    if (!maska(i)) y.fill(0.0);
}

void diffpolyhedra2(const kit::ArrayR8& /*x_0*/, const kit::ArrayR8& parameters_0, int32_t iindex, float epsilon_,
                    kit::ArrayR8& /*y*/, tmodelsimu& in_shelf) {
  if (iindex < 0 || iindex > parameters_0.length()) {
    errormensagensinterface(5, " iindex, parameters_epsilon - diffPolyhedra2");
    return;
  }
  // Index 0 passes the range test but has no entry in sets that count from 1, so cacheaddparams
  // would fail its check.
  if (iindex == 0) return;
  // Both calls start from the cache, so the steps do not add up: a cached 10 with a step of 1
  // gives 11, then 9.
  cacheaddparams(in_shelf, epsilon_, iindex);
  cacheaddparams(in_shelf, -epsilon_, iindex);
}

}  // namespace cinterface
