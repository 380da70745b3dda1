// The star and non-convex solids without shape numbers: names, the checked
// and the refusing stores, larger arrays, the validator under the rules that
// fit each, the regular star polyhedra and the hemipolyhedra against the
// counts, distances and row orders of their tables, and that no shape
// number leads to any of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/solids.hpp"
#include "catalogue/star_entries.h"
#include "mesh/dispatch.hpp"
#include "support/subprocess.hpp"

namespace catalogue_check {
namespace {

using Pair = std::pair<int32_t, int32_t>;

// Componentwise a - b, the vector from b to a. The tests use it to move a corner into coordinates
// about the centroid or the centre vertex before taking a height.
Vec3 sub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
// Right-handed cross product: (1,0,0) with (0,1,0) gives (0,0,1). The order of the arguments
// therefore decides which side of a face the normal points to, and the outward checks below depend
// on it.
Vec3 cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Sum of the cross products of consecutive corners, closed to the first.
Vec3 summed_cross(const SolidArrays& s, int32_t row) {
  const auto cs = corners(s, row);
  // The loop only adds to n, so the sum needs a default-constructed Vec3 to be zero.
  Vec3 n;
  for (size_t k = 0; k < cs.size(); ++k) {
    // The modulo closes the ring, pairing the last corner with the first. For a closed ring the
    // sum does not depend on where the origin lies, so it gives the face direction although the
    // solids are stored away from the origin. Using every corner also gives rings that cross
    // themselves a definite direction.
    const Vec3 c = cross(vertex(s, cs[k]), vertex(s, cs[(k + 1) % cs.size()]));
    n = {n.x + c.x, n.y + c.y, n.z + c.z};
  }
  return n;
}

// Directed sides of every row, closed to its first corner.
std::map<Pair, int> directed_sides(const SolidArrays& s) {
  std::map<Pair, int> d;
  for (int32_t j = 1; j <= s.list_faces.rows(); ++j) {
    const auto cs = corners(s, j);
    // A new key starts at 0, so its first sight counts 1. Corners 2, 9, 6 add the sides 2->9, 9->6
    // and 6->2. Direction is kept: a->b and b->a are separate keys, which lets the callers check
    // that neighbouring faces run a shared side in opposite ways.
    for (size_t k = 0; k < cs.size(); ++k) ++d[{cs[k], cs[(k + 1) % cs.size()]}];
  }
  return d;
}

// Pads with blanks to the 45 characters of the name field. The name must not be longer than 45,
// because the subtraction is unsigned; the longest one here has 32 characters and gets 13 blanks.
std::string padded(std::string_view name) { return std::string(name) + std::string(45 - name.size(), ' '); }

// ---- Names ----

TEST(StarSolids, NamesArePaddedAndWrittenInPlace) {
  for (const auto& e : star_entries()) {
    const SolidArrays s = call(e);
    EXPECT_EQ(s.poli_name, padded(e.procedure)) << e.procedure;
  }
  // These three lengths are written out by hand, 13 + 32, 32 + 13 and 26 + 19, so they check the
  // width of 45 without going through padded(). They would also expose a misspelt name, for which
  // star_entry() returns its first entry.
  EXPECT_EQ(call(star_entry("echidnahedron")).poli_name, "echidnahedron" + std::string(32, ' '));
  EXPECT_EQ(call(star_entry("smallditrigonalicosidodecahedron")).poli_name,
            "smallditrigonalicosidodecahedron" + std::string(13, ' '));
  EXPECT_EQ(call(star_entry("greatstellateddodecahedron")).poli_name,
            "greatstellateddodecahedron" + std::string(19, ' '));
  // A longer field keeps its characters after the 45th, in both stores.
  for (const char* proc : {"greaticosahedron", "dodecadodecahedron"}) {
    // The arrays are built here and fill is called directly, because the name field has to be
    // replaced by a longer one before the store.
    SolidArrays s = sentinel_arrays(star_entry(proc));
    s.poli_name = std::string(50, '#');
    star_entry(proc).fill(s.list_faces, s.matrix_vertexs, s.poli_name);
    // 45 characters are overwritten, name and blanks, and the last five of the 50 marks must still
    // stand.
    EXPECT_EQ(s.poli_name, padded(proc) + "#####") << proc;
  }
}

// ---- Checked stores ----

struct Sizes {
  // The order is vertices, then faces, then name length, as the braced cases below rely on. fcols
  // must be S + 1 for a fitting array: {12, 3, 20, 4, 44} suits the triangles of the great
  // icosahedron and is short only in the name.
  int32_t vrows, vcols, frows, fcols;
  size_t name;
};

// Runs `proc` in a child on arrays of the given sizes.
kvtest::ChildResult run_with(const CatalogueEntry& e, const Sizes& z) {
  // The expected outcome is a process that ends with status 2, so the procedure runs in a child
  // and the test reads its status and output afterwards. The entry may be captured by reference
  // because the table is static.
  return kvtest::run_child([&e, z] {
    kit::MatrixI4 f;
    kit::MatrixR8 v;
    f.allocate(z.frows, z.fcols);
    v.allocate(z.vrows, z.vcols);
    std::string name(z.name, ' ');
    e.fill(f, v, name);
  });
}

// Each message names the first store that cannot be made, so the cases fix the order of the stores
// as well as the bounds. With 11 vertex rows and a name of 44 the name is reported first. With
// vertices and faces both short, the vertices are. With faces of 11 rows and 5 columns, column 6
// is reported and not row 12, since a row is filled to its last column before row 12 is reached.
TEST(StarSolids, CheckedStoresStopAtTheFirstBadIndex) {
  const struct {
    const char* proc;
    Sizes sizes;
    const char* message;
  } cases[] = {
      {"greaticosahedron", {12, 3, 20, 4, 44},
       "Actual string length is shorter than the declared one for dummy argument 'poli_name' (44/45)"},
      {"greaticosahedron", {11, 3, 20, 4, 45},
       "Index '12' of dimension 1 of array 'matrix_vertexs' above upper bound of 11"},
      {"greaticosahedron", {12, 3, 20, 3, 45}, "Index '4' of dimension 2 of array 'list_faces' above upper bound of 3"},
      {"greatstellateddodecahedron", {20, 3, 12, 5, 45},
       "Index '6' of dimension 2 of array 'list_faces' above upper bound of 5"},
      {"greatstellateddodecahedron", {19, 3, 12, 6, 45},
       "Index '20' of dimension 1 of array 'matrix_vertexs' above upper bound of 19"},
      {"greatdodecahedron", {12, 3, 11, 6, 45},
       "Index '12' of dimension 1 of array 'list_faces' above upper bound of 11"},
      {"smallstellateddodecahedron", {11, 3, 12, 6, 45},
       "Index '12' of dimension 1 of array 'matrix_vertexs' above upper bound of 11"},
      // Several short arguments: the first store in writing order decides.
      {"greaticosahedron", {11, 3, 20, 4, 44},
       "Actual string length is shorter than the declared one for dummy argument 'poli_name' (44/45)"},
      {"greatdodecahedron", {11, 3, 11, 5, 45},
       "Index '12' of dimension 1 of array 'matrix_vertexs' above upper bound of 11"},
      {"greatdodecahedron", {12, 3, 11, 5, 45}, "Index '6' of dimension 2 of array 'list_faces' above upper bound of 5"},
      {"greatdodecahedron", {12, 2, 12, 6, 45},
       "Index '3' of dimension 2 of array 'matrix_vertexs' above upper bound of 2"},
  };
  for (const auto& c : cases) {
    const auto r = run_with(star_entry(c.proc), c.sizes);
    EXPECT_EQ(r.status, 2) << c.proc << ": " << c.message;
    // Only the end of the line is compared; whatever stands before the colon is left open.
    const std::string tail = std::string(": run-time check failed: ") + c.message + "\n";
    // The size comparison must come first: with a shorter text the unsigned subtraction would wrap
    // and compare() would throw instead of reporting a failed expectation.
    EXPECT_TRUE(r.err.size() >= tail.size() && r.err.compare(r.err.size() - tail.size(), tail.size(), tail) == 0)
        << c.message << "\n" << r.err;
    // One newline means that the message is the whole error output, with no second report after
    // the first bad store.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

// ---- The five unchecked procedures refuse short arguments ----

TEST(StarSolids, UncheckedProceduresRefuseShortArguments) {
  // Each case is one short in a single size: 91 vertex rows for 92, 10 face columns for 11, 44
  // characters for 45, 2 vertex columns for 3. The wording is not fixed here, only that the
  // procedure and the argument are named.
  const struct {
    const char* proc;
    Sizes sizes;
    const char* argument;
  } cases[] = {
      {"echidnahedron", {91, 3, 180, 4, 45}, "matrix_vertexs"},
      {"dodecadodecahedron", {110, 3, 72, 10, 45}, "list_faces"},
      {"octahemioctahedron", {13, 3, 32, 4, 44}, "poli_name"},
      {"tetrahemihexahedron", {7, 2, 16, 4, 45}, "matrix_vertexs"},
  };
  for (const auto& c : cases) {
    const auto r = run_with(star_entry(c.proc), c.sizes);
    EXPECT_EQ(r.status, 2) << c.proc;
    EXPECT_NE(r.err.find("run-time check failed: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.proc), std::string::npos) << "names the procedure\n" << r.err;
    // The quotes are part of the search, so the argument has to appear as a complete quoted name.
    EXPECT_NE(r.err.find(std::string("'") + c.argument + "'"), std::string::npos) << "names the argument\n" << r.err;
  }
}

// ---- Arrays larger than the solid ----

TEST(StarSolids, LargerArraysKeepEveryCellOutsideTheSolid) {
  for (const char* proc : {"greatstellateddodecahedron", "echidnahedron"}) {
    const CatalogueEntry& e = star_entry(proc);
    // One column more than the corners of the largest face: 6 for the great stellated
    // dodecahedron, 4 for the echidnahedron.
    const int32_t ncol = e.s + 1;
    // Each call makes new arrays, two rows and two columns larger than needed, and marks every
    // cell before the fill. For the great stellated dodecahedron that is 22 by 5 for the vertices
    // and 14 by 8 for the faces.
    auto fresh = [&e, ncol] {
      SolidArrays s;
      s.matrix_vertexs.allocate(e.v + 2, 5);
      s.matrix_vertexs.fill(std::numeric_limits<double>::quiet_NaN());
      s.list_faces.allocate(e.f + 2, ncol + 2);
      s.list_faces.fill(kSentinelEntry);
      s.poli_name = std::string(45, '#');
      e.fill(s.list_faces, s.matrix_vertexs, s.poli_name);
      return s;
    };
    // Two independent fills, so that equal cells show the result does not vary from call to call.
    const SolidArrays a = fresh(), b = fresh();
    for (int32_t i = 1; i <= e.v + 2; ++i)
      for (int32_t k = 1; k <= 5; ++k) {
        const bool inside = i <= e.v && k <= 3;
        // Works in both directions: a cell outside must still be NaN, and a cell inside must have
        // been written.
        EXPECT_EQ(std::isnan(a.matrix_vertexs(i, k)), !inside) << proc << " vertex cell " << i << "," << k;
        // NaN is not equal to itself, so comparing a and b outside the solid would fail even when
        // nothing was touched. The face marks are integers and need no such guard.
        if (inside) {
          EXPECT_EQ(a.matrix_vertexs(i, k), b.matrix_vertexs(i, k)) << proc;
        }
      }
    for (int32_t j = 1; j <= e.f + 2; ++j)
      for (int32_t k = 1; k <= ncol + 2; ++k) {
        const bool inside = j <= e.f && k <= ncol;
        // Every cell inside, the extra last column included, must have been stored with something
        // other than the mark.
        EXPECT_EQ(a.list_faces(j, k) == kSentinelEntry, !inside) << proc << " face cell " << j << "," << k;
        EXPECT_EQ(a.list_faces(j, k), b.list_faces(j, k)) << proc;
      }
    // The same values as in arrays of the solid's own sizes.
    const SolidArrays exact = call(e);
    for (int32_t i = 1; i <= e.v; ++i)
      for (int32_t k = 1; k <= 3; ++k) EXPECT_EQ(a.matrix_vertexs(i, k), exact.matrix_vertexs(i, k)) << proc;
    for (int32_t j = 1; j <= e.f; ++j)
      for (int32_t k = 1; k <= ncol; ++k) EXPECT_EQ(a.list_faces(j, k), exact.list_faces(j, k)) << proc;
  }
}

// ---- The shared validator, under the rules that fit each solid ----

TEST(StarSolids, ValidatorUnderTheirRules) {
  // The names tell which solids a list is for. All three leave out convexity; the hemipolyhedra,
  // given as triangles that meet at a centre vertex, also leave out closed surface and winding,
  // while the two with ten-cornered star faces leave out winding only.
  const std::vector<Rule> not_convex = {Rule::convexity};
  const std::vector<Rule> pieces = {Rule::closed_surface, Rule::winding, Rule::convexity};
  const std::vector<Rule> star_decagons = {Rule::winding, Rule::convexity};
  const struct {
    const char* proc;
    std::vector<Rule> skip;
    // V - E + F. The great dodecahedron gives 12 - 30 + 12 = -6, the small ditrigonal
    // icosidodecahedron 80 - 150 + 72 = 2. The hemipolyhedra's own totals, 9 and 5, are checked in
    // their own test.
    int32_t euler;
  } cases[] = {
      {"greaticosahedron", not_convex, 2},
      {"greatstellateddodecahedron", not_convex, 2},
      {"greatdodecahedron", not_convex, -6},
      {"smallstellateddodecahedron", not_convex, -6},
      {"octahemioctahedron", pieces, 2},
      {"tetrahemihexahedron", pieces, 2},
      {"smallditrigonalicosidodecahedron", star_decagons, 2},
      {"dodecadodecahedron", star_decagons, 2},
      {"echidnahedron", not_convex, 2},
  };
  for (const auto& c : cases) {
    ValidatorOptions o;
    o.strict_x_order = true;
    o.skip = c.skip;
    o.euler = c.euler;
    const auto failures = validate_arrays(star_entry(c.proc), o);
    EXPECT_TRUE(failures.empty()) << c.proc << "\n" << to_string(failures);
  }
}

// ---- The regular star polyhedra ----

struct StarCase {
  const char* proc;
  Vec3 centroid;
  double radius;
  // The counts of a solid add up to all its vertex pairs: 30 + 30 + 6 = 66 for 12 vertices, 30 +
  // 60 + 60 + 30 + 10 = 190 for 20. The keys are also used as labels when counting, so the maps
  // can be compared exactly.
  std::map<double, int> pair_classes;  // distance -> number of vertex pairs
  // Measured from the centroid and positive, so a row wound the other way fails by its sign.
  double plane;                        // distance of every face plane
  int euler;
  // One bound for radius, pair distances, planes and edge lengths. It has to stay far below the
  // gaps between the classes, the narrowest being about 0.07, or a pair could fall into two of
  // them.
  double tolerance;
};

TEST(StarSolids, RegularStarPolyhedraAtStoredScale) {
  const StarCase cases[] = {
      {"greaticosahedron", {5.3009111, -2.5885661, 2.9071001}, 0.5877853,
       {{0.618034, 30}, {1.0, 30}, {1.1755705, 6}}, 0.1102641, 2, 4e-7},
      {"greatstellateddodecahedron", {-1.6370630, -0.7052141, -0.9011935}, 0.5352331,
       {{0.381966, 30}, {0.618034, 60}, {0.874032, 60}, {1.0, 30}, {1.0704663, 10}}, 0.1004057, 2, 3e-7},
      {"greatdodecahedron", {2.0407065, -2.1008513, -1.1496302}, 0.9510565,
       {{1.0, 30}, {1.618034, 30}, {1.902113, 6}}, 0.4253254, -6, 3e-7},
      {"smallstellateddodecahedron", {-0.2585516, -0.6432513, -2.1738607}, 0.5877853,
       {{0.618034, 30}, {1.0, 30}, {1.1755705, 6}}, 0.2628656, -6, 2e-7},
  };
  for (const auto& c : cases) {
    const SolidArrays s = call(star_entry(c.proc));
    const int32_t nv = s.matrix_vertexs.rows(), nf = s.list_faces.rows();
    const Vec3 m = centroid(s);
    EXPECT_NEAR(m.x, c.centroid.x, 1e-7) << c.proc;
    EXPECT_NEAR(m.y, c.centroid.y, 1e-7) << c.proc;
    EXPECT_NEAR(m.z, c.centroid.z, 1e-7) << c.proc;
    for (int32_t i = 1; i <= nv; ++i) EXPECT_NEAR(distance(vertex(s, i), m), c.radius, c.tolerance) << c.proc << " " << i;

    // Every vertex pair in exactly one class, the classes of the table.
    std::map<double, int> counted;
    for (int32_t i = 1; i <= nv; ++i)
      for (int32_t j = i + 1; j <= nv; ++j) {
        const double d = distance(vertex(s, i), vertex(s, j));
        int hits = 0;
        // The loop goes on after a match, so a pair fitting two classes is seen as well as a pair
        // fitting none.
        for (const auto& [dist, n] : c.pair_classes)
          if (std::fabs(d - dist) <= c.tolerance) {
            ++counted[dist];
            ++hits;
          }
        EXPECT_EQ(hits, 1) << c.proc << " pair " << i << "-" << j << " at " << d;
      }
    // Counted under the table's own keys, not the measured distances; a class that no pair reached
    // would be missing and make the maps differ.
    EXPECT_EQ(counted, c.pair_classes) << c.proc;

    // Face planes: every corner of a row at the same height along the unit
    // summed cross product, which points away from the centroid.
    for (int32_t j = 1; j <= nf; ++j) {
      const Vec3 n = summed_cross(s, j);
      const double len = std::sqrt(dot(n, n));
      const Vec3 u{n.x / len, n.y / len, n.z / len};
      for (int32_t v : corners(s, j))
        EXPECT_NEAR(dot(sub(vertex(s, v), m), u), c.plane, c.tolerance) << c.proc << " row " << j << " corner " << v;
    }

    // 60 directed sides, all different, pairing into 30 edges of length 1.
    const auto sides = directed_sides(s);
    // 20 triangles and 12 five-sided faces both give 60 sides.
    EXPECT_EQ(sides.size(), 60u) << c.proc;
    for (const auto& [p, n] : sides) {
      EXPECT_EQ(n, 1) << c.proc;
      EXPECT_EQ(sides.count({p.second, p.first}), 1u) << c.proc << " " << p.first << "->" << p.second;
    }
    const auto es = edges(s);
    EXPECT_EQ(es.size(), 30u) << c.proc;
    // The edges are not always the shortest distance: in the great icosahedron 30 pairs lie
    // closer, at 0.618034, and the faces pass them by.
    for (const auto& [a, b] : es) EXPECT_NEAR(distance(vertex(s, a), vertex(s, b)), 1.0, c.tolerance) << c.proc;
    EXPECT_EQ(nv - static_cast<int>(es.size()) + nf, c.euler) << c.proc;
  }
}

TEST(StarSolids, OppositeVerticesAndRowOrder) {
  // Vertices i and n + 1 - i have the centroid as their midpoint.
  for (const auto& [proc, n] : {std::pair<const char*, int>{"greaticosahedron", 12}, {"smallstellateddodecahedron", 12},
                                {"greatstellateddodecahedron", 20}}) {
    const SolidArrays s = call(star_entry(proc));
    const Vec3 m = centroid(s);
    // Half the range covers every pair once: with n = 20, vertex 1 goes with 20 and vertex 10 with
    // 11.
    for (int32_t i = 1; i <= n / 2; ++i) {
      const Vec3 a = vertex(s, i), b = vertex(s, n + 1 - i);
      EXPECT_NEAR((a.x + b.x) / 2, m.x, 3e-7) << proc << " " << i;
      EXPECT_NEAR((a.y + b.y) / 2, m.y, 3e-7) << proc << " " << i;
      EXPECT_NEAR((a.z + b.z) / 2, m.z, 3e-7) << proc << " " << i;
    }
  }

  // The great icosahedron's face table is the icosahedron's, relabelled.
  const SolidArrays gi = call(star_entry("greaticosahedron"));
  const SolidArrays ico = call(catalogue_entry(4));
  // Indexed by the icosahedron's vertex number, with slot 0 unused as a vertex since numbering
  // starts at 1. The other twelve are a permutation of 1 to 12; icosahedron vertex 10, for
  // example, becomes vertex 2.
  const int32_t relabel[13] = {0, 7, 4, 11, 5, 1, 10, 3, 12, 8, 2, 9, 6};
  ASSERT_EQ(ico.list_faces.rows(), 20);
  for (int32_t j = 1; j <= 20; ++j)
    for (int32_t k = 1; k <= 4; ++k) {
      const int32_t v = ico.list_faces(j, k);
      EXPECT_EQ(gi.list_faces(j, k), v == 0 ? 0 : relabel[v]) << "row " << j << " column " << k;
    }
  // Rows 1, 3, 5, 7, 9 go round vertex 2.
  const int32_t second[5] = {9, 6, 12, 5, 10};
  for (int k = 0; k < 5; ++k) {
    const int32_t row = 2 * k + 1;
    EXPECT_EQ(gi.list_faces(row, 1), 2);
    EXPECT_EQ(gi.list_faces(row, 2), second[k]);
    // The modulo closes the ring: row 1 is 2, 9, 6, row 3 is 2, 6, 12, and row 9 comes back with
    // 2, 10, 9.
    EXPECT_EQ(gi.list_faces(row, 3), second[(k + 1) % 5]);
  }

  // Great stellated dodecahedron: rows 2 to 6 begin with face 1's sides
  // reversed, in their order.
  const SolidArrays gsd = call(star_entry("greatstellateddodecahedron"));
  const auto f1 = corners(gsd, 1);
  for (int32_t k = 0; k < 5; ++k) {
    // Face 1 runs from corner k to corner k + 1, so the neighbour must start at k + 1 and go to k.
    // Row 2 begins with the second and first corners, row 6 with the first and fifth.
    EXPECT_EQ(gsd.list_faces(k + 2, 1), f1[static_cast<size_t>((k + 1) % 5)]) << "row " << k + 2;
    EXPECT_EQ(gsd.list_faces(k + 2, 2), f1[static_cast<size_t>(k)]) << "row " << k + 2;
  }

  // Great dodecahedron and small stellated dodecahedron: face k holds the
  // five vertices nearest c(k), which it does not contain.
  const struct {
    const char* proc;
    // Twelve different vertices, one for each face: face 1 of the great dodecahedron is the ring
    // around vertex 7.
    int32_t c[12];
  } rings[] = {{"greatdodecahedron", {7, 5, 11, 10, 4, 1, 6, 12, 9, 3, 2, 8}},
               {"smallstellateddodecahedron", {6, 2, 12, 3, 8, 9, 7, 4, 5, 10, 1, 11}}};
  for (const auto& r : rings) {
    const SolidArrays s = call(star_entry(r.proc));
    for (int32_t k = 1; k <= 12; ++k) {
      const int32_t ck = r.c[k - 1];
      std::vector<std::pair<double, int32_t>> by_distance;
      for (int32_t i = 1; i <= 12; ++i)
        if (i != ck) by_distance.push_back({distance(vertex(s, i), vertex(s, ck)), i});
      // Sorting by distance is enough to cut after five: each vertex has exactly five at the
      // smallest distance, and the next class is at least 0.38 further, far beyond rounding.
      std::sort(by_distance.begin(), by_distance.end());
      std::set<int32_t> nearest;
      for (size_t i = 0; i < 5; ++i) nearest.insert(by_distance[i].second);
      const auto cs = corners(s, k);
      // Sets are compared because only membership matters here; the direction of the rows is
      // covered by the directed sides in the previous test.
      EXPECT_EQ(std::set<int32_t>(cs.begin(), cs.end()), nearest) << r.proc << " face " << k;
      if (k >= 2 && k <= 6) {
        EXPECT_EQ(s.list_faces(k, 4), 6) << r.proc << " row " << k;
      } else if (k >= 8) {
        EXPECT_EQ(s.list_faces(k, 4), 7) << r.proc << " row " << k;
      }
    }
  }
}

// ---- Hemipolyhedra ----

TEST(StarSolids, Hemipolyhedra) {
  // Face of every row: 0 a triangle away from the centre, 1.. a face
  // through the centre.
  const struct {
    // The edges split into outer ones and spokes, which end at the centre: 24 + 12 = 36 and 12 + 6
    // = 18. In face_of the octahemioctahedron has eight rows of 0 and four faces of six pieces, 32
    // in all; the tetrahemihexahedron has four rows of 0 and three faces of four pieces, 16 in
    // all.
    const char* proc;
    int32_t centre;
    size_t edges, outer_edges, spokes;
    int euler;
    double radius, triangle_plane;
    std::vector<int> face_of;
  } cases[] = {
      {"octahemioctahedron", 7, 36, 24, 12, 9, 1.0, 0.816497,
       {0, 1, 2, 3, 0, 4, 3, 2, 4, 0, 1, 4, 2, 1, 0, 3, 0, 4, 2, 3, 0, 1, 3, 2, 1, 0, 4, 1, 2, 4, 0, 3}},
      {"tetrahemihexahedron", 4, 18, 12, 6, 5, 0.707107, 0.408248,
       {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3}},
  };
  for (const auto& c : cases) {
    const SolidArrays s = call(star_entry(c.proc));
    const int32_t nv = s.matrix_vertexs.rows(), nf = s.list_faces.rows();
    // Stops the test on a mismatch, because face_of is indexed by row number further down.
    ASSERT_EQ(static_cast<size_t>(nf), c.face_of.size());
    const auto es = edges(s);
    EXPECT_EQ(es.size(), c.edges) << c.proc;
    EXPECT_EQ(nv - static_cast<int>(es.size()) + nf, c.euler) << c.proc;
    const auto sides = directed_sides(s);
    size_t outer = 0, spokes = 0;
    for (const auto& [a, b] : es) {
      // Looked up with count() first, since at() throws for a side that no row runs in that
      // direction.
      const int there = sides.count({a, b}) ? sides.at({a, b}) : 0;
      const int back = sides.count({b, a}) ? sides.at({b, a}) : 0;
      if (a == c.centre || b == c.centre) {
        ++spokes;
        // A spoke lies in two faces through the centre, and in each of them two neighbouring
        // pieces run it in opposite directions. That makes two each way, where an outer edge has
        // one each way.
        EXPECT_EQ(there, 2) << c.proc << " spoke " << a << "-" << b;
        EXPECT_EQ(back, 2) << c.proc << " spoke " << a << "-" << b;
      } else {
        ++outer;
        EXPECT_EQ(there, 1) << c.proc << " edge " << a << "-" << b;
        EXPECT_EQ(back, 1) << c.proc << " edge " << a << "-" << b;
      }
    }
    EXPECT_EQ(outer, c.outer_edges) << c.proc;
    EXPECT_EQ(spokes, c.spokes) << c.proc;

    // The centre is the mean of the others; the others lie on one sphere.
    Vec3 mean;
    for (int32_t i = 1; i <= nv; ++i)
      if (i != c.centre) {
        const Vec3 p = vertex(s, i);
        // Each vertex is divided by the number of vertices without the centre, 12 or 6, so mean
        // ends as their average. It has to start from zero.
        mean = {mean.x + p.x / (nv - 1), mean.y + p.y / (nv - 1), mean.z + p.z / (nv - 1)};
      }
    const Vec3 o = vertex(s, c.centre);
    EXPECT_LE(distance(mean, o), 1e-6) << c.proc;
    for (int32_t i = 1; i <= nv; ++i)
      if (i != c.centre) {
        EXPECT_NEAR(distance(vertex(s, i), o), c.radius, 1e-6) << c.proc << " vertex " << i;
      }

    for (int32_t j = 1; j <= nf; ++j) {
      const auto cs = corners(s, j);
      ASSERT_EQ(cs.size(), 3u);
      // With three corners, two sides from the first corner give the normal; its direction follows
      // the order of the row.
      const Vec3 n = cross(sub(vertex(s, cs[1]), vertex(s, cs[0])), sub(vertex(s, cs[2]), vertex(s, cs[0])));
      const double len = std::sqrt(dot(n, n));
      const Vec3 u{n.x / len, n.y / len, n.z / len};
      // A triangle away from the centre has its plane at a fixed positive height. One corner is
      // enough, because u is perpendicular to the plane and all three have the same height.
      if (c.face_of[static_cast<size_t>(j - 1)] == 0) {
        // Away from the centre: counter-clockwise seen from outside.
        EXPECT_NEAR(dot(sub(vertex(s, cs[0]), o), u), c.triangle_plane, 1e-6) << c.proc << " row " << j;
        continue;
      }
      EXPECT_NE(std::find(cs.begin(), cs.end(), c.centre), cs.end()) << c.proc << " row " << j;
      if (std::string(c.proc) == "tetrahemihexahedron") {
        EXPECT_EQ(cs[1], c.centre) << "every piece has the centre in column 2, row " << j;
      }
      // Every piece of the same face lies in one plane through the centre.
      for (int32_t other = 1; other <= nf; ++other) {
        // Compares every row with all pieces of its own face, so no piece serves as the reference.
        // The absolute value is needed because a corner may lie to either side of the plane by
        // rounding.
        if (c.face_of[static_cast<size_t>(other - 1)] != c.face_of[static_cast<size_t>(j - 1)]) continue;
        for (int32_t v : corners(s, other))
          EXPECT_LE(std::fabs(dot(sub(vertex(s, v), o), u)), 4e-7) << c.proc << " rows " << j << ", " << other;
      }
    }
  }
  const SolidArrays t = call(star_entry("tetrahemihexahedron"));
  // An exact comparison with the single precision value widened to double. The tiny coordinate
  // must be kept as stored and not be rounded to zero.
  EXPECT_EQ(t.matrix_vertexs(3, 2), static_cast<double>(1.9801e-12f));
  EXPECT_NE(t.matrix_vertexs(3, 2), 0.0);
}

// ---- No shape number leads to them ----

TEST(StarSolids, NoShapeNumberReachesThem) {
  const auto& table = cshape::shape_table();
  EXPECT_EQ(table.size(), 116u);
  for (const auto& row : table)
    for (const auto& e : star_entries()) {
      // Name and function are both compared, so a star procedure listed under another name would
      // still be found.
      EXPECT_NE(row.procedure, e.procedure);
      EXPECT_NE(row.fill, e.fill) << e.procedure;
    }
  std::ifstream in(std::string(KV_SOURCE_DIR) + "/tests/driver/data/shape_menu.txt");
  // Without the file the text would be empty and the searches for the names below would pass
  // without having looked at anything.
  ASSERT_TRUE(in) << "golden shape menu";
  std::stringstream menu;
  menu << in.rdbuf();
  const std::string text = menu.str();
  for (const auto& e : star_entries()) EXPECT_EQ(text.find(e.procedure), std::string::npos) << e.procedure;
  const std::string last = " ATTENTION SOFTWARE DOES NOT WORK FOR NON CONVEX SHAPES.\n";
  // Keeps the unsigned subtraction in the next line from wrapping when the text is shorter than
  // the closing sentence.
  ASSERT_GE(text.size(), last.size());
  EXPECT_EQ(text.substr(text.size() - last.size()), last);
}

}  // namespace
}  // namespace catalogue_check
