#pragma once
// The two linker templates of the atomistic cage, made from the built-in
// template:
//   "DNA_SS_DB_Z.pdb"  the nucleotides for A, T, C and G (residues 1 to 4),
//                      each with its P atom at the origin and P->O3' along +z,
//                      turned about +z so that, in the kind-1 linkers laid
//                      from them, each O3' takes the free tetrahedral site of
//                      the next phosphate (the turn is found by laying probe
//                      chains, not fixed in advance);
//   "linker_input.pdb" a single strand of N residues (strand A of the T/A
//                      block, continued one helical turn higher every ten).
// The program reads these files and never writes them; the tool that makes
// them never replaces a file that differs from what it would write.
#include <cstdint>
#include <string>
#include <vector>

namespace databasedna {

inline constexpr int32_t kDefaultLinkerLength = 5;

// The residue of "DNA_SS_DB_Z.pdb" that holds the nucleotide of a strand
// letter: 1 to 4 for A, T, C and G; 0 for any other letter.
constexpr int32_t nucleotide_residue(char letter) {
  switch (letter) {
    case 'A': return 1;
    case 'T': return 2;
    case 'C': return 3;
    case 'G': return 4;
    default: return 0;
  }
}

// Writes both files into `directory`, each through a temporary file and a
// rename; a file there with the same bytes is left alone. Returns "" on
// success, else the problem: a file there that differs from what would be
// written, or something of that name that is no regular file (a directory,
// a pipe: never opened), is named, and neither file is written.
std::string make_linker_templates(const std::string& directory, int32_t linker_length);

// The command `make_linker_templates [--linker-length N] [DIRECTORY]`; `args`
// excludes the program name. Returns the exit status: 0, or 1 after one line on
// standard error naming the problem (nothing is written then). `--help` or `-h`
// writes the usage on standard output and returns 0 without writing a file.
int make_linker_templates_main(const std::vector<std::string>& args);

}  // namespace databasedna
