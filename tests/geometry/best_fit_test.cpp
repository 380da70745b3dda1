// The least-squares superposition of paired points, judged by its
// definition: a set moved rigidly is laid back on its image exactly, the
// move found is always a proper turn (a mirror image is never laid on its
// original), and no small turn or shift from the move found brings the sets
// closer. The least-squares plane of a point set, judged by symmetry: a ring
// puckered evenly above and below a plane has that plane, wherever the ring
// is moved.
#include "geometry/best_fit.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

using math::Vec3d;

// Ten points spread over a few angstrom with no symmetry, as the atoms of a
// nucleotide base are.
std::vector<Vec3d> scattered(uint32_t seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> coordinate(-3.0, 3.0);
  std::vector<Vec3d> points(10);
  for (Vec3d& p : points) p = {coordinate(gen), coordinate(gen), coordinate(gen)};
  return points;
}

std::vector<Vec3d> moved(const std::vector<Vec3d>& points, const math::Rigid& m) {
  std::vector<Vec3d> out;
  for (const Vec3d& p : points) out.push_back(m(p));
  return out;
}

double sum_of_squares(const std::vector<Vec3d>& a, const std::vector<Vec3d>& b) {
  double sum = 0.0;
  for (size_t i = 0; i < a.size(); ++i) sum += math::dot(math::sub(a[i], b[i]), math::sub(a[i], b[i]));
  return sum;
}

double determinant(const math::Rigid& m) {
  const auto& r = m.r;
  return r[0] * (r[4] * r[8] - r[5] * r[7]) - r[1] * (r[3] * r[8] - r[5] * r[6]) + r[2] * (r[3] * r[7] - r[4] * r[6]);
}

TEST(BestFit, APointSetMovedRigidlyIsLaidBackOnItsImage) {
  const double pi = std::numbers::pi;
  const double r3 = 1.0 / std::sqrt(3.0);
  const struct {
    const char* what;
    Vec3d at, axis;
    double angle;
    Vec3d shift;
  } cases[] = {
      {"no move", {0, 0, 0}, {0, 0, 1}, 0.0, {0, 0, 0}},
      {"a shift alone", {0, 0, 0}, {0, 0, 1}, 0.0, {12.345, -6.789, 3.21}},
      {"a third of a turn about the diagonal", {0, 0, 0}, {r3, r3, r3}, 2 * pi / 3, {0, 0, 0}},
      {"half a turn about x off the origin, shifted", {0, 3, 0}, {1, 0, 0}, pi, {-5, 1, 2}},
      {"30 degrees about z", {0, 0, 0}, {0, 0, 1}, pi / 6, {0, 0, 0}},
      {"a small turn far from the origin", {100, -50, 20}, {0.6, 0.8, 0}, 1e-3, {0, 0, 0}},
  };
  const std::vector<Vec3d> points = scattered(7);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    math::Rigid m = math::rigid_turn(c.at, c.axis, c.angle);
    m.t = math::add(m.t, c.shift);
    const std::vector<Vec3d> image = moved(points, m);
    const math::Rigid fit = math::best_fit(points, image);
    for (size_t i = 0; i < points.size(); ++i)
      for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(fit(points[i])[k], image[i][k], 1e-9) << "point " << i;
    for (size_t k = 0; k < 9; ++k) EXPECT_NEAR(fit.r[k], m.r[k], 1e-12) << "matrix entry " << k;
  }
}

// A chiral set (a carbon and its three neighbours, as at C4' of a sugar)
// and its mirror image through the plane x = 0: the move found is a turn
// (orthonormal, determinant +1), and the mirror image stays apart from it.
TEST(BestFit, AMirrorImageIsNeverLaidOnItsOriginal) {
  const std::vector<Vec3d> star = {{0, 0, 0}, {1.52, 0, 0}, {-0.5, 1.42, 0}, {-0.5, -0.7, 1.25}};
  std::vector<Vec3d> mirror = star;
  for (Vec3d& p : mirror) p[0] = -p[0];
  const math::Rigid fit = math::best_fit(star, mirror);
  EXPECT_NEAR(determinant(fit), 1.0, 1e-12);
  for (size_t i = 0; i < 3; ++i)
    for (size_t j = 0; j < 3; ++j) {
      double dot = 0.0;
      for (size_t k = 0; k < 3; ++k) dot += fit.r[3 * i + k] * fit.r[3 * j + k];
      EXPECT_NEAR(dot, i == j ? 1.0 : 0.0, 1e-12) << "rows " << i << " and " << j;
    }
  EXPECT_GT(sum_of_squares(moved(star, fit), mirror), 0.1);
}

