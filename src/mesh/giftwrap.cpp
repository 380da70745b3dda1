// The hull of the point file, wrapped face by face, and its export in the
// form of a catalogue solid.
//
// Each free edge (A, B) of a face F is closed by the plane through A and B
// that turns least away from F. Exact orientation tests decide it: a point
// strictly outside the current plane replaces its point, and the points
// exactly in the final plane on the far side of AB form one convex polygon,
// which is laid down as a fan of triangles from A. Points equal to an
// earlier point and points on the line AB never take part. The plain search
// starts from the point of smallest single-precision angle between the new
// face's normal and F's and looks at every point; the indexed search starts
// near the edge and passes over boxes of points that lie inside; both end in
// the same plane and the same polygon.
#include <math.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "angles/pi.hpp"
#include "geometry/orientation.hpp"
#include "geometry/vector.hpp"
#include "mesh/errormensagensshape.hpp"
#include "mesh/rings.hpp"
#include "mesh/shape.hpp"
#include "runtime/format.hpp"
#include "runtime/text.hpp"
#include "util/allocation.hpp"
#include "util/slicing.hpp"

namespace cshape {

namespace {

using math::ExactPoint;

// Above every angle the plain search measures: three single pi, formed in
// double.
constexpr double kStartAngle = 3.0 * math::kPi;

uint64_t pair_key(int32_t a, int32_t b) {
  const auto lo = static_cast<uint32_t>(std::min(a, b));
  const auto hi = static_cast<uint32_t>(std::max(a, b));
  return (static_cast<uint64_t>(hi) << 32) | lo;
}

// What the build keeps beside the mesh: the edges by vertex pair (in ring
// order), the corners of every triangle, and the faults the closing check
// reports.
struct WrapState {
  // The first edge of each vertex pair, in a table of open addressing on
  // the pair key (at most half full); the others follow through
  // `same_pair`, indexed by edge number, in ring order.
  std::vector<uint64_t> keys;
  std::vector<tedge*> heads;
  size_t used = 0;
  std::vector<tedge*> same_pair;
  std::vector<tedge*> joining;  // scratch

