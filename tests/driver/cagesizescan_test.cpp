// The cage-size scan of the configuration ("R_expand: 0" on line 6): the
// size estimated from the stencil lines, the 35 radii scanned around it
// (with a stand-in cost for each radius), and the faults that stop it.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cage/tpolyhedra.hpp"
#include "dnatemplate/linker_templates.hpp"
#include "driver/readinfilemodelageatom.hpp"
#include "driver/readinfileparametersatom.hpp"
#include "driver_support.hpp"
#include "minimiser/sizescan.hpp"
#include "runtime/format.hpp"

namespace {

using drvtest::InDir;

constexpr int32_t kBuiltLinkerSew = 3;  // the cage's linkers built from DNA_SS_DB_Z.pdb

// A segment covers residues a to b with both ends counted, so 11 to 15 is a run of five. The kind
// pointer is not owned; the tests pass string literals, which outlive every use.
struct Seg {
  const char* kind;
  int a, b;
};

// A stencil line in the writer's layout: 20-character segments between
// "DNA /" and the closing "/".
std::string stencil(int face, const std::vector<Seg>& segs) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "face:%5d DNA /", face);
  std::string s = buf;
  for (size_t i = 0; i < segs.size(); ++i) {
    // One space, a two-letter kind, three digits, a strand letter, a colon, two five-wide numbers
    // around a dash and the end character add up to 20. The width holds only for segment numbers
    // up to 999 and residues up to 99999. The cast is there because %d takes an int, not a size_t.
    std::snprintf(buf, sizeof buf, " %s%03d%c:%5d-%5d%c", segs[i].kind, static_cast<int>(i + 1),
                  segs[i].kind[0] == 'S' ? 'L' : 'A', segs[i].a, segs[i].b, i + 1 < segs.size() ? ',' : ' ');
    s += buf;
  }
  return s + "/";
}

// The longest edge of the cube at radius 76.
double cube_edge_at_76() {
  polyhedra::tpolyhedra c;
  polyhedra::newpolyhedra(c, 1, 76.0, 1.0, 4);
  double l = 0.0;
  polyhedra::getmaxlenedges(c, l);
  return l;
}

// The table is indexed from 1, with the radius in column 1 and its cost in column 2; radii holds,
// in order of the calls, what the trial hook was given, so the two can be compared row by row.
struct ScanResult {
  double r_expand = 0.0;
  kit::MatrixR8 table;
  std::vector<double> radii;
};

// getr_expand on the lines after "R_expand:", with every radius costing 1.
ScanResult scan(const std::vector<std::string>& lines) {
  ScanResult out;
  // The hook ignores the fit and the adjustable parameters, so the scan's radii can be checked
  // without running a real fit. It captures out by reference and must not stay installed once this
  // function has returned.
  nrecipes01::sizetrial() = [&out](const nrecipes01::CageFit&, const nrecipes01::tparamadjust&, double r) {
    out.radii.push_back(r);
    return 1.0;
  };
  cmodelage2::tconfigurefile file{&lines, 0, static_cast<int32_t>(lines.size())};
  cmodelage2::getr_expand(1, out.r_expand, out.table, 0.95, 5, kBuiltLinkerSew, file);
  // The hook is shared state reached through a function, so the real trial goes back before out
  // leaves scope and before other code can call it.
  nrecipes01::sizetrial() = nrecipes01::fitsizetrial;
  return out;
}

