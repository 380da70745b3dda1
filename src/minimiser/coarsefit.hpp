#pragma once
// The fit driver of the coarse-grained cage.
#include <string_view>

#include "minimiser/coarse_objective.hpp"
#include "minimiser/fitdrivers.hpp"
#include "runtime/array.hpp"
#include "util/deviates.hpp"

namespace nrecipes01 {

// What the coarse driver needs of a cage: the coarse objective and the cage
// services.
class CoarseCage : public CoarseObjective, public CageServices {};

// Reads title_in (with the cage's edge count), stops when its matrix does
// not have one row per edge, scores the matrix as read once (the three
// angles, nothing printed) and fits it by the file's "kind_Min:": 2 the
// plain annealing, 3 the genetic search, 1 nothing; another value is
// reported (code 5) and the matrix as read kept. out_params receives the
// result, which is written to title_out and rebuilt with all four columns
// and printing on.
void startminimizationlenthlinkercg(CoarseCage& in_polyhedra, std::string_view title_in, std::string_view title_out,
                                    kit::MatrixR8& out_params,
                                    const genericfunctions::DeviateSource& draw = program_deviates(),
                                    const genericfunctions::VectorDeviateSource& draw_v = program_vector_deviates());

}  // namespace nrecipes01
