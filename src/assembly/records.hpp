#pragma once
// Making and completing the structure records of a cage: one edge record per
// mesh edge (the duplex on it, strand a from the first face that lists the
// edge, strand b from the second), one linker record per face corner, and one
// face record per face with its segments in strand order.
//
// Sequences are 1-based arrays of one-letter elements. A sequence whose first
// letter is '*' asks for random bases, one deviate per letter (in `draw`, or
// from the program's generator when it is null); any other sequence is copied
// and must hold only real letters: the filler 'O' reaching these routines is a
// failed run-time check.
#include <cstdint>
#include <optional>
#include <string_view>

#include "assembly/template_checks.hpp"
#include "cage/residue_model.hpp"
#include "cage/tpolyhedra.hpp"
#include "runtime/array.hpp"
#include "util/dna_masks.hpp"

namespace polyhedra {

// The end-to-end length of the linker template, read once and kept for the
// rest of one reading of the face sequences.
struct tlinkertemplatelength {
  bool known = false;
  float length = 0.0f;
};

// Creates the edge record of num_edge with strand a (res_0..res_end, its
// neighbours res_prev and res_next, the letters, the face and the two end
// vertices), or, when the record exists, completes it with strand b. On
// completion with create_compl the caller's letters become the complement of
// strand a; the letters must then be the complement of strand a, letter for
// letter and of the same length, else three lines are written and the run
// stops.
void insertinfostructures2edge(tpolyhedra& o_polyhedra, int32_t num_edge, int32_t res_0, int32_t res_end,
                               int32_t res_prev, int32_t res_next, kit::ArrayC& in_sequence, int32_t in_face,
                               int32_t in_vertex_res_0, int32_t in_vertex_res_end, bool create_compl,
                               const genericfunctions::DeviateSource* draw = nullptr);

// Appends the next linker record (number = the last one's + 1) at the corner
// of edge_prev and edge_next; `iindex` receives its number. Its ideal length
// is n * 5.46 / 2 (single precision) for n letters, or in sew mode 4 the P to
// O3' distance of the linker template, taken from `template_length` when
// that is known and stored there when it is read.
void insertinfostructures2linker(tpolyhedra& o_polyhedra, int32_t edge_prev, int32_t edge_next, int32_t res_0,
                                 int32_t res_end, int32_t res_prev, int32_t res_next, const kit::ArrayC& in_sequence,
                                 int32_t* iindex = nullptr, std::optional<int32_t> in_face = std::nullopt,
                                 const genericfunctions::DeviateSource* draw = nullptr,
                                 tlinkertemplatelength* template_length = nullptr);

// Gives the edge the residue before its strand: res_prev_a while that is
// -1, else res_prev_b while that is -1, else nothing.
void insertinforesstructures2edge(tpolyhedra& o_polyhedra, int32_t num_edge, int32_t in_res);

// Marks the edge's strand as to be reversed; a second mark stops the run.
void insertinfoinvertstructures2edge(tpolyhedra& o_polyhedra, int32_t num_edge);

// Adds one segment to the face, creating the face record when missing.
void insert_info2face(tpolyhedra& in_polyhedra, int32_t iindex_face, int32_t iindex_ribbon, int32_t kind_structure,
                      int32_t n_res, int32_t res_0, int32_t res_end);

// Appends one segment to an existing face (its counters are the caller's).
void insert_info2ribbon(tstructures_face& in_structure_face, int32_t iindex_ribbon, int32_t kind_structure,
                        int32_t res_0, int32_t res_end);

// Appends one coarse-grained linker between the end points pos_1 and pos_2
// of the end-point list: `length` is their distance, `dist_ends` the distance
// after each end is pushed out along its versor by n/2 * 6.465 for n letters.
void insert_linkers4list(tlist_linkers& in_linker, const tstack<tlist_info_structure>& in_list_ver_pos_extr_dna,
                         int32_t pos_1, int32_t pos_2, int32_t edge_1, int32_t edge_2, const kit::ArrayC& seq_ss);

// The letters of seq_ss that are not the filler 'O'.
void getsizesequence(const kit::ArrayC& seq_ss, int32_t& size_ss);

// Sets the four current strand-end positions of the edge (and their fixed
// copies) to the named atoms of the given residues of the model.
void insertendposition2edge(tpolyhedra& o_polyhedra, const tlistresatom& in_model, int32_t num_edge,
                            int32_t res_0_a, std::string_view atom_0_a, int32_t res_end_a,
                            std::string_view atom_end_a, int32_t res_0_b, std::string_view atom_0_b,
                            int32_t res_end_b, std::string_view atom_end_b);
// Makes the edge's four current strand-end positions its fixed ones.
void fixendpositions(tstructure_edge& e);

// Changes a linker record: its ideal length (the given value in sew mode 4,
// else from the letter count of the given sequence, or of its own letters
// without one) and every member given.
void changeinfostructures2linker(tpolyhedra& o_polyhedra, int32_t linker, float ideal_length,
                                 std::optional<int32_t> edge_prev = std::nullopt,
                                 std::optional<int32_t> edge_next = std::nullopt,
                                 std::optional<int32_t> res_0 = std::nullopt,
                                 std::optional<int32_t> res_end = std::nullopt,
                                 std::optional<int32_t> res_prev = std::nullopt,
                                 std::optional<int32_t> res_next = std::nullopt,
                                 const kit::ArrayC* in_sequence = nullptr);

// For each linker, compares the directions of its two edges at the corner,
// marks the edges that run against the face's way as inverted and writes one
// line per linker.
void adjustwayedgeslinkers2face(tpolyhedra& o_polyhedra);

}  // namespace polyhedra
