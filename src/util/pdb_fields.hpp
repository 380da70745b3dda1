#pragma once
// The number fields of a PDB atom record: whether a value fits them, and
// the one reader of a field.
//
// A PDB file the program writes holds a number in every field: a coordinate,
// occupancy or temperature factor that its fixed-point field cannot hold, or
// a serial or residue number beyond hybrid-36, stops the run (exit status 1)
// with a message that names the file, instead of filling the field with
// asterisks. The writers make the whole text of a file before they write any
// of it, so such a stop leaves no part of the file behind.
#include <cstddef>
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

// The number written as `whole` nines, a point and `decimals` nines (999.99
// for 3 and 2), formed as 10^whole - 1 / 10^decimals.
constexpr double pdbnines(int32_t whole, int32_t decimals) {
  double power = 1.0, step = 1.0;  // 10^whole and 10^decimals
  for (int32_t k = 0; k < whole; ++k) power *= 10.0;
  for (int32_t k = 0; k < decimals; ++k) step *= 10.0;
  return power - 1.0 / step;
}

// The least and greatest values an Fw.d field prints: a minus sign and
// w - d - 2 nines before the point, or w - d - 1 nines, then d nines after it
// ("-99.99" and "999.99" for F6.2). A value beyond them, once rounded to d
// decimals, fills the field with asterisks.
constexpr double pdbfieldlowest(const tpdbrealfield& field) {
  return -pdbnines(field.width - field.decimals - 2, field.decimals);
}
constexpr double pdbfieldhighest(const tpdbrealfield& field) {
  return pdbnines(field.width - field.decimals - 1, field.decimals);
}

// What a blank occupancy or temperature factor, or a record that ends before
// it, stands for: the whole atom (1.0, the occupancy PDB readers take for a
// record that ends after z) and the temperature factor the PDB gives one not
// known (0.0).
inline constexpr double kPdbBlankOccupancy = 1.0;
inline constexpr double kPdbBlankTempFactor = 0.0;

// The coordinates a PDB file holds, in angstrom: -999.999 to 9999.999.
inline constexpr double kPdbCoordinateLow = pdbfieldlowest(kPdbCoordinate);
inline constexpr double kPdbCoordinateHigh = pdbfieldhighest(kPdbCoordinate);

// A hybrid-36 integer field of an atom, TER or CONECT record.
struct tpdbintegerfield {
  std::string_view what;  // for messages
  int32_t width = 0;
};
// Columns 7-11 (and the partners of a CONECT record): -9999 to 87440031.
inline constexpr tpdbintegerfield kPdbSerial{"serial number", 5};
// Columns 23-26: -999 to 2436111.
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
// not fit its PDB field (<low> to <high>)." on standard output and as the
// stop text.
std::string pdbfieldtext(double value, const tpdbrealfield& field, std::string_view file);
std::string pdbfieldtext(int64_t value, const tpdbintegerfield& field, std::string_view file);

// The values a field holds, for a message: "-999.999 to 9999.999" for the
// coordinates.
std::string pdbfieldrange(const tpdbrealfield& field);

// A real for a message: three decimals with no blanks, or in exponent form
// when that would be longer than 20 characters.
std::string pdbvaluetext(double value);

// ---- Reading a number field ------------------------------------------------
//
// A field holds one number with blanks around it, or blanks alone. A line
// with a value written one column too wide shifts every field after it by a
// column, so that "   6.6577  -1.843" holds "7  -1.84" in the columns of y:
// such a field is refused, never read as its first number.

// A number field of a record as a reader names it: its name in messages and
// its columns (1-based, inclusive). `open_after`: the column after the field
// belongs to no number field (column 12 is blank, 27 holds the insertion
// code, a letter, 67 is blank), so that a number's digit there is one the
// field lost: the record was written a column to the right. After x, y, z
// and the occupancy the next number field starts at once, and it is that
// field that holds the lost digit. `joined_before`: the field starts at once
// after another number field's last column (y, z, the occupancy and the
// temperature factor), which holds a digit whenever that field holds a
// number; a number of this field that starts in its first column against
// that digit fills the field to its last column, as right-aligned numbers
// do, or it holds digits of two fields run together (see tpdbfieldcontent).
// `point`: the column of the decimal point of a fixed-point field (Fw.d puts
// it d columns before the last: 35, 43 and 51 for x, y and z, 58 and 64 for
// the occupancy and the temperature factor), 0 for a whole-number field.
struct tpdbcolumns {
  std::string_view name;
  size_t first = 0;
  size_t last = 0;
  bool open_after = false;
  bool joined_before = false;
  size_t point = 0;
};
// The column of the decimal point of a fixed-point field that ends in `last`.
constexpr size_t pdbpointcolumn(size_t last, const tpdbrealfield& field) {
  return last - static_cast<size_t>(field.decimals);
}
inline constexpr tpdbcolumns kPdbSerialColumns{"serial number", 7, 11, true};
inline constexpr tpdbcolumns kPdbResidueColumns{"residue number", 23, 26, true};
inline constexpr tpdbcolumns kPdbXColumns{"x", 31, 38, false, false, pdbpointcolumn(38, kPdbCoordinate)};
inline constexpr tpdbcolumns kPdbYColumns{"y", 39, 46, false, true, pdbpointcolumn(46, kPdbCoordinate)};
inline constexpr tpdbcolumns kPdbZColumns{"z", 47, 54, false, true, pdbpointcolumn(54, kPdbCoordinate)};
inline constexpr tpdbcolumns kPdbOccupancyColumns{"occupancy", 55, 60, false, true,
                                                  pdbpointcolumn(60, kPdbOccupancy)};