  size_t slot(uint64_t key) const {
    const size_t mask = keys.size() - 1;
    size_t h = static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 17) & mask;
    while (keys[h] != 0 && keys[h] != key) h = (h + 1) & mask;
    return h;
  }
  void grow() {
    std::vector<uint64_t> old_keys;
    std::vector<tedge*> old_heads;
    old_keys.swap(keys);
    old_heads.swap(heads);
    const size_t size = old_keys.empty() ? 1024 : 2 * old_keys.size();
    keys.assign(size, 0);
    heads.assign(size, nullptr);
    for (size_t k = 0; k < old_keys.size(); ++k)
      if (old_keys[k] != 0) {
        const size_t h = slot(old_keys[k]);
        keys[h] = old_keys[k];
        heads[h] = old_heads[k];
      }
  }
  // The edges joining a and b, in ring order, into `joining`.
  void gather(int32_t a, int32_t b) {
    joining.clear();
    if (keys.empty()) return;
    for (tedge* e = heads[slot(pair_key(a, b))]; e != nullptr; e = same_pair[static_cast<size_t>(e->iindex)])
      joining.push_back(e);
  }
  void add(int32_t a, int32_t b, tedge* edge) {
    if (same_pair.size() <= static_cast<size_t>(edge->iindex)) same_pair.resize(2 * static_cast<size_t>(edge->iindex) + 16);
    if (2 * (used + 1) > keys.size()) grow();
    const uint64_t key = pair_key(a, b);
    const size_t h = slot(key);
    if (keys[h] == 0) {
      keys[h] = key;
      ++used;
    }
    tedge*& head = heads[h];
    if (head == nullptr) {
      head = edge;
      return;
    }
    tedge* t = head;
    while (same_pair[static_cast<size_t>(t->iindex)] != nullptr) t = same_pair[static_cast<size_t>(t->iindex)];
    same_pair[static_cast<size_t>(t->iindex)] = edge;
  }
  std::vector<std::array<int32_t, 3>> corners;  // by face number
  int32_t fault_edge = 0;                       // first edge duplicated or given a third face
};

// The hull's edge insertion over the edges joining a and b, in ring order.
void attach_edge(tshape& s, int32_t a, int32_t b, int32_t f, const std::vector<tedge*>& joining, WrapState* st) {
  auto fault = [&](const tedge* e) {
    if (st != nullptr && st->fault_edge == 0) st->fault_edge = e->iindex;
  };
  auto set_right = [&](tedge* e) {
    tface* face = nullptr;
    search_adressface(s, face, f);
    if (e->face_right != nullptr) fault(e);
    e->face_right = face;
    insert_border_face(*face, e);
  };
  for (tedge* e : joining) {
    const bool left_is_f = e->face_left != nullptr && e->face_left->iindex == f;
    if (e->v_init->iindex == a && e->v_end->iindex == b) {
      if (left_is_f) {
        kit::say("ERROR: edge duplicated 1", e->iindex);
        fault(e);
        return;
      }
      set_right(e);
      return;
    }
    if (e->v_init->iindex == b && e->v_end->iindex == a) {
      if (!left_is_f) {
        set_right(e);
        return;
      }
      kit::say("ERROR: edge duplicated 2", e->iindex);
      fault(e);
    }
  }
  auto* edge = new (std::nothrow) tedge();
  if (edge == nullptr) errormensagensshape(2, "insert_edge_rand ");
  search_adressvertex(s, edge->v_init, edge->v_end, a, b);
  search_adressface(s, edge->face_left, f);
  append_edge(s, edge);
  if (st != nullptr) st->add(a, b, edge);
  if (edge->iindex > s.n_edges) errormensagensshape(4, "number of the edge loaded > number of the edge permited ");
  insert_border_face(*edge->face_left, edge);
}

std::vector<tedge*> joining_by_walk(const tshape& s, int32_t a, int32_t b) {
  std::vector<tedge*> out;
  tedge* first = rings::first_node<tedge>(s);
  if (first == nullptr) return out;
  tedge* e = first;
  do {
    const int32_t i = e->v_init->iindex, j = e->v_end->iindex;
    if ((i == a && j == b) || (i == b && j == a)) out.push_back(e);
    e = e->next;
  } while (e != first);
  return out;
}

void build_face(tshape& s, int32_t num_face, int32_t v1, int32_t v2, int32_t v3, WrapState* st) {
  insert_face(s, num_face, v1, v2, v3);
  if (st != nullptr) {
    if (st->corners.size() <= static_cast<size_t>(num_face)) st->corners.resize(static_cast<size_t>(num_face) + 1);
    st->corners[static_cast<size_t>(num_face)] = {v1, v2, v3};
  }
  const int32_t ends[3][2] = {{v1, v2}, {v2, v3}, {v3, v1}};
  for (const auto& e : ends) {
    if (st != nullptr) {
      st->gather(e[0], e[1]);
      attach_edge(s, e[0], e[1], num_face, st->joining, st);
    } else {
      attach_edge(s, e[0], e[1], num_face, joining_by_walk(s, e[0], e[1]), nullptr);
    }
  }
}

// ---- Exact geometry of the point set ------------------------------------------

struct PointSet {
  std::vector<ExactPoint> p;  // 1-based: p[0] is a spare slot for a point off the set
  std::vector<char> duplicate;  // equal to the point before it in the sorted order
  int32_t n = 0;
  const ExactPoint& operator[](int32_t i) const { return p[static_cast<size_t>(i)]; }
};

// The axis along which the plane (a, b, d) projects without folding: the
// largest component of its normal whose exact sign is not 0; `sign` is that
// sign. False when a, b, d lie on one line.
bool plane_axis(const ExactPoint& a, const ExactPoint& b, const ExactPoint& d, int& axis, int& sign) {
  const double ux = b[0] - a[0], uy = b[1] - a[1], uz = b[2] - a[2];
  const double vx = d[0] - a[0], vy = d[1] - a[1], vz = d[2] - a[2];
  const double n[3] = {fabs(uy * vz - uz * vy), fabs(uz * vx - ux * vz), fabs(ux * vy - uy * vx)};
  int order[3] = {0, 1, 2};
  std::sort(order, order + 3, [&](int i, int j) { return n[i] > n[j]; });
  for (int k : order) {
    const int sg = math::orientation_sign_2d(a, b, d, k);
    if (sg != 0) {
      axis = k;
      sign = sg;
      return true;
    }
  }
  return false;
}

bool collinear(const ExactPoint& a, const ExactPoint& b, const ExactPoint& c) {
  int axis = 0, sign = 0;
  return !plane_axis(a, b, c, axis, sign);
}

// Beyond q on the ray from c through q (the three points on one line).
bool farther(const ExactPoint& c, const ExactPoint& q, const ExactPoint& p) {
  int a = 0;
  for (int k = 1; k < 3; ++k)
    if (fabs(q[k] - c[k]) > fabs(q[a] - c[a])) a = k;
  return q[a] > c[a] ? p[a] > q[a] : p[a] < q[a];
}

// The corners of the convex polygon of coplanar points, counter-clockwise
// about the normal whose projection along `axis` has sign `sign`, starting at
// `start` (a corner). Points inside or on a side are no corners. `pos`
// gives the position of an entry of `pts`.
template <class Pos>
std::vector<int32_t> polygon_corners(const std::vector<int32_t>& pts, int32_t start, int axis, int sign, Pos&& pos) {
  std::vector<int32_t> out{start};
  int32_t cur = start;
  for (size_t guard = 0; guard <= pts.size(); ++guard) {
    int32_t q = cur;
    for (int32_t c : pts)
      if (c != cur) {
        q = c;
        break;
      }
    if (q == cur) break;
    for (int32_t c : pts) {
      if (c == cur || c == q) continue;
      const int o = sign * math::orientation_sign_2d(pos(cur), pos(q), pos(c), axis);
      if (o < 0 || (o == 0 && farther(pos(cur), pos(q), pos(c)))) q = c;
    }
    if (q == start) break;
    out.push_back(q);
    cur = q;
  }
  return out;
}

// Points of the set in a k-d tree of boxes (duplicates left out), for the
// search of the extreme plane: a box whose eight corners lie strictly inside
// the current plane holds no point that could change the result.
//
// Beside its box each node keeps a cylinder around its points: axis u
// through their mean c (u points from the mean of the whole set to c, so
// for a node of points near the surface it stands across the surface),
// extent [amin, amax] along u and radius rho about it. Against a plane that
// nearly touches the surface the cylinder is far thinner than the box.
struct KdNode {
  ExactPoint lo{}, hi{};
  double c[3] = {0, 0, 0}, u[3] = {0, 0, 0};
  double amin = 0, amax = 0, rho = 0;
  int32_t left = -1, right = -1;  // children, or -1 for a leaf
  int32_t begin = 0, end = 0;     // leaf: its points in `ids`
};

struct KdTree {
  std::vector<KdNode> nodes;
  std::vector<int32_t> ids;
  std::vector<ExactPoint> pts;  // the points of `ids`, leaf by leaf
  std::vector<int32_t> stack;   // scratch of the searches

