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
#include "dnatemplate/nucleotide_atoms.hpp"
#include "geometry/vec3d.hpp"
#include "assembly/edge_fit.hpp"
#include "cage/clash.hpp"
#include "runtime/console.hpp"
#include "support/subprocess.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

// The links of T: consecutive slots inside each segment, and the two
// junctions of each linker (linker 3, SS003L 14-15, follows DS003A 11-13 and
// leads back to the face's first slot 1).
TEST(CageLinks, SegmentsAndLinkerJunctionsOnly) {
  tpolyhedra p;
  read_t(p);
  polyhedra::ResidueLinks links;
  polyhedra::cagelinks(p, 60, links);
  struct Case {
    int32_t from, to;
  };
  const Case linked[] = {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {11, 12}, {13, 14}, {14, 15}, {15, 1},
                         {30, 16}, {59, 60}, {60, 46}};
  for (const Case& c : linked) {
    EXPECT_EQ(links.next(c.from), c.to) << c.from;
    EXPECT_EQ(links.prev(c.to), c.from) << c.to;
  }
  // Consecutive slots of two faces are not linked (15 and 16, 45 and 46);
  // slots outside the range have no links.
  EXPECT_EQ(links.next(45), 31);
  EXPECT_EQ(links.prev(46), 60);
  EXPECT_EQ(links.next(0), 0);
  EXPECT_EQ(links.next(61), 0);
}

// One atom pair on the whole model of T at the clash distance 2.0: an O3'
// in slot `o3` and a P in slot `p`, `gap` apart.
struct PairCase {
  const char* what;
  int32_t o3, p;
  float gap;
  bool clash;
};

void place_pair(tlistresatom& m, const PairCase& c) {
  polyhedra::initlistresatom(m, 60);
  cagetest::add_atom(m, c.o3, " O3'", {0, 0, 0});
  cagetest::add_atom(m, c.p, " P  ", {c.gap, 0, 0});
}

// Runs `check` once through the literal loop and once through the cell grid.
template <class F>
void on_both_paths(F&& check) {
  for (bool grid : {false, true}) {
    SCOPED_TRACE(grid ? "grid" : "loop");
    const int64_t old = polyhedra::setclashgridminatoms(grid ? 0 : INT64_MAX);
    check();
    polyhedra::setclashgridminatoms(old);
  }
}

// On both paths, places each pair and expects from check(m, start), which
// gives the flag (set to `start` before the call) and the smallest distance,
// the case's flag and either its gap
// (compared) or no distance at all (bonded: it counts for the smallest
// distance no more than for the flag).
template <size_t N, class F>
void expect_pairs(const PairCase (&cases)[N], F&& check) {
  on_both_paths([&] {
    for (const PairCase& c : cases) {
      SCOPED_TRACE(c.what);
      tlistresatom m;
      place_pair(m, c);
      const auto [clash, dist] = check(m, !c.clash);
      EXPECT_EQ(clash, c.clash);
      EXPECT_EQ(dist, c.clash ? c.gap : 320000.0f);
    }
  });
}

TEST(WholeModelClashCheck, BondedResiduesAreNotCompared) {
  tpolyhedra p;
  read_t(p);
  polyhedra::ResidueLinks links;
  polyhedra::cagelinks(p, 60, links);
  const float stretched = std::nextafterf(polyhedra::kBondedLinkMax, 2.0f);
  const PairCase cases[] = {
      {"inside an edge strand", 11, 12, 1.6f, false},
      {"inside a linker", 4, 5, 1.6f, false},
      {"edge strand into its linker", 3, 4, 1.6f, false},
      {"linker back to the face's first slot", 15, 1, 1.6f, false},
      {"a link of exactly 1.78 A", 11, 12, polyhedra::kBondedLinkMax, false},
      {"a stretched link", 11, 12, stretched, true},
      {"a linker that never closed", 15, 1, 1.9f, true},
      {"consecutive slots of two faces", 15, 16, 1.6f, true},
      {"the O3' of the later slot", 12, 11, 1.6f, true},
      {"the two strands of one edge", 11, 21, 1.6f, true},
  };
  expect_pairs(cases, [&](const tlistresatom& m, bool start) {
    kvtest::InDir d;
    bool clash = start;
    float dist = -1.0f;
    testing::internal::CaptureStdout();
    polyhedra::verifyallstericclashes(m, clash, 2.0f, &dist, &links);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(d.dir().read("steric_clashes.out").empty(), !clash);
    return std::pair{clash, dist};
  });
}

