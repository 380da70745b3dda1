/*
 * Runs the procedures that fill in a polyhedron's face rows and vertex coordinates, and collects
 * what breaks the format or geometry rules as a list of failures instead of asserting. A row
 * number is turned into an entry, its procedure is called on arrays full of sentinels, and the
 * result passes through array checks in a fixed order, where later checks rely on earlier ones.
 * Solids whose rows pass the format checks are then loaded as a mesh and compared with the same
 * arrays. Vertices, rows and columns count from 1, and a 0 ends a face row. The geometry helpers
 * in between work on the filled arrays alone; one of them, the cupola turn, changes them.
 */
#include "support/catalogue_validator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <sstream>

#include "geometry/vec3d.hpp"
#include "mesh/dispatch.hpp"
#include "runtime/console.hpp"

namespace catalogue_check {

std::string_view rule_text(Rule r) {
  switch (r) {
    case Rule::no_procedure: return "no procedure";
    case Rule::unset: return "cell not written";
    case Rule::repeat: return "second call differs";
    case Rule::name: return "name";
    case Rule::single_precision: return "not a single-precision value";
    case Rule::order: return "vertex order";
    case Rule::row_format: return "row format";
    case Rule::closed_surface: return "closed surface";
    case Rule::winding: return "outward winding";
    case Rule::convexity: return "convexity";
    case Rule::mesh_output: return "mesh load not silent";
    case Rule::mesh_edges: return "mesh edge count";
    case Rule::wings: return "edge faces and wings";
    case Rule::face_list: return "mesh face list";
  }
  // Reached only by a value outside the enumerators above; a new Rule needs its own case or its
  // failures print as "?".
  return "?";
}

// A negative shape marks an entry known by its procedure alone, so that name leads the text.
// Otherwise it reads like "shape 5, row 2: row format: fewer than 3 corners".
std::string to_string(const Failure& f) {
  const std::string who = f.shape < 0 ? f.procedure : "shape " + std::to_string(f.shape);
  return who + ", " + f.where + ": " + std::string(rule_text(f.rule)) + ": " +
         f.detail;
}

// One line per failure; an empty list gives an empty string.
std::string to_string(const std::vector<Failure>& fs) {
  std::string s;
  for (const auto& f : fs) s += to_string(f) + "\n";
  return s;
}

bool has_rule(const std::vector<Failure>& fs, Rule r) {
  return std::any_of(fs.begin(), fs.end(), [r](const Failure& f) { return f.rule == r; });
}

// Fills the arrays with values a procedure is not expected to write, so that validate_solid can
// tell a cell left alone from one set to 0. The face table has S + 1 columns, which leaves a
// closing 0 even for a row with S corners.
SolidArrays sentinel_arrays(const CatalogueEntry& entry) {
  SolidArrays s;
  s.list_faces.allocate(entry.f, entry.s + 1);
  s.list_faces.fill(kSentinelEntry);
  s.matrix_vertexs.allocate(entry.v, 3);
  // Zero is a legitimate coordinate and could not mark an unwritten cell. NaN has to be found with
  // isnan, since it compares unequal even to itself.
  s.matrix_vertexs.fill(std::numeric_limits<double>::quiet_NaN());
  s.poli_name = std::string(database::kPoliNameLen, '#');
  return s;
}

// Starts from fresh arrays, so nothing written by an earlier call can hide a cell this one leaves
// out. The entry's fill must be set; catalogue_entry leaves it null for a shape out of range.
SolidArrays call(const CatalogueEntry& entry) {
  SolidArrays s = sentinel_arrays(entry);
  entry.fill(s.list_faces, s.matrix_vertexs, s.poli_name);
  return s;
}

Vec3 vertex(const SolidArrays& s, int32_t i) {
  return {s.matrix_vertexs(i, 1), s.matrix_vertexs(i, 2), s.matrix_vertexs(i, 3)};
}

namespace {

using vec::cross;
using vec::dot;
using vec::norm;
using vec::sub;

// Seventeen significant digits tell any two doubles apart, so a value that misses by a rounding
// error shows it in the message.
std::string num(double x) {
  std::ostringstream o;
  o.precision(17);
  o << x;
  return o.str();
}

// Stamps the entry's shape and procedure on each failure. It keeps a reference to the caller's
// vector, which must outlive it.
class Collector {
 public:
  Collector(const CatalogueEntry& entry, std::vector<Failure>& out, std::vector<Rule> skip = {})
      : shape_(entry.shape), procedure_(entry.procedure), out_(out), skip_(std::move(skip)) {}
  void add(Rule r, std::string where, std::string detail) {
    // Skipping a rule drops its message only. Flags such as all_set and rows_ok are set by the
    // caller, so validate_solid still returns early on a skipped rule.
    if (std::find(skip_.begin(), skip_.end(), r) != skip_.end()) return;
    out_.push_back({shape_, r, std::move(where), std::move(detail), procedure_});
  }

