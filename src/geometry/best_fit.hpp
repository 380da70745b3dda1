#pragma once
// The rigid move that lays one set of points on another as closely as a
// turn and a shift can: the least-squares superposition of paired points
// (Horn's unit-quaternion solution, J. Opt. Soc. Am. A 4, 629 (1987)). It is
// a proper turn, never a mirror image, so a point set and its mirror image
// are told apart by how far they stay apart.
#include <vector>

#include "geometry/vec3d.hpp"

namespace math {

// The proper rigid move m that makes the sum of |m(from[i]) - onto[i]|^2 the
// least. The two sets are paired point by point and hold the same number of
// points, three or more for a unique answer; where the answer is not
// unique (points on one line, turned about it) any of the best is given.
// An empty set gives the identity.
Rigid best_fit(const std::vector<Vec3d>& from, const std::vector<Vec3d>& onto);

}  // namespace math
