// The steric clash check: report bytes, boundaries, the report file's
// lifecycle, the grid path against the literal loop, and the placement of an
// atom by three angles.
#include "cage/clash.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "cage/pdb_files.hpp"
#include "cage/residue_geometry.hpp"
#include "dnatemplate/databasedna.hpp"
#include "geometry/angles.hpp"
#include "model_fixture.hpp"
#include "runtime/console.hpp"
#include "support/subprocess.hpp"

namespace {

using cagetest::add_atom;
using cagetest::make_model;
using polyhedra::tlistresatom;

kit::ArrayI4 list_of(std::initializer_list<int32_t> v) { return kit::ArrayI4::of(v); }

// One check in a child process inside `dir`, through the grid (threshold 0)
// or the literal loop; the child ends by writing its results on one line.
struct CheckRun {
  kvtest::ChildResult child;
  std::string file;  // "steric_clashes.out", or "<none>"
};
CheckRun run_check(const kvtest::TempDir& dir, bool grid, const tlistresatom& m, const kit::ArrayI4& list, float limit,
              bool want_min, std::optional<bool> report, const polyhedra::WithinResiduePairs* within = nullptr) {
  std::filesystem::remove(dir.file("steric_clashes.out"));
  CheckRun r;
  r.child = kvtest::run_child(
      [&] {
        bool flag = false;
        float dmin = -1.0f;
        int32_t r1 = -7, r2 = -7;
        if (grid) {
          polyhedra::setclashgridminatoms(0);
          polyhedra::compareposatoms(m, list, limit, flag, want_min ? &dmin : nullptr, report, &r1, &r2, nullptr,
                                     nullptr, polyhedra::LinkExclusion::kWholeResidues, within);
        } else {
          polyhedra::compareposatoms_reference(m, list, limit, flag, want_min ? &dmin : nullptr, report, &r1, &r2,
                                               nullptr, nullptr, polyhedra::LinkExclusion::kWholeResidues, within);
        }
        std::ostringstream s;
        s << "RESULT " << flag << " " << std::bit_cast<uint32_t>(dmin) << " " << r1 << " " << r2;
        kit::out(s.str());
      },
      "", dir.path());
  std::ifstream f(dir.file("steric_clashes.out"), std::ios::binary);
  r.file = f ? std::string(std::istreambuf_iterator<char>(f), {}) : "<none>";
  return r;
}

std::string block(const std::string& distance, const std::string& residues) {
  return " \n------ Pay attention ----\n Steric Clashes detected.\n \nDistance: " + distance + "\n" + residues +
         "\n \n";
}

// Residue 1: P (0,0,0), OP1 (8,0,0); residue 2: O3' (8.25,0,0), C3' (0,0.5,0).
void two_residues(tlistresatom& m) {
  make_model(m, {{{" P  ", {0, 0, 0}}, {" OP1", {8, 0, 0}}}, {{" O3'", {8.25f, 0, 0}}, {" C3'", {0, 0.5f, 0}}}});
}

TEST(StericClash, ReportBlocksInLoopOrder) {
  tlistresatom m;
  two_residues(m);
  kvtest::TempDir dir;
  const std::string b_05 = block("   0.50000", "Residue:    1 Atom:  P   and Residue:    2 Atom:  C3'");
  const std::string b_025 = block("   0.25000", "Residue:    1 Atom:  OP1 and Residue:    2 Atom:  O3'");
  const std::string c_025 = block("   0.25000", "Residue:    2 Atom:  O3' and Residue:    1 Atom:  OP1");
  const std::string c_05 = block("   0.50000", "Residue:    2 Atom:  C3' and Residue:    1 Atom:  P  ");
  const uint32_t quarter = std::bit_cast<uint32_t>(0.25f);
  struct Case {
    kit::ArrayI4 list;
    std::string blocks;
    std::string last;
  };
  const std::vector<Case> cases = {
      {list_of({1, 2}), b_05 + b_025, "1 1 2"},
      {list_of({2, 1}), c_025 + c_05, "1 2 1"},
  };
  for (bool grid : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(grid ? "grid" : "loop");
      const CheckRun r = run_check(dir, grid, m, c.list, 0.6f, true, true);
      EXPECT_EQ(r.file, c.blocks);
      EXPECT_EQ(r.child.out, c.blocks + "RESULT 1 " + std::to_string(quarter) + " " + c.last.substr(2) + "\n");
      EXPECT_EQ(r.child.status, 0);
    }
  }
}

