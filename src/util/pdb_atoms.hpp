#pragma once
// Which atom a PDB atom record gives, as the readers of bead models and of
// linker templates tell atoms apart: its name read without its blanks, and
// one location of each atom.
//
// An X-ray structure gives a disordered atom (a phosphate turned two ways,
// say) at two or more alternate locations, each in a record of its own with
// its indicator in column 17 ("A", "B", ...). A reader takes one location of
// each atom, the first the file gives: every record of the atom at another
// location is passed over and counted, and the count is said in one warning
// line (pdbfurtherlocationswarning).
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace genericfunctions {

// The atom name of a record (columns 13-16) without its blanks: "P" for
// " P  " and for "P   " alike, "" for a line that ends before column 13 or
// leaves the name blank.
std::string pdbatomname(std::string_view line);

// The four columns 13-16 that hold the atom name `name` (without blanks) as
// the format writes it: a name of four characters fills them, a shorter one
// starts in column 14, the second column of the element's symbol, which is
// where the one letter of C, N, O, P and H, the elements of a nucleotide,
// stands: " P  ", " OP1", " C5'", "H5''".
std::string pdbatomnamecolumns(std::string_view name);

// The atom records of a file, one location of each atom. An atom is told by
// its name without blanks (pdbatomname), its chain (column 22), and its
// residue number and insertion code (columns 23-27) as written; the
// residue name is left out, so that a residue given in two forms at two
// locations keeps the form of its first. The first record of an atom sets
// its location, its indicator in column 17 (a blank being a location too);
// a record of the atom at another location is passed over.
class tpdbatomlocations {
 public:
  // Whether the atom record `line` is taken: the first record of its atom,
  // or one more at the same location (a reader that gives each atom once
  // stops on it). A record passed over is counted.
  bool takes(std::string_view line);
  // The records passed over so far.
  int64_t passed_over() const { return passed_over_; }

 private:
  std::unordered_map<std::string, char> location_of_;  // each atom: the indicator of its first record
  int64_t passed_over_ = 0;
};

// The warning line of the records a reader passed over as further locations
// of their atoms: "Warning: <file>: the first alternate location of each
// atom is read; records of further locations passed over: <passed_over>",
// `file` as the reader names its file ("DNA_SS_DB_Z.pdb", "file_in:
// beads.pdb").
std::string pdbfurtherlocationswarning(std::string_view file, int64_t passed_over);

}  // namespace genericfunctions
