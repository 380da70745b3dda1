// The shared catalogue validator: it passes every real entry and catches
// each kind of broken table.
#include "catalogue/validator.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "catalogue/solids.hpp"

namespace catalogue_check {
namespace {

const CatalogueEntry& entry_of(int shape) {
  for (const auto& e : catalogue_entries())
    if (e.shape == shape) return e;
  throw std::runtime_error("no entry");
}

// Rows 16 to 26 hold no two vertices that share an x.
ValidatorOptions options_for(int shape) {
  ValidatorOptions o;
  o.strict_x_order = shape >= 16;
  return o;
}

class RealEntries : public ::testing::TestWithParam<CatalogueEntry> {};

TEST_P(RealEntries, PassEveryRule) {
  const CatalogueEntry& e = GetParam();
  const auto failures = validate_catalogue_row(e, options_for(e.shape));
  EXPECT_TRUE(failures.empty()) << to_string(failures);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, RealEntries, ::testing::ValuesIn(catalogue_entries()),
                         [](const auto& info) { return std::string(info.param.procedure); });

TEST(CatalogueTable, CoversShapes0To26WithEulerCounts) {
  const auto& es = catalogue_entries();
  ASSERT_EQ(es.size(), 27u);
  for (size_t i = 0; i < es.size(); ++i) {
    EXPECT_EQ(es[i].shape, static_cast<int>(i));
    EXPECT_NE(es[i].fill, nullptr);
    EXPECT_EQ(es[i].e, es[i].v + es[i].f - 2) << es[i].procedure;
  }
}

struct BrokenCase {
  const char* what;
  int shape;
  std::function<void(SolidArrays&)> brake;
  std::vector<Rule> expected;
  CatalogueEntry (*entry)(const CatalogueEntry&) = nullptr;  // changed counts
};

void reverse_row(SolidArrays& s, int32_t row) {
  auto cs = corners(s, row);
  for (size_t k = 0; k < cs.size(); ++k) s.list_faces(row, static_cast<int32_t>(k + 1)) = cs[cs.size() - 1 - k];
}

class BrokenFixtures : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenFixtures, GiveTheirOwnFailure) {
  const BrokenCase& c = GetParam();
  CatalogueEntry e = entry_of(c.shape);
  SolidArrays s = call(e);
  ASSERT_TRUE(validate_solid(e, s).empty());
  c.brake(s);
  if (c.entry) e = c.entry(e);
  const auto failures = validate_solid(e, s);
  for (Rule r : c.expected) EXPECT_TRUE(has_rule(failures, r)) << c.what << ": want " << rule_text(r) << "\n" << to_string(failures);
  for (const auto& f : failures) EXPECT_EQ(f.shape, c.shape);
}

INSTANTIATE_TEST_SUITE_P(
    Validator, BrokenFixtures,
    ::testing::Values(
        BrokenCase{"tetrahedron with row 2 reversed", 0, [](SolidArrays& s) { reverse_row(s, 2); },
                   {Rule::closed_surface, Rule::winding}},
        BrokenCase{"cube without its last row", 1,
                   [](SolidArrays& s) {
                     kit::MatrixI4 shorter;
                     shorter.allocate(5, 5);
                     for (int32_t j = 1; j <= 5; ++j)
                       for (int32_t k = 1; k <= 5; ++k) shorter(j, k) = s.list_faces(j, k);
                     s.list_faces = shorter;
                   },
                   {Rule::closed_surface},
                   [](const CatalogueEntry& e) {
                     CatalogueEntry d = e;
                     d.f = 5;
                     return d;
                   }},
        BrokenCase{"a coordinate stored as the double 0.1", 1, [](SolidArrays& s) { s.matrix_vertexs(4, 2) = 0.1; },
                   {Rule::single_precision}},
        BrokenCase{"cube padded to 44", 1, [](SolidArrays& s) { s.poli_name.pop_back(); }, {Rule::name}},
        BrokenCase{"Cube", 1, [](SolidArrays& s) { s.poli_name[0] = 'C'; }, {Rule::name}},
        BrokenCase{"vertices 1 and 2 swapped", 0,
                   [](SolidArrays& s) {
                     for (int32_t k = 1; k <= 3; ++k) std::swap(s.matrix_vertexs(1, k), s.matrix_vertexs(2, k));
                   },
                   {Rule::order}},
        BrokenCase{"cube with vertex 8 pushed to the centroid", 1,
                   [](SolidArrays& s) {
                     s.matrix_vertexs(8, 1) = -3.0;
                     s.matrix_vertexs(8, 2) = -1.0;
                     s.matrix_vertexs(8, 3) = -1.5;
                   },
                   {Rule::convexity}},
        BrokenCase{"a row with a 0 between two corners", 3,
                   [](SolidArrays& s) { s.list_faces(4, 3) = 0; }, {Rule::row_format}},
        BrokenCase{"a cell left unwritten", 5, [](SolidArrays& s) { s.list_faces(2, 5) = kSentinelEntry; },
                   {Rule::unset}},
        BrokenCase{"a vertex twice in one row", 1, [](SolidArrays& s) { s.list_faces(2, 3) = 4; },
                   {Rule::row_format}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(Validator, CallsTheProcedureTwiceAndComparesBits) {
  // A procedure whose second call differs from its first.
  static int calls = 0;
  CatalogueEntry e = entry_of(0);
  e.fill = [](kit::MatrixI4& f, kit::MatrixR8& v, std::string& n) {
    database::tetrahedron(f, v, n);
    if (++calls % 2 == 0) v(1, 1) = -1.0;
  };
  const auto failures = validate_catalogue_row(e);
  EXPECT_TRUE(has_rule(failures, Rule::repeat)) << to_string(failures);
}

TEST(Validator, StrictOrderRejectsSharedX) {
  // The rhombic-dodecahedron-like tie: two vertices of one x, ordered by z.
  CatalogueEntry e = entry_of(5);  // triangular prism: vertices 1 and 2 share x and y
  EXPECT_TRUE(validate_catalogue_row(e).empty());
  ValidatorOptions strict;
  strict.strict_x_order = true;
  EXPECT_TRUE(has_rule(validate_catalogue_row(e, strict), Rule::order));
}

}  // namespace
}  // namespace catalogue_check
