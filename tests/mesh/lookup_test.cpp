// Lookups by number: the stops of the three lookups, the reports of the
// queries, destroying a mesh, and the number index against the walk of the
// ring for every number around every solid's range.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures.hpp"
#include "mesh/rings.hpp"
#include "runtime/format.hpp"
#include "support/subprocess.hpp"

namespace {

using cshape::Position;
using cshape::tshape;
using meshtest::report9;
using meshtest::rule;
using meshtest::stdout_of;

// Checks how nodes are found by number in the vertex, edge and face rings. The search_adress
// lookups end the process when a number is missing, so those cases run in a child, while the
// queries report or stay silent and return. The second half compares the number index with plain
// walks: walk and anywhere serve as reference for single nodes, and answers turns a series of
// queries into one string. force_walk switches the ascending flags of a mesh, so both paths answer
// from the same nodes.
const std::string kStop8 = "STOP -------------- ERROR: there isn't list. ---------------------\n";
// The frame has no closing rule because this report is followed by a stop. Trailing blanks in the
// names are part of the expected text.
std::string stop_report8(const std::string& name) {
  return rule() + "\n \n *** ERROR: there isn't list of: " + name + "\n \n";
}

TEST(Lookups, StopsOfTheThreeLookups) {
  const struct {
    const char* what;
    std::function<void(tshape&)> body;
    std::string out;
  } cases[] = {
      {"two equal vertex numbers",
       [](tshape& s) {
         cshape::tvertex *a = nullptr, *b = nullptr;
         // Vertex 3 exists in the cube, yet asking for it twice stops: the pair must be two
         // different numbers.
         cshape::search_adressvertex(s, a, b, 3, 3);
       },
       stop_report8("combination edge-vertex (search_adressvertex) ")},
      {"a vertex above every number",
       [](tshape& s) {
         cshape::tvertex *a = nullptr, *b = nullptr;
         // Vertex 1 is present, but one missing number of the pair is enough to stop.
         cshape::search_adressvertex(s, a, b, 1, 9);
       },
       stop_report8("combination edge-vertex (search_adressvertex) ")},
      {"an edge above every number",
       [](tshape& s) {
         cshape::tedge* e = nullptr;
         cshape::search_adressedge(s, e, 13);
       },
       stop_report8("combination edgeCW-face (search_adressedge) ")},
      {"a face below the first",
       [](tshape& s) {
         cshape::tface* f = nullptr;
         // A missing face writes one more line ahead of the frame: 6 == 6 for the cube, 1 == 1 for
         // the mesh with a single face below.
         cshape::search_adressface(s, f, 0);
       },
       "           6 ==           6\n" + stop_report8("combination edge-face (search_adressface) ")},
  };
  for (const auto& c : cases) {
    const auto r = kvtest::run_child([&] {
      tshape s;
      meshtest::load_tables(s, 1, meshtest::cube_points(), meshtest::cube_rows());
      c.body(s);
    });
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_EQ(r.out, c.out) << c.what;
    EXPECT_EQ(r.err, kStop8) << c.what;
  }
}

TEST(Lookups, OneFaceRingAndEmptyRings) {
  auto one_face = [](tshape& s) {
    cshape::allocate_shape(s);
    cshape::insert_vertex(s, 1, {0, 0, 0});
    cshape::insert_vertex(s, 2, {1, 0, 0});
    cshape::insert_vertex(s, 3, {0, 1, 0});
    cshape::insert_face(s, 1, 1, 2, 3);
  };
  {
    tshape s;
    one_face(s);
    cshape::tface* f = nullptr;
    // In a ring of one node the first node is also the last, so it has to be examined before the
    // end of the circle is tested.
    cshape::search_adressface(s, f, 1);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->iindex, 1);
  }
  auto r = kvtest::run_child([&] {
    tshape s;
    one_face(s);
    cshape::tface* f = nullptr;
    cshape::search_adressface(s, f, 2);
  });
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "           1 ==           1\n" + stop_report8("combination edge-face (search_adressface) "));
  r = kvtest::run_child([&] {
    tshape s;
    one_face(s);
    cshape::tedge* e = nullptr;
    // No edge was inserted, so the ring is empty. This report says edge-face, where a missing
    // number in a filled ring says edgeCW-face.
    cshape::search_adressedge(s, e, 1);
  });
  EXPECT_EQ(r.out, stop_report8("combination edge-face (search_adressedge) "));
  EXPECT_EQ(r.status, 1);
}

