#pragma once
// The normalising electron density of a configured model.
#include "model/model.hpp"

namespace cmodelage2 {

// elect_normal := the sum of |elect_density| over the distinct densities
// (exact comparison) among the first number_dimensions entries of the ring,
// walking on round the ring when it holds fewer entries. A density of 0.0
// (or -0.0) adds nothing. The model is not changed.
void calculedenselectnormal(const tmodel& in_model, double& elect_normal);

}  // namespace cmodelage2
