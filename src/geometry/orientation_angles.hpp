#pragma once
// Orientation angles of a direction: the pair (alpha, gamma) of turns about x
// and z that relates a direction to the z axis.
//
// Components whose magnitude is at most the zero band (0.001) count as zero;
// a direction whose three components all lie in the band gives alpha =
// gamma = 0. The right angle is the single value 1.5707963705062866.
// Single precision throughout.
#include "geometry/vector.hpp"

namespace genericfunctions {

// Turning the direction about z by gamma and then about x by alpha brings it
// onto the z axis (+z when its z component is positive, -z when negative).
// gamma = atan(x / y) when |y| is above the band, else the right angle
// whatever the sign of x; alpha = atan(rho / z) for y >= 0 and -atan(rho / z)
// for y < 0, the right angle with the sign of that rule when |z| is in the
// band.
void calculeaplhagamma2zr4(const math::Vec3R4& in_versor, float& alpha, float& gamma);

// The companion angles for the way back: turning a point of the z axis about
// x by alpha and then about z by gamma carries it onto the line of the
// direction. gamma = -atan(x / y) when |y| is above the band, else minus the
// right angle for x >= 0 and the right angle for x < 0; alpha = -atan(rho /
// z) for y >= 0 and atan(rho / z) for y < 0, in the band the right angle for
// y >= 0 and minus the right angle for y < 0.
void calculeaplhagammar4(const math::Vec3R4& in_versor, float& alpha, float& gamma);

// The same angles as calculeaplhagammar4, computed in double: each arc
// tangent, its sign applied, is rounded to single precision, and the right
// angles are the single value widened.
void calculeaplhagammar8(const math::Vec3R8& in_versor, double& alpha, double& gamma);

// Spherical angles of a direction: gamma = atan(y / x) when |x| is above
// 1e-5, else the right angle for y >= 0 and minus it for y < 0; alpha, the
// polar angle from +z (0 to pi), is acos(z / r) when the length r is at
// least 1e-5, else 0. A direction in the zero band gives 0 and 0.
void calculeaplhagammaspheric_r8(const math::Vec3R8& in_versor, double& alpha, double& gamma);
void calculeaplhagammaspheric_r4(const math::Vec3R4& in_versor, float& alpha, float& gamma);

}  // namespace genericfunctions
