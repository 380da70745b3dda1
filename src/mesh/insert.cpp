// Insertion of vertices, faces, edges and borders, and the load of a mesh
// from a vertex matrix and a face table.
#include <new>
#include <string>

#include "geometry/vector.hpp"
#include "mesh/errormensagensshape.hpp"
#include "mesh/rings.hpp"
#include "mesh/shape.hpp"
#include "runtime/format.hpp"
#include "util/allocation.hpp"
#include "util/slicing.hpp"

namespace cshape {

namespace {

NumberIndex<tvertex>& index_for(tshape& s, const tvertex*) { return s.index.vertices; }
NumberIndex<tface>& index_for(tshape& s, const tface*) { return s.index.faces; }
bool& ascending_for(tshape& s, const tvertex*) { return s.index.vertices_ascending; }
bool& ascending_for(tshape& s, const tface*) { return s.index.faces_ascending; }

// Where number n goes in the vertex or face ring. Returns the node that
// already holds n, or null with `pa` set to the node after which the new
// node is linked (null for an empty ring). The walk stops at pa when pa is
// the only node, when pa < n < its successor, or when its successor is the
// first node: a number below the first therefore goes after the last node.
template <class N>
N* place(const tshape& s, int32_t n, N*& pa) {
  pa = nullptr;
  N* first = rings::first_node<N>(s);
  if (first == nullptr) return nullptr;
  if (rings::indexed<N>(s)) {
    const N* tag = nullptr;
    if (N* e = rings::index_of(s, tag).find(n)) return e;
    if (n > first->prev->iindex) {  // above the last: the walk ends at the last node
      pa = first->prev;
      return nullptr;
    }
  }
  N* e = first;
  for (;;) {
    if (e->iindex == n) return e;
    N* succ = e->next;
    // A face number below the first of two or more faces would send the walk
    // round for ever; it ends after one pass, after the last face.
    if (succ->iindex == e->iindex || (e->iindex < n && n < succ->iindex) || succ == first) break;
    e = succ;
  }
  pa = e;
  return nullptr;
}

// Links `node` after pa (into the empty ring when pa is null), records it in
// the index and keeps the order flag.
template <class N>
void link(tshape& s, N* header, N* pa, N* node) {
  const N* tag = nullptr;
  bool& asc = ascending_for(s, tag);
  if (pa == nullptr) {
    header->next = node;
    header->prev = node;
    node->next = node;
    node->prev = node;
    asc = true;
  } else {
    N* succ = pa->next;
    if (asc) {
      const bool at_end = succ == header->next;
      asc = at_end ? node->iindex > pa->iindex : (pa->iindex < node->iindex && node->iindex < succ->iindex);
    }
    node->prev = pa;
    node->next = succ;
    succ->prev = node;
    pa->next = node;
  }
  index_for(s, tag).put(node->iindex, node);
}

}  // namespace

Position face_normal(const Position& p1, const Position& p2, const Position& p3) {
  const math::Vec3R4 d1{static_cast<float>(p2[0] - p1[0]), static_cast<float>(p2[1] - p1[1]),
                        static_cast<float>(p2[2] - p1[2])};
  const math::Vec3R4 d2{static_cast<float>(p3[0] - p1[0]), static_cast<float>(p3[1] - p1[1]),
                        static_cast<float>(p3[2] - p1[2])};
  const math::Vec3R4 c = math::calculeprodvec_r4(d1, d2);
  return {static_cast<double>(c[0]), static_cast<double>(c[1]), static_cast<double>(c[2])};
}

void insert_vertex(tshape& o_shape, int32_t num_vertex, const Position& postion) {
  kit::check(o_shape.ring_vertex != nullptr, "vertex ring header (insert_vertex)");
  tvertex* pa = nullptr;
  if (tvertex* e = place<tvertex>(o_shape, num_vertex, pa)) {
    e->x = postion[0];
    e->y = postion[1];
    e->z = postion[2];
    return;
  }
  auto* node = new (std::nothrow) tvertex();
  if (node == nullptr) errormensagensshape(2, "insert_vertex ");
  node->iindex = num_vertex;
  node->x = postion[0];
  node->y = postion[1];
  node->z = postion[2];
  link(o_shape, o_shape.ring_vertex, pa, node);
}

void insert_face(tshape& o_shape, int32_t iindex_face, std::optional<int32_t> a, std::optional<int32_t> b,
                 std::optional<int32_t> c) {
  kit::check(o_shape.ring_face != nullptr, "face ring header (insert_face)");
  tface* pa = nullptr;
  if (place<tface>(o_shape, iindex_face, pa) != nullptr) return;  // already there: unchanged
  auto* node = new (std::nothrow) tface();
  if (node == nullptr) errormensagensshape(2, " insert_face");
  node->iindex = iindex_face;
  if (a && b && c) {
    const Position p1 = get_position_vertex(o_shape, *a);
    const Position p2 = get_position_vertex(o_shape, *b);
    const Position p3 = get_position_vertex(o_shape, *c);
    node->normal = face_normal(p1, p2, p3);
    node->vertex_reference = *a;
  }
  node->border_edge_face = new (std::nothrow) tborder();
  if (node->border_edge_face == nullptr) errormensagensshape(2, " insert_face");
  link(o_shape, o_shape.ring_face, pa, node);
}

void insert_border_face(tface& o_face, tedge* o_edge) {
  tborder* h = o_face.border_edge_face;
  kit::check(h != nullptr && o_edge != nullptr, "border ring header and edge (insert_border_face)");
  tborder* first = h->next;
  tborder* last = nullptr;
  if (first != nullptr) {
    tborder* b = first;
    for (;;) {
      if (b->edge->iindex == o_edge->iindex) return;
      if (b->next == first) break;
      b = b->next;
    }
    last = b;
  }
  auto* nb = new (std::nothrow) tborder();
  if (nb == nullptr) errormensagensshape(2, "insert_border_face ");
  nb->edge = o_edge;
  if (first == nullptr) {
    h->next = nb;
    h->prev = nb;
    nb->next = nb;
    nb->prev = nb;
    o_face.n_borders = 1;
  } else {
    nb->prev = last;
    nb->next = first;
    last->next = nb;
    first->prev = nb;
    o_face.n_borders += 1;
  }
}

void insert_nextedge_between_border(tface& in_face, tborder* in_border, tedge* o_edge,
                                    std::optional<int32_t> in_option) {
  kit::check(in_border != nullptr, "border (insert_nextedge_between_border)");
  auto* nb = new (std::nothrow) tborder();
  if (nb == nullptr) errormensagensshape(2, "insert_nextedge_between_border ");
  nb->edge = o_edge;
  tborder* succ = in_border->next;
  nb->prev = in_border;
  nb->next = succ;
  in_border->next = nb;
  succ->prev = nb;
  if (in_option.value_or(1) == 1) in_face.n_borders += 1;
}

void insert_edge(tshape& o_shape, int32_t vertex_1, int32_t vertex_2, int32_t face_1) {
  kit::check(o_shape.ring_edge != nullptr, "edge ring header (insert_edge)");
  const int32_t a = vertex_1;
  const int32_t b = vertex_2;
  tedge* first = o_shape.ring_edge->next;
  if (first != nullptr) {
    tedge* e = first;
    for (;;) {
      const bool left_is_f = e->face_left != nullptr && e->face_left->iindex == face_1;
      if (e->v_init->iindex == a && e->v_end->iindex == b) {
        if (left_is_f) {
          kit::say("ERROR: edge duplicated", e->iindex);
          return;
        }
        // Two faces run the same way along one edge: the surface is not
        // oriented, and nothing built on it would hold.
        kit::say("ERROR: orientation of the faces(left)", e->iindex);
        errormensagensshape(0, "orientation of the faces(left), edge " + std::to_string(e->iindex) + " (insert_edge)");
      } else if (e->v_init->iindex == b && e->v_end->iindex == a && !left_is_f) {
        tface* f = nullptr;
        search_adressface(o_shape, f, face_1);
        e->face_right = f;
        insert_border_face(*f, e);
        return;
      }
      if (e->next == e || e->next == first) break;
      e = e->next;
    }
  }

  auto* edge = new (std::nothrow) tedge();
  if (edge == nullptr) errormensagensshape(2, "insert_edge ");
  search_adressvertex(o_shape, edge->v_init, edge->v_end, a, b);
  search_adressface(o_shape, edge->face_left, face_1);
  append_edge(o_shape, edge);
  if (edge->iindex > o_shape.n_edges)
    errormensagensshape(4, "number of the edge loaded > number of the edge permited ");
  insert_border_face(*edge->face_left, edge);
}

void append_edge(tshape& o_shape, tedge* edge) {
  tedge* h = o_shape.ring_edge;
  tedge* first = h->next;
  if (first == nullptr) {
    edge->iindex = 1;
    h->next = edge;
    h->prev = edge;
    edge->next = edge;
    edge->prev = edge;
    o_shape.index.edges_ascending = true;
  } else {
    tedge* last = first->prev;
    edge->iindex = last->iindex + 1;
    edge->prev = last;
    edge->next = first;
    last->next = edge;
    first->prev = edge;
    if (edge->iindex <= last->iindex) o_shape.index.edges_ascending = false;
  }
  o_shape.index.edges.put(edge->iindex, edge);
}

void load_face_table(tshape& o_shape, int32_t num_shape, kit::MatrixI4& list_faces, kit::MatrixR8& matrix_vertexs) {
  o_shape.iindex = num_shape;
  for (int32_t i = 1; i <= o_shape.n_vertexs; ++i) {
    const kit::ArrayR8 row = genericfunctions::mt2ar_r8(matrix_vertexs, i);
    insert_vertex(o_shape, i, {row(1), row(2), row(3)});
  }
  o_shape.n_edges = o_shape.n_vertexs + o_shape.n_faces - 2;
  const int32_t cols = list_faces.cols();
  for (int32_t j = 1; j <= o_shape.n_faces; ++j) {
    // A row must start with a vertex and hold no negative entry: the walk
    // below makes no progress on any other row.
    bool in_format = list_faces(j, 1) != 0;
    for (int32_t k = 1; k <= cols; ++k)
      if (list_faces(j, k) < 0) in_format = false;
    if (!in_format) errormensagensshape(4, "face row " + std::to_string(j) + " out of format (load_shape)");

    insert_face(o_shape, j, list_faces(j, 1), list_faces(j, 2), list_faces(j, 3));
    int32_t i = 1;
    while (list_faces(j, i) > 0 && list_faces(j, i + 1) > 0) {
      insert_edge(o_shape, list_faces(j, i), list_faces(j, i + 1), j);
      ++i;
    }
    if (list_faces(j, i) > 0 && list_faces(j, i + 1) == 0) insert_edge(o_shape, list_faces(j, i), list_faces(j, 1), j);
  }
  genericfunctions::deallocatemt_r8(matrix_vertexs);
  genericfunctions::deallocateimatrix(list_faces);
}

}  // namespace cshape
