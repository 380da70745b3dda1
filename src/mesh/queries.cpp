// Information queries by element number: vertices, the mesh's counts, edges
// and faces. They change nothing in the mesh and allocate nothing, except
// `getvertices`, which fills a matrix of the caller.
#include <cmath>
#include <string>
#include <string_view>

#include "mesh/errormensagensshape.hpp"
#include "mesh/rings.hpp"
#include "mesh/shape.hpp"
#include "runtime/format.hpp"
#include "util/allocation.hpp"

namespace cshape {

namespace {

// The element of a number by the query walk (backward for the _cw twins),
// or null after a code-9 report with `name`.
template <class N>
N* seek(const tshape& s, int32_t n, bool backward, std::string_view name) {
  N* out = nullptr;
  // Any outcome but found becomes null here, so a caller tests only the pointer; the queries below
  // then return with their output arguments as they were.
  if (rings::query<N>(s, n, backward, out) != rings::Seek::found) {
    errormensagensshape(9, name);
    return nullptr;
  }
  return out;
}

Position position_of(const tvertex* v) { return {v->x, v->y, v->z}; }

template <class N>
int32_t number_of(const N* p) {
  // A null link is given as 0, which cannot be taken for an edge or face, since renumbering counts
  // those from 1.
  return p != nullptr ? p->iindex : 0;
}

// A wing of an edge; completion sets all four on a closed solid.
const tedge& wing(const tedge* w) {
  // The corner queries read through the wing at once, so it has to be set; get_info4edges only
  // wants numbers and turns a null wing into 0 instead.
  kit::check(w != nullptr, "wing of the edge set (completed mesh)");
  return *w;
}

// Sum of the absolute coordinate differences of two points, in double.
double taxicab(const Position& p, const Position& q) {
  return (std::fabs(p[0] - q[0]) + std::fabs(p[1] - q[1])) + std::fabs(p[2] - q[2]);
}

}  // namespace

void get_first_vertice(const tshape& o_shape, Position& vertex) {
  // Only a missing ring header is announced. A header without nodes passes this test and leaves
  // `vertex` unchanged in silence.
  if (o_shape.ring_vertex == nullptr) {
    kit::say("List of vertices is empty. ");
    return;
  }
  const tvertex* first = o_shape.ring_vertex->next;
  // The first node counts only while it bears number 1; with another number in front, the caller's
  // value stays and nothing is reported.
  if (first != nullptr && first->iindex == 1) vertex = position_of(first);
}

void getvertices(const tshape& o_shape, kit::MatrixR8& out_vertices) {
  // The matrix is sized from the stored count before the ring is looked at, so an empty ring still
  // goes through the allocation but gets no row written here.
  genericfunctions::allocatemt_r8(out_vertices, o_shape.n_vertexs, 3);
  const tvertex* first = rings::first_node<tvertex>(o_shape);
  if (first == nullptr) return;
  const tvertex* v = first;
  for (;;) {
    // The row is the vertex's number, not its place in the ring: a ring running 3, 1, 2 fills row
    // 3 first. Every number must therefore lie in 1 to n_vertexs.
    out_vertices(v->iindex, 1) = v->x;
    out_vertices(v->iindex, 2) = v->y;
    out_vertices(v->iindex, 3) = v->z;
    // The ring is circular and has no null end. Testing after the row is written takes in the last
    // vertex, and a lone vertex linked to itself gives exactly one row.
    if (v->next == first) break;
    v = v->next;
  }
}

void get_info_shape(const tshape& o_shape, int32_t& iindex, int32_t& n_vertexs, int32_t& n_edges, int32_t& n_faces,
                    std::string& poli_name, double* factor_expansion) {
  iindex = o_shape.iindex;
  // These are the counts stored in the shape; no ring is walked, so code that adds or removes
  // elements has to keep them up to date.
  n_vertexs = o_shape.n_vertexs;
  n_edges = o_shape.n_edges;
  n_faces = o_shape.n_faces;
  poli_name = o_shape.poli_name;
  if (factor_expansion != nullptr) *factor_expansion = o_shape.factor_expansion;
}

void get_info_size_shape(const tshape& o_shape, int32_t& num_shape, double& r_expand) {
  num_shape = o_shape.iindex;
  r_expand = o_shape.r_expand;
}

namespace {

// Calls visit(edge) for every edge of the ring, the last one included; false,
// after a code-9 report naming `caller`, when the mesh has no edge ring.
template <class Visit>
bool walkedges(const tshape& o_shape, std::string_view caller, Visit visit) {
  // No header is an error and returns false; a header with no edges is a valid empty walk that
  // returns true without a visit.
  if (o_shape.ring_edge == nullptr) {
    errormensagensshape(9, " edges. List of edges is empty (" + std::string(caller) + ").");
    return false;
  }
  const tedge* first = o_shape.ring_edge->next;
  if (first == nullptr) return true;
  const tedge* e = first;
  for (;;) {
    visit(*e);
    if (e->next == first) break;
    e = e->next;
  }
  return true;
}

}  // namespace

void get_info_num_edges(const tshape& o_shape, int32_t& number_edges) {
  // Set before the walk, so that both kinds of empty ring answer 0. The edges are counted one by
  // one, independently of n_edges.
  number_edges = 0;
  walkedges(o_shape, "get_info_num_edges", [&](const tedge&) { ++number_edges; });
}

// Its report of an empty ring names get_info_num_edges, as that query's
// does: the two share the message.
void get_max_length_edges(const tshape& o_shape, double& max_length) {
  max_length = 0.0;
  walkedges(o_shape, "get_info_num_edges", [&](const tedge& e) {
    if (e.length > max_length) max_length = e.length;
  });
}

void get_min_length_edges(const tshape& o_shape, double& min_length) {
  // This 0 remains the answer only when no edge is visited.
  min_length = 0.0;
  bool first = true;
  walkedges(o_shape, "get_min_length_edges", [&](const tedge& e) {
    // The flag lets the first edge replace the starting 0, which no positive length could
    // undercut. Lengths 3, 2, 5 give 3, then 2, and 2 stays.
    if (first || e.length < min_length) min_length = e.length;
    first = false;
  });
}

void get_info_edge(const tshape& o_shape, int32_t num_edge, Position& vertex_1, Position& vertex_2, double& length,
                   int32_t* v_1, int32_t* v_2, int32_t* face_1, int32_t* face_2) {
  const tedge* e = seek<tedge>(o_shape, num_edge, false, " edge (get_info_edge)");
  if (e == nullptr) return;
  vertex_1 = position_of(e->v_init);
  vertex_2 = position_of(e->v_end);
  length = e->length;
  // The optional numbers go in pairs: if either pointer is null, neither is written. The face
  // numbers follow the same rule.
  if (v_1 != nullptr && v_2 != nullptr) {
    *v_1 = e->v_init->iindex;
    *v_2 = e->v_end->iindex;
  }
  if (face_1 != nullptr && face_2 != nullptr) {
    *face_1 = number_of(e->face_left);
    *face_2 = number_of(e->face_right);
  }
}

void get_info_edge_cw(const tshape& o_shape, int32_t num_edge, Position& vertex_1, Position& vertex_2, double& length,
                      int32_t* v_1, int32_t* v_2, int32_t* face_1, int32_t* face_2) {
  const tedge* e = seek<tedge>(o_shape, num_edge, true, " edge (get_info_edge_CW)");
  if (e == nullptr) return;
  // The edge is told as seen in the opposite direction, so ends and faces swap together: an edge
  // from vertex 3 to 5 with faces 2 left and 4 right is given as 5 to 3, with 4 left and 2 right.
  vertex_1 = position_of(e->v_end);
  vertex_2 = position_of(e->v_init);
  length = e->length;
  if (v_1 != nullptr && v_2 != nullptr) {
    *v_1 = e->v_end->iindex;
    *v_2 = e->v_init->iindex;
  }
  if (face_1 != nullptr && face_2 != nullptr) {
    *face_1 = number_of(e->face_right);
    *face_2 = number_of(e->face_left);
  }
}

void get_info4edges(const tshape& o_shape, int32_t num_edge, int32_t& prev_left, int32_t& prev_right,
                    int32_t& next_left, int32_t& next_right, int32_t* face_left, int32_t* face_right) {
  const tedge* e = seek<tedge>(o_shape, num_edge, false, " edge (get_info4edges)");
  if (e == nullptr) return;
  prev_left = number_of(e->prev_edge_left);
  prev_right = number_of(e->prev_edge_right);
  next_left = number_of(e->next_edge_left);
  next_right = number_of(e->next_edge_right);
  if (face_left != nullptr && face_right != nullptr) {
    *face_left = number_of(e->face_left);
    *face_right = number_of(e->face_right);
  }
}

void getleftvertex4edges(const tshape& o_shape, int32_t num_edge, Position& prev_left, Position& next_left,
                         Position* out_v_1, Position* out_v_2, int32_t* face_left, int32_t* face_right) {
  const tedge* e = seek<tedge>(o_shape, num_edge, false, " edge (getLeftVertex4edges)");
  if (e == nullptr) return;
  // An end within T (summed absolute differences) of an end of the edge is
  // the shared corner; the far end is the other one.
  const double T = static_cast<double>(1.0e-4f);
  const Position a = position_of(e->v_init);
  const Position b = position_of(e->v_end);
  const tedge& pw = wing(e->prev_edge_left);
  prev_left = position_of(pw.v_init);
  // The wing's first end is tried, and the other taken if it touches the edge. With the edge from
  // (0,0,0) to (1,0,0) and a wing from (0,0,0) to (0,1,0), v_init is at distance 0, so the corner
  // is (0,1,0).
  if (taxicab(a, prev_left) < T || taxicab(b, prev_left) < T) prev_left = position_of(pw.v_end);
  const tedge& nw = wing(e->next_edge_left);
  // Here the trial starts from v_end, the far end of a wing that leaves the edge; the test below
  // covers a wing stored the other way round.
  next_left = position_of(nw.v_end);
  if (taxicab(a, next_left) < T || taxicab(b, next_left) < T) next_left = position_of(nw.v_init);
  if (out_v_1 != nullptr && out_v_2 != nullptr) {
    *out_v_1 = a;
    *out_v_2 = b;
  }
  if (face_left != nullptr && face_right != nullptr) {
    *face_left = number_of(e->face_left);
    *face_right = number_of(e->face_right);
  }
}

void getleftvertex4edges_cw(const tshape& o_shape, int32_t num_edge, Position& prev_left, Position& next_left,
                            int32_t* face_left, int32_t* face_right) {
  const tedge* e = seek<tedge>(o_shape, num_edge, true, " edge (getLeftVertex4edges_CW)");
  if (e == nullptr) return;
  // Reversing the direction makes the previous wing the next one. The ends are fixed, with no
  // distance test, so they are the far corners only if the previous wing runs towards the edge and
  // the next one away from it.
  next_left = position_of(wing(e->prev_edge_left).v_init);
  prev_left = position_of(wing(e->next_edge_left).v_end);
  if (face_left != nullptr && face_right != nullptr) {
    *face_left = number_of(e->face_right);
    *face_right = number_of(e->face_left);
  }
}

void getrightvertex4edges(const tshape& o_shape, int32_t num_edge, Position& prev_right, Position& next_right,
                          int32_t* face_left, int32_t* face_right) {
  const tedge* e = seek<tedge>(o_shape, num_edge, false, " edge (getRightVertex4edges)");
  if (e == nullptr) return;
  // Fixed ends again, under the same condition on how the right-hand wings run.
  prev_right = position_of(wing(e->prev_edge_right).v_init);
  next_right = position_of(wing(e->next_edge_right).v_end);
  if (face_left != nullptr && face_right != nullptr) {
    *face_left = number_of(e->face_left);
    *face_right = number_of(e->face_right);
  }
}

namespace {

void face_info(const tface* f, int32_t& n_borders, int32_t& first_edge, Position& normal, int32_t& vertex_reference) {
  n_borders = f->n_borders;
  const tborder* h = f->border_edge_face;
  // The header carries no edge of its own; the first border is the node after it. A face without
  // borders gives 0.
  first_edge = h != nullptr && h->next != nullptr ? h->next->edge->iindex : 0;
  normal = f->normal;
  vertex_reference = f->vertex_reference;
}

}  // namespace

void get_info_face(const tshape& o_shape, int32_t number_face, int32_t& n_borders, int32_t& first_edge,
                   Position& normal, int32_t& vertex_reference) {
  if (const tface* f = seek<tface>(o_shape, number_face, false, " faces (get_info_face)"))
    face_info(f, n_borders, first_edge, normal, vertex_reference);
}

void get_info_face_cw(const tshape& o_shape, int32_t number_face, int32_t& n_borders, int32_t& first_edge,
                      Position& normal, int32_t& vertex_reference) {
  // Walking backward affects only the search: the normal is not reversed, and the first edge is
  // still the one after the header.
  if (const tface* f = seek<tface>(o_shape, number_face, true, " faces (get_info_face_CW)"))
    face_info(f, n_borders, first_edge, normal, vertex_reference);
}

void get_normal_face(const tshape& o_shape, int32_t number_face, Position& normal) {
  if (const tface* f = seek<tface>(o_shape, number_face, false, " faces (get_info_face)")) normal = f->normal;
}

void get_3vertex_faces(const tshape& o_shape, int32_t num_face, Position& vertex_1, Position& vertex_2,
                       Position& vertex_3) {
  // Unlike the queries through seek, a missing face or an empty border ring is not reported; the
  // three points just keep their values.
  const tface* f = rings::find_anywhere<tface>(o_shape, num_face);
  if (f == nullptr || f->border_edge_face == nullptr || f->border_edge_face->next == nullptr) return;
  const tborder* b1 = f->border_edge_face->next;
  const tedge* e1 = b1->edge;
  const tedge* e2 = b1->next->edge;
  // The first two points follow the stored direction of the edge, which may run against the face's
  // own cycle, so their order does not give the face's orientation.
  vertex_1 = position_of(e1->v_init);
  vertex_2 = position_of(e1->v_end);
  const int32_t a = e1->v_init->iindex;
  const int32_t b = e1->v_end->iindex;
  // The corner shared with the first edge is recognised by number and the other end taken: after
  // edge 4 to 7, an edge 9 to 7 gives vertex 9. If the edges share no vertex, vertex_3 is left
  // alone.
  if (e2->v_init->iindex == a || e2->v_init->iindex == b)
    vertex_3 = position_of(e2->v_end);
  else if (e2->v_end->iindex == a || e2->v_end->iindex == b)
    vertex_3 = position_of(e2->v_init);
}

void get_3borders_faces(const tface& o_face, kit::ArrayI4& edges) {
  const tborder* h = o_face.border_edge_face;
  if (h == nullptr || h->next == nullptr) {
    edges(1) = 0;
    edges(2) = 0;
    edges(3) = 0;
    return;
  }
  const tborder* b = h->next;
  edges(1) = b->edge->iindex;
  edges(2) = b->next->edge->iindex;
  // Just the first three borders are read, whatever the face's size. The ring closes on itself, so
  // a ring of two borders would give its first edge again here.
  edges(3) = b->next->next->edge->iindex;
}

}  // namespace cshape
