#pragma once
// The ideal geometry of the O3'-P link between two nucleotides, as the
// linker code lays and seats it: the bond angles and bond lengths that the
// strand ends, the linker builders, the backbone search and the linker
// templates aim at (one bond length is laid as an offset instead, see the
// O3'-P bond below). Angles in degrees, lengths in angstrom; each value is the
// single-precision one its users always took, and the one angle the
// double-precision backbone search also takes has its double value too.
namespace databasedna {

// O3'-P-O5': the angle at a phosphate between its own O5' and the O3' of
// the nucleotide before it. The point fixed for a linker's last O3' makes it
// with the next strand's first P (with the two angles below), a linker turned
// about its chord keeps near it at its first P, and the backbone search seats
// the O3' before a linker at it ("the free site" of the phosphate).
inline constexpr double kAngleO3PO5 = 105.72918;
inline constexpr float kAngleO3PO5R4 = static_cast<float>(kAngleO3PO5);
// O3'-P-OP1 and O3'-P-OP2: the phosphate's own oxygens and that O3'. With
// the O3'-P-O5' angle they fix the point for a linker's last O3' next to the
// following strand's P. In a built-in (sew-mode-3) cage that is all they
// set: once the linker is built the strand's two oxygens are turned so that
// its O3' lies at equal angles from both (seatjunctionphosphate,
// assembly/linkers.hpp), and the backbone search seats the O3' before a
// linker so too. A copied (sew-mode-4) linker turns its first phosphate's
// oxygens to these angles (adjustinitialangles).
inline constexpr float kAngleO3POP1R4 = 118.14871f;
inline constexpr float kAngleO3POP2R4 = 108.75899f;
// C3'-O3'-P and C2'-O3'-P: the angles at an O3' of its own C3' and C2' with
// the P that follows, for the construction of that P from the O3' side
// (the comparison driver `testes`).
inline constexpr float kAngleC3O3PR4 = 119.30023f;
inline constexpr float kAngleC2O3PR4 = 115.40041f;

// The O3'-P bond. Two values are named here: 1.611 A is the bond of the
// point fixed for a linker's last O3', of the inner junctions of the
// built-in linker and of the alternative builders' cone points, and the
// length the check that a strand end still lies one bond from its O3'
// compares with (within 0.15 A); the comparison driver `testes` places its
// probe points at the round 1.6 A, which it keeps so that its constructions
// stay comparable with the older ones it prints. The incoming junction of
// every linker takes neither: its first P goes on the strand-end point that
// calculepositionstartlinker2 (assembly/edge_strands.cpp) lays at the fixed
// offset (1.382, 0.194, 0.783) A from the strand's last O3' in the frame of
// its C3'->O3', a bond of about 1.6002 A (C3'-O3'-P about 119.3 degrees)
// that no constant here names.
inline constexpr float kBondO3PR4 = 1.611f;
inline constexpr float kBondO3PRoundR4 = 1.6f;

// The junction of the built-in (kind-1) linker: the next P is laid
// kBondO3PR4 from the previous O3', kConeAtO3R4 off the line C3'->O3'
// (C3'-O3'-P 119.254 degrees); the nucleotide's P->O5' is turned onto a
// direction -kConeAtPR4 off the line O3'->P (O3'-P-O5' 105.68 degrees), and
// the nucleotide then by kTurnAboutO5R4 about its P->O5'. The linker builder
// lays its chains so, and the linker templates are made to suit it.
inline constexpr float kConeAtO3R4 = 60.746002f;
inline constexpr float kConeAtPR4 = -74.32f;
inline constexpr float kTurnAboutO5R4 = 102.64307f;

}  // namespace databasedna
