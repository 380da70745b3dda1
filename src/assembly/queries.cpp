/*
 * Looks up stored facts about the cage's edges and linkers by number and copies them into the
 * caller's output arguments; the cage and its lists are only read. The single-item lookups share
 * one rule: when the number is not found, the outputs keep whatever the caller put there, so set
 * them beforehand if absence must be noticed. Some also print an error line, but none returns a
 * status. The edge residue queries go through one shared function, and the position query through
 * a helper that picks the right strand end.
 */
#include "assembly/queries.hpp"

#include "runtime/format.hpp"
#include "util/linkedlist.hpp"

namespace polyhedra {

// Gathers the matching linker numbers in a temporary list first, since their count is unknown
// until the whole ring has been visited, then turns that list into the array.
void getlistlinkers2vertex(const tlist_linkers& in_linker, int32_t in_vertex, kit::ArrayI4& list_linkers) {
  genericfunctions::tlinkedlist found;
  genericfunctions::initlinkedlist(found);
  int32_t count = 0;
  in_linker.for_each([&](const tstructure_linker& l) {
    // The key counts matches from 1, while the value is the linker's own number: if linkers 4 and
    // 9 match in that order, the entries are (1, 4) and (2, 9).
    if (l.vertex == in_vertex) genericfunctions::insertvaluelinkedlist_i4(found, ++count, l.iindex);
  });
  genericfunctions::linkedlist2arr(found, list_linkers);
  genericfunctions::destroylinkedlist(found);
}

void getvertex2linker(const tlist_linkers& in_linker, int32_t num_linker, int32_t& vertex) {
  if (const tstructure_linker* l = in_linker.find(num_linker)) vertex = l->vertex;
}

// Gives the first and last residue of strand a, then those of strand b.
void get_points_structures4edge(const tpolyhedra& o_polyhedra, int32_t num_edge, int32_t& postiona_1,
                                int32_t& postiona_2, int32_t& postionb_1, int32_t& postionb_2) {
  const tstructure_edge* e = o_polyhedra.list_structures_edge.find(num_edge);
  if (e == nullptr) return;
  postiona_1 = e->res_0_a;
  postiona_2 = e->res_end_a;
  postionb_1 = e->res_0_b;
  postionb_2 = e->res_end_b;
}

void getnumres4edge(const tpolyhedra& o_polyhedra, int32_t num_edge, int32_t& res_0_a, int32_t& res_end_a,
                    int32_t& res_0_b, int32_t& res_end_b) {
  get_points_structures4edge(o_polyhedra, num_edge, res_0_a, res_end_a, res_0_b, res_end_b);
}

void getextremeresstruturesedge(const tpolyhedra& o_polyhedra, int32_t num_edge, int32_t& res_0_a,
                                int32_t& res_end_a, int32_t& res_0_b, int32_t& res_end_b) {
  get_points_structures4edge(o_polyhedra, num_edge, res_0_a, res_end_a, res_0_b, res_end_b);
}

void getsequencelinkers(const tpolyhedra& in_polyhedra, int32_t num_linker, kit::ArrayC& asequence,
                        int32_t* res_0, int32_t* res_end) {
  const tstructure_linker* l = in_polyhedra.list_linker.find(num_linker);
  if (l == nullptr) {
    kit::say("ERROR: there isn't list of the linkers (getSequenceLinkers)");
    return;
  }
  asequence = l->asequence;
  // The residue outputs are optional; a null pointer skips them.
  if (res_0 != nullptr) *res_0 = l->res_0;
  if (res_end != nullptr) *res_end = l->res_end;
}

void getprevnextedges2linker(const tpolyhedra& in_polyhedra, int32_t num_linker, int32_t& res_0, int32_t& res_end,
                             int32_t& res_prev, int32_t& res_next, int32_t* edge_prev, int32_t* edge_next) {
  const tstructure_linker* l = in_polyhedra.list_linker.find(num_linker);
  if (l == nullptr) {
    kit::say("ERROR: there isn't list of the linkers (getPrevNextEdges2Linker)");
    return;
  }
  res_0 = l->res_0;
  res_end = l->res_end;
  res_prev = l->res_prev;
  res_next = l->res_next;
  if (edge_prev != nullptr) *edge_prev = l->edge_prev;
  if (edge_next != nullptr) *edge_next = l->edge_next;
}

// Returns a pointer into in_edge, so it is valid only as long as that edge. The residue must be
// the requested end of one of the two strands: asking for the first end with the number of a last
// residue gives null. Strand a is tested before b.
const std::array<float, 3>* strandendposition(const tstructure_edge& in_edge, int32_t in_res, tstrandend end,
                                              bool in_fixed) {
  const tstructure_edge& e = in_edge;
  if (end == tstrandend::first) {
    if (in_res == e.res_0_a) return in_fixed ? &e.fix_position_0_a : &e.position_0_a;
    if (in_res == e.res_0_b) return in_fixed ? &e.fix_position_0_b : &e.position_0_b;
  } else {
    if (in_res == e.res_end_a) return in_fixed ? &e.fix_position_end_a : &e.position_end_a;
    if (in_res == e.res_end_b) return in_fixed ? &e.fix_position_end_b : &e.position_end_b;
  }
  return nullptr;
}

void getposstruturesedge(const tpolyhedra& o_polyhedra, int32_t num_edge, int32_t in_res, tstrandend end,
                         std::array<float, 3>& out_position, bool in_fixed) {
  const tring_structures_edge& ring = o_polyhedra.list_structures_edge;
  // Only an empty ring is reported; an unknown edge or a residue that is not the requested end
  // passes silently.
  if (ring.empty()) {
    kit::say("ERROR: there isn't list of the edges (getPosStruturesEdge)");
    return;
  }
  const tstructure_edge* e = ring.find(num_edge);
  if (e == nullptr) return;
  if (const std::array<float, 3>* at = strandendposition(*e, in_res, end, in_fixed)) out_position = *at;
}

void getinfonormallinkers(const tpolyhedra& in_polyhedra, int32_t linker, cshape::Position& normal_face) {
  const tstructure_linker* l = in_polyhedra.list_linker.find(linker);
  if (l == nullptr) return;
  cshape::get_normal_face(in_polyhedra.o_shape, l->face, normal_face);
}

void get_length_linkers(const tlist_linkers& in_linker, kit::MatrixR8& infos) {
  const int32_t rows = infos.rows();
  int32_t visited = 0;
  in_linker.for_each([&](const tstructure_linker& l) {
    // This return leaves just the current call, so the remaining linkers are still visited but
    // skipped.
    if (visited >= rows) return;
    ++visited;
    // The row is the linker's own number, not its place in the ring: linker 3 fills row 3 even
    // when visited first.
    const int32_t k = l.iindex;
    infos(k, 1) = static_cast<double>(k);
    infos(k, 2) = l.length;
    infos(k, 3) = static_cast<double>(l.edge_prev);
    infos(k, 4) = static_cast<double>(l.edge_next);
    infos(k, 5) = l.dist_ends;
  });
}

void get_length_linkers_ato(const tlist_linkers& in_linker, kit::MatrixR8& infos) {
  get_length_linkers(in_linker, infos);
}

void getinfolinkers(const tlist_linkers& in_linker, int32_t linker, double& length, int32_t& pos_1, int32_t& pos_2,
                    int32_t& edge_1, int32_t& edge_2, double& dist_ends, int32_t* vertex) {
  const tstructure_linker* l = in_linker.find(linker);
  if (l == nullptr) return;
  length = l->length;
  // These are the residues before and after the linker, not its own first and last ones.
  pos_1 = l->res_prev;
  pos_2 = l->res_next;
  edge_1 = l->edge_prev;
  edge_2 = l->edge_next;
  dist_ends = l->dist_ends;
  if (vertex != nullptr) *vertex = l->vertex;
}

}  // namespace polyhedra
