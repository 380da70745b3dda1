#pragma once
// The atoms of the four DNA nucleotides as the built-in template holds them:
// what a nucleotide of a linker template must hold so that the cage built
// from it carries every atom of its residue.
#include <string>
#include <string_view>
#include <vector>

namespace databasedna {

// The atom names (PDB columns 13-16, e.g. " P  ", " O3'") of the nucleotide
// named res_name ("DA", "DT", "DC" or "DG"; trailing blanks ignored) in the
// built-in template, in its order: the first strand-A residue of the
// nucleotide's block. Empty for any other name.
const std::vector<std::string>& nucleotideatoms(std::string_view res_name);

}  // namespace databasedna
