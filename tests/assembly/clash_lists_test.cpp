// The residue list of the linker clash check, the check's limit, and the
// probe that measures only the moving linker against the full check.
#include <gtest/gtest.h>

#include "assembly/clash_lists.hpp"
#include "assembly/facesequence.hpp"
#include "assembly/linker_moves.hpp"
#include "assembly/queries.hpp"
#include "cage/model_fixture.hpp"
#include "cage/residue_geometry.hpp"
#include "cage_build.hpp"
#include "dnatemplate/linker_templates.hpp"
#include "assembly/edge_fit.hpp"

namespace {

using polyhedra::tlistresatom;
using polyhedra::tpolyhedra;

// The records of the section T (no strands built).
void read_t(tpolyhedra& p) {
  kvtest::InDir d;
  d.configure(asmtest::section_t());
  asmtest::make_t_cage(p);
  polyhedra::readloadsequenceface(p);
}

std::vector<int32_t> list_of(const tpolyhedra& p, int32_t linker, int32_t* n_linker = nullptr) {
  kit::ArrayI4 l;
  polyhedra::linkerclashlist(p, linker, l, n_linker);
  std::vector<int32_t> v;
  for (int32_t k = 1; k <= l.length(); ++k) v.push_back(l(k));
  return v;
}

// Linker 3 of T (SS003L 14-15) joins edge 3 (DS003A 11-13, DS003B 21-23) to
// edge 1 (DS001A 1-3, DS001B 41-43) at vertex 2, shared by the faces 1, 2
// and 3; the other linkers there are 4 (SS004L 19-20, edges 4 -> 3) and 9
// (SS009L 44-45, edges 1 -> 4).
TEST(LinkerClashList, OwnResiduesStrandsOfBothEdgesThenTheOtherLinkersAtTheVertex) {
  tpolyhedra p;
  read_t(p);
  int32_t n = 0;
  EXPECT_EQ(list_of(p, 3, &n),
            (std::vector<int32_t>{14, 15, 11, 12, 13, 21, 22, 23, 1, 2, 3, 41, 42, 43, 19, 20, 44, 45}));
  EXPECT_EQ(n, 2);
  // Linker 9 at the same vertex: 4 and then 3 follow in ring order.
  EXPECT_EQ(list_of(p, 9), (std::vector<int32_t>{44, 45, 1, 2, 3, 41, 42, 43, 16, 17, 18, 31, 32, 33, 14, 15, 19, 20}));
}

TEST(LinkerClashList, LimitIsStrictAndEdgeStrandPairsCount) {
  tpolyhedra p;
  read_t(p);
  struct Case {
    float gap;
    float limit;
    bool clash;
  };
  // Two atoms in residues 11 and 12 (strand a of edge 3, edge_prev of
  // linker 3), 1 A apart.
  const Case cases[] = {{1.0f, 1.0f, false}, {0.9999f, 1.0f, true}, {1.0f, 1.0001f, true}};
  for (const Case& c : cases) {
    tlistresatom m;
    polyhedra::initlistresatom(m, 60);
    cagetest::add_atom(m, 11, " P  ", {0, 0, 0});
    cagetest::add_atom(m, 12, " P  ", {c.gap, 0, 0});
    bool clash = !c.clash;
    float d = 0;
    polyhedra::verifylinkerstericclashes(p, m, 3, clash, c.limit, d);
    EXPECT_EQ(clash, c.clash) << c.gap << " at " << c.limit;
    EXPECT_EQ(d, c.gap);
  }
}

// At every step of a full clearance search (2 A: bonded O3'-P pairs always
// clash) the probe gives the full check's flag and smallest distance.
TEST(LinkerClashProbe, EqualsTheFullCheckAtEveryStep) {
  kvtest::InDir d;
  d.configure(asmtest::kAutomatic);
  ASSERT_EQ(databasedna::make_linker_templates(d.dir().path(), 5), "");
  tpolyhedra p;
  asmtest::build_strands(p, 4, 60.0, 5, 4);
  kit::MatrixR8 zero;
  zero.allocate(30, 4);
  testing::internal::CaptureStdout();
  polyhedra::rotateedgesewpolygonwithdnalinker(p, zero, 0, nullptr, 0.0f);
  std::optional<polyhedra::LinkerClashProbe> probe;
  int calls = 0, mismatches = 0;
  const polyhedra::LinkerClashTest both = [&](const tpolyhedra& cage, const tlistresatom& m, int32_t linker, bool& c,
                                              float dist, float& out) {
    if (!probe) probe.emplace(cage, m, linker, dist);
    bool pc = false;
    float pd = 0;
    (*probe)(m, pc, pd);
    polyhedra::verifylinkerstericclashes(cage, m, linker, c, dist, out);
    if (pc != c || pd != out) ++mismatches;
    ++calls;
  };
  const polyhedra::tstructure_linker* l = p.list_linker.find(7);
  std::array<float, 3> axis{};
  polyhedra::calculeversoratomsresa(axis, p.res_model, l->res_0, " P  ", l->res_end, " O3'");
  bool clash = false;
  polyhedra::rotatestructure2dihedralangletrans(p.res_model, l->res_0, l->res_end, 0, 0, l->res_0 + 2, " P  ", axis,
                                                {0, 0, 1}, 0.0f, p, 7, clash, 2.0f, std::nullopt, both);
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(clash);
  EXPECT_EQ(calls, 630);
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
