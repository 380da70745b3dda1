#pragma once
// Rigid turns of single points: about one Cartesian axis, about an arbitrary
// axis by unit quaternions or by a rotation matrix; the Euler-type angles of
// a vector; triangle angles; translation along a direction.
//
// Every turn is active and right-handed: the point moves, and a positive
// angle turns it counter-clockwise seen from the positive end of the axis.
// The operations without a precision suffix work in single precision with
// sinf, cosf, atanf and acosf; the _r8 forms in double. A matrix is applied
// to the point row by row, each row's sum starting from zero and adding the
// products in column order.
#include <math.h>

#include <array>
#include <cstdint>
#include <optional>

#include "geometry/constants.hpp"
#include "geometry/vector.hpp"
#include "runtime/array.hpp"

namespace class_geometrictransf {

using math::Vec3R4;
using math::Vec3R8;
// A quaternion, scalar part first: (s, x, y, z).
using Quaternion = std::array<float, 4>;

// ---- Turns about one axis -------------------------------------------------

namespace turn_detail {

// p := R . p for the turn about axis "x", "y" or "z" whose angle has cosine c
// and sine s: the full 3 x 3 product, each row summed from zero in column
// order. False (p unchanged) for any other letter.
template <class T>
inline bool axis_turn(std::array<T, 3>& p, T c, T s, char axis) {
  const T x = p[0], y = p[1], z = p[2];
  const T o = T(0), l = T(1);
  switch (axis) {
    case 'x':
      p = {((o + l * x) + o * y) + o * z, ((o + o * x) + c * y) + (-s) * z, ((o + o * x) + s * y) + c * z};
      return true;
    case 'y':
      p = {((o + c * x) + o * y) + s * z, ((o + o * x) + l * y) + o * z, ((o + (-s) * x) + o * y) + c * z};
      return true;
    case 'z':
      p = {((o + c * x) + (-s) * y) + o * z, ((o + s * x) + c * y) + o * z, ((o + o * x) + o * y) + l * z};
      return true;
    default:
      return false;
  }
}

void report_unknown_axis_r4();
void report_unknown_axis_r8();

}  // namespace turn_detail

// point := R(axis, in_angle) . point, with axis "x", "y" or "z" (lower case)
// and the angle unreduced. Another letter reports code 5 of the rotations
// reporter and leaves the point unchanged.
inline void rotaround1cartaxis_r4(Vec3R4& in_position, float in_angle, char axis) {
  if (!turn_detail::axis_turn(in_position, cosf(in_angle), sinf(in_angle), axis))
    turn_detail::report_unknown_axis_r4();
}
inline void rotaround1cartaxis_r8(Vec3R8& in_position, double in_angle, char axis) {
  if (!turn_detail::axis_turn(in_position, cos(in_angle), sin(in_angle), axis))
    turn_detail::report_unknown_axis_r8();
}

// ---- Quaternions ------------------------------------------------------------

// Single-precision norm sqrt(((s^2 + x^2) + y^2) + z^2).
inline float modquaternion(const Quaternion& in_vector) {
  return sqrtf(((in_vector[0] * in_vector[0] + in_vector[1] * in_vector[1]) + in_vector[2] * in_vector[2]) +
               in_vector[3] * in_vector[3]);
}

// (s, x, y, z) divided by its norm.
inline void makequaternion(float s, float x, float y, float z, Quaternion& quaternion) {
  const float n = modquaternion({s, x, y, z});
  quaternion = {s / n, x / n, y / n, z / n};
}

// Hamilton product in_vector1 (x) in_vector2, each sum formed left to right.
inline void multquaternion(const Quaternion& in_vector1, const Quaternion& in_vector2, Quaternion& result_) {
  const float a0 = in_vector1[0], a1 = in_vector1[1], a2 = in_vector1[2], a3 = in_vector1[3];
  const float b0 = in_vector2[0], b1 = in_vector2[1], b2 = in_vector2[2], b3 = in_vector2[3];
  result_ = {((a0 * b0 - a1 * b1) - a2 * b2) - a3 * b3, ((a0 * b1 + a1 * b0) + a2 * b3) - a3 * b2,
             ((a0 * b2 + a2 * b0) + a3 * b1) - a1 * b3, ((a0 * b3 + a3 * b0) + a1 * b2) - a2 * b1};
}

// A quaternion turn formed once and applied to many points: q = (cos(a/2),
// sin(a/2) axis) normalised, and each point p goes to q (in_scale, p - ref) q*
// + ref. Applying it gives the same bits as rotaroundaxisqt point by point,
// without the cosine, sine and norm of every call.
struct QuaternionTurn {
  Quaternion q{};
  Quaternion qbar{};
  QuaternionTurn(const Vec3R4& in_axis, float in_angle) {
    const float c = cosf(in_angle / 2.0f);
    const float s = sinf(in_angle / 2.0f);
    makequaternion(c, s * in_axis[0], s * in_axis[1], s * in_axis[2], q);
    qbar = {q[0], -q[1], -q[2], -q[3]};
  }
  void apply(Vec3R4& in_position, const Vec3R4& in_reference, float in_scale) const {
    const Quaternion p{in_scale, in_position[0] - in_reference[0], in_position[1] - in_reference[1],
                       in_position[2] - in_reference[2]};
    Quaternion t;
    multquaternion(q, p, t);
    Quaternion r;
    multquaternion(t, qbar, r);
    in_position[0] = in_reference[0] + r[1];
    in_position[1] = in_reference[1] + r[2];
    in_position[2] = in_reference[2] + r[3];
  }
};

// Turns the point by in_angle about the line through in_reference along
// in_axis, as q p q* with q = (cos(a/2), sin(a/2) in_axis) normalised and
// p = (in_scale, point - in_reference). The turn is exactly in_angle only for
// a unit axis. in_scale sits in the scalar part of p and reaches the result
// only through rounding; pass what the caller's procedure says.
inline void rotaroundaxisqt(Vec3R4& in_position, const Vec3R4& in_axis, float in_angle, const Vec3R4& in_reference,
                            float in_scale) {
  QuaternionTurn(in_axis, in_angle).apply(in_position, in_reference, in_scale);
}

// Turns the point about the axis through the origin (rotation matrix from the
// unit vector of in_axis), multiplies each turned component by in_scale(i),
// then adds in_translation.
void rotaroundaxistransscale(Vec3R4& in_position, const Vec3R4& in_axis, float in_angle,
                             const Vec3R4& in_translation, const Vec3R4& in_scale);

// ---- Angles, lengths and translations ----------------------------------------

// Euler-type angles of a vector: all 0 when every component lies strictly
// below 0.001 in magnitude; otherwise angle_z = atan(y/x), angle_y =
// atan(x/z), angle_x = atan(z/y), a denominator of magnitude at most 0.001
// being replaced by +1e-7 whatever its sign.
inline void calculeangleeuler_r4(const Vec3R4& in_position, float& angle_x, float& angle_y, float& angle_z) {
  const float x = in_position[0], y = in_position[1], z = in_position[2];
  if (fabsf(x) < math::kEulerSmallR4 && fabsf(y) < math::kEulerSmallR4 && fabsf(z) < math::kEulerSmallR4) {
    angle_x = 0.0f;
    angle_y = 0.0f;
    angle_z = 0.0f;
    return;
  }
  const float dx = fabsf(x) <= math::kEulerSmallR4 ? math::kEulerDenomR4 : x;
  const float dy = fabsf(y) <= math::kEulerSmallR4 ? math::kEulerDenomR4 : y;
  const float dz = fabsf(z) <= math::kEulerSmallR4 ? math::kEulerDenomR4 : z;
  angle_z = atanf(y / dx);
  angle_y = atanf(x / dz);
  angle_x = atanf(z / dy);
}
inline void calculeangleeuler_r8(const Vec3R8& in_position, double& angle_x, double& angle_y, double& angle_z) {
  const double x = in_position[0], y = in_position[1], z = in_position[2];
  if (fabs(x) < math::kEulerSmallR8 && fabs(y) < math::kEulerSmallR8 && fabs(z) < math::kEulerSmallR8) {
    angle_x = 0.0;
    angle_y = 0.0;
    angle_z = 0.0;
    return;
  }
  const double dx = fabs(x) <= math::kEulerSmallR8 ? math::kEulerDenomR8 : x;
  const double dy = fabs(y) <= math::kEulerSmallR8 ? math::kEulerDenomR8 : y;
  const double dz = fabs(z) <= math::kEulerSmallR8 ? math::kEulerDenomR8 : z;
  angle_z = atan(y / dx);
  angle_y = atan(x / dz);
  angle_x = atan(z / dy);
}

// Distances as the vector basics take them: ((dx^2 + dy^2) + dz^2) ** 0.5.
inline double calculedistance_r8(const Vec3R8& point1, const Vec3R8& point2) {
  return math::calculedistance3dr8(point1, point2);
}
inline float calculedistance_r4(const Vec3R4& point1, const Vec3R4& point2) {
  return math::calculedistance3dr4(point1, point2);
}

// Angle at in_position_b of the triangle, from its three side lengths.
float calculeangle3d(const Vec3R4& in_position_a, const Vec3R4& in_position_b, const Vec3R4& in_position_c);
// atan(opposite / adjacent) in single precision.
float calculeangle2d(float adjacent, float opposite);

// Length without any guard: the zero vector has length 0, and the unit
// vectors below then hold NaN.
inline float calculemodvetor(const Vec3R4& in_vector) {
  return sqrtf((in_vector[0] * in_vector[0] + in_vector[1] * in_vector[1]) + in_vector[2] * in_vector[2]);
}
Vec3R4 calculeversorbyposition(const Vec3R4& in_position);
void axis2versor_ptr4(const Vec3R4& in_axis, Vec3R4& versor);

// point := point + in_distance * unit vector of in_direction (vetor2versor_r4).
void translatepointdistance2direction(Vec3R4& in_position, const Vec3R4& in_direction, float in_distance);

// Turns the point by the view rotation Rz(-az) Rx(-ax) Ry(-ay) built from its
// own Euler-type angles. The camera position has no effect on the result.
void rotrefcamera(Vec3R4& in_position, const Vec3R4& in_pos_camera);

}  // namespace class_geometrictransf

