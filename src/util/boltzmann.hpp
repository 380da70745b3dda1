#pragma once
// The Boltzmann weight of the genetic selection: how strongly an individual
// of cost ind_i stands out from the best cost so far, at a temperature that
// falls sharply in the last generation.
#include <cstdint>
#include <optional>

#include "util/deviates.hpp"

namespace genericfunctions {

// p := exp(-(ind_best - ind_i) / T), T = (1 - a)^k T0, where T0 is
// temperature_in (10 when not given), a is alpha_in narrowed to single
// precision (one deviate of `draw` when not given), and
// k = (generation_i / generation_max, integer quotient) * 100 + 1 in single
// precision: 1 in every generation but the last, 101 in the last. 1 - a and
// k are single precision, the power and the rest double. generation_max
// must be at least 1 (a failed run-time check otherwise).
void boltzmann_selection(double ind_i, double ind_best, int32_t generation_i, int32_t generation_max, double& p,
                         std::optional<double> temperature_in, std::optional<double> alpha_in,
                         const DeviateSource& draw);

// The same, drawing from the program's single generator.
inline void boltzmann_selection(double ind_i, double ind_best, int32_t generation_i, int32_t generation_max,
                                double& p, std::optional<double> temperature_in = std::nullopt,
                                std::optional<double> alpha_in = std::nullopt) {
  boltzmann_selection(ind_i, ind_best, generation_i, generation_max, p, temperature_in, alpha_in, program_deviate);
}

}  // namespace genericfunctions