  int32_t build(const PointSet& ps, int32_t b, int32_t e) {
    KdNode node;
    node.begin = b;
    node.end = e;
    node.lo = node.hi = ps[ids[static_cast<size_t>(b)]];
    for (int32_t k = b; k < e; ++k)
      for (size_t c = 0; c < 3; ++c) {
        node.lo[c] = std::min(node.lo[c], ps[ids[static_cast<size_t>(k)]][c]);
        node.hi[c] = std::max(node.hi[c], ps[ids[static_cast<size_t>(k)]][c]);
      }
    const double cnt = static_cast<double>(e - b);
    for (int32_t k = b; k < e; ++k)
      for (size_t q = 0; q < 3; ++q) node.c[q] += ps[ids[static_cast<size_t>(k)]][q] / cnt;
    double len = 0.0;
    for (size_t q = 0; q < 3; ++q) {
      node.u[q] = node.c[q] - mean[q];
      len += node.u[q] * node.u[q];
    }
    len = sqrt(len);
    if (len > 0.0) {
      for (double& x : node.u) x /= len;
    } else {
      node.u[0] = 1.0;
      node.u[1] = node.u[2] = 0.0;
    }
    for (int32_t k = b; k < e; ++k) {
      const ExactPoint& p = ps[ids[static_cast<size_t>(k)]];
      const double d[3] = {p[0] - node.c[0], p[1] - node.c[1], p[2] - node.c[2]};
      const double a = d[0] * node.u[0] + d[1] * node.u[1] + d[2] * node.u[2];
      const double r2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2] - a * a;
      node.amin = std::min(node.amin, a);
      node.amax = std::max(node.amax, a);
      node.rho = std::max(node.rho, sqrt(std::max(r2, 0.0)));
    }
    // Room for the rounding of these sums.
    const double slack = 1e-12 * (sqrt(node.c[0] * node.c[0] + node.c[1] * node.c[1] + node.c[2] * node.c[2]) +
                                  node.amax - node.amin + node.rho);
    node.amin -= slack;
    node.amax += slack;
    node.rho += slack;
    const auto at = static_cast<int32_t>(nodes.size());
    nodes.push_back(node);
    if (e - b > 16) {
      size_t axis = 0;
      for (size_t c = 1; c < 3; ++c)
        if (node.hi[c] - node.lo[c] > node.hi[axis] - node.lo[axis]) axis = c;
      const int32_t mid = b + (e - b) / 2;
      std::nth_element(ids.begin() + b, ids.begin() + mid, ids.begin() + e,
                       [&](int32_t i, int32_t j) { return ps[i][axis] < ps[j][axis]; });
      const int32_t l = build(ps, b, mid);
      const int32_t r = build(ps, mid, e);
      nodes[static_cast<size_t>(at)].left = l;
      nodes[static_cast<size_t>(at)].right = r;
    }
    return at;
  }

  double mean[3] = {0, 0, 0};

  explicit KdTree(const PointSet& ps) {
    for (int32_t i = 1; i <= ps.n; ++i)
      if (!ps.duplicate[static_cast<size_t>(i)]) ids.push_back(i);
    for (int32_t i : ids)
      for (size_t q = 0; q < 3; ++q) mean[q] += ps[i][q] / static_cast<double>(ids.size());
    nodes.reserve(ids.size() / 2 + 8);
    if (!ids.empty()) build(ps, 0, static_cast<int32_t>(ids.size()));
    pts.reserve(ids.size());
    for (int32_t i : ids) pts.push_back(ps[i]);
  }
};

double box_gap(const KdNode& n, const ExactPoint& m) {
  double d = 0.0;
  for (size_t c = 0; c < 3; ++c) {
    const double g = m[c] < n.lo[c] ? n.lo[c] - m[c] : (m[c] > n.hi[c] ? m[c] - n.hi[c] : 0.0);
    d += g * g;
  }
  return d;
}

// What a wrapping step works on: the edge from A to B (B may stand off the
// set in the spare slot 0), `side` +1 when the faces point out of the set
// and -1 while they point into it (the start face), and the fold: points in
// the face's own plane on its side of AB are no candidates.
struct StepEdge {
  const PointSet& ps;
  int32_t A, B;
  int side;
  int32_t fold;
  int fold_axis = 0, fold_sign = 0;
  bool has_fold = false;

  StepEdge(const PointSet& p, int32_t a, int32_t b, int sd, int32_t f) : ps(p), A(a), B(b), side(sd), fold(f) {
    has_fold = fold != 0 && plane_axis(ps[A], ps[B], ps[fold], fold_axis, fold_sign);
  }
  bool candidate(int32_t i) const { return i != A && i != B && !ps.duplicate[static_cast<size_t>(i)]; }
  // Points on the line AB, and fold points, cannot start the search.
  bool unusable(int32_t i) const {
    const ExactPoint& pa = ps[A];
    const ExactPoint& pb = ps[B];
    if (i == fold) return true;
    if (collinear(pa, pb, ps[i])) return true;
    return has_fold && math::orientation_sign(pa, pb, ps[fold], ps[i]) == 0 &&
           math::orientation_sign_2d(pa, pb, ps[i], fold_axis) == fold_sign;
  }
};

