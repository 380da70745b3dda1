#pragma once
// Read-only lookups on the edge, linker and face records of a cage. A number
// that has no record leaves the outputs as they were; the lookups that say so
// write one line first. Every lookup by number costs O(1).
#include <array>
#include <cstdint>

#include "cage/tpolyhedra.hpp"
#include "mesh/shape.hpp"
#include "runtime/array.hpp"

namespace polyhedra {

// The numbers of the linkers at mesh vertex in_vertex, ascending; none gives
// an empty array and two code-5 reports of the general utilities.
void getlistlinkers2vertex(const tlist_linkers& in_linker, int32_t in_vertex, kit::ArrayI4& list_linkers);

void getvertex2linker(const tlist_linkers& in_linker, int32_t num_linker, int32_t& vertex);

// res_0_a, res_end_a, res_0_b, res_end_b of the edge record.
void get_points_structures4edge(const tpolyhedra& o_polyhedra, int32_t num_edge, int32_t& postiona_1,
                                int32_t& postiona_2, int32_t& postionb_1, int32_t& postionb_2);
void getnumres4edge(const tpolyhedra& o_polyhedra, int32_t num_edge, int32_t& res_0_a, int32_t& res_end_a,
                    int32_t& res_0_b, int32_t& res_end_b);
void getextremeresstruturesedge(const tpolyhedra& o_polyhedra, int32_t num_edge, int32_t& res_0_a,
                                int32_t& res_end_a, int32_t& res_0_b, int32_t& res_end_b);

// A copy of the linker's letters (and its residue range when asked).
void getsequencelinkers(const tpolyhedra& in_polyhedra, int32_t num_linker, kit::ArrayC& asequence,
                        int32_t* res_0 = nullptr, int32_t* res_end = nullptr);

void getprevnextedges2linker(const tpolyhedra& in_polyhedra, int32_t num_linker, int32_t& res_0, int32_t& res_end,
                             int32_t& res_prev, int32_t& res_next, int32_t* edge_prev = nullptr,
                             int32_t* edge_next = nullptr);

// The two ends of an edge strand a linker attaches to: its first residue,
// whose P takes the O3' of the linker that ends there (position_0_*), and
// its last residue, whose O3' takes the P of the linker that starts there
// (position_end_*). A strand of one base pair has one residue that is both,
// so a residue number alone does not say which end is meant.
enum class tstrandend { first, last };

// The attachment point of the edge strand whose `end` residue is in_res
// (strand a compared before strand b): the fixed position with in_fixed,
// else the current one; null when neither strand has in_res at that end.
const std::array<float, 3>* strandendposition(const tstructure_edge& in_edge, int32_t in_res, tstrandend end,
                                              bool in_fixed);

// strandendposition of edge num_edge copied into out_position; an absent
// edge or end leaves it as it was. Allocates nothing.
void getposstruturesedge(const tpolyhedra& o_polyhedra, int32_t num_edge, int32_t in_res, tstrandend end,
                         std::array<float, 3>& out_position, bool in_fixed = false);

// The unit normal of the linker's face.
void getinfonormallinkers(const tpolyhedra& in_polyhedra, int32_t linker, cshape::Position& normal_face);

// Row k of infos for each linker k (at most as many linkers as infos has
// rows): k, length, edge_prev, edge_next, dist_ends.
void get_length_linkers(const tlist_linkers& in_linker, kit::MatrixR8& infos);
void get_length_linkers_ato(const tlist_linkers& in_linker, kit::MatrixR8& infos);

void getinfolinkers(const tlist_linkers& in_linker, int32_t linker, double& length, int32_t& pos_1, int32_t& pos_2,
                    int32_t& edge_1, int32_t& edge_2, double& dist_ends, int32_t* vertex = nullptr);

}  // namespace polyhedra
