#pragma once
// Pi and the angles formed from it.
//
// Pi is the single-precision value everywhere, also inside double-precision
// code: 3.1415927410125732. The right angle, the full turn, their multiples
// and the series window are formed from that value. Only the double-precision
// geometry of the linker code (geometry/vec3d.hpp, and the exact conversions
// of degrees.hpp) takes the double pi, std::numbers::pi.
//
// Standard library only, so that every folder can take these.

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
// Three right angles: 1.5 times the single pi formed in double, and the
// single-precision value (4.71238899230957 widened); five right angles, 2.5
// times the single pi in double.
inline constexpr double kThreeRightAngles = 4.71238911151886;
inline constexpr float kThreeRightAnglesR4 = 4.712389f;
inline constexpr double kFiveRightAngles = 7.853981852531433;

static_assert(static_cast<double>(kPiR4) == kPi);
static_assert(static_cast<double>(kPiR4) / 2.0 == kRightAngle);
static_assert(kPiR4 / 2.0f == kRightAngleR4 && static_cast<double>(kRightAngleR4) == kRightAngle);
static_assert(2.0 * static_cast<double>(kPiR4) == kFullTurn);
static_assert((2.0 * kPi) / 180.0 == kSeriesWindow);
static_assert(1.5 * kPi == kThreeRightAngles);
static_assert(1.5f * kPiR4 == kThreeRightAnglesR4);
static_assert(2.5 * kPi == kFiveRightAngles);

}  // namespace math
