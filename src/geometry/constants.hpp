#pragma once
// Angle constants and small thresholds of the geometry.
//
// Pi is the single-precision value everywhere, also inside double-precision
// code: 3.1415927410125732. The right angle, the full turn and the series
// window are formed from that value. Only the double-precision geometry of
// the linker code (vec3d.hpp, and the exact conversions of degrees.hpp)
// takes the double pi, std::numbers::pi. The thresholds are single-precision
// values; double code uses them widened (1e-4f is 9.999999747378752e-05 in
// double), never the decimal literal.

namespace math {

// Pi as a single-precision value, and widened to double.
inline constexpr float kPiR4 = 3.14159274f;
inline constexpr double kPi = 3.1415927410125732;
// Half, whole and two-degree multiples of the single pi, formed in double;
// the right angle also as the single value (half the single pi).
inline constexpr double kRightAngle = 1.5707963705062866;
inline constexpr float kRightAngleR4 = 1.5707964f;
inline constexpr double kFullTurn = 6.2831854820251465;
// The full turn and the eighth of a turn as single values: twice and a
// quarter of the single pi, both exact in single precision.
inline constexpr float kFullTurnR4 = 6.28318548f;
inline constexpr float kEighthTurnR4 = 0.785398185f;
static_assert(kFullTurnR4 == 2.0f * kPiR4 && kEighthTurnR4 == kPiR4 / 4.0f);
inline constexpr double kSeriesWindow = 0.034906586011250816;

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
// Three right angles: 1.5 times the single pi formed in double, and the
// single-precision value (4.71238899230957 widened); five right angles, 2.5
// times the single pi in double.
inline constexpr double kThreeRightAngles = 4.71238911151886;
inline constexpr float kThreeRightAnglesR4 = 4.712389f;
inline constexpr double kFiveRightAngles = 7.853981852531433;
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

static_assert(static_cast<double>(kPiR4) == kPi);
static_assert(static_cast<double>(kPiR4) / 2.0 == kRightAngle);
static_assert(kPiR4 / 2.0f == kRightAngleR4 && static_cast<double>(kRightAngleR4) == kRightAngle);
static_assert(2.0 * static_cast<double>(kPiR4) == kFullTurn);
static_assert((2.0 * kPi) / 180.0 == kSeriesWindow);
static_assert(static_cast<double>(kSmallComponentR4) == kSmallComponentR8);
static_assert(static_cast<double>(kTinyLengthR4) == kTinyLengthR8);
static_assert(static_cast<double>(kFloorR4) == kFloorR8);
static_assert(static_cast<double>(kEulerSmallR4) == kEulerSmallR8);
static_assert(static_cast<double>(kEulerDenomR4) == kEulerDenomR8);
static_assert(static_cast<double>(4.0f / 3.0f) * kPi == kSphereFactor);
static_assert(1.5 * kPi == kThreeRightAngles);
static_assert(1.5f * kPiR4 == kThreeRightAnglesR4);
static_assert(2.5 * kPi == kFiveRightAngles);
static_assert(static_cast<double>(kAxisBandR4) == kAxisBandR8);
static_assert(static_cast<double>(kWideBandR4) == kWideBandR8);
static_assert(static_cast<double>(kSmallAbscissaR4) == kSmallAbscissaR8);
static_assert(static_cast<double>(kReductionR4) == kReductionR8);

}  // namespace math
