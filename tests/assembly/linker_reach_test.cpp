// The judgement of a cage's linkers before the fit: the bound on how far the
// fit moves a strand end holds for every row within it (the real moves of
// the edge fit, on a laid cage), is met by a single turn about the edge, and
// the linkers of a laid cage are judged from their two points, the bound and
// the reach of their template.
#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "assembly/edge_fit.hpp"
#include "assembly/linker_reach.hpp"
#include "assembly/queries.hpp"
#include "assembly/template_checks.hpp"
#include "cage_build.hpp"
#include "dnatemplate/linker_templates.hpp"
#include "support/subprocess.hpp"

namespace {

using polyhedra::tedgemovebound;
using polyhedra::tpolyhedra;
using Vec3 = std::array<float, 3>;

double dist(const Vec3& a, const Vec3& b) {
  return std::sqrt((double(a[0]) - b[0]) * (double(a[0]) - b[0]) + (double(a[1]) - b[1]) * (double(a[1]) - b[1]) +
                   (double(a[2]) - b[2]) * (double(a[2]) - b[2]));
}

// The cube at radius 60 with the example's linker length, its strands laid.
void laid_cube(const kvtest::InDir& d, tpolyhedra& p) {
  d.configure(asmtest::kAutomatic);
  ASSERT_EQ(databasedna::make_linker_templates(d.dir().path(), 5), "");
  asmtest::build_strands(p, 1, 60.0, 5, 3);
}

// Each edge's four strand ends, as fixed and as the last move left them.
std::vector<std::pair<int32_t, std::pair<Vec3, Vec3>>> moved_ends(tpolyhedra& p) {
  std::vector<std::pair<int32_t, std::pair<Vec3, Vec3>>> out;
  p.list_structures_edge.for_each([&](const polyhedra::tstructure_edge& e) {
    out.push_back({e.edge_iindex, {e.fix_position_0_a, e.position_0_a}});
    out.push_back({e.edge_iindex, {e.fix_position_end_a, e.position_end_a}});
    out.push_back({e.edge_iindex, {e.fix_position_0_b, e.position_0_b}});
    out.push_back({e.edge_iindex, {e.fix_position_end_b, e.position_end_b}});
  });
  return out;
}

TEST(StrandEndMove, HoldsForEveryRowWithinItsBound) {
  kvtest::InDir d;
  tpolyhedra p;
  laid_cube(d, p);
  const int32_t n = p.list_structures_edge.size();
  // The automatic bounds (90, 11 and 11 degrees, 10 A), a tighter set and
  // a turn past a half turn.
  const double deg = 3.141592653589793 / 180.0;
  const tedgemovebound sets[] = {{90 * deg, 11 * deg, 11 * deg, 10.0},
                                 {20 * deg, 3 * deg, 5 * deg, 2.0},
                                 {250 * deg, 30 * deg, 0.0, 0.0}};
  std::mt19937 g(7u);
  for (const tedgemovebound& b : sets) {
    for (int trial = 0; trial < 200; ++trial) {
      kit::MatrixR4 m;
      m.allocate(n, 4);
      const double limits[4] = {b.turn, b.tilt_x, b.tilt_y, b.shift};
      for (int32_t r = 1; r <= n; ++r)
        for (int32_t c = 1; c <= 4; ++c) {
          // Mostly the corners of the box, where the moves are largest.
          const double u = std::uniform_real_distribution<double>(-1.0, 1.0)(g);
          const double v = trial % 2 == 0 ? (u < 0 ? -1.0 : 1.0) : u;
          m(r, c) = static_cast<float>(v * limits[c - 1]);
        }
      polyhedra::rotateexpandendposbyedge(p, m);
      for (const auto& [edge, ends] : moved_ends(p)) {
        const double bound = polyhedra::strandendmove(p, edge, ends.first, b);
        const double moved = dist(ends.first, ends.second);
        EXPECT_LE(moved, bound + 1e-3) << "edge " << edge;
      }
    }
  }

  // A turn about the edge alone moves an end on its circle about the edge:
  // by 2 r sin(t / 2) exactly, r its distance from the edge's line.
  kit::MatrixR4 m;
  m.allocate(n, 4);
  for (int32_t r = 1; r <= n; ++r) m(r, 1) = 1.2f;
  polyhedra::rotateexpandendposbyedge(p, m);
  for (const auto& [edge, ends] : moved_ends(p)) {
    cshape::Position v1{}, v2{};
    double length = 0.0;
    cshape::get_info_edge(p.o_shape, edge, v1, v2, length);
    double t = 0.0, w2 = 0.0;
    std::array<double, 3> u{}, w{};
    for (int k = 0; k < 3; ++k) u[k] = (v2[k] - v1[k]) / length, w[k] = ends.first[k] - v1[k];
    for (int k = 0; k < 3; ++k) t += w[k] * u[k], w2 += w[k] * w[k];
    const double r = std::sqrt(w2 - t * t);
    EXPECT_NEAR(dist(ends.first, ends.second), 2.0 * r * std::sin(0.6), 2e-3) << "edge " << edge;
    EXPECT_NEAR(polyhedra::strandendmove(p, edge, ends.first, {1.2, 0.0, 0.0, 0.0}), 2.0 * r * std::sin(0.6), 1e-4);
  }
}

TEST(LinkerReaches, EveryLinkerFromItsPointsItsBoundAndItsTemplate) {
  kvtest::InDir d;
  tpolyhedra p;
  laid_cube(d, p);
  polyhedra::tlistresatom templ;
  polyhedra::readlinkertemplate(3, 5, templ);
  const std::vector<tedgemovebound> bounds(12, {0.5, 0.1, 0.2, 3.0});
  const auto all = polyhedra::linkerreaches(p, templ, bounds);
  ASSERT_EQ(all.size(), 24u);
  for (const auto& r : all) {
    const polyhedra::tstructure_linker* l = p.list_linker.find(r.linker);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(r.edge_prev, l->edge_prev);
    EXPECT_EQ(r.edge_next, l->edge_next);
    EXPECT_EQ(r.nucleotides, 5);
    Vec3 start{}, end{};
    polyhedra::getposstruturesedge(p, l->edge_prev, l->res_prev, polyhedra::tstrandend::last, start, true);
    polyhedra::getposstruturesedge(p, l->edge_next, l->res_next, polyhedra::tstrandend::first, end, true);
    EXPECT_NEAR(r.ends, dist(start, end), 1e-4);
    EXPECT_NEAR(r.moves,
                polyhedra::strandendmove(p, l->edge_prev, start, bounds[0]) +
                    polyhedra::strandendmove(p, l->edge_next, end, bounds[0]),
                1e-9);
    EXPECT_NEAR(r.reach, polyhedra::linkerreach(3, templ, l->asequence, 5), 1e-9);
    EXPECT_NEAR(r.shortfall(), r.ends - r.moves - r.reach, 1e-12);
  }
}

}  // namespace
