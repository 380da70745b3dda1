// The strand-end points on every nucleotide of the built-in template, and
// the faults of a double-strand build: the length check, bad letters, the
// filler, a missing record and a used cage record.
#include <cmath>

#include <gtest/gtest.h>

#include "assembly/edge_strands.hpp"
#include "assembly/facesequence.hpp"
#include "cage/model_fixture.hpp"
#include "cage/moves.hpp"
#include "cage/pdb_files.hpp"
#include "cage/residue_geometry.hpp"
#include "cage_build.hpp"
#include "dnatemplate/databasedna.hpp"
#include "geometry/angles.hpp"
#include "geometry/vector.hpp"
#include "support/linker_geometry.hpp"
#include "support/subprocess.hpp"

namespace {

using polyhedra::tlistresatom;
using polyhedra::tpolyhedra;
using Vec3 = std::array<float, 3>;

using asmtest::at;
using kvtest::degrees_at;
// The differences are taken in float and widened afterwards, so the products and their sum are
// carried in double.
double d3(const Vec3& a, const Vec3& b) {
  return std::sqrt(double(a[0] - b[0]) * (a[0] - b[0]) + double(a[1] - b[1]) * (a[1] - b[1]) +
                   double(a[2] - b[2]) * (a[2] - b[2]));
}

// The 80 nucleotides of the template (40 per strand), all in strand A.
void template_nucleotides(tlistresatom& m) {
  // `d` is declared before the template is made because dna_db_0.pdb is opened by a relative name.
  // printdnadb_0 has to run before readpdbatom for the same reason.
  kvtest::InDir d;
  databasedna::printdnadb_0();
  tlistresatom t;
  polyhedra::readpdbatom(t, "dna_db_0.pdb", 10);
  polyhedra::initlistresatom(m, 80);
  // Residue r of template strand B lands at 40 + r, so its residues 1 and 40 become 41 and 80, and
  // the two copies together fill the 80 places set up above.
  for (int32_t r = 1; r <= 40; ++r) {
    polyhedra::copy1res(t, r, 'A', m, r, 'A', {0, 0, 0, 0});
    polyhedra::copy1res(t, r, 'B', m, 40 + r, 'A', {0, 0, 0, 0});
  }
}

TEST(StrandEndPoints, OnEveryTemplateNucleotide) {
  tlistresatom m;
  template_nucleotides(m);
  int32_t found_count = 0;
  for (int32_t r = 1; r <= 80; ++r) {
    Vec3 start{}, end{};
    polyhedra::calculepositionstartlinker2(m, r, start);
    polyhedra::calculepositionendlinker(m, r, end);
    // This distance and the angle below leave the turn about the line from C3' to O3' open: a
    // start point rotated about it would pass as well.
    EXPECT_NEAR(d3(start, at(m, r, " O3'")), 1.6002, 1e-4) << r;
    EXPECT_NEAR(degrees_at(at(m, r, " C3'"), at(m, r, " O3'"), start), 119.295, 0.01) << r;
    const Vec3 p = at(m, r, " P  ");
    EXPECT_NEAR(d3(end, p), 1.611, 1e-4) << r;
    EXPECT_NEAR(degrees_at(at(m, r, " O5'"), p, end), 105.72918, 0.01) << r;
    // The two phosphate oxygens pin the turn about the line from O5' to P, which the checks above
    // leave free.
    const double op1 = degrees_at(at(m, r, " OP1"), p, end), op2 = degrees_at(at(m, r, " OP2"), p, end);
    const double rad = 3.14159265358979 / 180.0;
    // The angles are in degrees and the tolerances in radians: 0.2 is about 11.5 degrees for OP1,
    // 0.009 only about 0.5 degrees for OP2. A miss is counted here, not reported for its residue.
    const bool found = std::fabs(op1 - 118.14871) * rad <= 0.2 && std::fabs(op2 - 108.75899) * rad <= 0.009;
    found_count += found ? 1 : 0;
  }
  // The search meets both tolerances on the template's regular backbone.
  EXPECT_EQ(found_count, 80);
}

TEST(StrandEndPoints, FollowATranslationAndLeaveTheModel) {
  tlistresatom m;
  template_nucleotides(m);
  const Vec3 shift{10.0f, -20.0f, 5.0f};
  // Both ends and one inner residue of each copied strand: 1, 17, 40 and 41, 66, 80.
  for (int32_t r : {1, 17, 40, 41, 66, 80}) {
    Vec3 s0{}, e0{};
    polyhedra::calculepositionstartlinker2(m, r, s0);
    polyhedra::calculepositionendlinker(m, r, e0);
    std::vector<Vec3> atoms;
    polyhedra::for_each_atom(m.res_aid(r), m.n_atoms_in_ares(r), [&](const polyhedra::tatom& a) { atoms.push_back(a.position); });
    // The residue is moved in place, so s0 and e0 have to be taken before this call and s1 and e1
    // after it.
    polyhedra::translateres(m.res_aid(r), m.n_atoms_in_ares(r), shift);
    std::vector<Vec3> moved;
    // Taken after the shift but before the point calls, so a difference from `after` can come only
    // from those calls.
    polyhedra::for_each_atom(m.res_aid(r), m.n_atoms_in_ares(r), [&](const polyhedra::tatom& a) { moved.push_back(a.position); });
    Vec3 s1{}, e1{};
    polyhedra::calculepositionstartlinker2(m, r, s1);
    polyhedra::calculepositionendlinker(m, r, e1);
    std::vector<Vec3> after;
    polyhedra::for_each_atom(m.res_aid(r), m.n_atoms_in_ares(r), [&](const polyhedra::tatom& a) { after.push_back(a.position); });
    EXPECT_EQ(after, moved) << "the model is not changed";
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(s1[i] - s0[i], shift[i], 1e-4f) << r;
      EXPECT_NEAR(e1[i] - e0[i], shift[i], 1e-4f) << r;
    }
  }
}

