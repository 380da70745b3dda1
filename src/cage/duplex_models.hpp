#pragma once
// Coarse DNA duplex models: one bead per nucleotide (its phosphorus atom),
// row k of both strand tables holding base pair k.
//
// Kind 1 starts from a built-in helical turn of ten base pairs; kinds 2 and 3
// read one turn from the duplex template "dna_db_0.pdb" and repeat it along z
// to 100 base pairs. Every model ends with its lowest bead at z = 0 and is
// written as the bead file "dna_Z.pdb".
//
// Also here: the pieces the atomistic and linker models share with the
// coarse one (template lines, coordinate windows, the turn onto z, the floor
// shift and the control file).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cage/pdb_files.hpp"
#include "cage/tdna.hpp"
#include "runtime/array.hpp"

namespace polyhedra {

// Builds a coarse model of kind tip_dna on a record whose tables are not
// allocated: 1 the built-in turn, turned so that its axis lies along z; 2 the
// template, centred and turned onto z by its own axis; 3 the template as it
// lies. Sets bp, abase, bbase, length (the highest z), length_bp (3.38), cm
// and versor, and writes "dna_Z.pdb". Any other kind stops the run (code 4).
void new_dna_model(tdna& o_dna, int32_t tip_dna);

// The built-in helical turn: bp = 10, both tables allocated and filled, each
// strand reversed when its row 1 lies higher than its row 2 (so strand B is
// stored against the listed order). A table already allocated, or memory
// that cannot be had, stops the run.
void position_dna(tdna& o_dna);

// Centres two three-column tables together: cm is the mean of all their
// rows, subtracted from every row of both.
void move_oringin(kit::MatrixR8& matrix_1, kit::MatrixR8& matrix_2, std::array<double, 3>& cm);

// Subtracts `distance` from every row of two three-column tables.
void move_distance(kit::MatrixR8& matrix_1, kit::MatrixR8& matrix_2, const std::array<double, 3>& distance);

// Reads one helical turn from "dna_db_0.pdb": the first ten lines whose atom
// name (columns 13-16, any record type) equals atom_name become abase rows 1
// to 10; the next ten with " P  " become bbase rows 10 down to 1. A strand
// whose row 2 lies lower than its row 1 is reversed; then rows 11 to 100
// repeat x and y of rows 1 to 10 and rise by 3.38 per base pair from row 1.
// bp = 100. A missing file, fewer than ten lines for a strand or a
// coordinate that does not read stops the run.
void read_dna_file(tdna& o_dna, std::string_view atom_name);

// --- Pieces shared with the atomistic and linker models ---

// The rise per base pair, in angstrom.
inline constexpr float kDnaRise = 3.38f;

// Columns from..to (1-based, inclusive) of a padded line.
std::string_view dnacolumns(std::string_view line, size_t from, size_t to);

// x, y and z of a padded line, each from its own 8-character field (31-38,
// 39-46, 47-54), into row `row` of `table`. A field that holds anything but one
// number with blanks around it stops the run (code 4): "<who> - <file>, line
// <n>: z (columns 47-54) '     abc' is not a number." (the field's fault as
// genericfunctions::pdbfieldfault words it).
void readdnacoordinates(std::string_view line, kit::MatrixR8& table, int32_t row, std::string_view who,
                        std::string_view file, size_t line_number);

// Reverses rows 1..n of a table.
void reversednarows(kit::MatrixR8& table, int32_t n);

// The angles that turn the direction v onto the z axis: first about z by
// gama, then about x by alpha. gama = atan(vx / vy) (a right angle when
// vy = 0); alpha = s atan(rho / vz) with s the sign of vy (vy = 0 counts as
// positive) and a right angle of that sign when vz = 0. Computed in double
// and kept in single precision.
void dnaalignmentangles(const std::array<float, 3>& versor, float& alpha, float& gama);

// The smallest and the largest z over every row of both tables (an
// unallocated table counts as empty).
double dnalowestz(const kit::MatrixR8& a, const kit::MatrixR8& b);
double dnahighestz(const kit::MatrixR8& a, const kit::MatrixR8& b);

// Subtracts a centre, widened to double, from every row of a table.
void subtractdnacentre(kit::MatrixR8& table, const std::array<float, 3>& cm);

// Adds dz to the z of every row of a table.
void shiftdnaz(kit::MatrixR8& table, double dz);

// Writes the rows of `a` and then those of `b` as one bead file.
void writednastrands(const kit::MatrixR8& a, const kit::MatrixR8& b, std::string_view name);

}  // namespace polyhedra
