// Lists of a face's vertices and edges, border walks, the edges at a vertex,
// the face search by border count and the corner shared by edges.
#include <string_view>

#include "mesh/errormensagensshape.hpp"
#include "mesh/rings.hpp"
#include "mesh/shape.hpp"
#include "util/allocation.hpp"

namespace cshape {

namespace {

constexpr std::string_view kBorderNotInFace = "  this border in list this the face (get_next_border) ";

// Error texts passed in by the caller, so that one walk can serve both directions and still report
// under the name of the public query.
struct BorderWalkNames {
  std::string_view empty_faces;
  std::string_view empty_borders;
};

// Finds the border of the face that carries the edge number and hands back the edge of its
// neighbour in the ring. With borders on edges 4, 7, 9, asking for 9 gives 4 forward and 7
// backward. edge_next is written only on a match; each error path leaves the caller's value as it
// was.
void next_border(const tshape& s, int32_t face, int32_t edge, int32_t& edge_next, bool backward,
                 const BorderWalkNames& names) {
  tface* f = nullptr;
  switch (rings::query<tface>(s, face, backward, f)) {
    case rings::Seek::empty:
      errormensagensshape(9, names.empty_faces);
      return;
    case rings::Seek::not_found:
      errormensagensshape(9, kBorderNotInFace);
      return;
    case rings::Seek::found:
      break;
  }
  // The header only points into the ring and is not linked in it, so a null next means no borders,
  // and a walk is over when it meets the first border again.
  const tborder* first = f->border_edge_face != nullptr ? f->border_edge_face->next : nullptr;
  if (first == nullptr) {
    errormensagensshape(9, names.empty_borders);
    return;
  }
  const tborder* b = first;
  for (;;) {
    if (b->edge->iindex == edge) {
      edge_next = (backward ? b->prev : b->next)->edge->iindex;
      return;
    }
    const tborder* step = backward ? b->prev : b->next;
    if (step == first) {
      errormensagensshape(9, kBorderNotInFace);
      return;
    }
    b = step;
  }
}

enum class Entry { start_vertex, edge };

// The three list queries of a face. A number the walk does not find gives a
// list of 0 elements, with no report; an empty face ring or border ring is
// reported and leaves the list as it was.
void face_list(const tshape& s, int32_t num_face, kit::ArrayI4& out, bool backward, Entry what,
               std::string_view empty_faces, std::string_view empty_borders) {
  tface* f = nullptr;
  switch (rings::query<tface>(s, num_face, backward, f)) {
    case rings::Seek::empty:
      errormensagensshape(9, empty_faces);
      return;
    case rings::Seek::not_found:
      genericfunctions::allocateiarray(out, 0);
      return;
    case rings::Seek::found:
      break;
  }
  kit::ArrayI4 work;
  // The walk below writes one entry per border, so n_borders must be no smaller than the ring's
  // length. insert_nextedge_between_border leaves that count alone when its option is not 1.
  genericfunctions::allocateiarray(work, f->n_borders);
  // A border whose edge names this face on neither side keeps -1, and that entry is still counted
  // and copied to the list.
  work.fill(-1);
  const tborder* first = f->border_edge_face != nullptr ? f->border_edge_face->next : nullptr;
  if (first == nullptr) {
    errormensagensshape(9, empty_borders);
    return;
  }
  int32_t k = 0;
  const tborder* b = first;
  for (;;) {
    ++k;
    const tedge* e = b->edge;
    if (what == Entry::edge) {
      work(k) = e->iindex;
    } else if (e->face_left != nullptr && e->face_left->iindex == f->iindex) {
      work(k) = e->v_init->iindex;
    } else if (e->face_right != nullptr && e->face_right->iindex == f->iindex) {
      // insert_edge stores v_init to v_end in the direction of the left face, and the right face
      // runs it the other way. If face 1 brings 1-2 and face 2 then brings 2-1, the single edge
      // has v_init 1, v_end 2, so its start is vertex 1 for face 1 and vertex 2 for face 2.
      work(k) = e->v_end->iindex;
    }
    // Both directions begin at the same border: edges 4, 7, 9 are listed backward as 4, 9, 7, not
    // 9, 7, 4.
    const tborder* step = backward ? b->prev : b->next;
    if (step == first) break;
    b = step;
  }
  genericfunctions::allocateiarray(out, k);
  for (int32_t i = 1; i <= k; ++i) out(i) = work(i);
}

// Picks the first face in ring order with exactly n_borders borders whose entry in face_restrition
// is still true, then clears that entry. Each call starts again from the same end, so it is the
// cleared entries that make repeated calls move on to further faces. If none fits, out_number_face
// keeps its value.
void face4border(const tshape& s, int32_t n_borders, int32_t& out_number_face, kit::ArrayL& face_restrition,
                 bool backward, std::string_view name) {
  const tface* h = s.ring_face;
  const tface* first = h == nullptr ? nullptr : (backward ? h->prev : h->next);
  if (first == nullptr) {
    errormensagensshape(9, name);
    return;
  }
  const tface* f = first;
  for (;;) {
    // Indexed by face number, not by place in the ring, so the array must reach the highest face
    // number. The reference lets the assignment below change the caller's array.
    bool& free = face_restrition(f->iindex);
    if (f->n_borders == n_borders && free) {
      out_number_face = f->iindex;
      free = false;
      return;
    }
    f = backward ? f->prev : f->next;
    if (f == first) break;  // one pass over the ring
  }
  errormensagensshape(9, name);
}

}  // namespace

void get_next_border(const tshape& o_shape, int32_t face, int32_t edge, int32_t& edge_next) {
  next_border(o_shape, face, edge, edge_next, false, {"  face (get_next_border)", "  borders (get_next_border)"});
}

void get_next_border_cw(const tshape& o_shape, int32_t face, int32_t edge, int32_t& edge_next) {
  next_border(o_shape, face, edge, edge_next, true, {" face (get_next_border_CW) ", " borders (get_next_border_CW) "});
}

// Vertices come in border order: a face loaded from the row 5, 8, 6 gives 5, 8, 6, because its
// edges were appended as 5-8, 8-6, 6-5.
void get_list_vertices_face(const tshape& o_shape, int32_t num_face, kit::ArrayI4& in_list_vertices) {
  face_list(o_shape, num_face, in_list_vertices, false, Entry::start_vertex, " edges-faces (get_list_vertices_face)",
            " borders-faces (get_list_vertices_face)");
}

void get_list_edges_face(const tshape& o_shape, int32_t num_face, kit::ArrayI4& in_list_edges) {
  face_list(o_shape, num_face, in_list_edges, false, Entry::edge, " face (get_list_edges_face)",
            " face (get_list_edges_face)");
}

void get_list_edges_face_cw(const tshape& o_shape, int32_t num_face, kit::ArrayI4& in_list_edges) {
  face_list(o_shape, num_face, in_list_edges, true, Entry::edge, " borders (get_list_edges_face_CW)",
            " borders (get_list_edges_face_CW)");
}

// Scans the whole edge ring, so edges come in ring order, not in order around the vertex. A vertex
// that no edge touches gives a list of 0 elements, while an empty edge ring is reported and leaves
// the list as it was.
void get_list_edges_vertex(const tshape& o_shape, int32_t num_vertex, kit::ArrayI4& in_list_edges) {
  kit::ArrayI4 work;
  genericfunctions::allocateiarray(work, o_shape.n_edges);
  const tedge* first = rings::first_node<tedge>(o_shape);
  if (first == nullptr) {
    errormensagensshape(9, " edge (get_list_edges_vertex)");
    return;
  }
  int32_t k = 0;
  const tedge* e = first;
  for (;;) {
    if (e->v_init->iindex == num_vertex || e->v_end->iindex == num_vertex) work(++k) = e->iindex;
    if (e->next == first) break;
    e = e->next;
  }
  genericfunctions::allocateiarray(in_list_edges, k);
  for (int32_t i = 1; i <= k; ++i) in_list_edges(i) = work(i);
}

void get_face4border(const tshape& o_shape, int32_t n_borders, int32_t& out_number_face,
                     kit::ArrayL& face_restrition) {
  face4border(o_shape, n_borders, out_number_face, face_restrition, false, " faces (get_face4border)");
}

void get_face4border_cw(const tshape& o_shape, int32_t n_borders, int32_t& out_number_face,
                        kit::ArrayL& face_restrition) {
  face4border(o_shape, n_borders, out_number_face, face_restrition, true, " faces (get_face4border_CW)");
}

// Collects the end vertices of the listed edges in one pass over the ring, then compares every
// pair. Each pair must share a vertex, and each match overwrites the result, so the last pair
// decides: edges 1-2, 2-3, 3-1 give 2, then 1, then 3. With fewer than two edges common_vertex is
// not written.
void getvertexcommom2edges(const tshape& o_shape, const kit::ArrayI4& list_edges, int32_t& common_vertex) {
  const int32_t n = list_edges.length();
  kit::ArrayI4 start;
  kit::ArrayI4 end;
  genericfunctions::allocatearr_i(start, n);  // 0: not an edge of the mesh
  genericfunctions::allocatearr_i(end, n);
  const tedge* first = rings::first_node<tedge>(o_shape);
  if (first == nullptr) {
    errormensagensshape(9, " edge (get_list_edges_vertex)");
    return;
  }
  const tedge* e = first;
  for (;;) {
    for (int32_t i = 1; i <= n; ++i)
      if (list_edges(i) == e->iindex) {
        start(i) = e->v_init->iindex;
        end(i) = e->v_end->iindex;
      }
    if (e->next == first) break;
    e = e->next;
  }
  // Zero can mark an edge that was not met only as long as no vertex has number 0; load_face_table
  // numbers them from 1.
  for (int32_t i = 1; i <= n; ++i)
    if (start(i) == 0) {
      errormensagensshape(9, " commom vertex (getVertexCommom2Edges)");
      return;
    }
  for (int32_t i = 1; i <= n - 1; ++i)
    for (int32_t j = i + 1; j <= n; ++j) {
      // The start of the earlier edge is tried first, so two edges that share both ends give that
      // start.
      if (start(i) == start(j) || start(i) == end(j)) {
        common_vertex = start(i);
      } else if (end(i) == start(j) || end(i) == end(j)) {
        common_vertex = end(i);
      } else {
        errormensagensshape(9, " commom vertex (getVertexCommom2Edges)");
        return;
      }
    }
  genericfunctions::deallocatearr_i(start);
  genericfunctions::deallocatearr_i(end);
}

}  // namespace cshape
