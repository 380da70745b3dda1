#pragma once
// Turning points into and out of the frame in which a direction is the +z
// (or +x, +y) axis, with a per-component scale and a translation on the way
// out; turning from the frame of one direction into that of another; turning
// about x and y inside an axis frame; moving a point along its own ray; and
// placing a point by polar angle and azimuth about an axis.
//
// Every turn-with-scale works on the same frame: m = modvetorr4(point) and
// u = vetor2versor_r4(point) (the r8 forms in double), u is turned by a fixed
// sequence of axis turns, and the point becomes trans(i) + (scale(i) * m) *
// u(i). m and u come from the same guarded length, so m u is the point also
// for tiny vectors, and the zero point becomes the translation. Translation
// defaults to (0, 0, 0), scale to (1, 1, 1). Single precision except _r8.
#include <array>
#include <optional>

#include "geometry/rotations.hpp"
#include "geometry/vector.hpp"

namespace class_geometrictransf {

using OptVec3R4 = std::optional<Vec3R4>;
using OptVec3R8 = std::optional<Vec3R8>;

// ---- Frame angles --------------------------------------------------------------

// The z-frame angles (angle 1, angle 2, angle 3) of the direction of the
// point: with them rot2zscaletrans_r4 turns that direction onto +z. The zero
// point gives (0, 0, 0).
void calculeanglerot2z_r4(const Vec3R4& in_position, Vec3R4& out_angle);
void calculeanglerot2z_r8(const Vec3R8& in_position, Vec3R8& out_angle);
// The y-frame and x-frame angles (for rot2yscaletrans / rot2xscaletrans).
void calculeanglerot2y(const Vec3R4& in_position, Vec3R4& out_angle);
void calculeanglerot2x(const Vec3R4& in_position, Vec3R4& out_angle);
// The z-frame angles with all three signs reversed.
void calculeanglerot2xy(const Vec3R4& in_position, Vec3R4& out_angle);

// ---- Frame turns ---------------------------------------------------------------

// y by a(2), x by a(1), x by a(3): into the z-frame.
void rot2zscaletrans_r4(Vec3R4& in_position, const Vec3R4& angle_axis, const OptVec3R4& in_trans = std::nullopt,
                        const OptVec3R4& in_scale = std::nullopt);
void rot2zscaletrans_r8(Vec3R8& in_position, const Vec3R8& angle_axis, const OptVec3R8& in_trans = std::nullopt,
                        const OptVec3R8& in_scale = std::nullopt);
// x by a(3), x by a(1), y by a(2), the angles as passed: with the negated
// z-frame angles it undoes rot2zscaletrans_r4; its translation is added in
// the outer frame.
void rotfromzscaletrans(Vec3R4& in_position, const Vec3R4& angle_axis, const OptVec3R4& in_trans = std::nullopt,
                        const OptVec3R4& in_scale = std::nullopt);
// z by a(3), y by a(2), x by a(1): into the y-frame.
void rot2yscaletrans(Vec3R4& in_position, const Vec3R4& angle_axis, const OptVec3R4& in_trans = std::nullopt,
                     const OptVec3R4& in_scale = std::nullopt);
// x by a(1), y by a(2), z by a(3).
void rotfromyscaletrans(Vec3R4& in_position, const Vec3R4& angle_axis, const OptVec3R4& in_trans = std::nullopt,
                        const OptVec3R4& in_scale = std::nullopt);
// z by a(3), y by a(2), y by a(1): into the x-frame.
void rot2xscaletrans(Vec3R4& in_position, const Vec3R4& angle_axis, const OptVec3R4& in_trans = std::nullopt,
                     const OptVec3R4& in_scale = std::nullopt);
// y by a(1), y by a(2), z by a(3).
void rotfromxscaletrans(Vec3R4& in_position, const Vec3R4& angle_axis, const OptVec3R4& in_trans = std::nullopt,
                        const OptVec3R4& in_scale = std::nullopt);
// y by a(2) only.
void rot2xyscaletrans(Vec3R4& in_position, const Vec3R4& angle_axis, const OptVec3R4& in_trans = std::nullopt,
                      const OptVec3R4& in_scale = std::nullopt);

// Into the z-frame of angle_axis (y a(2), x a(1), x a(3)), then out of the
// z-frame of angle_direction (x -d(3), x -d(1), y -d(2)): carries the
// direction of angle_axis onto that of angle_direction, length kept.
void rot2directionscaletrans_r4(Vec3R4& in_position, const Vec3R4& angle_direction, const Vec3R4& angle_axis,
                                const OptVec3R4& in_trans = std::nullopt, const OptVec3R4& in_scale = std::nullopt);
void rot2directionscaletrans_r8(Vec3R8& in_position, const Vec3R8& angle_direction, const Vec3R8& angle_axis,
                                const OptVec3R8& in_trans = std::nullopt, const OptVec3R8& in_scale = std::nullopt);
// Lays the point along in_axis, its length kept (angle sets of the point and
// of in_axis from calculeanglerot2z_r4).
void rot2directionscaletrans_v(Vec3R4& in_position, const Vec3R4& in_axis, const OptVec3R4& in_trans = std::nullopt,
                               const OptVec3R4& in_scale = std::nullopt);

// ---- Turns inside an axis frame, moves and placements ----------------------------

// Turns the point about x by angle_xy(1), then about y by angle_xy(2), both
// axes those of the frame whose z axis is in_axis (through the origin). A
// given in_trans is added once, after the turn back, in the outer frame.
void rotxyaroundztrans(Vec3R4& in_position, const std::array<float, 2>& angle_xy, const Vec3R4& in_axis,
                       const OptVec3R4& in_trans = std::nullopt);
// Turns the point by the rotation that carries the direction of in_versor
// onto that of in_axis.
void allignpoint2axis(Vec3R4& in_position, const Vec3R4& in_versor, const Vec3R4& in_axis);
// Moves the point by in_distance along the ray from the origin through it;
// the zero point goes to (0, 0, in_distance).
void translatepoint2distance(Vec3R4& in_position, float in_distance);
// The point at in_distance from pos_ref, at polar angle in_angle_phi from the
// direction of in_axis and azimuth in_angle_teta about it.
Vec3R4 calculepositionbyaxisangle(const Vec3R4& in_axis, float in_angle_phi, float in_angle_teta, float in_distance,
                                  const Vec3R4& pos_ref);
// The same, the point written to out_position.
void calculepositionbyaxisangle(Vec3R4& out_position, const Vec3R4& in_axis, float in_angle_phi, float in_angle_teta,
                                float in_distance, const Vec3R4& pos_ref);
// Turns the point about z by in_angle, then moves it in_distance along its
// own ray.
void rotaroundaxistransdistance(Vec3R4& in_position, float in_angle, float in_distance = 0.0f);

}  // namespace class_geometrictransf
