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

// The plane (a, b, d) made ready for many points: sign(c) is
// orientation_sign(a, b, d, c), with the products of (b - a) and (d - a)
// formed once.
class OrientedPlane {
 public:
  OrientedPlane() = default;
  OrientedPlane(const ExactPoint& a, const ExactPoint& b, const ExactPoint& d);
  int sign(const ExactPoint& c) const;

 private:
  ExactPoint a_{}, b_{}, d_{};
  double m1a_ = 0, m1b_ = 0, m2a_ = 0, m2b_ = 0, m3a_ = 0, m3b_ = 0;
  double p1_ = 0, p2_ = 0, p3_ = 0;
};

// Projection along `axis` (0 = x, 1 = y, 2 = z): the remaining coordinates
// (u, v) in cyclic order, so that the result is the sign of component `axis`
// of (b - a) x (c - a).
int orientation_sign_2d(const ExactPoint& a, const ExactPoint& b, const ExactPoint& c, int axis);

}  // namespace math