 private:
  int shape_;
  std::string procedure_;
  std::vector<Failure>& out_;
  std::vector<Rule> skip_;
};

bool is_sentinel(double x) { return std::isnan(x); }

}  // namespace

// Averages all rows of the vertex table, including vertices that no face uses. The winding and
// volume checks take this point as lying inside the solid.
Vec3 centroid(const SolidArrays& s) {
  Vec3 c;
  const int32_t nv = s.matrix_vertexs.rows();
  for (int32_t i = 1; i <= nv; ++i) {
    const Vec3 p = vertex(s, i);
    c.x += p.x;
    c.y += p.y;
    c.z += p.z;
  }
  return {c.x / nv, c.y / nv, c.z / nv};
}

// A row holding 4 7 2 0 0 gives {4, 7, 2}. Entries after the first 0 are not seen here;
// validate_solid looks for them separately.
std::vector<int32_t> corners(const SolidArrays& s, int32_t row) {
  std::vector<int32_t> c;
  for (int32_t k = 1; k <= s.list_faces.cols(); ++k) {
    const int32_t v = s.list_faces(row, k);
    if (v == 0) break;
    c.push_back(v);
  }
  return c;
}

double distance(const Vec3& a, const Vec3& b) { return norm(sub(a, b)); }

// Cuts each face into a fan of triangles from its first corner and adds the signed tetrahedra they
// form with the centroid. Faces wound counter-clockwise seen from outside count as positive: a
// unit cube has 12 triangles of 1/12 each, which sum to 1.
double signed_volume(const SolidArrays& s) {
  double vol = 0;
  const Vec3 c = centroid(s);
  for (int32_t j = 1; j <= s.list_faces.rows(); ++j) {
    const auto cs = corners(s, j);
    // Written as k + 1 < size because size - 1 would wrap round for an empty row. Rows of fewer
    // than three corners add nothing.
    for (size_t k = 1; k + 1 < cs.size(); ++k) {
      const Vec3 a = sub(vertex(s, cs[0]), c), b = sub(vertex(s, cs[k]), c), d = sub(vertex(s, cs[k + 1]), c);
      vol += dot(a, cross(b, d)) / 6.0;
    }
  }
  return vol;
}

// Puts the smaller vertex first, so the two directions in which neighbouring faces walk an edge
// fall together in the set. The row 3 1 2 gives (1,2), (1,3) and (2,3), and the result comes out
// sorted.
std::vector<std::pair<int32_t, int32_t>> edges(const SolidArrays& s) {
  std::set<std::pair<int32_t, int32_t>> e;
  for (int32_t j = 1; j <= s.list_faces.rows(); ++j) {
    const auto cs = corners(s, j);
    for (size_t k = 0; k < cs.size(); ++k) {
      const int32_t a = cs[k], b = cs[(k + 1) % cs.size()];
      e.insert({std::min(a, b), std::max(a, b)});
    }
  }
  return {e.begin(), e.end()};
}

// Indexed by vertex number, with element 0 unused. A vertex in no row stays at 0, and row entries
// must lie in 1..V because they index the vector directly.
std::vector<int> valences(const SolidArrays& s) {
  std::vector<int> val(static_cast<size_t>(s.matrix_vertexs.rows()) + 1, 0);
  for (const auto& [a, b] : edges(s)) {
    ++val[static_cast<size_t>(a)];
    ++val[static_cast<size_t>(b)];
  }
  return val;
}

// Finds the faces of the convex hull from the coordinates alone, without reading the face rows. It
// tries the plane through each triple of vertices and keeps those with no vertices on one of the
// two sides, within tol. The work grows with the fourth power of V, which suits small solids.
std::vector<std::vector<int32_t>> hull_planes(const SolidArrays& s, double tol) {
  const int32_t nv = s.matrix_vertexs.rows();
  std::set<std::vector<int32_t>> planes;
  for (int32_t i = 1; i <= nv; ++i)
    for (int32_t j = i + 1; j <= nv; ++j)
      for (int32_t k = j + 1; k <= nv; ++k) {
        const Vec3 p = vertex(s, i);
        const Vec3 n = cross(sub(vertex(s, j), p), sub(vertex(s, k), p));
        const double len = norm(n);
        if (len < 1e-3) continue;  // three vertices (nearly) on a line
        const Vec3 u{n.x / len, n.y / len, n.z / len};
        bool above = false, below = false;
        std::vector<int32_t> on;
        for (int32_t m = 1; m <= nv; ++m) {
          const double d = dot(sub(vertex(s, m), p), u);
          if (d > tol) above = true;
          else if (d < -tol) below = true;
          else on.push_back(m);
        }
        // The vertices were gathered in ascending order, so different triples of one face give the
        // same list: the four triples of a square collapse to one entry in the set.
        if (!(above && below)) planes.insert(on);
      }
  return {planes.begin(), planes.end()};
}

std::vector<std::string> edges_off_length(const SolidArrays& s, double length, double tol) {
  std::vector<std::string> out;
  for (const auto& [a, b] : edges(s)) {
    const double d = distance(vertex(s, a), vertex(s, b));
    // The comparison is negated so that a NaN length is reported too.
    if (!(std::fabs(d - length) <= tol))
      out.push_back("edge " + std::to_string(a) + "-" + std::to_string(b) + " of length " + num(d));
  }
  return out;
}

// Compares the angle at each corner with that of a regular polygon of as many sides, 180 (n - 2) /
// n degrees: for a pentagon 180 * 3 / 5 = 108.
std::vector<std::string> irregular_corners(const SolidArrays& s, double tol_deg) {
  std::vector<std::string> out;
  for (int32_t j = 1; j <= s.list_faces.rows(); ++j) {
    const auto cs = corners(s, j);
    const size_t n = cs.size();
    const double want = 180.0 * static_cast<double>(n - 2) / static_cast<double>(n);
    for (size_t k = 0; k < n; ++k) {
      const Vec3 p = vertex(s, cs[k]);
      // Adding n before taking 1 away keeps the unsigned index from wrapping at k = 0, where the
      // corner before is the last one.
      const Vec3 u = sub(vertex(s, cs[(k + n - 1) % n]), p), w = sub(vertex(s, cs[(k + 1) % n]), p);
      const double angle = math::degrees(std::acos(dot(u, w) / (norm(u) * norm(w))));
      // Negated so that a NaN angle, from a zero-length side or a cosine rounded past 1, counts as
      // irregular.
      if (!(std::fabs(angle - want) <= tol_deg))
      {
        std::ostringstream o;
        o.precision(10);
        o << "row " << j << " corner " << cs[k] << " of " << angle << " degrees";
        out.push_back(o.str());
      }
    }
  }
  return out;
}

namespace {

// The ratio runs from about 0.577, when all three components are equal in size, to 1 along an
// axis. The limit 0.999 used below means within about 2.6 degrees of an axis.
double largest_component(const Vec3& a) {
  const double n = norm(a);
  return std::max({std::fabs(a.x), std::fabs(a.y), std::fabs(a.z)}) / n;
}

}  // namespace

// Lists what would make a solid sit specially in its coordinate frame: a coordinate within 1e-3 of
// 0, or an edge or face normal nearly along an axis. Rows must have at least three corners, since
// the normal comes from the first three.
std::vector<std::string> general_position_faults(const SolidArrays& s) {
  std::vector<std::string> out;
  for (int32_t i = 1; i <= s.matrix_vertexs.rows(); ++i)
    for (int32_t k = 1; k <= 3; ++k)
      if (!(std::fabs(s.matrix_vertexs(i, k)) >= 1e-3))
        out.push_back("vertex " + std::to_string(i) + " coordinate " + std::to_string(k) + " is " +
                      num(s.matrix_vertexs(i, k)));
  for (const auto& [a, b] : edges(s))
    if (largest_component(sub(vertex(s, b), vertex(s, a))) > 0.999)
      out.push_back("edge " + std::to_string(a) + "-" + std::to_string(b) + " along an axis");
  for (int32_t j = 1; j <= s.list_faces.rows(); ++j) {
    const auto cs = corners(s, j);
    const Vec3 p = vertex(s, cs[0]);
    if (largest_component(cross(sub(vertex(s, cs[1]), p), sub(vertex(s, cs[2]), p))) > 0.999)
      out.push_back("row " + std::to_string(j) + " normal along an axis");
  }
  return out;
}

// Counts common vertices without looking at their order. In a convex solid two different faces
// with exactly two in common meet along the edge between them. A row compared with itself matches
// all its corners and gives false.
bool shares_edge(const SolidArrays& s, int32_t f1, int32_t f2) {
  const auto a = corners(s, f1), b = corners(s, f2);
  int common = 0;
  for (int32_t x : a)
    for (int32_t y : b) common += x == y;
  return common == 2;
}

Vec3 row_centre(const SolidArrays& s, int32_t row) {
  const auto cs = corners(s, row);
  Vec3 c;
  for (int32_t v : cs) {
    const Vec3 p = vertex(s, v);
    c.x += p.x / static_cast<double>(cs.size());
    c.y += p.y / static_cast<double>(cs.size());
    c.z += p.z / static_cast<double>(cs.size());
  }
  return c;
}

// Unit normal by the right-hand rule, pointing outward for a row wound counter-clockwise seen from
// outside. The first three corners must not lie on a line, or the length divided by is 0.
Vec3 row_normal(const SolidArrays& s, int32_t row) {
  const auto cs = corners(s, row);
  const Vec3 p = vertex(s, cs[0]);
  const Vec3 n = cross(sub(vertex(s, cs[1]), p), sub(vertex(s, cs[2]), p));
  return {n.x / norm(n), n.y / norm(n), n.z / norm(n)};
}

// Turns each vertex about the axis through c by Rodrigues' formula and looks up the vertex it
// lands on, within 1e-5. The axis must have unit length. A 0 means nothing lies there, and element
// 0 is unused. Turning a square with corners 1 to 4 in counter-clockwise order by 90 degrees gives
// {0, 2, 3, 4, 1}.
std::vector<int32_t> turn_map(const SolidArrays& s, const Vec3& c, const Vec3& axis, double degrees) {
  const double t = math::radians(degrees), ct = std::cos(t), st = std::sin(t);
  const int32_t nv = s.matrix_vertexs.rows();
  std::vector<int32_t> to(static_cast<size_t>(nv) + 1, 0);
  for (int32_t i = 1; i <= nv; ++i) {
    const Vec3 d = sub(vertex(s, i), c), x = cross(axis, d);
    const double along = dot(axis, d) * (1 - ct);
    const Vec3 p{c.x + d.x * ct + x.x * st + axis.x * along, c.y + d.y * ct + x.y * st + axis.y * along,
                 c.z + d.z * ct + x.z * st + axis.z * along};
    for (int32_t k = 1; k <= nv; ++k)
      if (distance(vertex(s, k), p) <= 1e-5) to[static_cast<size_t>(i)] = k;
  }
  return to;
}

// For each edge of the row, in corner order, gives the row on its other side. Neighbours walk a
// common edge in opposite directions, so the edge a->b is looked up as b->a; 0 means that no row
// lists it that way.
std::vector<int32_t> rows_across(const SolidArrays& s, int32_t row) {
  std::map<std::pair<int32_t, int32_t>, int32_t> owner;  // directed edge -> row
  for (int32_t j = 1; j <= s.list_faces.rows(); ++j) {
    const auto cs = corners(s, j);
    for (size_t k = 0; k < cs.size(); ++k) owner[{cs[k], cs[(k + 1) % cs.size()]}] = j;
  }
  const auto cs = corners(s, row);
  std::vector<int32_t> out;
  for (size_t k = 0; k < cs.size(); ++k) {
    const auto it = owner.find({cs[(k + 1) % cs.size()], cs[k]});
    out.push_back(it == owner.end() ? 0 : it->second);
  }
  return out;
}

std::vector<std::vector<int32_t>> row_table(const SolidArrays& s) {
  std::vector<std::vector<int32_t>> t;
  for (int32_t j = 1; j <= s.list_faces.rows(); ++j) t.push_back(corners(s, j));
  return t;
}

// Finds the renaming of vertices that turns table a into table b cell by cell, or nothing if there
// is none. Rows and their starting corners must already be in the same order, since no rotation is
// tried.
std::optional<std::map<int32_t, int32_t>> row_map(const std::vector<std::vector<int32_t>>& a,
                                                  const std::vector<std::vector<int32_t>>& b) {
  if (a.size() != b.size()) return std::nullopt;
  std::map<int32_t, int32_t> m, back;
  for (size_t j = 0; j < a.size(); ++j) {
    if (a[j].size() != b[j].size()) return std::nullopt;
    for (size_t k = 0; k < a[j].size(); ++k) {
      // insert keeps a pairing made earlier, so the test below holds each new cell against the
      // first one seen. The map back keeps the renaming one-to-one: {1,2,3},{1,3,4} against
      // {5,6,7},{5,7,7} fails because 7 already belongs to 3 when 4 asks for it.
      const auto there = m.insert({a[j][k], b[j][k]}).first;
      const auto back_there = back.insert({b[j][k], a[j][k]}).first;
      if (there->second != b[j][k] || back_there->second != a[j][k]) return std::nullopt;
    }
  }
  return m;
}

// Turns a pentagonal cupola in place by steps of 36 degrees. The corners of the top pentagon move,
// while the base vertices stay where they are and the cupola's rows are pointed at the base vertex
// that many places further round. This fits a base ring of ten evenly spaced vertices, where one
// place is one step.
void turn_cupola(SolidArrays& s, int32_t top, int steps) {
  constexpr double kPi = 3.14159265358979323846;
  const auto pent = corners(s, top);
  const Vec3 c = row_centre(s, top);
  const Vec3 p0 = vertex(s, pent[0]);
  Vec3 n = cross(sub(vertex(s, pent[1]), p0), sub(vertex(s, pent[2]), p0));
  n = {n.x / norm(n), n.y / norm(n), n.z / norm(n)};
  auto on_pentagon = [&](int32_t v) { return std::find(pent.begin(), pent.end(), v) != pent.end(); };
  // The cupola's rows and its base ring, counter-clockwise seen from outside.
  std::vector<int32_t> rows, base;
  for (int32_t j = 1; j <= s.list_faces.rows(); ++j) {
    if (j == top) continue;
    const auto cs = corners(s, j);
    // A row belongs to the cupola if it has a corner on the pentagon; the rest of the solid keeps
    // its entries.
    if (std::none_of(cs.begin(), cs.end(), on_pentagon)) continue;
    rows.push_back(j);
    for (int32_t v : cs)
      if (!on_pentagon(v) && std::find(base.begin(), base.end(), v) == base.end()) base.push_back(v);
  }
  Vec3 e1 = sub(vertex(s, base[0]), c);
  // Removing the part along n puts e1 in the plane of the turn. As n has unit length, e2 comes out
  // as long as e1, so atan2 needs no scaling.
  e1 = sub(e1, {n.x * dot(e1, n), n.y * dot(e1, n), n.z * dot(e1, n)});
  const Vec3 e2 = cross(n, e1);
  auto angle = [&](int32_t v) {
    const Vec3 d = sub(vertex(s, v), c);
    const double a = std::atan2(dot(d, e2), dot(d, e1));
    // Lifts angles to 0..2 pi so that sorting goes once round the ring. Which vertex comes first
    // does not matter, because the renaming below is cyclic.
    return a < 0 ? a + 2 * kPi : a;
  };
  std::sort(base.begin(), base.end(), [&](int32_t a, int32_t b) { return angle(a) < angle(b); });
  const int nb = static_cast<int>(base.size());
  std::map<int32_t, int32_t> on;
  // The second modulo handles negative steps: with i = 0, steps = -1 and nb = 10, -1 % 10 is -1,
  // and adding 10 gives place 9.
  for (int i = 0; i < nb; ++i) on[base[static_cast<size_t>(i)]] = base[static_cast<size_t>(((i + steps) % nb + nb) % nb)];
  for (int32_t j : rows)
    for (int32_t k = 1; k <= s.list_faces.cols(); ++k) {
      int32_t& v = s.list_faces(j, k);
      // Zeros must stay, as they end the row. Each cell is renamed once, so a vertex just put in
      // is not moved on again.
      if (v != 0 && on.count(v)) v = on[v];
    }
  // Rodrigues' turn of the pentagon's corners about the axis.
  const double t = steps * kPi / 5, ct = std::cos(t), st = std::sin(t);
  // The centre c and the normal n were taken before any corner moved, so all the corners turn
  // about the same axis.
  for (int32_t v : pent) {
    const Vec3 d = sub(vertex(s, v), c);
    const Vec3 x = cross(n, d);
    const double along = dot(n, d) * (1 - ct);
    // Kept as single-precision values, like every stored coordinate.
    s.matrix_vertexs(v, 1) = static_cast<float>(c.x + d.x * ct + x.x * st + n.x * along);
    s.matrix_vertexs(v, 2) = static_cast<float>(c.y + d.y * ct + x.y * st + n.y * along);
    s.matrix_vertexs(v, 3) = static_cast<float>(c.z + d.z * ct + x.z * st + n.z * along);
  }
}

Sphere fit_sphere(const std::vector<Vec3>& points) {
  // |p|^2 = 2 c.p + k for every point, in the least-squares sense; then
  // r^2 = k + |c|^2.
  double a[4][5] = {};
  // Adds up the normal equations, with the 4 x 4 matrix on the left and the right-hand side in the
  // fifth column, so any number of points fits the same array. At least four points not in one
  // plane are needed to fix the sphere.
  for (const Vec3& p : points) {
    const double row[4] = {2 * p.x, 2 * p.y, 2 * p.z, 1};
    const double rhs = dot(p, p);
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) a[i][j] += row[i] * row[j];
      a[i][4] += row[i] * rhs;
    }
  }
  // Gauss-Jordan elimination with partial pivoting. Clearing a column above as well as below the
  // pivot leaves a diagonal matrix, so each unknown is then a single division.
  for (int col = 0; col < 4; ++col) {
    int piv = col;
    for (int r = col + 1; r < 4; ++r)
      if (std::fabs(a[r][col]) > std::fabs(a[piv][col])) piv = r;
    for (int j = 0; j < 5; ++j) std::swap(a[col][j], a[piv][j]);
    for (int r = 0; r < 4; ++r) {
      // A pivot of exactly 0 is not divided by here; the centre or radius computed below then
      // comes out non-finite.
      if (r == col || a[col][col] == 0) continue;
      const double m = a[r][col] / a[col][col];
      for (int j = col; j < 5; ++j) a[r][j] -= m * a[col][j];
    }
  }
  Sphere out;
  out.centre = {a[0][4] / a[0][0], a[1][4] / a[1][1], a[2][4] / a[2][2]};
  // For the six points at distance 1 along the axes, the sums give a centre of 0 and k = 6 / 6 =
  // 1, hence a radius of 1.
  out.radius = std::sqrt(a[3][4] / a[3][3] + dot(out.centre, out.centre));
  return out;
}

