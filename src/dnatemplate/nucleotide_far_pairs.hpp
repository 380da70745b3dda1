#pragma once
// The pairs of atoms inside one nucleotide that the clash checks of a cage
// compare, as they compare the atoms of two residues.
//
// Two atoms one, two or three bonds apart stand where the bond lengths, the
// bond angles and one torsion put them (three bonds apart, about 2.5 A at a
// cis torsion), whatever the conformation; atoms farther apart along the
// bonds come that near only when the nucleotide folds onto itself, as a
// phosphate oxygen turned onto a syn base does. Those are the pairs
// compared.
#include <cstdint>

#include "cage/clash.hpp"

namespace databasedna {

// Atoms more than this many bonds apart are compared.
inline constexpr int32_t kBondsApartCompared = 3;

// For each of the nucleotides DA, DT, DC and DG: its atoms as
// nucleotideatoms gives them, and every pair of them more than
// kBondsApartCompared bonds apart along the bonds of nucleotidebonds (the
// built-in template's), each pair in the order of the atoms.
const polyhedra::WithinResiduePairs& nucleotidefarpairs();

}  // namespace databasedna