// The extreme plane (A, B, D) and the points exactly in it beyond AB.
struct Extreme {
  int32_t D = 0;
  int axis = 0, sign = 0;
  math::OrientedPlane plane;
  std::vector<int32_t> group;

  void take(const StepEdge& st, int32_t d) {
    D = d;
    plane_axis(st.ps[st.A], st.ps[st.B], st.ps[D], axis, sign);
    plane = math::OrientedPlane(st.ps[st.A], st.ps[st.B], st.ps[D]);
    group.clear();
  }
  // Point i at pi against the current plane (duplicates are no
  // candidates).
  void visit(const StepEdge& st, int32_t i, const ExactPoint& pi) {
    if (i == D || i == st.A || i == st.B) return;
    const ExactPoint& pa = st.ps[st.A];
    const ExactPoint& pb = st.ps[st.B];
    const int o = st.side * plane.sign(pi);
    if (o > 0)
      take(st, i);
    else if (o == 0 && math::orientation_sign_2d(pa, pb, pi, axis) == sign)
      group.push_back(i);
  }
};

// The plain step: the smallest single-precision angle between the new
// face's normal and m gives the first choice, then one exact pass over the
// candidates in ascending number.
bool extreme_plain(const StepEdge& st, const Position& m, Extreme& ex) {
  const PointSet& ps = st.ps;
  const ExactPoint& pa = ps[st.A];
  const ExactPoint& pb = ps[st.B];
  const math::Vec3R4 d1{static_cast<float>(pb[0] - pa[0]), static_cast<float>(pb[1] - pa[1]),
                        static_cast<float>(pb[2] - pa[2])};
  const math::Vec3R4 mf{static_cast<float>(m[0]), static_cast<float>(m[1]), static_cast<float>(m[2])};
  const double mod2 = math::calculemodvecr4(mf);
  double min_angle = kStartAngle;
  int32_t next_point = 0;
  int32_t first_usable = 0;
  for (int32_t i = 1; i <= ps.n; ++i) {
    if (!st.candidate(i)) continue;
    const ExactPoint& pc = ps[i];
    const math::Vec3R4 d2{static_cast<float>(pc[0] - pa[0]), static_cast<float>(pc[1] - pa[1]),
                          static_cast<float>(pc[2] - pa[2])};
    const math::Vec3R4 nn = math::calculeprodvec_r4(d1, d2);
    const double escalar = math::calculeprodeescr4(nn, mf);
    double angle = 0.0;
    if (escalar == 0.0) {
      angle = math::kRightAngle;
    } else {
      const double mod1 = math::calculemodvecr4(nn);
      double c = escalar / (mod1 * mod2);
      if (c > 1.0) c = 1.0;
      if (c < -1.0) c = -1.0;
      angle = acos(c);
    }
    if (min_angle > angle && angle >= 0.0) {
      if (st.unusable(i)) continue;
      min_angle = angle;
      next_point = i;
    } else if (first_usable == 0 && !st.unusable(i)) {
      first_usable = i;
    }
  }
  if (next_point == 0) next_point = first_usable;
  if (next_point == 0) return false;
  ex.take(st, next_point);
  for (int32_t i = 1; i <= ps.n; ++i)
    if (!ps.duplicate[static_cast<size_t>(i)]) ex.visit(st, i, ps[i]);
  return true;
}

// The start of the indexed step: of the usable points in the leaf nearest
// the edge's middle, the one whose plane through AB leaves the fewest of
// that leaf outside; failing that, the first usable point by number; 0 when
// no point is usable.
int32_t indexed_start(const StepEdge& st, const KdTree& tree) {
  const PointSet& ps = st.ps;
  const ExactPoint& pa = ps[st.A];
  const ExactPoint& pb = ps[st.B];
  const ExactPoint mid{0.5 * (pa[0] + pb[0]), 0.5 * (pa[1] + pb[1]), 0.5 * (pa[2] + pb[2])};
  int32_t n = 0;
  while (tree.nodes[static_cast<size_t>(n)].left >= 0) {
    const KdNode& node = tree.nodes[static_cast<size_t>(n)];
    n = box_gap(tree.nodes[static_cast<size_t>(node.left)], mid) <=
                box_gap(tree.nodes[static_cast<size_t>(node.right)], mid)
            ? node.left
            : node.right;
  }
  const KdNode& leaf = tree.nodes[static_cast<size_t>(n)];
  int32_t start = 0;
  for (int32_t k = leaf.begin; k < leaf.end; ++k) {
    const int32_t i = tree.ids[static_cast<size_t>(k)];
    if (!st.candidate(i) || st.unusable(i)) continue;
    if (start == 0 || st.side * math::orientation_sign(pa, pb, ps[start], ps[i]) > 0) start = i;
  }
  for (int32_t i = 1; i <= ps.n && start == 0; ++i)
    if (st.candidate(i) && !st.unusable(i)) start = i;
  return start;
}

