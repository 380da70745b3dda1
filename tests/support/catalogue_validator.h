#pragma once
// The shared check of a catalogue row, run on every dispatch row that has its
// procedure. On the arrays the procedure fills: every cell written, two calls
// alike, the name, single-precision coordinates, vertex order, face-row
// format, a closed and outward-wound surface, convex plane faces. Through the
// mesh: a silent load and completion, the edge count, both faces and the four
// wings of every edge, and every face's vertex list equal to its row. Each
// failure names the shape, where it was found and the rule it breaks.
#include <cmath>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "catalogue/catalogue.hpp"
#include "mesh/shape.hpp"
#include "runtime/array.hpp"

namespace catalogue_check {

// One catalogue entry: shape number (-1 for a solid without one, whose
// failures then name the procedure), procedure (and name text), V, F, S, E.
struct CatalogueEntry {
  int shape;
  std::string_view procedure;
  database::CatalogueProcedure fill;  // null while the row has no procedure
  int32_t v, f, s, e;
};

inline void PrintTo(const CatalogueEntry& e, std::ostream* os) { *os << "shape " << e.shape << " " << e.procedure; }

// The entry of dispatch row `shape` (0 to 115), with E = V + F - 2. Any other
// number gives an entry without counts or procedure.
CatalogueEntry catalogue_entry(int shape);
bool has_procedure(int shape);

// Rules a failure can break.
enum class Rule {
  no_procedure,
  unset,
  repeat,
  name,
  single_precision,
  order,
  row_format,
  closed_surface,
  winding,
  convexity,
  mesh_output,  // load_shape or make_shape wrote on standard output
  mesh_edges,   // get_info_num_edges differs from E
  wings,        // an edge without both faces, or a wing that does not meet it
  face_list,    // get_list_vertices_face differs from the row
};
struct ValidatorOptions {
  double tolerance = 1e-6;      // planarity and convexity, in units of the unit edge
  bool strict_x_order = false;  // no two vertices within 1e-6 in x
  double min_depth = 0;         // when positive, every vertex off a face lies at least this far behind its plane
  // Rules left out for solids they do not fit (star forms, pieces through
  // the centre, non-convex surfaces); none by default.
  std::vector<Rule> skip = {};
  // V - E + F that the closed-surface rule expects (2 for a sphere-like
  // surface; -6 for the star forms whose faces wrap the centre three times).
  int32_t euler = 2;
};

std::string_view rule_text(Rule r);

struct Failure {
  int shape;
  Rule rule;
  std::string where;   // "row 3", "vertex 5", "edge 7", "name", ...
  std::string detail;
  std::string procedure = {};  // named in place of a missing shape number
};
std::string to_string(const Failure& f);
std::string to_string(const std::vector<Failure>& fs);
bool has_rule(const std::vector<Failure>& fs, Rule r);

// What a procedure filled.
struct SolidArrays {
  kit::MatrixI4 list_faces;
  kit::MatrixR8 matrix_vertexs;
  std::string poli_name;
};

inline constexpr int32_t kSentinelEntry = -7;

// Arrays of the entry's sizes pre-filled with sentinels (NaN coordinates,
// entries -7, a name field of 45 "#").
SolidArrays sentinel_arrays(const CatalogueEntry& entry);

// Calls the entry's procedure once on fresh sentinel arrays.
SolidArrays call(const CatalogueEntry& entry);

// The checks on arrays already filled (fixtures may be hand-broken copies).
std::vector<Failure> validate_solid(const CatalogueEntry& entry, const SolidArrays& solid,
                                    const ValidatorOptions& options = {});

// Two calls on fresh sentinel arrays: identical results, then validate_solid.
std::vector<Failure> validate_arrays(const CatalogueEntry& entry, const ValidatorOptions& options = {});

// The checks through the mesh. `load` builds and completes a mesh while
// standard output is captured; `solid` holds the rows it must answer.
std::vector<Failure> validate_mesh(const CatalogueEntry& entry, const SolidArrays& solid,
                                   const std::function<void(cshape::tshape&)>& load);

// Everything for dispatch row `shape`: validate_arrays, then, when the rows
// are fit for the loader, validate_mesh through load_shape and make_shape.
std::vector<Failure> validate_catalogue_row(int shape, const ValidatorOptions& options = {});

// Geometry of a filled solid, in double from the stored values.
struct Vec3 {
  double x = 0, y = 0, z = 0;
};
namespace vec {
inline Vec3 sub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline double norm(const Vec3& a) { return std::sqrt(dot(a, a)); }
}  // namespace vec
Vec3 vertex(const SolidArrays& s, int32_t i);
Vec3 centroid(const SolidArrays& s);
std::vector<int32_t> corners(const SolidArrays& s, int32_t row);  // up to the first 0
double distance(const Vec3& a, const Vec3& b);
double signed_volume(const SolidArrays& s);
// The distinct edges (a < b) listed by the face rows.
std::vector<std::pair<int32_t, int32_t>> edges(const SolidArrays& s);
// Number of edges at each vertex (index 1..V).
std::vector<int> valences(const SolidArrays& s);
// The faces of the convex hull of the vertices, each as its sorted vertex
// set: every plane through three vertices with all vertices on one side
// (within `tol`), found by brute force over the triples. Sorted, no repeats.
std::vector<std::vector<int32_t>> hull_planes(const SolidArrays& s, double tol = 1e-5);

}  // namespace catalogue_check
