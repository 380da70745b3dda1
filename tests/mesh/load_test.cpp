// Loading a mesh: the rings of the cube, the edge cap, the insertion rules,
// rows outside the face-table format and the shape numbers that load nothing.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures.hpp"
#include "runtime/reporter.hpp"
#include "support/subprocess.hpp"

namespace {

using cshape::tshape;
using meshtest::rule;

// Builds meshes from the numbered catalogue, from hand-written tables and by single insert calls,
// then compares their linked rings, edge numbers and face borders with literal values. A refused
// input ends the process with status 1, so those cases run through run_child, which hands back the
// status and both output streams for comparison. stop_report4 builds the text expected on standard
// output and kStop4 is its partner on standard error. The ring and array helpers flatten both
// containers to vectors so that a whole order is compared at once.
std::vector<int32_t> ring_numbers(const cshape::tvertex* header) {
  std::vector<int32_t> out;
  const cshape::tvertex* first = header->next;
  // An empty ring has a header with a null next, and the loop below would dereference it.
  if (first == nullptr) return out;
  const cshape::tvertex* v = first;
  // The test comes after the body because v equals first at the start as well as at the end. The
  // header is not part of the circle, so its number is never listed.
  do {
    out.push_back(v->iindex);
    v = v->next;
  } while (v != first);
  return out;
}

std::vector<int32_t> list(const kit::ArrayI4& a) {
  std::vector<int32_t> out;
  // ArrayI4 counts from 1, so the last valid index is length() itself.
  for (int32_t i = 1; i <= a.length(); ++i) out.push_back(a(i));
  return out;
}

std::string stop_report4(const std::string& name) {
  return rule() + "\n \n ******* ERROR: variable definition. *** Name: " + name + "\n \n";
}
const std::string kStop4 = "STOP -------------- ERROR: bad variable definition. ---------------------\n";

// The cube from the dispatch and the cube written down by hand load alike.
TEST(LoadCube, RingsEdgesAndBorders) {
  tshape from_catalogue;
  int32_t n = 1;
  cshape::load_shape(from_catalogue, n);
  tshape by_hand;
  meshtest::load_tables(by_hand, 1, meshtest::cube_points(), meshtest::cube_rows());
  for (const tshape* s : {&from_catalogue, &by_hand}) {
    EXPECT_EQ(ring_numbers(s->ring_vertex), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(s->n_edges, 12);
    int32_t edges = 0;
    cshape::get_info_num_edges(*s, edges);
    EXPECT_EQ(edges, 12);
    cshape::Position p1{}, p2{};
    double len = -1;
    int32_t v1 = 0, v2 = 0, f1 = 0, f2 = 0;
    // Row 1 of the cube is 2 1 5 6, so its first side stores edge 1 as 2 to 1 with face 1 on the
    // left. Row 3 (4 3 1 2) crosses it from 1 to 2 and becomes the right face.
    cshape::get_info_edge(*s, 1, p1, p2, len, &v1, &v2, &f1, &f2);
    EXPECT_EQ(v1, 2);
    EXPECT_EQ(v2, 1);
    EXPECT_EQ(f1, 1);
    EXPECT_EQ(f2, 3);
    // Edges are numbered as the rows first meet them. Face 1 creates 1 to 4; face 2 (4 2 6 8)
    // creates 5, meets 4 again between 2 and 6, then creates 6 and 7.
    const std::vector<std::vector<int32_t>> expected{{1, 2, 3, 4},  {5, 4, 6, 7},   {8, 9, 1, 5},
                                                     {9, 10, 11, 2}, {3, 11, 12, 6}, {12, 10, 8, 7}};
    for (int32_t f = 1; f <= 6; ++f) {
      kit::ArrayI4 l;
      cshape::get_list_edges_face(*s, f, l);
      EXPECT_EQ(list(l), expected[static_cast<size_t>(f - 1)]) << "face " << f;
    }
    // Six faces of four sides give 24 crossings, two for each of the 12 edges, so no edge may be
    // left with one face.
    for (int32_t e = 1; e <= 12; ++e) {
      int32_t a = 0, b = 0, fl = 0, fr = 0;
      cshape::get_info_edge(*s, e, p1, p2, len, &a, &b, &fl, &fr);
      EXPECT_GT(fr, 0) << "edge " << e << " has its right face";
    }
  }
  // The name is padded with blanks to 45 characters: 4 + 41 here.
  EXPECT_EQ(from_catalogue.poli_name, "cube" + std::string(41, ' '));
  EXPECT_EQ(from_catalogue.iindex, 1);
}

// The four edges of the removed face still belong to its neighbours, so the edge count stays 12
// while the cap falls from 8 + 6 - 2 = 12 to 11.
TEST(LoadCube, OpenTableExceedsTheEdgeCap) {
  auto rows = meshtest::cube_rows();
  rows.pop_back();  // V + F - 2 = 11, but the five faces list 12 edges
  const auto r = kvtest::run_child([&] {
    tshape s;
    meshtest::load_tables(s, 1, meshtest::cube_points(), rows);
  });
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, stop_report4("number of the edge loaded > number of the edge permited "));
  EXPECT_EQ(r.err, kStop4);
}

TEST(Insertion, VertexRingOrderAndMoves) {
  tshape s;
  cshape::allocate_shape(s);
  cshape::insert_vertex(s, 5, {5, 0, 0});
  cshape::insert_vertex(s, 7, {7, 0, 0});
  // 6 arrives after 7 but is linked between 5 and 7.
  cshape::insert_vertex(s, 6, {6, 0, 0});
  EXPECT_EQ(ring_numbers(s.ring_vertex), (std::vector<int32_t>{5, 6, 7}));
  EXPECT_EQ(s.ring_vertex->next->iindex, 5);
  // The header's prev also points to the first node, not to 7, so a backward walk starts at 5 too.
  EXPECT_EQ(s.ring_vertex->prev->iindex, 5);
  // A number below the first goes to the end, which leaves the ring out of ascending order and the
  // header still at 5.
  cshape::insert_vertex(s, 4, {4, 0, 0});
  EXPECT_EQ(ring_numbers(s.ring_vertex), (std::vector<int32_t>{5, 6, 7, 4}));
  // Moving vertex 6 adds no node.
  cshape::insert_vertex(s, 6, {1, 2, 3});
  EXPECT_EQ(ring_numbers(s.ring_vertex), (std::vector<int32_t>{5, 6, 7, 4}));
  cshape::Position p{};
  cshape::get_postion_vertex(s, 6, p);
  EXPECT_EQ(p, (cshape::Position{1, 2, 3}));
}

TEST(Insertion, MovingAVertexAndInsertingAFaceAgain) {
  tshape s;
  meshtest::load_tables(s, 1, meshtest::cube_points(), meshtest::cube_rows());
  cshape::insert_vertex(s, 3, {10, 20, 30});
  EXPECT_EQ(cshape::get_position_vertex(s, 3), (cshape::Position{10, 20, 30}));
  EXPECT_EQ(ring_numbers(s.ring_vertex).size(), 8u);

  int32_t nb = 0, fe = 0, ref = 0;
  cshape::Position before{}, after{};
  // Read after the move, so the moved vertex cannot by itself explain a difference between before
  // and after.
  cshape::get_info_face(s, 2, nb, fe, before, ref);
  // Vertex 3 moved, so a recomputed normal of 1, 2, 3 would differ.
  cshape::insert_face(s, 2, 1, 2, 3);
  cshape::get_info_face(s, 2, nb, fe, after, ref);
  EXPECT_EQ(before, after);
  // The reference vertex is still 4, the first corner of row 2, and not the 1 passed to the second
  // insertion.
  EXPECT_EQ(ref, 4);
  EXPECT_EQ(nb, 4);
}

// Three vertices and two faces, no edges yet.
void two_faces(tshape& s) {
  cshape::allocate_shape(s);
  cshape::insert_vertex(s, 1, {0, 0, 0});
  cshape::insert_vertex(s, 2, {1, 0, 0});
  cshape::insert_vertex(s, 3, {0, 1, 0});
  cshape::insert_face(s, 1, 1, 2, 3);
  // The same triangle in reverse, so each side is crossed once in each direction by the two faces.
  cshape::insert_face(s, 2, 1, 3, 2);
  // Set by hand since no table is loaded: 3 + 2 - 2 = 3 edges permitted.
  s.n_edges = 3;
}

TEST(Insertion, DuplicatedEdgeThenWrongOrientation) {
  const auto r = kvtest::run_child([] {
    tshape s;
    two_faces(s);
    cshape::insert_edge(s, 1, 2, 1);
    kit::say("mark");
    // Same direction and same face: this is reported but adds neither an edge nor a border, and
    // the program goes on.
    cshape::insert_edge(s, 1, 2, 1);
    int32_t n = 0;
    cshape::get_info_num_edges(s, n);
    kit::say("edges", n, "borders", s.ring_face->next->n_borders);
    // Face 2 crosses this side from 2 to 1, so giving it as 1 to 2 clashes with the left face and
    // ends the child.
    cshape::insert_edge(s, 1, 2, 2);
    kit::say("not reached");
  });
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, " mark\n"
                   " ERROR: edge duplicated           1\n"
                   " edges           1 borders           1\n"
                   " ERROR: orientation of the faces(left)           1\n" +
                       rule() + "\n \n *** ERROR: orientation of the faces(left), edge 1 (insert_edge)\n" +
                       " *** Please contact us, " + kit::contact() + ".\n");
  EXPECT_EQ(r.err, "STOP -------------- ERROR ---------------------\n");
}

