#pragma once
// The objective of the coarse cage fit: every evaluation builds the whole
// cage from the edge-parameter matrix into fresh lists, scores the gaps the
// half-linkers leave, writes the linker table and report, and empties the
// lists again.
//
// Score: with m the mean gap of all 2E linkers, a gap of at most 3 A counts
// 0, a gap of at least m counts exp(gap), any other gap counts itself; the
// score is their sum (lower is better).
//
// Files of one evaluation: without printing "linker_len_e_e_lend.dat" and
// "info_linkersD.dat", with printing "linkers.dat" and "info_linkers.dat"
// (the table: k, length, edge_prev, edge_next, dist_ends per linker k).
#include <optional>
#include <string_view>

#include "cage/tpolyhedra.hpp"
#include "runtime/array.hpp"

namespace polyhedra {

// One evaluation: fresh lists, the cage built from the whole matrix, its
// score (printing when print_ is true), the lists emptied again.
double scorecoarsecage(tpolyhedra& in_polyhedra, const kit::MatrixR8& parameters, bool print_);

// The minimisers' model function: every element of yfit receives the score
// of the whole matrix. x is not used.
void model_simu_minim2(const kit::ArrayR8& x, const kit::MatrixR8& parameters, kit::ArrayR8& yfit,
                       tpolyhedra& in_polyhedra);

// The same evaluation into std, printing when print_ is true. Without col_4
// only columns 1 to 3 reach the builder (no edge is moved to a radius of its
// own); with it, whatever its value, every column does.
void newstructurepoly(tpolyhedra& in_polyhedra, const kit::MatrixR8& parameters, double& std,
                      std::optional<bool> print_ = std::nullopt, std::optional<bool> col_4 = std::nullopt);

// The score of the built cage into res_func, the linker table and report;
// with print_ also two console lines.
void info_structures(tpolyhedra& in_polyhedra, double& res_func, bool print_);

// The linker report, written from the file's start: one line per linker
// 1 to 2E and one per linker position 1 to 4E (zeros for a number without
// a record). A file that cannot be written stops the run.
void writeinfo2poly(const tpolyhedra& o_polyhedra, std::string_view title);

}  // namespace polyhedra
