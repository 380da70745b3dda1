#pragma once
// The chemistry of a linker template's nucleotide, judged as real
// nucleotides hold it. Each measure is taken against two geometries, that
// of real nucleotides (nucleotide_chemistry.hpp) and that of the built-in
// template's own nucleotide, and the nearer one judges it:
//
//   - each bond (two atoms the built-in template holds bonded) keeps its
//     length within kBondTolerance;
//   - each bond angle (at an atom between two of its bonds) within
//     kAngleTolerance;
//   - each atom stands within kPlacementTolerance of where the atoms of a
//     piece put it, a piece being an atom bonded to two or more and those
//     atoms: the piece of that geometry (its bond lengths and the angles at
//     the atom, with the hand of the built-in one where the atom has three
//     bonds), laid on the piece's other atoms by their best fit
//     (math::best_fit), holds it at a point when they are three, or on a
//     circle about the line through them at its distance and height when
//     they are two;
//   - each atom of the base, with C1', stands within kPlaneTolerance of the
//     least-squares plane of the others.
//
// No measure depends on a torsion, so the sugar pucker, the turn of the base
// about its glycosidic bond (anti or syn) and the backbone torsions of a
// nucleotide of another structure are free, and so is the whole
// nucleotide's place and turn. An atom moved alone 0.5 A, whichever way,
// fails one measure at least, while the nucleotides of real structures
// stand within every one (the figures beside each tolerance).
#include <optional>
#include <string_view>
#include <vector>

#include "geometry/vec3d.hpp"

namespace databasedna {

// The tolerances below are set between two figures. The nucleotides of real
// structures, and noise in a template's coordinates, stay within them: the
// 22 nucleotides with a 5' phosphate of an X-ray structure of a B-DNA
// dodecamer at 1.9 A, and the built-in template's nucleotides with each
// coordinate moved by normal noise of 0.02 A (400 draws), stand from the
// nearer geometry at most as far as each comment says. An atom moved alone
// by 0.5 A, whichever way, takes one measure at least 1.16 times its
// tolerance past it, the cytosine's N3 (which the built-in template holds
// 0.19 A from where real cytosines hold it) the least, other atoms 1.2
// times or more.

// How far a bond's length may stand from its mean length in real
// nucleotides or from its length in the built-in template, in angstrom:
// the dodecamer's bonds stand within 0.05 A of the nearer, noisy ones
// within 0.11 A. A move along a bond changes its length by the move.
inline constexpr double kBondTolerance = 0.15;

// How far a bond angle may stand from its mean in real nucleotides or from
// the built-in template's, in degrees: the dodecamer's within 7.2 degrees
// (the sugar's angles spread most, and shift with its pucker), noisy ones
// within 6.8. An atom 1.2 to 1.6 A from its neighbour moved 0.5 A across
// the bond turns the angle by some 20 degrees.
inline constexpr double kAngleTolerance = 10.0;

// How far an atom may stand from where the other atoms of a piece put it by
// the nearer of the two geometries, in angstrom: the dodecamer's within
// 0.28 A (its O4', where the sugar's angles at C1' stand 6 to 7 degrees from
// the means), noisy ones within 0.28 A. It catches what the lengths and
// angles let pass, an atom bonded to one atom alone (OP1, O3') moved so
// that the two angles at that atom share its turn: moved alone, an atom
// stands its whole move from where its unmoved neighbours put it by the
// geometry it was written in.
inline constexpr double kPlacementTolerance = 0.35;

// How far an atom of the base, or its C1', may stand from the plane of the
// others, in angstrom: the dodecamer's within 0.21 A (a C1', on the
// glycosidic bond, which bends a little out of the plane; its base atoms
// within 0.16 A), noisy ones within 0.09 A. An atom moved 0.5 A out of the
// plane stands 0.5 A from it.
inline constexpr double kPlaneTolerance = 0.30;

// What shows an atom out of place.
enum class tshapemeasure { bond, angle, placement, plane };

// An atom of a nucleotide out of place, the measure that shows it and what
// that measure gives there, in the geometry of real nucleotides and in the
// built-in template's. Atoms are indices among nucleotideatoms(res_name).
struct tmisplacedatom {
  size_t atom = 0;  // the atom out of place
  tshapemeasure measure = tshapemeasure::bond;
  // The atoms of the measure: a bond's two, an angle's three (its vertex in
  // the middle), for a placement the atom and then those that put it, for
  // the plane the atom.
  std::vector<size_t> atoms;
  double value = 0.0;     // the bond's length (A), the angle (degrees), or the distance (A) as it stands
  double standard = 0.0;  // that length or angle in real nucleotides; the placement's distance by their geometry
  double built_in = 0.0;  // the same in the built-in template, or by its geometry
};

// The atom of the nucleotide res_name, its atoms standing at `at` (in the
// order of nucleotideatoms(res_name)), that some measure shows out of place
// (beyond its tolerance as the message shows both, bond lengths and
// distances to three decimals, angles to one); none when every measure is
// within its tolerance. Where several measures fail it is the atom whose
// position alone is at odds with the nucleotide: the one that, put back
// where its pieces put it, leaves the fewest measures failing (an atom moved
// alone throws the measures of the atoms bonded to it off too, and is named
// itself). The measure named is the one of that atom that stands farthest
// beyond its tolerance.
std::optional<tmisplacedatom> misplacedatom(std::string_view res_name, const std::vector<math::Vec3d>& at);

}  // namespace databasedna