// A table of pairs inside a residue of kind "DA" (the fixture's residue
// name): N9 with OP1 and with P, not with C4'.
polyhedra::WithinResiduePairs inner_table() {
  polyhedra::WithinResiduePairs t;
  t.add("DA", {{" P  ", " OP1", " C4'", " N9 "}, {{1, 3}, {0, 3}}});
  return t;
}

// Residue 1: N9 (0,0,0), C4' (0,0,0.3), OP1 (0.5,0,0); residue 2: P
// (0,-0.4,0), OP1 (10,0,0), N9 (10,0.25,0). At 0.6 A the pairs inside a
// residue that the table names come in loop order: N9-OP1 of residue 1 at
// its N9, before N9's pair with residue 2 (N9-C4' is not in the table), and
// residue 2's OP1-N9 after every pair of two residues (the last residue's
// own). Residue 1 has no P, so its N9-P is not measured.
TEST(StericClash, PairsInsideAResidueInLoopOrder) {
  tlistresatom m;
  make_model(m, {{{" N9 ", {0, 0, 0}}, {" C4'", {0, 0, 0.3f}}, {" OP1", {0.5f, 0, 0}}},
                 {{" P  ", {0, -0.4f, 0}}, {" OP1", {10, 0, 0}}, {" N9 ", {10, 0.25f, 0}}}});
  const polyhedra::WithinResiduePairs table = inner_table();
  kvtest::TempDir dir;
  const std::string inside_1 = block("   0.50000", "Residue:    1 Atom:  N9  and Residue:    1 Atom:  OP1");
  const std::string across_n9 = block("   0.40000", "Residue:    1 Atom:  N9  and Residue:    2 Atom:  P  ");
  const std::string across_c4 = block("   0.50000", "Residue:    1 Atom:  C4' and Residue:    2 Atom:  P  ");
  const std::string inside_2 = block("   0.25000", "Residue:    2 Atom:  OP1 and Residue:    2 Atom:  N9 ");
  const std::string with_table = inside_1 + across_n9 + across_c4 + inside_2;
  for (bool grid : {false, true}) {
    SCOPED_TRACE(grid ? "grid" : "loop");
    const CheckRun r = run_check(dir, grid, m, list_of({1, 2}), 0.6f, true, true, &table);
    EXPECT_EQ(r.file, with_table);
    EXPECT_EQ(r.child.out, with_table + "RESULT 1 " + std::to_string(std::bit_cast<uint32_t>(0.25f)) + " 2 2\n");
    // Without the table only the pairs of two residues.
    const CheckRun apart = run_check(dir, grid, m, list_of({1, 2}), 0.6f, true, true);
    EXPECT_EQ(apart.file, across_n9 + across_c4);
    EXPECT_EQ(apart.child.out,
              across_n9 + across_c4 + "RESULT 1 " + std::to_string(std::bit_cast<uint32_t>(0.4f)) + " 1 2\n");
    // A residue listed alone still has its own pairs.
    const CheckRun alone = run_check(dir, grid, m, list_of({2}), 0.6f, true, true, &table);
    EXPECT_EQ(alone.file, inside_2);
  }
}

