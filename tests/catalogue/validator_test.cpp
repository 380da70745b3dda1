// The shared catalogue validator catches each kind of broken table and of
// broken mesh, and names the shape, the place and the rule.
#include "support/catalogue_validator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "catalogue/solids.hpp"
#include "catalogue/star_entries.h"
#include "runtime/format.hpp"

namespace catalogue_check {
namespace {

std::set<Rule> rules_of(const std::vector<Failure>& fs) {
  std::set<Rule> r;
  for (const auto& f : fs) r.insert(f.rule);
  return r;
}

bool has(const std::vector<Failure>& fs, Rule rule, const std::string& where, const std::string& detail_part) {
  return std::any_of(fs.begin(), fs.end(), [&](const Failure& f) {
    return f.rule == rule && (where.empty() || f.where == where) && f.detail.find(detail_part) != std::string::npos;
  });
}

// The test name of a case: its description with every run of characters
// other than letters and digits made one underscore.
std::string case_name(std::string_view what) {
  std::string name;
  for (char ch : what) {
    if (std::isalnum(static_cast<unsigned char>(ch)))
      name += ch;
    else if (!name.empty() && name.back() != '_')
      name += '_';
  }
  if (!name.empty() && name.back() == '_') name.pop_back();
  return name;
}

// One expected failure: its rule, where ("" = anywhere) and a part of its text.
struct Expect {
  Rule rule;
  std::string where;
  std::string detail;
};

struct BrokenCase {
  const char* what;
  int shape;
  std::function<void(CatalogueEntry&, SolidArrays&)> brake;
  std::vector<Expect> expected;
  bool alone;  // no failure of any other rule
};
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.what; }

void reverse_row(SolidArrays& s, int32_t row) {
  auto cs = corners(s, row);
  for (size_t k = 0; k < cs.size(); ++k) s.list_faces(row, static_cast<int32_t>(k + 1)) = cs[cs.size() - 1 - k];
}

// Vertices a and b exchange their numbers: coordinates and rows alike, so
// the solid stays the same polyhedron.
void renumber(SolidArrays& s, int32_t a, int32_t b) {
  for (int32_t k = 1; k <= 3; ++k) std::swap(s.matrix_vertexs(a, k), s.matrix_vertexs(b, k));
  for (int32_t j = 1; j <= s.list_faces.rows(); ++j)
    for (int32_t k = 1; k <= s.list_faces.cols(); ++k) {
      int32_t& v = s.list_faces(j, k);
      v = v == a ? b : v == b ? a : v;
    }
}

class BrokenFixtures : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenFixtures, GiveTheirOwnFailure) {
  const BrokenCase& c = GetParam();
  CatalogueEntry e = catalogue_entry(c.shape);
  SolidArrays s = call(e);
  ASSERT_TRUE(validate_solid(e, s).empty());
  c.brake(e, s);
  const auto failures = validate_solid(e, s);
  std::set<Rule> want;
  for (const Expect& x : c.expected) {
    EXPECT_TRUE(has(failures, x.rule, x.where, x.detail))
        << c.what << ": want " << rule_text(x.rule) << " at \"" << x.where << "\" (" << x.detail << ")\n"
        << to_string(failures);
    want.insert(x.rule);
  }
  if (c.alone) {
    EXPECT_EQ(rules_of(failures), want) << c.what << "\n" << to_string(failures);
  }
  for (const auto& f : failures) EXPECT_EQ(f.shape, c.shape);
  EXPECT_NE(to_string(failures).find("shape " + std::to_string(c.shape) + ", "), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Validator, BrokenFixtures,
    ::testing::Values(
        BrokenCase{"tetrahedron with row 2 reversed", 0, [](CatalogueEntry&, SolidArrays& s) { reverse_row(s, 2); },
                   {{Rule::closed_surface, "", "listed 2 times"}, {Rule::winding, "row 2", ""}},
                   false},
        BrokenCase{"cube without its last row", 1,
                   [](CatalogueEntry& e, SolidArrays& s) {
                     kit::MatrixI4 shorter;
                     shorter.allocate(5, 5);
                     for (int32_t j = 1; j <= 5; ++j)
                       for (int32_t k = 1; k <= 5; ++k) shorter(j, k) = s.list_faces(j, k);
                     s.list_faces = shorter;
                     e.f = 5;
                     e.e = e.v + e.f - 2;
                   },
                   {{Rule::closed_surface, "", "one face only"}, {Rule::closed_surface, "edges", "12 distinct edges"}},
                   true},
        // A box of float x values, then one of them as the double 0.1: the
        // solid moves by 1.5e-9, so only the precision rule can see it.
        BrokenCase{"a coordinate stored as the double 0.1", 1,
                   [](CatalogueEntry&, SolidArrays& s) {
                     for (int32_t i = 1; i <= 8; ++i) s.matrix_vertexs(i, 1) = i <= 4 ? 0.1f : 1.1f;
                     s.matrix_vertexs(1, 1) = 0.1;
                   },
                   {{Rule::single_precision, "vertex 1", "0.10000000000000001"}},
                   true},
        BrokenCase{"cube padded to 44", 1, [](CatalogueEntry&, SolidArrays& s) { s.poli_name.pop_back(); },
                   {{Rule::name, "name", "44 characters"}}, true},
        BrokenCase{"name Cube with a capital", 1, [](CatalogueEntry&, SolidArrays& s) { s.poli_name[0] = 'C'; },
                   {{Rule::name, "name", "\"Cube "}}, true},
        BrokenCase{"vertices 1 and 2 swapped", 0, [](CatalogueEntry&, SolidArrays& s) { renumber(s, 1, 2); },
                   {{Rule::order, "vertex 2", "not after vertex 1"}}, true},
        BrokenCase{"rhombic dodecahedron pair 2/3 by z descending", 15,
                   [](CatalogueEntry&, SolidArrays& s) { renumber(s, 2, 3); },
                   {{Rule::order, "vertex 3", "not after vertex 2"}}, true},
        BrokenCase{"cube with vertex 8 pushed to the centroid", 1,
                   [](CatalogueEntry&, SolidArrays& s) {
                     s.matrix_vertexs(8, 1) = -3.0;
                     s.matrix_vertexs(8, 2) = -1.0;
                     s.matrix_vertexs(8, 3) = -1.5;
                   },
                   {{Rule::convexity, "", "corner 8 off the plane"}}, false},
        BrokenCase{"a row with a 0 between two corners", 3,
                   [](CatalogueEntry&, SolidArrays& s) { s.list_faces(4, 3) = 0; },
                   {{Rule::row_format, "row 4", "a corner after the first 0"}}, true},
        BrokenCase{"a cell left unwritten", 5,
                   [](CatalogueEntry&, SolidArrays& s) { s.list_faces(2, 5) = kSentinelEntry; },
                   {{Rule::unset, "row 2", "column 5"}}, true},
        BrokenCase{"a vertex twice in one row", 1, [](CatalogueEntry&, SolidArrays& s) { s.list_faces(2, 3) = 4; },
                   {{Rule::row_format, "row 2", "vertex 4 twice"}}, false},
        BrokenCase{"last column not 0", 16, [](CatalogueEntry&, SolidArrays& s) { s.list_faces(7, 4) = 1; },
                   {{Rule::row_format, "row 7", "column S + 1 is not 0"}}, true}),
    [](const auto& info) { return case_name(info.param.what); });

// ---- The checks through the mesh, on the cube. ----

void load_cube(cshape::tshape& s) {
  int32_t n = 1;
  cshape::load_shape(s, n);
  cshape::make_shape(s);
}

struct MeshCase {
  const char* what;
  std::function<void(cshape::tshape&)> after_load;  // breaks the completed mesh
  std::function<void(SolidArrays&)> rows;            // breaks the rows the mesh must answer
  Expect expected;
  bool alone = true;  // no failure of any other rule
};
void PrintTo(const MeshCase& c, std::ostream* os) { *os << c.what; }

class MeshFixtures : public ::testing::TestWithParam<MeshCase> {};

TEST_P(MeshFixtures, GiveTheirOwnFailure) {
  const MeshCase& c = GetParam();
  const CatalogueEntry e = catalogue_entry(1);
  SolidArrays s = call(e);
  if (c.rows) c.rows(s);
  const auto failures = validate_mesh(e, s, [&](cshape::tshape& m) {
    load_cube(m);
    if (c.after_load) c.after_load(m);
  });
  EXPECT_TRUE(has(failures, c.expected.rule, c.expected.where, c.expected.detail)) << c.what << "\n" << to_string(failures);
  if (c.alone) {
    EXPECT_EQ(rules_of(failures), std::set<Rule>{c.expected.rule}) << c.what << "\n" << to_string(failures);
  }
  for (const auto& f : failures) EXPECT_EQ(f.shape, 1);
}

// The edge unlinked from the ring by the edge-count fixture; the mesh's
// borders and wings still point at it, so it outlives the mesh.
std::unique_ptr<cshape::tedge> g_unlinked;

INSTANTIATE_TEST_SUITE_P(
    Validator, MeshFixtures,
    ::testing::Values(
        MeshCase{"a line written while loading", [](cshape::tshape&) { kit::say("loaded"); }, nullptr,
                 {Rule::mesh_output, "load", " loaded\n"}},
        MeshCase{"the last edge missing from the ring",
                 [](cshape::tshape& m) {
                   cshape::tedge* first = m.ring_edge->next;
                   cshape::tedge* last = first->prev;
                   last->prev->next = first;
                   first->prev = last->prev;
                   last->prev = last->next = nullptr;
                   g_unlinked.reset(last);
                   cshape::reindex_shape(m);
                 },
                 nullptr, {Rule::mesh_edges, "edges", "11 edges, E = 12"}},
        // The wings and face lists that go through that face see it too.
        MeshCase{"edge 5 without its right face",
                 [](cshape::tshape& m) { m.ring_edge->next->next->next->next->next->face_right = nullptr; }, nullptr,
                 {Rule::wings, "edge 5", "without both faces"}, false},
        // Edge 1 runs 2 -> 1 in face 1 (2 1 5 6): its wing before is 6 -> 2,
        // which does not reach vertex 1.
        MeshCase{"edge 1 with its left wings alike",
                 [](cshape::tshape& m) { m.ring_edge->next->next_edge_left = m.ring_edge->next->prev_edge_left; },
                 nullptr, {Rule::wings, "edge 1", "next_edge_left does not meet v_end"}},
        MeshCase{"row 3 started at its second corner", nullptr,
                 [](SolidArrays& s) {
                   const auto cs = corners(s, 3);  // 4 3 1 2
                   for (int32_t k = 0; k < 4; ++k) s.list_faces(3, k + 1) = cs[static_cast<size_t>((k + 1) % 4)];
                 },
                 {Rule::face_list, "row 3", "the mesh lists 4 3 1 2"}},
        MeshCase{"the name lost on the way", [](cshape::tshape& m) { m.poli_name = std::string(45, ' '); }, nullptr,
                 {Rule::name, "mesh", ""}}),
    [](const auto& info) { return case_name(info.param.what); });

// ---- The geometric helpers, each on a fixture that breaks what it checks. ----

// A solid from its vertex rows and face rows (S + 1 columns, zero padded).
SolidArrays fixture(const std::vector<Vec3>& v, const std::vector<std::vector<int32_t>>& rows) {
  SolidArrays s;
  size_t s_max = 0;
  for (const auto& r : rows) s_max = std::max(s_max, r.size());
  s.matrix_vertexs.allocate(static_cast<int32_t>(v.size()), 3);
  for (size_t i = 0; i < v.size(); ++i) {
    s.matrix_vertexs(static_cast<int32_t>(i + 1), 1) = v[i].x;
    s.matrix_vertexs(static_cast<int32_t>(i + 1), 2) = v[i].y;
    s.matrix_vertexs(static_cast<int32_t>(i + 1), 3) = v[i].z;
  }
  s.list_faces.allocate(static_cast<int32_t>(rows.size()), static_cast<int32_t>(s_max + 1));
  for (size_t j = 0; j < rows.size(); ++j)
    for (size_t k = 0; k < rows[j].size(); ++k)
      s.list_faces(static_cast<int32_t>(j + 1), static_cast<int32_t>(k + 1)) = rows[j][k];
  return s;
}

// The unit cube on the axes, 0.5 to 1.5 in every coordinate, stretched in x.
SolidArrays box(double x_edge) {
  std::vector<Vec3> v;
  for (int i = 0; i < 8; ++i) v.push_back({0.5 + x_edge * (i & 1), 0.5 + ((i >> 1) & 1), 0.5 + ((i >> 2) & 1)});
  return fixture(v, {{1, 3, 4, 2}, {5, 6, 8, 7}, {1, 2, 6, 5}, {3, 7, 8, 4}, {1, 5, 7, 3}, {2, 4, 8, 6}});
}

TEST(ValidatorHelpers, EdgesOffTheirLength) {
  EXPECT_TRUE(edges_off_length(box(1.0), 1.0, 1e-6).empty());
  // The four edges along x are 1 + 1e-5 long, the other eight stay 1.
  const auto off = edges_off_length(box(1.0 + 1e-5), 1.0, 1e-6);
  EXPECT_EQ(off.size(), 4u);
  EXPECT_NE(off[0].find("edge 1-2 of length 1.00001"), std::string::npos) << off[0];
}

TEST(ValidatorHelpers, RhombusIsNoSquare) {
  // Unit edges, corners of 60 and 120 degrees.
  const double h = std::sqrt(3.0) / 2;
  const SolidArrays rhombus = fixture({{1, 1, 1}, {2, 1, 1}, {2.5, 1 + h, 1}, {1.5, 1 + h, 1}}, {{1, 2, 3, 4}});
  EXPECT_TRUE(edges_off_length(rhombus, 1.0, 1e-6).empty());
  const auto bad = irregular_corners(rhombus);
  ASSERT_EQ(bad.size(), 4u);
  EXPECT_EQ(bad[0], "row 1 corner 1 of 60 degrees");
  EXPECT_TRUE(irregular_corners(box(1.0)).empty());
}

TEST(ValidatorHelpers, GeneralPosition) {
  // The cube's twelve edges and six normals all run along an axis.
  EXPECT_EQ(general_position_faults(box(1.0)).size(), 18u);
  // A tetrahedron turned off the axes, then with one coordinate 0.
  SolidArrays t = fixture({{1.1, 2.3, 0.7}, {1.9, 2.0, 1.5}, {1.3, 3.1, 1.6}, {2.2, 3.0, 0.9}},
                          {{1, 3, 2}, {1, 2, 4}, {1, 4, 3}, {2, 3, 4}});
  EXPECT_TRUE(general_position_faults(t).empty()) << general_position_faults(t)[0];
  t.matrix_vertexs(3, 2) = 0.0;
  const auto bad = general_position_faults(t);
  ASSERT_EQ(bad.size(), 1u);
  EXPECT_EQ(bad[0], "vertex 3 coordinate 2 is 0");
}

TEST(ValidatorHelpers, RowsAcrossAndSharedEdges) {
  const SolidArrays cube = box(1.0);
  // Row 1 (1 3 4 2): across 1-3 row 5, 3-4 row 4, 4-2 row 6, 2-1 row 3.
  EXPECT_EQ(rows_across(cube, 1), (std::vector<int32_t>{5, 4, 6, 3}));
  EXPECT_TRUE(shares_edge(cube, 1, 5));
  EXPECT_FALSE(shares_edge(cube, 1, 2));  // opposite faces
  const Vec3 c = row_centre(cube, 2);
  EXPECT_EQ(c.x, 1.0);
  EXPECT_EQ(c.y, 1.0);
  EXPECT_EQ(c.z, 1.5);
  // An open table: the edge 3-4 of row 1 is listed back by no row.
  const SolidArrays open = fixture({{1, 1, 1}, {2, 1, 1}, {2, 2, 1}, {1, 2, 1}}, {{1, 2, 3, 4}, {2, 1, 4}});
  EXPECT_EQ(rows_across(open, 1), (std::vector<int32_t>{2, 0, 0, 2}));
}

TEST(ValidatorHelpers, RowMap) {
  const std::vector<std::vector<int32_t>> a = {{1, 2, 3}, {1, 3, 4}};
  const auto m = row_map(a, {{7, 5, 6}, {7, 6, 9}});
  ASSERT_TRUE(m.has_value());
  EXPECT_EQ(*m, (std::map<int32_t, int32_t>{{1, 7}, {2, 5}, {3, 6}, {4, 9}}));
  // Vertex 1 would go to 7 and to 6; two vertices onto one; a row too short.
  EXPECT_FALSE(row_map(a, {{7, 5, 6}, {6, 7, 9}}).has_value());
  EXPECT_FALSE(row_map(a, {{7, 5, 6}, {7, 6, 5}}).has_value());
  EXPECT_FALSE(row_map(a, {{7, 5, 6}, {7, 6}}).has_value());
}

TEST(ValidatorHelpers, FittedSphere) {
  // The cube's corners lie on the sphere about (1, 1, 1) of radius sqrt(3)/2;
  // moving one corner out moves the fit off that sphere.
  std::vector<Vec3> p;
  const SolidArrays cube = box(1.0);
  for (int32_t i = 1; i <= 8; ++i) p.push_back(vertex(cube, i));
  const Sphere s = fit_sphere(p);
  EXPECT_NEAR(s.centre.x, 1.0, 1e-12);
  EXPECT_NEAR(s.centre.y, 1.0, 1e-12);
  EXPECT_NEAR(s.centre.z, 1.0, 1e-12);
  EXPECT_NEAR(s.radius, std::sqrt(3.0) / 2, 1e-12);
  p[7].x += 0.1;
  EXPECT_GT(std::fabs(fit_sphere(p).centre.x - 1.0), 1e-3);
}

TEST(ValidatorHelpers, CupolaTurnedIntoCoplanarFacesFailsTheLeastDepth) {
  // The augmented truncated dodecahedron with its cupola (pentagon row 32)
  // turned by 36 degrees: each cupola triangle then lies in the plane of a
  // triangle of the truncated dodecahedron.
  const CatalogueEntry e = catalogue_entry(91);
  SolidArrays s = call(e);
  ValidatorOptions deep;
  deep.strict_x_order = true;
  deep.min_depth = 0.05;
  ASSERT_TRUE(validate_solid(e, s, deep).empty());
  turn_cupola(s, 32, 1);
  EXPECT_TRUE(edges_off_length(s, 1.0, 1e-5).empty());
  EXPECT_FALSE(has_rule(validate_solid(e, s), Rule::convexity)) << to_string(validate_solid(e, s));
  EXPECT_TRUE(has(validate_solid(e, s, deep), Rule::convexity, "", "behind the face"));
}

TEST(Validator, CubeThroughTheMeshIsClean) {
  const CatalogueEntry e = catalogue_entry(1);
  EXPECT_TRUE(validate_mesh(e, call(e), load_cube).empty());
}

TEST(Validator, CallsTheProcedureTwiceAndComparesBits) {
  // A procedure whose second call differs from its first.
  static int calls = 0;
  CatalogueEntry e = catalogue_entry(0);
  e.fill = [](kit::MatrixI4& f, kit::MatrixR8& v, std::string& n) {
    database::tetrahedron(f, v, n);
    if (++calls % 2 == 0) v(1, 1) = -1.0;
  };
  const auto failures = validate_arrays(e);
  ASSERT_EQ(failures.size(), 1u) << to_string(failures);
  EXPECT_EQ(failures[0].rule, Rule::repeat);
}

TEST(Validator, StrictOrderRejectsSharedX) {
  // The triangular prism's vertices 1 and 2 share x and y and ascend by z.
  const CatalogueEntry e = catalogue_entry(5);
  EXPECT_TRUE(validate_arrays(e).empty());
  ValidatorOptions strict;
  strict.strict_x_order = true;
  const auto failures = validate_arrays(e, strict);
  EXPECT_TRUE(has(failures, Rule::order, "vertex 2", "x within 1e-6"));
  EXPECT_EQ(rules_of(failures), std::set<Rule>{Rule::order});
}

TEST(Validator, NumberWithoutAProcedure) {
  for (int shape : {-1, 116}) {
    const auto failures = validate_catalogue_row(shape);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].rule, Rule::no_procedure);
    EXPECT_EQ(failures[0].shape, shape);
  }
}

