// The vertex and mesh queries, the two edge-wing queries and the corners and
// borders of a face.
#include <string>

#include <gtest/gtest.h>

#include "fixtures.hpp"
#include "support/subprocess.hpp"

namespace {

using cshape::Position;
using cshape::tshape;
using meshtest::stdout_of;

TEST(VertexQueries, AllPositionsAndTheFirst) {
  tshape s;
  meshtest::load_tables(s, 1, meshtest::cube_points(), meshtest::cube_rows());
  kit::MatrixR8 m;
  m.allocate(1, 1);  // replaced
  cshape::getvertices(s, m);
  ASSERT_EQ(m.rows(), 8);
  ASSERT_EQ(m.cols(), 3);
  EXPECT_EQ(m(6, 1), -2.5);
  EXPECT_EQ(m(6, 2), -1.5);
  EXPECT_EQ(m(6, 3), -1.0);
  Position first{};
  cshape::get_first_vertice(s, first);
  EXPECT_EQ(first, (Position{-3.5, -1.5, -2.0}));

  // Rows no vertex fills stay 0; a vertex number above the count is a
  // failed run-time check.
  tshape sparse;
  cshape::allocate_shape(sparse);
  sparse.n_vertexs = 3;
  cshape::insert_vertex(sparse, 2, {1, 2, 3});
  cshape::getvertices(sparse, m);
  EXPECT_EQ(m(1, 1), 0.0);
  EXPECT_EQ(m(2, 3), 3.0);
  EXPECT_EQ(m(3, 2), 0.0);
  Position untouched{5, 5, 5};
  cshape::get_first_vertice(sparse, untouched);  // the first vertex is not vertex 1
  EXPECT_EQ(untouched, (Position{5, 5, 5}));
  const auto r = kvtest::run_child([&] {
    cshape::insert_vertex(sparse, 4, {0, 0, 0});
    kit::MatrixR8 out;
    cshape::getvertices(sparse, out);
  });
  EXPECT_EQ(r.status, 2);

  tshape none;
  EXPECT_EQ(stdout_of([&] { cshape::get_first_vertice(none, untouched); }), " List of vertices is empty. \n");
}

TEST(MeshQueries, CountsNameAndScale) {
  tshape s;
  meshtest::load_complete(s, 5);
  cshape::expand_shape(s, 7.0);
  int32_t i = 0, v = 0, e = 0, f = 0;
  std::string name;
  double factor = -1;
  cshape::get_info_shape(s, i, v, e, f, name);
  EXPECT_EQ(factor, -1);
  cshape::get_info_shape(s, i, v, e, f, name, &factor);
  EXPECT_EQ(i, 5);
  EXPECT_EQ(v, 6);
  EXPECT_EQ(e, 9);
  EXPECT_EQ(f, 5);
  EXPECT_EQ(name, "triangularprism" + std::string(30, ' '));
  EXPECT_EQ(factor, s.factor_expansion);
  int32_t num = 0;
  double r = 0;
  cshape::get_info_size_shape(s, num, r);
  EXPECT_EQ(num, 5);
  EXPECT_EQ(r, 7.0);
}

// The cube's edge 1 runs 2 -> 1 with face 1 (2 1 5 6) on its left and face
// 3 (4 3 1 2) on its right.
TEST(EdgeQueries, WingsAndTheirFarEnds) {
  tshape s;
  meshtest::load_complete(s, 1);
  auto at = [&](int32_t n) { return cshape::get_position_vertex(s, n); };
  Position v1{}, v2{};
  double len = 0;
  int32_t a = 0, b = 0, fl = 0, fr = 0;
  cshape::get_info_edge_cw(s, 1, v1, v2, len, &a, &b, &fl, &fr);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(fl, 3);
  EXPECT_EQ(fr, 1);
  EXPECT_EQ(v1, at(1));
  EXPECT_EQ(len, 1.0);

  // Left wings: 6 -> 2 before, 1 -> 5 after; their far ends are 6 and 5.
  Position prev{}, next{}, o1{}, o2{};
  cshape::getleftvertex4edges(s, 1, prev, next, &o1, &o2, &fl, &fr);
  EXPECT_EQ(prev, at(6));
  EXPECT_EQ(next, at(5));
  EXPECT_EQ(o1, at(2));
  EXPECT_EQ(o2, at(1));
  EXPECT_EQ(fl, 1);
  EXPECT_EQ(fr, 3);
  // Edge 6 runs 6 -> 8 in face 2 (4 2 6 8); its previous wing there is
  // edge 4, stored 6 -> 2: it starts at the edge's own start, so the far
  // end is its end, vertex 2.
  cshape::getleftvertex4edges(s, 6, prev, next);
  EXPECT_EQ(prev, at(2));
  EXPECT_EQ(next, at(4));
  // Right wings in face 3: 3 -> 1 before, 2 -> 4 after (edge 5 runs 4 -> 2).
  cshape::getrightvertex4edges(s, 1, prev, next);
  EXPECT_EQ(prev, at(3));
  EXPECT_EQ(next, at(2));
  cshape::getleftvertex4edges_cw(s, 1, prev, next, &fl, &fr);
  EXPECT_EQ(next, at(6));
  EXPECT_EQ(prev, at(5));
  EXPECT_EQ(fl, 3);
  EXPECT_EQ(fr, 1);
}

TEST(FaceQueries, CornersAndBorders) {
  tshape s;
  meshtest::load_complete(s, 1);
  Position p1{}, p2{}, p3{};
  cshape::get_3vertex_faces(s, 4, p1, p2, p3);  // row 1 3 7 5; first border 3 -> 1 (edge 9)
  EXPECT_EQ(p1, cshape::get_position_vertex(s, 3));
  EXPECT_EQ(p2, cshape::get_position_vertex(s, 1));
  EXPECT_EQ(p3, cshape::get_position_vertex(s, 7));
  kit::ArrayI4 edges;
  edges.allocate(3);
  cshape::get_3borders_faces(*s.ring_face->next->next, edges);
  EXPECT_EQ(edges(1), 5);
  EXPECT_EQ(edges(2), 4);
  EXPECT_EQ(edges(3), 6);
  cshape::tface bare;
  cshape::tborder header;
  bare.border_edge_face = &header;
  edges(1) = 9;
  cshape::get_3borders_faces(bare, edges);
  EXPECT_EQ(edges(1), 0);
  EXPECT_EQ(edges(2), 0);
  EXPECT_EQ(edges(3), 0);
  int32_t nb = 0, fe = 0, ref = 0;
  Position n{};
  cshape::get_info_face_cw(s, 6, nb, fe, n, ref);
  EXPECT_EQ(nb, 4);
  EXPECT_EQ(fe, 12);
  EXPECT_EQ(ref, 8);
}

}  // namespace