TEST(StrandEndPoints, MissingAtomStops) {
  const auto r = kvtest::run_child([] {
    tlistresatom m;
    // The residue has C3' and P but no O3', the atom the stop message names.
    cagetest::make_model(m, {{{" C3'", {0, 0, 0}}, {" P  ", {1, 1, 1}}}});
    Vec3 p{};
    polyhedra::calculepositionstartlinker2(m, 1, p);
  });
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(asmtest::has_line(r.out, asmtest::code4("calculePositionStartLinker2 - residue 1 has no atom O3'.")))
      << r.out;
  EXPECT_EQ(r.err, asmtest::kBadVariableStop);
}

// The records of T on a tetrahedron of radius `radius`, the template read,
// and edge 1 given the letters `letters` (strand a from residue 1, strand b
// after it); then edge 1 is built.
void build_edge1(double radius, const std::string& letters) {
  kvtest::InDir d;
  d.configure(asmtest::section_t());
  tpolyhedra p;
  asmtest::make_cage(p, 0, radius, 2);
  polyhedra::readloadsequenceface(p);
  // The record has to exist by now, as `e` is used without a null check; its strand a and residue
  // ranges are then overwritten.
  polyhedra::tstructure_edge* e = p.list_structures_edge.find(1);
  const int32_t n = static_cast<int32_t>(letters.size());
  e->e_dna.bp = n;
  e->e_dna.asequence = asmtest::letters(letters);
  // With 10 letters strand a takes residues 1 to 10 and strand b 11 to 20, which is why the model
  // below is set up for 2 * n residues.
  e->res_0_a = 1, e->res_end_a = n, e->res_0_b = n + 1, e->res_end_b = 2 * n;
  databasedna::printdnadb_0();
  tlistresatom t;
  polyhedra::readpdbatom(t, "dna_db_0.pdb", 10);
  polyhedra::initlistresatom(p.res_model, 2 * n);
  int32_t a0 = 0, a1 = 0, b0 = 0, b1 = 0;
  polyhedra::creatednadsatomangle(p, t, p.res_model, 1, a0, a1, b0, b1);
}