TEST(CageSizeScan, SizeFromTheLongestRunsAndTheTableAroundIt) {
  const std::vector<std::string> head = {"FACES_SEQUENCES:", "seq_automatic:    0", "n_sequences:    2",
                                         "max_residues:   40", "face:    1: /ACGTACGT/", "face:    2: /TTTTAAAA/",
                                         " ", "FACES_STENCIL_SEQUENCES:"};
  struct Case {
    const char* what;
    std::vector<std::string> stencils;
    // The longest DS run and the longest SS run are taken over all stencil lines and may come from
    // different faces. In the second case DS is 21 from face 1 and SS is 7 from face 2, so (21 + 1
    // + 7) x 3.34 / 0.95 is about 101.958.
    double len_edge;  // (DS + 1 + SS) x 3.34f / 0.95f in single precision
  };
  const std::vector<Case> cases = {
      {"DS 1-10, SS 11-15",
       {stencil(1, {{"DS", 1, 10}, {"SS", 11, 15}}), stencil(2, {{"DS", 16, 20}, {"SS", 21, 23}})},
       56.25263214111328},
      {"runs of 21 and 7",
       {stencil(1, {{"DS", 1, 21}, {"SS", 22, 26}}), stencil(2, {{"DS", 27, 31}, {"SS", 32, 38}})},
       101.95789337158203},
      {"runs of 13 and 5",
       {stencil(1, {{"DS", 1, 13}, {"SS", 14, 18}, {"DS", 19, 31}, {"SS", 32, 36}}),
        stencil(2, {{"DS", 37, 49}, {"SS", 50, 54}})},
       66.80000305175781},
      {"an XS segment counts for nothing",
       {stencil(1, {{"DS", 1, 10}, {"XS", 11, 60}, {"SS", 61, 65}}), stencil(2, {{"DS", 66, 70}, {"SS", 71, 75}})},
       56.25263214111328},
  };
  InDir d;
  d.dir().write("parm_modelage.in", "n_interactions: 50\nfit_restriction: 0.0\nopt_automatic: 1\n");
  // The scan reads the template its trial cages copy before its first trial.
  ASSERT_EQ(databasedna::make_linker_templates(d.dir().path(), 5), "");
  const double edge76 = cube_edge_at_76();
  // A cube's edge is 2R / sqrt(3), and for R = 76 that is about 87.757. This checks the reference
  // edge on its own before each expected radius is derived from it.
  EXPECT_NEAR(edge76, 87.7572, 1e-3);
  for (const Case& c : cases) {
    std::vector<std::string> lines = head;
    lines.insert(lines.end(), c.stencils.begin(), c.stencils.end());
    const ScanResult r = scan(lines);
    // Edge length grows in proportion to radius, so the wanted edge is scaled by the ratio known
    // at 76. The first case gives 76 / (87.757 x 0.95) x 56.253, about 51.28. The long decimal is
    // 0.95 in single precision widened to double; a plain 0.95 differs by about 1e-8 relative, far
    // outside the 1e-12 tolerance below.
    const double want = 76.0 / (edge76 * 0.949999988079071) * c.len_edge;
    EXPECT_NEAR(r.r_expand, want, 1e-12 * want) << c.what;
    ASSERT_EQ(r.table.rows(), 35) << c.what;
    ASSERT_EQ(r.radii.size(), 35u) << c.what;
    // The range runs from 0.9 to 1.3 times the estimate, both factors again single-precision
    // values widened to double. An estimate of 51.28 gives about 46.15 to 66.66.
    const double lo = want * 0.8999999761581421;
    const double hi = want * 1.2999999523162842;
    // Dividing by 35, not 34, makes 35 radii that start at lo and end one step short of hi. With
    // the 51.28 estimate the step is about 0.586 and the last radius about 66.08.
    const double step = (hi - lo) / 35.0;
    EXPECT_NEAR(r.table(1, 1), lo, 1e-9 * lo) << c.what;
    for (int32_t k = 2; k <= 35; ++k) EXPECT_NEAR(r.table(k, 1) - r.table(k - 1, 1), step, 1e-9) << c.what << k;
    EXPECT_NEAR(r.table(35, 1), hi - step, 1e-9 * hi) << c.what << ": the upper end is not tried";
    for (int32_t k = 1; k <= 35; ++k) {
      // Exact equality is meant here: the table must record the very double handed to the trial,
      // not one recomputed.
      EXPECT_EQ(r.table(k, 1), r.radii[static_cast<size_t>(k - 1)]);
      EXPECT_EQ(r.table(k, 2), 1.0);
    }
  }
}

