/*
 * Turns uniform single-precision deviates into row shuffles, symmetric values, interval values and
 * sphere points. The caller supplies the source of deviates, and the sequence of draws fixes the
 * results, so moving or skipping a draw changes the numbers that follow. The makerandonpositions
 * routines share one mapping to a symmetric interval; only makesphere keeps state between calls.
 */
#include "util/random_positions.hpp"

#include <math.h>

#include "runtime/stop.hpp"
#include "util/allocation.hpp"

namespace genericfunctions {

namespace {

constexpr int32_t kSpherePoints = 5000;

// One value of (-1, 1): 2r - 1 in single precision.
float symmetric(const DeviateSource& draw) {
  // The source writes into r: 0.25 becomes -0.5 and 0.5 becomes 0.
  float r = 0.0f;
  draw(r);
  return 2.0f * r - 1.0f;
}

// The sign of the percentage is dropped, so -0.5 scales like 0.5; a given 0 makes each value zero.
double scale_of(std::optional<double> in_percent) { return in_percent ? fabs(*in_percent) : 1.0; }

}  // namespace

void makerandominmatrix(kit::MatrixR8& matrix, const DeviateSource& draw) {
  makerandominmatrix(matrix, 1, matrix.rows(), draw);
}

void makerandominmatrix(kit::MatrixR8& matrix, int32_t first, int32_t last, const DeviateSource& draw) {
  const int32_t rows = matrix.rows(), cols = matrix.cols();
  // An empty range leaves before the check and draws nothing, which lets a matrix without rows
  // through.
  if (last < first) return;
  kit::check(first >= 1 && last <= rows, "makerandominmatrix: row range outside the matrix");
  const int32_t n = last - first + 1;
  kit::ArrayR8 temp;
  allocater8array(temp, cols);
  for (int32_t i = first; i <= last; ++i) {
    float r = 0.0f;
    draw(r);
    // With rows 3..6, n is 4; r = 0.6 gives 2.4, cut to 2, so k = 5.
    const int32_t k = first + static_cast<int32_t>(static_cast<float>(n) * r);
    // The skip follows the draw, keeping one draw per row.
    if (k == i) continue;
    for (int32_t j = 1; j <= cols; ++j) temp(j) = matrix(k, j);
    for (int32_t j = 1; j <= cols; ++j) matrix(k, j) = matrix(i, j);
    for (int32_t j = 1; j <= cols; ++j) matrix(i, j) = temp(j);
  }
  deallocater8array(temp);
}

void makerandonpositions_mt8(kit::MatrixR8& matrix, std::optional<double> in_percent, const DeviateSource& draw) {
  const double p = scale_of(in_percent);
  const int32_t rows = matrix.rows(), cols = matrix.cols();
  // Rows must stay the outer loop: it decides which element gets which deviate.
  for (int32_t i = 1; i <= rows; ++i)
    for (int32_t j = 1; j <= cols; ++j) matrix(i, j) = static_cast<double>(symmetric(draw)) * p;
}

void makerandonpositions_arr8(kit::ArrayR8& array, std::optional<double> in_percent, const DeviateSource& draw) {
  const double p = scale_of(in_percent);
  for (int32_t i = 1; i <= array.length(); ++i) array(i) = static_cast<double>(symmetric(draw)) * p;
}

void makerandonpositions_r8(double& rand_num, std::optional<double> in_percent, const DeviateSource& draw) {
  rand_num = static_cast<double>(symmetric(draw)) * scale_of(in_percent);
}

void makerandonpositions_r4(float& rand_num, std::optional<float> in_percent, const DeviateSource& draw) {
  const float p = in_percent ? fabsf(*in_percent) : 1.0f;
  rand_num = symmetric(draw) * p;
}

void randmatrix(double value_min, double value_max, int32_t n_r, int32_t n_c, kit::MatrixR8& matrix_rand,
                const VectorDeviateSource& draw) {
  allocatematrix(matrix_rand, n_r, n_c);
  kit::ArrayR4 temp;
  allocater4array(temp, n_c);
  for (int32_t i = 1; i <= n_r; ++i) {
    draw(temp);
    // With limits 2 and 6, a deviate of 0.25 gives 3.
    for (int32_t j = 1; j <= n_c; ++j)
      matrix_rand(i, j) = value_min + static_cast<double>(temp(j)) * (value_max - value_min);
  }
  deallocater4array(temp);
}

void makesphere(double expaction_factor, kit::MatrixR8& points, const DeviateSource& draw) {
  // The unit points of the run, drawn once.
  static kit::MatrixR8 unit;
  // Once this reaches kSpherePoints the loop below is skipped.
  static int32_t accepted = 0;
  if (!unit.allocated()) allocatematrix(unit, kSpherePoints, 3);
  while (accepted < kSpherePoints) {
    float x = 0.0f, y = 0.0f;
    draw(x);
    draw(y);
    x = 2.0f * x - 1.0f;
    y = 2.0f * y - 1.0f;
    const float s = x * x + y * y;
    // Rejected pairs still use two draws; keeping s below 1 keeps the root real.
    if (s >= 1.0f) continue;
    ++accepted;
    // x = 0.6, y = 0 gives s = 0.36, root 0.8 and the unit point (0.96, 0, 0.28).
    const float root = sqrtf(1.0f - s);
    unit(accepted, 1) = 2.0f * x * root;
    unit(accepted, 2) = 2.0f * y * root;
    unit(accepted, 3) = 1.0f - 2.0f * s;
  }
  allocatematrix(points, kSpherePoints, 3);
  for (int32_t i = 1; i <= kSpherePoints; ++i)
    for (int32_t j = 1; j <= 3; ++j) points(i, j) = unit(i, j) * expaction_factor;
}

}  // namespace genericfunctions
