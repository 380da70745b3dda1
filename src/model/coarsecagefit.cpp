/*
 * Gives the coarse fit driver access to a cage record through an abstract interface, each override
 * forwarding to the polyhedra function of its own name. The record is held by reference, so it
 * must outlive the adapter, and changes made through it reach the caller's cage.
 */
#include "model/coarsecagefit.hpp"

#include <optional>
#include <string>

#include "assembly/coarse_objective.hpp"

namespace cmodelage2 {

void tcoarsecage::model_simu_minim2(const kit::ArrayR8& x, const kit::MatrixR8& params, kit::ArrayR8& yfit) {
  polyhedra::model_simu_minim2(x, params, yfit, cage_);
}

void tcoarsecage::newstructurepoly(const kit::MatrixR8& params, double& score, bool print_, bool col_4) {
  // The cage builder counts the four-column flag by its presence alone.
  polyhedra::newstructurepoly(cage_, params, score, print_, col_4 ? std::optional<bool>(true) : std::nullopt);
}

// The cage call returns its five results together; the two the minimiser does not ask for end in
// locals.
void tcoarsecage::get_info_polyhedra(int32_t& num_shape, int32_t& n_edges) const {
  int32_t n_vertexs = 0, n_faces = 0;
  std::string name;
  polyhedra::get_info_polyhedra(cage_, num_shape, n_vertexs, n_edges, n_faces, name);
}

void tcoarsecage::verifyparameters2polyhedra(int32_t n_params) const {
  polyhedra::verifyparameters2polyhedra(cage_, n_params);
}

}  // namespace cmodelage2