// Each case feeds one faulty face-sequence part through the full parameter reader and compares
// both output streams and the exit status exactly, so any change to a message's wording has to be
// made here too.
TEST(CageSizeScan, FaultsOfTheFaceSequencePartStop) {
  const std::string geometries =
      "Geometries:\nnumber: 1\nelec_dens: 1.0\nlen_linkers: 5\nkind_linker_model: 1\nR_expand: 0\n";
  // The two sound lines number their residues on from each other, 1-18 and then 19-36. Cases pair
  // them with a single bad line so that the fault reported is the one under test.
  const std::string ok1 = stencil(1, {{"DS", 1, 13}, {"SS", 14, 18}});
  const std::string ok2 = stencil(2, {{"DS", 19, 31}, {"SS", 32, 36}});
  // The report goes to standard output, while the matching STOP line in bad_variable is expected
  // on standard error.
  const auto frame = [](const std::string& name) {
    return kvtest::join_lines({drvtest::R70, " ", " ******* ERROR: variable definition. *** Name: " + name, " "});
  };
  // A stencil line of the two that "n_sequences: 2" announces.
  const auto stencilline = [](int k) {
    // The number k counts stencil lines, not file lines. Where the offending line exists, the case
    // puts lineat in front; when the file ends too early there is no line to point at and the
    // message begins here.
    return "FACES_STENCIL_SEQUENCES: stencil line " + std::to_string(k) +
           " of 2 (n_sequences:) for the size scan of R_expand: 0 ";
  };
  // The section's six lines come first, R_expand: 0 the sixth; the part
  // starts on line 7.
  using drvtest::lineat;
  const std::string bad_variable = "STOP -------------- ERROR: bad variable definition. ---------------------\n";
  struct Case {
    const char* what;
    std::string part;
    std::string out, err;
  };
  const std::vector<Case> cases = {
      {"automatic sequences need a size",
       "FACES_SEQUENCES:\nseq_automatic: 1\nn_sequences: 2\nmax_residues: 40\n",
       // The reason as a free-format line on standard output, the same text
       // as the stop's, led by the line of the R_expand: 0 it refuses.
       " configure.dat line 6: Bad parameter definition. If 'seq_automatic: 1', is necessary that 'R_expand:' > "
       "4.0.\n",
       "STOP configure.dat line 6: Bad parameter definition. If 'seq_automatic: 1', is necessary that 'R_expand:' > "
       "4.0.\n"},
      {"no stencil header", "FACES_SEQUENCES:\nseq_automatic: 0\nn_sequences: 2\nmax_residues: 40\n",
       frame("FACES_STENCIL_SEQUENCES: is missing, and the size scan of R_expand: 0 sizes the cage from its stencil "
             "lines; R_expand: 0 on the sixth line of configure.dat starts the size scan of a DNA cage's radius, "
             "whatever tip_modelage: says (a bead run measures its model's largest distance from R_expand: 0 on any "
             "other line)"),
       bad_variable},
      {"n_sequences missing", "FACES_SEQUENCES:\nseq_automatic: 0\nFACES_STENCIL_SEQUENCES:\n" + ok1 + "\n",
       frame("n_sequences: 0 gives the size scan of R_expand: 0 no stencil line to size the cage from"), bad_variable},
      {"a stencil line without a comma",
       "FACES_SEQUENCES:\nn_sequences: 2\nFACES_STENCIL_SEQUENCES:\nface:    1 DNA / DS001A:    1-   13 /\n" + ok2 +
           "\n",
       frame(lineat(10) + stencilline(1) + "holds fewer than two segments between two slashes"), bad_variable},
      {"a segment without its dash",
       "FACES_SEQUENCES:\nn_sequences: 2\nFACES_STENCIL_SEQUENCES:\n" + ok1 +
           "\nface:    2 DNA / DS001A:   19   31, SS002L:   32-   36 /\n",
       frame(lineat(11) + stencilline(2) + "holds segment 1, 'DS001A:   19   31', without a residue range it can read: "
                              "it has no '-' after its ':'"),
       bad_variable},
      {"a last residue that is no whole number",
       "FACES_SEQUENCES:\nn_sequences: 2\nFACES_STENCIL_SEQUENCES:\n" + ok1 +
           "\nface:    2 DNA / DS001A:   19- 31.0, SS002L:   32-   36 /\n",
       frame(lineat(11) + stencilline(2) + "holds segment 1, 'DS001A:   19- 31.0', without a residue range it can "
                              "read: its last residue '31.0' is not a whole number"),
       bad_variable},
      {"seq_automatic that is no whole number", "FACES_SEQUENCES:\nseq_automatic:    0.0\nn_sequences: 2\n",
       frame(lineat(8) + "seq_automatic: 0.0 is not a whole number"), bad_variable},
      {"n_sequences that is no whole number", "FACES_SEQUENCES:\nseq_automatic: 0\nn_sequences:    2.\n",
       frame(lineat(9) + "n_sequences: 2. is not a whole number"), bad_variable},
      {"one stencil line short", "FACES_SEQUENCES:\nn_sequences: 2\nFACES_STENCIL_SEQUENCES:\n" + ok1 + "\n",
       frame(stencilline(2) + "is missing: the file ends before it"), bad_variable},
      // The part starts on line 7, after the six lines of the section.
      {"a blank line between the stencil lines",
       "FACES_SEQUENCES:\nn_sequences: 2\nFACES_STENCIL_SEQUENCES:\n" + ok1 + "\n \t\n" + ok2 + "\n",
       frame(lineat(11) + stencilline(2) +
             "is blank: the stencil lines follow FACES_STENCIL_SEQUENCES: one after another, with no blank line "
             "among them"),
       bad_variable},
      {"a comment line between the stencil lines",
       "FACES_SEQUENCES:\nn_sequences: 2\nFACES_STENCIL_SEQUENCES:\n" + ok1 + "\n# face 2 / DS, SS /\n" + ok2 + "\n",
       frame(lineat(11) + stencilline(2) +
             "is missing: '# face 2 / DS, SS /' is no face: line; the stencil lines follow FACES_STENCIL_SEQUENCES: "
             "one after another, with no other line among them"),
       bad_variable},
      {"a key line in place of the first stencil line",
       "FACES_SEQUENCES:\nn_sequences: 2\nFACES_STENCIL_SEQUENCES:\nlen_res: 5\n" + ok1 + "\n" + ok2 + "\n",
       frame(lineat(10) + stencilline(1) +
             "is missing: 'len_res: 5' is no face: line; the stencil lines follow FACES_STENCIL_SEQUENCES: one after "
             "another, with no other line among them"),
       bad_variable},
  };
  for (const Case& c : cases) {
    InDir d;
    d.configure(geometries + c.part);
    d.dir().write("parm_modelage.in", "n_interactions: 50\nfit_restriction: 0.0\nopt_automatic: 1\n");
    // The reader ends the process on a fault, so it runs in a child to keep the test program
    // alive. Should it return instead, "went on" lands in the captured output and the comparison
    // fails.
    const auto r = kvtest::run_child([] {
      auto shelf = std::make_unique<cinterface::tmodelsimu>();
      cinterface::readinfileparametersatom(*shelf);
      kit::say("went on");
    });
    EXPECT_EQ(r.out, c.out) << c.what;
    EXPECT_EQ(r.err, c.err) << c.what;
    EXPECT_EQ(r.status, 1) << c.what;
  }
}

}  // namespace