// Runs the numbered checks in order and returns early where later ones could not read the arrays:
// on wrong sizes, on unwritten cells and on malformed rows. Other failures are added and the
// checking goes on, so one call can report several rules.
std::vector<Failure> validate_solid(const CatalogueEntry& entry, const SolidArrays& solid,
                                    const ValidatorOptions& options) {
  std::vector<Failure> out;
  Collector fail(entry, out, options.skip);
  const int32_t nv = entry.v, nf = entry.f, ncol = entry.s + 1;

  // The loops below take their bounds from the entry, so arrays of other sizes would be indexed
  // past their ends.
  if (solid.matrix_vertexs.rows() != nv || solid.matrix_vertexs.cols() != 3 || solid.list_faces.rows() != nf ||
      solid.list_faces.cols() != ncol) {
    fail.add(Rule::row_format, "arrays", "sizes differ from V, F, S of the entry");
    return out;
  }

  // 1. Every cell written.
  bool all_set = true;
  for (int32_t i = 1; i <= nv; ++i)
    for (int32_t k = 1; k <= 3; ++k)
      if (is_sentinel(solid.matrix_vertexs(i, k))) {
        fail.add(Rule::unset, "vertex " + std::to_string(i), "coordinate " + std::to_string(k) + " not written");
        all_set = false;
      }
  for (int32_t j = 1; j <= nf; ++j)
    for (int32_t k = 1; k <= ncol; ++k)
      if (solid.list_faces(j, k) == kSentinelEntry) {
        fail.add(Rule::unset, "row " + std::to_string(j), "column " + std::to_string(k) + " not written");
        all_set = false;
      }
  // An unwritten entry would be taken for a vertex number further down, and NaN would spread
  // through the geometry.
  if (!all_set) return out;

  // 2. The name: the procedure's name, blank-padded to exactly 45.
  {
    const std::string& n = solid.poli_name;
    // The procedure's name must be no longer than kPoliNameLen, as the padding length is an
    // unsigned difference.
    const std::string want = std::string(entry.procedure) +
                             std::string(database::kPoliNameLen - entry.procedure.size(), ' ');
    if (n != want) fail.add(Rule::name, "name", "\"" + n + "\" (" + std::to_string(n.size()) + " characters)");
  }

  // 3. Single-precision values held in double.
  for (int32_t i = 1; i <= nv; ++i)
    for (int32_t k = 1; k <= 3; ++k) {
      const double x = solid.matrix_vertexs(i, k);
      // A double survives the trip through float only if it is a single-precision value: 0.5 does,
      // 0.1 does not. The any_precision option lifts this test but still requires finite values.
      if (!std::isfinite(x) || (!options.any_precision && static_cast<double>(static_cast<float>(x)) != x))
        fail.add(Rule::single_precision, "vertex " + std::to_string(i), "coordinate " + num(x));
    }

  // 4. Ascending x; within 1e-6 in x by y, then z.
  constexpr double kTie = 1e-6;
  // With zyx_order set, this loop replaces the one below and compares exactly, without a tie
  // width. Two vertices equal in all three coordinates pass, since x may be equal.
  for (int32_t i = 1; i < nv && options.zyx_order; ++i) {
    const Vec3 a = vertex(solid, i), b = vertex(solid, i + 1);
    const bool ok = a.z != b.z ? a.z < b.z : (a.y != b.y ? a.y < b.y : a.x <= b.x);
    if (!ok) fail.add(Rule::order, "vertex " + std::to_string(i + 1), "not after vertex " + std::to_string(i) + " by z, y, x");
  }
  for (int32_t i = 1; i < nv && !options.zyx_order; ++i) {
    const Vec3 a = vertex(solid, i), b = vertex(solid, i + 1);
    bool ok;
    if (std::fabs(b.x - a.x) <= kTie) {
      // Under strict_x_order a tie in x is itself a failure, whatever y and z are.
      if (options.strict_x_order) {
        fail.add(Rule::order, "vertex " + std::to_string(i + 1), "x within 1e-6 of the vertex before");
        continue;
      }
      // Both comparisons are strict, so a vertex repeated at the same place is out of order.
      ok = std::fabs(b.y - a.y) <= kTie ? b.z > a.z : b.y > a.y;
    } else {
      ok = b.x > a.x;
    }
    if (!ok) fail.add(Rule::order, "vertex " + std::to_string(i + 1), "not after vertex " + std::to_string(i));
  }

  // 5. Row format.
  bool rows_ok = true;
  std::vector<bool> used(static_cast<size_t>(nv) + 1, false);
  bool some_full = false;
  for (int32_t j = 1; j <= nf; ++j) {
    const std::string where = "row " + std::to_string(j);
    if (solid.list_faces(j, ncol) != 0) {
      fail.add(Rule::row_format, where, "column S + 1 is not 0");
      rows_ok = false;
    }
    const auto cs = corners(solid, j);
    // corners stops at the first 0, so a row such as 1 2 3 0 5 would pass for a triangle. One
    // failure per row is enough, hence the break.
    for (int32_t k = static_cast<int32_t>(cs.size()) + 1; k <= ncol; ++k)
      if (solid.list_faces(j, k) != 0) {
        fail.add(Rule::row_format, where, "a corner after the first 0");
        rows_ok = false;
        break;
      }
    if (cs.size() < 3) {
      fail.add(Rule::row_format, where, "fewer than 3 corners");
      rows_ok = false;
    }
    if (static_cast<int32_t>(cs.size()) == entry.s) some_full = true;
    std::set<int32_t> seen;
    for (int32_t c : cs) {
      // The range test comes before the write to used, which has room for 0..V only.
      if (c < 1 || c > nv) {
        fail.add(Rule::row_format, where, "corner " + std::to_string(c) + " outside 1..V");
        rows_ok = false;
      } else {
        used[static_cast<size_t>(c)] = true;
      }
      if (!seen.insert(c).second) {
        fail.add(Rule::row_format, where, "vertex " + std::to_string(c) + " twice");
        rows_ok = false;
      }
    }
  }
  // S is the largest number of corners in a face, so at least one row has to reach it.
  if (!some_full) fail.add(Rule::row_format, "rows", "no row with S corners");
  int32_t nused = 0;
  for (int32_t i = 1; i <= nv; ++i) {
    // A vertex in no row is left out of nused even when the option allows it, because Euler's
    // formula below counts only vertices on the surface.
    if (used[static_cast<size_t>(i)]) ++nused;
    else if (!options.unused_vertices) fail.add(Rule::row_format, "vertex " + std::to_string(i), "in no row");
  }
  // From here on, corners index the vertex table and the first three of a row are read without a
  // test.
  if (!rows_ok) return out;

  // 6. Closed surface: each directed pair once, its reverse once.
  std::map<std::pair<int32_t, int32_t>, int> directed;
  for (int32_t j = 1; j <= nf; ++j) {
    const auto cs = corners(solid, j);
    for (size_t k = 0; k < cs.size(); ++k) ++directed[{cs[k], cs[(k + 1) % cs.size()]}];
  }
  for (const auto& [pair, count] : directed) {
    const std::string pr = std::to_string(pair.first) + "->" + std::to_string(pair.second);
    if (count > 1) fail.add(Rule::closed_surface, "pair " + pr, "directed pair listed " + std::to_string(count) + " times");
    // find leaves the map alone; operator[] would insert the missing pair while the loop walks the
    // map.
    if (directed.find({pair.second, pair.first}) == directed.end())
      fail.add(Rule::closed_surface, "pair " + pr, "edge in one face only (no reverse pair)");
  }
  const auto es = edges(solid);
  // Holds the edge count against both the entry and Euler's formula, E = V + F - 2 for a surface
  // without holes: a cube has 8 + 6 - 2 = 12. The option euler takes the place of the 2.
  if (static_cast<int32_t>(es.size()) != entry.e || entry.e != nused + nf - options.euler)
    fail.add(Rule::closed_surface, "edges",
             std::to_string(es.size()) + " distinct edges, E = " + std::to_string(entry.e) + ", V + F - " +
                 std::to_string(options.euler) + " = " + std::to_string(nused + nf - options.euler));

  // 7. Outward winding.
  const Vec3 c = centroid(solid);
  for (int32_t j = 1; j <= nf; ++j) {
    const auto cs = corners(solid, j);
    const Vec3 p1 = vertex(solid, cs[0]);
    const Vec3 n = cross(sub(vertex(solid, cs[1]), p1), sub(vertex(solid, cs[2]), p1));
    // On a convex solid the way from the centroid to a face's corner runs along the outward
    // normal. A result of 0 also catches first three corners on a line, whose normal vanishes.
    if (dot(n, sub(p1, c)) <= 0) fail.add(Rule::winding, "row " + std::to_string(j), "normal of the first three corners points inward");
  }
  const double vol = signed_volume(solid);
  // Tests the surface as a whole; the negation also reports a NaN volume.
  if (!(vol > 0)) fail.add(Rule::winding, "volume", "signed volume " + num(vol));

  // 8. Plane convex faces of a convex solid.
  const double tol = options.tolerance;
  for (int32_t j = 1; j <= nf; ++j) {
    const std::string where = "row " + std::to_string(j);
    const auto cs = corners(solid, j);
    const size_t m = cs.size();
    Vec3 nn, fc;
    for (size_t k = 0; k < m; ++k) {  // Newell normal and centre
      const Vec3 a = vertex(solid, cs[k]), b = vertex(solid, cs[(k + 1) % m]);
      // Newell's sum takes in all the corners, so the normal does not hang on three of them that
      // might lie nearly on a line. Its length is twice the face's area, and 0 means there is no
      // plane to test against.
      nn.x += (a.y - b.y) * (a.z + b.z);
      nn.y += (a.z - b.z) * (a.x + b.x);
      nn.z += (a.x - b.x) * (a.y + b.y);
      fc.x += a.x / m;
      fc.y += a.y / m;
      fc.z += a.z / m;
    }
    const double len = norm(nn);
    if (len == 0) {
      fail.add(Rule::convexity, where, "degenerate face");
      continue;
    }
    const Vec3 u{nn.x / len, nn.y / len, nn.z / len};
    for (size_t k = 0; k < m; ++k) {
      const double d = dot(sub(vertex(solid, cs[k]), fc), u);
      if (std::fabs(d) > tol) fail.add(Rule::convexity, where, "corner " + std::to_string(cs[k]) + " off the plane by " + num(d));
      const Vec3 prev = vertex(solid, cs[(k + m - 1) % m]), here = vertex(solid, cs[k]), next = vertex(solid, cs[(k + 1) % m]);
      // The side coming in crossed with the side going out must point along the face normal. A
      // straight or reflex corner gives 0 or less.
      if (dot(cross(sub(here, prev), sub(next, here)), u) <= 0)
        fail.add(Rule::convexity, where, "corner " + std::to_string(cs[k]) + " turns against the normal");
    }
    // In a convex solid no vertex lies in front of any face. A positive min_depth also reports
    // vertices outside the row that lie too close behind its plane: with 0.01, one only 0.002
    // behind is listed, as when a flat face has been split into two rows.
    for (int32_t i = 1; i <= nv; ++i) {
      const double d = dot(sub(vertex(solid, i), fc), u);
      if (d > tol) fail.add(Rule::convexity, where, "vertex " + std::to_string(i) + " in front of the face by " + num(d));
      else if (options.min_depth > 0 && -d < options.min_depth &&
               std::find(cs.begin(), cs.end(), i) == cs.end())
        fail.add(Rule::convexity, where, "vertex " + std::to_string(i) + " only " + num(-d) + " behind the face");
    }
  }
  return out;
}