TEST(Lookups, BothNumbersInOneWalkInEitherOrder) {
  tshape s;
  meshtest::load_tables(s, 1, meshtest::cube_points(), meshtest::cube_rows());
  cshape::tvertex *a = nullptr, *b = nullptr;
  // The larger number comes first, so the results must follow the order of the arguments and not
  // the order in which the ring meets them.
  cshape::search_adressvertex(s, a, b, 7, 2);
  ASSERT_TRUE(a != nullptr && b != nullptr);
  EXPECT_EQ(a->iindex, 7);
  EXPECT_EQ(b->iindex, 2);
  cshape::tface *f = nullptr, *g = nullptr;
  // The second face is optional and is handed over as a pointer with its number after it.
  cshape::search_adressface(s, f, 2, &g, 5);
  ASSERT_TRUE(f != nullptr && g != nullptr);
  EXPECT_EQ(f->iindex, 2);
  EXPECT_EQ(g->iindex, 5);
}

TEST(Queries, ReportsAndUnchangedOutputs) {
  tshape s;
  meshtest::load_complete(s, 1);
  Position p{7, 7, 7};
  std::string out = stdout_of([&] { p = cshape::get_position_vertex(s, 0); });
  EXPECT_EQ(out, report9("  ththis vertex in list of the vertexs (get_position_vertex) "));

  // Start values that no valid answer would give show that a failed query leaves its outputs
  // alone.
  int32_t nb = -5, fe = -5, ref = -5;
  Position normal{9, 9, 9};
  out = stdout_of([&] { cshape::get_info_face(s, 0, nb, fe, normal, ref); });
  EXPECT_EQ(out, report9(" faces (get_info_face)"));
  EXPECT_EQ(nb, -5);
  EXPECT_EQ(fe, -5);
  EXPECT_EQ(ref, -5);
  EXPECT_EQ(normal, (Position{9, 9, 9}));

  // Above every number: one pass, then the same report as below the first.
  Position v1{1, 1, 1}, v2{2, 2, 2};
  double len = -3;
  out = stdout_of([&] { cshape::get_info_edge(s, 13, v1, v2, len); });
  EXPECT_EQ(out, report9(" edge (get_info_edge)"));
  EXPECT_EQ(v1, (Position{1, 1, 1}));
  EXPECT_EQ(len, -3);

  // A half-given pair is left alone.
  int32_t a = -1, fl = -1, fr = -1;
  // The vertex pair is written only when both pointers are given, so a keeps -1, while the
  // complete face pair is filled with 1 and 3.
  cshape::get_info_edge(s, 1, v1, v2, len, &a, nullptr, &fl, &fr);
  EXPECT_EQ(a, -1);
  EXPECT_EQ(fl, 1);
  EXPECT_EQ(fr, 3);

  Position q{4, 4, 4};
  // Unlike get_position_vertex, this one writes nothing for a missing number and keeps the
  // caller's value.
  out = stdout_of([&] { cshape::get_postion_vertex(s, 99, q); });
  EXPECT_EQ(out, "");
  EXPECT_EQ(q, (Position{4, 4, 4}));
}

TEST(Queries, EmptyVertexRing) {
  tshape s;
  cshape::allocate_shape(s);
  // An empty ring has its own report text, different from the one for a number missing in a filled
  // ring.
  const std::string out = stdout_of([&] { cshape::get_position_vertex(s, 1); });
  EXPECT_EQ(out, report9("  vertex (get_position_vertex) "));
}

