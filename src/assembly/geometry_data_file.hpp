#pragma once
// The sequence blocks of "data_geometry.dat", the design of a coarse cage:
// behind the mesh dump, a DS_SEQUENCES block with one line per edge (the
// letters of both strands of its duplex) and an SS_SEQUENCES block with one
// line per corner linker. Every coarse build reads the blocks and rewrites
// the whole file from its records.
//
//   DS_SEQUENCES:
//   n_sequences_ds:  6
//   len_res_ds:  1
//   max_residues_ds:  5
//   edge:    1 DNA A(   4) /ACGT/ DNA B(   4) /TGCA/
//   ...
//   SS_SEQUENCES:
//   n_sequences_ss: 12
//   len_res_ss:  1
//   max_residues_ss:  7
//   linker:    1 DNA A(   5) /TTTTT/
//
// Every empty line of the file holds one blank.
#include <cstdint>
#include <string>

#include "cage/tpolyhedra.hpp"
#include "runtime/array.hpp"

namespace polyhedra {

inline constexpr const char* kGeometryDataFile = "data_geometry.dat";
inline constexpr const char* kShapeControlFile = "shape_control.pdb";

// Writes "shape_control.pdb" (the strand beads of edges 1 to E, A then B,
// then the balls of the ball list from the front, which empties it and
// lowers total_balls) and rewrites "data_geometry.dat" as the mesh dump and
// the two blocks from the edge and linker records. Counts and lines that
// would not read back (more than 499 edges, a width above 999, an edge line
// of more than 476 letters or a linker line of more than 474) stop the run
// with code 4 before any file is written. A failed rewrite stops the run
// and leaves the old file whole. `title` receives
// "data_geometry.dat" padded to 50.
void write_data_structure(tpolyhedra& in_polyhedra, std::string& title);

// Reads the blocks of "data_geometry.dat" into letter tables (rows x width,
// 'O' where a line has no letter) and sets max_res_edges and
// max_res_linkers. A block that is absent leaves its table and width as they
// were; a later block replaces an earlier one. The counts, when asked for,
// are the letters other than 'O' in each table (0 without a table). A
// missing file is reported (code 1) and nothing is read; a block that cannot
// be read (no row count before its width, a value that is not an integer or
// is negative, more letters than the width or than fit in 500 columns) stops
// the run with code 4 naming the line.
void readsequence(tpolyhedra& o_polyhedra, kit::MatrixC& seq_ds, kit::MatrixC& seq_ss, int32_t* n_res_ds = nullptr,
                  int32_t* n_res_ss = nullptr);

// The bead tables of the edge record num_edge, and its two sequences when
// both are asked for; an absent number leaves the outputs as they were.
void get_structures4edge(const tpolyhedra& o_polyhedra, int32_t num_edge, kit::MatrixR8& abase, kit::MatrixR8& bbase,
                         kit::ArrayC* seq_a = nullptr, kit::ArrayC* seq_b = nullptr);

}  // namespace polyhedra