// Points laid by a known move and then scattered by up to 0.1 A: the move
// found lays them at least as closely as the known one does, and neither a
// turn of 1e-4 rad about any of nine axes through the centre nor a shift of
// 1e-5 A along any axis lays them closer.
TEST(BestFit, NoSmallTurnOrShiftImprovesTheFit) {
  const std::vector<Vec3d> points = scattered(11);
  math::Rigid known = math::rigid_turn({1, 2, 3}, math::unit({1, -2, 0.5}), 2.0);
  known.t = math::add(known.t, {4, 5, -6});
  std::vector<Vec3d> image = moved(points, known);
  std::mt19937 gen(3);
  std::uniform_real_distribution<double> scatter(-0.1, 0.1);
  for (Vec3d& p : image) p = math::add(p, {scatter(gen), scatter(gen), scatter(gen)});
  const math::Rigid fit = math::best_fit(points, image);
  const std::vector<Vec3d> laid = moved(points, fit);
  const double best = sum_of_squares(laid, image);
  EXPECT_LE(best, sum_of_squares(moved(points, known), image));
  Vec3d centre{};
  for (const Vec3d& p : laid) centre = math::add(centre, math::scale(p, 1.0 / static_cast<double>(laid.size())));
  for (const Vec3d& axis : {Vec3d{1, 0, 0}, Vec3d{0, 1, 0}, Vec3d{0, 0, 1}, Vec3d{1, 1, 0}, Vec3d{1, 0, 1},
                            Vec3d{0, 1, 1}, Vec3d{1, -1, 0}, Vec3d{1, 1, 1}, Vec3d{-1, 2, 3}})
    for (const double angle : {1e-4, -1e-4}) {
      const math::Rigid turn = math::rigid_turn(centre, math::unit(axis), angle);
      EXPECT_GE(sum_of_squares(moved(laid, turn), image), best) << "turned about (" << axis[0] << ", " << axis[1]
                                                                 << ", " << axis[2] << ") by " << angle;
    }
  for (size_t k = 0; k < 3; ++k)
    for (const double step : {1e-5, -1e-5}) {
      math::Rigid shift;
      shift.t[k] = step;
      EXPECT_GE(sum_of_squares(moved(laid, shift), image), best) << "shifted along axis " << k << " by " << step;
    }
}

// A six-membered ring of radius 1.4 A in the plane z = 0, its atoms
// alternately 0.25 A above and below it (a chair, as a sugar or a puckered
// base is bent): by its symmetry the plane nearest its atoms is z = 0, each
// atom 0.25 A from it on alternate sides. Moved and turned whole, the plane
// found moves with it. Points spread along two directions of a plane, the
// plane holds them all.
TEST(BestPlane, APuckeredRingHasItsMiddlePlaneWhereverItIsMoved) {
  std::vector<Vec3d> ring;
  for (int k = 0; k < 6; ++k) {
    const double angle = k * std::numbers::pi / 3.0;
    ring.push_back({1.4 * std::cos(angle), 1.4 * std::sin(angle), k % 2 == 0 ? 0.25 : -0.25});
  }
  math::Rigid m = math::rigid_turn({1, -2, 3}, math::unit({0.3, -0.4, 1.2}), 1.1);
  m.t = math::add(m.t, {12.345, -6.789, 3.21});
  const Vec3d z_turned = math::sub(m({0, 0, 1}), m({0, 0, 0}));
  const struct {
    const char* what;
    math::Rigid move;
    Vec3d normal;  // the plane's normal, up to its sign
  } cases[] = {{"as built", math::Rigid{}, {0, 0, 1}}, {"moved and turned", m, z_turned}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<Vec3d> points = moved(ring, c.move);
    const math::Plane plane = math::best_plane(points);
    EXPECT_NEAR(std::fabs(math::dot(plane.normal, c.normal)), 1.0, 1e-12);
    const double side = math::dot(plane.normal, c.normal) > 0.0 ? 1.0 : -1.0;
    for (size_t k = 0; k < points.size(); ++k)
      EXPECT_NEAR(side * math::distance_from(plane, points[k]), k % 2 == 0 ? 0.25 : -0.25, 1e-12) << "atom " << k;
  }
  const std::vector<Vec3d> flat = {{0, 0, 5}, {3, 0, 5}, {0, 2, 5}, {-1, -4, 5}, {2.5, 1.5, 5}};
  const math::Plane plane = math::best_plane(flat);
  EXPECT_NEAR(std::fabs(plane.normal[2]), 1.0, 1e-12);
  for (const Vec3d& p : flat) EXPECT_NEAR(math::distance_from(plane, p), 0.0, 1e-12);
}

}  // namespace