TEST(Destroy, KeepsCountsAndNameAndReleasesTheRings) {
  tshape s;
  meshtest::load_complete(s, 2);
  cshape::expand_shape(s, 4.0);
  // Saved before the mesh is destroyed, to show that the scale survives along with the counts.
  const double f = s.factor_expansion;
  cshape::destroyshape(s);
  EXPECT_EQ(s.ring_vertex, nullptr);
  EXPECT_EQ(s.ring_edge, nullptr);
  EXPECT_EQ(s.ring_face, nullptr);
  EXPECT_EQ(s.n_vertexs, 6);
  EXPECT_EQ(s.n_edges, 12);
  EXPECT_EQ(s.n_faces, 8);
  EXPECT_EQ(s.poli_name, "octahedron" + std::string(35, ' '));
  EXPECT_EQ(s.factor_expansion, f);
  EXPECT_EQ(s.r_expand, 4.0);
  int32_t n = -1;
  // The count comes from the ring and not from n_edges, so n becomes 0 while n_edges is still 12.
  const std::string out = stdout_of([&] { cshape::get_info_num_edges(s, n); });
  EXPECT_EQ(out, report9(" edges. List of edges is empty (get_info_num_edges)."));
  EXPECT_EQ(n, 0);
  cshape::destroyshape(s);  // a second time releases nothing
}

// ---- The index against the walk ---------------------------------------------

enum class Res { found, empty, not_found };

// The query walk written out node by node, kept here as the reference.
template <class N>
Res walk(const N* header, int32_t wanted, bool backward, const N*& out) {
  // A null header and a header without nodes both count as empty. Backward starts at header->prev
  // and follows prev links.
  const N* first = header == nullptr ? nullptr : (backward ? header->prev : header->next);
  if (first == nullptr) return Res::empty;
  const N* e = first;
  do {
    if (e->iindex == wanted) {
      out = e;
      return Res::found;
    }
    // Order is tested at the first node only: a smaller number gives up there, while a larger one
    // costs a full circle.
    if (e == first && e->iindex > wanted) return Res::not_found;
    e = backward ? e->prev : e->next;
  } while (e != first);
  return Res::not_found;
}

// One walk from the first node to the last.
template <class N>
const N* anywhere(const N* header, int32_t wanted) {
  // There is no early exit here, so a number below the first node is still found if it lies
  // further on.
  const N* first = header == nullptr ? nullptr : header->next;
  if (first == nullptr) return nullptr;
  const N* e = first;
  do {
    if (e->iindex == wanted) return e;
    e = e->next;
  } while (e != first);
  return nullptr;
}

template <class N>
void same_as_walk(const tshape& s, const N* header, int32_t count, const char* what) {
  // The range takes in negative, zero, every number up to count and two above it; for the cube's 6
  // faces that is -1 to 8.
  for (bool backward : {false, true})
    for (int32_t n = -1; n <= count + 2; ++n) {
      const N* expected = nullptr;
      const Res r = walk(header, n, backward, expected);
      N* got = nullptr;
      const auto seek = cshape::rings::query<N>(s, n, backward, got);
      // The two enums are separate types compared by value, so the order found, empty, not_found
      // in Res has to match the one query returns.
      EXPECT_EQ(static_cast<int>(seek), static_cast<int>(r)) << what << " " << n;
      // Node addresses are compared, not numbers, and got has to stay null unless the node was
      // found.
      EXPECT_EQ(got, r == Res::found ? expected : nullptr) << what << " " << n;
      EXPECT_EQ(cshape::rings::find_anywhere<N>(s, n), anywhere(header, n)) << what << " " << n;
    }
}

