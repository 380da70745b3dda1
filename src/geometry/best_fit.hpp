#pragma once
// The rigid move that lays one set of points on another as closely as a
// turn and a shift can: the least-squares superposition of paired points
// (Horn's unit-quaternion solution, J. Opt. Soc. Am. A 4, 629 (1987)). It is
// a proper turn, never a mirror image, so a point set and its mirror image
// are told apart by how far they stay apart. And the plane that passes
// nearest a set of points, in the same least-squares sense.
#include <vector>

#include "geometry/vec3d.hpp"

namespace math {

// The proper rigid move m that makes the sum of |m(from[i]) - onto[i]|^2 the
// least. The two sets are paired point by point and hold the same number of
// points, three or more for a unique answer; where the answer is not
// unique (points on one line, turned about it) any of the best is given.
// An empty set gives the identity.
Rigid best_fit(const std::vector<Vec3d>& from, const std::vector<Vec3d>& onto);

// A plane: a point of it and its unit normal.
struct Plane {
  Vec3d point{};
  Vec3d normal{0.0, 0.0, 1.0};
};

// The plane that makes the sum of the squared distances of the points from
// it the least: through their centre, square to the direction along which
// they spread the least. Points on one line lie in every plane through it
// and any of those is given; an empty set gives the plane z = 0.
Plane best_plane(const std::vector<Vec3d>& points);

// The signed distance of point p from the plane, positive on the side its
// normal points to.
inline double distance_from(const Plane& plane, const Vec3d& p) { return dot(sub(p, plane.point), plane.normal); }

}  // namespace math
