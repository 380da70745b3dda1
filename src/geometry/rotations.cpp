/*
 * Turns, scales and shifts single points in place. The class_geometrictransf part works in single
 * precision and builds its matrix from an arbitrary axis or from the point's own angles. The
 * genericfunctions part turns about a numbered Cartesian axis, with the view, array and matrix-row
 * forms all ending in one template. Both compute the three new coordinates from the old ones
 * before overwriting the point. The order of the additions affects the last bits of the results,
 * so it should be kept.
 */
#include "geometry/rotations.hpp"

#include <cmath>

#include "geometry/errormensagensgeotrans.hpp"
#include "runtime/stop.hpp"
#include "util/errormensagens.hpp"

namespace class_geometrictransf {

namespace {

template <class T>
using Mat3 = std::array<std::array<T, 3>, 3>;

// p := R . p, each row summed from zero in column order.
template <class T>
void apply3(const Mat3<T>& r, std::array<T, 3>& p) {
  // Each row needs all three old coordinates, so p is replaced only after the loop.
  std::array<T, 3> out{};
  for (int i = 0; i < 3; ++i) {
    // Starting from +0 also turns a sum of negative zeros into +0.
    T acc = T(0);
    acc = acc + r[i][0] * p[0];
    acc = acc + r[i][1] * p[1];
    acc = acc + r[i][2] * p[2];
    out[i] = acc;
  }
  p = out;
}

}  // namespace

namespace turn_detail {
// These two are called by the inline turns of the header, which thus needs no include of the
// reporter.
void report_unknown_axis_r4() { errormensagensgeotrans(5, " axis definition - RotAround1CartAxis_R4"); }
void report_unknown_axis_r8() { errormensagensgeotrans(5, " axis definition - RotAround1CartAxis_R8"); }
}  // namespace turn_detail

// The matrix is the axis-angle (Rodrigues) form and holds only for a unit axis, so in_axis is
// normalised first. Axis (0, 0, 2) becomes (0, 0, 1), and a quarter turn then takes (1, 0, 0) to
// about (0, 1, 0). A zero axis makes the point NaN.
void rotaroundaxistransscale(Vec3R4& in_position, const Vec3R4& in_axis, float in_angle,
                             const Vec3R4& in_translation, const Vec3R4& in_scale) {
  Vec3R4 u;
  axis2versor_ptr4(in_axis, u);
  const float c = cosf(in_angle);
  const float s = sinf(in_angle);
  const float t = 1.0f - c;
  const Mat3<float> r{{{(u[0] * u[0]) * t + c, (u[0] * u[1]) * t - u[2] * s, (u[0] * u[2]) * t + u[1] * s},
                       {(u[0] * u[1]) * t + u[2] * s, (u[1] * u[1]) * t + c, (u[1] * u[2]) * t - u[0] * s},
                       {(u[0] * u[2]) * t - u[1] * s, (u[1] * u[2]) * t + u[0] * s, (u[2] * u[2]) * t + c}}};
  apply3(r, in_position);
  // Scaling comes before the translation, which is therefore not scaled: a turned component 1 with
  // scale 2 and translation 3 gives 5, not 8.
  for (int i = 0; i < 3; ++i) in_position[i] = in_scale[i] * in_position[i] + in_translation[i];
}

// Law of cosines, with c the side opposite in_position_b. Sides 3, 4 and 5 give (9 + 16 - 25) / 24
// = 0, a right angle. in_position_b must differ from both other points, or the divisor is 0.
float calculeangle3d(const Vec3R4& in_position_a, const Vec3R4& in_position_b, const Vec3R4& in_position_c) {
  const float a = calculedistance_r4(in_position_a, in_position_b);
  const float b = calculedistance_r4(in_position_b, in_position_c);
  const float c = calculedistance_r4(in_position_a, in_position_c);
  return acosf(((a * a + b * b) - c * c) / ((a + a) * b));
}

// The quotient drops the separate signs, so (-1, -1) gives the same angle as (1, 1) and results
// stay within a right angle of 0.
float calculeangle2d(float adjacent, float opposite) { return atanf(opposite / adjacent); }

Vec3R4 calculeversorbyposition(const Vec3R4& in_position) {
  const float m = calculemodvetor(in_position);
  return {in_position[0] / m, in_position[1] / m, in_position[2] / m};
}

// The right side is complete before the assignment, so versor may be the same object as in_axis.
void axis2versor_ptr4(const Vec3R4& in_axis, Vec3R4& versor) {
  const float m = calculemodvetor(in_axis);
  versor = {in_axis[0] / m, in_axis[1] / m, in_axis[2] / m};
}

// A negative in_distance moves the point against the direction.
void translatepointdistance2direction(Vec3R4& in_position, const Vec3R4& in_direction, float in_distance) {
  const Vec3R4 u = math::vetor2versor_r4(in_direction);
  for (int i = 0; i < 3; ++i) in_position[i] = in_position[i] + in_distance * u[i];
}

// The angles come from the point itself, so each point gets its own matrix and a set of points is
// not turned rigidly. For (0, 0, 5) the replaced denominators give ax close to a right angle and
// ay = az = 0, so the point goes to about (0, 5, 0). A point with all components below 0.001 gets
// zero angles and the identity matrix.
void rotrefcamera(Vec3R4& in_position, const Vec3R4& in_pos_camera) {
  (void)in_pos_camera;  // its column of the view matrix is zero
  float ax = 0, ay = 0, az = 0;
  calculeangleeuler_r4(in_position, ax, ay, az);
  const float cx = cosf(ax), sx = sinf(ax);
  const float cy = cosf(ay), sy = sinf(ay);
  const float cz = cosf(az), sz = sinf(az);
  const Mat3<float> v{{{cy * cz + (sx * sy) * sz, cx * sz, (sx * cy) * sz - sy * cz},
                       {(sx * sy) * cz - cy * sz, cx * cz, (sx * cy) * cz + sy * sz},
                       {cx * sy, -sx, cx * cy}}};
  apply3(v, in_position);
  // The fourth (camera) column is zero: it adds 0 x 1 to each row.
  for (int i = 0; i < 3; ++i) in_position[i] = in_position[i] + 0.0f;
}

}  // namespace class_geometrictransf

