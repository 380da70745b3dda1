// Residue measures, alignments and rigid-body moves on small hand-built
// models, and the stop for a named atom that a residue lacks.
#include "cage/residue_geometry.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "cage/clash.hpp"
#include "cage/moves.hpp"
#include "model_fixture.hpp"
#include "support/subprocess.hpp"

namespace {

using cagetest::add_atom;
using cagetest::make_model;
using polyhedra::tlistresatom;
using polyhedra::Vec3R4;
using polyhedra::Vec3R8;

// Pi/2 rounded to float, so a quarter turn is not exact and its results are compared with a
// tolerance.
constexpr float kHalfPi = 1.57079637f;

void expect_near3(const Vec3R4& got, const Vec3R4& want, float tol, const char* what) {
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], want[c], tol) << what << " component " << c;
}

// Walks the atom chain from the residue's head, with k counted from 1, and returns a copy. It
// ignores the atom count, so it can also read an atom chained beyond it; k must not exceed the
// chain length.
Vec3R4 pos(const tlistresatom& m, int32_t res, int k = 1) {
  const polyhedra::tatom* a = m.res_aid(res).next;
  for (int i = 1; i < k; ++i) a = a->next;
  return a->position;
}

TEST(ResidueGeometry, VersorsAndCentres) {
  tlistresatom m;
  make_model(m, {{{" P  ", {0, 0, 0}}, {" OP1", {2, 0, 0}}}, {{" P  ", {0, 0, 0}}}, {{" P  ", {3, 0, 0}}}});
  // The nines make sure that a zero result was really written and is not just the starting value.
  Vec3R4 v{9, 9, 9};
  polyhedra::calculeversoratomsresa(v, m, 1, " P  ", 2, " P  ");
  EXPECT_EQ(v, (Vec3R4{0, 0, 0})) << "coinciding atoms";
  v = {9, 9, 9};
  polyhedra::findversorres(m, 1, " P  ", 2, " P  ", "A ", v);
  EXPECT_EQ(v, (Vec3R4{0, 0, 0})) << "coinciding reference points";
  // The difference (2,0,0) is divided by its length 2, and it points from the first atom to the
  // second.
  polyhedra::findversorres(m, 1, " P  ", 1, " OP1", "A ", v);
  expect_near3(v, {1, 0, 0}, 1e-7f, "P to OP1");

  Vec3R8 cm{};
  polyhedra::calculecmres_a(cm, m, 1, 1);
  EXPECT_EQ(cm, (Vec3R8{1, 0, 0}));
  polyhedra::calculecmres_a(cm, m, 1, 1, 0, 0);
  EXPECT_EQ(cm, (Vec3R8{1, 0, 0})) << "a second range with limits 0 is ignored";
  // The mean runs over atoms, not residues: (0 + 2 + 3) / 3 = 5/3, while averaging the two residue
  // centres would give 2.
  polyhedra::calculecmres_a(cm, m, 1, 1, 3, 3);
  EXPECT_EQ(cm, (Vec3R8{5.0 / 3.0, 0, 0})) << "a second range above 0 counts";
  // Only atoms named P count here, so OP1 drops out and x is (0 + 3) / 2 = 1.5.
  polyhedra::calculecmresatom_a(cm, m, " P  ", 1, 1, 3, 3);
  EXPECT_EQ(cm, (Vec3R8{1.5, 0, 0}));

  // Residues 2 to 1 form an empty range with nothing to divide by. The call ends its process, so
  // it runs in a child.
  const auto empty = kvtest::run_child([&] { polyhedra::calculecmres_a(cm, m, 2, 1); });
  EXPECT_EQ(empty.status, 1) << "an empty centre stops";
  EXPECT_NE(empty.out.find("calculeCmRes_A - no atom to average in residues 2 to 1."), std::string::npos) << empty.out;
}