// How far a node may reach outside the current extreme plane, relative to
// its size; below kInside it lies inside. A box lies inside when its corner
// farthest along the plane's normal (taken towards the outside) is below the
// plane by more than the rounding of this double estimate can reach; any
// other box is searched. The normal is formed again whenever the plane's
// third point has changed.
constexpr double kInside = -1e-10;

struct PlaneReach {
  const StepEdge& st;
  const Extreme& ex;
  double nrm[3] = {0, 0, 0}, perm[3] = {0, 0, 0};
  int32_t normal_of = 0;  // the third point the normal belongs to

  void set_normal() {
    const ExactPoint& pa = st.ps[st.A];
    const ExactPoint& pb = st.ps[st.B];
    const ExactPoint& pd = st.ps[ex.D];
    const double u[3] = {pb[0] - pa[0], pb[1] - pa[1], pb[2] - pa[2]};
    const double v[3] = {pd[0] - pa[0], pd[1] - pa[1], pd[2] - pa[2]};
    for (int k = 0; k < 3; ++k) {
      const int i = (k + 1) % 3, j = (k + 2) % 3;
      nrm[k] = st.side * (u[i] * v[j] - u[j] * v[i]);
      perm[k] = fabs(u[i] * v[j]) + fabs(u[j] * v[i]);
    }
    normal_of = ex.D;
  }

  double operator()(const KdNode& n) {
    if (normal_of != ex.D) set_normal();
    const ExactPoint& pa = st.ps[st.A];
    double value = 0.0, scale = 0.0;
    for (int k = 0; k < 3; ++k) {
      const double w = (nrm[k] >= 0.0 ? n.hi[k] : n.lo[k]) - pa[k];
      value += w * nrm[k];
      scale += fabs(w) * (fabs(nrm[k]) + perm[k]);
    }
    if (value < -1e-14 * scale) return -1.0;
    // The cylinder: its highest point along the normal.
    double cn = 0.0, un = 0.0, nn = 0.0, reach = 0.0;
    for (int k = 0; k < 3; ++k) {
      cn += (n.c[k] - pa[k]) * nrm[k];
      un += n.u[k] * nrm[k];
      nn += nrm[k] * nrm[k];
      reach += fabs(n.c[k] - pa[k]);
    }
    const double top = cn + std::max(n.amin * un, n.amax * un) + n.rho * sqrt(std::max(nn - un * un, 0.0));
    const double size = (reach + fabs(n.amin) + fabs(n.amax) + n.rho) * (sqrt(nn) + perm[0] + perm[1] + perm[2]);
    return size > 0.0 ? top / size : 0.0;
  }
};

// The tree's pass over the boxes that may reach outside the extreme plane,
// each point of a leaf visited against the plane as it stands.
void search_tree(const StepEdge& st, KdTree& tree, Extreme& ex) {
  PlaneReach reach_out{st, ex};
  tree.stack.clear();
  tree.stack.push_back(0);
  while (!tree.stack.empty()) {
    const KdNode& n = tree.nodes[static_cast<size_t>(tree.stack.back())];
    tree.stack.pop_back();
    if (reach_out(n) < kInside) continue;
    if (n.left < 0) {
      for (int32_t k = n.begin; k < n.end; ++k)
        ex.visit(st, tree.ids[static_cast<size_t>(k)], tree.pts[static_cast<size_t>(k)]);
      continue;
    }
    // The child that may reach farther out is searched first.
    const double rl = reach_out(tree.nodes[static_cast<size_t>(n.left)]);
    const double rr = reach_out(tree.nodes[static_cast<size_t>(n.right)]);
    if (rl >= rr) {
      if (rr >= kInside) tree.stack.push_back(n.right);
      if (rl >= kInside) tree.stack.push_back(n.left);
    } else {
      if (rl >= kInside) tree.stack.push_back(n.left);
      tree.stack.push_back(n.right);
    }
  }
}

// The indexed step: a usable point near the edge starts the search, and the
// tree passes over every box that lies strictly inside the current plane.
// Whatever the start, the extreme plane through AB and its points are the
// same as those of the plain step.
bool extreme_indexed(const StepEdge& st, KdTree& tree, Extreme& ex) {
  if (tree.nodes.empty()) return false;
  const int32_t start = indexed_start(st, tree);
  if (start == 0) return false;
  ex.take(st, start);
  search_tree(st, tree, ex);
  return true;
}

// The wrapping step for the edge from A to B of a face whose stored normal
// is m: the corners r1 ... rk that follow B on the polygon of the extreme
// plane (one corner when the plane holds no other point), or nothing when no
// point is left.
std::vector<int32_t> wrap_step(const PointSet& ps, KdTree* tree, int32_t A, int32_t B, const Position& m, int side,
                               int32_t fold) {
  const StepEdge st(ps, A, B, side, fold);
  Extreme ex;
  if (!(tree != nullptr ? extreme_indexed(st, *tree, ex) : extreme_plain(st, m, ex))) return {};
  if (ex.group.empty()) return {ex.D};
  // Ascending numbers, as the plain pass gathers them.
  std::vector<int32_t> group = ex.group;
  group.push_back(ex.D);
  group.push_back(A);
  group.push_back(B);
  const std::vector<int32_t> corners =
      polygon_corners(group, A, ex.axis, ex.sign, [&](int32_t i) -> const ExactPoint& { return ps[i]; });
  // corners: A, B, r1, ..., rk
  return std::vector<int32_t>(corners.begin() + 2, corners.end());
}