TEST(StericClash, Boundaries) {
  struct Case {
    const char* what;
    std::vector<std::vector<cagetest::AtomSpec>> residues;
    kit::ArrayI4 list;
    float limit;
    bool flag;
    float dmin;
  };
  const std::vector<std::vector<cagetest::AtomSpec>> pair = {{{" P  ", {0, 0, 0}}}, {{" P  ", {0.5f, 0, 0}}}, {}};
  const std::vector<Case> cases = {
      {"at the limit", pair, list_of({1, 2}), 0.5f, false, 0.5f},
      {"just above the distance", pair, list_of({1, 2}), std::nextafterf(0.5f, 1.0f), true, 0.5f},
      {"one residue", pair, list_of({1}), 0.6f, false, 320000.0f},
      {"a residue listed twice meets itself", pair, list_of({1, 1}), 0.6f, true, 0.0f},
      {"an empty residue is skipped", pair, list_of({3, 1, 3, 2}), 0.6f, true, 0.5f},
      {"an empty residue alone", pair, list_of({1, 3}), 0.6f, false, 320000.0f},
      {"limit 0 cannot clash", {{{" P  ", {0, 0, 0}}}, {{" P  ", {0, 0, 0}}}}, list_of({1, 2}), 0.0f, false, 0.0f},
      {"a limit that is not a number", pair, list_of({1, 2}), std::nanf(""), false, 0.5f},
      {"an infinite limit", pair, list_of({1, 2}), INFINITY, true, 0.5f},
  };
  for (bool grid : {false, true}) {
    const int64_t old = polyhedra::setclashgridminatoms(grid ? 0 : INT64_MAX);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (grid ? " (grid)" : " (loop)"));
      tlistresatom m;
      make_model(m, c.residues);
      bool flag = !c.flag;
      float dmin = -1.0f;
      polyhedra::compareposatoms(m, c.list, c.limit, flag, &dmin);
      EXPECT_EQ(flag, c.flag);
      EXPECT_EQ(dmin, c.dmin);
    }
    polyhedra::setclashgridminatoms(old);
  }
}

// Two residues, O3' of residue 1 at the origin linked to P of residue 2 on
// the x axis (1.6 A apart: a bond; 1.9 A: a gap; 1.2 A: two atoms nearly on
// top of each other, no bond either), and one more atom pair of the two
// residues 1.0 A apart along z (beside the link's atom where the pair holds
// one, else 10 A from the link). Leaving out the bond's neighbourhood, the
// pair clashes at 2.0 A unless the link is a bond and the pair is O3' or C3'
// of residue 1 with P, OP1, OP2 or O5' of residue 2; the link itself clashes
// only where it is no bond. Leaving out whole residues (the linker checks
// while a linker is placed), residues joined by a link no longer than a bond
// never clash. The same in either list order, on either path.
TEST(StericClash, BondedResiduesLeaveOutTheBondNeighbourhoodOnly) {
  struct Case {
    const char* atom_1;  // of residue 1
    const char* atom_2;  // of residue 2
    float link;
    bool bond;    // the link is a bond: 1.54-1.78 A as the file writes it
    bool joins;   // the link leaves the residues out whole: at most 1.78 A
    bool judged;  // the pair is judged leaving out the bond's neighbourhood
  };
  const Case cases[] = {
      {" O3'", " OP1", 1.6f, true, true, false},  {" O3'", " OP2", 1.6f, true, true, false},
      {" O3'", " O5'", 1.6f, true, true, false},  {" C3'", " P  ", 1.6f, true, true, false},
      {" C3'", " OP1", 1.6f, true, true, false},  {" C3'", " OP2", 1.6f, true, true, false},
      {" C3'", " O5'", 1.6f, true, true, false},
      {" O3'", " C3'", 1.6f, true, true, true},   {" C3'", " C5'", 1.6f, true, true, true},
      {" N3 ", " C4 ", 1.6f, true, true, true},   {" C2'", " OP1", 1.6f, true, true, true},
      {" C4'", " P  ", 1.6f, true, true, true},
      // The bond runs from residue 1 to residue 2 only.
      {" P  ", " O3'", 1.6f, true, true, true},   {" O5'", " C3'", 1.6f, true, true, true},
      // The ends of the bond range.
      {" C3'", " OP1", 1.54f, true, true, false}, {" O3'", " O5'", 1.779f, true, true, false},
      // A gap: every pair is judged, the link too.
      {" O3'", " OP1", 1.9f, false, false, true}, {" C3'", " O5'", 1.9f, false, false, true},
      // Too short for a bond: judged like a gap, but still joining the residues.
      {" O3'", " OP1", 1.2f, false, true, true},  {" C3'", " O5'", 1.2f, false, true, true},
      {" C3'", " P  ", 1.539f, false, true, true},
  };
  using polyhedra::LinkExclusion;
  for (const Case& c : cases) {
    const std::array<float, 3> o3{0, 0, 0}, p{c.link, 0, 0};
    std::array<float, 3> x1{0, 10, 0}, x2{0, 10, 1};
    if (std::string(c.atom_1) == " O3'") {
      x1 = o3;
      x2 = {0, 0, 1};
    } else if (std::string(c.atom_2) == " P  ") {
      x1 = {c.link, 0, 1};
      x2 = p;
    }
    std::vector<cagetest::AtomSpec> r1{{" O3'", o3}}, r2{{" P  ", p}};
    if (x1 != o3) r1.push_back({c.atom_1, x1});
    if (x2 != p) r2.push_back({c.atom_2, x2});
    tlistresatom m;
    make_model(m, {r1, r2});
    polyhedra::ResidueLinks links(2);
    ASSERT_TRUE(links.add(1, 2));
    for (LinkExclusion exclusion : {LinkExclusion::kBondNeighbours, LinkExclusion::kWholeResidues}) {
      const bool whole = exclusion == LinkExclusion::kWholeResidues;
      // Pairs judged: the extra pair and the link, each unless left out.
      const bool pair_judged = whole ? !c.joins : c.judged;
      const bool link_judged = whole ? !c.joins : !c.bond;
      const int64_t want = (pair_judged ? 1 : 0) + (link_judged ? 1 : 0);
      // The smallest distance of the pairs judged: the pair's 1 A, else the
      // link's length, else none (the start value).
      const float nearest = pair_judged ? 1.0f : (link_judged ? c.link : 320000.0f);
      for (bool grid : {false, true}) {
        for (const kit::ArrayI4& list : {list_of({1, 2}), list_of({2, 1})}) {
          SCOPED_TRACE(std::string(c.atom_1) + " -" + c.atom_2 + " " + std::to_string(c.link) +
                       (whole ? ", whole residues" : ", bond neighbourhood") + (grid ? " (grid)" : " (loop)") +
                       " from residue " + std::to_string(list(1)));
          const int64_t old = polyhedra::setclashgridminatoms(grid ? 0 : INT64_MAX);
          bool flag = want == 0;
          float dmin = -1.0f;
          int64_t n = -1;
          polyhedra::compareposatoms(m, list, 2.0f, flag, &dmin, std::nullopt, nullptr, nullptr, &links, &n,
                                     exclusion);
          polyhedra::setclashgridminatoms(old);
          EXPECT_EQ(n, want);
          EXPECT_EQ(flag, want > 0);
          EXPECT_EQ(dmin, nearest);
        }
      }
    }
  }
}

