#pragma once
// 3-vectors: differences, unit vectors, lengths, distances, dot and cross
// products, plane normals and coefficients, sphere volumes and ellipsoid radii.
//
// A 3-vector is a fixed std::array of three values (x, y, z) held by value.
// The single-precision forms (r4) do every step in float, the double forms
// (r8) in double with the widened single thresholds. Sums keep their order:
// (x^2 + y^2) + z^2 and a1 b1 + a2 b2 + a3 b3 left to right. Distances raise
// the sum to the power 0.5 (powf/pow); lengths take the square root.
//
// Every function here is pure: no state, no lock, no allocation, so the
// scattering threads may call them concurrently.
#include <math.h>

#include <array>
#include <cstdint>
#include <source_location>

#include "geometry/constants.hpp"
#include "runtime/array.hpp"
#include "runtime/stop.hpp"

namespace math {

using Vec3R4 = std::array<float, 3>;
using Vec3R8 = std::array<double, 3>;

// ---- Lengths --------------------------------------------------------------

// Length of a vector; a vector whose three components all lie strictly below
// 1e-4 in magnitude is given the length 1e-6, so no length is zero.
inline double modvetorr8(const Vec3R8& in_vector) {
  if (fabs(in_vector[0]) < kSmallComponentR8 && fabs(in_vector[1]) < kSmallComponentR8 &&
      fabs(in_vector[2]) < kSmallComponentR8)
    return kTinyLengthR8;
  return sqrt((in_vector[0] * in_vector[0] + in_vector[1] * in_vector[1]) + in_vector[2] * in_vector[2]);
}
inline float modvetorr4(const Vec3R4& in_vector) {
  if (fabsf(in_vector[0]) < kSmallComponentR4 && fabsf(in_vector[1]) < kSmallComponentR4 &&
      fabsf(in_vector[2]) < kSmallComponentR4)
    return kTinyLengthR4;
  return sqrtf((in_vector[0] * in_vector[0] + in_vector[1] * in_vector[1]) + in_vector[2] * in_vector[2]);
}

// Length of a vector, a length below 1e-21 being replaced by 1e-21.
inline double calculemodvecr8(const Vec3R8& v) {
  const double r = sqrt((v[0] * v[0] + v[1] * v[1]) + v[2] * v[2]);
  return r < kFloorR8 ? kFloorR8 : r;
}
inline float calculemodvecr4(const Vec3R4& v) {
  const float r = sqrtf((v[0] * v[0] + v[1] * v[1]) + v[2] * v[2]);
  return r < kFloorR4 ? kFloorR4 : r;
}

// Distance of two points: ((dx^2 + dy^2) + dz^2) ** 0.5, d = point1 - point2.
inline double calculedistance3dr8(const Vec3R8& point1, const Vec3R8& point2) {
  const double dx = point1[0] - point2[0];
  const double dy = point1[1] - point2[1];
  const double dz = point1[2] - point2[2];
  return pow((dx * dx + dy * dy) + dz * dz, 0.5);
}
inline float calculedistance3dr4(const Vec3R4& point1, const Vec3R4& point2) {
  const float dx = point1[0] - point2[0];
  const float dy = point1[1] - point2[1];
  const float dz = point1[2] - point2[2];
  return powf((dx * dx + dy * dy) + dz * dz, 0.5f);
}

// ---- Differences and unit vectors -----------------------------------------

// point2 - point1, component by component.
inline Vec3R8 calculevector_r8(const Vec3R8& point1, const Vec3R8& point2) {
  return {point2[0] - point1[0], point2[1] - point1[1], point2[2] - point1[2]};
}
inline Vec3R8 calculer8vector(const Vec3R8& point1, const Vec3R8& point2) {
  return calculevector_r8(point1, point2);
}
inline Vec3R4 calculevector_r4(const Vec3R4& point1, const Vec3R4& point2) {
  return {point2[0] - point1[0], point2[1] - point1[1], point2[2] - point1[2]};
}

// Unit vector from point1 to point2; a distance at or below 1e-21 is taken
// as 1, so coincident points give the zero vector.
inline Vec3R8 calculeversor_r8(const Vec3R8& point1, const Vec3R8& point2) {
  double d = calculedistance3dr8(point1, point2);
  if (d <= kFloorR8) d = 1.0;
  return {(point2[0] - point1[0]) / d, (point2[1] - point1[1]) / d, (point2[2] - point1[2]) / d};
}
inline Vec3R8 calculer8versor(const Vec3R8& point1, const Vec3R8& point2) {
  return calculeversor_r8(point1, point2);
}
inline Vec3R4 calculeversor_r4(const Vec3R4& point1, const Vec3R4& point2) {
  float d = calculedistance3dr4(point1, point2);
  if (d <= kFloorR4) d = 1.0f;
  return {(point2[0] - point1[0]) / d, (point2[1] - point1[1]) / d, (point2[2] - point1[2]) / d};
}
inline Vec3R4 calculer4versor(const Vec3R4& point1, const Vec3R4& point2) {
  return calculeversor_r4(point1, point2);
}

// The vector divided by its length from modvetorr8 / modvetorr4: the zero
// vector stays zero, a tiny vector is multiplied by 1e6.
inline Vec3R8 vetor2versor_r8(const Vec3R8& in_vector) {
  const double m = modvetorr8(in_vector);
  return {in_vector[0] / m, in_vector[1] / m, in_vector[2] / m};
}
inline Vec3R4 vetor2versor_r4(const Vec3R4& in_vector) {
  const float m = modvetorr4(in_vector);
  return {in_vector[0] / m, in_vector[1] / m, in_vector[2] / m};
}

// ---- Products and planes --------------------------------------------------

// a1 b1 + a2 b2 + a3 b3, summed left to right.
inline double calculeprodeescr8(const Vec3R8& a, const Vec3R8& b) {
  return (a[0] * b[0] + a[1] * b[1]) + a[2] * b[2];
}
inline float calculeprodeescr4(const Vec3R4& a, const Vec3R4& b) {
  return (a[0] * b[0] + a[1] * b[1]) + a[2] * b[2];
}

// Right-handed cross product a x b.
inline Vec3R8 calculeprodvec_r8(const Vec3R8& a, const Vec3R8& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline Vec3R4 calculeprodvec_r4(const Vec3R4& a, const Vec3R4& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// Cross product of the unit vectors pos_1 -> pos_2 and pos_2 -> pos_3, not
// renormalised: its length is the sine of the angle between the two edges.
inline Vec3R8 calculenormalplane_r8(const Vec3R8& pos_1, const Vec3R8& pos_2, const Vec3R8& pos_3) {
  return calculeprodvec_r8(calculeversor_r8(pos_1, pos_2), calculeversor_r8(pos_2, pos_3));
}
inline Vec3R4 calculenormalplane_r4(const Vec3R4& pos_1, const Vec3R4& pos_2, const Vec3R4& pos_3) {
  return calculeprodvec_r4(calculeversor_r4(pos_1, pos_2), calculeversor_r4(pos_2, pos_3));
}

// Coefficients (A, B, C, D) of the plane A x + B y + C z = D through three
// points, in single precision.
inline std::array<float, 4> calculeplaneequation(const Vec3R4& in_pos1, const Vec3R4& in_pos2,
                                                 const Vec3R4& in_pos3) {
  const float x1 = in_pos1[0], y1 = in_pos1[1], z1 = in_pos1[2];
  const float x2 = in_pos2[0], y2 = in_pos2[1], z2 = in_pos2[2];
  const float x3 = in_pos3[0], y3 = in_pos3[1], z3 = in_pos3[2];
  const float a = (y1 * (z2 - z3) + y2 * (z3 - z1)) + y3 * (z1 - z2);
  const float b = (z1 * (x2 - x3) + z2 * (x3 - x1)) + z3 * (x1 - x2);
  const float c = (x1 * (y2 - y3) + x2 * (y3 - y1)) + x3 * (y1 - y2);
  const float d = (x1 * (y2 * z3 - y3 * z2) + x2 * (y3 * z1 - y1 * z3)) + x3 * (y1 * z2 - y2 * z1);
  return {a, b, c, d};
}

// Centroid of a triangle: the three points summed and divided by 3.
inline Vec3R4 calculercentroidtriangle(const Vec3R4& in_pos1, const Vec3R4& in_pos2, const Vec3R4& in_pos3) {
  return {((in_pos1[0] + in_pos2[0]) + in_pos3[0]) / 3.0f, ((in_pos1[1] + in_pos2[1]) + in_pos3[1]) / 3.0f,
          ((in_pos1[2] + in_pos2[2]) + in_pos3[2]) / 3.0f};
}

// The unit vector of in_vector1 times its length (modvetorr8) times
// cos(in_angle): the projection of the vector on its own direction turned
// by in_angle, kept along the vector.
inline Vec3R8 calculeprojvectorsfromangle(const Vec3R8& in_vector1, double in_angle) {
  const double m = modvetorr8(in_vector1);
  const double proj = m * cos(in_angle);
  return {(in_vector1[0] / m) * proj, (in_vector1[1] / m) * proj, (in_vector1[2] / m) * proj};
}

// ---- Volumes and radii ----------------------------------------------------

// r^3 by repeated multiplication, times 4.188790446185777.
inline double volumesphere_r8(double r) { return ((r * r) * r) * kSphereFactor; }
// r^3 in single precision, widened, times the factor in double, rounded back.
inline float volumesphere_r4(float r) {
  const float r3 = (r * r) * r;
  return static_cast<float>(static_cast<double>(r3) * kSphereFactor);
}

// Distance from the centre to the surface of the ellipsoid with semi-axes
// a, b, c along the direction of azimuth alpha and polar angle gamma.
inline double radiusellipsoid(double a, double b, double c, double alpha, double gamma) {
  const double bc = b * cos(alpha);
  const double as = a * sin(alpha);
  const double sg = sin(gamma);
  const double abc = (a * b) * cos(gamma);
  return ((a * b) * c) / sqrt(((c * c) * (bc * bc + as * as)) * (sg * sg) + abc * abc);
}

// ---- Allocation of the module ---------------------------------------------

// Releases an allocated matrix, then allocates it row x col, zero-filled (a
// count of 0 or less gives an empty extent). A failure reports code 2 with
// "allocateMatrix" and stops.
void allocate_matrix(kit::MatrixR8& matrix, int32_t row, int32_t col);
// The same for an array of `row` elements, under the same name.
void allocate_arr(kit::ArrayR8& array, int32_t row);

}  // namespace math

namespace genericfunctions {

// A read-only point given as any view of at least three elements (a 3-vector,
// a rank-1 array, a matrix row); elements 1 to 3 are x, y, z. A view of fewer
// than three elements is a failed run-time check at the caller's line.
template <class T>
class PointView {
 public:
  PointView(const std::array<T, 3>& a) noexcept : p_(a.data()), stride_(1) {}  // NOLINT: implicit
  PointView(const kit::View<T>& v,                                              // NOLINT: implicit
            std::source_location loc = std::source_location::current())
      : p_(v.base()), stride_(v.stride()) {
    if (v.length() < 3) [[unlikely]]
      kit::check_failed("point view of fewer than 3 elements", loc);
  }
  PointView(const kit::Array<T, 1>& a,  // NOLINT: implicit
            std::source_location loc = std::source_location::current())
      : p_(a.data(loc)), stride_(1) {
    if (a.length() < 3) [[unlikely]]
      kit::check_failed("point array of fewer than 3 elements", loc);
  }
  // Element 1, 2 or 3.
  T operator()(int i) const noexcept { return p_[static_cast<int64_t>(i - 1) * stride_]; }

 private:
  const T* p_;
  int64_t stride_;
};

using PointViewR8 = PointView<double>;
using PointViewR4 = PointView<float>;

// Distance of two points in double precision (elements 1 to 3 only).
inline double distance_points_3d_ar8(PointViewR8 point1, PointViewR8 point2) {
  const double dx = point1(1) - point2(1);
  const double dy = point1(2) - point2(2);
  const double dz = point1(3) - point2(3);
  return pow((dx * dx + dy * dy) + dz * dz, 0.5);
}
inline double calcule_distance_r8(PointViewR8 point1, PointViewR8 point2) {
  return distance_points_3d_ar8(point1, point2);
}
// Distance of two points in single precision (elements 1 to 3 only).
inline float distance_points_3d_ar4(PointViewR4 point1, PointViewR4 point2) {
  const float dx = point1(1) - point2(1);
  const float dy = point1(2) - point2(2);
  const float dz = point1(3) - point2(3);
  return powf((dx * dx + dy * dy) + dz * dz, 0.5f);
}
inline float calcule_distance_r4(PointViewR4 point1, PointViewR4 point2) {
  return distance_points_3d_ar4(point1, point2);
}
// Distance of the first rows of two point matrices (columns 1 to 3).
inline double distance_points_3d_mr8(const kit::MatrixR8& point1, const kit::MatrixR8& point2) {
  const double dx = point1(1, 1) - point2(1, 1);
  const double dy = point1(1, 2) - point2(1, 2);
  const double dz = point1(1, 3) - point2(1, 3);
  return pow((dx * dx + dy * dy) + dz * dz, 0.5);
}

}  // namespace genericfunctions
