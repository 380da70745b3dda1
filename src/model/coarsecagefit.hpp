#pragma once
// The coarse-grained cage record as the minimiser sees it: the coarse
// objective and the cage services of a tpolyhedra.
#include <cstdint>

#include "cage/tpolyhedra.hpp"
#include "minimiser/coarsefit.hpp"
#include "runtime/array.hpp"

namespace cmodelage2 {

class tcoarsecage final : public nrecipes01::CoarseCage {
 public:
  // Works on `cage`, which the caller keeps.
  explicit tcoarsecage(polyhedra::tpolyhedra& cage) : cage_(cage) {}

  void model_simu_minim2(const kit::ArrayR8& x, const kit::MatrixR8& params, kit::ArrayR8& yfit) override;
  void newstructurepoly(const kit::MatrixR8& params, double& score, bool print_, bool col_4) override;
  void get_info_polyhedra(int32_t& num_shape, int32_t& n_edges) const override;
  void verifyparameters2polyhedra(int32_t n_params) const override;

 private:
  polyhedra::tpolyhedra& cage_;
};

}  // namespace cmodelage2
