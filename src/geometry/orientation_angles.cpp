/*
 * Turns a direction vector into two angles, alpha and gamma, in radians. Three functions derive
 * them from the arctangents of x / y and rho / z, with sign conventions that differ between them;
 * the spherical pair shares one template that takes alpha from an arccosine. Components inside a
 * small band around zero are replaced by fixed right angles before any division, and a vector
 * wholly inside the band gives two zeros.
 */
#include "geometry/orientation_angles.hpp"

#include <math.h>

#include <cmath>

#include "angles/pi.hpp"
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
  // The sign test looks at y itself, not at the band, so y = -0.0005 gives gamma = kRight and
  // still takes this branch.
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
    // Both arctangents have the opposite sign to those in calculeaplhagamma2zr4, while the fixed
    // values of alpha for a z in the band are the same. For (0, 1, 1) alpha is -pi/4 here and pi/4
    // there.
    gamma = -atanf(x / y);
  }
  const float rho = sqrtf(x * x + y * y);
  if (y < 0.0f) {
    alpha = in_band(z) ? -kRight : atanf(rho / z);
  } else {
    alpha = in_band(z) ? kRight : -atanf(rho / z);
  }
}

void calculeaplhagammar8(const math::Vec3R8& in_versor, double& alpha, double& gamma) {
  const double x = in_versor[0], y = in_versor[1], z = in_versor[2];
  const auto band = [](double v) { return fabs(v) <= math::kEulerSmallR8; };
  // Arctangent results are rounded to float and widened again, so they carry single precision
  // only; the fixed right angles keep their double value.
  const auto single = [](double v) { return static_cast<double>(static_cast<float>(v)); };
  if (band(x) && band(y) && band(z)) {
    alpha = 0.0;
    gamma = 0.0;
    return;
  }
  if (band(y)) {
    gamma = x >= 0.0 ? -math::kRightAngle : math::kRightAngle;
  } else {
    gamma = single(-atan(x / y));
  }
  const double rho = sqrt(x * x + y * y);
  if (y < 0.0) {
    alpha = band(z) ? -math::kRightAngle : single(atan(rho / z));
  } else {
    alpha = band(z) ? math::kRightAngle : single(-atan(rho / z));
  }
}

namespace {

// The spherical angles in the precision of T.
template <class T>
void spheric(const std::array<T, 3>& v, T& alpha, T& gamma, T zero_band, T small_abscissa, T right) {
  using std::acos, std::atan, std::fabs, std::sqrt;
  const T x = v[0], y = v[1], z = v[2];
  if (fabs(x) <= zero_band && fabs(y) <= zero_band && fabs(z) <= zero_band) {
    alpha = T(0);
    gamma = T(0);
    return;
  }
  // The arctangent of the quotient covers only -pi/2 to pi/2, so (1, 1, z) and (-1, -1, z) share
  // gamma = pi/4. On the third axis, with x = y = 0, gamma is the positive right angle.
  if (fabs(x) > small_abscissa) {
    gamma = atan(y / x);
  } else {
    gamma = y >= T(0) ? right : -right;
  }
  const T r = sqrt(x * x + y * y + z * z);
  alpha = r >= small_abscissa ? acos(z / r) : T(0);
}

}  // namespace

void calculeaplhagammaspheric_r8(const math::Vec3R8& in_versor, double& alpha, double& gamma) {
  spheric(in_versor, alpha, gamma, math::kEulerSmallR8, math::kSmallAbscissaR8, math::kRightAngle);
}

void calculeaplhagammaspheric_r4(const math::Vec3R4& in_versor, float& alpha, float& gamma) {
  spheric(in_versor, alpha, gamma, math::kEulerSmallR4, math::kSmallAbscissaR4, kRight);
}

}  // namespace genericfunctions
