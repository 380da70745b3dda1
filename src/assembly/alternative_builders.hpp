#pragma once
// Two further ways of assembling the all-atom cage, beside the main one,
// and the linker builders only they use.
//
// sew_polygon_with_dnalinker lays the double strands as the main builder
// does, joins them with the linkers of the face sequences, writes the whole
// model to "teste3.pdb" and ends the run (stop code 7245, a normal end).
//
// builddnadsatom lays each edge's duplex in one pass, turned from the z
// axis onto the edge line and centred on the edge midpoint; it records each
// edge with four strand-end entries and builds a four-nucleotide linker at
// every face corner, from the sequence blocks of "data_geometry.dat".
//
// Residue ranges of builddnadsatom: edge k laid after cont residues holds
// strand A in strand-A slots cont + 1 ... cont + c and its partner strand in
// strand-B slots cont + 1 ... cont + c (base pair j in strand-B slot
// cont + c + 1 - j), c being the letters before the first filler.
#include <array>
#include <cstdint>
#include <optional>

#include "assembly/queries.hpp"
#include "cage/residue_model.hpp"
#include "cage/tpolyhedra.hpp"
#include "runtime/array.hpp"

namespace polyhedra {

// ---- whole-cage builders ------------------------------------------------------------

// The whole cage from the face sequences of "configure.dat" and the
// template "dna_db_0.pdb" (read, never written), built afresh in the cage's
// residue model (where the linker builder bonds the linkers) and written
// with its bonds to "teste3.pdb"; ends the run with "STOP 7245" and exit
// status 0.
[[noreturn]] void sew_polygon_with_dnalinker(tpolyhedra& o_polyhedra);

// The whole cage into in_model_res from the double-strand template dnads_db
// and the single-strand template dnass_db (strand A, residues 1 to 8). A
// linker that would not fit the model's strand A stops the run (code 4)
// before it is built.
void builddnadsatom(tpolyhedra& in_polyhedra, const tlistresatom& dnads_db, const tlistresatom& dnass_db,
                    tlistresatom& in_model_res);

// One duplex from the letters in_seq_a: base pair j copies the template's
// block residues, lifted so that the middle of the letter run sits at z = 0,
// turned about x by alpha and then about z by gamma, and moved by
// vertex_init. A filler "O" ends the duplex; any other letter outside A, T,
// C, G stops the run (code 4). cont_res grows by the letters before the
// first filler. in_seq_b is accepted and not used.
void creatednadsatom(const tlistresatom& in_model_res, tlistresatom& out_model_dna, const kit::ArrayC& in_seq_a,
                     int32_t& cont_res, float alpha, float gamma,
                     const std::optional<std::array<float, 3>>& vertex_init = std::nullopt,
                     const kit::ArrayC* in_seq_b = nullptr);

// The angles that carry +z onto the line of in_versor: about x by alpha,
// then about z by gamma. A zero versor gives 0, 0.
void findanglerotation(const std::array<double, 3>& in_versor, float& alpha, float& gamma);

// The edge record num_edge of the residues built for it: bp and length from
// strand A's range, and four strand-end entries (P of the first residues,
// O3' of the last, each with its outward bond direction) whose keys replace
// the residue numbers in the record.
void insertatomstructures2edge(tpolyhedra& o_polyhedra, int32_t num_edge, const tlistresatom& in_model_res,
                               int32_t res_0_a, int32_t res_end_a, int32_t res_0_b, int32_t res_end_b);

// The linker record at the corner where edge meets edge_next, between the
// two strand-end entries at their shared vertex, with the letters seq_ss
// (fillers left out); out_position_1 and out_position_2 receive the origins
// of the two entries. Edges without a shared vertex are a failed run-time
// check.
void getinfosewlinkers(tpolyhedra& o_polyhedra, int32_t edge, int32_t edge_next, int32_t v_1, int32_t v_2,
                       int32_t v_next_1, int32_t v_next_2, const kit::ArrayC& seq_ss,
                       std::array<double, 3>& out_position_1, std::array<double, 3>& out_position_2);

// ---- linker builders ------------------------------------------------------------------

// The linker at the corner of num_edge and num_edge_next for a model whose
// edge strands a and b lie in strand-A and strand-B slots: C3' and O3' of
// the "from" residue and P and O5' of the "to" residue go to
// insert_linkers4list_atom. Edges without a shared vertex make nothing.
void make_list_linkers_atom(tpolyhedra& o_polyhedra, tlistresatom& in_model_res, int32_t num_edge,
                            int32_t num_edge_next, int32_t v_1, int32_t v_2, int32_t v_next_1, int32_t v_next_2,
                            int32_t& cont_res, const kit::ArrayC& in_seq_ss);

// A point `bond` A from `anchor` on the cone about the line from `back` to
// `anchor`: the opening angle starts at `start` and moves by `step` (both in
// radians) until the angle back-anchor-point lies within 0.5 degrees of
// `target` (degrees), or the opening reaches a full turn. The cone turns
// towards `towards` (any side when that lies on the line). Returns whether
// the target was met; `point` holds the last point tried.
bool linkerconepoint(const std::array<float, 3>& back, const std::array<float, 3>& anchor,
                     const std::array<float, 3>& towards, float bond, float start, float step, float target,
                     std::array<float, 3>& point);

// The linker record between strand end pos_1 of edge_1 and pos_2 of edge_2
// (end_1 and end_2 say which end of each record's residue range they are):
// two backbone points placed on cones at 1.611 A from the "to" residue's P
// (in_position_0, in_position_1: C3', O3' of the "from" residue;
// position_2, position_3: P, O5' of the "to" residue), the linker residues
// cont_res ... cont_res + n built between the fixed strand ends, `length` and
// `dist_ends` the distance of those ends. cont_res grows by n + 1, n being
// the letters of seq_ss other than the filler.
void insert_linkers4list_atom(tpolyhedra& o_polyhedra, tlistresatom& in_model_res,
                              const std::array<float, 3>& in_position_0, const std::array<float, 3>& in_position_1,
                              const std::array<float, 3>& position_2, const std::array<float, 3>& position_3,
                              int32_t& cont_res, const kit::ArrayC& seq_ss, int32_t pos_1, tstrandend end_1,
                              int32_t pos_2, tstrandend end_2, int32_t edge_1, int32_t edge_2);

// Four nucleotides into strand-A slots cont_res + 1 ... cont_res + 4 of
// out_model_dna, copied from the template's strand-A residues (A 1, T 3/4,
// C 5/6, G 7/8 by a toggle every letter flips) and chained with the fixed
// phosphate geometry; a filler ends early, an unknown letter repeats the
// previous residue. cont_res grows by the letters other than the filler.
// vertex_end is accepted and changes nothing.
void creatednassatom(const tlistresatom& in_model_res, tlistresatom& out_model_dna, const kit::ArrayC& in_seq_a,
                     int32_t& cont_res, const std::optional<std::array<float, 3>>& vertex_init = std::nullopt,
                     const std::optional<std::array<float, 3>>& vertex_end = std::nullopt);

// The P following an O3': the fixed P point turned about z by angle2, moved
// with the fixed O3' point onto in_position_o3. On return in_position_o3
// holds the fixed O3' point (0, 0, 5.469); in_position_c3 is unchanged.
void calculeconecenterradius(std::array<float, 3>& in_position_c3, std::array<float, 3>& in_position_o3,
                             float angle2, std::array<float, 3>& out_position_p);

// Angle reports on strand-A slots 1 to 3 (slots 1 to 53): the slots are
// turned and moved into a frame of their first residue and the measures
// written on standard output. A model with fewer slots is a failed run-time
// check.
void changeroutines(tlistresatom& in_model_res, int32_t in_res);
void changeroutines_save(tlistresatom& in_model_res);

// Every linker's `length`: the distance of the balls keyed res_prev and
// res_next. A key without a ball is a failed run-time check.
void calculelinkerslen(tlist_linkers& in_list_linker, const tstack<tballposition>& in_list_linkers_pos);

}  // namespace polyhedra
