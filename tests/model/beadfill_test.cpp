// The bead-model branch: the universe of candidate points, the inside tests
// of the bodies, the interior and exterior filling and the whole branch of
// the model driver.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/beadfill.hpp"
#include "model/positionlists.hpp"
#include "model/shapes.hpp"
#include "model/sizegroups.hpp"
#include "support/generator_start.hpp"
#include "support/subprocess.hpp"

namespace {

using cmodelage2::Position;
using cmodelage2::tmodel;
using cmodelage2::tshape;
using kvtest::InDir;

// A ring of shapes (number, size, model code), one size group each.
void ring(tmodel& m, const std::vector<std::array<double, 3>>& shapes) {
  // One size group per shape keeps the sizes as given, so the tests can compute distances and
  // volumes from them directly.
  m.n_shapes_poly = 1;
  // The triples hold doubles so that number, size and code fit one array; number and code are cast
  // back to integers. A body with several measures takes several entries of the same number, such
  // as radius and height for the cylinder 120.
  for (const auto& [num, size, code] : shapes) {
    tshape s;
    s.num_shape = static_cast<int32_t>(num);
    s.expansion_factor = size;
    s.occupation = 1.0;
    s.elect_density = 1.0;
    cmodelage2::insertshapesatom(s, m, static_cast<int32_t>(code));
  }
  // The count and the index describe the finished ring, so they come after the last insertion, and
  // the size groups are loaded last.
  m.number_dimensions = static_cast<int32_t>(shapes.size());
  cmodelage2::makeindexshapes(m);
  cmodelage2::loadshapespolydisp(m);
}

// The head is a sentinel without a point of its own, so the walk starts at its successor. New
// points go in right behind the head, so the result lists the next point to be popped first.
std::vector<Position> points(const cmodelage2::tstructpositions* head) {
  std::vector<Position> out;
  for (const cmodelage2::tstructpositions* p = head->next; p != nullptr; p = p->next) out.push_back({p->x, p->y, p->z});
  return out;
}

size_t atomlines(const std::string& text) {
  size_t n = 0;
  for (const std::string& l : kvtest::lines_of(text)) n += l.starts_with("ATOM") ? 1 : 0;
  return n;
}

// The points are drawn at random, so the test checks their number and their bounds rather than
// coordinates. The number is volume times density, cut to an integer.
TEST(Universe, BodiesCountsAndLargestDistances) {
  kvtest::start_generator();
  struct Case {
    const char* name;
    std::vector<std::array<double, 3>> shapes;
    double density;
    int32_t n;
    double max_distance;  // the model's, -1 when the body leaves it
    std::array<double, 3> half;  // bounds of |x|, |y|, |z|
  };
  // Ball: 4.18879 x 1000 x 0.001 gives 4. Cylinder of radius 4 and height 10: 502.65 gives 502,
  // with the largest distance sqrt(16 + 25). Ellipsoid: 4.18879 x 2 x 3 x 4 = 100.5 gives 100.
  // Box: 2 x 4 x 6 = 48, with the full diagonal sqrt(56). For the ellipsoid and the box, the
  // largest half-size bounds all three axes.
  const std::vector<Case> cases = {
      {"catalogue shape: ball", {{3, 10, 7}}, static_cast<double>(0.001f), 4, -1, {10, 10, 10}},
      {"cube", {{1, 10, 7}}, 0.01, 10, -1, {5, 5, 5}},
      {"cylinder", {{120, 4, 1}, {120, 10, 1}}, 1.0, 502, 6.4031242374328485, {4, 4, 5}},
      {"ellipsoid", {{121, 2, 1}, {121, 3, 1}, {121, 4, 1}}, 1.0, 100, 2.0 * std::sqrt(29.0), {4, 4, 4}},
      {"box", {{122, 2, 1}, {122, 4, 1}, {122, 6, 1}}, 1.0, 48, 2.0 * std::sqrt(14.0), {3, 3, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InDir here;
    tmodel m;
    ring(m, c.shapes);
    // The preset -1 shows whether the call sets the distance: the two shapes with code 7 must
    // leave it as it is.
    m.max_distance = -1.0;
    cmodelage2::inituniverse(m);
    cmodelage2::makeinsideuniverse(m, c.density, 0.5, *m.universe, m.universe_total_balls);
    EXPECT_EQ(m.universe_total_balls, c.n);
    if (c.max_distance < 0) {
      EXPECT_EQ(m.max_distance, -1.0);
    } else {
      EXPECT_DOUBLE_EQ(m.max_distance, c.max_distance);
    }
    const std::vector<Position> u = points(m.universe);
    // Fatal on purpose: the list has to agree with the stored count before its points are looked
    // at.
    ASSERT_EQ(u.size(), static_cast<size_t>(c.n));
    for (const Position& p : u) {
      for (size_t k = 0; k < 3; ++k) EXPECT_LE(std::fabs(p[k]), c.half[k]);
      if (std::string(c.name) == "cylinder") {
        EXPECT_LT(std::fabs(p[2]), 5.0) << "the draw excludes the end caps";
      }
      if (std::string(c.name) == "catalogue shape: ball") {
        EXPECT_LE(std::hypot(p[0], p[1], p[2]), 10.0);
      }
    }
    EXPECT_EQ(atomlines(here.dir().read("Sphere_Extern.pdb")), static_cast<size_t>(c.n));
    // The 0.5 passed to makeinsideuniverse must be stored on every point.
    for (const cmodelage2::tstructpositions* p = m.universe->next; p != nullptr; p = p->next) EXPECT_EQ(p->radius, 0.5);
  }
}

// A point on the surface counts as inside for the ball, the ellipsoid, the box and the cube, but
// as outside for the cylinder, on its mantle as well as on its caps.
TEST(InsideTests, SurfacesOfTheBodies) {
  struct Case {
    const char* name;
    std::vector<std::array<double, 3>> shapes;
    Position point;
    bool inside;
  };
  // Close calls: (0, 1.5, 1.5) lies at 2.12 from the centre of a ball of radius 2. For the
  // cylinder, (2.8, 2.8) lies at 3.96 from the axis, below 4, and 4.9 is below the half height 5.
  // For the ellipsoid, (1.5/2)^2 + (2/3)^2 = 1.007, just above 1.
  const std::vector<Case> cases = {
      {"ball surface", {{117, 2, 1}}, {0, 0, 2}, true},
      {"ball outside", {{117, 2, 1}}, {0, 1.5, 1.5}, false},
      {"cylinder mantle", {{120, 4, 1}, {120, 10, 1}}, {4, 0, 0}, false},
      {"cylinder cap", {{120, 4, 1}, {120, 10, 1}}, {0, 0, 5}, false},
      {"cylinder inside", {{120, 4, 1}, {120, 10, 1}}, {2.8, 2.8, 4.9}, true},
      {"ellipsoid surface", {{121, 2, 1}, {121, 3, 1}, {121, 4, 1}}, {2, 0, 0}, true},
      {"ellipsoid beyond", {{121, 2, 1}, {121, 3, 1}, {121, 4, 1}}, {1.5, 2, 0}, false},
      {"box face", {{122, 2, 1}, {122, 4, 1}, {122, 6, 1}}, {1, 2, 3}, true},
      {"box beyond", {{122, 2, 1}, {122, 4, 1}, {122, 6, 1}}, {1, 2, 3.0000001}, false},
      {"cube face", {{1, 10, 7}}, {5, -5, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tmodel m;
    ring(m, c.shapes);
    // Starting from the wrong answer makes a call that leaves the flag untouched fail.
    bool in = !c.inside;
    cmodelage2::verifypointinteriorbody2(*m.shapes.next, c.point, in, 1);
    EXPECT_EQ(in, c.inside);
  }
}

TEST(Filling, InteriorShellsAndTheUntestedLastPop) {
  // Balls of radius 2 and 5; the universe pops p1 ... p5 at distances 1, 3,
  // 6, 1.5 and 4.
  const Position p1{1, 0, 0}, p2{0, 3, 0}, p3{0, 0, 6}, p4{1.5, 0, 0}, p5{0, 4, 0};
  // The points are pushed in reverse because the universe is a stack: the last one pushed, p1, is
  // popped first. The total of 5 has to match the pushes, since the fifth pop is the one that goes
  // back untested.
  auto universe = [&](tmodel& m) {
    cmodelage2::inituniverse(m);
    for (const Position& p : {p5, p4, p3, p2, p1}) cmodelage2::pushpositionuniverse(*m.universe, p, 1.0);
    m.universe_total_balls = 5;
    cmodelage2::initlistmodelpos(m);
  };
  // The model list holds its newest bead first; inserting at the front of the vector restores the
  // order in which the beads were accepted.
  auto model = [](tmodel& m) {
    std::vector<Position> out;
    for (const cmodelage2::tstructpositions* p = m.list_model_positions->next; p != nullptr; p = p->next)
      out.insert(out.begin(), {p->x, p->y, p->z});
    return out;
  };
  {
    SCOPED_TRACE("two interiors");
    tmodel m;
    // Code 3 fills the interior, code 4 the exterior, and code 5 does both in turn.
    ring(m, {{117, 2, 3}, {117, 5, 3}});
    universe(m);
    // The first ball takes p1 and p4; p5, the fifth pop, goes back untested.
    cmodelage2::makebodyshape(m, *m.shapes.next, 1);
    EXPECT_EQ(model(m), (std::vector<Position>{p1, p4}));
    EXPECT_EQ(points(m.universe), (std::vector<Position>{p2, p3, p5}));
    // The second takes what lies between the two balls.
    cmodelage2::makebodyshape(m, *m.shapes.next->next, 1);
    // This time p5 is tested and taken at distance 4: with three points left it is the third pop,
    // not the fifth. p3 at distance 6 lies outside the ball of radius 5.
    EXPECT_EQ(model(m), (std::vector<Position>{p1, p4, p2, p5}));
    EXPECT_EQ(points(m.universe), (std::vector<Position>{p3}));
  }
  {
    SCOPED_TRACE("exterior of the last entry");
    tmodel m;
    ring(m, {{117, 5, 4}});
    universe(m);
    cmodelage2::makebodyshape(m, *m.shapes.next, 1);
    // No further entry bounds the exterior from outside, so p3 at distance 6 is taken. The points
    // that go back keep their pop order.
    EXPECT_EQ(model(m), (std::vector<Position>{p3}));
    EXPECT_EQ(points(m.universe), (std::vector<Position>{p1, p2, p4, p5}));
  }
  {
    SCOPED_TRACE("both passes");
    tmodel m;
    // The second entry is not filled here; its radius of 5 is the outer limit for the exterior
    // pass of the first.
    ring(m, {{117, 2, 5}, {117, 5, 1}});
    universe(m);
    // Interior: p1, p4 (p5 back untested); exterior: outside 2, inside 5.
    cmodelage2::makebodyshape(m, *m.shapes.next, 1);
    EXPECT_EQ(model(m), (std::vector<Position>{p1, p4, p2, p5}));
    EXPECT_EQ(points(m.universe), (std::vector<Position>{p3}));
  }
}

TEST(BeadBranch, BallFilledFromItsOwnUniverse) {
  kvtest::start_generator();
  InDir here;
  tmodel m;
  m.file_modelage = "ball" + std::string(46, ' ');
  m.radius_physical = 1.0;
  m.std = 10.0;
  m.std_shapes = 1;
  m.balls_density = 0.01;
  m.elect_density_extern = 1.0;
  ring(m, {{117, 10, 3}});
  kit::MatrixR8 groups, table;
  double max_distance = 0.0;
  cmodelage2::makeefmodelage(m, groups, table, true, max_distance);
  // int(4.188790446185777 * 1000 * 0.01) = 41 points drawn; the 41st pop
  // goes back untested.
  EXPECT_EQ(m.universe_total_balls, 41);
  // One table row per bead placed, 41 - 1 = 40; the point that went back is the single one left in
  // the universe below.
  EXPECT_EQ(table.rows(), 40);
  EXPECT_EQ(groups(1, 3), 40.0);
  EXPECT_EQ(points(m.universe).size(), 1u);
  for (int32_t i = 1; i <= table.rows(); ++i) EXPECT_LE(std::hypot(table(i, 1), table(i, 2), table(i, 3)), 10.0);
  EXPECT_EQ(max_distance, 10.0);
  EXPECT_EQ(atomlines(here.dir().read("Shape_ball001.pdb")), 40u);
  EXPECT_EQ(atomlines(here.dir().read("Sphere_Extern.pdb")), 41u);
  // The block for three size groups takes 27 lines, one of them per group, so a single group gives
  // 25.
  EXPECT_EQ(kvtest::lines_of(here.dir().read("parameters_ball.dat")).size(), 25u);
}

TEST(BeadBranch, ShapeWithoutABodyStops) {
  kvtest::start_generator();
  kvtest::TempDir dir;
  const auto r = kvtest::run_child(
      [] {
        tmodel m;
        m.balls_density = 0.01;
        // Shape 118 passes insertion and indexing without complaint; the expected message comes
        // from the inside test, so the stop happens during filling. The ring is built inside the
        // child because the stop ends the process.
        ring(m, {{118, 5, 3}, {117, 10, 3}});
        kit::MatrixR8 groups, table;
        double max_distance = 0.0;
        cmodelage2::makeefmodelage(m, groups, table, true, max_distance);
      },
      "", dir.path());
  EXPECT_EQ(r.out, kvtest::join_lines({kvtest::rule70(), " ",
                                       " ******* ERROR: variable definition. *** Name: shape 118: no body for bead "
                                       "filling - verifyPointInteriorBody2",
                                       " "}));
  EXPECT_EQ(r.status, 1);
}

TEST(NearbyCandidates, EachRowTakesTheFirstPointWithinTheBeadRadius) {
  tmodel m;
  ring(m, {{117, 10, 3}});
  cmodelage2::inituniverse(m);
  cmodelage2::initlistmodelpos(m);
  // Pops (9, 9, 9) first, then the point near row 1 (value -2), then the
  // point near row 2; the far point is missed by both rows and stays.
  for (const Position& p : {Position{5, 5, 0}, Position{0, 0.5, 0}, Position{9, 9, 9}})
    cmodelage2::pushpositionuniverse(*m.universe, p, p[0] == 0 ? -2.0 : 3.0);
  m.universe_total_balls = 3;
  kit::MatrixR8 rows;
  // Entries not set below rely on allocate leaving zeros: row 1 is the origin and row 2 is (5,
  // 5.5, 0). Both are 0.5 away from their candidate, within the bead radius of 1.0.
  rows.allocate(2, 3);
  rows(2, 1) = 5;
  rows(2, 2) = 5.5;
  cmodelage2::changedeterposrand(m, *m.shapes.next, rows, 1.0, 1);
  ASSERT_EQ(m.cont_model_balls, 2);
  const cmodelage2::tstructpositions* last = m.list_model_positions->next;
  // The newest bead comes first in the list, so this is the one for row 2. It keeps the position
  // of the candidate, (5, 5, 0), not that of the row.
  EXPECT_EQ((Position{last->x, last->y, last->z}), (Position{5, 5, 0}));
  EXPECT_EQ(last->ratio_elect, 3.0);
  EXPECT_EQ(last->next->ratio_elect, 2.0) << "the magnitude of the point's value";
  // The point popped first matched neither row and must be back in the universe, while the two
  // used points are gone.
  EXPECT_EQ(points(m.universe), (std::vector<Position>{{9, 9, 9}}));
}

}  // namespace
