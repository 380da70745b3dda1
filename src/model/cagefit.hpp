#pragma once
// The atomistic cage record as the minimiser sees it: the edge-fit
// objective and the cage services of a tpolyhedra.
#include <cstdint>
#include <memory>
#include <optional>

#include "cage/tpolyhedra.hpp"
#include "minimiser/fitdrivers.hpp"
#include "runtime/array.hpp"

namespace cmodelage2 {

class tcagefit final : public nrecipes01::CageFit {
 public:
  // Works on `cage`, which the caller keeps.
  explicit tcagefit(polyhedra::tpolyhedra& cage);
  // Owns a cage of its own (the copies).
  tcagefit();

  polyhedra::tpolyhedra& cage() { return *cage_; }
  const polyhedra::tpolyhedra& cage() const { return *cage_; }

  double loadparameters2takefit(const kit::MatrixR8& params, const kit::MatrixL& mask) override;
  double loadparametersbestedgefit(const kit::MatrixR8& params, const kit::MatrixL& mask, int32_t mode,
                                   bool print_) override;
  void get_info_polyhedra(int32_t& num_shape, int32_t& n_edges) const override;
  void verifyparameters2polyhedra(int32_t n_params) const override;
  void creatednadssewpolygon() override;
  void rotateedgesewpolygonwithdnalinker(const kit::MatrixR8& params, int32_t option, bool* out_clash,
                                         std::optional<float> min_dist_steric) override;
  std::unique_ptr<nrecipes01::CageFit> copy_polyhedra() const override;
  void resize_polyhedra(double new_r_expand) override;

 private:
  std::unique_ptr<polyhedra::tpolyhedra> own_;
  polyhedra::tpolyhedra* cage_;
  kit::ArrayR8 yfit_;  // the objective's value, one element
};

}  // namespace cmodelage2
