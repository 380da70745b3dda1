// Mesh records, ring headers, lookups by number and release of the rings.
#include <new>
#include <utility>

#include "mesh/errormensagensshape.hpp"
#include "mesh/rings.hpp"
#include "mesh/shape.hpp"
#include "runtime/format.hpp"

namespace cshape {

// Manages the life of a mesh's three rings and answers lookups by number. Destruction, move
// assignment and allocation all go through destroyshape, which frees nodes and headers and empties
// the index with them. The searches share one template that takes the index when rings::indexed
// allows it and otherwise walks the ring. The index holds plain pointers into the rings, so
// whatever frees, moves or relinks nodes has to keep the two in step; reindex_shape builds it
// again from the rings.
tshape::~tshape() { destroyshape(*this); }

// The default member initializers run first, so the assignment finds null rings here and its
// release step does nothing.
tshape::tshape(tshape&& o) noexcept { *this = std::move(o); }

tshape& tshape::operator=(tshape&& o) noexcept {
  if (this == &o) return *this;
  // The target's own rings must go before their pointers are overwritten, or their nodes would
  // leak.
  destroyshape(*this);
  iindex = o.iindex;
  n_vertexs = o.n_vertexs;
  n_edges = o.n_edges;
  n_faces = o.n_faces;
  n_maxvertex_infaces = o.n_maxvertex_infaces;
  poli_name = std::move(o.poli_name);
  factor_expansion = o.factor_expansion;
  r_expand = o.r_expand;
  // Taking each pointer and leaving null keeps one owner per ring; the destructor of the source
  // then has nothing to free.
  ring_vertex = std::exchange(o.ring_vertex, nullptr);
  ring_edge = std::exchange(o.ring_edge, nullptr);
  ring_face = std::exchange(o.ring_face, nullptr);
  prev = std::exchange(o.prev, nullptr);
  next = std::exchange(o.next, nullptr);
  // The nodes stay at their addresses when a ring changes owner, so the moved index still points
  // at the right ones.
  index = std::move(o.index);
  // A moved-from container has unspecified contents and the order flags are merely copied, so the
  // source gets a fresh index that matches its null rings.
  o.index = shape_index{};
  o.poli_name = std::string(kPoliNameLen, ' ');
  return *this;
}

void allocate_shape(tshape& o_shape) {
  destroyshape(o_shape);
  // A header with null links is the empty ring. The nothrow form turns a failed allocation into
  // null, which is reported with code 2 instead of an exception.
  o_shape.ring_vertex = new (std::nothrow) tvertex();
  if (o_shape.ring_vertex == nullptr) errormensagensshape(2, "allocate_shape ");
  o_shape.ring_edge = new (std::nothrow) tedge();
  if (o_shape.ring_edge == nullptr) errormensagensshape(2, "allocate_shape ");
  o_shape.ring_face = new (std::nothrow) tface();
  if (o_shape.ring_face == nullptr) errormensagensshape(2, "allocate_shape ");
  o_shape.prev = nullptr;
  o_shape.next = nullptr;
  o_shape.index = shape_index{};
}

namespace {

// The lookup walk: from the first node along `next`, setting the first
// result at `n1` and, when `two`, the second at `n2` (the two tests exclude
// each other); it fails on an empty ring and at the node after which the
// numbers stop rising (the last node of an ascending ring, or the only one).
// On failure `stopped` is that node (null for an empty ring).
template <class N>
bool lookup(const tshape& s, int32_t n1, N*& r1, bool two, int32_t n2, N** r2, N*& stopped) {
  stopped = nullptr;
  N* node = rings::first_node<N>(s);
  if (node == nullptr) return false;
  // The walk ends once both results are set, so a result already set on entry changes where it
  // ends. The index therefore answers only when the wanted results start null.
  const bool clean = r1 == nullptr && (!two || *r2 == nullptr);
  if (clean && rings::indexed<N>(s)) {
    // The walk covers the whole ring; it meets every number the index holds.
    const N* tag = nullptr;
    N* a = rings::index_of(s, tag).find(n1);
    // With n1 equal to n2 the walk gives the node to the first result and never sets the second,
    // so it fails. Leaving b null makes the index fail too, for example on 5 and 5.
    N* b = two && n2 != n1 ? rings::index_of(s, tag).find(n2) : nullptr;
    if (a != nullptr && (!two || b != nullptr)) {
      r1 = a;
      if (two) *r2 = b;
      return true;
    }
    // An ascending ring is walked to its last node before failing, and that node is the first
    // one's prev.
    stopped = node->prev;
    return false;
  }
  for (;;) {
    if (node->iindex == n1) {
      r1 = node;
      if (!two || *r2 != nullptr) return true;
    } else if (two && node->iindex == n2) {
      *r2 = node;
      if (r1 != nullptr) return true;
    }
    N* succ = node->next;
    // Equality catches a ring of one node, which is its own successor; the smaller number catches
    // the step from last to first. In a ring 3, 7, 4, 9 the walk stops at 7, so 9 is not found.
    if (succ->iindex == node->iindex || succ->iindex < node->iindex) {
      stopped = node;
      return false;
    }
    node = succ;
  }
}

}  // namespace

void search_adressvertex(tshape& o_shape, tvertex*& adress_vertex_1, tvertex*& adress_vertex_2, int32_t num_vertex_1,
                         int32_t num_vertex_2) {
  tvertex* stopped = nullptr;
  if (!lookup<tvertex>(o_shape, num_vertex_1, adress_vertex_1, true, num_vertex_2, &adress_vertex_2, stopped))
    errormensagensshape(8, "combination edge-vertex (search_adressvertex) ");
}

void search_adressface(tshape& o_shape, tface*& adress_face_1, int32_t num_face_1, tface** adress_face_2,
                       std::optional<int32_t> num_face_2) {
  // A second search needs both the pointer and the number. Otherwise the 0 passed below is never
  // compared and the pointer is never dereferenced.
  const bool two = adress_face_2 != nullptr && num_face_2.has_value();
  tface* stopped = nullptr;
  if (!lookup<tface>(o_shape, num_face_1, adress_face_1, two, two ? *num_face_2 : 0, adress_face_2, stopped)) {
    if (stopped != nullptr) kit::say(stopped->iindex, "==", stopped->iindex);
    errormensagensshape(8, "combination edge-face (search_adressface) ");
  }
}

void search_adressedge(tshape& o_shape, tedge*& adress_edge_1, int32_t num_edge_1, tedge** adress_edge_2,
                       std::optional<int32_t> num_edge_2) {
  const bool two = adress_edge_2 != nullptr && num_edge_2.has_value();
  tedge* stopped = nullptr;
  if (!lookup<tedge>(o_shape, num_edge_1, adress_edge_1, two, two ? *num_edge_2 : 0, adress_edge_2, stopped)) {
    // The message tells an empty ring from a number that the walk did not meet.
    if (stopped == nullptr)
      errormensagensshape(8, "combination edge-face (search_adressedge) ");
    else
      errormensagensshape(8, "combination edgeCW-face (search_adressedge) ");
  }
}

Position get_position_vertex(const tshape& o_shape, int32_t vertex) {
  // Zeroed at the start, so both failure cases return the origin after their report.
  Position p{};
  tvertex* v = nullptr;
  switch (rings::query<tvertex>(o_shape, vertex, false, v)) {
    case rings::Seek::found:
      p = {v->x, v->y, v->z};
      break;
    case rings::Seek::empty:
      errormensagensshape(9, "  vertex (get_position_vertex) ");
      break;
    case rings::Seek::not_found:
      errormensagensshape(9, "  ththis vertex in list of the vertexs (get_position_vertex) ");
      break;
  }
  return p;
}

void get_postion_vertex(const tshape& o_shape, int32_t num_vertex, Position& postion) {
  // Unlike query, find_anywhere does not give up when the first number is above the wanted one: in
  // a ring 3, 1 it finds 1. Without a match postion keeps the caller's value.
  if (const tvertex* v = rings::find_anywhere<tvertex>(o_shape, num_vertex)) postion = {v->x, v->y, v->z};
}

namespace {

// Unlinks the circle of nodes under `first` and deletes every node.
template <class N, class Each>
void release_circle(N* first, Each&& each) {
  if (first == nullptr) return;
  // The last node's next is the first node, so without this cut the loop would return to a node
  // already deleted.
  first->prev->next = nullptr;  // break the circle
  N* node = first;
  while (node != nullptr) {
    // Read before the delete, since the node's links are gone afterwards.
    N* succ = node->next;
    each(node);
    node->prev = nullptr;
    node->next = nullptr;
    delete node;
    node = succ;
  }
}

}  // namespace

void destroylistborder(tface& o_face) {
  tborder* h = o_face.border_edge_face;
  if (h == nullptr) return;
  // The edge belongs to the edge ring, so the border only drops its pointer. The header stands
  // outside the circle and is deleted separately, even when the ring is empty.
  release_circle(h->next, [](tborder* b) { b->edge = nullptr; });
  delete h;
  o_face.border_edge_face = nullptr;
}

void destroylistvertices(tshape& o_shape) {
  tvertex* h = o_shape.ring_vertex;
  if (h == nullptr) return;
  release_circle(h->next, [](tvertex*) {});
  delete h;
  o_shape.ring_vertex = nullptr;
  // The index must not outlive the nodes it points to. An empty ring counts as ascending.
  o_shape.index.vertices.clear();
  o_shape.index.vertices_ascending = true;
}

void destroylistfaces(tshape& o_shape) {
  tface* h = o_shape.ring_face;
  if (h == nullptr) return;
  // A face has no destructor that frees its borders, so they are released before the face itself.
  release_circle(h->next, [](tface* f) { destroylistborder(*f); });
  delete h;
  o_shape.ring_face = nullptr;
  o_shape.index.faces.clear();
  o_shape.index.faces_ascending = true;
}

void destroylistedge(tshape& o_shape) {
  tedge* h = o_shape.ring_edge;
  if (h == nullptr) return;
  // During destroyshape the vertices and faces are already deleted here. These pointers are only
  // set to null, never followed, so the order of the three releases does not matter.
  release_circle(h->next, [](tedge* e) {
    e->v_init = nullptr;
    e->v_end = nullptr;
    e->face_left = nullptr;
    e->face_right = nullptr;
    e->prev_edge_left = nullptr;
    e->prev_edge_right = nullptr;
    e->next_edge_left = nullptr;
    e->next_edge_right = nullptr;
  });
  delete h;
  o_shape.ring_edge = nullptr;
  o_shape.index.edges.clear();
  o_shape.index.edges_ascending = true;
}

// Each step returns at once on a null header, so a second call on the same mesh does nothing.
void destroyshape(tshape& o_shape) {
  destroylistvertices(o_shape);
  destroylistfaces(o_shape);
  destroylistedge(o_shape);
}

namespace {

template <class N>
void rebuild(N* header, NumberIndex<N>& idx, bool& ascending) {
  idx.clear();
  ascending = true;
  if (header == nullptr || header->next == nullptr) return;
  N* first = header->next;
  N* e = first;
  do {
    // For a repeated number the later node replaces the earlier one, but a repeat also clears the
    // ascending flag, so lookups walk that ring instead.
    idx.put(e->iindex, e);
    // The step from last to first is left out, as it falls in any ascending ring of several nodes.
    // 1, 2, 4 stays ascending; in 1, 3, 2 the pair 3, 2 clears the flag.
    if (e->next != first && e->next->iindex <= e->iindex) ascending = false;
    e = e->next;
  } while (e != first);
}

}  // namespace

void reindex_shape(tshape& o_shape) {
  rebuild(o_shape.ring_vertex, o_shape.index.vertices, o_shape.index.vertices_ascending);
  rebuild(o_shape.ring_edge, o_shape.index.edges, o_shape.index.edges_ascending);
  rebuild(o_shape.ring_face, o_shape.index.faces, o_shape.index.faces_ascending);
}

}  // namespace cshape
