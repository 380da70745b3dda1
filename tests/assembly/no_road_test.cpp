// Members that no road of the program calls, one table: the bead road's
// beads, the interior test, the axis-only end-point turn, the resizing, and
// the console driver of the end-point constructions.
#include <cmath>

#include <gtest/gtest.h>

#include "assembly/edge_fit.hpp"
#include "assembly/edge_strands.hpp"
#include "assembly/facesequence.hpp"
#include "assembly/linker_moves.hpp"
#include "cage/pdb_files.hpp"
#include "cage_build.hpp"
#include "dnatemplate/databasedna.hpp"
#include "mesh/shape.hpp"
#include "support/subprocess.hpp"

namespace {

using polyhedra::tpolyhedra;

// A cube (shape 1) whose edges are 10 A long: circumradius 10 sqrt(3)/2.
void cube(tpolyhedra& p, double bead_radius) {
  polyhedra::newpolyhedra(p, 1, 10.0 * std::sqrt(3.0) / 2.0, bead_radius, 1);
}

std::vector<std::array<double, 3>> balls(const tpolyhedra& p) {
  std::vector<std::array<double, 3>> v;
  for (auto* b = p.list_balls.head.next; b != nullptr; b = b->next) v.push_back({b->x, b->y, b->z});
  return v;
}

TEST(NoRoad, BeadsAlongTheEdges) {
  struct Case {
    double radius;
    int32_t total;  // 8 vertices + 12 edges * int((10 - 2r) / 2r)
  };
  const Case cases[] = {{2.0, 8 + 12 * 1}, {1.5, 8 + 12 * 2}};
  for (const Case& c : cases) {
    // In a child: the smallest edge seen is kept for the whole run.
    const auto r = kvtest::run_child([&] {
      tpolyhedra p;
      cube(p, c.radius);
      cshape::Position a{}, b{};
      double len = 0;
      cshape::get_info_edge(p.o_shape, 1, a, b, len);
      if (std::fabs(len - 10.0) > 1e-9) std::_Exit(5);
      int32_t total = 0;
      polyhedra::sew_polygon_with_points(p, 0.5, total);
      if (total != c.total || p.total_balls != c.total || p.list_postion_balls.postion.rows() != c.total) std::_Exit(6);
      if (p.factor_occup != 0.5) std::_Exit(7);
      // The newest beads lie inside the last edge, one step apart.
      const auto v = balls(p);
      const int32_t n = int32_t((10.0 - 2 * c.radius) / (2 * c.radius));
      const double step = 10.0 / (n + 1);
      for (int32_t k = 0; k + 1 < n; ++k) {
        const double d = std::sqrt(std::pow(v[k][0] - v[k + 1][0], 2) + std::pow(v[k][1] - v[k + 1][1], 2) +
                                   std::pow(v[k][2] - v[k + 1][2], 2));
        if (std::fabs(d - step) > 1e-9) std::_Exit(8);
      }
      polyhedra::sew_linear_points(p, {0, 0, 0}, {1, 0, 0}, 1.0, 0);
      if (p.total_balls != c.total) std::_Exit(9);
    });
    EXPECT_EQ(r.status, 0) << c.radius << r.out;
  }
  // Four bead radii longer than the shortest edge stop the run.
  const auto r = kvtest::run_child([] {
    tpolyhedra p;
    cube(p, 2.6);
    int32_t total = 0;
    polyhedra::sew_polygon_with_points(p, 1.0, total);
  });
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(asmtest::has_line(r.out, asmtest::code4(" subunit radius > Scale (expansion) radius "))) << r.out;
}

TEST(NoRoad, InteriorTestAndResizing) {
  tpolyhedra p;
  cube(p, 1.0);
  bool inside = false;
  polyhedra::verify_point_interior(p, {0, 0, 0}, inside);
  EXPECT_TRUE(inside);
  int32_t n_borders = 0, first_edge = 0;
  std::array<double, 3> normal{}, v{};
  polyhedra::get_infoface_polyhedra(p, 1, n_borders, first_edge, normal, v);
  const double h = normal[0] * v[0] + normal[1] * v[1] + normal[2] * v[2] + 1e-3;
  polyhedra::verify_point_interior(p, {h * normal[0], h * normal[1], h * normal[2]}, inside);
  EXPECT_FALSE(inside) << "just beyond face 1";

  kit::MatrixR8 first, second;
  polyhedra::resize_polyhedra(p, 20.0);
  cshape::getvertices(p.o_shape, first);
  polyhedra::resize_polyhedra(p, 20.0);
  cshape::getvertices(p.o_shape, second);
  EXPECT_EQ(p.expaction_factor, 20.0);
  ASSERT_EQ(first.rows(), 8);
  for (int32_t i = 1; i <= 8; ++i)
    for (int32_t j = 1; j <= 3; ++j) EXPECT_EQ(first(i, j), second(i, j));
  EXPECT_NEAR(std::sqrt(first(1, 1) * first(1, 1) + first(1, 2) * first(1, 2) + first(1, 3) * first(1, 3)), 20.0, 1e-9);
}

TEST(NoRoad, AxisOnlyTurnOfTheFixedEnds) {
  kvtest::InDir d;
  d.configure(asmtest::kAutomatic);
  tpolyhedra p;
  asmtest::build_strands(p, 0, asmtest::tetra_radius_for_edge(60.0));
  kit::MatrixR4 m;
  m.allocate(6, 4);
  for (int32_t r = 1; r <= 6; ++r) m(r, 1) = 0.1f;
  const polyhedra::tstructure_edge* e = p.list_structures_edge.find(2);
  const auto current = e->position_0_a;
  const auto fixed = e->fix_position_0_a;
  polyhedra::rotatefixendposbyedge(p, m);
  polyhedra::rotatefixendposbyedge(p, m);
  EXPECT_EQ(e->angle_roted, 0.1f + 0.1f);
  EXPECT_EQ(e->position_0_a, current);
  EXPECT_NE(e->fix_position_0_a, fixed);
  polyhedra::rotateendposbyedge(p, m);
  EXPECT_NE(e->position_0_a, e->fix_position_0_a) << "current = fixed turned once more";
}

TEST(NoRoad, ConsoleDriverOfTheEndPointConstructions) {
  const auto r = kvtest::run_child([] {
    kvtest::InDir d;
    databasedna::printdnadb_0();
    std::filesystem::rename("dna_db_0.pdb", "in_testes.pdb");
    tpolyhedra p;
    polyhedra::testes(p);
  });
  EXPECT_EQ(r.status, 0) << r.err;
  const auto lines = kvtest::lines_of(r.out);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], " ");
  EXPECT_EQ(lines[1], " " + std::string(35, '*'));
  EXPECT_EQ(lines[2], " >> start testes:   module class_polyhedra");
  EXPECT_NE(r.out.find(" original"), std::string::npos);
  EXPECT_NE(r.out.find(" position_O3 - >>> t"), std::string::npos);
  EXPECT_NE(r.out.find(" new  funcion"), std::string::npos);
  EXPECT_NE(r.out.find(" old  funcion"), std::string::npos);
}

// q0 (1, 0, 5), q1 the origin, q2 (0, 0, 1): the dihedral of (1, 0, 0)
// turned about z is the turning angle. 0.25 rad is within 1 degree first at
// 0.24, the 25th angle tried; every step prints its line.
TEST(NoRoad, DihedralSearchOnOnePoint) {
  float angle = -1.0f;
  const std::string out =
      asmtest::captured([&] { polyhedra::findanglerot2dihedralangle({1, 0, 5}, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 0.25f, angle); });
  EXPECT_FLOAT_EQ(angle, 0.24f);
  int32_t lines = 0;
  for (const auto& l : kvtest::lines_of(out)) lines += l.rfind(" rotou", 0) == 0 && l.find("dihedral") != std::string::npos;
  EXPECT_EQ(lines, 25) << out;
}

}  // namespace