inline constexpr tpdbcolumns kPdbTempFactorColumns{"temperature factor", 61, 66, true, true,
                                                   pdbpointcolumn(66, kPdbTempFactor)};

// What a field holds: one number (a plain or exponent form, kit::parse_r8 and
// its kin, finite), blanks alone (or nothing: the line ends before it), one
// word that is no number, more than one word, (a field `open_after`) a
// number that runs on past its last column, (a field `joined_before`) a
// word that runs in from the column before and stops short of its last
// column, or (a fixed-point field) a number whose decimal point does not
// stand in the field's `point` column, or that has none.
//
// The last three are what a shift by one column, or a character lost or
// added, leaves. Written a column to the right, z leaves its last digit in
// the occupancy's first column, which a record that ends after z (or leaves
// the occupancy blank) would read as the occupancy: "   3.456" becomes
// "    3.45" and an occupancy '6'. Written a column to the left, a y of
// 2000.000 leaves its 2 in x's last column and holds "000.000 ". A
// right-aligned number never does either. A number that fills its field
// and is written a column to the right over the first column of the next
// one leaves two numbers, each read whole: y "1000.000" over z "-999.999"
// reads as y " 1000.00" and z "0999.999", 999.999; and x "-0.591" with its
// point lost reads as -591. Every writer of the format puts the point of
// each field in its column, so a point elsewhere, or none, is such a fault.
enum class tpdbfieldcontent { number, blank, not_a_number, not_one_number, runs_on, runs_in, point_off };

// The field's columns as the line holds them: fewer where the line ends
// inside the field, none where it ends before it.
std::string_view pdbcolumnstext(std::string_view line, const tpdbcolumns& columns);

// Reads the field into `value`, which changes only when the field holds one
// number. Blanks are the blank character; an integer field takes a whole
// number that its type holds, in decimals or, filling the field, in the
// letter forms of hybrid-36 (a serial number "A0000" is 100000).
tpdbfieldcontent readpdbfield(std::string_view line, const tpdbcolumns& columns, double& value);
tpdbfieldcontent readpdbfield(std::string_view line, const tpdbcolumns& columns, float& value);
tpdbfieldcontent readpdbfield(std::string_view line, const tpdbcolumns& columns, int32_t& value);

// Why a field that holds no number is refused, for a message naming the line
// before it: "the record holds no y (columns 39-46)", "y (columns 39-46)
// '     abc' is not a number", "y (columns 39-46) '7  -1.84' is not one
// number", "temperature factor (columns 61-66) '   0.0' runs on into column
// 67 ('0'), which no number field takes: the record stands a column to the
// right of its fields", "occupancy (columns 55-60) '6' runs in from column 54
// ('5') and stops short of column 60: a number stands at the right of its
// field, so the digits of two fields run together here: the record is
// shifted by a column", "y (columns 39-46) ' 1000.00' has its decimal point
// in column 44, not in column 43 as the format writes it: a number off its
// columns reads as other numbers", "x (columns 31-38) '   -0591' has no
// decimal point, which the format writes in column 35: the number reads as
// another". `content` is what readpdbfield found (not number).
std::string pdbfieldfault(std::string_view line, const tpdbcolumns& columns, tpdbfieldcontent content);

// ---- Where an atom record stands ----------------------------------------------
//
// Every field of a record is read from its columns, counted from column 1:
// a record moved off column 1 would have each of its fields read from the
// wrong columns, or be passed over as no record at all.

