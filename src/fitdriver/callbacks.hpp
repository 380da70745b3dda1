#pragma once
// Fit callbacks in the form a Levenberg-Marquardt fitter with a mask of free
// parameters calls: the walk over the free parameters, the step rule and the
// stepped parameter values.
//
// The step of parameter i is 10 % of its value: (float)(value * 0.1f), the
// product in double. The model is an argument: without one the derivative
// columns stay 0 and yfit is not written; with one, yfit is the model at x
// and a free parameter's column is the central difference of the model
// curves at the value plus and minus the step.
#include <cstdint>
#include <functional>

#include "driver/tmodelsimu.hpp"
#include "runtime/array.hpp"

namespace fitdata {

// Fills `curve` (already sized) with the model at the abscissae `x` for the
// parameters `parameters`.
using tcurvemodel =
    std::function<void(const kit::ArrayR8& x, const kit::ArrayR8& parameters, kit::ArrayR8& curve)>;

// m from yfit, np from parameters: writes rows 1..m of columns 1..np of dyda;
// a fixed parameter gets a zero column.
void funcs(const kit::ArrayR8& x, const kit::ArrayR8& parameters, kit::ArrayR8& yfit, kit::MatrixR8& dyda,
           const kit::ArrayL& maska, int32_t sew, int32_t debye, int32_t num_shape, const tcurvemodel& model = {});

// The difference column y of the quantity parameter_ selects: 0 the
// abscissae, k parameter k. An index below 0 or above the number of
// parameters prints " Error bad definition of the parameters " and is a
// failed run-time check.
void diffpolyhedra(const kit::ArrayR8& x_0, const kit::ArrayR8& parameters_0, int32_t parameter_, float epsilon_,
                   kit::ArrayR8& y, int32_t sew, int32_t debye, int32_t num_shape, const tcurvemodel& model = {});

}  // namespace fitdata

namespace cinterface {

// Restores the working values from the cache and walks the parameters; dyda
// and yfit are left alone.
void funcs2(const kit::ArrayR8& x, const kit::ArrayR8& parameters, kit::ArrayR8& yfit, kit::MatrixR8& dyda,
            const kit::ArrayL& maska, tmodelsimu& in_shelf);

// Steps the working value of parameter iindex from its cached value by
// +epsilon_, then by -epsilon_ (where it stays); index 0 changes nothing. An
// index outside 0..n is reported (code 5) and changes nothing.
void diffpolyhedra2(const kit::ArrayR8& x_0, const kit::ArrayR8& parameters_0, int32_t iindex, float epsilon_,
                    kit::ArrayR8& y, tmodelsimu& in_shelf);

}  // namespace cinterface
