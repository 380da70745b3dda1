#pragma once
// Rigid-body moves of points, point tables, residues and residue ranges.
// Every member changes coordinates in place; a residue move changes only the
// positions of the atoms on the residue's chain (never heads, links or
// counts) and visits them in chain order, stopping at the residue's atom
// count or at the end of the chain. Range members go from the first residue
// number to the last (a first number above the last moves nothing), the
// first range before the second.
//
// Angles are radians. Turns are active and right-handed. The members
// allocate nothing except rot3d_3x (its work table): the torsion search
// turns residues many millions of times per cage.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "cage/residue_model.hpp"
#include "runtime/array.hpp"

namespace polyhedra {

using Vec3R4 = std::array<float, 3>;

// ---- residues ----------------------------------------------------------------------

// Adds in_delta_position to every atom of the residue.
void translateres(tatom& in_res, int32_t n_atoms, const Vec3R4& in_delta_position);
// Shifts strand-A residues res_0_a..res_end_a, then strand-B residues
// res_0_b..res_end_b when res_0_b is given and above 0.
void translatemodelres(tlistresatom& in_model_res, const Vec3R4& in_trans, int32_t res_0_a, int32_t res_end_a,
                       std::optional<int32_t> res_0_b = std::nullopt, std::optional<int32_t> res_end_b = std::nullopt);
// Shifts strand-A residues res_0..res_end so that atom atom_name_ref of
// residue res_ref (taken before anything moves) lands on in_trans.
void translatemodelres2position(tlistresatom& in_model_res, int32_t res_ref, std::string_view atom_name_ref,
                                int32_t res_0, int32_t res_end, const Vec3R4& in_trans);

// Turns the residue about the point in_trans (absent: the origin) so that the
// direction with z-frame angles angle2z goes onto the direction with z-frame
// angles angle_direction.
void rotres2directiontrans2position(tatom& in_res, int32_t n_atoms, const Vec3R4& angle_direction,
                                    const Vec3R4& angle2z, const std::optional<Vec3R4>& in_trans = std::nullopt);
// The same turn about the origin, then each component scaled by in_scale
// (absent: 1) and shifted by in_trans (absent: 0).
void rotres2directionscaletrans(tatom& in_res, int32_t n_atoms, const Vec3R4& angle_direction, const Vec3R4& angle2z,
                                const std::optional<Vec3R4>& in_trans = std::nullopt,
                                const std::optional<Vec3R4>& in_scale = std::nullopt);

// Quaternion turns by in_angle about the line along in_axis (a unit vector)
// through a reference point. in_scale is the scalar part of the turned
// quaternion (absent: 0); it does not change the positions.
// rotresaroundaxis: about the line through in_trans (absent: the origin).
void rotresaroundaxis(tatom& in_res, int32_t n_atoms, const Vec3R4& in_axis, float in_angle,
                      const std::optional<Vec3R4>& in_trans = std::nullopt,
                      std::optional<float> in_scale = std::nullopt);
// Two strand-A ranges about the line through in_trans (absent: the origin);
// the second range only when 0 < in_res_0_b <= in_res_end_b.
void rotmanyresaroundaxis_a(tlistresatom& in_model_res, int32_t in_res_0_a, int32_t in_res_end_a, int32_t in_res_0_b,
                            int32_t in_res_end_b, const Vec3R4& in_axis, float in_angle,
                            const std::optional<Vec3R4>& in_trans = std::nullopt,
                            std::optional<float> in_scale = std::nullopt);
// A strand-A range, then the strand-B range whenever in_res_0_b <=
// in_res_end_b, about the line through in_trans.
void rotmanyresaroundaxis_ab(tlistresatom& in_model_res, int32_t in_res_0_a, int32_t in_res_end_a,
                             int32_t in_res_0_b, int32_t in_res_end_b, const Vec3R4& in_axis, float in_angle,
                             const std::optional<Vec3R4>& in_trans = std::nullopt,
                             std::optional<float> in_scale = std::nullopt);
// One strand-A range about the line through in_pos_ref (scalar part 1).
void rotmanyresaroundaxisposref(tlistresatom& in_model_res, int32_t in_res_0_a, int32_t in_res_end_a,
                                const Vec3R4& in_axis, float in_angle, const Vec3R4& in_pos_ref);
// Two strand-A ranges turned about x by in_angle(1) and then about y by
// in_angle(2) inside the z-frame of in_axis, about the point in_trans
// (absent: the origin); second range as in rotmanyresaroundaxis_a. in_scale
// is accepted and ignored.
void rotmanyresxyaroundz_a(tlistresatom& in_model_res, int32_t in_res_0_a, int32_t in_res_end_a, int32_t in_res_0_b,
                           int32_t in_res_end_b, const Vec3R4& in_axis, const std::array<float, 2>& in_angle,
                           const std::optional<Vec3R4>& in_trans = std::nullopt,
                           std::optional<float> in_scale = std::nullopt);

// Per atom: adds in_delta_position (absent: no shift), then turns about z by
// gamma and about x by alpha.
void rot3dtransz1res(tatom& in_res, float alpha, float gamma, int32_t n_atoms,
                     const std::optional<Vec3R4>& in_delta_position = std::nullopt);
// Per atom, the z-frame (rotres2z) or x-frame (rotres2x) turn of in_axis.
void rotres2z(tatom& in_res, int32_t n_atoms, const Vec3R4& in_axis);
void rotres2x(tatom& in_res, int32_t n_atoms, const Vec3R4& in_axis);
// Per atom, rotfromzscaletrans / rotfromxscaletrans with the frame angles of
// in_axis as they come, unnegated: these do not undo rotres2z and rotres2x.
void rotresfromz(tatom& in_res, int32_t n_atoms, const Vec3R4& in_axis);
void rotresfromx(tatom& in_res, int32_t n_atoms, const Vec3R4& in_axis);
// Per atom, the turn of rotaroundaxis about the line through in_trans
// (absent: the origin) along axis.
void rotresaroundz(tatom& in_res, int32_t n_atoms, const Vec3R4& axis, float angle,
                   const std::optional<Vec3R4>& in_trans = std::nullopt);

// ---- points and point tables ------------------------------------------------------

// Turns the point of a one-row table about the line through the origin along
// axis (components used as given), in double precision.
void rotate3daxis(kit::MatrixR8& v3d, const Vec3R4& axis, float theta_in);
// Turns one or two point tables (exactly 3 columns each) as one body about
// their common centre: in the z-frame of in_versor, about z by angle(1), y by
// angle(2) and x by angle(3).
void rot3d_3x(kit::MatrixR8& data3d_1, const Vec3R4& in_versor, const std::array<double, 3>& angle,
              kit::MatrixR8* data3d_2 = nullptr);
// The same turns about the origin on columns 1 to 3 of one table (further
// columns stay).
void rot3d_2_z(kit::MatrixR8& in_data, const Vec3R4& in_versor, const std::array<double, 3>& in_angle);
// Turns the point about the line through the origin along axis (right-handed
// about axis for a positive z component, about -axis for a negative one).
void rotaroundaxis(Vec3R4& in_position, const Vec3R4& axis, float in_angle);
void rotaroundz(Vec3R4& in_position, const Vec3R4& axis, float angle);
// About z by gamma, then about x by alpha, with the z-alignment angles of
// in_axis.
void rot2z(Vec3R4& in_position, const Vec3R4& in_axis);
// About x by -alpha, then about z by -gamma, with the companion angles of
// in_axis; this does not undo rot2z.
void rotfromz(Vec3R4& in_position, const Vec3R4& in_axis);
// Lays the point, its length kept, on the line of in_versor.
void rot2versor(Vec3R4& in_position, const Vec3R4& in_versor);

}  // namespace polyhedra