// The record name an atom record opens a line with: "ATOM" or "HETATM" when
// the line's first word, after any blanks or tabs, is that name as the
// format writes it: ATOM alone (the blanks of columns 5-6 after it), HETATM
// alone or followed directly by its serial number, which takes columns
// 7-11 (in decimals, or in hybrid-36 as in "HETATMA0000"); "" for any other
// line (a REMARK or TITLE that names ATOM, an ANISOU, TER or CONECT record,
// a blank line, a name run into other characters: "ATOMS", "ATOM1").
std::string_view pdbatomrecordname(std::string_view line);

// Why a line that opens an atom record after blanks or tabs, not in column 1,
// cannot be read: "the ATOM record starts in column 2, after a blank, not in
// column 1; the fields of a record are read from fixed columns counted from
// column 1" ("starts after a tab, not in column 1" where tabs lead it).
// Nothing for an atom record from column 1 or any other line.
std::optional<std::string> pdbindentedrecordfault(std::string_view line);

// The last column an atom record's fields are read from: the charge, 79-80.
inline constexpr size_t kPdbLastFieldColumn = 80;

// Columns 28-30, which the format leaves blank between the insertion code
// and x. A record written a column to the left from x on (one blank short
// before it) leaves x's first character in column 30: an x of -100.000 then
// holds "100.000 " in its own columns, one number, and the sign would be
// lost. The other blank columns beside a number field stay free: a shift by
// a column leaves in 12 (after the serial) or 67 (after the temperature
// factor) the field's own last digit, found as a number that runs on
// (readpdbfield), or the character of the column after it, which moves no
// character out of a number field; 68-72 and 21 (between the residue name
// and the chain) border no number field.
inline constexpr size_t kPdbBlankBeforeXFirst = 28;
inline constexpr size_t kPdbBlankBeforeXLast = 30;

// Whether a reader reads the serial number (columns 7-11): a template's
// reader does, and an ATOM record must then hold the two blanks of columns
// 5-6 before it; a bead model's reader does not, and passes over a serial
// that fills columns 6-11.
enum class tpdbserialuse { passed_over, read };

// Why a line that opens an atom record (pdbatomrecordname) cannot be read by
// its columns, the one check of the record's layout that every reader of
// bead models and templates makes before it reads a field, in this order:
// moved off column 1 (pdbindentedrecordfault); a line that holds x, y and z
// as an atom record does, in their own columns or as many columns to the
// left as a record cut by its first 1 to 30 columns leaves them, and does
// not open with ATOM or HETATM in column 1, which such a line may open with
// alone (with the three in their own columns, the name of another record
// that holds numbers there, SIGATM, stands too, but not ATOM or HETATM cut
// by its first letters, run into other characters or in small letters):
// the line would be passed over as a record of no atom ("columns 1-6 hold
// 'OM    ', the record name ATOM without its first 2 letters, and this line
// would be passed over as a record of no atom; ...", "the record name ATOM
// cut off whole", where the line's first word shows what the cut left of
// the name, "columns 1-6 hold 'ATOMS ', the record name ATOM run into 'S',
// and this line would be passed over as a record of no atom, though it
// holds x, y and z in the columns of one; the record name ATOM stands in
// columns 1-4, the blanks of columns 5-6 after it", else "columns 1-6 hold
// '    12', an atom record (ATOM or HETATM) without its first 5 columns,
// its x, y and z in columns 26-49, ..."); a tab
// among columns 1-80 ("the ATOM record holds a tab (column 5); the fields of a record are read
// from fixed columns, one character each, so a tab in place of blanks moves
// every field after it: write blanks"), where the serial is read an ATOM
// record without its two blanks ("columns 1-6 hold 'ATOM 2', not the record
// name ATOM and two blanks; the fields of a record are read from fixed
// columns, the serial number from 7-11"), or a character in columns 28-30
// ("column 30, which the format leaves blank before x (columns 31-38), holds
// '-', which no field reads: a field written a column off its place leaves a
// character there and is read without it"). Nothing for a record in its
// columns or any other line. The number fields are judged as each is read
// (readpdbfield).
std::optional<std::string> pdbrecordlayoutfault(std::string_view line, tpdbserialuse serial);

// The ATOM record of the phosphorus atom "P" in chain A, serial and residue
// number n (hybrid-36) and the residue name `residue` (columns 18-20), from
// its first column to z (column 54), the part every PDB file of points
// shares. A value that does not fit its field stops the run as above.
std::string pdbpointrecord(int64_t n, std::string_view residue, double x, double y, double z,
                           std::string_view file);

// The ATOM record, without its line end, of bead n of a bead file: phosphorus
// "P" of residue "DA" in chain A, serial and residue number n (hybrid-36),
// x, y, z, the occupancy, temperature factor 1.00 and element "P". A value
// that does not fit its field stops the run as above.
std::string pdbbeadline(int64_t n, double x, double y, double z, double occupancy, std::string_view file);

}  // namespace genericfunctions