TEST(ResidueGeometry, AlignAndMove) {
  struct Case {
    const char* what;
    std::function<void(tlistresatom&)> check;
  };
  // Residue 1: P (1,2,3) and C3' (2,2,2); residue 2: O3' (1,5,7) and P (4,0,0)
  // (a third chained atom beyond the count of 2); residue 3: P (2,1,0).
  const auto build = [](tlistresatom& m) {
    make_model(m, {{{" P  ", {1, 2, 3}}, {" C3'", {2, 2, 2}}}, {{" O3'", {1, 5, 7}}, {" P  ", {4, 0, 0}}},
                   {{" P  ", {2, 1, 0}}}});
    add_atom(m, 2, " C1'", {7, 7, 7});
    // Set after the append, so C1' stays in the chain but lies outside the count that the moves
    // must respect.
    m.n_atoms_in_ares(2) = 2;
  };
  const std::vector<Case> cases = {
      {"align by two atoms keeps a and lays b on the axis",
       [](tlistresatom& m) {
         const float d_pc = std::hypot(1.0f, std::hypot(0.0f, 1.0f));
         // P to O3' is (0,3,4), of length 5. Only the direction of the axis matters, not its
         // length 2, so O3' lands at (1,2,3+5).
         polyhedra::allign2atomsres2axis(m, 1, " P  ", 2, " O3'", {0, 0, 2});
         EXPECT_EQ(pos(m, 1), (Vec3R4{1, 2, 3}));
         expect_near3(pos(m, 2), {1, 2, 8}, 1e-5f, "O3' at 5 along +z from P");
         // C3' may turn about P, but a rigid move must keep their distance of sqrt(2).
         const Vec3R4 p = pos(m, 1), c = pos(m, 1, 2);
         EXPECT_NEAR(std::hypot(c[0] - p[0], std::hypot(c[1] - p[1], c[2] - p[2])), d_pc, 1e-5f);
       }},
      {"align with res_a above res_b moves nothing",
       [](tlistresatom& m) {
         polyhedra::allign2atomsres2axis(m, 2, " O3'", 1, " P  ", {0, 0, 1});
         EXPECT_EQ(pos(m, 1), (Vec3R4{1, 2, 3}));
         EXPECT_EQ(pos(m, 2), (Vec3R4{1, 5, 7}));
       }},
      {"a zero direction turns nothing",
       [](tlistresatom& m) {
         // With both atoms at one point there is no direction to turn from, and the positions must
         // stay exactly equal.
         m.res_aid(2).next->position = {1, 2, 3};  // O3' onto P of residue 1
         polyhedra::allign2atomsres2axis(m, 1, " P  ", 2, " O3'", {1, 0, 0});
         polyhedra::allignres2axis(m, 1, 3, {0, 0, 0}, {1, 0, 0}, Vec3R4{5, 5, 5});
         EXPECT_EQ(pos(m, 1, 2), (Vec3R4{2, 2, 2}));
         EXPECT_EQ(pos(m, 2, 2), (Vec3R4{4, 0, 0}));
         EXPECT_EQ(pos(m, 3), (Vec3R4{2, 1, 0}));
       }},
      {"shift onto a position, reference read before the move",
       [](tlistresatom& m) {
         // The shift is (10,10,10) - (1,5,7) = (9,5,3) for residues 1 to 3. O3' lies inside the
         // moved range, so reading it again after its own move would give a shift of zero for the
         // atoms that follow.
         polyhedra::translatemodelres2position(m, 2, " O3'", 1, 3, {10, 10, 10});
         EXPECT_EQ(pos(m, 2), (Vec3R4{10, 10, 10}));
         EXPECT_EQ(pos(m, 1), (Vec3R4{10, 7, 6}));
         EXPECT_EQ(pos(m, 2, 2), (Vec3R4{13, 5, 3}));
         EXPECT_EQ(pos(m, 2, 3), (Vec3R4{7, 7, 7})) << "the atom beyond the count stays";
         EXPECT_EQ(pos(m, 3), (Vec3R4{11, 6, 3}));
       }},
      {"second ranges 0, -1 and first above last are skipped",
       [](tlistresatom& m) {
         // Residue 1 does turn in these calls; only residue 3 is checked, since it could move only
         // through the second range.
         for (auto [r0, r1] : {std::pair{0, 3}, std::pair{-1, 3}, std::pair{3, 2}}) {
           polyhedra::rotmanyresaroundaxis_a(m, 1, 1, r0, r1, {0, 0, 1}, kHalfPi);
           polyhedra::rotmanyresxyaroundz_a(m, 1, 1, r0, r1, {0, 0, 1}, {kHalfPi, 0});
         }
         EXPECT_EQ(pos(m, 3), (Vec3R4{2, 1, 0}));
         // The first range, 2 to 1, is empty and the second starts at 0, so neither may shift
         // residue 3.
         polyhedra::translatemodelres(m, {1, 1, 1}, 2, 1, 0, 3);
         EXPECT_EQ(pos(m, 3), (Vec3R4{2, 1, 0}));
         // Relative to the pivot, (1,0,0) turns to (0,1,0), which gives (1,2,0).
         polyhedra::rotmanyresaroundaxis_a(m, 1, 1, 3, 3, {0, 0, 1}, kHalfPi, Vec3R4{1, 1, 0});
         expect_near3(pos(m, 3), {1, 2, 0}, 1e-6f, "a valid second range turns");
       }},
      {"quarter turn about z through (1,1,0)",
       [](tlistresatom& m) {
         // The three calls build on each other: the first turns (2,1,0) to (1,2,0), the second
         // undoes it with the opposite angle, and the third repeats it through the single-residue
         // call, which takes the atom count directly.
         polyhedra::rotmanyresaroundaxis_a(m, 3, 3, 0, 0, {0, 0, 1}, kHalfPi, Vec3R4{1, 1, 0});
         expect_near3(pos(m, 3), {1, 2, 0}, 1e-6f, "_a");
         polyhedra::rotmanyresaroundaxisposref(m, 3, 3, {0, 0, 1}, -kHalfPi, {1, 1, 0});
         expect_near3(pos(m, 3), {2, 1, 0}, 1e-6f, "posref back");
         polyhedra::rotresaroundaxis(m.res_aid(3), 1, {0, 0, 1}, kHalfPi, Vec3R4{1, 1, 0});
         expect_near3(pos(m, 3), {1, 2, 0}, 1e-6f, "one residue");
       }},
      {"a turn by 0 changes nothing for scale 0 and 1",
       [](tlistresatom& m) {
         for (float s : {0.0f, 1.0f}) {
           // The axis has unit length, as 0.36 + 0.64 = 1, and the pivot lies away from the atoms,
           // so a wrong identity turn would show as a shift.
           polyhedra::rotresaroundaxis(m.res_aid(1), 2, {0.6f, 0.0f, 0.8f}, 0.0f, Vec3R4{3, 3, 3}, s);
           polyhedra::rotmanyresaroundaxis_a(m, 1, 1, 0, 0, {0.6f, 0.0f, 0.8f}, 0.0f, Vec3R4{3, 3, 3}, s);
         }
         expect_near3(pos(m, 1), {1, 2, 3}, 1e-6f, "P");
         expect_near3(pos(m, 1, 2), {2, 2, 2}, 1e-6f, "C3'");
       }},
      {"x turn in the frame of z about (5,5,5)",
       [](tlistresatom& m) {
         m.res_aid(3).next->position = {5, 6, 5};
         // The offset from the pivot is (0,1,0). The first angle turns it about x to (0,0,1),
         // giving (5,5,6).
         polyhedra::rotmanyresxyaroundz_a(m, 3, 3, 0, 0, {0, 0, 1}, {kHalfPi, 0}, Vec3R4{5, 5, 5});
         expect_near3(pos(m, 3), {5, 5, 6}, 1e-6f, "");
       }},
      {"direction turn with equal angles scales then shifts",
       [](tlistresatom& m) {
         m.res_aid(3).next->position = {1, 1, 1};
         const Vec3R4 a{0.3f, -0.2f, 0.1f};
         // Equal angles leave no net turn, so (3,1,1) comes from the scale and the shift alone;
         // applying them in the other order would end at a different point.
         polyhedra::rotres2directionscaletrans(m.res_aid(3), 1, a, a, Vec3R4{1, 0, 0}, Vec3R4{2, 1, 1});
         expect_near3(pos(m, 3), {3, 1, 1}, 1e-5f, "");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tlistresatom m;
    // The checks move atoms in place, so each case gets a newly built model.
    build(m);
    c.check(m);
  }
}

TEST(ResidueGeometry, MissingAtomStops) {
  tlistresatom m;
  // The residue has every atom the calls below name except O3', so that one alone can cause the
  // stop.
  make_model(m, {{{" P  ", {0, 0, 0}}, {" O5'", {0, 0, -1.6f}}, {" OP1", {0, 1.5f, 0}}, {" OP2", {0, -1.5f, 0}}}});
  Vec3R4 out{};
  // Each string is the routine name expected in the message, whose letter case differs from the
  // function called. The calls are wrapped because each one ends its process.
  const std::vector<std::pair<std::string, std::function<void()>>> calls = {
      {"calculeDistanceAtoms", [&] { polyhedra::calculedistanceatoms(m, 1, " P  ", 1, " O3'"); }},
      {"translateModelRes2Position", [&] { polyhedra::translatemodelres2position(m, 1, " O3'", 1, 1, {0, 0, 0}); }},
      {"findBestPosBy3AngPos",
       [&] { polyhedra::findbestposby3angpos(m, 1, " P  ", 1.6f, " O3'", 90, " OP1", 90, " OP2", 90, out); }},
  };
  for (const auto& [who, call] : calls) {
    const auto r = kvtest::run_child(call);
    // This is the stopping layout of the reporter's code 4: the frame opens, the message and a
    // blank line follow, and no closing rule is written.
    EXPECT_EQ(r.out, kvtest::join_lines({" ", kvtest::rule70(), " ",
                                         " ******* ERROR: variable definition. *** Name: " + who +
                                             " - residue 1 has no atom O3'.",
                                         " "}))
        << who;
    EXPECT_EQ(r.err, "STOP -------------- ERROR: bad variable definition. ---------------------\n") << who;
    EXPECT_EQ(r.status, 1) << who;
  }
}

}  // namespace