[[noreturn]] void refuse(const std::string& why) {
  errormensagensshape(4, "positions.dat: " + why);
  kit::check_failed("code 4 returned");  // not reached: code 4 ends the run
}

// Largest distance of a point from the line through a and b, and from the
// plane through a, b and c (double, for the refusals of thin sets only).
double off_line(const PointSet& ps, const ExactPoint& a, const ExactPoint& b) {
  const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  const double lu = sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
  double worst = 0.0;
  for (int32_t i = 1; i <= ps.n; ++i) {
    const double w[3] = {ps[i][0] - a[0], ps[i][1] - a[1], ps[i][2] - a[2]};
    const double c[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
    worst = std::max(worst, sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]) / lu);
  }
  return worst;
}
double off_plane(const PointSet& ps, const ExactPoint& a, const ExactPoint& b, const ExactPoint& c) {
  const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
  const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  const double ln = sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  double worst = 0.0;
  for (int32_t i = 1; i <= ps.n; ++i) {
    const double w[3] = {ps[i][0] - a[0], ps[i][1] - a[1], ps[i][2] - a[2]};
    worst = std::max(worst, fabs(n[0] * w[0] + n[1] * w[1] + n[2] * w[2]) / ln);
  }
  return worst;
}

// Whether vertices 1, 2, 3 span a face of the hull.
bool first_three_span_a_face(const PointSet& ps) {
  if (ps.duplicate[2] || ps.duplicate[3]) return false;
  int axis = 0, sign = 0;
  if (!plane_axis(ps[1], ps[2], ps[3], axis, sign)) return false;
  bool above = false, below = false;
  std::vector<int32_t> flat;
  for (int32_t i = 1; i <= ps.n; ++i) {
    if (ps.duplicate[static_cast<size_t>(i)]) continue;
    const int o = math::orientation_sign(ps[1], ps[2], ps[3], ps[i]);
    above = above || o > 0;
    below = below || o < 0;
    if (o == 0) flat.push_back(i);
  }
  if (above && below) return false;
  // The lowest point by x, y, z is a corner of the flat polygon.
  int32_t start = flat.front();
  for (int32_t i : flat)
    if (ps[i] < ps[start]) start = i;
  const auto corners = polygon_corners(flat, start, axis, sign, [&](int32_t i) -> const ExactPoint& { return ps[i]; });
  for (int32_t v : {1, 2, 3})
    if (std::find(corners.begin(), corners.end(), v) == corners.end()) return false;
  return true;
}

}  // namespace

// ---- Queue ---------------------------------------------------------------------

void pushqueue(tqueue& in_queue, int32_t in_iindex, int32_t p1, int32_t p2, int32_t p3) {
  auto* node = new (std::nothrow) tqueue();
  if (node == nullptr) errormensagensshape(2, "pushQueue ");
  node->iindex = in_iindex;
  node->p1 = p1;
  node->p2 = p2;
  node->p3 = p3;
  if (in_queue.next == nullptr)
    in_queue.next = node;
  else
    in_queue.tail->next = node;
  in_queue.tail = node;
}

void popqueue(tqueue& in_queue, int32_t& out_iindex) {
  tqueue* first = in_queue.next;
  if (first == nullptr) {
    out_iindex = 0;
    return;
  }
  out_iindex = first->iindex;
  in_queue.next = first->next;
  if (in_queue.next == nullptr) in_queue.tail = nullptr;
  delete first;
}

void searchqueue(const tqueue& in_queue, int32_t p1, int32_t p2, int32_t p3, int32_t& out_iindex) {
  out_iindex = 0;
  for (const tqueue* n = in_queue.next; n != nullptr; n = n->next) {
    kit::say(p1, p2, p3, "///", n->p1, n->p2, n->p3);
    if ((p1 == n->p2 && p2 == n->p1) || (p1 == n->p3 && p2 == n->p2)) {
      kit::say("A");
    } else if (p2 == n->p2 && p3 == n->p3) {
      kit::say("B");
    } else if (p1 == n->p1 && p3 == n->p3) {
      kit::say("C");
    } else {
      continue;
    }
    out_iindex = n->iindex;
    return;
  }
}

Position find_versor(const Position& point1, const Position& point2) {
  const double d = genericfunctions::distance_points_3d_ar8(point1, point2);
  return {(point2[0] - point1[0]) / d, (point2[1] - point1[1]) / d, (point2[2] - point1[2]) / d};
}

// ---- Mesh steps ------------------------------------------------------------------

void build_face_trigonal(tshape& o_shape, int32_t num_face, int32_t vertex_1, int32_t vertex_2, int32_t vertex_3) {
  build_face(o_shape, num_face, vertex_1, vertex_2, vertex_3, nullptr);
}

void insert_edge_rand(tshape& o_shape, int32_t vertex_1, int32_t vertex_2, int32_t face_1) {
  kit::check(o_shape.ring_edge != nullptr, "edge ring header (insert_edge_rand)");
  attach_edge(o_shape, vertex_1, vertex_2, face_1, joining_by_walk(o_shape, vertex_1, vertex_2), nullptr);
}

