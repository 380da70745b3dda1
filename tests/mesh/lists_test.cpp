// Lists of a face's vertices and edges, border walks, the face search by
// border count and the corner shared by edges. That every catalogue face
// lists its row's vertices is a check of the shared catalogue validator.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures.hpp"

namespace {

using cshape::tshape;
using meshtest::report9;
using meshtest::stdout_of;

std::vector<int32_t> list(const kit::ArrayI4& a) {
  std::vector<int32_t> out;
  for (int32_t i = 1; i <= a.length(); ++i) out.push_back(a(i));
  return out;
}

// A face whose border ring holds edges 4, 7, 9 and 12, in this order.
TEST(Lists, EdgesOfAFaceBackwards) {
  tshape s;
  cshape::allocate_shape(s);
  cshape::insert_face(s, 1);
  cshape::tedge e4, e7, e9, e12;
  e4.iindex = 4;
  e7.iindex = 7;
  e9.iindex = 9;
  e12.iindex = 12;
  cshape::tface& f = *s.ring_face->next;
  for (cshape::tedge* e : {&e4, &e7, &e9, &e12}) cshape::insert_border_face(f, e);
  kit::ArrayI4 l;
  cshape::get_list_edges_face_cw(s, 1, l);
  EXPECT_EQ(list(l), (std::vector<int32_t>{4, 12, 9, 7}));
  cshape::get_list_edges_face(s, 1, l);
  EXPECT_EQ(list(l), (std::vector<int32_t>{4, 7, 9, 12}));
  cshape::destroyshape(s);  // releases the borders, not the edges
}

TEST(Lists, FaceNumbersOutsideTheRingGiveEmptyLists) {
  tshape s;
  meshtest::load_complete(s, 1);
  for (int32_t n : {0, 7}) {
    kit::ArrayI4 a = kit::ArrayI4::of({9, 9});
    kit::ArrayI4 b = kit::ArrayI4::of({9, 9});
    const std::string out = stdout_of([&] {
      cshape::get_list_vertices_face(s, n, a);
      cshape::get_list_edges_face(s, n, b);
    });
    EXPECT_EQ(out, "") << n;
    EXPECT_TRUE(a.allocated());
    EXPECT_EQ(a.length(), 0);
    EXPECT_EQ(b.length(), 0);
  }
}

TEST(Lists, EdgesAtACubeCorner) {
  tshape s;
  meshtest::load_complete(s, 1);
  kit::ArrayI4 l;
  cshape::get_list_edges_vertex(s, 1, l);
  // Edges 1 (2->1), 2 (1->5) and 9 (3->1) end at vertex 1.
  EXPECT_EQ(list(l), (std::vector<int32_t>{1, 2, 9}));
}

TEST(FaceForBorders, HandsOutFacesOneByOne) {
  tshape octa, prism, cube;
  meshtest::load_complete(octa, 2);
  meshtest::load_complete(prism, 5);
  meshtest::load_complete(cube, 1);
  kit::ArrayL mask;
  mask.allocate(8);
  mask.fill(true);
  int32_t f = -1;
  cshape::get_face4border(octa, 3, f, mask);
  EXPECT_EQ(f, 1);
  cshape::get_face4border(octa, 3, f, mask);
  EXPECT_EQ(f, 2);
  for (int32_t i = 1; i <= 8; ++i) EXPECT_EQ(mask(i), i > 2) << i;

  kit::ArrayL m5;
  m5.allocate(5);
  m5.fill(true);
  cshape::get_face4border(prism, 4, f, m5);
  EXPECT_EQ(f, 3);

  kit::ArrayL m6;
  m6.allocate(6);
  m6.fill(true);
  f = -1;
  const std::string out = stdout_of([&] { cshape::get_face4border(cube, 5, f, m6); });
  EXPECT_EQ(out, report9(" faces (get_face4border)"));
  EXPECT_EQ(f, -1);
  for (int32_t i = 1; i <= 6; ++i) EXPECT_TRUE(m6(i));

  // The backward twin takes the faces from the last one down.
  kit::ArrayL m8;
  m8.allocate(8);
  m8.fill(true);
  cshape::get_face4border_cw(octa, 3, f, m8);
  EXPECT_EQ(f, 1);
  cshape::get_face4border_cw(octa, 3, f, m8);
  EXPECT_EQ(f, 8);
}

TEST(BorderWalk, NextAndPreviousBorderOfATriangle) {
  tshape s;
  meshtest::load_complete(s, 0);  // face 1 has the borders 1, 2, 3
  int32_t next = 0;
  cshape::get_next_border(s, 1, 1, next);
  EXPECT_EQ(next, 2);
  cshape::get_next_border(s, 1, 3, next);
  EXPECT_EQ(next, 1);
  cshape::get_next_border_cw(s, 1, 1, next);
  EXPECT_EQ(next, 3);
  cshape::get_next_border_cw(s, 1, 2, next);
  EXPECT_EQ(next, 1);
  next = -4;
  const std::string out = stdout_of([&] { cshape::get_next_border(s, 1, 5, next); });
  EXPECT_EQ(out, report9("  this border in list this the face (get_next_border) "));
  EXPECT_EQ(next, -4);
}

TEST(CommonVertex, CornersAndFailures) {
  tshape s;
  meshtest::load_complete(s, 1);
  int32_t v = -1;
  // Edges 1 (2->1) and 2 (1->5) meet at vertex 1.
  cshape::getvertexcommom2edges(s, kit::ArrayI4::of({1, 2}), v);
  EXPECT_EQ(v, 1);
  cshape::getvertexcommom2edges(s, kit::ArrayI4::of({5, 7}), v);  // 4->2 and 8->4
  EXPECT_EQ(v, 4);
  v = -1;
  cshape::getvertexcommom2edges(s, kit::ArrayI4::of({3}), v);
  EXPECT_EQ(v, -1);
  // Edges 1 (2->1) and 12 (7->8) share nothing; 40 is no edge.
  for (const auto& l : {kit::ArrayI4::of({1, 12}), kit::ArrayI4::of({1, 40}), kit::ArrayI4::of({40, 1})}) {
    v = -1;
    const std::string out = stdout_of([&] { cshape::getvertexcommom2edges(s, l, v); });
    EXPECT_EQ(out, report9(" commom vertex (getVertexCommom2Edges)"));
    EXPECT_EQ(v, -1);
  }
}

}  // namespace