TEST(Insertion, ReverseEdgeCompletesTheEdge) {
  tshape s;
  two_faces(s);
  cshape::insert_edge(s, 1, 2, 1);
  cshape::insert_edge(s, 2, 1, 2);
  cshape::Position p1{}, p2{};
  double len = 0;
  int32_t f1 = 0, f2 = 0, v1 = 0, v2 = 0;
  cshape::get_info_edge(s, 1, p1, p2, len, &v1, &v2, &f1, &f2);
  EXPECT_EQ(f1, 1);
  EXPECT_EQ(f2, 2);
  int32_t n = 0;
  // The query counts the nodes in the ring, hence 1 although n_edges holds 3.
  cshape::get_info_num_edges(s, n);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(s.ring_face->next->next->n_borders, 1);
}

TEST(Loading, RowsOutOfFormatAreRefused) {
  const struct {
    meshtest::Rows rows;
    const char* name;
  } cases[] = {
      {{{0, 1, 2, 0}, {1, 2, 3, 0}}, "face row 1 out of format (load_shape)"},
      {{{1, 2, 3, 0}, {3, -2, 1, 0}}, "face row 2 out of format (load_shape)"},
      {{{1, 2, 3, 0}, {3, 2, 1, -1}}, "face row 2 out of format (load_shape)"},
  };
  // A closing 0 is accepted, as row 1 of the last two cases shows, but a leading 0 or a negative
  // number in any tried place is refused.
  for (const auto& c : cases) {
    const auto r = kvtest::run_child([&] {
      tshape s;
      meshtest::load_tables(s, 0, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, c.rows);
    });
    EXPECT_EQ(r.status, 1) << c.name;
    EXPECT_EQ(r.out, stop_report4(c.name));
    EXPECT_EQ(r.err, kStop4);
  }
}