std::string fmt(const Position& p) {
  return kit::fmt::list_r8(p[0]) + kit::fmt::list_r8(p[1]) + kit::fmt::list_r8(p[2]);
}
std::string fmt(const kit::ArrayI4& a) {
  // An array never allocated is told apart from an allocated one of length 0, which prints as a
  // lone bracket.
  std::string s = a.allocated() ? "[" : "unallocated";
  for (int32_t i = 1; i <= a.length(); ++i) s += " " + std::to_string(a(i));
  return s;
}

// Every query that takes a number, asked for n: its outputs and what it
// writes on standard output.
std::string answers(const tshape& s, int32_t n) {
  std::ostringstream o;
  // The lambda writes the position to o while it runs; the captured report follows once stdout_of
  // returns.
  o << stdout_of([&] { o << fmt(cshape::get_position_vertex(s, n)); });
  // Different start values make it visible in the text which outputs a failed query left
  // untouched.
  Position p{-1, -2, -3}, q{-4, -5, -6};
  cshape::get_postion_vertex(s, n, p);
  o << fmt(p);
  double len = -7;
  int32_t a = -1, b = -1, c = -1, d = -1, e = -1, f = -1;
  // The six integers are not reset between queries, so a value that differs on one path also shows
  // in the later output.
  auto ints = [&] { o << a << ' ' << b << ' ' << c << ' ' << d << ' ' << e << ' ' << f << '|'; };
  o << stdout_of([&] { cshape::get_info_edge(s, n, p, q, len, &a, &b, &c, &d); });
  o << fmt(p) << fmt(q) << len;
  ints();
  o << stdout_of([&] { cshape::get_info_edge_cw(s, n, p, q, len, &a, &b, &c, &d); });
  o << fmt(p) << fmt(q) << len;
  ints();
  o << stdout_of([&] { cshape::get_info4edges(s, n, a, b, c, d, &e, &f); });
  ints();
  Position r1{}, r2{};
  o << stdout_of([&] { cshape::getleftvertex4edges(s, n, p, q, &r1, &r2, &e, &f); });
  o << fmt(p) << fmt(q) << fmt(r1) << fmt(r2);
  ints();
  o << stdout_of([&] { cshape::getleftvertex4edges_cw(s, n, p, q, &e, &f); });
  o << fmt(p) << fmt(q);
  ints();
  o << stdout_of([&] { cshape::getrightvertex4edges(s, n, p, q, &e, &f); });
  o << fmt(p) << fmt(q);
  ints();
  o << stdout_of([&] { cshape::get_info_face(s, n, a, b, p, c); });
  o << fmt(p);
  ints();
  o << stdout_of([&] { cshape::get_info_face_cw(s, n, a, b, q, c); });
  o << fmt(q);
  ints();
  o << stdout_of([&] { cshape::get_normal_face(s, n, r1); });
  o << fmt(r1);
  cshape::get_3vertex_faces(s, n, p, q, r1);
  o << fmt(p) << fmt(q) << fmt(r1);
  // n serves as face and edge number alike, so pairs that do not belong together are asked for
  // too.
  for (int32_t edge : {1, 2, n}) {
    o << stdout_of([&] { cshape::get_next_border(s, n, edge, a); });
    o << stdout_of([&] { cshape::get_next_border_cw(s, n, edge, b); });
    ints();
  }
  kit::ArrayI4 l1, l2, l3, l4;
  o << stdout_of([&] {
    cshape::get_list_vertices_face(s, n, l1);
    cshape::get_list_edges_face(s, n, l2);
    cshape::get_list_edges_face_cw(s, n, l3);
    cshape::get_list_edges_vertex(s, n, l4);
  });
  o << fmt(l1) << fmt(l2) << fmt(l3) << fmt(l4);
  o << stdout_of([&] { cshape::print_borders_face(s, n); });
  return o.str();
}

// Passing false sets all three flags to true, which holds only for meshes whose rings really
// ascend.
void force_walk(tshape& s, bool walk) {
  s.index.vertices_ascending = !walk;
  s.index.edges_ascending = !walk;
  s.index.faces_ascending = !walk;
}