namespace genericfunctions {

namespace {

// The point extended to (x, y, z, 1) times the 4 x 4 matrix of the turn and
// the translation; each row summed from zero in column order.
template <class T>
bool turn_and_translate(T* x, T* y, T* z, T theta, int32_t axis, const std::array<T, 3>& t) {
  const T c = std::cos(theta);
  const T s = std::sin(theta);
  std::array<std::array<T, 3>, 3> r;
  switch (axis) {
    case 1:
      r = {{{T(1), T(0), T(0)}, {T(0), c, -s}, {T(0), s, c}}};
      break;
    case 2:
      r = {{{c, T(0), s}, {T(0), T(1), T(0)}, {-s, T(0), c}}};
      break;
    case 3:
      r = {{{c, -s, T(0)}, {s, c, T(0)}, {T(0), T(0), T(1)}}};
      break;
    default:
      // Leaves before anything is written through the pointers, which is what keeps the point
      // unchanged for a bad axis.
      return false;
  }
  const T p[3] = {*x, *y, *z};
  T out[3];
  for (int i = 0; i < 3; ++i) {
    T acc = T(0);
    acc = acc + r[i][0] * p[0];
    acc = acc + r[i][1] * p[1];
    acc = acc + r[i][2] * p[2];
    // The translation is added after the turn and is not turned itself: (1, 0, 0) turned a quarter
    // about z with translation (10, 0, 0) ends near (10, 1, 0).
    acc = acc + t[i] * T(1);
    out[i] = acc;
  }
  *x = out[0];
  *y = out[1];
  *z = out[2];
  return true;
}

// Widening comes first, so the remainder is taken in double. 7 becomes about 0.7168 and -7 about
// -0.7168; an angle equal to the full turn stays as it is.
double reduced(float theta_in) {
  double theta = static_cast<double>(theta_in);
  if (fabs(theta) > math::kFullTurn) theta = fmod(theta, math::kFullTurn);
  return theta;
}

}  // namespace

void rot_trans_3d_xyz_ar8(const kit::View<double>& in_v3d, float theta_in, int32_t axis,
                          const std::optional<math::Vec3R8>& trans_in) {
  // The length is checked before elements 1 to 3 are addressed.
  kit::check(in_v3d.length() >= 3, "rot_trans_3d_xyz_ar8: point view of fewer than 3 elements");
  if (!turn_and_translate(&in_v3d(1), &in_v3d(2), &in_v3d(3), reduced(theta_in), axis,
                          trans_in.value_or(math::Vec3R8{0, 0, 0})))
    errormensagens(5, "AXIS DEFINITION, rot_trans_3D_xyz_aR8");
}

void rot_trans_3d_xyz_ar8(math::Vec3R8& in_v3d, float theta_in, int32_t axis,
                          const std::optional<math::Vec3R8>& trans_in) {
  rot_trans_3d_xyz_ar8(kit::View<double>(in_v3d.data(), 3), theta_in, axis, trans_in);
}

void rot_trans_3d_xyz_m(kit::MatrixR8& v3d, float theta_in, int32_t axis,
                        const std::optional<math::Vec3R8>& trans_in) {
  // In column-major storage the coordinates of row 1 lie a whole column apart, which is why the
  // template takes three separate pointers.
  if (!turn_and_translate(&v3d(1, 1), &v3d(1, 2), &v3d(1, 3), reduced(theta_in), axis,
                          trans_in.value_or(math::Vec3R8{0, 0, 0})))
    errormensagens(5, "AXIS DEFINITION, rot_trans_3D_xyz_m");
}

void rot_trans_3d_xyz_ar4(const kit::View<float>& in_v3d, float theta_in, int32_t axis,
                          const std::optional<math::Vec3R4>& trans_in) {
  kit::check(in_v3d.length() >= 3, "rot_trans_3d_xyz_ar4: point view of fewer than 3 elements");
  // Here theta_in stays a float, so the template runs in single precision and its results can
  // differ from the double form rounded to single.
  if (!turn_and_translate(&in_v3d(1), &in_v3d(2), &in_v3d(3), theta_in, axis,
                          trans_in.value_or(math::Vec3R4{0, 0, 0})))
    errormensagens(5, "AXIS DEFINITION, rot_trans_3D_xyz_aR4");
}

void rot_trans_3d_xyz_ar4(math::Vec3R4& in_v3d, float theta_in, int32_t axis,
                          const std::optional<math::Vec3R4>& trans_in) {
  rot_trans_3d_xyz_ar4(kit::View<float>(in_v3d.data(), 3), theta_in, axis, trans_in);
}

}  // namespace genericfunctions
