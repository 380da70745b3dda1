/*
 * Computes a selection weight from the gap between two costs, cooled by a power of 1 - a.
 */
#include "util/boltzmann.hpp"

#include <cmath>

#include "runtime/stop.hpp"

namespace genericfunctions {

void boltzmann_selection(double ind_i, double ind_best, int32_t generation_i, int32_t generation_max, double& p,
                         std::optional<double> temperature_in, std::optional<double> alpha_in,
                         const DeviateSource& draw) {
  kit::check(generation_max >= 1, "boltzmann_selection: generation_max below 1");
  const double t0 = temperature_in.value_or(10.0);
  float a = 0.0f;
  if (alpha_in) {
    a = static_cast<float>(*alpha_in);
  } else {
    draw(a);
  }
  const float k = static_cast<float>(generation_i / generation_max) * 100.0f + 1.0f;
  // With a = 0.1 and t0 = 10, t is 9 before the last generation and about 0.00024 in it.
  const double t = std::pow(static_cast<double>(1.0f - a), static_cast<double>(k)) * t0;
  p = std::exp(-(ind_best - ind_i) / t);
}

}  // namespace genericfunctions
