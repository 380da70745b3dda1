#pragma once
// The backbone of a built sew-mode-3 linker set right where it stands in the
// cage. The torsion closure and the turn about the chord place a linker by
// its end-to-end distance alone: its last O3' reaches the next strand's P at
// whatever angle the chain happens to arrive, and nothing keeps its atoms off
// the residues it is bonded to. Here every backbone torsion of the linker
// turns at once: at each junction the rotations about C3'-O3' (epsilon),
// O3'-P (zeta) and P-O5' (alpha, the phosphate's P, OP1 and OP2 staying with
// the residue before), and the whole linker about the incoming O3'-P bond.
// None of them changes a bond length or a bond angle. A damped least-squares
// search over those torsions brings
//
//   - the last O3' onto the point the strand end fixes for it,
//   - the angle C3'-O3'-P of the outgoing link into 110-130 degrees,
//   - every atom of the linker at least kLinkedAtomFloor from the atoms of
//     the residues bonded to it (the O3'-P bond itself apart) and at least
//     the larger of that and the clash distance from every other residue,
//     and the atoms inside each of its nucleotides more than three bonds
//     apart (databasedna::nucleotidefarpairs) as far from each other (of
//     them only a phosphate oxygen or P and the atoms beyond its O5' move
//     against each other, by alpha),
//
// from the linker's pose, then from turns drawn from a fixed sequence
// around the best pose found, until a pose meets all three or the starts
// stop bettering the best one. The first residue is first turned about its
// P so that the O3' before it takes the free site of its phosphate: at the
// ideal O3'-P-O5' angle (dnatemplate/backbone_link.hpp) from O5' and at equal
// angles from OP1 and OP2.
//
// The turns keep each residue's P-O3' distance and every O3'-P bond, so the
// linker reaches no farther from the O3' before it than the sum of those
// (each residue bridging the most it can); it is measured against the atoms
// of other residues within that reach. A point beyond it gets the first
// descent only, which stretches the linker towards it.
#include <array>
#include <cstdint>

#include "cage/residue_model.hpp"

namespace polyhedra {

// Two atoms of residues bonded to each other (the O3'-P bond apart) closer
// than this overlap, angstrom.
inline constexpr float kLinkedAtomFloor = 2.0f;

// The largest clash distance the search aims at, angstrom.
inline constexpr float kLinkerRefineFloorMax = 4.0f;

// The end-junction angle C3'-O3'-P a refined linker keeps to, degrees.
inline constexpr float kEndAngleLow = 110.0f;
inline constexpr float kEndAngleHigh = 130.0f;

// Nearest distances are measured up to this range, angstrom (a pair farther
// apart is reported as this value).
inline constexpr float kLinkerNearestRange = 3.0f;

// A sound pose: its last O3' at most kLinkerSoundGap from its point, and
// every pair at least kLinkerFloorMargin beyond its floor (a margin that
// outlasts the rounding of the written coordinates to single precision and
// to the PDB file's 0.001 A), angstrom.
inline constexpr double kLinkerSoundGap = 0.01;
inline constexpr double kLinkerFloorMargin = 0.01;

struct LinkerBackbone {
  float gap = 0.0f;        // last O3' to the point fixed for it, A
  float reached = 0.0f;    // P of the first residue to O3' of the last, A
  float end_angle = 0.0f;  // C3'-O3'-P of the outgoing link, degrees
  float nearest = 0.0f;    // nearest atom of another residue (O3'-P bonds apart), A, at most kLinkerNearestRange
  // gap <= kLinkerSoundGap, end angle within kEndAngleLow..kEndAngleHigh, and
  // every pair at least its floor + kLinkerFloorMargin apart (kLinkedAtomFloor
  // across a link, the clash floor otherwise)
  bool sound = false;
  double misfit = 0.0;  // how far the pose lies outside those ranges, weighted (0 when sound)
};

// Refines linker slots in_res_0..in_res_end of in_model_res (bonded by
// O3'(in_res_prev)-P(in_res_0) and O3'(in_res_end)-P(in_res_next)) towards
// its last O3' on in_end; every other residue of the model stays. The
// clash distance of the pairs that are not bonded is in_min_dist_steric,
// kept within kLinkedAtomFloor and kLinkerRefineFloorMax. Deterministic: the
// same input and `in_attempt` give the same pose; another attempt number
// draws other turns.
LinkerBackbone refinelinkerbackbone(tlistresatom& in_model_res, int32_t in_res_prev, int32_t in_res_0,
                                    int32_t in_res_end, int32_t in_res_next, const std::array<float, 3>& in_end,
                                    float in_min_dist_steric, uint64_t in_attempt = 0);

// The measures of a linker as it stands, without moving it.
LinkerBackbone measurelinkerbackbone(const tlistresatom& in_model_res, int32_t in_res_prev, int32_t in_res_0,
                                     int32_t in_res_end, int32_t in_res_next, const std::array<float, 3>& in_end,
                                     float in_min_dist_steric);

}  // namespace polyhedra