// The radius whose tetrahedron edge is just above float(33.8) = 33.80000305...
double radius_for_10bp() {
  // Bisection that relies on radius 20 giving too short an edge and 21 a long enough one; neither
  // end is tested. Doubles near 20 lie 2^-48 apart, so the interval stops shrinking after about 48
  // halvings and the remaining rounds change nothing.
  double lo = 20.0, hi = 21.0;
  for (int i = 0; i < 200; ++i) {
    const double mid = (lo + hi) / 2;
    tpolyhedra p;
    asmtest::make_cage(p, 0, mid, 2);
    cshape::Position a{}, b{};
    double len = 0;
    cshape::get_info_edge(p.o_shape, 1, a, b, len);
    (len >= static_cast<double>(10.0f * 3.38f) ? hi : lo) = mid;
  }
  // `hi` is the end that meets the length; `lo` would fall just short.
  return hi;
}

TEST(EdgeStrandFaults, LengthCheckLettersFillerRecordsAndUsedCage) {
  const double r10 = radius_for_10bp();
  const std::string rexpand = asmtest::code4(
      "R_expand is very small. DNA ds is bigger that lenght of edge.  Please increase value of R_expand.");
  // An empty `line` means that only the exit status is checked.
  struct Case {
    const char* what;
    std::function<void()> body;
    int status;
    std::string line;
  };
  // At radius r10 the edge just holds 10 pairs, while 11 would need about 37.18. The bad letters
  // use radius 30 so that the length check does not stop them first. X is reported at its own
  // place, 4, but the filler at residue 6, the last of strand a.
  const Case cases[] = {
      {"10 base pairs fit", [&] { build_edge1(r10, "ACGTACGTAC"); }, 0, ""},
      {"11 base pairs do not", [&] { build_edge1(r10, "ACGTACGTACG"); }, 1, rexpand},
      {"a letter X", [&] { build_edge1(30.0, "ACGXA"); }, 1,
       asmtest::code4("createDnaDsAtomAngle - edge 1, base pair 4: letter X cannot be built.")},
      {"the filler as fourth letter", [&] { build_edge1(30.0, "ACGOAC"); }, 1,
       asmtest::code4("rotateStructure2DihedralAngle - residue 6 has no atom O3'.")},
      {"an edge without record",
       [] {
         kvtest::InDir d;
         d.configure(asmtest::section_t());
         tpolyhedra p;
         asmtest::make_t_cage(p);
         polyhedra::readloadsequenceface(p);
         tlistresatom t;
         int32_t a0 = 0, a1 = 0, b0 = 0, b1 = 0;
         // A tetrahedron has six edges, so number 7 has no record. `t` is still empty here: the
         // stop has to come from the record lookup, before a template is needed.
         polyhedra::creatednadsatomangle(p, t, p.res_model, 7, a0, a1, b0, b1);
       },
       1, asmtest::code4("createDnaDsAtomAngle - edge 7 has no double strand in configure.dat.")},
      {"a cage record with records",
       [] {
         kvtest::InDir d;
         d.configure(asmtest::section_t());
         tpolyhedra p;
         asmtest::make_t_cage(p);
         polyhedra::readloadsequenceface(p);
         // The records just read into `p` are what make the cage used; the expected status is 2,
         // not the 1 of the other faults.
         polyhedra::creatednadssewpolygon(p);
       },
       2, ""},
  };
  for (const Case& c : cases) {
    // A fault ends the process, so each body runs in a child and is judged by its status and
    // output.
    const auto r = kvtest::run_child(c.body);
    EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.out << r.err;
    if (!c.line.empty()) {
      EXPECT_TRUE(asmtest::has_line(r.out, c.line)) << c.what << "\n" << r.out;
      EXPECT_EQ(r.err, asmtest::kBadVariableStop) << c.what;
    }
  }
}

}  // namespace
