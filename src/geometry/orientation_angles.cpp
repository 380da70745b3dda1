#include "geometry/orientation_angles.hpp"

#include <math.h>

#include "geometry/constants.hpp"

namespace genericfunctions {

namespace {

constexpr float kZeroBand = 0.001f;
constexpr float kRight = static_cast<float>(math::kRightAngle);

bool in_band(float v) { return fabsf(v) <= kZeroBand; }

}  // namespace

void calculeaplhagamma2zr4(const math::Vec3R4& in_versor, float& alpha, float& gamma) {
  const float x = in_versor[0], y = in_versor[1], z = in_versor[2];
  if (in_band(x) && in_band(y) && in_band(z)) {
    alpha = 0.0f;
    gamma = 0.0f;
    return;
  }
  gamma = in_band(y) ? kRight : atanf(x / y);
  const float rho = sqrtf(x * x + y * y);
  if (y < 0.0f) {
    alpha = in_band(z) ? -kRight : -atanf(rho / z);
  } else {
    alpha = in_band(z) ? kRight : atanf(rho / z);
  }
}

void calculeaplhagammar4(const math::Vec3R4& in_versor, float& alpha, float& gamma) {
  const float x = in_versor[0], y = in_versor[1], z = in_versor[2];
  if (in_band(x) && in_band(y) && in_band(z)) {
    alpha = 0.0f;
    gamma = 0.0f;
    return;
  }
  if (in_band(y)) {
    gamma = x >= 0.0f ? -kRight : kRight;
  } else {
    gamma = -atanf(x / y);
  }
  const float rho = sqrtf(x * x + y * y);
  if (y < 0.0f) {
    alpha = in_band(z) ? -kRight : atanf(rho / z);
  } else {
    alpha = in_band(z) ? kRight : -atanf(rho / z);
  }
}

}  // namespace genericfunctions
