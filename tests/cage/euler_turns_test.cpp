// Euler turns: the order of the three elementary turns, their signs, the
// precision of each member and the elements they must not touch.
#include <cmath>

#include <gtest/gtest.h>

#include "cage/euler_turns.hpp"
#include "support/subprocess.hpp"

namespace {

using polyhedra::rotate3d_ar4;
using polyhedra::rotate3d_ar8;
using polyhedra::rotate3d_mr8;

// One turn with its start point and expected end point. The same tol serves the double and the
// single-precision member, so it has to suit the coarser one.
struct TurnCase {
  const char* what;
  float alpha, beta, gama;
  std::array<double, 3> from, to;
  double tol;
};

TEST(EulerTurns, OrderAndSignsOfTheElementaryTurns) {
  // The float nearest to a quarter turn is about 4.4e-8 too large, so its cosine is not quite
  // zero. The quarter-turn cases therefore allow 1e-7, while "no turn" has tolerance 0 and must
  // return the point exactly.
  const float right = 1.5707963705062866f;
  const TurnCase cases[] = {
      // about x first: (0,0,1) -> (0,-1,0), then about z: -> (1,0,0); the other
      // order would give (0,-1,0)
      {"x then z", right, 0.0f, right, {0, 0, 1}, {1, 0, 0}, 1e-7},
      {"about y alone", 0.0f, -1.5707964f, 0.0f, {1, 0, 0}, {0, 0, 1}, 1e-7},
      {"about z alone", 0.0f, 0.0f, 1.5707964f, {1, 0, 0}, {0, 1, 0}, 1e-7},
      {"about x alone", 1.5707964f, 0.0f, 0.0f, {0, 1, 0}, {0, 0, 1}, 1e-7},
      {"no turn", 0.0f, 0.0f, 0.0f, {1.25, -2.5, 3.75}, {1.25, -2.5, 3.75}, 0.0},
  };
  for (const auto& c : cases) {
    std::array<double, 3> p = c.from;
    rotate3d_ar8(p, c.alpha, c.beta, c.gama);
    // Every start coordinate in the table, such as 1.25 or -2.5, is exact in float. Narrowing
    // loses nothing, and the zero tolerance can hold for ar4 too.
    std::array<float, 3> q{static_cast<float>(c.from[0]), static_cast<float>(c.from[1]),
                           static_cast<float>(c.from[2])};
    rotate3d_ar4(q, c.alpha, c.beta, c.gama);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(p[i], c.to[i], c.tol) << c.what << " ar8 " << i;
      EXPECT_NEAR(q[i], c.to[i], c.tol) << c.what << " ar4 " << i;
    }
  }
}

// The three elementary turns applied one after the other, in double, from the
// textbook matrices: a reference the composed matrix must match.
std::array<double, 3> by_elementary_turns(std::array<double, 3> p, double a, double b, double g) {
  auto rx = [](std::array<double, 3> v, double t) {
    return std::array<double, 3>{v[0], std::cos(t) * v[1] - std::sin(t) * v[2],
                                 std::sin(t) * v[1] + std::cos(t) * v[2]};
  };
  // The minus sign sits in the z row here, unlike in rx and rz: a positive angle carries z towards
  // x. With t = -pi/2, (1,0,0) goes to (0,0,1), as in the "about y alone" case.
  auto ry = [](std::array<double, 3> v, double t) {
    return std::array<double, 3>{std::cos(t) * v[0] + std::sin(t) * v[2], v[1],
                                 -std::sin(t) * v[0] + std::cos(t) * v[2]};
  };
  auto rz = [](std::array<double, 3> v, double t) {
    return std::array<double, 3>{std::cos(t) * v[0] - std::sin(t) * v[1], std::sin(t) * v[0] + std::cos(t) * v[1],
                                 v[2]};
  };
  // The innermost call acts first: x by a, then y by b, then z by g.
  return rz(ry(rx(p, a), b), g);
}

TEST(EulerTurns, GeneralAnglesMatchTheThreeTurnsInOrder) {
  // Three different non-zero angles make a swapped order or a wrong sign show up. They are floats
  // widened for the reference, so both sides start from the same rounded values.
  const float a = 0.7f, b = -1.3f, g = 2.9f;
  const std::array<double, 3> p0{1.5, -4.25, 7.0};
  const auto ref = by_elementary_turns(p0, a, b, g);
  std::array<double, 3> p = p0;
  rotate3d_ar8(p, a, b, g);
  std::array<float, 3> q{1.5f, -4.25f, 7.0f};
  rotate3d_ar4(q, a, b, g);
  for (int i = 0; i < 3; ++i) {
    // single-precision entries: a few units in the seventh digit of |p| ~ 8
    EXPECT_NEAR(p[i], ref[i], 5e-6) << i;
    EXPECT_NEAR(q[i], ref[i], 5e-6) << i;
  }
}

TEST(EulerTurns, ArraysKeepTheirLaterElementsAndTablesTurnRowByRow) {
  kit::ArrayR8 v = kit::ArrayR8::of({0.0, 0.0, 1.0, 7.5});
  rotate3d_ar8(v, 0.0f, 0.0f, 0.0f);
  EXPECT_EQ(v(1), 0.0);
  EXPECT_EQ(v(3), 1.0);
  EXPECT_EQ(v(4), 7.5);
  // A real turn changes the first three elements, so only the fourth is compared here.
  rotate3d_ar8(v, 0.3f, 0.2f, 0.1f);
  EXPECT_EQ(v(4), 7.5);
  kit::ArrayR4 w = kit::ArrayR4::of({1.0f, 2.0f, 3.0f, -9.0f});
  rotate3d_ar4(w, 0.3f, 0.2f, 0.1f);
  EXPECT_EQ(w(4), -9.0f);

  kit::MatrixR8 t;
  t.allocate(3, 3);
  const double rows[3][3] = {{1, 2, 3}, {-4.5, 0.25, 8}, {0, 0, -1}};
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) t(i, j) = rows[i - 1][j - 1];
  rotate3d_mr8(t, 0.3f, -0.2f, 1.1f);
  for (int i = 1; i <= 3; ++i) {
    std::array<double, 3> p{rows[i - 1][0], rows[i - 1][1], rows[i - 1][2]};
    // Each row turned alone must equal the table's row to the last bit, hence EXPECT_EQ and no
    // tolerance.
    rotate3d_ar8(p, 0.3f, -0.2f, 1.1f);
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(t(i, j), p[j - 1]) << i << "," << j;
  }
}

TEST(EulerTurns, ShortPointsAndWrongTablesFailTheRunTimeCheck) {
  // The failed check ends the process with status 2, so each call runs in a child.
  auto short_point = kvtest::run_child([] {
    kit::ArrayR8 v = kit::ArrayR8::of({1.0, 2.0});
    rotate3d_ar8(v, 0.1f, 0.0f, 0.0f);
  });
  EXPECT_EQ(short_point.status, 2);
  auto four_columns = kvtest::run_child([] {
    kit::MatrixR8 t;
    t.allocate(2, 4);
    rotate3d_mr8(t, 0.1f, 0.0f, 0.0f);
  });
  EXPECT_EQ(four_columns.status, 2);
}

}  // namespace
