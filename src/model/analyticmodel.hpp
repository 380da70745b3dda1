#pragma once
// The model of the analytic road: the dimensions, densities and size
// factors of one analytic body.
#include <cstdint>

#include "model/model.hpp"
#include "runtime/array.hpp"

namespace cmodelage2 {

// Fills every shape's size-group table (loadshapespolydisp), the size-factor
// table factors_gauss (n_shapes_poly rows of the Gaussian around 1.0 with the
// model's std and std_shapes, and their weights), the dimensions, densities
// and geometry of the body (copyanaliticdimensions), then writes the model
// block of the run report without a size-group table.
void makeanaliticmodel(tmodel& in_model, kit::MatrixR8& in_dimensions, kit::ArrayR8& elect_density,
                       kit::MatrixR8& factors_gauss, int32_t& geometry);

}  // namespace cmodelage2
