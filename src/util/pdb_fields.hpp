#pragma once
// The number fields of a PDB atom record, and whether a value fits them.
//
// A PDB file the program writes holds a number in every field: a coordinate,
// occupancy or temperature factor that its fixed-point field cannot hold, or
// a serial or residue number beyond hybrid-36, stops the run (exit status 1)
// with a message that names the file, instead of filling the field with
// asterisks. The writers make the whole text of a file before they write any
// of it, so such a stop leaves no part of the file behind.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace genericfunctions {

// A fixed-point field (Fw.d) of an atom record.
struct tpdbrealfield {
  std::string_view what;  // for messages
  int32_t width = 0;
  int32_t decimals = 0;
};
// x, y and z: columns 31-38, 39-46 and 47-54, F8.3, angstrom.
inline constexpr tpdbrealfield kPdbCoordinate{"coordinate", 8, 3};
// Columns 55-60 and 61-66, F6.2.
inline constexpr tpdbrealfield kPdbOccupancy{"occupancy", 6, 2};
inline constexpr tpdbrealfield kPdbTempFactor{"temperature factor", 6, 2};

// The coordinates an F8.3 field holds, in angstrom: from "-999.999" to
// "9999.999"; a value outside, once rounded to three decimals, fills the field
// with asterisks.
inline constexpr double kPdbCoordinateLow = -999.999;
inline constexpr double kPdbCoordinateHigh = 9999.999;

// A hybrid-36 integer field of an atom, TER or CONECT record.
struct tpdbintegerfield {
  std::string_view what;  // for messages
  int32_t width = 0;
};
// Columns 7-11 (and the partners of a CONECT record): up to 87440031.
inline constexpr tpdbintegerfield kPdbSerial{"serial number", 5};
// Columns 23-26: up to 2436111.
inline constexpr tpdbintegerfield kPdbResidue{"residue number", 4};

// Whether the field holds `value` (rounded to its decimals; a value that is
// not finite never fits).
bool pdbfieldfits(double value, const tpdbrealfield& field);

// The field's text of `value`, or nothing when the field cannot hold it
// (asterisks, or a value that is not finite).
std::optional<std::string> pdbfieldtext(double value, const tpdbrealfield& field);
std::optional<std::string> pdbfieldtext(int64_t value, const tpdbintegerfield& field);

// The field's text of `value`; a value the field cannot hold stops the run
// (exit status 1): "ERROR: File, <file>, not written: the <what> <value> does
// not fit its PDB field (<low> to <high>)."
std::string pdbfieldtext(double value, const tpdbrealfield& field, std::string_view file);
std::string pdbfieldtext(int64_t value, const tpdbintegerfield& field, std::string_view file);

// The values a field holds, for a message: "-999.999 to 9999.999" for the
// coordinates.
std::string pdbfieldrange(const tpdbrealfield& field);

// A real for a message: three decimals with no blanks, or in exponent form
// when that would be longer than 20 characters.
std::string pdbvaluetext(double value);

// The ATOM record, with its line end, of bead n of a bead file: phosphorus
// "P" of residue "DA" in chain A, serial and residue number n (hybrid-36),
// x, y, z, the occupancy, temperature factor 1.00 and element "P". A value
// that does not fit its field stops the run as above.
std::string pdbbeadline(int64_t n, double x, double y, double z, double occupancy, std::string_view file);

}  // namespace genericfunctions