void search_free_edges(tshape& o_shape, int32_t iindex_edge, int32_t& vertex_1, int32_t& vertex_2) {
  if (rings::first_node<tedge>(o_shape) == nullptr) return;
  const tedge* e = rings::find_anywhere<tedge>(o_shape, iindex_edge);
  if (e != nullptr && e->face_right == nullptr) {
    vertex_1 = e->v_end->iindex;
    vertex_2 = e->v_init->iindex;
  } else {
    vertex_1 = 0;
    vertex_2 = 0;
  }
}

void search_edges_free_in_face(tshape& o_shape, int32_t iindex_face, kit::MatrixI4& vertexs) {
  if (rings::first_node<tface>(o_shape) == nullptr) {
    errormensagensshape(9, "faces (search_edges_free_in_face)");
    return;
  }
  const tface* f = rings::find_anywhere<tface>(o_shape, iindex_face);
  if (f == nullptr) {
    errormensagensshape(9, "faces. This face not exist. (search_edges_free_in_face)");
    return;
  }
  kit::ArrayI4 edges;
  edges.allocate(3);
  get_3borders_faces(*f, edges);
  for (int32_t j = 1; j <= 3; ++j) {
    int32_t a = 0, b = 0;
    search_free_edges(o_shape, edges(j), a, b);
    vertexs(j, 1) = a;
    vertexs(j, 2) = b;
  }
}

// ---- The wrap of the point file ------------------------------------------------

namespace {

// The point file sorted by z, y and x, as the mesh's vertices and as exact
// points, each point equal to the one before it marked; the mesh may hold
// up to n^2 faces and edges.
PointSet load_points(tshape& s) {
  kit::MatrixR8 points;
  read_position3d(points);
  const int32_t n = points.rows();
  mergesort(1, n + 1, points);
  PointSet ps;
  ps.n = n;
  ps.p.assign(static_cast<size_t>(n) + 1, ExactPoint{0.0, 0.0, 0.0});
  ps.duplicate.assign(static_cast<size_t>(n) + 1, 0);
  for (int32_t i = 1; i <= n; ++i) {
    const kit::ArrayR8 row = genericfunctions::mt2ar_r8(points, i);
    ps.p[static_cast<size_t>(i)] = {row(1), row(2), row(3)};
    insert_vertex(s, i, {row(1), row(2), row(3)});
    ps.duplicate[static_cast<size_t>(i)] = i > 1 && ps[i] == ps[i - 1];
  }
  const int64_t nn = static_cast<int64_t>(n) * n;
  const auto cap = static_cast<int32_t>(std::min<int64_t>(nn, std::numeric_limits<int32_t>::max()));
  s.n_vertexs = n;
  s.n_faces = cap;
  s.n_edges = cap;
  s.n_maxvertex_infaces = 3;
  genericfunctions::deallocatemt_r8(points);
  return ps;
}

// The refusals of a set of fewer than four different points or of a spread
// outside 1e-6 to 1e6; the distance within which the set counts as flat or
// thin, 1e-6 of the diagonal of its box.
double thin_distance(const PointSet& ps) {
  int32_t different = 0;
  for (int32_t i = 1; i <= ps.n; ++i)
    if (!ps.duplicate[static_cast<size_t>(i)]) ++different;
  if (different < 4)
    refuse(std::to_string(different) + " different points; the hull needs at least 4 not in one plane");
  ExactPoint lo = ps[1], hi = ps[1];
  for (int32_t i = 2; i <= ps.n; ++i)
    for (int k = 0; k < 3; ++k) {
      lo[k] = std::min(lo[k], ps[i][k]);
      hi[k] = std::max(hi[k], ps[i][k]);
    }
  const double diagonal = sqrt((hi[0] - lo[0]) * (hi[0] - lo[0]) + (hi[1] - lo[1]) * (hi[1] - lo[1]) +
                               (hi[2] - lo[2]) * (hi[2] - lo[2]));
  if (!(diagonal >= 1e-6 && diagonal <= 1e6)) refuse("the points spread over less than 1e-6 or more than 1e6");
  return 1e-6 * diagonal;
}

// Face 1: vertices 1, 2, 3 when they span a face of the hull; otherwise
// wrapped from the plane z = z1 about the x direction through vertex 1 (the
// spare slot holds the second point of that direction). A set within `thin`
// of a line or a plane is refused. The face winds counter-clockwise seen
// from outside.
std::array<int32_t, 3> first_face(PointSet& ps, KdTree* tree, double thin) {
  std::array<int32_t, 3> f1 = {1, 2, 3};
  if (!first_three_span_a_face(ps)) {
    ps.p[0] = {ps[1][0] + 1.0, ps[1][1], ps[1][2]};
    const std::vector<int32_t> r = wrap_step(ps, tree, 1, 0, {0.0, 0.0, 1.0}, -1, 0);
    if (r.empty()) refuse("all points lie on one line");
    const int32_t j = r.back();
    const Position m{0.0, -(ps[j][2] - ps[1][2]), ps[j][1] - ps[1][1]};
    const std::vector<int32_t> r2 = wrap_step(ps, tree, 1, j, m, -1, 0);
    if (r2.empty()) refuse("all points lie on one line");
    f1[1] = j;
    f1[2] = r2.front();
  }
  if (off_line(ps, ps[f1[0]], ps[f1[1]]) <= thin) refuse("all points lie on one line");
  if (off_plane(ps, ps[f1[0]], ps[f1[1]], ps[f1[2]]) <= thin) refuse("all points lie in one plane");
  for (int32_t i = 1; i <= ps.n; ++i) {
    const int o = math::orientation_sign(ps[f1[0]], ps[f1[1]], ps[f1[2]], ps[i]);
    if (o == 0) continue;
    if (o > 0) std::swap(f1[1], f1[2]);
    break;
  }
  return f1;
}

// The wrap from face 1: each face taken from the queue has its free edges
// closed by the fans of their extreme planes, whose faces join the queue.
struct Wrap {
  tshape& s;
  const PointSet& ps;
  KdTree* tree;
  WrapState st;
  tqueue queue;
  int32_t last_face = 0;

