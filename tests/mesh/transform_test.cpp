// Expansion, resizing and rotation of a completed mesh.
#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures.hpp"

namespace {

using cshape::Position;
using cshape::tshape;
using meshtest::stdout_of;

// Distance from the origin, which is also the centre of an expanded or resized solid, so for a
// vertex on the enclosing sphere this equals the requested radius.
double norm(const Position& p) { return std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]); }

// Vertex numbers run from 1 to n_vertexs, so entry i - 1 of the result belongs to vertex i; the
// messages below add the one back.
std::vector<Position> positions(const tshape& s) {
  std::vector<Position> out;
  for (int32_t i = 1; i <= s.n_vertexs; ++i) out.push_back(cshape::get_position_vertex(s, i));
  return out;
}

std::vector<double> lengths(const tshape& s) {
  std::vector<double> out;
  // The edges form a closed ring. The walk starts behind ring_edge, so ring_edge itself comes
  // last, and testing after the body counts a ring of one edge once. ring_edge must point to an
  // edge, as it is dereferenced at once.
  const cshape::tedge* first = s.ring_edge->next;
  const cshape::tedge* e = first;
  do {
    out.push_back(e->length);
    e = e->next;
  } while (e != first);
  return out;
}

TEST(Expansion, CubeToRadiusTen) {
  tshape s;
  meshtest::load_complete(s, 1);
  cshape::expand_shape(s, 10.0);
  for (const Position& p : positions(s)) EXPECT_NEAR(norm(p), 10.0, 1e-12);
  // A cube of circumradius R has edges of 2R / sqrt(3), here 20 / 1.7320508 = 11.547005. The
  // comparison is exact, so a change in the order of the arithmetic can fail it.
  for (double l : lengths(s)) EXPECT_EQ(l, 11.547005383792516);
  EXPECT_EQ(s.r_expand, 10.0);
}

// The two largest Catalan solids: the twelve vertices on the fivefold axes
// lie farthest from the centroid, so an expansion puts them on the sphere.
TEST(Expansion, HexakisIcosahedronAndPentagonalHexecontahedronToFifty) {
  const struct {
    int32_t shape;
    int32_t edges;
    std::vector<int32_t> fivefold;
  } cases[] = {
      {25, 180, {1, 13, 14, 17, 20, 23, 40, 43, 46, 49, 50, 62}},
      {26, 150, {1, 19, 21, 26, 29, 34, 60, 64, 67, 71, 74, 92}},
  };
  for (const auto& c : cases) {
    tshape s;
    meshtest::load_complete(s, c.shape);
    cshape::expand_shape(s, 50.0);
    int32_t edges = 0;
    cshape::get_info_num_edges(s, edges);
    EXPECT_EQ(edges, c.edges) << c.shape;
    const std::vector<Position> p = positions(s);
    for (size_t i = 0; i < p.size(); ++i) {
      const bool axis = std::find(c.fivefold.begin(), c.fivefold.end(), static_cast<int32_t>(i + 1)) != c.fivefold.end();
      if (axis) {
        EXPECT_NEAR(norm(p[i]), 50.0, 1e-4) << c.shape << " vertex " << i + 1;
      } else {
        // The margin equals the tolerance of the other branch, so the two groups cannot overlap:
        // an axis vertex lies above 49.9999 and the others below it.
        EXPECT_LT(norm(p[i]), 50.0 - 1e-4) << c.shape << " vertex " << i + 1;
      }
    }
  }
}

TEST(Expansion, SecondCallMultipliesAgain) {
  tshape once, twice;
  meshtest::load_complete(once, 1);
  meshtest::load_complete(twice, 1);
  const std::vector<Position> centred = positions(once);
  cshape::expand_shape(twice, 10.0);
  cshape::expand_shape(twice, 10.0);
  EXPECT_EQ(twice.r_expand, 10.0);
  // One expansion multiplies the centred positions by s = factor_expansion * 10. The second call
  // applies s to positions already scaled, so r_expand still reads 10 while the solid has outgrown
  // that radius. The product below runs left to right, as the two calls do, which makes exact
  // equality possible.
  const double s = twice.factor_expansion * 10.0;
  const std::vector<Position> p = positions(twice);
  for (size_t i = 0; i < p.size(); ++i)
    for (size_t k = 0; k < 3; ++k) EXPECT_EQ(p[i][k], centred[i][k] * s * s);
}

TEST(Resize, PositionsOfTheSolidAtTheNewRadius) {
  tshape s;
  meshtest::load_complete(s, 1);
  cshape::expand_shape(s, 10.0);
  cshape::expand_shape(s, 10.0);
  // Resizing does not build on the doubled scaling above: the vertices land at 20 itself, and the
  // edges at 40 / sqrt(3) = 23.094.
  cshape::resize_shape(s, 20.0);
  for (const Position& p : positions(s)) EXPECT_NEAR(norm(p), 20.0, 1e-12);
  EXPECT_EQ(s.r_expand, 10.0);
  for (double l : lengths(s)) EXPECT_NEAR(l, 40.0 / std::sqrt(3.0), 1e-12);
}

