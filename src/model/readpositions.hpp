#pragma once
// Reading a ready bead model: a PDB file (".pdb", the ATOM and HETATM
// records of its first model, each atom at its first alternate location) or
// a text table (".dat", x, y, z and ratio on each line that is not blank)
// named by the model's file_modeled_in. A read gives what a model build gives: the
// shuffled position table, a one-row size-group table, the model's largest
// distance and normalising density, and the file "Shape_<base>001.pdb".
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "model/model.hpp"
#include "runtime/array.hpp"

namespace cmodelage2 {

// The extension of a file name held in 50 characters: from the last "."
// before its first blank to the character before that blank; empty when the
// name has no blank or no "." before its first blank.
std::string beadfileextension(std::string_view name);

// What the caller checks of a model once it is read, before its Shape file
// is written: the turned and shuffled position table and the model's largest
// distance (max_distance). It may stop the run, which then has written
// nothing.
using tbeforeshapefile = std::function<void(const kit::MatrixR8& table_positions, double max_distance)>;

// Chooses the reader by the extension of file_modeled_in: exactly ".pdb" or
// ".dat"; any other name changes nothing and prints nothing.
void readpositions(tmodel& in_model, kit::MatrixR8& table_positions, kit::MatrixR8& shape_total_balls,
                   int32_t n_files, double& max_distance, double& elect_density,
                   const tbeforeshapefile& before_shape_file = nullptr);

// The two readers. Each re-creates the model list and the size-group table
// (n_files rows: column 1 the bead count, column 2 of the last row 1.0,
// column 3 the count of the hand-over), pushes every bead in file order into
// size group 1, hands the list over turned by angle_rotate, sets the model's
// elect_normal (and elect_density) to the magnitude of the mean ratio of its
// beads, |sum of the ratios| / bead count, shuffles the table five times on
// the program's generator, sets max_distance (the first shape's expansion
// factor when above 0, otherwise the largest bead distance, the factor then
// becoming at least half of it), runs before_shape_file when given and
// writes the Shape file of group 1.
//
// A file that cannot be opened, a PDB record whose x, y, z or occupancy field
// holds anything but one number with blanks around it and its decimal point
// in the field's column (genericfunctions::readpdbfield; the occupancy may be
// blank or missing: the ratio 1.0), an ATOM or HETATM record that starts
// after blanks or tabs instead of in column 1, holds a tab among columns 1-80
// or a character in the blank columns 28-30 before x (its fields would be
// read from the wrong columns: genericfunctions::pdbrecordlayoutfault), a
// line that holds x, y and z as a record does, in their columns or shifted
// by a cut of its first columns, and opens with neither ATOM nor HETATM in
// column 1 (a record cut or misnamed, whose bead would be lost), a
// table line that is not four numbers, a
// file without beads, a bead the Shape file cannot hold and ratios
// that sum to 0 (within 2^-23 of the sum of their magnitudes: the curve,
// divided by its value at q = 0, would be undefined) stop the run before
// anything is written (code 4 of the model reporter, naming the file and the
// fault). So does, before the file is read, an expansion factor beyond the
// diagonal of the coordinates a PDB file holds (19052.555 A): no two beads
// of a Shape file lie further apart (code 4 naming "R_expand:"). The records
// of later models and of later alternate locations that a PDB file holds are
// counted in a warning line on standard output.
void readpositionspdb(tmodel& in_model, kit::MatrixR8& table_positions, kit::MatrixR8& shape_total_balls,
                      int32_t n_files, double& max_distance, double& elect_density,
                      const tbeforeshapefile& before_shape_file = nullptr);
void readpositionsdat(tmodel& in_model, kit::MatrixR8& table_positions, kit::MatrixR8& shape_total_balls,
                      int32_t n_files, double& max_distance, double& elect_density,
                      const tbeforeshapefile& before_shape_file = nullptr);

}  // namespace cmodelage2