TEST(Validator, ClosedSurfaceAtTheGivenEulerCharacteristic) {
  // The great dodecahedron: 12 vertices, 30 edges, 12 faces, V - E + F = -6.
  const CatalogueEntry& e = star_entry("greatdodecahedron");
  ValidatorOptions sphere;
  sphere.strict_x_order = true;
  sphere.skip = {Rule::convexity};
  const auto failures = validate_arrays(e, sphere);
  EXPECT_TRUE(has(failures, Rule::closed_surface, "edges", "V + F - 2 = 22")) << to_string(failures);
  EXPECT_EQ(rules_of(failures), std::set<Rule>{Rule::closed_surface}) << to_string(failures);
  EXPECT_NE(to_string(failures).find("greatdodecahedron, edges: closed surface"), std::string::npos)
      << "a solid without a shape number is named by its procedure\n" << to_string(failures);

  ValidatorOptions star = sphere;
  star.euler = -6;
  EXPECT_TRUE(validate_arrays(e, star).empty()) << to_string(validate_arrays(e, star));
}

TEST(Validator, LeavesOutExactlyTheListedRules) {
  // The tetrahedron with row 2 reversed breaks the closed surface, the
  // winding and the convexity of row 2; leaving rules out drops exactly
  // their failures.
  CatalogueEntry e = catalogue_entry(0);
  SolidArrays s = call(e);
  reverse_row(s, 2);
  const auto all = validate_solid(e, s);
  ASSERT_EQ(rules_of(all), (std::set<Rule>{Rule::closed_surface, Rule::winding, Rule::convexity})) << to_string(all);
  const std::vector<std::vector<Rule>> skips = {
      {Rule::winding}, {Rule::closed_surface, Rule::convexity}, {Rule::name, Rule::order}};
  for (const auto& skip : skips) {
    ValidatorOptions o;
    o.skip = skip;
    const auto some = validate_solid(e, s, o);
    std::vector<Failure> want;
    for (const auto& f : all)
      if (std::find(skip.begin(), skip.end(), f.rule) == skip.end()) want.push_back(f);
    EXPECT_EQ(to_string(some), to_string(want)) << skip.size() << " rules left out";
  }
}

}  // namespace
}  // namespace catalogue_check
