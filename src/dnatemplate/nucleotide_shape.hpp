#pragma once
// The shape of a linker template's nucleotide against the built-in
// template's geometry. A nucleotide is judged piece by piece, each piece
// being a set of atoms whose arrangement no torsion changes:
//
//   - each atom bonded to two or more atoms of the nucleotide, with those
//     atoms: its bonds and the bond angles at it, and, where it has three,
//     their handedness (C1', C3', C4') or their flatness (the ring atoms of
//     a base);
//   - the base with its C1': its rings flat, and the glycosidic bond in
//     their plane.
//
// An atom of a piece stands where the other atoms of the piece put it when
// the built-in template's piece, laid on those others by their best fit
// (math::best_fit), holds it there: with three others or more, at a point;
// with two, on the circle about the line through them at the built-in
// distance and height; with one, on the sphere of the built-in distance.
// The sugar pucker, the turn of the base about its glycosidic bond (anti or
// syn) and every backbone torsion move pieces against each other and leave
// each piece as it is, so a nucleotide cut from another structure keeps
// every atom where its pieces put it; an atom moved alone does not.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/vec3d.hpp"

namespace databasedna {

// How far an atom of a linker template's nucleotide may stand from where
// the other atoms of a piece put it, in angstrom.
//
// The real variation it admits: an atom 1.5 A from the atom it hangs on
// moves 0.026 A for each degree its bond angle differs by, so 0.15 A takes
// angles some 6 degrees off the built-in template's: the bond angles of
// nucleotides refined in other structures spread by a few degrees about
// their means, and those of the sugar shift by about as much between its
// puckers (C2'-endo, C3'-endo). A template written from the built-in one
// with three decimals, moved or turned whole and rounded anew, or read and
// written again by gemmi, Biopython or Open Babel, keeps every atom within
// 0.006 A of where its pieces put it.
//
// The slip it catches: a coordinate's digit mistyped moves its atom alone,
// and an atom moved alone stands its whole move from where its unmoved
// neighbours put it, whichever way it moves; a move of 0.2 A (a digit of the
// tenths typed two off) is caught with 0.05 A to spare for the roundings of
// the file. The bond lengths alone (kBondLengthTolerance) miss a move across
// a bond: the N6 of an adenine swung about its C6 to 0.75 A from N1, its
// bond kept, passed them in every linker adenine.
inline constexpr double kShapeTolerance = 0.15;

// An atom that stands off where the other atoms of a piece put it.
struct tmisplacedatom {
  size_t atom = 0;                 // its index among nucleotideatoms(res_name)
  double distance = 0.0;           // how far it stands from there, in A
  std::vector<size_t> placed_by;   // the other atoms of that piece, the atom the piece is about first
  bool by_base = false;            // the piece is the base with its C1'
};

// The atom of the nucleotide res_name, its atoms standing at `at` (in the
// order of nucleotideatoms(res_name)), that stands farther than
// kShapeTolerance from where a piece puts it (as shown to three decimals:
// 0.150 A is within it); none when every atom stands within it. Where several atoms do, it is the one whose position alone is
// at odds with the nucleotide: the atom that, put back where its own pieces
// put it, leaves every atom nearest to where its pieces put it (an atom
// moved alone puts the atoms bonded to it off too, and is named itself).
// The distance named is that in the first of its pieces, in the order of
// the nucleotide's atoms with the base last, that puts it beyond the
// tolerance, those that put it at a point before the others: an atom moved
// alone stands its whole move from there.
std::optional<tmisplacedatom> misplacedatom(std::string_view res_name, const std::vector<math::Vec3d>& at);

}  // namespace databasedna
