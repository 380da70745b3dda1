#pragma once
// Turns of residue ranges of a cage's residue model: the linker turn with
// its clearance search, the torsion adjustment of a strand to an
// end-to-end length, and the dihedral and plane turns of the edge strands.
// Angle scans step by 0.01 rad summed in float from -0.01 and compare with
// 360 degrees in float; a named atom that its residue lacks stops the run
// naming the procedure, residue and atom.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "cage/residue_model.hpp"
#include "cage/tpolyhedra.hpp"

namespace polyhedra {

// The clash test of one linker: sets `clashes` and the smallest atom
// distance of the linker's neighbourhood at clash distance `min_dist`.
using LinkerClashTest = std::function<void(const tpolyhedra& in_polyhedra, const tlistresatom& in_model_res,
                                           int32_t i_linker, bool& clashes, float min_dist, float& dist)>;

// Runs `test` on linker i_linker, or verifylinkerstericclashes when no test
// is given.
void runlinkerclashtest(const LinkerClashTest& test, const tpolyhedra& in_polyhedra,
                        const tlistresatom& in_model_res, int32_t i_linker, bool& clashes, float min_dist,
                        float& dist);

// The turns about a linker's chord that its caller accepts, by angle from
// the linker's pose on entry.
using LinkerTurnFilter = std::function<bool(float angle)>;

// Turns the ranges about in_axis through the pivot (in_trans, else atom
// atom_name_ref of in_res_0_a) until atom atom_name_ref of res_ref, seen
// from the origin, makes in_angle_dihedral with in_normal_plane; then, while
// the clash test reports a clash, on by 0.01 rad for at most one turn,
// ending at the first clear step, or at the step of largest clearance with
// the warning (code 9) and steric_clashes set. A clash distance of 0 or
// below skips the test. `test` defaults to verifylinkerstericclashes.
// With `admissible` given, both searches take only the turns it accepts
// (the others are stepped over untested); when the orientation scan finds
// none, the filter is dropped.
void rotatestructure2dihedralangletrans(tlistresatom& in_model_res, int32_t in_res_0_a, int32_t in_res_end_a,
                                        int32_t in_res_0_b, int32_t in_res_end_b, int32_t res_ref,
                                        std::string_view atom_name_ref, const std::array<float, 3>& in_axis,
                                        const std::array<float, 3>& in_normal_plane, float in_angle_dihedral,
                                        const tpolyhedra& in_polyhedra, int32_t i_linker, bool& steric_clashes,
                                        float in_min_dist_steric,
                                        const std::optional<std::array<float, 3>>& in_trans = std::nullopt,
                                        const LinkerClashTest& test = {},
                                        const LinkerTurnFilter& admissible = {});

// Turns residues in_res_0..in_res_end by in_angle about the line from atom
// in_atom_name_ref_0 of in_res_ref_0 to atom in_atom_name_ref_end of
// in_res_ref_end, through in_trans, else (side 'A') the first atom, else the
// origin.
void rotresaroundtorsion_a(tlistresatom& in_model_res, int32_t in_res_ref_0, std::string_view in_atom_name_ref_0,
                           int32_t in_res_ref_end, std::string_view in_atom_name_ref_end, float in_angle,
                           int32_t in_res_0, int32_t in_res_end, char in_side,
                           const std::optional<std::array<float, 3>>& in_trans = std::nullopt);
// The same on strand-A residue i and then strand-B residue i (side 'B':
// the pivot taken in strand B).
void rotresaroundtorsion_ab(tlistresatom& in_model_res, int32_t in_res_ref_0, std::string_view in_atom_name_ref_0,
                            int32_t in_res_ref_end, std::string_view in_atom_name_ref_end, float in_angle,
                            int32_t in_res_0, int32_t in_res_end, char in_side,
                            const std::optional<std::array<float, 3>>& in_trans = std::nullopt);

// Moves P of in_res_0 to the origin, then turns the backbone torsions
// residue by residue until P(in_res_0)-O3'(in_res_end) is within 0.06 A of
// in_length, in at most 15000 passes. Each residue's scan tries turns of
// -90 to 100 degrees by 10 degrees, by 3 or 2 degrees or 0.01 rad once the
// gap left after the residue before is below 2, 1.5 or 0.7 A. Trial turns
// are measured on the last O3' alone; only a kept turn moves the strand, so
// its bonds keep their lengths however many passes run. A residue keeps the
// nearer of its shortest and longest trial only when that brings the span
// more than 0.0001 A nearer the target, so the gap never grows; a pass that
// keeps no turn ends the search (every later pass would repeat it). A search
// that ends out of reach resumes from the pose nearest the target with one
// torsion flipped by half a turn, each inner torsion in turn, so that a span
// the torsions reach together is not missed at a pose where no single turn
// helps; all of it within the 15000 passes. A strand that never comes
// within reach is left at the pose nearest the target. Writes a
// closing line with the distance reached and returns that distance.
float adjusttorsionsres2distance(tlistresatom& in_model_res, float in_length, int32_t in_res_0, int32_t in_res_end);

// Turns both ranges, about the line through their centre along b -> c,
// by the angle (0.01 rad steps) at which the dihedral (a, b, c, atom of
// res_ref turned about the line through b) comes within 1 degree of the
// target, else the closest one.
void rotatestructure2dihedralangle(tlistresatom& in_model_res, int32_t in_res_0_a, int32_t in_res_end_a,
                                   int32_t in_res_0_b, int32_t in_res_end_b, int32_t res_ref,
                                   std::string_view atom_name_ref, const std::array<float, 3>& in_pos_a,
                                   const std::array<float, 3>& in_pos_b, const std::array<float, 3>& in_pos_c,
                                   float in_angle_dihedral);
// The same turn under its second name.
void rotateendstructure2dihedralangle(tlistresatom& in_model_res, int32_t in_res_0_a, int32_t in_res_end_a,
                                      int32_t in_res_0_b, int32_t in_res_end_b, int32_t res_ref,
                                      std::string_view atom_name_ref, const std::array<float, 3>& in_pos_a,
                                      const std::array<float, 3>& in_pos_b, const std::array<float, 3>& in_pos_c,
                                      float in_angle_dihedral);
// The dihedral search on one point, printing every step; angle2rot gets the
// matching angle, or the one the scan ended at.
void findanglerot2dihedralangle(const std::array<float, 3>& pos_a, const std::array<float, 3>& pos_b,
                                const std::array<float, 3>& pos_c, const std::array<float, 3>& in_pos_d,
                                float in_dihedral_angle, float& angle2rot);
// Summed signed deviation (each angle minus 135 degrees) of the four end
// bonds of two strands from their plane normals.
float calculeangleresab2plane(const tlistresatom& in_model_res, int32_t in_res_0_a, int32_t in_res_end_a,
                              int32_t in_res_0_b, int32_t in_res_end_b, const std::array<float, 3>& in_normal_plane_a,
                              const std::array<float, 3>& in_normal_plane_b);
// Turns both ranges about in_axis through their centre by the angle that
// brings the end bonds nearest to the planes (searched on a copy).
void rotateendstructure2plane(tlistresatom& in_model_res, int32_t in_res_0_a, int32_t in_res_end_a,
                              int32_t in_res_0_b, int32_t in_res_end_b, const std::array<float, 3>& in_normal_plane_a,
                              const std::array<float, 3>& in_normal_plane_b, const std::array<float, 3>& in_axis);
// Turns residues in_res_0..in_res_end by in_angle about z in the frame of
// the direction from atom a to atom b.
void rotateangledihedralmodel_a(tlistresatom& in_model_res, int32_t in_res_a, std::string_view in_atom_name_a,
                                int32_t in_res_b, std::string_view in_atom_name_b, float in_angle, int32_t in_res_0,
                                int32_t in_res_end);

}  // namespace polyhedra
