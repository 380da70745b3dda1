#pragma once
// Conversions of arrays between degrees and radians, angles between
// directions, angles at a vertex, dihedral angles and projection lengths.
//
// Every conversion uses the single-precision pi (3.1415927410125732 in double
// code), product first and division second: the scalar forms are those of
// angles/degrees.hpp, which this header brings along.
#include <math.h>

#include <cstdint>

#include "angles/degrees.hpp"
#include "angles/pi.hpp"
#include "geometry/series.hpp"
#include "geometry/vector.hpp"
#include "runtime/array.hpp"

namespace math {

// ---- Conversions of arrays ------------------------------------------------
// Each returns a new array of the argument's size, zero-filled then computed
// element by element as the scalar form of the same precision. A failed
// allocation of the degree-to-radian forms reports code 2 ("Degree2Rad_arrR8"
// / "Degree2Rad_arrR4") and stops; that of the radian-to-degree forms ends
// the run with a one-line message on standard error (exit status 1).

kit::ArrayR8 degree2rad_arrr8(const kit::View<double>& in_degree);
kit::ArrayR8 degree2rad_arrr8(const kit::ArrayR8& in_degree);
kit::ArrayR4 degree2rad_arrr4(const kit::View<float>& in_degree);
kit::ArrayR4 degree2rad_arrr4(const kit::ArrayR4& in_degree);
kit::ArrayR8 rad2degreear8(const kit::View<double>& in_rad);
kit::ArrayR8 rad2degreear8(const kit::ArrayR8& in_rad);
kit::ArrayR4 rad2degreear4(const kit::View<float>& in_rad);
kit::ArrayR4 rad2degreear4(const kit::ArrayR4& in_rad);

// ---- Angles between directions --------------------------------------------
// No arc cosine here clamps its argument: nearly parallel directions can give
// a quotient just outside [-1, 1] and so NaN, which is returned unchanged.

// Angle between two vectors: each divided by its length from modvetorr8, arc
// cosine of the dot product. A zero vector gives the right angle.
inline double calculeanglevectors_r8(const Vec3R8& in_vector1, const Vec3R8& in_vector2) {
  const double l1 = modvetorr8(in_vector1);
  const double l2 = modvetorr8(in_vector2);
  const Vec3R8 u1{in_vector1[0] / l1, in_vector1[1] / l1, in_vector1[2] / l1};
  const Vec3R8 u2{in_vector2[0] / l2, in_vector2[1] / l2, in_vector2[2] / l2};
  return acos(calculeprodeescr8(u1, u2));
}
inline float calculeanglevectors_r4(const Vec3R4& in_vector1, const Vec3R4& in_vector2) {
  const float l1 = modvetorr4(in_vector1);
  const float l2 = modvetorr4(in_vector2);
  const Vec3R4 u1{in_vector1[0] / l1, in_vector1[1] / l1, in_vector1[2] / l1};
  const Vec3R4 u2{in_vector2[0] / l2, in_vector2[1] / l2, in_vector2[2] / l2};
  return acosf(calculeprodeescr4(u1, u2));
}

// Angle at in_pos2 between the directions to in_pos1 and to in_pos3.
inline double calculeangleposition_r8(const Vec3R8& in_pos1, const Vec3R8& in_pos2, const Vec3R8& in_pos3) {
  return acos(calculeprodeescr8(calculeversor_r8(in_pos2, in_pos1), calculeversor_r8(in_pos2, in_pos3)));
}
inline float calculeangleposition_r4(const Vec3R4& in_pos1, const Vec3R4& in_pos2, const Vec3R4& in_pos3) {
  return acosf(calculeprodeescr4(calculeversor_r4(in_pos2, in_pos1), calculeversor_r4(in_pos2, in_pos3)));
}

// Angle at a between the directions to b and to c; a zero dot product gives
// the right angle of the single pi.
inline double angleradvec(const Vec3R8& a, const Vec3R8& b, const Vec3R8& c) {
  const Vec3R8 p{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  const Vec3R8 q{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
  const double s = calculeprodeescr8(p, q);
  if (s == 0.0) return kRightAngle;
  return acos(s / (calculemodvecr8(p) * calculemodvecr8(q)));
}

// ---- Projections ------------------------------------------------------------

// Signed length of the projection of in_vector on the direction of
// in_vector_proj. With in_option true an angle between the right angle
// (exclusive) and pi (inclusive) is folded to pi - angle, so the length is
// never negative. Within two degrees the cosine comes from the series.
inline double modvetorprojection(const Vec3R8& in_vector, const Vec3R8& in_vector_proj, bool in_option = false) {
  double theta = calculeanglevectors_r8(in_vector, in_vector_proj);
  if (in_option && kRightAngle < theta && theta <= kPi) theta = kPi - theta;
  if (fabs(theta) <= kSeriesWindow) return aproxcos(static_cast<float>(theta)) * modvetorr8(in_vector);
  return cos(theta) * modvetorr8(in_vector);
}

// in_vector_proj times the unfolded projection length of in_vector on it.
inline Vec3R8 vectorprojection(const Vec3R8& in_vector, const Vec3R8& in_vector_proj) {
  const double p = modvetorprojection(in_vector, in_vector_proj, false);
  return {in_vector_proj[0] * p, in_vector_proj[1] * p, in_vector_proj[2] * p};
}

// ---- Dihedral angles ----------------------------------------------------------
// The double forms round the arc cosine to single precision and widen it.

// Angle between two plane normals of any length; a zero normal gives the
// right angle.
inline double calculedihedralangle_nr_r8(const Vec3R8& in_nor_plane_1, const Vec3R8& in_nor_plane_2) {
  const Vec3R8 u1 = vetor2versor_r8(in_nor_plane_1);
  const Vec3R8 u2 = vetor2versor_r8(in_nor_plane_2);
  const double c = calculeprodeescr8(u1, u2) / (calculemodvecr8(u1) * calculemodvecr8(u2));
  return static_cast<double>(static_cast<float>(acos(c)));
}
inline float calculedihedralangle_nr_r4(const Vec3R4& in_nor_plane_1, const Vec3R4& in_nor_plane_2) {
  const Vec3R4 u1 = vetor2versor_r4(in_nor_plane_1);
  const Vec3R4 u2 = vetor2versor_r4(in_nor_plane_2);
  const float c = calculeprodeescr4(u1, u2) / (calculemodvecr4(u1) * calculemodvecr4(u2));
  return acosf(c);
}

// Unsigned angle between the planes (pos_a, pos_b, pos_c) and (pos_b, pos_c,
// pos_d); three collinear points give a zero normal and the right angle.
inline double calculedihedralangle_r8(const Vec3R8& pos_a, const Vec3R8& pos_b, const Vec3R8& pos_c,
                                      const Vec3R8& pos_d) {
  const Vec3R8 n1 = calculeprodvec_r8({pos_a[0] - pos_b[0], pos_a[1] - pos_b[1], pos_a[2] - pos_b[2]},
                                      {pos_c[0] - pos_b[0], pos_c[1] - pos_b[1], pos_c[2] - pos_b[2]});
  const Vec3R8 n2 = calculeprodvec_r8({pos_b[0] - pos_c[0], pos_b[1] - pos_c[1], pos_b[2] - pos_c[2]},
                                      {pos_d[0] - pos_c[0], pos_d[1] - pos_c[1], pos_d[2] - pos_c[2]});
  const double c = calculeprodeescr8(n1, n2) / (calculemodvecr8(n1) * calculemodvecr8(n2));
  return static_cast<double>(static_cast<float>(acos(c)));
}
inline float calculedihedralangle_r4(const Vec3R4& pos_a, const Vec3R4& pos_b, const Vec3R4& pos_c,
                                     const Vec3R4& pos_d) {
  const Vec3R4 n1 = calculeprodvec_r4({pos_a[0] - pos_b[0], pos_a[1] - pos_b[1], pos_a[2] - pos_b[2]},
                                      {pos_c[0] - pos_b[0], pos_c[1] - pos_b[1], pos_c[2] - pos_b[2]});
  const Vec3R4 n2 = calculeprodvec_r4({pos_b[0] - pos_c[0], pos_b[1] - pos_c[1], pos_b[2] - pos_c[2]},
                                      {pos_d[0] - pos_c[0], pos_d[1] - pos_c[1], pos_d[2] - pos_c[2]});
  const float c = calculeprodeescr4(n1, n2) / (calculemodvecr4(n1) * calculemodvecr4(n2));
  return acosf(c);
}

}  // namespace math

namespace genericfunctions {

// Angle between the sides len_a and len_b of a triangle, opposite len_c, by
// the law of cosines in single precision. The sides must form a triangle
// (len_a and len_b not zero).
inline float measureangle_r4(float len_a, float len_b, float len_c) {
  return acosf(((len_a * len_a + len_b * len_b) - len_c * len_c) / ((len_a + len_a) * len_b));
}

// Angle at in_position_b of the triangle of three distinct points.
inline float measureangle_ar4(PointViewR4 in_position_a, PointViewR4 in_position_b, PointViewR4 in_position_c) {
  const float a = distance_points_3d_ar4(in_position_a, in_position_b);
  const float b = distance_points_3d_ar4(in_position_b, in_position_c);
  const float c = distance_points_3d_ar4(in_position_a, in_position_c);
  return measureangle_r4(a, b, c);
}

}  // namespace genericfunctions
