#pragma once
// Sensitivities of the coarse cage score to the entries of the
// edge-parameter matrix, and the reduction of angles to one turn.
//
// A difference scores the cage twice: once with the entry raised by epsilon_
// and once with it lowered by epsilon_ plus a further 3.75 degrees, and keeps
// the absolute difference of the two scores (not divided by the step).
// Every score builds the whole cage into fresh lists, writes the
// non-printing linker files and empties the lists again.
#include <cstdint>

#include "cage/tpolyhedra.hpp"
#include "runtime/array.hpp"

namespace polyhedra {

// yfit: the score of `angles` in every element. Column i of dyda (rows 1 to
// size(yfit)): the element-wise sum of the difference vectors of the free
// entries of mask row i, zero when none is free. The cage ends with fresh,
// empty lists. x is not used.
void model_simu_minim(const kit::ArrayR8& x, const kit::MatrixR8& angles, kit::ArrayR8& yfit, kit::MatrixR8& dyda,
                      const kit::MatrixL& maska, tpolyhedra& in_polyhedra, double epsilon_);

// y(k) = |score(upper probe) - score(lower probe)| for the entry (iindex,
// iindex_2); an entry that is not free scores the unchanged matrix twice.
void diff_structures_model(const kit::MatrixR8& angles_0, const kit::MatrixL& maska, int32_t iindex,
                           int32_t iindex_2, kit::ArrayR8& y, tpolyhedra& in_polyhedra, double epsilon_);

// A value whose magnitude exceeds 0.01 (single) becomes its remainder modulo
// 2 pi (single), keeping its sign; smaller values are left as they are.
void convertangles(kit::ArrayR8& in_theta);
void convertangle(double& in_theta);

}  // namespace polyhedra
