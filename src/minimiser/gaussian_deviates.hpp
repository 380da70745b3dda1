#pragma once
// Standard normal deviates (mean 0, variance 1, single precision) by the
// polar method: a uniform point of the square (-1, 1)^2 strictly inside the
// unit circle and off its centre gives two deviates; one is returned, the
// other stored for the next call, which returns it without drawing.
#include <cstdint>

#include "minimiser/paramadjust.hpp"
#include "runtime/array.hpp"
#include "util/deviates.hpp"

namespace nrecipes01 {

// The stored halves: one deviate of the scalar form, one array of the array
// form (with the length it was made for; 0: no store).
struct GaussianStore {
  float g = 0.0f;
  bool gaus_stored = false;
  kit::ArrayR4 g_v;
  int32_t last_allocated = 0;
  bool gaus_stored_v = false;
};

// The store the program's calls share.
GaussianStore& gaussian_store();

// One deviate into harvest.
void gasdev_s(float& harvest, GaussianStore& store = gaussian_store(),
              const genericfunctions::DeviateSource& draw = program_deviates());

// A deviate into every element of harvest. A length other than the stored
// one drops the store first; a request of length 0 returns at once, draws
// nothing and leaves the store as it is. Every round draws new points only
// for the positions still open, through the vector source.
void gasdev_v(kit::ArrayR4& harvest, GaussianStore& store = gaussian_store(),
              const genericfunctions::VectorDeviateSource& draw_v = program_vector_deviates());

}  // namespace nrecipes01
