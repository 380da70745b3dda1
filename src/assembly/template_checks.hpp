#pragma once
// The linker templates of the atomistic cage, read and checked before
// anything is built from them, and the distance a linker built from them can
// bridge.
//
//   sew mode 3, "DNA_SS_DB_Z.pdb": residues 1 to 4 of chain A are the
//     nucleotides DA, DT, DC and DG that the letters A, T, C and G select,
//     each in the frame the builder lays it from: its P at the origin and
//     its O3' on the +z axis, within 0.01 A (a nucleotide out of it stops
//     the run naming the residue, its P or O3' with the line of its record,
//     and how far that atom is off);
//   sew mode 4, "linker_input.pdb": chain A holds exactly the configured
//     linker length ("len_linkers:") of residues, each one of the four DNA
//     nucleotides, each residue's O3' bonded to the next residue's P.
//
// Each atom is read at one location, the first the file gives: a record of
// the atom at another alternate location (column 17) is passed over, for
// the checks below, the builders and the cage alike (readpdbatom), and the
// count of them is said in one warning line (sayfurtherlocations). An atom
// name is read without its blanks ("P   " from column 13 is P). No atom of
// a residue of chain A is given twice: a record that gives an atom name of
// its residue again, at the location read, would set that atom twice into
// every linker built from the residue, and stops the run naming both lines
// ("DNA_SS_DB_Z.pdb line 2: P of residue 1 (DA) again, after line 1; ...").
// Every atom of a residue carries the residue's one name, so that no atom of
// another name reaches the cage (a residue whose atoms are named apart stops
// the run naming both names). Every residue holds every atom of its
// nucleotide as the built-in template has it (databasedna::nucleotideatoms),
// so that a truncated file, or a residue or atom left out, never gives a cage
// with atoms missing; and no other atom, so that the linkers carry no atom (a
// hydrogen, say) that the double strands lack: the first such atom stops the
// run naming it. Every residue keeps the chemistry of its nucleotide as real
// nucleotides or the built-in template hold it (databasedna::misplacedatom):
// each bond within 0.15 A of its length, each bond angle within 10 degrees,
// each atom within 0.35 A of where its bonded neighbours put it, each atom
// of the base and C1' within 0.30 A of the plane of the others, so that a
// coordinate mistyped (an atom moved 0.5 A or more) never puts its atom out
// of place in every linker, while the nucleotides of real structures, of
// any sugar pucker and turned anti or syn, are taken; the atom out of place
// stops the run naming the residue, the atom with the line of its record and
// what shows it out of place (a bond's length, a bond angle, how far it
// stands from where its neighbours put it or from its base's plane), with
// the lines of the atoms that measure names.
// A template is read from its ATOM records only (the PDB rules
// of the cage module pass over HETATM records): a HETATM record in it, atoms
// that would be left out without a word, stops the run naming its line. Each
// number field of an ATOM record holds one number with blanks around it (the
// occupancy and temperature factor, only copied, may be blank; a number's
// decimal point stands in its field's column), every record stands in its
// columns from column 1 with no insertion code, no residue number goes back
// within its chain (a residue number that comes again is named at its line
// before the residues are counted), and the file is plain text (readpdbatom
// and dnatemplatelines in pdb_files.hpp).
#include <cstdint>
#include <string_view>

#include "cage/residue_model.hpp"
#include "runtime/array.hpp"

namespace polyhedra {

// The template files of the built-in linker (sew mode 3) and of the copied
// one (sew mode 4).
inline constexpr std::string_view kLinkerTemplateMode3 = "DNA_SS_DB_Z.pdb";
inline constexpr std::string_view kLinkerTemplateFile = "linker_input.pdb";

// The template file of a sew mode: "DNA_SS_DB_Z.pdb" for 3, "linker_input.pdb"
// for 4.
std::string_view linkertemplatefile(int32_t sew);

// Reads the template of sew mode 3 or 4 into `templ` and checks it as above,
// linker_length being the configured linker length. A file that cannot be
// read stops the run (code 1 frame); a fault of its content stops it with
// code 4 of the cage reporter, naming the file and the fault; a linker
// length the file does not hold names the line of configure.dat that gives
// len_linkers:, len_linkers_line (from 1; 0 for none). Returns the count of
// records passed over as further locations of their atoms, which the run
// says once, where it first reads the template (sayfurtherlocations).
int64_t readlinkertemplate(int32_t sew, int32_t linker_length, tlistresatom& templ, size_t len_linkers_line = 0);

// The warning line of the records the template of sew mode 3 or 4 passed
// over, on standard output: "Warning: DNA_SS_DB_Z.pdb: the first alternate
// location of each atom is read; records of further locations passed over:
// 4". Nothing for none.
void sayfurtherlocations(int32_t sew, int64_t passed_over);

// How far a linker built from the checked template can bridge, in A: the
// distance from its first P to its last O3' when its chain runs straight.
// Each nucleotide bridges at most its own P-O3' distance, and each O3'-P
// link between two of them its length: in sew mode 3 the nucleotides the
// letters select (a letter that selects none repeats the one before, as the
// builder does) joined by the builder's bond (databasedna::kBondO3PR4); in
// sew mode 4 the template's first n_nucleotides residues and their links.
double linkerreach(int32_t sew, const tlistresatom& templ, const kit::ArrayC& letters, int32_t n_nucleotides);

}  // namespace polyhedra
