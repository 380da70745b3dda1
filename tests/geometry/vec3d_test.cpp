// The double-precision geometry kit of the linker code against values
// derived by hand: turns about lines off the origin (as a rigid move and
// term by term), composition of rigid moves, the smallest turn between two
// directions, bond angles and torsions, angles in degrees.
#include "geometry/vec3d.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace {

using math::Vec3d;

constexpr double kTol = 1e-12;
constexpr double kPi = std::numbers::pi;

void expect_near3(const Vec3d& got, const Vec3d& want, const std::string& what) {
  for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], kTol) << what << " component " << i;
}

// Turns about a line through `at` along the unit vector u: each point's image
// worked out by hand in the frame of the line.
TEST(Vec3dTurns, RigidAndTermByTermTurnsMovePointsAsDerived) {
  const double r3 = 1.0 / std::sqrt(3.0);
  struct Case {
    const char* what;
    Vec3d at, u;
    double angle;
    Vec3d point, want;
  };
  const Case cases[] = {
      // A quarter turn about the vertical line through (1, 2): (1, 0) from
      // the line goes to (0, 1); z stays.
      {"quarter turn off the origin", {1, 2, 0}, {0, 0, 1}, kPi / 2, {2, 2, 5}, {1, 3, 5}},
      {"quarter turn, below the line", {1, 2, 0}, {0, 0, 1}, kPi / 2, {1, 1, -3}, {2, 2, -3}},
      {"a point on the line stays", {1, 2, 0}, {0, 0, 1}, kPi / 2, {1, 2, 7}, {1, 2, 7}},
      {"quarter turn back", {0, 0, 0}, {0, 0, 1}, -kPi / 2, {1, 0, 0}, {0, -1, 0}},
      // Half a turn about the line y = 3, z = 0 along x: (y, z) - (3, 0)
      // changes sign.
      {"half turn about x off the origin", {0, 3, 0}, {1, 0, 0}, kPi, {5, 4, 1}, {5, 2, -1}},
      // A third of a turn about (1, 1, 1) takes x to y and z to x.
      {"third turn about the diagonal, x", {0, 0, 0}, {r3, r3, r3}, 2 * kPi / 3, {1, 0, 0}, {0, 1, 0}},
      {"third turn about the diagonal, z", {0, 0, 0}, {r3, r3, r3}, 2 * kPi / 3, {0, 0, 1}, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    expect_near3(math::rigid_turn(c.at, c.u, c.angle)(c.point), c.want, std::string(c.what) + " (rigid)");
    const Vec3d term_by_term = math::add(
        c.at, math::rodrigues_turn(math::sub(c.point, c.at), c.u, std::cos(c.angle), std::sin(c.angle)));
    expect_near3(term_by_term, c.want, std::string(c.what) + " (term by term)");
  }
}

TEST(Vec3dTurns, TurnAboutZKeepsZExactly) {
  expect_near3(math::turn_about_z({1, 2, 3}, 0.0, 1.0), {-2, 1, 3}, "quarter turn");
  const Vec3d v{0.3, -0.7, 0.1234567};
  const Vec3d w = math::turn_about_z(v, std::cos(1.0), std::sin(1.0));
  EXPECT_EQ(w[2], v[2]);
  EXPECT_NEAR(math::norm(w), math::norm(v), kTol);
}

// a: a quarter turn about the vertical line through (1, 2, 0); b: half a
// turn about the line y = 3, z = 0 along x. (2, 2, 5) goes by a to (1, 3, 5)
// and then by b to (1, 3, -5); b first takes it to (2, 4, -5), and a then to
// (-1, 3, -5).
TEST(Vec3dRigid, CompositionAppliesTheMovesInTurn) {
  const math::Rigid a = math::rigid_turn({1, 2, 0}, {0, 0, 1}, kPi / 2);
  const math::Rigid b = math::rigid_turn({0, 3, 0}, {1, 0, 0}, kPi);
  expect_near3(math::then(a, b)({2, 2, 5}), {1, 3, -5}, "a, then b");
  expect_near3(math::then(b, a)({2, 2, 5}), {-1, 3, -5}, "b, then a");
  for (const Vec3d& x : {Vec3d{0, 0, 0}, Vec3d{-4, 0.5, 2}, Vec3d{10, -3, 7}}) {
    expect_near3(math::then(a, b)(x), b(a(x)), "a, then b, against the two moves");
    expect_near3(math::then(b, a)(x), a(b(x)), "b, then a, against the two moves");
  }
  expect_near3(math::Rigid{}({4, -5, 6}), {4, -5, 6}, "the identity");
}

TEST(Vec3dRigid, AlignTakesOneDirectionOntoAnotherAboutAPoint) {
  // x onto y about (1, 1, 1): the smallest turn is a quarter turn about the
  // vertical line through that point.
  const math::Rigid quarter = math::align({1, 1, 1}, {1, 0, 0}, {0, 1, 0});
  expect_near3(quarter({2, 1, 1}), {1, 2, 1}, "x onto y");
  expect_near3(quarter({1, 1, 4}), {1, 1, 4}, "the axis stays");
  expect_near3(math::align({1, 1, 1}, {0, 0, 1}, {0, 0, 1})({3, -2, 5}), {3, -2, 5}, "the same direction");
  // Opposite directions: half a turn about a line square to them.
  const math::Rigid half = math::align({0, 0, 0}, {1, 0, 0}, {-1, 0, 0});
  expect_near3(half({2, 0, 0}), {-2, 0, 0}, "x onto -x");
  EXPECT_NEAR(math::norm(half({0, 3, 4})), 5.0, kTol);
  EXPECT_NEAR(half({0, 3, 4})[0], 0.0, kTol);
}

TEST(Vec3dMeasures, BondAngles) {
  struct Case {
    const char* what;
    Vec3d a, b, c;
    double want, tol;
  };
  const Case cases[] = {
      {"right angle at the origin", {1, 0, 0}, {0, 0, 0}, {0, 2, 0}, kPi / 2, kTol},
      {"right angle off the origin", {2, 1, 1}, {1, 1, 1}, {1, 1, 3}, kPi / 2, kTol},
      {"straight", {1, 0, 0}, {0, 0, 0}, {-3, 0, 0}, kPi, kTol},
      // The arc cosine of a rounded cosine next to 1 resolves an angle near 0
      // to about 2e-8 rad only.
      {"one direction", {1, 1, 0}, {0, 0, 0}, {2, 2, 0}, 0.0, 3e-8},
      // Two corners of a cube seen from its centre: cos = -1/3.
      {"tetrahedral", {1, 1, 1}, {0, 0, 0}, {1, -1, -1}, std::acos(-1.0 / 3.0), kTol},
  };
  for (const Case& c : cases) EXPECT_NEAR(math::bond_angle(c.a, c.b, c.c), c.want, c.tol) << c.what;
}

// a on +x from b, b at the origin, c up the z axis: the torsion is the
// angle from +x to the bond c-d seen along +z, clockwise positive when
// looking from b to c (from below, +x turning towards +y is clockwise).
TEST(Vec3dMeasures, TorsionsOfKnownConfigurations) {
  struct Case {
    const char* what;
    Vec3d a, d;
    double want;
  };
  const Case cases[] = {
      {"cis", {1, 0, 0}, {1, 0, 1}, 0.0},
      {"plus a quarter", {1, 0, 0}, {0, 1, 1}, kPi / 2},
      {"trans", {1, 0, 0}, {-1, 0, 1}, kPi},
      {"minus a quarter", {1, 0, 0}, {0, -1, 1}, -kPi / 2},
      // Parts of the bonds along b->c do not count.
      {"bonds leaning along the axis", {1, 0, -2}, {0, 1, 5}, kPi / 2},
      {"sixty degrees", {2, 0, 0}, {0.5, std::sqrt(3.0) / 2, 1}, kPi / 3},
  };
  const Vec3d shift{-3, 7, 2};
  for (const Case& c : cases) {
    EXPECT_NEAR(math::torsion(c.a, {0, 0, 0}, {0, 0, 1}, c.d), c.want, kTol) << c.what;
    // Moved off the origin, with a central bond three times as long.
    EXPECT_NEAR(math::torsion(math::add(c.a, shift), shift, math::add({0, 0, 3}, shift),
                              math::add(math::add(c.d, {0, 0, 2}), shift)),
                c.want, kTol)
        << c.what << " (moved)";
  }
}

TEST(Vec3dMeasures, UnitOfTheZeroVectorIsZero) {
  expect_near3(math::unit({0, 0, 0}), {0, 0, 0}, "zero");
  expect_near3(math::unit({0, 3, 4}), {0, 0.6, 0.8}, "3-4-5");
}

}  // namespace