TEST(Index, AnswersAsTheWalkForEveryNumber) {
  for (int32_t shape = 0; shape <= 14; ++shape) {
    tshape s;
    meshtest::load_complete(s, shape);
    same_as_walk(s, s.ring_vertex, s.n_vertexs, "vertex");
    same_as_walk(s, s.ring_edge, s.n_edges, "edge");
    same_as_walk(s, s.ring_face, s.n_faces, "face");
    // The largest of the three counts plus 2 goes past the end of every ring; for the cube, 12 + 2
    // = 14.
    const int32_t top = std::max(s.n_edges, std::max(s.n_vertexs, s.n_faces)) + 2;
    for (int32_t n = -1; n <= top; ++n) {
      force_walk(s, false);
      const std::string by_index = answers(s, n);
      force_walk(s, true);
      const std::string by_walk = answers(s, n);
      // The index is switched back on before the next number, and before the lookups below, which
      // rely on it.
      force_walk(s, false);
      EXPECT_EQ(by_index, by_walk) << "shape " << shape << " number " << n;
    }
    // The lookups: the same nodes for every number of the ring.
    for (int32_t n = 1; n <= s.n_faces; ++n) {
      // Only existing numbers are asked for, since a failed lookup would end the test process
      // itself.
      cshape::tface *f1 = nullptr, *f2 = nullptr;
      cshape::search_adressface(s, f1, n);
      force_walk(s, true);
      cshape::search_adressface(s, f2, n);
      force_walk(s, false);
      EXPECT_EQ(f1, f2);
    }
    // The loop ends one short of the count because n + 1 must exist as well.
    for (int32_t n = 1; n < s.n_vertexs; ++n) {
      cshape::tvertex *a1 = nullptr, *b1 = nullptr, *a2 = nullptr, *b2 = nullptr;
      cshape::search_adressvertex(s, a1, b1, n + 1, n);
      force_walk(s, true);
      cshape::search_adressvertex(s, a2, b2, n + 1, n);
      force_walk(s, false);
      EXPECT_TRUE(a1 == a2 && b1 == b2);
    }
  }
}

TEST(Index, FailedLookupsReportAsTheWalk) {
  for (int32_t shape : {0, 14}) {
    for (int32_t n : {-1, 0, 23, 24}) {
      std::string outs[2];
      for (int walk = 0; walk < 2; ++walk) {
        const auto r = kvtest::run_child([&] {
          tshape s;
          meshtest::load_complete(s, shape);
          force_walk(s, walk == 1);
          cshape::tface* f = nullptr;
          cshape::search_adressface(s, f, n);
          // Reached only if the lookup returned; the number printed lets a successful search be
          // compared in the same way.
          kit::say("found", f->iindex);
        });
        // Output and exit status are joined, so a difference in either one fails the comparison.
        outs[walk] = r.out + std::to_string(r.status);
      }
      EXPECT_EQ(outs[0], outs[1]) << shape << " " << n;
    }
  }
}

// A vertex ring that does not ascend (5, 6, 7, 4) is walked: 4 lies in the
// ring but below the first number, so the query walk reports it.
TEST(Index, RingThatDoesNotAscend) {
  tshape s;
  cshape::allocate_shape(s);
  for (int32_t n : {5, 7, 6, 4}) cshape::insert_vertex(s, n, {double(n), 0, 0});
  // Inserting 4 below the first number ends the ascending order, and with the flag off the query
  // falls back to the walk.
  EXPECT_FALSE(s.index.vertices_ascending);
  same_as_walk(s, s.ring_vertex, 8, "vertex");
  const std::string out = stdout_of([&] { cshape::get_position_vertex(s, 4); });
  EXPECT_EQ(out, report9("  ththis vertex in list of the vertexs (get_position_vertex) "));
  Position p{};
  // This query finds 4 although the one above reports it missing, because it does not give up at
  // the first node.
  cshape::get_postion_vertex(s, 4, p);
  EXPECT_EQ(p[0], 4.0);
}

}  // namespace