// Calls the procedure twice to show that its result depends on nothing left from the first call.
// Only the first result goes on to validate_solid.
std::vector<Failure> validate_arrays(const CatalogueEntry& entry, const ValidatorOptions& options) {
  const SolidArrays first = call(entry);
  const SolidArrays second = call(entry);
  std::vector<Failure> out;
  // Comparing bytes lets cells left at NaN in both calls count as equal, where == would report
  // them as a difference. They are reported as unset instead.
  const bool same =
      first.poli_name == second.poli_name &&
      std::memcmp(first.matrix_vertexs.data(), second.matrix_vertexs.data(),
                  sizeof(double) * static_cast<size_t>(first.matrix_vertexs.size())) == 0 &&
      std::memcmp(first.list_faces.data(), second.list_faces.data(),
                  sizeof(int32_t) * static_cast<size_t>(first.list_faces.size())) == 0;
  if (!same) Collector(entry, out, options.skip).add(Rule::repeat, "arrays", "two calls on fresh arrays differ");
  auto more = validate_solid(entry, first, options);
  out.insert(out.end(), more.begin(), more.end());
  return out;
}

namespace {

bool touches(const cshape::tedge* w, const cshape::tvertex* v) { return w->v_init == v || w->v_end == v; }
bool on_face(const cshape::tedge* w, const cshape::tface* f) { return w->face_left == f || w->face_right == f; }

}  // namespace

