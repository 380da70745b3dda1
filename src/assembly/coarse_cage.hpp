#pragma once
// The coarse cage: a bead duplex on every edge of the polyhedron, each
// turned by its row of the edge-parameter matrix, and a bead linker at every
// face corner joining the two strand ends that meet there. A linker of m
// letters grows ceiling(m/2) beads out of its first strand end and
// floor(m/2) out of its second, 6.465 A apart; its score is the gap
// `dist_ends` left between the two half-linkers.
//
// Both builders read the design from "data_geometry.dat" and the templates
// "dna_db_0.pdb" and "dna_ss_db.pdb". Each keeps, for the whole run, the
// shortest edge any of its builds has seen, and stops when that is shorter
// than two base-pair rises.
#include <array>
#include <cstdint>

#include "cage/tpolyhedra.hpp"
#include "runtime/array.hpp"

namespace polyhedra {

// Builds the whole cage into the cage's (empty) lists from the matrix (one
// row per edge; columns 1 to 3 the angles of the edge; with exactly four
// columns, column 4 the radius the edge's end points are scaled to), computes
// every linker's lengths and rewrites "data_geometry.dat" and
// "shape_control.pdb" (write_data_structure). A DS block with fewer rows than
// edges, or an SS block with fewer rows than the largest face has corners,
// stops the run (code 4). Corner j of every face takes row j of the SS block.
void sew_polygon_with_structures(tpolyhedra& o_polyhedra, const kit::MatrixR8& parameters);

// The linker at the corner where border edge `edge` (vertices v_1, v_2)
// meets the next border edge `edge_next` (v_next_1, v_next_2): a linker
// record between the two strand ends at the shared vertex, with the letters
// of seq_ss (fillers left out), and its beads on the ball list. Edges without
// a shared vertex, or strand ends missing from the end-point list, are a
// failed run-time check.
void make_list_linkers_cg(tpolyhedra& o_polyhedra, int32_t edge, int32_t edge_next, int32_t v_1, int32_t v_2,
                          int32_t v_next_1, int32_t v_next_2, const kit::ArrayC& seq_ss);

// For every linker: `length`, the distance of its two strand ends, and
// `dist_ends`, their distance after each is pushed out along its versor by
// trunc(m/2) steps of 6.465 A for m letters. A linker key missing from the
// end-point list is a failed run-time check.
void calculealllenslinkers(tlist_linkers& in_list_linker, const tstack<tlist_info_structure>& in_list_ver_pos_extr_dna);

// Turns both bead strands of edge num_edge together about their centre, in
// the frame of the duplex axis, by the three angles; stores them, refreshes
// the edge's four strand-end entries and every linker's lengths. An absent
// number changes nothing.
void rotate_structures_edge(tpolyhedra& o_polyhedra, int32_t num_edge, const std::array<double, 3>& angle);

// The cage without a parameter matrix: each edge carries trunc(L occupation
// / rise) base pairs, unturned, the corner linkers are laid, the position
// table gets total_balls rows, and "shape_control.pdb" holds the strand beads
// alone. n_balls_linkes is not reset. invert and n_linkers change nothing.
void sew_polygon_with_dna(tpolyhedra& o_polyhedra, double occupation, int32_t& total_balls_out, bool invert,
                          int32_t n_linkers);

}  // namespace polyhedra