TEST(Loading, TriangleRowOfAPrismClosesOnItself) {
  tshape s;
  int32_t n = 5;
  cshape::load_shape(s, n);
  // Row 1 of the triangular prism is (5, 1, 3, 0, 0).
  kit::ArrayI4 v, e;
  cshape::get_list_vertices_face(s, 1, v);
  EXPECT_EQ(list(v), (std::vector<int32_t>{5, 1, 3}));
  cshape::get_list_edges_face(s, 1, e);
  ASSERT_EQ(e.length(), 3);
  cshape::Position p1{}, p2{};
  double len = 0;
  int32_t a = 0, b = 0;
  // The third side runs from the last corner, 3, back to the first, 5, and not to the padding 0.
  cshape::get_info_edge(s, e(3), p1, p2, len, &a, &b);
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 5);
}

TEST(Loading, NumbersThatLoadNothing) {
  const std::string wrong = " ERROR: wrong number of geometry. Please see geometries list.\n";
  struct Case {
    int32_t n;
    std::string out;
  };
  const Case cases[] = {
      {-1, wrong + stop_report4("shape -1: no such solid: the shapes are numbered 0 to 116")},
      {142, wrong + stop_report4("shape 142: no such solid: the shapes are numbered 0 to 116")},
  };
  for (const auto& c : cases) {
    const auto r = kvtest::run_child([&] {
      tshape s;
      // load_shape takes its number by reference and may change it, so the const case value is
      // copied.
      int32_t n = c.n;
      cshape::load_shape(s, n);
    });
    EXPECT_EQ(r.status, 1) << c.n;
    EXPECT_EQ(r.out, c.out) << c.n;
    EXPECT_EQ(r.err, kStop4) << c.n;
  }
}

TEST(Loading, MenuNumberReplacesTheCallersNumber) {
  const auto r = kvtest::run_child(
      [] {
        tshape s;
        // 117 makes load_shape read a number from standard input; the 5 supplied there is written
        // back to n.
        int32_t n = 117;
        cshape::load_shape(s, n);
        kit::say("loaded", n, s.poli_name);
      },
      "5\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find(" loaded           5 triangularprism"), std::string::npos) << r.out;
}

}  // namespace