// The line of a clash block names each residue as the cage file's residue
// field does: decimal up to 9999, hybrid-36 from 10000 ("A000"; 11020 is
// 10000 + 28 x 36 + 12, "A0SC"; the lower-case digits start at 10000 +
// 26 x 36^3 = 1223056, "a000").
TEST(StericClash, PairLineNamesResiduesAsTheCageFile) {
  struct Case {
    int32_t res_1, res_2;
    const char* line;
  };
  const Case cases[] = {
      {1, 72, "Residue:    1 Atom:  O3' and Residue:   72 Atom:  P  "},
      {9999, 10000, "Residue: 9999 Atom:  O3' and Residue: A000 Atom:  P  "},
      {11020, 1223056, "Residue: A0SC Atom:  O3' and Residue: a000 Atom:  P  "},
  };
  for (const Case& c : cases) EXPECT_EQ(polyhedra::clashpairline(c.res_1, " O3'", c.res_2, " P  "), c.line);
  // Past the last hybrid-36 number of four digits (9999 + 2 x 26 x 36^3) no
  // field holds the residue: the run stops naming the report.
  const auto r = kvtest::run_child([] { (void)polyhedra::clashpairline(1, " O3'", 2436112, " P  "); });
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "STOP ERROR: File, steric_clashes.out, not written: the residue number 2436112 does not fit its PDB "
            "field (-999 to 2436111 in hybrid-36).\n");
}