// Loads a mesh through the callback and compares it with the arrays. The callback must build the
// solid that entry and solid describe, as nothing here ties them together.
std::vector<Failure> validate_mesh(const CatalogueEntry& entry, const SolidArrays& solid,
                                   const std::function<void(cshape::tshape&)>& load) {
  std::vector<Failure> out;
  Collector fail(entry, out);
  cshape::tshape mesh;
  // Output still pending must go out before the capture starts, or it would be counted as the
  // loader's. The second flush brings in what the loader left pending before the capture is read.
  kit::flush_out();
  ::testing::internal::CaptureStdout();
  load(mesh);
  kit::flush_out();
  const std::string written = ::testing::internal::GetCapturedStdout();
  if (!written.empty()) fail.add(Rule::mesh_output, "load", "wrote \"" + written + "\"");

  if (mesh.poli_name != solid.poli_name) fail.add(Rule::name, "mesh", "\"" + mesh.poli_name + "\"");

  int32_t n_edges = 0;
  cshape::get_info_num_edges(mesh, n_edges);
  if (n_edges != entry.e)
    fail.add(Rule::mesh_edges, "edges", std::to_string(n_edges) + " edges, E = " + std::to_string(entry.e));

  // Both faces, and the wing rule: in the face on its left an edge follows
  // a wing that touches its start and is followed by one that touches its
  // end; in the face on its right the other way round.
  if (mesh.ring_edge != nullptr && mesh.ring_edge->next != nullptr) {
    const cshape::tedge* first = mesh.ring_edge->next;
    const cshape::tedge* e = first;
    // The edges form a closed ring, so the walk ends on coming back to its first edge; testing at
    // the bottom lets that edge be checked too.
    do {
      const std::string where = "edge " + std::to_string(e->iindex);
      // The null tests come first because the wing tests below follow these pointers.
      if (e->face_left == nullptr || e->face_right == nullptr) {
        fail.add(Rule::wings, where, "without both faces");
      } else if (!e->next_edge_left || !e->prev_edge_left || !e->next_edge_right || !e->prev_edge_right) {
        fail.add(Rule::wings, where, "a wing not set");
      } else {
        if (!touches(e->next_edge_left, e->v_end) || !on_face(e->next_edge_left, e->face_left))
          fail.add(Rule::wings, where, "next_edge_left does not meet v_end in face_left");
        if (!touches(e->prev_edge_left, e->v_init) || !on_face(e->prev_edge_left, e->face_left))
          fail.add(Rule::wings, where, "prev_edge_left does not meet v_init in face_left");
        if (!touches(e->prev_edge_right, e->v_end) || !on_face(e->prev_edge_right, e->face_right))
          fail.add(Rule::wings, where, "prev_edge_right does not meet v_end in face_right");
        if (!touches(e->next_edge_right, e->v_init) || !on_face(e->next_edge_right, e->face_right))
          fail.add(Rule::wings, where, "next_edge_right does not meet v_init in face_right");
      }
      e = e->next;
    } while (e != first);
  }

  for (int32_t j = 1; j <= entry.f; ++j) {
    kit::ArrayI4 got;
    cshape::get_list_vertices_face(mesh, j, got);
    std::vector<int32_t> list;
    for (int32_t i = 1; i <= got.length(); ++i) list.push_back(got(i));
    // The order and the starting corner must match, not just the cycle: 2 3 1 from the mesh
    // differs from a row 1 2 3.
    if (list != corners(solid, j)) {
      std::string l;
      for (int32_t v : list) l += " " + std::to_string(v);
      fail.add(Rule::face_list, "row " + std::to_string(j), "the mesh lists" + l);
    }
  }
  return out;
}