// A bonded pair and an unbonded pair both 1.6 A apart: the report names the
// unbonded one only.
TEST(WholeModelClashCheck, ReportsTheUnbondedPairOnly) {
  tpolyhedra p;
  read_t(p);
  polyhedra::ResidueLinks links;
  polyhedra::cagelinks(p, 60, links);
  tlistresatom m;
  polyhedra::initlistresatom(m, 60);
  cagetest::add_atom(m, 11, " O3'", {0, 0, 0});
  cagetest::add_atom(m, 12, " P  ", {1.6f, 0, 0});
  cagetest::add_atom(m, 15, " O3'", {20, 0, 0});
  cagetest::add_atom(m, 16, " P  ", {20, 1.6f, 0});
  const std::string want =
      " \n------ Pay attention ----\n Steric Clashes detected.\n \nDistance:    1.60000\n"
      "Residue:   15 Atom:  O3' and Residue:   16 Atom:  P  \n \n";
  on_both_paths([&] {
    kvtest::InDir d;
    bool clash = false;
    float dist = 0.0f;
    testing::internal::CaptureStdout();
    polyhedra::verifyallstericclashes(m, clash, 2.0f, &dist, &links);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(clash);
    EXPECT_EQ(dist, 1.6f);
    EXPECT_EQ(d.dir().read("steric_clashes.out"), want);
    EXPECT_EQ(out, " Checking Sterical Clashes - all residues.\n" + want);
    // Without the links the bond is a clash like any other.
    testing::internal::CaptureStdout();
    polyhedra::verifyallstericclashes(m, clash, 2.0f, &dist);
    testing::internal::GetCapturedStdout();
    EXPECT_NE(d.dir().read("steric_clashes.out"), want);
  });
}

// The whole model's check compares the atoms inside each nucleotide that
// stand more than three bonds apart, as it compares those of two residues.
// A guanine of the built-in template holds none nearer than 2.0 A; at 3.0 A
// it holds one, O5' with C2' (O5'-C5'-C4'-C3'-C2', 2.893 A in the template
// as written), while its many pairs three bonds apart or fewer within 3.0 A
// (two bonds apart across an angle, about 2.4 A) are never listed. Its OP2 laid 1.5 A beyond N2, along C2->N2, is
// listed at 2.0 A, the residue named twice.
TEST(WholeModelClashCheck, ComparesTheAtomsInsideEachNucleotide) {
  const std::vector<std::string>& names = databasedna::nucleotideatoms("DG");
  const std::vector<math::Vec3d>& at = databasedna::nucleotidepositions("DG");
  const auto position = [&](std::string_view name) {
    return at[static_cast<size_t>(std::find(names.begin(), names.end(), name) - names.begin())];
  };
  const auto guanine = [&](tlistresatom& m, bool op2_on_base) {
    polyhedra::initlistresatom(m, 1);
    const math::Vec3d n2 = position(" N2 "), c2 = position(" C2 ");
    const math::Vec3d beyond = math::add(n2, math::scale(math::unit(math::sub(n2, c2)), 1.5));
    for (size_t k = 0; k < names.size(); ++k) {
      const math::Vec3d x = op2_on_base && names[k] == " OP2" ? beyond : at[k];
      cagetest::add_atom(m, 1, names[k], math::narrow(x)).res_name = "DG ";
    }
  };
  const auto listed = [](const tlistresatom& m, float limit) {
    kvtest::InDir d;
    bool clash = false;
    int64_t pairs = -1;
    testing::internal::CaptureStdout();
    polyhedra::verifyallstericclashes(m, clash, limit, nullptr, nullptr, &pairs);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(clash, pairs > 0);
    std::vector<std::string> lines;
    std::istringstream in(d.dir().read("steric_clashes.out"));
    for (std::string line; std::getline(in, line);)
      if (line.rfind("Residue:", 0) == 0 || line.rfind("Distance:", 0) == 0) lines.push_back(line);
    EXPECT_EQ(static_cast<int64_t>(lines.size()), 2 * pairs);
    return lines;
  };
  on_both_paths([&] {
    tlistresatom m;
    guanine(m, false);
    EXPECT_TRUE(listed(m, 2.0f).empty());
    const std::vector<std::string> at_3 = listed(m, 3.0f);
    ASSERT_EQ(at_3.size(), 2u);
    EXPECT_NEAR(std::stod(at_3[0].substr(10)), 2.893, 0.001);
    EXPECT_EQ(at_3[1], "Residue:    1 Atom:  O5' and Residue:    1 Atom:  C2'");
    tlistresatom moved;
    guanine(moved, true);
    const std::vector<std::string> on_base = {"Distance:    1.50000",
                                              "Residue:    1 Atom:  OP2 and Residue:    1 Atom:  N2 "};
    EXPECT_EQ(listed(moved, 2.0f), on_base);
  });
}

// The linker check of linker 3 leaves out its own bonds and those of the
// edge strands in its list, and compares the rest.
TEST(LinkerClashList, BondedResiduesAreNotCompared) {
  tpolyhedra p;
  read_t(p);
  const PairCase cases[] = {
      {"inside the linker", 14, 15, 1.6f, false},
      {"into the linker", 13, 14, 1.6f, false},
      {"out of the linker", 15, 1, 1.6f, false},
      {"out of the linker, stretched", 15, 1, 1.8f, true},
      {"inside edge 1's strand", 1, 2, 1.6f, false},
      {"the linker and another linker at the vertex", 15, 19, 1.6f, true},
  };
  expect_pairs(cases, [&](const tlistresatom& m, bool start) {
    bool clash = start;
    float dist = -1.0f;
    polyhedra::verifylinkerstericclashes(p, m, 3, clash, 2.0f, dist);
    polyhedra::LinkerClashProbe probe(p, m, 3, 2.0f);
    bool pc = !clash;
    float pd = -1.0f;
    probe(m, pc, pd);
    EXPECT_EQ(pc, clash);
    EXPECT_EQ(pd, dist);
    return std::pair{clash, dist};
  });
}

