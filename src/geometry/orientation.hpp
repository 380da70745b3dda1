#pragma once
// Exact orientation of points given as doubles.
//
// `orientation_sign(a, b, d, c)` is the sign of (c - a) . ((b - a) x (d - a)):
// +1 when c lies on the side that the normal (b - a) x (d - a) of the plane
// (a, b, d) points to, -1 on the other side, 0 exactly in the plane. The
// in-plane form `orientation_sign_2d` is the sign of the 2D determinant of
// the points projected along one coordinate axis, which for points of one
// plane gives the turn of (a, b, c) seen along that axis.
//
// Both are evaluated in double with a proven bound on the rounding error;
// when the bound cannot decide, the determinant is formed again exactly as a
// sum of non-overlapping doubles. The results are exact for any stored
// doubles whose products neither overflow nor underflow.
#include <array>

namespace math {

using ExactPoint = std::array<double, 3>;

int orientation_sign(const ExactPoint& a, const ExactPoint& b, const ExactPoint& d, const ExactPoint& c);

// Projection along `axis` (0 = x, 1 = y, 2 = z): the remaining coordinates
// (u, v) in cyclic order, so that the result is the sign of component `axis`
// of (b - a) x (c - a).
int orientation_sign_2d(const ExactPoint& a, const ExactPoint& b, const ExactPoint& c, int axis);

}  // namespace math
