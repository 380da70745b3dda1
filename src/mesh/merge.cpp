// Merging coplanar faces of the hull: two faces that share an edge and whose
// stored normals differ by less than a limit become one face. The shared
// edges disappear, the kept face takes over the other face's edges, and the
// edges and faces are numbered again from 1 in ring order.
#include <math.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <utility>
#include <limits>
#include <vector>

#include "geometry/vector.hpp"
#include "mesh/errormensagensshape.hpp"
#include "mesh/rings.hpp"
#include "mesh/shape.hpp"

namespace cshape {

namespace {

// The angle between two stored normals, as the dihedral angle of the
// geometry is formed, with the quotient clamped to [-1, 1]: parallel normals
// whose quotient rounds above 1 give 0, not a value that is not a number.
double normals_angle(const Position& a, const Position& b) {
  const math::Vec3R8 u1 = math::vetor2versor_r8(a);
  const math::Vec3R8 u2 = math::vetor2versor_r8(b);
  double c = math::calculeprodeescr8(u1, u2) / (math::calculemodvecr8(u1) * math::calculemodvecr8(u2));
  if (c > 1.0) c = 1.0;
  if (c < -1.0) c = -1.0;
  return static_cast<double>(static_cast<float>(acos(c)));
}

tface* other_face(const tedge* e, const tface* f) { return e->face_left == f ? e->face_right : e->face_left; }

tborder* first_border(const tface& f) { return f.border_edge_face != nullptr ? f.border_edge_face->next : nullptr; }

// The first border of the run of borders of x whose edges have `other` on
// their other side, when those borders form one run in x's ring and leave at
// least one border out; null otherwise. `count` is the run's length.
tborder* chain_start(const tface& x, const tface* other, int32_t& count) {
  count = 0;
  tborder* first = first_border(x);
  if (first == nullptr) return nullptr;
  int32_t total = 0, starts = 0;
  tborder* start = nullptr;
  tborder* b = first;
  do {
    const bool here = other_face(b->edge, &x) == other && b->edge->face_left != b->edge->face_right;
    const bool before = other_face(b->prev->edge, &x) == other && b->prev->edge->face_left != b->prev->edge->face_right;
    if (here) ++count;
    if (here && !before) {
      ++starts;
      start = b;
    }
    ++total;
    b = b->next;
  } while (b != first);
  if (count == 0 || count >= total || starts != 1) return nullptr;
  return start;
}

bool share_vertex(const tedge* a, const tedge* b) {
  return a->v_init == b->v_init || a->v_init == b->v_end || a->v_end == b->v_init || a->v_end == b->v_end;
}

// In face f's cycle, edge a is followed by edge b: a's wing after it and b's
// wing before it, in the fields of the side on which f lies.
void link_wings(tedge* a, tedge* b, const tface* f) {
  if (a->face_left == f)
    a->next_edge_left = b;
  else if (a->face_right == f)
    a->next_edge_right = b;
  if (b->face_left == f)
    b->prev_edge_left = a;
  else if (b->face_right == f)
    b->prev_edge_right = a;
}

template <class N>
void unlink_node(N* header, N* node) {
  if (node->next == node) {
    header->next = nullptr;
    header->prev = nullptr;
    return;
  }
  node->prev->next = node->next;
  node->next->prev = node->prev;
  // A ring header never names a released node.
  if (header->next == node) header->next = node->next;
  if (header->prev == node) header->prev = header->next;
}

// How face O joins face N: the run of their common edges in each ring, the
// borders around it (N: P, run, X; O: Q, run, Y) and the way O's ring is
// read. Valid when the common edges form one run in both rings and the run
// is an open chain whose ends meet the neighbouring borders, so that the
// merged border ring is one walk.
struct Junction {
  tborder* bn = nullptr;
  tborder* lastn = nullptr;
  tborder* P = nullptr;
  tborder* X = nullptr;
  tborder* Q = nullptr;
  tborder* Y = nullptr;
  int32_t count = 0;
  bool forward = true;
};

// N's borders by edge, kept while N absorbs its neighbours, so that the run
// in N's ring is found from O's side without a walk of N's whole ring.
using BorderIndex = std::unordered_map<const tedge*, tborder*>;

// The run of N's borders on the common edges, found through the index from
// one common edge: back to its start, then forward over it.
tborder* run_in(const tface& N, const tface* O, const BorderIndex& ix, const tedge* common, int32_t& count) {
  count = 0;
  const auto it = ix.find(common);
  if (it == ix.end()) return nullptr;
  auto is_common = [&](const tborder* b) {
    return other_face(b->edge, &N) == O && b->edge->face_left != b->edge->face_right;
  };
  tborder* start = it->second;
  for (int32_t k = 0; k < N.n_borders && is_common(start->prev); ++k) start = start->prev;
  if (is_common(start->prev)) return nullptr;  // every border is common
  for (tborder* b = start; is_common(b) && count <= N.n_borders; b = b->next) ++count;
  return start;
}

bool find_junction(tface* N, tface* O, Junction& j, const BorderIndex* ix = nullptr) {
  int32_t cn = 0, co = 0;
  tborder* bo = chain_start(*O, N, co);
  if (bo == nullptr) return false;
  j.bn = ix != nullptr ? run_in(*N, O, *ix, bo->edge, cn) : chain_start(*N, O, cn);
  if (j.bn == nullptr || cn != co) return false;
  j.count = cn;
  j.P = j.bn->prev;
  j.lastn = j.bn;
  for (int32_t k = 1; k < cn; ++k) j.lastn = j.lastn->next;
  j.X = j.lastn->next;
  j.Q = bo->prev;
  tborder* lasto = bo;
  for (int32_t k = 1; k < co; ++k) lasto = lasto->next;
  j.Y = lasto->next;
  if (share_vertex(j.P->edge, j.Y->edge)) {
    j.forward = true;
    return true;
  }
  if (share_vertex(j.P->edge, j.Q->edge)) {
    j.forward = false;
    return true;
  }
  return false;  // the common edges close a loop: O is not merged now
}

// The stored normals of the faces that went into each face made of several,
// by the face they are in now.
using PartNormals = std::unordered_map<const tface*, std::vector<Position>>;

// What a pass of the scan keeps for its kept face: the index of its
// borders, the faces merged into it (released at the end of the pass, so
// that stale entries of the pass still point at records), and the edges the
// last merge handed over; and, over all passes, the normals of the parts of
// each merged face.
struct PassState {
  BorderIndex index;
  std::vector<tface*> merged;
  std::vector<tedge*> taken;
  PartNormals parts;
};

// N takes in O's parts: O's own normal when O was one face, else the normals
// of the faces O was made of.
void take_parts(PartNormals& parts, const tface* N, const tface* O) {
  std::vector<Position>& into = parts[N];
  if (into.empty()) into.push_back(N->normal);
  const auto from = parts.find(O);
  if (from == parts.end()) {
    into.push_back(O->normal);
    return;
  }
  into.insert(into.end(), from->second.begin(), from->second.end());
  parts.erase(from);
}

// O's edges in the order the merged cycle runs through them: from Y to Q
// along O's ring, or back along it when O is read the other way.
void edges_taken_over(const Junction& jn, std::vector<tedge*>& taken) {
  taken.clear();
  if (jn.forward) {
    for (tborder* b = jn.Y;; b = b->next) {
      taken.push_back(b->edge);
      if (b == jn.Q) break;
    }
  } else {
    for (tborder* b = jn.Q;; b = b->prev) {
      taken.push_back(b->edge);
      if (b == jn.Y) break;
    }
  }
}

// The run of common edges leaves N's ring (the ring header moves to P
// where it named a border of the run); its edges, in ring order.
std::vector<tedge*> drop_run(tface* N, const Junction& jn, PassState* ps) {
  std::vector<tedge*> removed;
  tborder* h = N->border_edge_face;
  for (tborder* b = jn.bn;;) {
    tborder* nb = b->next;
    removed.push_back(b->edge);
    b->prev->next = b->next;
    b->next->prev = b->prev;
    if (h->next == b) h->next = jn.P;
    if (h->prev == b) h->prev = jn.P;
    const bool last = b == jn.lastn;
    if (ps != nullptr) ps->index.erase(b->edge);
    delete b;
    if (last) break;
    b = nb;
  }
  return removed;
}

// O's edges laid into N's ring after P, each now on N's side where it was on
// O's, and the wings of the cycle joined at both ends.
void splice_taken(tface* N, const tface* O, const Junction& jn, const std::vector<tedge*>& taken, PassState* ps) {
  tborder* cur = jn.P;
  for (tedge* e : taken) {
    insert_nextedge_between_border(*N, cur, e, 0);
    cur = cur->next;
    if (ps != nullptr) ps->index[e] = cur;
    if (e->face_left == O) e->face_left = N;
    if (e->face_right == O) e->face_right = N;
  }
  // taken is never empty (chain_start leaves at least one of O's borders out
  // of the run, and edges_taken_over starts on one, Y or Q), so both ends of
  // the cycle are always joined.
  link_wings(jn.P->edge, taken.front(), N);
  link_wings(taken.back(), jn.X->edge, N);
}

// The run's edges leave the edge ring and O the face ring; O is released
// now, or at the end of the pass.
void release_merged(tshape& s, tface* O, const std::vector<tedge*>& removed, PassState* ps) {
  for (tedge* e : removed) {
    unlink_node(s.ring_edge, e);
    delete e;
  }
  s.n_edges -= static_cast<int32_t>(removed.size());
  destroylistborder(*O);
  unlink_node(s.ring_face, O);
  if (ps != nullptr) {
    O->n_borders = -1;  // marks a face merged away during the pass
    ps->merged.push_back(O);
  } else {
    delete O;
  }
  s.n_faces -= 1;
}

// Merges face O into face N over the run of their common edges, as found by
// find_junction.
void merge_faces(tshape& s, tface* N, tface* O, const Junction& jn, PassState* ps) {
  std::vector<tedge*> own_taken;
  std::vector<tedge*>& taken = ps != nullptr ? ps->taken : own_taken;
  edges_taken_over(jn, taken);
  const int32_t old_n = N->n_borders;
  const int32_t old_o = O->n_borders;
  const std::vector<tedge*> removed = drop_run(N, jn, ps);
  splice_taken(N, O, jn, taken, ps);
  N->n_borders = old_n + old_o - 2 * jn.count;
  if (ps != nullptr) take_parts(ps->parts, N, O);
  release_merged(s, O, removed, ps);
  if (N->n_borders > s.n_maxvertex_infaces) s.n_maxvertex_infaces = N->n_borders;
}

bool merge_faces(tshape& s, tface* N, tface* O) {
  Junction jn;
  if (!find_junction(N, O, jn)) return false;
  merge_faces(s, N, O, jn, nullptr);
  return true;
}

// Numbers edges and faces 1, 2, ... in ring order and rebuilds the index.
template <class N>
int32_t number_in_order(N* first) {
  int32_t k = 0;
  if (first != nullptr) {
    N* x = first;
    do {
      x->iindex = ++k;
      x = x->next;
    } while (x != first);
  }
  return k;
}

void renumber(tshape& s) {
  s.n_edges = number_in_order(rings::first_node<tedge>(s));
  s.n_faces = number_in_order(rings::first_node<tface>(s));
  reindex_shape(s);
}

// One pass of the scan for the kept face F: the faces after F in ring order
// (numbers as they stood when the scan began), visited in that order; only
// faces sharing an edge with F can merge, so only those are looked at. They
// wait in a heap by ring distance; each merge adds the neighbours that the
// merged face brought.
void merge_pass(tshape& s, tface* F, double limit, PassState& ps) {
  const int64_t big = int64_t{1} << 33;
  auto dist = [&](const tface* g) {
    const int64_t d = static_cast<int64_t>(g->iindex) - F->iindex;
    return d > 0 ? d : d + big;
  };
  using Entry = std::pair<int64_t, tface*>;
  std::vector<Entry> heap;
  auto offer = [&](tedge* e, int64_t from) {
    tface* g = other_face(e, F);
    if (g == nullptr || g == F || g->n_borders < 0) return;
    const int64_t d = dist(g);
    if (d < from) return;
    if (!(fabs(limit) > fabs(normals_angle(g->normal, F->normal)))) return;
    heap.emplace_back(d, g);
    std::push_heap(heap.begin(), heap.end(), std::greater<>());
  };
  tborder* first = first_border(*F);
  if (first == nullptr || F->next == F) return;
  tborder* b = first;
  do {
    offer(b->edge, 1);
    b = b->next;
  } while (b != first);
  if (heap.empty()) return;
  ps.index.clear();
  b = first;
  do {
    ps.index[b->edge] = b;
    b = b->next;
  } while (b != first);
  int64_t cursor = 1;
  while (!heap.empty()) {
    std::pop_heap(heap.begin(), heap.end(), std::greater<>());
    const auto [d, g] = heap.back();
    heap.pop_back();
    if (d < cursor || g->n_borders < 0) continue;
    cursor = d + 1;  // the scan goes on after g, merged or not
    Junction jn;
    if (!find_junction(F, g, jn, &ps.index)) continue;
    merge_faces(s, F, g, jn, &ps);
    for (tedge* e : ps.taken) offer(e, cursor);
  }
}

}  // namespace

std::vector<MergedFace> find_merge_equal_norm_faces(tshape& in_shape, double in_angle_limit) {
  tface* F = rings::first_node<tface>(in_shape);
  if (F == nullptr) {
    errormensagensshape(9, " face (find_merge_equal_norm_faces) ");
    return {};
  }
  PassState ps;
  for (;;) {
    merge_pass(in_shape, F, in_angle_limit, ps);
    for (tface* g : ps.merged) delete g;
    ps.merged.clear();
    if (F->next == in_shape.ring_face->next) break;
    F = F->next;
  }
  renumber(in_shape);
  std::vector<MergedFace> made;
  made.reserve(ps.parts.size());
  for (auto& [face, normals] : ps.parts) made.push_back({face->iindex, std::move(normals)});
  std::sort(made.begin(), made.end(), [](const MergedFace& a, const MergedFace& b) { return a.face < b.face; });
  return made;
}

void join_faces(tshape& in_shape, int32_t in_face_1, int32_t in_delet_face) {
  tface* N = rings::find_anywhere<tface>(in_shape, in_face_1);
  tface* O = rings::find_anywhere<tface>(in_shape, in_delet_face);
  if (N == nullptr || first_border(*N) == nullptr) {
    errormensagensshape(9, " face (finddelete_comum_edge_inborderface 1 ) ");
    return;
  }
  if (O == nullptr || first_border(*O) == nullptr) {
    errormensagensshape(9, " face (finddelete_comum_edge_inborderface 2 ) ");
    return;
  }
  if (N == O) return;
  if (merge_faces(in_shape, N, O)) renumber(in_shape);
}

void erase_edge_mergeotheredges(tshape& in_shape, int32_t num_edge_deleted, int32_t new_face) {
  const tedge* e = rings::find_anywhere<tedge>(in_shape, num_edge_deleted);
  if (e == nullptr) return;
  const bool left_is_new = e->face_left != nullptr && e->face_left->iindex == new_face;
  const bool right_is_new = e->face_right != nullptr && e->face_right->iindex == new_face;
  if (left_is_new && right_is_new)
    errormensagensshape(0, " Not are edge common, to join faces. erase_edge_mergeotheredges (1). ");
  if (!left_is_new && !right_is_new)
    errormensagensshape(0, " Not are edge common, to join faces. CSHAPE. (3)");
  const tface* old = left_is_new ? e->face_right : e->face_left;
  if (old == nullptr) return;
  join_faces(in_shape, new_face, old->iindex);
}

void deleteedge_loadwidgeedge(tedge& edge_deleted, int32_t num_new_face) {
  (void)num_new_face;  // the merged face is the edge's left and right face at once
  tedge& e = edge_deleted;
  tedge* pl = e.prev_edge_left;
  tedge* nl = e.next_edge_left;
  tedge* pr = e.prev_edge_right;
  tedge* nr = e.next_edge_right;
  // At v_init the merged cycle runs pl -> nr, at v_end pr -> nl.
  auto set_after = [&](tedge* x, tedge* y) {
    if (x == nullptr) return;
    if (x->next_edge_left == &e) x->next_edge_left = y;
    if (x->next_edge_right == &e) x->next_edge_right = y;
  };
  auto set_before = [&](tedge* x, tedge* y) {
    if (x == nullptr) return;
    if (x->prev_edge_left == &e) x->prev_edge_left = y;
    if (x->prev_edge_right == &e) x->prev_edge_right = y;
  };
  set_after(pl, nr);
  set_before(nr, pl);
  set_after(pr, nl);
  set_before(nl, pr);
}

void change_side_ofedges_borderface(tborder* in_border_delet_face, tface* in_face_1) {
  if (in_border_delet_face == nullptr) return;
  // The ring's own face is the face its first two edges have in common.
  const tedge* a = in_border_delet_face->edge;
  const tedge* b = in_border_delet_face->next->edge;
  const tface* owner = (a->face_left == b->face_left || a->face_left == b->face_right) ? a->face_left : a->face_right;
  tborder* x = in_border_delet_face;
  do {
    if (x->edge->face_left == owner)
      x->edge->face_left = in_face_1;
    else if (x->edge->face_right == owner)
      x->edge->face_right = in_face_1;
    x = x->next;
  } while (x != in_border_delet_face);
}

void erase_face_mergeotherfaces(tshape& in_shape, int32_t old_num_face) {
  tface* O = rings::find_anywhere<tface>(in_shape, old_num_face);
  if (O == nullptr) return;
  destroylistborder(*O);
  unlink_node(in_shape.ring_face, O);
  delete O;
  renumber(in_shape);
}

void find_comum_vertex_2edges(const tshape& o_shape, int32_t in_edge_iindex_1, int32_t in_edge_iindex_2,
                              bool& has_comum_vertex, int32_t& out_vertex_comum) {
  has_comum_vertex = false;
  out_vertex_comum = -1;
  const tedge* a = rings::find_anywhere<tedge>(o_shape, in_edge_iindex_1);
  const tedge* b = rings::find_anywhere<tedge>(o_shape, in_edge_iindex_2);
  if (a == nullptr || b == nullptr) return;
  for (const tvertex* v : {a->v_init, a->v_end})
    if (v == b->v_init || v == b->v_end) {
      has_comum_vertex = true;
      out_vertex_comum = v->iindex;
      return;
    }
}

}  // namespace cshape
