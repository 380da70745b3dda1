// The shared catalogue validator catches each kind of broken table and of
// broken mesh, and names the shape, the place and the rule.
#include "support/catalogue_validator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>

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
        BrokenCase{"Cube", 1, [](CatalogueEntry&, SolidArrays& s) { s.poli_name[0] = 'C'; },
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
    [](const auto& info) { return "case" + std::to_string(info.index); });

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
    [](const auto& info) { return "case" + std::to_string(info.index); });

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