TEST(StericClash, ProgressBarAboveTwoHundredResidues) {
  for (int32_t n : {200, 201}) {
    tlistresatom m;
    std::vector<std::vector<cagetest::AtomSpec>> res(n, {{" P  ", {0, 0, 0}}});
    for (int32_t i = 0; i < n; ++i) res[i][0].position = {10.0f * i, 0, 0};
    make_model(m, res);
    kit::ArrayI4 list;
    list.allocate(n);
    for (int32_t i = 1; i <= n; ++i) list(i) = i;
    kvtest::TempDir dir;
    const CheckRun r = run_check(dir, false, m, list, 0.6f, false, std::nullopt);
    EXPECT_EQ(r.child.out.find("Please wait, program is working.") != std::string::npos, n == 201) << n;
    EXPECT_EQ(r.file, "<none>") << "no report asked";
  }
}

TEST(StericClash, ReportFileLifecycle) {
  tlistresatom m;
  make_model(m, {{{" P  ", {0, 0, 0}}}, {{" P  ", {5, 0, 0}}}});
  kvtest::TempDir dir;
  for (std::optional<bool> report : {std::optional<bool>(true), std::optional<bool>(false), std::optional<bool>()}) {
    dir.write("steric_clashes.out", "old report\n");
    kvtest::run_child(
        [&] {
          bool flag = false;
          polyhedra::compareposatoms(m, list_of({1, 2}), 0.6f, flag, nullptr, report);
        },
        "", dir.path());
    EXPECT_EQ(dir.read("steric_clashes.out"), report.value_or(false) ? "" : "old report\n");
  }
  // A clean check with limit 0 and the report on leaves an empty report.
  const CheckRun zero = run_check(dir, true, m, list_of({1, 2}), 0.0f, false, true);
  EXPECT_EQ(zero.file, "");

  // A directory in the report's place: the stop that names the file as not
  // written, before any block.
  tlistresatom c;
  two_residues(c);
  std::filesystem::remove(dir.file("steric_clashes.out"));
  std::filesystem::create_directory(dir.file("steric_clashes.out"));
  for (bool grid : {false, true}) {
    const auto r = kvtest::run_child(
        [&] {
          polyhedra::setclashgridminatoms(grid ? 0 : INT64_MAX);
          bool flag = false;
          polyhedra::compareposatoms(c, list_of({1, 2}), 0.6f, flag, nullptr, true);
          kit::out(flag ? "flag" : "no flag");
        },
        "", dir.path());
    EXPECT_EQ(r.out, " ERROR: File, steric_clashes.out, not written: is a directory.\n");
    EXPECT_EQ(r.status, 1);
  }
}

// Seeded cage-like models: chains of atoms 1.6 A apart, dense clusters,
// empty residues, duplicates in the list.
struct Fixture {
  const char* what;
  int32_t residues;
  int max_atoms;
  bool clusters;
  bool duplicates;
  bool nan;
  float spacing = 1.6f;  // step between atoms outside the clusters, A
};

void build_fixture(const Fixture& f, uint32_t seed, tlistresatom& m, kit::ArrayI4& list, float& present) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  std::uniform_int_distribution<int> n_atoms(0, f.max_atoms);
  const char* names[] = {" P  ", " OP1", " OP2", " O5'", " C5'", " C3'", " O3'"};
  polyhedra::initlistresatom(m, f.residues);
  std::array<float, 3> p{0, 0, 0};
  for (int32_t r = 1; r <= f.residues; ++r) {
    const int n = (r == 1 || r == 2) ? 3 : n_atoms(rng);
    const bool cluster = f.clusters && r % 7 == 3;
    for (int k = 0; k < n; ++k) {
      std::array<float, 3> step{u(rng), u(rng), u(rng)};
      // Wide steps go one way, so that the chain never comes back on itself.
      if (f.spacing > 2.0f) step[0] = 1.0f, step[1] *= 0.2f, step[2] *= 0.2f;
      const float len = std::sqrt(step[0] * step[0] + step[1] * step[1] + step[2] * step[2]) + 1e-3f;
      const float s = cluster ? 0.3f : f.spacing;
      for (int c = 0; c < 3; ++c) p[c] += s * step[c] / len;
      add_atom(m, r, names[k % 7], p);
    }
    // Every 50th residue folds back near the start: clashes at several
    // list positions.
    if (r % 50 == 0) p = {u(rng), u(rng), u(rng)};
  }
  if (f.nan) m.res_aid(2).next->position[1] = std::nanf("");
  const auto& a = m.res_aid(1).next->next->position;
  const auto& b = m.res_aid(2).next->position;
  const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
  present = std::pow((dx * dx + dy * dy) + dz * dz, 0.5f);
  const int32_t extra = f.duplicates ? f.residues / 10 + 1 : 0;
  list.allocate(f.residues + extra);
  std::vector<int32_t> order(f.residues);
  for (int32_t i = 0; i < f.residues; ++i) order[i] = i + 1;
  std::shuffle(order.begin() + f.residues / 2, order.end(), rng);
  for (int32_t i = 0; i < f.residues; ++i) list(i + 1) = order[i];
  for (int32_t e = 1; e <= extra; ++e) list(f.residues + e) = 1 + (e * 37) % f.residues;
}

