#include "geometry/polar_angles.hpp"

#include <math.h>

#include "angles/pi.hpp"
#include "geometry/constants.hpp"

namespace math {

namespace {

// The bands are single-precision values, and the double forms compare the
// magnitude rounded to single with them: 0.0005 itself then lies on the edge,
// outside the band, as it does in the single form.
bool inside(double v, float band) { return static_cast<float>(fabs(v)) < band; }

// The shared rule of the double forms; `three_right` is the value on the
// negative y axis and `round_turn` rounds the shifted arc tangent to single.
double polar_r8(double x, double y, double three_right, bool round_turn) {
  if (inside(x, kAxisBandR4)) {
    if (y > 0.0) return kRightAngle;
    if (y < 0.0) return three_right;
    return 0.0;
  }
  if (y > 0.0) return atan2(y, x);
  if (y < 0.0) {
    const double a = atan2(y, x) + kFullTurn;
    return round_turn ? static_cast<double>(static_cast<float>(a)) : a;
  }
  return x > 0.0 ? 0.0 : kPi;
}

}  // namespace

double calculeanglequad_r8(double x, double y) { return polar_r8(x, y, kThreeRightAngles, false); }

void calculeangleoctant_r8(double x, double y, double z, double& out_alpha, double& out_beta) {
  out_alpha = polar_r8(x, y, kThreeRightAngles, false);
  const double rho = sqrt(x * x + y * y);
  if (inside(z, kAxisBandR4)) {
    out_beta = z > 0.0 ? kRightAngle : kThreeRightAngles;
  } else if (z > 0.0) {
    out_beta = atan2(rho, z);
  } else {
    out_beta = atan2(rho, z) + kFullTurn;
  }
}

void calculeangleoctant_r4(float x, float y, float z, float& out_alpha, float& out_beta) {
  if (fabsf(x) < kAxisBandR4) {
    out_alpha = y > 0.0f ? kRightAngleR4 : (y < 0.0f ? kThreeRightAnglesR4 : 0.0f);
  } else if (y > 0.0f) {
    out_alpha = atan2f(y, x);
  } else if (y < 0.0f) {
    out_alpha = atan2f(y, x) + kFullTurnR4;
  } else {
    out_alpha = x > 0.0f ? 0.0f : kPiR4;
  }
  const float rho = sqrtf(x * x + y * y);
  if (fabsf(z) < kWideBandR4) {
    out_beta = z > 0.0f ? kRightAngleR4 : kThreeRightAnglesR4;
  } else if (z > 0.0f) {
    out_beta = atan2f(rho, z);
  } else {
    out_beta = atan2f(rho, z) + kPiR4;
  }
}

void calculeangleoctant_i4(int32_t in_x, int32_t in_y, int32_t in_z, double& out_alpha, double& out_beta) {
  const double x = in_x, y = in_y, z = in_z;
  constexpr double three_right = static_cast<double>(kThreeRightAnglesR4);
  out_alpha = polar_r8(x, y, three_right, true);
  const double rho = sqrt(x * x + y * y);
  if (inside(z, kWideBandR4)) {
    out_beta = z > 0.0 ? kRightAngle : three_right;
  } else if (z > 0.0) {
    out_beta = atan2(rho, z);
  } else {
    out_beta = static_cast<double>(static_cast<float>(atan2(rho, z) + kPi));
  }
}

}  // namespace math

namespace genericfunctions {

namespace {

// The quadrant rules 1 to 4 on a range.
int32_t single_quadrant(double a, double e) {
  if (a >= 0.0 && e <= math::kRightAngle) return 1;
  if (a > math::kRightAngle && e <= math::kPi) return 2;
  if (a > math::kPi && e <= math::kThreeRightAngles) return 3;
  if (a > math::kThreeRightAngles && e <= math::kFullTurn) return 4;
  return 0;
}

// A range's ends reduced modulo the full turn; an end at a whole number of
// turns is the end of the turn, not its start.
void reduce_range(double in_0, double in_end, double& a, double& e) {
  a = fmod(in_0, math::kFullTurn);
  e = fmod(in_end, math::kFullTurn);
  if (fabs(e) <= math::kEulerSmallR8 && in_end >= math::kFullTurn) e = math::kFullTurn;
}

}  // namespace

int32_t discoveryquadrant2duplicate(double in_alpha_0, double in_alpha_end) {
  const double a = in_alpha_0, e = in_alpha_end;
  if (const int32_t q = single_quadrant(a, e); q != 0) return q;
  using math::kFiveRightAngles, math::kFullTurn, math::kPi, math::kRightAngle, math::kThreeRightAngles;
  if (a >= 0.0 && a <= kRightAngle && e > kRightAngle && e <= kPi) return 5;
  if (a >= kRightAngle && a <= kPi && e > kPi && e <= kThreeRightAngles) return 6;
  if (a >= kPi && a <= kThreeRightAngles && e > kThreeRightAngles && e <= kFullTurn) return 7;
  if (a >= kThreeRightAngles && a <= kFullTurn && e > kFullTurn && e <= kFiveRightAngles) return 8;
  return 0;
}

int32_t discoveryquadrant(double in_alpha_0, double in_alpha_end) {
  double a = 0.0, e = 0.0;
  reduce_range(in_alpha_0, in_alpha_end, a, e);
  return single_quadrant(a, e);
}

int32_t discoveryoctant(double in_alpha_0, double in_alpha_end, double in_beta_0, double in_beta_end) {
  const int32_t q = discoveryquadrant(in_alpha_0, in_alpha_end);
  double b0 = 0.0, be = 0.0;
  reduce_range(in_beta_0, in_beta_end, b0, be);
  if (b0 >= 0.0 && be <= math::kPi) return q;
  if (q != 0 && b0 > math::kPi && be <= math::kFullTurn) return q + 4;
  return 0;
}

void truncangles2pimx(kit::MatrixR8& in_theta) {
  const int32_t rows = in_theta.rows(), cols = in_theta.cols();
  for (int32_t i = 1; i <= rows; ++i)
    for (int32_t j = 1; j <= cols; ++j) {
      double& v = in_theta(i, j);
      if (fabs(v) > math::kReductionR8) v = fmod(v, math::kFullTurn);
    }
}

}  // namespace genericfunctions
