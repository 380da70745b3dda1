// The turns of residue ranges with a few atoms each: the linker's
// orientation scan and clearance search (with injected clash tests), the
// dihedral turn of the edge strands and the torsion adjustment.
#include <cmath>

#include <gtest/gtest.h>

#include "assembly/linker_moves.hpp"
#include "cage/model_fixture.hpp"
#include "cage/moves.hpp"
#include "cage/residue_geometry.hpp"
#include "geometry/vector.hpp"
#include "runtime/console.hpp"
#include "cage_build.hpp"
#include "support/subprocess.hpp"

namespace {

using polyhedra::tlistresatom;
using polyhedra::tpolyhedra;
using Vec3 = std::array<float, 3>;

using asmtest::at;
void expect_near(const Vec3& got, const Vec3& want, float tol, const std::string& what) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], tol) << what << " component " << i;
}
int count(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// One residue with its P on the x axis; the linker turns about z through
// the origin.
void one_atom(tlistresatom& m) { cagetest::make_model(m, {{{" P  ", {1.0f, 0.0f, 0.0f}}}}); }

// Runs the linker turn with a scripted clash test and captures the console.
struct TurnRun {
  tlistresatom m;
  int calls = 0;
  bool clashes = false;
  std::string out;
};

// The clash test answers `clash(call)` and `clearance(call)` for calls 0, 1, ...
template <class Clash, class Clearance>
void turn(TurnRun& r, const Vec3& normal, float min_dist, Clash clash, Clearance clearance,
          const polyhedra::LinkerTurnFilter& admissible = {}) {
  tpolyhedra cage;
  const polyhedra::LinkerClashTest test = [&](const tpolyhedra&, const tlistresatom&, int32_t, bool& c, float,
                                              float& d) {
    c = clash(r.calls);
    d = clearance(r.calls);
    ++r.calls;
  };
  testing::internal::CaptureStdout();
  polyhedra::rotatestructure2dihedralangletrans(r.m, 1, 1, 0, 0, 1, " P  ", {0, 0, 1}, normal, 0.0f, cage, 1,
                                                r.clashes, min_dist, Vec3{0, 0, 0}, test, admissible);
  kit::flush_out();
  r.out = testing::internal::GetCapturedStdout();
}

TEST(LinkerTurn, OrientationScanTakesTheFirstAngleWithinOneDegree) {
  TurnRun r;
  one_atom(r.m);
  // The normal along +y is within 1 degree (0.01745 rad) first at 1.56 rad:
  // |pi/2 - 1.56| = 0.0108; the angles tried are 0, 0.01, ..., the 157th.
  turn(r, {0, 1, 0}, 0.0f, [](int) { return true; }, [](int) { return 0.0f; });
  expect_near(at(r.m, 1, " P  "), {0.0108f, 0.99994f, 0.0f}, 1e-4f, "reference atom");
  EXPECT_EQ(r.calls, 0) << "a clash distance of 0 needs no clash test";
  EXPECT_FALSE(r.clashes);
}

TEST(LinkerTurn, ClearanceSearch) {
  struct Case {
    const char* what;
    int clear_at;  // first clear call (0 = already clear), -1 never
    float start_angle;  // direction of the normal
    float angle_0;      // the first scanned angle within 1 degree of it
  };
  const Case cases[] = {{"clear after 37 steps", 37, 0.0f, 0.0f},
                        {"no clash", 0, 0.0f, 0.0f},
                        {"never clear", -1, 0.0f, 0.0f},
                        {"never clear from 0.99 rad", -1, 1.0f, 0.99f}};
  for (const Case& c : cases) {
    TurnRun r;
    one_atom(r.m);
    const Vec3 normal{std::cos(c.start_angle), std::sin(c.start_angle), 0.0f};
    // The clearance peaks at call 100 of a failing search.
    turn(r, normal, 2.0f, [&](int call) { return c.clear_at < 0 || call < c.clear_at; },
         [](int call) { return call == 100 ? 5.0f : 1.0f; });
    const Vec3 p = at(r.m, 1, " P  ");
    const float angle_0 = c.angle_0;
    if (c.clear_at == 0) {
      EXPECT_EQ(r.calls, 1) << c.what;
      EXPECT_EQ(r.out.find("Please wait"), std::string::npos) << c.what << ": no bar";
      EXPECT_FALSE(r.clashes);
    } else if (c.clear_at > 0) {
      EXPECT_EQ(r.calls, c.clear_at + 1) << c.what;
      EXPECT_FALSE(r.clashes);
      const float a = angle_0 + 0.01f * float(c.clear_at);
      expect_near(p, {std::cos(a), std::sin(a), 0.0f}, 2e-4f, c.what);
      EXPECT_EQ(count(r.out, "Please wait, program is working."), 1) << c.what;
    } else {
      EXPECT_EQ(r.calls, 630) << c.what << ": the first test and 629 steps";
      EXPECT_TRUE(r.clashes);
      const float a = angle_0 + 1.0f;  // the step of call 100
      expect_near(p, {std::cos(a), std::sin(a), 0.0f}, 2e-4f, c.what);
      EXPECT_EQ(count(r.out, "   ->  Pay attention, structures has steric clashes !!!"), 1) << c.what << r.out;
    }
  }
}

// With a filter of accepted turns: the orientation scan takes the accepted
// turn nearest the target, the clearance search tests only accepted turns
// and may end at none other, and a filter that accepts no scanned turn is
// dropped, for the clearance search as well. The reference atom starts on
// +x and turns about z, so its direction is the turning angle; the target
// direction is +y (pi/2).
TEST(LinkerTurn, FilteredTurns) {
  struct Case {
    const char* what;
    float lo, hi;   // accepted turns: lo <= angle <= hi
    int clear_at;   // first clear test call, -1 never
    float want;     // the turn the atom ends at
    int calls;      // clash tests made
  };
  // Accepted 2.0-2.5 rad: nearest to pi/2 is the first scanned step at or
  // above 2.0, 2.0 within float sums (step 201), the search then tests the
  // 50 accepted steps above it; the clearance peaks at call 10 (2.1 rad).
  const Case cases[] = {{"nearest accepted, clear at once", 2.0f, 2.5f, 0, 2.0f, 1},
                        {"clear at the third accepted step", 2.0f, 2.5f, 3, 2.03f, 4},
                        {"never clear: back to the best accepted", 2.0f, 2.5f, -1, 2.1f, 1 + 50},
                        {"no turn accepted: no filter", 7.0f, 8.0f, 0, 1.56f, 1},
                        {"no turn accepted: the search tests every step", 7.0f, 8.0f, 3, 1.59f, 4}};
  for (const Case& c : cases) {
    TurnRun r;
    one_atom(r.m);
    turn(r, {0, 1, 0}, 2.0f, [&](int call) { return c.clear_at < 0 || call < c.clear_at; },
         [](int call) { return call == 10 ? 5.0f : 1.0f; },
         [&](float a) { return a >= c.lo - 1e-4f && a <= c.hi + 1e-4f; });
    expect_near(at(r.m, 1, " P  "), {std::cos(c.want), std::sin(c.want), 0.0f}, 2e-4f, c.what);
    EXPECT_EQ(r.calls, c.calls) << c.what;
    EXPECT_EQ(r.clashes, c.clear_at < 0) << c.what;
  }
}

// q0 (1, 0, 5), q1 the origin, q2 (0, 0, 1): the dihedral of an atom turned
// about z from (1, 0, 0) is its turning angle up to pi.
TEST(DihedralTurn, TurnsBothRangesToTheTarget) {
  struct Case {
    float target;
    float turned;
  };
  // 15 degrees = 0.2618 rad: the first angle within 1 degree is 0.25 (the
  // 26th). 3.2 rad is never within 1 degree; 3.14 comes closest.
  const Case cases[] = {{0.2617994f, 0.25f}, {3.2f, 3.14f}};
  for (const Case& c : cases) {
    tlistresatom m;
    cagetest::make_model(m, {{{" O3'", {1, 0, 0}}}, {{" C1'", {-1, 0, 0}}}});
    polyhedra::rotatestructure2dihedralangle(m, 1, 1, 2, 2, 1, " O3'", {1, 0, 5}, {0, 0, 0}, {0, 0, 1}, c.target);
    expect_near(at(m, 1, " O3'"), {std::cos(c.turned), std::sin(c.turned), 0}, 1e-5f, "reference");
    expect_near(at(m, 2, " C1'"), {-std::cos(c.turned), -std::sin(c.turned), 0}, 1e-5f, "partner");
  }
  expect_near({std::cos(0.25f), std::sin(0.25f), 0}, {0.968912f, 0.247404f, 0}, 1e-5f, "hand value");
}

// A short chain: residue 1 holds the O3' before the first P; residues 2 to
// 4 hold P and O3'.
void chain(tlistresatom& m) {
  cagetest::make_model(m, {{{" O3'", {-1.5f, 0, 0}}},
                           {{" P  ", {0, 0, 0}}, {" O3'", {1.5f, 1, 0}}},
                           {{" P  ", {3, 0, 0}}, {" O3'", {4.5f, 1, 0}}},
                           {{" P  ", {6, 0, 0}}, {" O3'", {7.5f, 1, 0}}}});
}

TEST(TorsionAdjustment, EntryReachableAndUnreachable) {
  const float start = std::sqrt(7.5f * 7.5f + 1.0f);
  struct Case {
    const char* what;
    float target;
    bool reach;
  };
  const Case cases[] = {{"already within 0.06", start - 0.05f, true},
                        {"reachable", 6.0f, true},
                        {"unreachable", 30.0f, false}};
  for (const Case& c : cases) {
    tlistresatom m;
    chain(m);
    const Vec3 shift{1.0f, 2.0f, 3.0f};
    for (int32_t r = 2; r <= 4; ++r) polyhedra::translateres(m.res_aid(r), m.n_atoms_in_ares(r), shift);
    std::vector<float> bonds_before;
    for (int32_t r = 3; r <= 4; ++r)
      bonds_before.push_back(math::calculedistance3dr4(at(m, r - 1, " O3'"), at(m, r, " P  ")));
    testing::internal::CaptureStdout();
    polyhedra::adjusttorsionsres2distance(m, c.target, 2, 4);
    kit::flush_out();
    const std::string out = testing::internal::GetCapturedStdout();
    const float d = math::calculedistance3dr4(at(m, 2, " P  "), at(m, 4, " O3'"));
    expect_near(at(m, 2, " P  "), {0, 0, 0}, 1e-6f, c.what);
    EXPECT_NE(out.find("distance: "), std::string::npos) << c.what;
    if (c.reach) {
      EXPECT_LE(std::fabs(d - c.target), 0.06f) << c.what;
      for (int32_t r = 3; r <= 4; ++r)
        EXPECT_NEAR(math::calculedistance3dr4(at(m, r - 1, " O3'"), at(m, r, " P  ")), bonds_before[r - 3], 1e-4f)
            << c.what;
    } else {
      // Five links of sqrt(1.5^2 + 1) A each: the chain spans at most
      // 9.014 A, and it never ends farther from the target than it began.
      EXPECT_LE(d, 5.0f * std::sqrt(3.25f) + 1e-3f) << c.what;
      EXPECT_GE(d, start - 1e-4f) << c.what;
      // Stretched as far as it goes, the search settles long before the
      // 15000 passes: the bar (a mark every 577 passes) shows no mark. Its
      // heading comes twice: the bar is advanced with the pass count before
      // it rises, 0 at the first pass and 1 at the second, and a step below
      // 1 draws as step 1; the first pass turns the chain, so a second one
      // runs before the search settles.
      EXPECT_EQ(count(out, "Please wait, program is working."), 2) << c.what;
      EXPECT_EQ(count(out, " >"), 0) << c.what;
      for (int32_t r = 3; r <= 4; ++r)
        EXPECT_NEAR(math::calculedistance3dr4(at(m, r - 1, " O3'"), at(m, r, " P  ")), bonds_before[r - 3], 1e-4f)
            << c.what;
    }
    if (std::string(c.what) == "already within 0.06") {
      EXPECT_EQ(out.find("Please wait"), std::string::npos);
      expect_near(at(m, 4, " O3'"), {7.5f, 1.0f, 0.0f}, 1e-6f, "only translated");
    }
  }
}

TEST(LinkerMoves, MissingAtomStopsNamingTheProcedure) {
  const auto r = kvtest::run_child([] {
    tlistresatom m;
    cagetest::make_model(m, {{{" P  ", {1, 0, 0}}}, {{" C1'", {-1, 0, 0}}}});
    polyhedra::rotatestructure2dihedralangle(m, 1, 1, 2, 2, 1, " O3'", {1, 0, 5}, {0, 0, 0}, {0, 0, 1}, 0.3f);
  });
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("rotateStructure2DihedralAngle - residue 1 has no atom O3'."), std::string::npos) << r.out;
}

}  // namespace
