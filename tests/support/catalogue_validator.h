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
#include <map>
#include <optional>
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
// The name of a parameterised test case over dispatch row `shape`: its number
// and procedure, "shape27_squarepyramid".
std::string shape_test_name(int shape);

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
  // For the hull of a point file:
  bool zyx_order = false;        // vertices numbered by z, then y, then x (exact; equal rows allowed)
  bool any_precision = false;    // coordinates need not be single-precision values
  bool unused_vertices = false;  // vertices in no row are allowed (points inside the hull)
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

// Geometric checks of the constructed solids. Each returns what it found
// wrong, one line per fault ("row 3 corner 5: ..."), empty when all hold.
// Every edge the rows list within `tol` of `length`:
std::vector<std::string> edges_off_length(const SolidArrays& s, double length, double tol);
// Every corner angle that of its regular polygon, (n - 2) 180 / n degrees,
// within `tol_deg`:
std::vector<std::string> irregular_corners(const SolidArrays& s, double tol_deg = 1e-4);
// General position: no coordinate within 1e-3 of 0, and no unit edge
// direction and no unit face normal with a component above 0.999 in
// magnitude (nothing along a coordinate axis).
std::vector<std::string> general_position_faults(const SolidArrays& s);

// Rows f1 and f2 have exactly two corners in common (an edge).
bool shares_edge(const SolidArrays& s, int32_t f1, int32_t f2);
// The mean of a row's corners, and its outward unit normal (from its first
// three corners).
Vec3 row_centre(const SolidArrays& s, int32_t row);
Vec3 row_normal(const SolidArrays& s, int32_t row);
// Where a turn by `degrees` about the line through `c` along the unit
// vector `axis` (counter-clockwise seen from the side `axis` points to)
// takes each vertex: element i is the vertex within 1e-5 of vertex i's
// image, 0 when there is none. Element 0 is unused.
std::vector<int32_t> turn_map(const SolidArrays& s, const Vec3& c, const Vec3& axis, double degrees);
// Element k: the row on the other side of the edge from corner k + 1 to
// corner k + 2 (cyclically) of `row`, 0 when no row lists that edge back.
std::vector<int32_t> rows_across(const SolidArrays& s, int32_t row);
// Every row of a table, up to its first 0.
std::vector<std::vector<int32_t>> row_table(const SolidArrays& s);
// The renumbering of vertices that carries table `a` onto table `b`, row
// by row and column by column (a's vertex -> b's vertex), or nothing when
// the tables differ in shape or no one-to-one renumbering does it.
std::optional<std::map<int32_t, int32_t>> row_map(const std::vector<std::vector<int32_t>>& a,
                                                  const std::vector<std::vector<int32_t>>& b);

// Turns the cupola on the pentagon of row `top` by `steps` x 36 degrees
// (positive: counter-clockwise seen from outside) about the line through the
// pentagon's centre along its normal. The pentagon's corners move; in every
// other row that holds one of them, each corner off the pentagon (a vertex
// of the cupola's base) becomes the base vertex `steps` places further on.
// The moved coordinates are rounded to single precision.
void turn_cupola(SolidArrays& s, int32_t top, int steps);

// The sphere fitted through points by least squares: its centre and radius.
struct Sphere {
  Vec3 centre;
  double radius = 0;
};
Sphere fit_sphere(const std::vector<Vec3>& points);

}  // namespace catalogue_check
