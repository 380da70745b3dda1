#pragma once
// The single-strand linkers at the face corners of the atomistic cage: every
// linker built atom by atom between the fixed strand ends of its two edges,
// bonded to them, turned to point out of its face and checked for clashes.
//
// Sew mode 3 builds a linker nucleotide by nucleotide from
// "DNA_SS_DB_Z.pdb" (residues 1 to 4 for A, T, C, G) and closes it by
// turning torsions; sew mode 4 copies it from "linker_input.pdb" and fits
// its first phosphate to the strand end.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "assembly/linker_moves.hpp"
#include "assembly/linker_refine.hpp"
#include "assembly/template_checks.hpp"
#include "cage/residue_model.hpp"
#include "cage/tpolyhedra.hpp"
#include "runtime/array.hpp"

namespace polyhedra {

// Builds every linker of the cage in in_model_res (the cage's res_model),
// then checks the whole model for clashes (clash distance 0.6 A when not
// given): a kept cage with every atom pair compared but the neighbourhood of
// each O3'-P bond (linkisbond), a trial cage (in_option 1) with joined
// residues left out whole (clash.hpp, LinkExclusion, linkjoins). in_option 1 with out_steric_clashes given returns true at the
// first linker that still clashes (sew mode 4: after its clearance search;
// sew mode 3: once every linker stands). In sew mode 3 each linker is set by
// its backbone search (linker_refine.hpp) instead of a clearance turn, the
// linkers that are not sound are searched again once all stand, and one
// backbone line per linker is written. The template is read and checked
// first (readlinkertemplate). The build of a cage that is kept (any
// in_option but 1, which the size scan's trial cages use) ends, in either
// sew mode, with the report of the linkers that stayed open. `test`
// replaces the linker clash check (default: the check of the linker's
// neighbourhood).
void sewfaceslinkers(tpolyhedra& in_polyhedra, tlistresatom& in_model_res, int32_t in_option,
                     bool* out_steric_clashes = nullptr, std::optional<float> in_min_dist_steric = std::nullopt,
                     const LinkerClashTest& test = {});

// One linker of sew mode 3 in slots in_res_0..in_res_end, its first P on
// in_position_0 and its last O3' towards in_position_end. `templ` is the
// read template; without it the file is read here. Returns the span
// P(in_res_0)-O3'(in_res_end) its torsion closure reached.
float creatednassatom3(tlistresatom& dnass_db_out, const kit::ArrayC& in_seq_a,
                       const std::array<float, 3>& in_position_0, const std::array<float, 3>& in_position_end,
                       int32_t in_res_0, int32_t in_res_end, const tlistresatom* templ = nullptr);
// After the whole-model check of a built cage: the line " Linkers not
// closed: N of M", then one line per open linker, in linker order, naming
// the linker and its two edges. A linker is open when its last O3' stayed
// more than 0.06 A (its backbone's gap, which a copied linker, having no
// backbone search, leaves at 0) from the point fixed for it: its line gives
// its span in_span(i) and the distance from its first P to its last O3'
// (its backbone's reached); or else when one of its O3'-P
// links, measured on in_model_res as the cage file holds it, is not a bond
// (linkerlinkoutofrange): its line gives the O3'-P bond, 1.611 A, as the
// target and that link's length as reached. Linker i's backbone is
// in_backbone[i - 1].
void reportopenlinkers(const tpolyhedra& in_polyhedra, const tlistresatom& in_model_res, const kit::ArrayR4& in_span,
                       const std::vector<LinkerBackbone>& in_backbone);
// The O3'-P links of the linker in_res_0..in_res_end as the cage file holds
// its atoms (coordinates rounded to their three decimals): its first
// junction O3'(in_res_prev)-P(in_res_0), the links between its residues and
// its last junction O3'(in_res_end)-P(in_res_next). The length of the link
// farthest outside kBondedLinkMin..kBondedLinkMax (cage/clash.hpp), a length
// that is no finite number (NaN) the farthest of all, or none when every
// link lies within.
std::optional<float> linkerlinkoutofrange(const tlistresatom& in_model_res, int32_t in_res_prev, int32_t in_res_0,
                                          int32_t in_res_end, int32_t in_res_next);
// The console lines of sew mode 3 about one linker. Distances take F9.3:
// two points of a PDB file (coordinates -999.999 to 9999.999 A) lie less
// than 19053 A apart, so no distance between them overflows the field.
//   " linker" I4 " backbone: reached" F9.3 " A, gap" F9.3 " A, C3'-O3'-P" F6.1
//   ", nearest atom" F6.3 " A"  (the nearest atom is measured up to 3 A)
std::string linkerbackboneline(int32_t in_linker, const LinkerBackbone& in_backbone);
//   " Linker" I4 " (edges" I4 " and" I4 ") not closed: target" F9.3 " A, reached" F9.3 " A"
std::string openlinkerline(int32_t in_linker, int32_t in_edge_prev, int32_t in_edge_next, float in_span,
                           float in_reached);
// The closing line after the report of open linkers: the number of atom
// pairs of the built cage closer than min_dist_steric: (the pairs the whole
// cage's clash check lists in "steric_clashes.out"),
//   " Close pairs below min_dist_steric: " N ", listed in steric_clashes.out"
std::string closepairsline(int64_t in_pairs);
// One linker of sew mode 4; the positions default to the strand-end points
// of res_prev and res_next; `length` receives their distance.
void readadjustdnass(tlistresatom& dnass_db_out, int32_t in_res_0, int32_t in_res_end, int32_t res_prev,
                     int32_t res_next, float& length,
                     const std::optional<std::array<float, 3>>& in_position_0 = std::nullopt,
                     const std::optional<std::array<float, 3>>& in_position_end = std::nullopt,
                     const tlistresatom* templ = nullptr);
// Turns the linker about in_axis through its first P, then its OP1 and OP2
// about O5'-P, towards the junction angles with O3' of in_res_prev.
void adjustinitialangles(tlistresatom& in_model_res, int32_t in_res_prev, int32_t in_res_0, int32_t in_res_end,
                         const std::array<float, 3>& in_axis);
// The turns about in_axis through P of residue in_res_p (angles from the
// present pose) that leave the bond angle O3'-P-O5', with the O3' of
// residue in_res_o3, within 10 degrees of its ideal value (kAngleO3PO5R4,
// dnatemplate/backbone_link.hpp), or, when no turn comes that near, within
// 1 degree of the nearest turn of a 0.01 rad scan: a sew-mode-3 linker
// turned about its chord takes only these, so its first phosphate can seat
// the O3' before it in its free site.
LinkerTurnFilter soundjunctionturns(const tlistresatom& in_model_res, int32_t in_res_o3, int32_t in_res_p,
                                    const std::array<float, 3>& in_axis);
// Turns OP1 and OP2 of residue in_res_p about its O5'-P axis so that the
// O3' of residue in_res_o3, bonded to that P, takes the free site of the
// phosphate: of the turns 0, 0.001, ... rad over one full turn, the one
// whose smaller angle O3'-P-OP is largest (the first of equals); no turn
// when the oxygens stand there already. `in_o3` stands for that O3' where
// the atom is not there yet. Sew mode 3 seats the phosphate after each
// linker with it, for the point the linker's last O3' is to take.
void seatjunctionphosphate(tlistresatom& in_model_res, int32_t in_res_o3, int32_t in_res_p,
                           const std::optional<std::array<float, 3>>& in_o3 = std::nullopt);

// The cone point at in_distance from in_position_1 (or trans_position):
// (0, 0, d) turned about y by gamma and z by alpha, then by the negated
// z-frame angles of in_position_0 -> in_position_1.
void calculeconecenterradius2(const std::array<float, 3>& in_position_0, const std::array<float, 3>& in_position_1,
                              float in_angle_alpha, float in_angle_gamma, float in_distance,
                              std::array<float, 3>& out_position,
                              const std::optional<std::array<float, 3>>& trans_position = std::nullopt);
// The same with the direction in_position_1 -> in_position_0, added to
// in_position_0 (or trans_position).
void calculeconecenterradius3(const std::array<float, 3>& in_position_0, const std::array<float, 3>& in_position_1,
                              float in_angle_alpha, float in_angle_gamma, float in_distance,
                              std::array<float, 3>& out_position,
                              const std::optional<std::array<float, 3>>& trans_position = std::nullopt);
// Searches gamma from 0 by 0.001 rad for the cone point whose angle at
// in_position_ref comes within 0.5 degrees of in_angle_2.
void calculepositionstartcone(const std::array<float, 3>& in_position_ref,
                              const std::array<float, 3>& in_position_ref_after, float in_distance, float in_angle_1,
                              float in_angle_2, std::array<float, 3>& position_out);

}  // namespace polyhedra