TEST(Resize, RotationIsGone) {
  for (int32_t shape : {0, 4, 13}) {
    tshape turned, fresh;
    meshtest::load_complete(turned, shape);
    cshape::rotate_shape2first_edge(turned);
    // The solid is turned but never expanded before this call. The outcome must match, bit for
    // bit, a fresh solid expanded straight to 20, so nothing of the turn may survive in the
    // positions.
    cshape::resize_shape(turned, 20.0);
    meshtest::load_complete(fresh, shape);
    cshape::expand_shape(fresh, 20.0);
    const std::vector<Position> a = positions(turned), b = positions(fresh);
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]) << shape << " vertex " << i + 1;
    EXPECT_EQ(lengths(turned), lengths(fresh));
  }
}

TEST(Rotation, FirstVertexOnTheZAxis) {
  for (int32_t shape = 0; shape <= 14; ++shape) {
    tshape s;
    meshtest::load_complete(s, shape);
    cshape::expand_shape(s, 30.0);
    // Both snapshots have to be taken before the turn, which changes the vertices in place.
    const std::vector<Position> before = positions(s);
    const std::vector<double> stored = lengths(s);
    cshape::rotate_shape2first_edge(s);
    const std::vector<Position> after = positions(s);
    // The z-frame angles turn the direction from the y axis by
    // arctan(y / 1e-7) (a tiny x is replaced by 1e-7), which stops about
    // 1e-7 rad short of +z: vertex 1 keeps a y of a few 1e-7 of its
    // distance, while x is cleared.
    EXPECT_NEAR(after[0][0], 0.0, 1e-12) << shape;
    // The leftover y grows with the distance of vertex 1, so its tolerance is relative. The check
    // on z rules out a turn onto the negative axis.
    EXPECT_NEAR(after[0][1], 0.0, 1e-6 * norm(after[0])) << shape;
    EXPECT_GT(after[0][2], 0.0) << shape;
    for (size_t i = 0; i < after.size(); ++i) EXPECT_NEAR(norm(after[i]), norm(before[i]), 1e-12);
    // Every edge keeps its length; the stored lengths still hold.
    const cshape::tedge* first = s.ring_edge->next;
    const cshape::tedge* e = first;
    size_t k = 0;
    do {
      const Position a{e->v_init->x, e->v_init->y, e->v_init->z};
      const Position b{e->v_end->x, e->v_end->y, e->v_end->z};
      // The distance is measured from the turned end points, while stored holds the earlier
      // lengths in ring order; k advances with e to keep the two in step.
      EXPECT_NEAR(norm({a[0] - b[0], a[1] - b[1], a[2] - b[2]}), stored[k], 1e-12);
      EXPECT_EQ(e->length, stored[k]);
      e = e->next;
      ++k;
    } while (e != first);
    // Normals follow the turned positions (the corners of get_3vertex_faces).
    for (int32_t f = 1; f <= s.n_faces; ++f) {
      Position p1{}, p2{}, p3{}, n{};
      cshape::get_3vertex_faces(s, f, p1, p2, p3);
      cshape::get_normal_face(s, f, n);
      EXPECT_EQ(n, cshape::face_normal(p1, p2, p3));
    }
  }
}

TEST(Rotation, MeshWithoutVertices) {
  tshape s;
  const std::string out = stdout_of([&] {
    cshape::rotate_shape2first_edge(s);
    cshape::rotate_vertices2directionscaletrans(s, {0, 0, 1}, {0, 0, 1});
  });
  // Two calls give three messages, so the count here also pins how often the empty list is
  // reported.
  EXPECT_EQ(out, " List of vertices is empty. \n List of vertices is empty. \n List of vertices is empty. \n");
}

TEST(Expansion, NormalOfAFaceNotInTheRing) {
  tshape s;
  meshtest::load_complete(s, 1);
  std::vector<Position> before;
  for (int32_t f = 1; f <= 6; ++f) {
    Position n{};
    cshape::get_normal_face(s, f, n);
    before.push_back(n);
  }
  const std::string out = stdout_of([&] {
    // The cube has faces 1 to 6, so 7 and 0 lie just beyond either end. Both calls must print
    // nothing and leave the six normals exactly as they were.
    cshape::expand_normal_face(s, 7, 10.0);
    cshape::expand_normal_face(s, 0, 10.0);
  });
  EXPECT_EQ(out, "");
  for (int32_t f = 1; f <= 6; ++f) {
    Position n{};
    cshape::get_normal_face(s, f, n);
    EXPECT_EQ(n, before[static_cast<size_t>(f - 1)]);
  }
}

}  // namespace
