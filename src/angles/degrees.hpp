#pragma once
// Angles between degrees and radians, on two values of pi.
//
// On the single-precision pi (kPi, kPiR4 of pi.hpp): degree2rad* and
// rad2degree*, product first and division second, and degree2radr8_factor,
// one product with the quotient kPi / 180. The cages, the parameter-
// adjustment file, the grey-level cuts and the intensity tables keep their
// last bits through these.
//
// On the exact pi (std::numbers::pi): radians and degrees, for the
// double-precision geometry of the linkers (geometry/vec3d.hpp).
//
// The two sets give different bits for the same angle, and so do the forms
// within a set: a caller keeps the one its results were made with.
#include <cstdint>
#include <numbers>

#include "angles/pi.hpp"

namespace math {

// ---- the single-precision pi ------------------------------------------------------

// (pi * in_degree) / 180 in double arithmetic.
inline double degree2radr8(double in_degree) { return (kPi * in_degree) / 180.0; }
// (pi * in_degree) / 180 in single precision.
inline float degree2radr4(float in_degree) { return (kPiR4 * in_degree) / 180.0f; }
// The degrees as a single value, (x * pi) / 180 in single precision, widened.
inline double degree2radi(int32_t in_degree) {
  const float x = static_cast<float>(in_degree);
  return static_cast<double>((x * kPiR4) / 180.0f);
}
// (180 * in_rad) / pi in double arithmetic.
inline double rad2degreer8(double in_rad) { return (180.0 * in_rad) / kPi; }
// (180 * in_rad) / pi in single precision.
inline float rad2degreer4(float in_rad) { return (180.0f * in_rad) / kPiR4; }
// The radians as a single value, (x * 180) / pi in single precision, widened.
inline double rad2degreei(int32_t in_rad) {
  const float x = static_cast<float>(in_rad);
  return static_cast<double>((x * 180.0f) / kPiR4);
}

// Radians per degree of the single pi: kPi / 180, rounded once.
inline constexpr double kRadiansPerDegreeR4Pi = kPi / 180.0;
// in_degree times kRadiansPerDegreeR4Pi: one rounding fewer than
// degree2radr8, whose bits it need not give.
inline double degree2radr8_factor(double in_degree) { return in_degree * kRadiansPerDegreeR4Pi; }

// ---- the exact pi ----------------------------------------------------------------

// Radians per degree: the double pi divided by 180, rounded once.
inline constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;
// An angle in degrees, in radians: multiplied by kRadiansPerDegree.
constexpr double radians(double angle) { return angle * kRadiansPerDegree; }
// An angle in radians, in degrees: divided by kRadiansPerDegree (not
// multiplied by 180 / pi, which differs in the last bit).
constexpr double degrees(double angle) { return angle / kRadiansPerDegree; }

}  // namespace math