// A shape out of range gives an entry with a null fill instead of reading past the table. The edge
// count is worked out as V + F - 2 rather than taken from the table.
CatalogueEntry catalogue_entry(int shape) {
  if (shape < 0 || shape >= cshape::kCatalogueSolids) return {shape, "", nullptr, 0, 0, 0, 0};
  const cshape::shape_entry& row = cshape::shape_table()[static_cast<size_t>(shape)];
  return {shape,         row.procedure,   row.fill, row.n_vertexs, row.n_faces, row.n_maxvertex_infaces,
          row.n_vertexs + row.n_faces - 2};
}

bool has_procedure(int shape) { return catalogue_entry(shape).fill != nullptr; }

std::string shape_test_name(int shape) {
  return "shape" + std::to_string(shape) + "_" + std::string(catalogue_entry(shape).procedure);
}

// Runs the array checks, then the mesh checks if the rows allow it. Order, winding or convexity
// failures do not hold the mesh back, and neither does a rule in options.skip, as it never enters
// the list.
std::vector<Failure> validate_catalogue_row(int shape, const ValidatorOptions& options) {
  const CatalogueEntry entry = catalogue_entry(shape);
  if (entry.fill == nullptr) return {{shape, Rule::no_procedure, "dispatch row", "no catalogue procedure"}};
  std::vector<Failure> out = validate_arrays(entry, options);
  // The loader stops on rows out of format, past the edge cap or wound
  // against a neighbour: only rows clear of these go through the mesh.
  for (Rule stops : {Rule::unset, Rule::row_format, Rule::closed_surface})
    if (has_rule(out, stops)) return out;
  // validate_arrays keeps its arrays to itself, so the procedure is called once more for the
  // comparison with the mesh.
  const SolidArrays solid = call(entry);
  auto more = validate_mesh(entry, solid, [shape](cshape::tshape& mesh) {
    int32_t n = shape;
    cshape::load_shape(mesh, n);
    cshape::make_shape(mesh);
  });
  out.insert(out.end(), more.begin(), more.end());
  return out;
}

}  // namespace catalogue_check
