// make_linker_templates [--linker-length N] [DIRECTORY]
// make_linker_templates --help
//
// Writes the two linker templates of the atomistic cage, "DNA_SS_DB_Z.pdb"
// and "linker_input.pdb" (N residues, default 5; N must equal the run's
// "len_linkers:"), into DIRECTORY (default: the current directory).
#include <string>
#include <vector>

#include "dnatemplate/linker_templates.hpp"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return databasedna::make_linker_templates_main(args);
}
