#pragma once
// The atoms of the four DNA nucleotides as the built-in template holds them:
// what a nucleotide of a linker template must hold so that the cage built
// from it carries every atom of its residue, and the atoms it holds bonded
// with the lengths of their bonds, by which a linker template's nucleotide
// is judged (nucleotide_shape.hpp).
#include <string>
#include <string_view>
#include <vector>

#include "geometry/vec3d.hpp"

namespace databasedna {

// The atom names (PDB columns 13-16, e.g. " P  ", " O3'") of the nucleotide
// named res_name ("DA", "DT", "DC" or "DG"; trailing blanks ignored) in the
// built-in template, in its order: the first strand-A residue of the
// nucleotide's block. Empty for any other name.
const std::vector<std::string>& nucleotideatoms(std::string_view res_name);

// Where those atoms stand in that residue of the built-in template, in
// angstrom, in the same order. Empty for any other name.
const std::vector<math::Vec3d>& nucleotidepositions(std::string_view res_name);

// How far apart two atoms of a nucleotide stand when they are bonded, at
// most, in angstrom. The covalent bonds of the built-in template's residues
// are 1.15 to 1.60 A long, and two of their atoms that are not bonded stand
// at least 2.09 A apart (two bonds apart across an angle), in every one of
// its 80 residues; 2.0 A tells the two apart.
inline constexpr double kBondedAtomsReach = 2.0;

// Two atoms of a nucleotide, by their names as nucleotideatoms gives them,
// bonded: the length of their bond in the built-in template, in angstrom.
struct tatompair {
  std::string first;
  std::string second;
  double length = 0.0;
};

// The pairs of atoms of the nucleotide res_name that its residue of the
// built-in template (the one nucleotideatoms reads) holds within
// kBondedAtomsReach of each other: its bonds, with their lengths there, each
// pair in the order of the template's atoms (the first atom before the
// second, the pairs of an earlier first atom first). Empty for any other
// name.
const std::vector<tatompair>& nucleotidebonds(std::string_view res_name);

}  // namespace databasedna
