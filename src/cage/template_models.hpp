#pragma once
// Atomistic template models: the all-atom duplex of "model_dna.pdb" and the
// single-strand linker of "dna_ss_db.pdb", one row per atom, each laid along
// the z axis with its lowest atom at z = 0 and written as a bead file.
#include <optional>
#include <string_view>

#include "cage/tdna.hpp"

namespace polyhedra {

// The all-atom duplex: read, centred, turned so that its axis lies on z,
// turned by pi/4 about z, lifted to z = 0; length = highest z plus half the
// smallest neighbour spacing, length_bp = length / bp. Writes "dna_Z.pdb",
// then turns the duplex by pi about z and writes "dna_rot.pdb"; the record
// keeps the turned strands and their cm and versor. A file that breaks the
// layout, or fewer than 2 base pairs (or more than a strand has atoms),
// stops the run.
void new_dna_model_ato(tdna& o_dna);

// Reads "model_dna.pdb": strand A is the ATOM lines before the first TER
// line, strand B those between the first and the second; bp is half the
// number of lines (of any kind) whose columns 13-16 equal atom_name (0
// without a name). A missing file, fewer than two TER lines, a strand
// without atoms or a coordinate that does not read stops the run.
void read_dna_atomistic(tdna& o_dna, std::optional<std::string_view> atom_name = std::nullopt);

// Centre (mean of all atoms, in single precision) and axis of an atomistic
// duplex: the axis runs from the second half of the strands towards the
// first, between two points whose z is the mean z of each half and whose x
// and y are those of the end atoms' midpoints divided by the same count.
// Two coinciding points stop the run.
void find_cm_versor_dna_ato(tdna& o_dna);

// Reads the single strand "dna_ss_db.pdb" into abase (the ATOM lines up to
// the first TER line, or the file's end), reversed when its row 2 lies lower
// than its row 1, centred, turned so that its end-to-end direction lies on
// z, lifted to z = 0; sets n_atoms_a, cm and versor and writes
// "linker_ato.pdb". A missing file, fewer than two atoms, a coordinate that
// does not read, or first and last atoms at one place stops the run.
void read_dna_linker(tdna& o_dna);

// Centre (mean of rows 1 to n_atoms_a, in single precision) and the unit
// vector from the last row towards the first.
void find_cm_versor_dna_single(tdna& o_dna);

}  // namespace polyhedra
