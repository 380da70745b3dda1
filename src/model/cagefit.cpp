#include "model/cagefit.hpp"

#include <string>

#include "assembly/edge_fit.hpp"
#include "assembly/edge_strands.hpp"

namespace cmodelage2 {

tcagefit::tcagefit(polyhedra::tpolyhedra& cage) : cage_(&cage) { yfit_.allocate(1); }

tcagefit::tcagefit() : own_(std::make_unique<polyhedra::tpolyhedra>()), cage_(own_.get()) { yfit_.allocate(1); }

double tcagefit::loadparameters2takefit(const kit::MatrixR8& params, const kit::MatrixL& mask) {
  polyhedra::loadparameters2takefit(*cage_, params, yfit_, mask);
  return yfit_(1);
}

double tcagefit::loadparametersbestedgefit(const kit::MatrixR8& params, const kit::MatrixL& mask, int32_t mode,
                                           bool print_) {
  // The cage prints the linker lengths only when the flag is passed at all.
  polyhedra::loadparametersbestedgefit(*cage_, params, yfit_, mask, mode,
                                       print_ ? std::optional<bool>(true) : std::nullopt);
  return yfit_(1);
}

void tcagefit::get_info_polyhedra(int32_t& num_shape, int32_t& n_edges) const {
  int32_t n_vertexs = 0, n_faces = 0;
  std::string name;
  polyhedra::get_info_polyhedra(*cage_, num_shape, n_vertexs, n_edges, n_faces, name);
}

void tcagefit::verifyparameters2polyhedra(int32_t n_params) const {
  polyhedra::verifyparameters2polyhedra(*cage_, n_params);
}

// The design a reading generates is written back by the cage step at its
// end, once the cage is known to fit its PDB file; the rewrite says so.
void tcagefit::creatednadssewpolygon() {
  polyhedra::creatednadssewpolygon(*cage_, polyhedra::tgenerateddesign::unwritten);
}

void tcagefit::rotateedgesewpolygonwithdnalinker(const kit::MatrixR8& params, int32_t option, bool* out_clash,
                                                 std::optional<float> min_dist_steric) {
  polyhedra::rotateedgesewpolygonwithdnalinker(*cage_, params, option, out_clash, min_dist_steric);
}

std::unique_ptr<nrecipes01::CageFit> tcagefit::copy_polyhedra() const {
  auto copy = std::make_unique<tcagefit>();
  polyhedra::copy_polyhedra(*cage_, copy->cage());
  return copy;
}

void tcagefit::resize_polyhedra(double new_r_expand) { polyhedra::resize_polyhedra(*cage_, new_r_expand); }

}  // namespace cmodelage2
