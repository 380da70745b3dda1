#pragma once
// Small thresholds of the geometry, and the two pi-based factors that are not
// angles (the sphere volume, the Gaussian normalisation).
//
// The thresholds are single-precision values; double code uses them widened
// (1e-4f is 9.999999747378752e-05 in double), never the decimal literal. Pi
// and the angles formed from it are in angles/pi.hpp.
#include "angles/pi.hpp"

namespace math {

// Vector lengths: the bound below which every component counts as small, and
// the length such a tiny vector is given.
inline constexpr float kSmallComponentR4 = 1e-4f;
inline constexpr double kSmallComponentR8 = 9.999999747378752e-05;
inline constexpr float kTinyLengthR4 = 1e-6f;
inline constexpr double kTinyLengthR8 = 9.999999974752427e-07;
// Floor of distances (unit vectors) and of lengths (calculemodvec*).
inline constexpr float kFloorR4 = 1e-21f;
inline constexpr double kFloorR8 = 9.999999682655225e-22;
// Euler-type angles: the small-component bound and the denominator that
// replaces a small one.
inline constexpr float kEulerSmallR4 = 0.001f;
inline constexpr double kEulerSmallR8 = 0.0010000000474974513;
inline constexpr float kEulerDenomR4 = 1e-7f;
inline constexpr double kEulerDenomR8 = 1.0000000116860974e-07;
// Volume of a sphere per r^3: the single 4/3 times the single pi, in double.
inline constexpr double kSphereFactor = 4.188790446185777;
// Square root of 2 pi, for the Gaussian densities.
inline constexpr double kSqrt2Pi = 2.5066283095076436;
// Polar angles and elevations: the axis band, below which a point counts as
// lying on the axis, and the wider band of the single and integer elevations.
inline constexpr float kAxisBandR4 = 0.0005f;
inline constexpr double kAxisBandR8 = 0.0005000000237487257;
inline constexpr float kWideBandR4 = 0.05f;
inline constexpr double kWideBandR8 = 0.05000000074505806;
// Orientation angles: the abscissa below which atan(y / x) is not taken.
inline constexpr float kSmallAbscissaR4 = 1e-5f;
inline constexpr double kSmallAbscissaR8 = 9.999999747378752e-06;
// Angles at or below this magnitude are not reduced to one turn.
inline constexpr float kReductionR4 = 0.01f;
inline constexpr double kReductionR8 = 0.009999999776482582;

static_assert(static_cast<double>(kSmallComponentR4) == kSmallComponentR8);
static_assert(static_cast<double>(kTinyLengthR4) == kTinyLengthR8);
static_assert(static_cast<double>(kFloorR4) == kFloorR8);
static_assert(static_cast<double>(kEulerSmallR4) == kEulerSmallR8);
static_assert(static_cast<double>(kEulerDenomR4) == kEulerDenomR8);
static_assert(static_cast<double>(4.0f / 3.0f) * kPi == kSphereFactor);
static_assert(static_cast<double>(kAxisBandR4) == kAxisBandR8);
static_assert(static_cast<double>(kWideBandR4) == kWideBandR8);
static_assert(static_cast<double>(kSmallAbscissaR4) == kSmallAbscissaR8);
static_assert(static_cast<double>(kReductionR4) == kReductionR8);

}  // namespace math