// The icosahedron (sew mode 4, 5-letter linkers) with its strands and
// linkers built at zero edge parameters, in the directory `d`; false when
// the linker templates cannot be made.
bool build_linked_cage(const kvtest::InDir& d, tpolyhedra& p) {
  d.configure(asmtest::kAutomatic);
  if (!databasedna::make_linker_templates(d.dir().path(), 5).empty()) return false;
  asmtest::build_strands(p, 4, 60.0, 5, 4);
  kit::MatrixR8 zero;
  zero.allocate(30, 4);
  testing::internal::CaptureStdout();
  polyhedra::rotateedgesewpolygonwithdnalinker(p, zero, 0, nullptr, 0.0f);
  testing::internal::GetCapturedStdout();
  return true;
}

// At every step of a full clearance search the probe gives the full check's
// flag and smallest distance (bonded residues left out by both).
TEST(LinkerClashProbe, EqualsTheFullCheckAtEveryStep) {
  kvtest::InDir d;
  tpolyhedra p;
  ASSERT_TRUE(build_linked_cage(d, p));
  testing::internal::CaptureStdout();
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

// On a built cage, with its links, the cell grid gives the literal loop's
// flag, smallest distance, last clash and report, whichever pairs of bonded
// residues are left out; bonded pairs are what separates the result from
// the check without links, and leaving out only each bond's neighbourhood
// reports at least what leaving out whole residues does, and more at 3 A
// (atoms three bonds apart across O3'-P come that near).
TEST(WholeModelClashCheck, GridEqualsLoopOnABuiltCage) {
  kvtest::InDir d;
  tpolyhedra p;
  ASSERT_TRUE(build_linked_cage(d, p));
  const tlistresatom& m = p.res_model;
  polyhedra::ResidueLinks links;
  polyhedra::cagelinks(p, m.n_ares, links);
  // The first few faces, their seams included (the literal loop over the
  // whole cage would take long).
  kit::ArrayI4 all;
  all.allocate(std::min(m.n_ares, 300));
  for (int32_t k = 1; k <= all.length(); ++k) all(k) = k;
  struct Result {
    bool flag = false;
    float dmin = 0.0f;
    int32_t r1 = 0, r2 = 0;
    std::string out, file;
  };
  using polyhedra::LinkExclusion;
  const auto run = [&](bool grid, float limit, const polyhedra::ResidueLinks* l,
                       LinkExclusion exclusion = LinkExclusion::kWholeResidues) {
    Result r;
    testing::internal::CaptureStdout();
    if (grid) {
      const int64_t old = polyhedra::setclashgridminatoms(0);
      polyhedra::compareposatoms(m, all, limit, r.flag, &r.dmin, true, &r.r1, &r.r2, l, nullptr, exclusion);
      polyhedra::setclashgridminatoms(old);
    } else {
      polyhedra::compareposatoms_reference(m, all, limit, r.flag, &r.dmin, true, &r.r1, &r.r2, l, nullptr,
                                           exclusion);
    }
    r.out = testing::internal::GetCapturedStdout();
    r.file = d.dir().read("steric_clashes.out");
    return r;
  };
  for (float limit : {1.0f, 1.7f, 2.0f, 3.0f}) {
    SCOPED_TRACE(limit);
    for (LinkExclusion exclusion : {LinkExclusion::kWholeResidues, LinkExclusion::kBondNeighbours}) {
      SCOPED_TRACE(exclusion == LinkExclusion::kWholeResidues ? "whole residues" : "bond neighbourhood");
      const Result loop = run(false, limit, &links, exclusion);
      const Result grid = run(true, limit, &links, exclusion);
      EXPECT_EQ(grid.flag, loop.flag);
      EXPECT_EQ(std::bit_cast<uint32_t>(grid.dmin), std::bit_cast<uint32_t>(loop.dmin));
      EXPECT_EQ(grid.r1, loop.r1);
      EXPECT_EQ(grid.r2, loop.r2);
      EXPECT_EQ(grid.out, loop.out);
      EXPECT_EQ(grid.file, loop.file);
    }
    const Result whole = run(true, limit, &links);
    const Result neighbours = run(true, limit, &links, LinkExclusion::kBondNeighbours);
    EXPECT_GE(neighbours.file.size(), whole.file.size());
    EXPECT_LE(neighbours.dmin, whole.dmin);
    if (limit == 3.0f) {
      EXPECT_GT(neighbours.file.size(), whole.file.size());
    }
    // Every O3'-P bond is nearer than 1.7 A: without the links they clash.
    if (limit >= 1.7f) {
      const Result bare = run(true, limit, nullptr);
      EXPECT_TRUE(bare.flag);
      EXPECT_LE(bare.dmin, neighbours.dmin);
      EXPECT_GT(bare.file.size(), neighbours.file.size());
    }
  }
}

}  // namespace