// The grid and the loop agree on every fixture, on the pairs of two
// residues alone and with pairs inside each residue (a table naming some
// pairs of the fixture's atom names, which a residue may hold twice).
TEST(StericClash, GridMatchesTheLoop) {
  const std::vector<Fixture> fixtures = {
      {"two residues", 2, 4, false, false, false},
      {"small chain", 12, 20, false, false, false},
      {"dense clusters and empty residues", 90, 9, true, false, false},
      {"duplicates in the list", 60, 12, true, true, false},
      {"a NaN coordinate", 40, 10, false, false, true},
      {"over 200 residues, clashes at several positions", 260, 5, true, true, false},
      {"1000 residues", 1000, 4, true, false, false},
      // No pair within the grid's first reach: its cells widen until one is.
      {"atoms 6 A apart", 30, 4, false, false, false, 6.0f},
      // Too thin for any cell: every pair is measured.
      {"atoms 20000 A apart", 5, 2, false, false, false, 20000.0f},
  };
  polyhedra::WithinResiduePairs inside;
  inside.add("DA",
             {{" P  ", " OP1", " OP2", " O5'", " C5'", " C3'", " O3'"}, {{0, 3}, {0, 5}, {1, 4}, {6, 2}, {3, 6}}});
  kvtest::TempDir dir;
  const auto compare = [&](const Fixture& f, const tlistresatom& m, const kit::ArrayI4& list, float limit,
                           const polyhedra::WithinResiduePairs* within) -> std::string {
    const CheckRun loop = run_check(dir, false, m, list, limit, true, true, within);
    const CheckRun grid = run_check(dir, true, m, list, limit, true, true, within);
    EXPECT_EQ(grid.child.status, 0);
    EXPECT_EQ(grid.child.out, loop.child.out);
    EXPECT_EQ(grid.file, loop.file);
    EXPECT_NE(loop.child.out.find("RESULT"), std::string::npos);
    if (limit == 0.6f && f.clusters) {
      EXPECT_NE(loop.file, "") << "the fixture has clashes";
    }
    if (f.spacing > 2.0f) {
      // The nearest pair lies beyond the first reach of the grid (2 A).
      const size_t at = loop.child.out.find("RESULT ");
      std::istringstream in(at != std::string::npos ? loop.child.out.substr(at + 7) : "");
      int flag = 0;
      uint32_t bits = 0;
      in >> flag >> bits;
      EXPECT_GT(std::bit_cast<float>(bits), 2.0f);
    }
    return loop.file;
  };
  uint32_t seed = 20261212;
  for (const auto& f : fixtures) {
    tlistresatom m;
    kit::ArrayI4 list;
    float present = 0.0f;
    build_fixture(f, seed++, m, list, present);
    for (float limit : {0.0f, 0.6f, present}) {
      SCOPED_TRACE(std::string(f.what) + ", limit " + std::to_string(limit));
      const std::string apart = compare(f, m, list, limit, nullptr);
      SCOPED_TRACE("with pairs inside residues");
      const std::string with_inside = compare(f, m, list, limit, &inside);
      // The blocks of two residues are among those listed with the table,
      // and the clusters' residues have pairs of their own that clash.
      EXPECT_GE(with_inside.size(), apart.size());
      if (limit == 0.6f && f.clusters) {
        EXPECT_GT(with_inside.size(), apart.size());
      }
    }
  }
}