  // A new face A, b, c, queued.
  void add_face(int32_t a, int32_t b, int32_t c) {
    ++last_face;
    pushqueue(queue, last_face, a, b, c);
    build_face(s, last_face, a, b, c, &st);
  }

  // The free edge from A to B of face `face`, closed by the fan of faces
  // A, B, r1; A, r1, r2; ... of its extreme plane.
  void close_edge(int32_t face, int32_t A, int32_t B) {
    int32_t n_borders = 0, first_edge = 0, reference = 0;
    Position m{};
    get_info_face(s, face, n_borders, first_edge, m, reference);
    int32_t fold = 0;
    for (int32_t v : st.corners[static_cast<size_t>(face)])
      if (v != A && v != B) fold = v;
    const std::vector<int32_t> fan = wrap_step(ps, tree, A, B, m, +1, fold);
    if (fan.empty()) {
      int32_t edge = 0;
      st.gather(A, B);
      for (const tedge* e : st.joining) edge = e->iindex;
      refuse("the wrap did not close, edge " + std::to_string(edge));
    }
    int32_t prev = B;
    for (int32_t r : fan) {
      add_face(A, prev, r);
      prev = r;
    }
  }

  void run(const std::array<int32_t, 3>& f1) {
    st.corners.reserve(static_cast<size_t>(2 * ps.n + 8));
    add_face(f1[0], f1[1], f1[2]);
    kit::MatrixI4 vertexs_free;
    vertexs_free.allocate(3, 2);
    for (;;) {
      int32_t face = 0;
      popqueue(queue, face);
      if (face == 0) break;
      search_edges_free_in_face(s, face, vertexs_free);
      for (int32_t j = 1; j <= 3; ++j) {
        const int32_t A = vertexs_free(j, 1);
        const int32_t B = vertexs_free(j, 2);
        if (A != 0 && B != 0) close_edge(face, A, B);
      }
    }
  }

  // Closing check: every edge with two faces, none claimed three times.
  void check_closed() {
    if (st.fault_edge != 0) refuse("the wrap did not close, edge " + std::to_string(st.fault_edge));
    if (tedge* first = rings::first_node<tedge>(s)) {
      tedge* e = first;
      do {
        if (e->face_right == nullptr) refuse("the wrap did not close, edge " + std::to_string(e->iindex));
        e = e->next;
      } while (e != first);
    }
  }
};

}  // namespace

void giftwrap(tshape& o_shape_rand, WrapSearch search) {
  tshape& s = o_shape_rand;
  PointSet ps = load_points(s);
  const double thin = thin_distance(ps);
  std::optional<KdTree> tree;
  if (search == WrapSearch::indexed) tree.emplace(ps);
  KdTree* tree_or_null = tree ? &*tree : nullptr;
  const std::array<int32_t, 3> f1 = first_face(ps, tree_or_null, thin);

  Wrap wrap{s, ps, tree_or_null, {}, {}};
  wrap.run(f1);
  wrap.check_closed();
  s.n_faces = wrap.last_face;
  get_info_num_edges(s, s.n_edges);
  s.poli_name = kit::fixed("random_positions", kPoliNameLen);
}

void loadvariablesgiftwrapshape(tshape& in_shape, int32_t& num_shape, int32_t& n_vertexs, int32_t& n_edges,
                                int32_t& n_faces, int32_t& n_maxvertex_infaces, std::string& poli_name,
                                kit::MatrixI4& list_faces, kit::MatrixR8& matrix_vertexs) {
  num_shape = in_shape.iindex;
  n_vertexs = in_shape.n_vertexs;
  n_faces = in_shape.n_faces;
  n_edges = in_shape.n_edges;
  poli_name = in_shape.poli_name;
  getvertices(in_shape, matrix_vertexs);
  // Every face's corners; the widest face sets the columns.
  std::vector<kit::ArrayI4> rows(static_cast<size_t>(std::max(n_faces, 0)));
  for (int32_t i = 1; i <= n_faces; ++i) {
    get_list_vertices_face(in_shape, i, rows[static_cast<size_t>(i - 1)]);
    in_shape.n_maxvertex_infaces = std::max(in_shape.n_maxvertex_infaces, rows[static_cast<size_t>(i - 1)].length());
  }
  genericfunctions::allocatemt_i(list_faces, n_faces, in_shape.n_maxvertex_infaces + 1);
  list_faces.fill(0);
  for (int32_t i = 1; i <= n_faces; ++i) {
    const kit::ArrayI4& r = rows[static_cast<size_t>(i - 1)];
    for (int32_t k = 1; k <= r.length(); ++k) list_faces(i, k) = r(k);
  }
  n_maxvertex_infaces = in_shape.n_maxvertex_infaces;
}

}  // namespace cshape
