#pragma once
// Conversions between degrees and radians, angles between directions, angles
// at a vertex, dihedral angles and projection lengths.
//
// Every conversion uses the single-precision pi (3.1415927410125732 in double
// code), product first and division second.
#include <cstdint>

#include "geometry/constants.hpp"

namespace math {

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

}  // namespace math
