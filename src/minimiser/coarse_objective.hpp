#pragma once
// What the coarse minimisers (the plain annealing and the genetic search)
// need of the coarse-grained cage: two operations, each of which builds the
// cage's bead structures from an edge-parameter matrix, scores them (a cost,
// lower is better) and releases them again.
#include "runtime/array.hpp"

namespace nrecipes01 {

class CoarseObjective {
 public:
  virtual ~CoarseObjective() = default;
  // Scores a trial matrix (every column applied, nothing printed) and writes
  // the cost into every element of yfit. x is the fitting interface's
  // abscissa array; the cage does not use it.
  virtual void model_simu_minim2(const kit::ArrayR8& x, const kit::MatrixR8& params, kit::ArrayR8& yfit) = 0;
  // Rebuilds the cage from params (all four columns with col_4, the three
  // angles without), scores it into `score` and, with print_, prints its
  // summary and writes the linker tables of the fitted cage.
  virtual void newstructurepoly(const kit::MatrixR8& params, double& score, bool print_, bool col_4) = 0;
};

}  // namespace nrecipes01
