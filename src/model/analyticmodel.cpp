/*
 * Prepares one analytic body: the size-group tables come first, then the size factors, the
 * dimensions and densities, and last the report.
 */
#include "model/analyticmodel.hpp"

#include "model/beadfiles.hpp"
#include "model/shapes.hpp"
#include "model/sizegroups.hpp"
#include "util/allocation.hpp"

namespace cmodelage2 {

void makeanaliticmodel(tmodel& in_model, kit::MatrixR8& in_dimensions, kit::ArrayR8& elect_density,
                       kit::MatrixR8& factors_gauss, int32_t& geometry) {
  loadshapespolydisp(in_model);
  // At least one row is allocated, so a count of 0 still gives a 1 by 2 table.
  const int32_t n = in_model.n_shapes_poly > 1 ? in_model.n_shapes_poly : 1;
  genericfunctions::allocatematrix(factors_gauss, n, 2);
  makeshapepolydisperse(factors_gauss, 1.0, in_model.std, in_model.n_shapes_poly, in_model.std_shapes);
  copyanaliticdimensions(in_model, in_dimensions, elect_density, geometry);
  writemodelageparameters(in_model);
}

}  // namespace cmodelage2
