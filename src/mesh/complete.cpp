// Completion of a loaded mesh: wings, border order, centring and scale,
// edge lengths, and the normals of a turned mesh.
#include <algorithm>
#include <iterator>
#include <new>
#include <vector>

#include "geometry/vector.hpp"
#include "mesh/errormensagensshape.hpp"
#include "mesh/rings.hpp"
#include "mesh/shape.hpp"

namespace cshape {

namespace {

// Faces are compared by number; an absent face matches nothing.
bool same_face(const tface* p, const tface* q) { return p != nullptr && q != nullptr && p->iindex == q->iindex; }

Position position_of(const tvertex* v) { return {v->x, v->y, v->z}; }

}  // namespace

void make_shape(tshape& o_shape) {
  make_wings(o_shape);
  for (int32_t i = 1; i <= o_shape.n_faces; ++i) {
    tface* f = nullptr;
    search_adressface(o_shape, f, i);
    sort_border_face(*f);
  }
  // The hull's points as positions.dat gives them, by vertex, for its notices.
  kit::MatrixR8 as_read;
  if (o_shape.iindex == kHullShape) getvertices(o_shape, as_read);
  send_shape_origin(o_shape);
  calcule_length_edges(o_shape);
  if (o_shape.iindex != kHullShape) return;
  // The hull's triangles whose normals lie close become one face; a face
  // whose corners then stand off one plane is named.
  say_bent_faces(bent_faces(o_shape, find_merge_equal_norm_faces(o_shape, kHullMergeLimit)), as_read);
}

namespace {

// Edge e against edge x, whose wings are being found: the wing that e fills
// when it meets x at one end (cases A to D). True once all four are set.
bool fit_wing(tedge& x, tedge* e) {
  const int32_t a = x.v_init->iindex;
  const int32_t b = x.v_end->iindex;
  const tface* L = x.face_left;
  const tface* R = x.face_right;
  const int32_t ei = e->v_init->iindex;
  const int32_t ee = e->v_end->iindex;
  if (ei == a && ee != b) {  // A: starts at a
    if (same_face(e->face_right, L)) x.prev_edge_left = e;
    if (same_face(e->face_left, R)) x.next_edge_right = e;
  } else if (ee == a && ei != b) {  // B: ends at a
    if (same_face(e->face_left, L)) x.prev_edge_left = e;
    if (same_face(e->face_right, R)) x.next_edge_right = e;
  } else if (ei == b && ee != a) {  // C: starts at b
    if (same_face(e->face_left, L)) x.next_edge_left = e;
    if (same_face(e->face_right, R)) x.prev_edge_right = e;
  } else if (ee == b && ei != a) {  // D: ends at b
    if (same_face(e->face_right, L)) x.next_edge_left = e;
    if (same_face(e->face_left, R)) x.prev_edge_right = e;
  }
  return x.prev_edge_left != nullptr && x.prev_edge_right != nullptr && x.next_edge_left != nullptr &&
         x.next_edge_right != nullptr;
}

}  // namespace

void make_wings(tshape& o_shape) {
  tedge* first = rings::first_node<tedge>(o_shape);
  if (first == nullptr) {
    errormensagensshape(9, " the edge (make_wings)");
    return;
  }
  if (first->next == first || !rings::indexed<tedge>(o_shape)) {
    tedge* e = first;
    for (;;) {
      insert_wings(o_shape, e);
      if (e->next == first) break;
      e = e->next;
    }
    return;
  }
  // Only edges that share a vertex with x can fill a wing of x: each edge
  // visits those, in ring order (the ring ascends), as the full scan would.
  // The edges at each vertex number, gathered in ring order.
  int32_t top = 0;
  int64_t count = 0;
  tedge* e = first;
  do {
    top = std::max({top, e->v_init->iindex, e->v_end->iindex});
    if (e->v_init->iindex < 0 || e->v_end->iindex < 0) top = -1;
    ++count;
    e = e->next;
  } while (e != first && top >= 0);
  if (top < 0 || top > 4 * count + 1024) {
    for (e = first;; e = e->next) {
      insert_wings(o_shape, e);
      if (e->next == first) break;
    }
    return;
  }
  std::vector<int32_t> start(static_cast<size_t>(top) + 2, 0);
  e = first;
  do {
    ++start[static_cast<size_t>(e->v_init->iindex) + 1];
    ++start[static_cast<size_t>(e->v_end->iindex) + 1];
    e = e->next;
  } while (e != first);
  for (size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
  std::vector<tedge*> at(static_cast<size_t>(start.back()), nullptr);
  std::vector<int32_t> fill(start.begin(), start.end() - 1);
  e = first;
  do {
    at[static_cast<size_t>(fill[static_cast<size_t>(e->v_init->iindex)]++)] = e;
    at[static_cast<size_t>(fill[static_cast<size_t>(e->v_end->iindex)]++)] = e;
    e = e->next;
  } while (e != first);
  std::vector<tedge*> near;
  e = first;
  do {
    const auto* p0 = at.data() + start[static_cast<size_t>(e->v_init->iindex)];
    const auto* p1 = at.data() + start[static_cast<size_t>(e->v_init->iindex) + 1];
    const auto* q0 = at.data() + start[static_cast<size_t>(e->v_end->iindex)];
    const auto* q1 = at.data() + start[static_cast<size_t>(e->v_end->iindex) + 1];
    near.clear();
    std::merge(p0, p1, q0, q1, std::back_inserter(near),
               [](const tedge* u, const tedge* v) { return u->iindex < v->iindex; });
    near.erase(std::unique(near.begin(), near.end()), near.end());
    for (tedge* n : near)
      if (fit_wing(*e, n)) break;
    e = e->next;
  } while (e != first);
}

void insert_wings(tshape& o_shape, tedge* aux) {
  tedge* first = rings::first_node<tedge>(o_shape);
  if (first == nullptr) {
    errormensagensshape(9, " edge (insert_wings) ");
    return;
  }
  if (first->next == first) {
    errormensagensshape(9, " edge (insert_wings). ");
    return;
  }
  tedge* e = first;
  for (;;) {
    if (fit_wing(*aux, e)) break;
    if (e->next == first) break;
    e = e->next;
  }
}

void sort_border_face(tface& o_face) {
  tborder* h = o_face.border_edge_face;
  tborder* first = h != nullptr ? h->next : nullptr;
  if (first == nullptr) {
    errormensagensshape(9, "border in the face (sort_border_face) ");
    return;
  }
  tborder* P = first;
  for (;;) {
    tborder* C = P->next;
    const tedge* p = P->edge;
    const tedge* c = C->edge;
    bool out_of_order;
    if (same_face(p->face_left, c->face_left))
      out_of_order = p->v_init->iindex == c->v_end->iindex;
    else
      out_of_order = same_face(p->face_right, c->face_left) && p->v_end->iindex == c->v_end->iindex;
    if (out_of_order) {
      // C belongs before P: a border of c goes between P's predecessor and P,
      // and C leaves the ring.
      auto* nb = new (std::nothrow) tborder();
      if (nb == nullptr) errormensagensshape(2, "sort_border_face ");
      nb->edge = C->edge;
      C->prev->next = C->next;
      C->next->prev = C->prev;
      tborder* Q = P->prev;
      Q->next = nb;
      nb->prev = Q;
      nb->next = P;
      P->prev = nb;
      if (h->next == C) h->next = nb;  // the ring keeps c as its first edge
      if (h->prev == C) h->prev = nb;
      delete C;
      return;
    }
    if (P->next == first) return;
    P = C;
  }
}

Position find_cm(const tshape& o_shape) {
  Position s{0.0, 0.0, 0.0};
  for (int32_t i = 1; i <= o_shape.n_vertexs; ++i) {
    const Position p = get_position_vertex(o_shape, i);
    s[0] += p[0];
    s[1] += p[1];
    s[2] += p[2];
  }
  const double n = static_cast<double>(o_shape.n_vertexs);
  return {s[0] / n, s[1] / n, s[2] / n};
}

void send_shape_origin(tshape& o_shape) {
  const Position m = find_cm(o_shape);
  const Position origin{0.0, 0.0, 0.0};
  double d_max = 0.0;
  for (int32_t i = 1; i <= o_shape.n_vertexs; ++i) {
    Position p = get_position_vertex(o_shape, i);
    p[0] -= m[0];
    p[1] -= m[1];
    p[2] -= m[2];
    const double d = genericfunctions::distance_points_3d_ar8(p, origin);
    if (d > d_max) d_max = d;
    insert_vertex(o_shape, i, p);
  }
  o_shape.factor_expansion = o_shape.iindex == 116 ? 1.0 : 1.0 / d_max;
}

void calcule_length_edges(tshape& o_shape) {
  tedge* first = rings::first_node<tedge>(o_shape);
  if (first == nullptr) {
    errormensagensshape(9, " edge (calcule_length_edges)");
    return;
  }
  tedge* e = first;
  for (;;) {
    e->length = genericfunctions::distance_points_3d_ar8(position_of(e->v_init), position_of(e->v_end));
    if (e->next == first) break;
    e = e->next;
  }
  if (first->next == first && first->iindex == 1) errormensagensshape(9, "edge. Only one edge? (insert_length_edges) ");
}

void calcule_normal_allfaces(tshape& in_shape) {
  tface* first = rings::first_node<tface>(in_shape);
  if (first == nullptr) return;
  tface* f = first;
  for (;;) {
    Position p1{}, p2{}, p3{};
    get_3vertex_faces(in_shape, f->iindex, p1, p2, p3);
    f->normal = face_normal(p1, p2, p3);
    if (f->next == first) break;
    f = f->next;
  }
}

}  // namespace cshape
