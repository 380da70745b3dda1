// Completion: centring and scale, the wings of an edge, the repair of a
// border ring, edge lengths, the longest edge and the face normals. The wings
// and border order of every catalogue solid are checked by the shared
// catalogue validator (tests/catalogue/dispatch_rows_test.cpp).
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures.hpp"
#include "mesh/dispatch.hpp"
#include "support/subprocess.hpp"

namespace {

using cshape::Position;
using cshape::tedge;
using cshape::tshape;
using meshtest::report9;
using meshtest::stdout_of;

// Both checks compare exactly. A unit cube centred on the origin has every coordinate at +-0.5, so
// its corners lie sqrt(3 * 0.25) = 0.8660254037844386 from the centre. The expansion factor is one
// over that distance, the factor that would bring the corners to radius 1.
TEST(Completion, CubeIsCentredAndScaled) {
  tshape s;
  meshtest::load_complete(s, 1);
  for (int32_t i = 1; i <= 8; ++i) {
    const Position p = cshape::get_position_vertex(s, i);
    for (double c : p) EXPECT_EQ(std::fabs(c), 0.5) << i;
  }
  EXPECT_EQ(s.factor_expansion, 1.0 / 0.8660254037844386);
}

TEST(Completion, TetrahedronFirstEdgeWings) {
  tshape s;
  meshtest::load_complete(s, 0);
  int32_t pl = 0, pr = 0, nl = 0, nr = 0;
  cshape::get_info4edges(s, 1, pl, pr, nl, nr);
  // The left pair of wings comes back as previous edge 3 and next edge 2. The right pair, nr and
  // pr, is checked through the edge lines of the whole-file dump in dump_test.cpp.
  EXPECT_EQ(pl, 3);
  EXPECT_EQ(nl, 2);
}

// Walks the circular border list from the node behind border_edge_face round to itself. After
// three insertions it yields 1, 2, 3, so border_edge_face stands on the node inserted last. The
// face needs at least one border, because the first node is read before any test.
std::vector<int32_t> border_edges(const cshape::tface& f) {
  std::vector<int32_t> out;
  const cshape::tborder* first = f.border_edge_face->next;
  const cshape::tborder* b = first;
  do {
    out.push_back(b->edge->iindex);
    b = b->next;
  } while (b != first);
  return out;
}

TEST(Completion, BorderRingOutOfOrderIsRepairedInOnePass) {
  tshape s;
  cshape::allocate_shape(s);
  cshape::insert_vertex(s, 1, {0, 0, 0});
  cshape::insert_vertex(s, 2, {1, 0, 0});
  cshape::insert_vertex(s, 3, {0, 1, 0});
  cshape::insert_face(s, 1, 1, 2, 3);
  s.n_edges = 3;
  // Edge 1 runs 1->2, edge 2 runs 3->1, edge 3 runs 2->3, all with face 1
  // on their left: the ring (a->b, c->a, b->c).
  cshape::insert_edge(s, 1, 2, 1);
  cshape::insert_edge(s, 3, 1, 1);
  cshape::insert_edge(s, 2, 3, 1);
  cshape::tface& f = *s.ring_face->next;
  // The fixture must start out of order, or the repair below would prove nothing: edge 1 ends at
  // vertex 2, but edge 2 starts at vertex 3.
  ASSERT_EQ(border_edges(f), (std::vector<int32_t>{1, 2, 3}));
  const std::string out = stdout_of([&] { cshape::sort_border_face(f); });
  EXPECT_EQ(out, "");
  // Head to tail the ring now runs 1->2, 2->3, 3->1, which is edges 1, 3, 2. The count checked
  // next shows that nodes were reordered, with none lost or added.
  EXPECT_EQ(border_edges(f), (std::vector<int32_t>{1, 3, 2}));
  EXPECT_EQ(f.n_borders, 3);
  // In order now: a second pass changes nothing.
  cshape::sort_border_face(f);
  EXPECT_EQ(border_edges(f), (std::vector<int32_t>{1, 3, 2}));
}

// The normal of the loader, computed here: float differences, float cross
// product, widened.
Position expected_normal(const Position& p1, const Position& p2, const Position& p3) {
  // The differences are taken in double and narrowed afterwards. The caller compares with
  // EXPECT_EQ, so this order of rounding has to match the loader's. Working in double throughout
  // could change the last bits and fail the test.
  const float ax = static_cast<float>(p2[0] - p1[0]), ay = static_cast<float>(p2[1] - p1[1]),
              az = static_cast<float>(p2[2] - p1[2]);
  const float bx = static_cast<float>(p3[0] - p1[0]), by = static_cast<float>(p3[1] - p1[1]),
              bz = static_cast<float>(p3[2] - p1[2]);
  // The order of the factors sets the sign: it is (p2 - p1) x (p3 - p1). With corners (0,0,0),
  // (1,0,0), (0,1,0) the result is (0,0,1), and swapping the last two corners turns it round.
  const float cx = ay * bz - az * by;
  const float cy = az * bx - ax * bz;
  const float cz = ax * by - ay * bx;
  return {cx, cy, cz};
}

TEST(Completion, NormalsReloadedForARadius) {
  for (int32_t shape : {0, 3, 9, 11}) {
    tshape s;
    meshtest::load_complete(s, shape);
    // These matrices are declared inside the loop because readvariablesshape stops the program
    // when the vertex matrix it is given is already allocated.
    kit::MatrixI4 rows;
    kit::MatrixR8 unused;
    int32_t v = 0, f = 0, m = 0;
    std::string name(45, ' ');
    cshape::readvariablesshape(shape, v, f, m, name, rows, unused);
    cshape::calcule_load_normal_face(s, 2.0);
    for (int32_t j = 1; j <= f; ++j) {
      // Three corners are enough for a face of any size, so a decagon of shape 9 is treated like a
      // triangle of shape 0. The positions come from the completed shape and the corner numbers
      // from the catalogue rows.
      const Position n = expected_normal(cshape::get_position_vertex(s, rows(j, 1)),
                                         cshape::get_position_vertex(s, rows(j, 2)),
                                         cshape::get_position_vertex(s, rows(j, 3)));
      Position got{};
      cshape::get_normal_face(s, j, got);
      // The factor is read from the shape after the normals were reloaded, so the expectation
      // follows whatever value the shape holds at that point.
      for (int k = 0; k < 3; ++k) EXPECT_EQ(got[static_cast<size_t>(k)], n[static_cast<size_t>(k)] * s.factor_expansion);
    }
  }
}

TEST(Completion, PlatonicCentroidsAndUnitEdges) {
  const struct {
    int32_t shape;
    Position centroid;
  } cases[] = {{0, {-0.7777778, -0.8339504, -0.8391771}},
               {1, {-3, -1, -1.5}},
               {2, {0.2886751, 2.5, -1.2247449}},
               {3, {-4.0201156, -4.4846853, -4.0191461}},
               {4, {5.4626543, 0.2817531, -2.8325223}}};
  for (const auto& c : cases) {
    tshape s;
    int32_t n = c.shape;
    cshape::load_shape(s, n);
    // The centroid has to be taken before make_shape, while the coordinates are still those of the
    // catalogue. The cube's centroid is then (-3, -1, -1.5), not the origin.
    const Position m = cshape::find_cm(s);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(m[static_cast<size_t>(k)], c.centroid[static_cast<size_t>(k)], 1e-7);
    cshape::make_shape(s);
    const tedge* first = s.ring_edge->next;
    const tedge* e = first;
    // The walk ends when it meets its first edge again, so the last edge is measured too. It needs
    // a ring with at least one edge.
    do {
      EXPECT_NEAR(e->length, 1.0, 4e-7) << c.shape << " edge " << e->iindex;
      e = e->next;
    } while (e != first);
  }
}

TEST(LongestEdge, EveryEdgeCountsTheLastOneToo) {
  tshape s;
  // One triangle with a face on each side. Edges 1 and 2 have length 1, and edge 3, which closes
  // the triangle from (1,1,0) to (0,0,0), has length sqrt(2). The longest edge is thus the last in
  // the ring, and a search that stopped one short would return 1.
  meshtest::load_tables(s, 0, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {{1, 2, 3, 0}, {1, 3, 2, 0}});
  cshape::make_shape(s);
  double m = -1;
  cshape::get_max_length_edges(s, m);
  EXPECT_EQ(m, 1.4142135623730951);
  cshape::get_min_length_edges(s, m);
  EXPECT_EQ(m, 1.0);
  int32_t n = 0;
  cshape::get_info_num_edges(s, n);
  EXPECT_EQ(n, 3);
}

TEST(LongestEdge, OneEdgeAndNoEdge) {
  tshape s;
  cshape::allocate_shape(s);
  cshape::insert_vertex(s, 1, {0, 0, 0});
  cshape::insert_vertex(s, 2, {3, 4, 0});
  cshape::insert_face(s, 1);
  s.n_edges = 1;
  // Starting values of -1 show that each call really writes its result, since 0 is a valid answer
  // below.
  double m = -1;
  int32_t n = -1;
  std::string out = stdout_of([&] { cshape::get_max_length_edges(s, m); });
  EXPECT_EQ(m, 0.0);  // a header without edges
  EXPECT_EQ(out, "");
  m = -1;
  out = stdout_of([&] { cshape::get_min_length_edges(s, m); });
  EXPECT_EQ(m, 0.0);
  EXPECT_EQ(out, "");
  cshape::insert_edge(s, 1, 2, 1);
  // Lengths are stored in the edges, so this has to run before the maximum and minimum are asked
  // for. A lone edge is reported, yet its length is still set: sqrt(3*3 + 4*4) = 5.
  out = stdout_of([&] { cshape::calcule_length_edges(s); });
  EXPECT_EQ(out, report9("edge. Only one edge? (insert_length_edges) "));
  cshape::get_max_length_edges(s, m);
  EXPECT_EQ(m, 5.0);
  cshape::get_min_length_edges(s, m);
  EXPECT_EQ(m, 5.0);
  // With the rings gone the result is still 0, but now a report is printed, unlike the silent case
  // of a header without edges. The maximum reports under the name get_info_num_edges, the minimum
  // under its own.
  cshape::destroyshape(s);
  out = stdout_of([&] { cshape::get_max_length_edges(s, m); });
  EXPECT_EQ(m, 0.0);
  EXPECT_EQ(out, report9(" edges. List of edges is empty (get_info_num_edges)."));
  m = -1;
  out = stdout_of([&] { cshape::get_min_length_edges(s, m); });
  EXPECT_EQ(m, 0.0);
  EXPECT_EQ(out, report9(" edges. List of edges is empty (get_min_length_edges)."));
  out = stdout_of([&] { cshape::get_info_num_edges(s, n); });
  EXPECT_EQ(out, report9(" edges. List of edges is empty (get_info_num_edges)."));
  EXPECT_EQ(n, 0);
}

TEST(Normals, CubeFaceNormalsHaveLengthOneThenScaleWithTheRadius) {
  tshape s;
  meshtest::load_complete(s, 1);
  for (int32_t f = 1; f <= 6; ++f) {
    Position n{};
    cshape::get_normal_face(s, f, n);
    // Together with the sum of squares below, this leaves one component of +-1 and two zeros, so
    // the normal lies along an axis.
    EXPECT_EQ(std::fabs(n[0]) + std::fabs(n[1]) + std::fabs(n[2]), 1.0) << f;
    EXPECT_EQ(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1.0) << f;
  }
  cshape::expand_shape(s, 10.0);
  for (int32_t f = 1; f <= 6; ++f) {
    Position n{};
    cshape::get_normal_face(s, f, n);
    int nonzero = 0;
    for (double c : n)
      if (c != 0.0) {
        // The value is 10 / sqrt(3), which is also the distance from the centre to a face of a
        // cube of radius 10. After expand_shape the normals are therefore no longer unit vectors.
        EXPECT_EQ(std::fabs(c), 5.773502691896258) << f;
        ++nonzero;
      }
    EXPECT_EQ(nonzero, 1);
  }
}

TEST(Completion, EmptyEdgeRingReports) {
  tshape s;
  cshape::allocate_shape(s);
  const std::string out = stdout_of([&] {
    cshape::make_wings(s);
    cshape::calcule_length_edges(s);
  });
  // Each call prints one report and returns, in the order of the calls. An edge ring that is
  // allocated but empty is thus reported here, while the length queries accept it silently.
  EXPECT_EQ(out, report9(" the edge (make_wings)") + report9(" edge (calcule_length_edges)"));
}

}  // namespace
