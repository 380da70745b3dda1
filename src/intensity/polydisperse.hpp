#pragma once
// The histogram of a population of sizes from the histogram of one size.
#include <cstdint>

#include "intensity/tintensity.hpp"
#include "runtime/array.hpp"

namespace intensity {

// Every size class g of gaussian (rows 1 .. n_shapes: scale factor, weight,
// size value; row n_shapes the largest) stretches the old bins by its scale
// and adds them, weighted by calculefactorgauss, onto a new grid of width
// 0.1 (bin i at i * 0.1, old bin b to bin int(b / 0.1), 0 to 1); the sum is
// divided by the sum of the weights. Old bins that fall beyond the new grid
// are dropped, with one line per class when a dropped bin holds a count.
void makehistpolydis(tintensity& in_intensity, const kit::MatrixR8& gaussian, int32_t tip_polydispersion);

}  // namespace intensity