TEST(AtomPlacement, ThreeAngles) {
  struct Case {
    const char* what;
    std::array<float, 3> op2;
    float angle_3;
    std::array<float, 3> want;
  };
  const float t = 6.28372717f;
  const std::vector<Case> cases = {
      {"accepted at once", {0, -1.5f, 0}, 90.0f, {1.611f, 0, 0}},
      {"no turn fits: the last one tried", {0, 0, 1.5f}, 45.0f, {1.611f * std::cos(t), 1.611f * std::sin(t), 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tlistresatom m;
    make_model(m, {{{" P  ", {0, 0, 0}}, {" O5'", {0, 0, -1.6f}}, {" OP1", {0, 1.5f, 0}}, {" OP2", c.op2}}});
    std::array<float, 3> out{};
    polyhedra::findbestposby3angpos(m, 1, " P  ", 1.611f, " O5'", 90.0f, " OP1", 90.0f, " OP2", c.angle_3, out);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(out[k], c.want[k], 1e-5f) << k;
  }
  // Atom 1 on the reference atom gives no axis: a stop.
  tlistresatom m;
  make_model(m, {{{" P  ", {0, 0, 0}}, {" O5'", {0, 0, 0}}, {" OP1", {0, 1.5f, 0}}, {" OP2", {0, -1.5f, 0}}}});
  const auto r = kvtest::run_child([&] {
    std::array<float, 3> out{};
    polyhedra::findbestposby3angpos(m, 1, " P  ", 1.611f, " O5'", 90.0f, " OP1", 90.0f, " OP2", 90.0f, out);
  });
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("*** Name: findBestPosBy3AngPos - residue 1 has atom O5' on atom P."), std::string::npos)
      << r.out;
}

TEST(AtomPlacement, OnTheBuiltInTemplate) {
  kvtest::TempDir dir;
  const std::string path = dir.file("dna_db_0.pdb");
  databasedna::writednadb(path);
  tlistresatom m;
  polyhedra::readpdbatom(m, path, 10);
  ASSERT_GE(m.n_ares, 2);
  std::vector<std::array<float, 3>> before;
  polyhedra::for_each_atom(m.res_aid(2), m.n_atoms_in_ares(2), [&](const polyhedra::tatom& a) {
    before.push_back(a.position);
  });
  std::array<float, 3> x{};
  polyhedra::findbestposby3angpos(m, 2, " P  ", 1.611f, " O5'", 105.72918f, " OP1", 118.14871f, " OP2", 108.75899f,
                                  x);
  std::array<float, 3> p{}, o5{}, op1{}, op2{};
  ASSERT_TRUE(polyhedra::getposatoms(m.res_aid(2), m.n_atoms_in_ares(2), 3, " P  ", p));
  ASSERT_TRUE(polyhedra::getposatoms(m.res_aid(2), m.n_atoms_in_ares(2), 3, " O5'", o5));
  ASSERT_TRUE(polyhedra::getposatoms(m.res_aid(2), m.n_atoms_in_ares(2), 3, " OP1", op1));
  ASSERT_TRUE(polyhedra::getposatoms(m.res_aid(2), m.n_atoms_in_ares(2), 3, " OP2", op2));
  const double d = std::hypot(double(x[0] - p[0]), std::hypot(double(x[1] - p[1]), double(x[2] - p[2])));
  EXPECT_NEAR(d, 1.611, 1e-4);
  const double deg = 3.14159265358979 / 180.0;
  EXPECT_NEAR(genericfunctions::measureangle_ar4(o5, p, x), 105.72918 * deg, 1e-4);
  const double m2 = genericfunctions::measureangle_ar4(op1, p, x);
  const double m3 = genericfunctions::measureangle_ar4(op2, p, x);
  if (std::fabs(m3 - 108.75899 * deg) <= 0.009 + 1e-6) {
    EXPECT_LE(std::fabs(m2 - 118.14871 * deg), 0.2 + 1e-6);
  } else {
    ADD_FAILURE() << "no turn placed OP2 within 0.009 rad: " << m3 / deg;
  }
  std::vector<std::array<float, 3>> after;
  polyhedra::for_each_atom(m.res_aid(2), m.n_atoms_in_ares(2), [&](const polyhedra::tatom& a) {
    after.push_back(a.position);
  });
  EXPECT_EQ(after, before) << "the residue is not changed";
}

}  // namespace
