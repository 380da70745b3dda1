// The faces of the hull that the merge made of triangles standing off one
// plane, and the notice that names them. The merge joins a triangle to a
// face when its normal lies within the limit of the face's stored normal,
// so the triangles of one face may differ by more than the limit between
// themselves, and a cap lifted a little above a face is merged in part.
#include <math.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "angles/degrees.hpp"
#include "geometry/best_fit.hpp"
#include "geometry/vec3d.hpp"
#include "mesh/shape.hpp"
#include "runtime/format.hpp"

namespace cshape {

namespace {

// A merged face's corners count as on one plane while none stands farther
// from the plane that passes nearest them than this fraction of the hull's
// size. Rounding stays below it: corners given to single precision, as the
// catalogue gives its solids, stand up to 6e-8 of the size off a flat
// face's plane, and double rounding 1e-16. And 1e-6 of the size is under
// half the last decimal (0.001 A) of the cage file's coordinates in any
// cage up to 500 A across.
constexpr double kFlatFaceTolerance = 1e-6;

// The hull's size: the diagonal of the box around its vertices.
double hull_size(const tshape& hull) {
  if (hull.n_vertexs < 1) return 0.0;
  math::Vec3d low = get_position_vertex(hull, 1), high = low;
  for (int32_t i = 2; i <= hull.n_vertexs; ++i) {
    const Position p = get_position_vertex(hull, i);
    for (size_t k = 0; k < 3; ++k) {
      low[k] = std::min(low[k], p[k]);
      high[k] = std::max(high[k], p[k]);
    }
  }
  return math::norm(math::sub(high, low));
}

// The largest distance of a corner from the plane that passes nearest them.
double off_plane(const std::vector<math::Vec3d>& corners) {
  const math::Plane plane = math::best_plane(corners);
  double largest = 0.0;
  for (const math::Vec3d& p : corners) largest = std::max(largest, fabs(math::distance_from(plane, p)));
  return largest;
}

// The angle between two normals, radians in [0, pi], from the sine and the
// cosine together: exact for normals a hair apart, where the cosine alone
// rounds to 1.
double normals_angle(const Position& a, const Position& b) {
  return atan2(math::norm(math::cross(a, b)), math::dot(a, b));
}

// The largest angle between any two of the normals.
double largest_angle(const std::vector<Position>& normals) {
  double largest = 0.0;
  for (size_t i = 0; i < normals.size(); ++i)
    for (size_t j = i + 1; j < normals.size(); ++j) largest = std::max(largest, normals_angle(normals[i], normals[j]));
  return largest;
}

// The point as the file gives it: "(x, y, z)", each the fewest digits that
// read back as the number read.
std::string point_text(const kit::MatrixR8& points, int32_t i) {
  return "(" + kit::fmt::shortest(points(i, 1)) + ", " + kit::fmt::shortest(points(i, 2)) + ", " +
         kit::fmt::shortest(points(i, 3)) + ")";
}

}  // namespace

std::vector<BentFace> bent_faces(const tshape& hull, const std::vector<MergedFace>& merged) {
  const double tolerance = kFlatFaceTolerance * hull_size(hull);
  std::vector<BentFace> bent;
  for (const MergedFace& m : merged) {
    kit::ArrayI4 corners;
    get_list_vertices_face(hull, m.face, corners);
    std::vector<math::Vec3d> at;
    for (int32_t k = 1; k <= corners.length(); ++k) at.push_back(get_position_vertex(hull, corners(k)));
    if (!(off_plane(at) > tolerance)) continue;
    BentFace b{m.face, static_cast<int32_t>(m.part_normals.size()), largest_angle(m.part_normals), {}};
    for (int32_t k = 1; k <= corners.length(); ++k) b.corners.push_back(corners(k));
    bent.push_back(std::move(b));
  }
  return bent;
}

std::string bent_face_notice(const BentFace& face, const kit::MatrixR8& as_read) {
  std::string corners;
  for (const int32_t v : face.corners) corners += (corners.empty() ? "" : " ") + point_text(as_read, v);
  return "Notice: " + std::string(kPointFile) + ": face " + std::to_string(face.face) + " of the hull is bent by " +
         kit::fmt::significant_in_sentence(math::degrees(face.bend), 3) +
         " degrees (the largest angle between the normals of the " + std::to_string(face.parts) +
         " hull triangles merged into it), its corners off one plane: " + corners +
         "; the run goes on with it as one face.";
}

void say_bent_faces(const std::vector<BentFace>& bent, const kit::MatrixR8& as_read) {
  // The run builds the hull anew from the same file wherever it needs a
  // fresh mesh (a changed file stops it): each notice is said once.
  static std::set<std::string> said;
  for (const BentFace& face : bent) {
    const std::string notice = bent_face_notice(face, as_read);
    if (said.insert(notice).second) kit::say_message(notice);
  }
}

}  // namespace cshape
