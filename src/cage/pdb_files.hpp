#pragma once
// PDB text as the cage module reads and writes it: residue ATOM lines,
// CONECT lines, bead files of point tables and raw 100-character lines.
//
// File names may come blank-padded to 50 characters; trailing blanks are not
// part of a name. A file that cannot be written (a directory of that name, a
// full disk, ...) stops the run (exit status 1, the file and the reason on
// standard output). Every
// writer call makes the whole text it writes before it writes any of it;
// serials and residue numbers are hybrid-36 and every number goes through the
// field check of util/pdb_fields.hpp, so a value that does not fit its field
// stops the run (exit status 1, naming the file) and leaves the file as it
// was.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>
#include <string_view>

#include "cage/residue_model.hpp"
#include "cage/tpolyhedra.hpp"
#include "runtime/array.hpp"

namespace polyhedra {

// Fills a model from the ATOM lines of a PDB file: chain A into strand A,
// chain B into strand B, the residue of a line at (offset + its residue
// number). With a step of 10, every END line adds 10 to the offset. Each new
// atom goes to the front of its residue's chain. A model that holds residues
// is emptied first. An atom name is read without its blanks and kept in the
// columns the format gives it (" P  " for "P   ": pdbatomnamecolumns of
// util/pdb_atoms.hpp). Each atom is read at one location, the first its
// records give (util/pdb_atoms.hpp, furtherlocationrecords below): a record
// of the atom at another alternate location (column 17) is passed over, its
// fields read all the same, and counted; returns the count of them. The
// occupancy and the temperature factor, which are only copied, may be blank
// (or lie past the line's end): they are then the whole atom and no
// temperature factor given (kPdbBlankOccupancy and kPdbBlankTempFactor of
// util/pdb_fields.hpp); a serial or residue number may be in hybrid-36. A file that cannot be opened, a file saved as UTF-16
// or that is no text (see dnatemplatelines), an ATOM line of chain A or B
// whose residue falls outside the counted residues or one of whose number
// fields (serial, residue number, x, y, z, occupancy, temperature factor)
// holds anything but one number with blanks around it (or blanks, where
// allowed), a coordinate, occupancy or temperature factor whose decimal
// point stands off its field's column among them, stops the run naming the
// file, the line and the field (genericfunctions::pdbfieldfault); so does,
// naming the file and the line, an ATOM record with an insertion code
// (column 27: the residues are told apart by their numbers alone), one of
// chain A or B whose residue number goes back from the chain's record before
// it in the same block (between END lines), named with that record's residue
// and line (a residue starts where the number changes, so that hydrogens
// numbered from residue 1 again after every heavy atom would count as
// residues of their own), and
// an ATOM or HETATM record that starts after blanks or tabs, not in column
// 1, with a tab in columns 1-80 or a character in the blank columns 28-30
// before x, an ATOM record without the blanks of columns 5-6, or a line
// that holds x, y and z as a record does, in their columns or shifted by a
// cut of its first columns, and opens with neither ATOM nor HETATM in
// column 1 (genericfunctions::pdbrecordlayoutfault): its fields are not
// where they are read from, or its atom would be lost.
int64_t readpdbatom(tlistresatom& in_model_atom, std::string_view title, int32_t step);

// Which lines of a PDB file (dnatemplatelines) readpdbatom passes over as
// records of an atom at a location after its first: ATOM records of chain A
// or B whose atom (genericfunctions::tpdbatomlocations) an earlier record
// gave at another location, within a block closed by END when the step is
// 10 (the next block holds other atoms).
std::vector<bool> furtherlocationrecords(const std::vector<std::string>& lines, int32_t step);

// The lines of a PDB template file in the working directory, each cut or
// padded to 100 characters. A file that cannot be read gives one code-1
// report and stops the run saying why ("ERROR: File, <name>, with problems
// to be read: no such file or directory.", or "is a directory", ...). A file
// saved as UTF-16, or that is no text, holds no line a reader can take: it
// stops the run with code 4 of the cage reporter, "<name> is a UTF-16 text
// (...)" or "<name> is not text: ..." (kit::not_plain_text), as every other
// input file is named.
std::vector<std::string> dnatemplatelines(const std::string& name);

// One atom record from a 100-character ATOM line (the serial from columns
// 7-11 unless given), put in front of the chain of the residue headed by
// `in_res_id`, a head of `owner`. Counts are the caller's.
void insertatom(tlistresatom& owner, tatom& in_res_id, std::string_view in_buffer,
                std::optional<int32_t> serial_number = std::nullopt);

// Appends the first n_atoms atoms of the residue headed by `in_atom` as ATOM
// lines with residue number i_res; each atom gets the next running serial.
void printresatom(tatom& in_atom, int32_t n_atoms, int32_t i_res, int32_t& i_serial_number, std::string_view title);

// Writes residue ranges of a model as ATOM lines, then (by default) its
// connection list as CONECT lines. Without `in_title` ("teste3.pdb"), or with
// a title but without `serial_atom`, the file is started afresh; otherwise it
// is appended to and `serial_atom` receives the last serial written. A strand
// range is used when both its limits are given (strand B only with the
// strand-A range too), else the whole strand.
void printpdbatom(tlistresatom& in_model_atom, std::optional<std::string_view> in_title = std::nullopt,
                  int32_t* serial_atom = nullptr, std::optional<int32_t> in_res_0_a = std::nullopt,
                  std::optional<int32_t> in_res_end_a = std::nullopt, std::optional<int32_t> in_res_0_b = std::nullopt,
                  std::optional<int32_t> in_res_end_b = std::nullopt,
                  std::optional<bool> in_print_conections = std::nullopt);

// Appends one CONECT line per entry of a connection list (head: the sentinel).
void printconections(const tlistconection* head, std::string_view title);

// Appends a 100-character line unchanged.
void printpdbchar(std::string_view buffer, std::string_view title);

// Appends a 100-character line; an ATOM line gets z' = 1.152 - z.
void printbuffer(std::string_view in_buffer, std::string_view title);

// Writes a table of n rows and 3k columns as k groups of phosphorus beads
// (every row of a group, numbered from 1; occupancy and temperature factor
// 1.00), each group closed by "TER ", from the start of the file
// ("positions.pdb").
void write_polyhedra_pdb(const kit::MatrixR8& allballs, std::optional<std::string_view> in_title = std::nullopt);

// --- Pieces of the writers, for writers that build on them ---

// The 100-character ATOM line of an atom with residue number i_res, without
// its line end; a value that does not fit its field stops the run naming
// `file`.
std::string pdbatomline(const tatom& atom, int32_t i_res, std::string_view file);

// The CONECT line of one connection entry, without its line end (serials
// checked as above).
std::string pdbconectline(const tlistconection& entry, std::string_view file);

// Writes the cage face by face, starting the file afresh (default
// "teste3.pdb"): per face the strand-A residues of its segments in order,
// then a TER record numbered one past the last atom that names the residue
// it closes, as the last ATOM record before it does (residue name, chain,
// residue number; a face that wrote no atom gives a TER of its serial
// alone); at the end the CONECT records of the connections of the cage's
// residue model that are bonds as the file holds their atoms (an O3'-P
// length within the bond range, isbondlength in clash.hpp, measured by
// writtendistance), so that a link the run calls open is drawn as none. No
// END record.
void printpolypdbatomistic(tpolyhedra& in_polyhedra, std::optional<std::string_view> in_title = std::nullopt);
// The text printpolypdbatomistic writes into the file `name`, made without
// writing it: a value its fields cannot hold stops the run (naming `name`)
// before any file is touched.
std::string polypdbatomistictext(tpolyhedra& in_polyhedra, std::string_view name);

// The distance of two atoms as a PDB file holds them, in angstrom: each
// coordinate rounded to the three decimals of its field (one the field
// cannot hold taken as it stands), the distance in double precision. The
// links of a built cage are judged bonds or open on it.
double writtendistance(const std::array<float, 3>& a, const std::array<float, 3>& b);

// ---- The cage inside the coordinates of a PDB file ------------------------

// How far the atoms of a cage stand from the polyhedron's edges, in
// angstrom. A double strand lies along its edge: the B-DNA helix is 10 A in
// radius and the fit shifts it off the edge. Measured on written cages (the
// example cube at radius 60 to 1602, the tetrahedron, octahedron,
// dodecahedron, icosahedron and pentagonal prism at 60, 300 and 800, linkers
// of 5 to 20 nucleotides of both kinds), double-strand atoms stood at most
// 19.1 A from the nearest edge, once 35.4 A (icosahedron, radius 300, linkers
// of 20).
inline constexpr double kDuplexReach = 40.0;
// A linker joins two strand ends at a corner; stretched out, a single strand
// spans at most 7 A per nucleotide, so no linker atom stands further than
// that from the strand ends it joins. Measured: linker atoms at most 36.5 A
// from the nearest edge with 5 or 10 nucleotides, 47.1 A with 20, against the
// 75, 110 and 180 A allowed.
inline constexpr double kLinkerReachPerNucleotide = 7.0;

// The margin, in angstrom, around the polyhedron's edges within which every
// atom of a cage with linkers of `linker_length` nucleotides stands.
double cageatommargin(int32_t linker_length);

// Whether every coordinate of the cage of shape `num_shape` at radius
// `r_expand`, with linkers of `linker_length` nucleotides, fits the
// coordinate fields of a PDB file: the polyhedron's vertices at that radius,
// widened by the margin on every side, within -999.999 to 9999.999 A. A
// radius that is NaN or infinite never fits.
bool cagefitspdb(int32_t num_shape, double r_expand, int32_t linker_length);

// The largest radius at which it does; 0 when no radius above 0 does.
double largestpdbcageradius(int32_t num_shape, int32_t linker_length);

}  // namespace polyhedra
