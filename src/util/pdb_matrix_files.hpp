#pragma once
// A plain point matrix to and from a PDB file: coordinates (and an optional
// occupancy) only, no residues, chains or connections.
//
// `title` names the file: the name without trailing blanks (a longer name is
// kept whole).
#include <cstdint>
#include <string_view>

#include "runtime/array.hpp"

namespace genericfunctions {

// Whether a line of a PDB file is an atom record: it opens with the record
// name ATOM or HETATM in column 1, as the format writes it
// (pdbatomrecordname: not "ATOMS", not "ATOM1").
bool pdbatomrecord(std::string_view line);

// One ATOM record per row i of a matrix of 3 or 4 columns: "ATOM", the serial
// i in columns 7-11, "P" in column 14, chain "A" in column 22, residue number
// i in columns 23-26, x, y, z as F8.3 in columns 31-54 and, with 4 columns,
// the occupancy as F6.2 in columns 55-60. Serials above 99999 and residue
// numbers above 9999 are hybrid-36. No header, TER or END; the file holds the
// records only. Any other column count writes nothing to the file and prints
// "ERROR IN MATRIX SIZE - writeMatrixInPdbFile " once per row. The file is
// replaced whole (a temporary file, then a rename); a file that cannot be
// written stops the run and the older file stays as it was.
void writematrixinpdbfile(const kit::MatrixR8& matrix, std::string_view title);

// table_positions := one row per line of the file (a last line without its
// line end counts), 4 columns: x, y, z and occupancy of the ATOM and HETATM
// records in file order, read from columns 31-38, 39-46, 47-54 and 55-60,
// each field as one number with blanks around it (readpdbfield in
// pdb_fields.hpp); a field that holds anything else or lies past the line's
// end gives 0. Rows after the last atom stay 0. Returns the
// number of atom rows. The file is left as it was. A file that cannot be
// opened prints the open-failure line once, releases table_positions and
// returns 0.
int32_t readpdbfile(std::string_view in_title, kit::MatrixR8& table_positions);

}  // namespace genericfunctions