namespace genericfunctions {

// point := R(axis, theta) . point + trans_in on elements 1 to 3 of the view,
// axis 1 (x), 2 (y) or 3 (z). theta_in is widened and, when its magnitude is
// strictly above the full turn 6.2831854820251465, replaced by its remainder
// (fmod). Another axis number reports code 5 of the general reporter and
// leaves the point unchanged. A view of fewer than 3 elements is a failed
// run-time check.
void rot_trans_3d_xyz_ar8(const kit::View<double>& in_v3d, float theta_in, int32_t axis,
                          const std::optional<math::Vec3R8>& trans_in = std::nullopt);
void rot_trans_3d_xyz_ar8(math::Vec3R8& in_v3d, float theta_in, int32_t axis,
                          const std::optional<math::Vec3R8>& trans_in = std::nullopt);
// The same on row 1 (columns 1 to 3) of a point matrix.
void rot_trans_3d_xyz_m(kit::MatrixR8& v3d, float theta_in, int32_t axis,
                        const std::optional<math::Vec3R8>& trans_in = std::nullopt);
// The same in single precision, without reducing the angle.
void rot_trans_3d_xyz_ar4(const kit::View<float>& in_v3d, float theta_in, int32_t axis,
                          const std::optional<math::Vec3R4>& trans_in = std::nullopt);
void rot_trans_3d_xyz_ar4(math::Vec3R4& in_v3d, float theta_in, int32_t axis,
                          const std::optional<math::Vec3R4>& trans_in = std::nullopt);

}  // namespace genericfunctions
