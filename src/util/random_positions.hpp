#pragma once
// Random quantities from the program's uniform generator: row shuffles,
// values spread over a symmetric interval, a matrix of drawn values and
// points spread evenly over a sphere.
//
// Each routine draws exactly the deviates stated, in the order stated, so the
// draws of later routines are not shifted. They run on the main thread only.
#include <cstdint>
#include <optional>

#include "runtime/array.hpp"
#include "util/deviates.hpp"

namespace genericfunctions {

// For i = 1..n (n rows): one draw r, k = floor(n * r) + 1 with n * r formed
// in single precision, then rows i and k are swapped. Not a uniform shuffle
// (each row may go to a row before it); the orders it gives are part of the
// program's results. One draw per row.
void makerandominmatrix(kit::MatrixR8& matrix, const DeviateSource& draw);
// The same over the rows first..last only, in place, with n = the rows of
// that range: one draw per row of the range, the other rows untouched.
void makerandominmatrix(kit::MatrixR8& matrix, int32_t first, int32_t last, const DeviateSource& draw);

inline void makerandominmatrix(kit::MatrixR8& matrix) { makerandominmatrix(matrix, program_deviate); }
inline void makerandominmatrix(kit::MatrixR8& matrix, int32_t first, int32_t last) {
  makerandominmatrix(matrix, first, last, program_deviate);
}

// Values in (-p, p), p = |in_percent| or 1 without it: each is (2r - 1)
// formed in single precision, widened and multiplied by p in double. The
// matrix is filled row by row, the array in increasing index.
void makerandonpositions_mt8(kit::MatrixR8& matrix, std::optional<double> in_percent, const DeviateSource& draw);
void makerandonpositions_arr8(kit::ArrayR8& array, std::optional<double> in_percent, const DeviateSource& draw);
void makerandonpositions_r8(double& rand_num, std::optional<double> in_percent, const DeviateSource& draw);
// The same in single precision throughout.
void makerandonpositions_r4(float& rand_num, std::optional<float> in_percent, const DeviateSource& draw);

inline void makerandonpositions_mt8(kit::MatrixR8& matrix, std::optional<double> in_percent = std::nullopt) {
  makerandonpositions_mt8(matrix, in_percent, program_deviate);
}
inline void makerandonpositions_arr8(kit::ArrayR8& array, std::optional<double> in_percent = std::nullopt) {
  makerandonpositions_arr8(array, in_percent, program_deviate);
}
inline void makerandonpositions_r8(double& rand_num, std::optional<double> in_percent = std::nullopt) {
  makerandonpositions_r8(rand_num, in_percent, program_deviate);
}
inline void makerandonpositions_r4(float& rand_num, std::optional<float> in_percent = std::nullopt) {
  makerandonpositions_r4(rand_num, in_percent, program_deviate);
}

// matrix_rand := n_r x n_c values between value_min and value_max: one
// vector draw per row, element j = value_min + r_j * (value_max - value_min)
// in double.
void randmatrix(double value_min, double value_max, int32_t n_r, int32_t n_c, kit::MatrixR8& matrix_rand,
                const VectorDeviateSource& draw);
inline void randmatrix(double value_min, double value_max, int32_t n_r, int32_t n_c, kit::MatrixR8& matrix_rand) {
  randmatrix(value_min, value_max, n_r, n_c, matrix_rand, program_deviates);
}

// points := 5000 x 3 points spread evenly over the sphere of radius
// expaction_factor. The first call of the run draws the unit points (pairs
// x, y mapped to 2x - 1, 2y - 1 and kept when s = x^2 + y^2 < 1 as
// (2x sqrt(1 - s), 2y sqrt(1 - s), 1 - 2s), all in single precision) and
// keeps them; every call returns the unit points times its own factor, and
// later calls draw nothing.
void makesphere(double expaction_factor, kit::MatrixR8& points, const DeviateSource& draw);
inline void makesphere(double expaction_factor, kit::MatrixR8& points) {
  makesphere(expaction_factor, points, program_deviate);
}

}  // namespace genericfunctions
