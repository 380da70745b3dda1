/*
 * Turns points into and out of the frame that has a given direction as its z, y or x axis. The
 * calculeanglerot2* functions measure three angles from a direction, and the rot2* and rotfrom*
 * functions apply such a set through frame_r4 or frame_r8, each in its own order of axes. An angle
 * set fits only a turn of matching order, and the way back needs the reverse order with negated
 * angles. The placement functions at the end chain these steps: measure, turn in, change the
 * point, turn out.
 */
#include "geometry/frames.hpp"


namespace class_geometrictransf {

namespace {

// The shared frame: m and u from the same guarded length, the turns (axis
// letters as template arguments, angles as arguments) applied to u from left
// to right, then trans(i) + (scale(i) * m) * u(i).
template <char... Axes, class... Angles>
void frame_r4(Vec3R4& p, const OptVec3R4& in_trans, const OptVec3R4& in_scale, Angles... angles) {
  // Angles pair with axis letters by position. The comma fold below runs strictly left to right,
  // which matters because turns about different axes do not commute.
  static_assert(sizeof...(Axes) == sizeof...(Angles));
  const float m = math::modvetorr4(p);
  Vec3R4 u = math::vetor2versor_r4(p);
  (rotaround1cartaxis_r4(u, static_cast<float>(angles), Axes), ...);
  const Vec3R4 trans = in_trans.value_or(Vec3R4{0.0f, 0.0f, 0.0f});
  const Vec3R4 scale = in_scale.value_or(Vec3R4{1.0f, 1.0f, 1.0f});
  // The scale acts on the turned components, so along the new axes, and leaves the translation
  // alone: m = 2, u = (0, 0, 1), scale (1, 1, 3) and translation (0, 0, 1) give z = 1 + (3 * 2) *
  // 1 = 7.
  for (int i = 0; i < 3; ++i) p[i] = trans[i] + (scale[i] * m) * u[i];
}

// The double twin of frame_r4, step for step; a change to one belongs in both.
template <char... Axes, class... Angles>
void frame_r8(Vec3R8& p, const OptVec3R8& in_trans, const OptVec3R8& in_scale, Angles... angles) {
  static_assert(sizeof...(Axes) == sizeof...(Angles));
  const double m = math::modvetorr8(p);
  Vec3R8 u = math::vetor2versor_r8(p);
  (rotaround1cartaxis_r8(u, static_cast<double>(angles), Axes), ...);
  const Vec3R8 trans = in_trans.value_or(Vec3R8{0.0, 0.0, 0.0});
  const Vec3R8 scale = in_scale.value_or(Vec3R8{1.0, 1.0, 1.0});
  for (int i = 0; i < 3; ++i) p[i] = trans[i] + (scale[i] * m) * u[i];
}

}  // namespace

// ---- Frame angles --------------------------------------------------------------

void calculeanglerot2z_r4(const Vec3R4& in_position, Vec3R4& out_angle) {
  Vec3R4 u = math::vetor2versor_r4(in_position);
  float ax = 0, ay = 0, az = 0;
  calculeangleeuler_r4(u, ax, ay, az);
  const float a2 = -ay;  // brings x to zero
  rotaround1cartaxis_r4(u, a2, 'y');
  // Measured again after each turn, because the next angle belongs to the turned u and not to the
  // starting direction.
  calculeangleeuler_r4(u, ax, ay, az);
  const float a1 = -ax;  // brings z to zero: u on the y axis
  rotaround1cartaxis_r4(u, a1, 'x');
  calculeangleeuler_r4(u, ax, ay, az);
  const float a3 = az;  // about x, from the y axis onto +z; not negated
  // Stored by number, not in the order found (a2, a1, a3), which is why rot2zscaletrans_r4 applies
  // a[1], a[0], a[2].
  out_angle = {a1, a2, a3};
}

void calculeanglerot2z_r8(const Vec3R8& in_position, Vec3R8& out_angle) {
  Vec3R8 u = math::vetor2versor_r8(in_position);
  double ax = 0, ay = 0, az = 0;
  calculeangleeuler_r8(u, ax, ay, az);
  const double a2 = -ay;
  rotaround1cartaxis_r8(u, a2, 'y');
  calculeangleeuler_r8(u, ax, ay, az);
  const double a1 = -ax;
  rotaround1cartaxis_r8(u, a1, 'x');
  calculeangleeuler_r8(u, ax, ay, az);
  const double a3 = az;
  out_angle = {a1, a2, a3};
}

// Works about z, then y, then x, the order in which rot2yscaletrans applies the angles.
void calculeanglerot2y(const Vec3R4& in_position, Vec3R4& out_angle) {
  Vec3R4 u = math::vetor2versor_r4(in_position);
  float ax = 0, ay = 0, az = 0;
  calculeangleeuler_r4(u, ax, ay, az);
  const float a3 = -az;  // y to zero
  rotaround1cartaxis_r4(u, a3, 'z');
  calculeangleeuler_r4(u, ax, ay, az);
  const float a2 = -ay;  // x to zero: u on the z axis
  rotaround1cartaxis_r4(u, a2, 'y');
  calculeangleeuler_r4(u, ax, ay, az);
  const float a1 = -ax;  // about x, from the z axis onto +y
  out_angle = {a1, a2, a3};
}

// The first two turns are those of calculeanglerot2y and leave u on the z axis; only the last
// angle differs, as it serves a turn about y instead of x.
void calculeanglerot2x(const Vec3R4& in_position, Vec3R4& out_angle) {
  Vec3R4 u = math::vetor2versor_r4(in_position);
  float ax = 0, ay = 0, az = 0;
  calculeangleeuler_r4(u, ax, ay, az);
  const float a3 = -az;
  rotaround1cartaxis_r4(u, a3, 'z');
  calculeangleeuler_r4(u, ax, ay, az);
  const float a2 = -ay;
  rotaround1cartaxis_r4(u, a2, 'y');
  calculeangleeuler_r4(u, ax, ay, az);
  const float a1 = ax;  // not negated: the turn about y onto +x
  out_angle = {a1, a2, a3};
}

void calculeanglerot2xy(const Vec3R4& in_position, Vec3R4& out_angle) {
  Vec3R4 u = math::vetor2versor_r4(in_position);
  float ax = 0, ay = 0, az = 0;
  calculeangleeuler_r4(u, ax, ay, az);
  // Only the stored sign is reversed: u itself still turns by -ay, as in calculeanglerot2z_r4. The
  // finished set can go to rotfromzscaletrans without being negated.
  const float a2 = ay;
  rotaround1cartaxis_r4(u, -ay, 'y');
  calculeangleeuler_r4(u, ax, ay, az);
  const float a1 = ax;
  rotaround1cartaxis_r4(u, -ax, 'x');
  calculeangleeuler_r4(u, ax, ay, az);
  const float a3 = -az;
  out_angle = {a1, a2, a3};
}

// ---- Frame turns ---------------------------------------------------------------

void rot2zscaletrans_r4(Vec3R4& in_position, const Vec3R4& a, const OptVec3R4& in_trans, const OptVec3R4& in_scale) {
  frame_r4<'y', 'x', 'x'>(in_position, in_trans, in_scale, a[1], a[0], a[2]);
}

void rot2zscaletrans_r8(Vec3R8& in_position, const Vec3R8& a, const OptVec3R8& in_trans, const OptVec3R8& in_scale) {
  frame_r8<'y', 'x', 'x'>(in_position, in_trans, in_scale, a[1], a[0], a[2]);
}

// Runs the turns of rot2zscaletrans_r4 backwards but leaves the signs alone, so the caller negates
// the angles to undo that turn.
void rotfromzscaletrans(Vec3R4& in_position, const Vec3R4& a, const OptVec3R4& in_trans, const OptVec3R4& in_scale) {
  frame_r4<'x', 'x', 'y'>(in_position, in_trans, in_scale, a[2], a[0], a[1]);
}

void rot2yscaletrans(Vec3R4& in_position, const Vec3R4& a, const OptVec3R4& in_trans, const OptVec3R4& in_scale) {
  frame_r4<'z', 'y', 'x'>(in_position, in_trans, in_scale, a[2], a[1], a[0]);
}

void rotfromyscaletrans(Vec3R4& in_position, const Vec3R4& a, const OptVec3R4& in_trans, const OptVec3R4& in_scale) {
  frame_r4<'x', 'y', 'z'>(in_position, in_trans, in_scale, a[0], a[1], a[2]);
}

void rot2xscaletrans(Vec3R4& in_position, const Vec3R4& a, const OptVec3R4& in_trans, const OptVec3R4& in_scale) {
  frame_r4<'z', 'y', 'y'>(in_position, in_trans, in_scale, a[2], a[1], a[0]);
}

void rotfromxscaletrans(Vec3R4& in_position, const Vec3R4& a, const OptVec3R4& in_trans, const OptVec3R4& in_scale) {
  frame_r4<'y', 'y', 'z'>(in_position, in_trans, in_scale, a[0], a[1], a[2]);
}

// Reads a[1] alone; a[0] and a[2] have no effect.
void rot2xyscaletrans(Vec3R4& in_position, const Vec3R4& a, const OptVec3R4& in_trans, const OptVec3R4& in_scale) {
  frame_r4<'y'>(in_position, in_trans, in_scale, a[1]);
}

void rot2directionscaletrans_r4(Vec3R4& in_position, const Vec3R4& d, const Vec3R4& a, const OptVec3R4& in_trans,
                                const OptVec3R4& in_scale) {
  // The signs of d are flipped here, so both sets are passed just as calculeanglerot2z_r4 gives
  // them, unlike for rotfromzscaletrans. With d equal to a the six turns cancel, apart from
  // rounding.
  frame_r4<'y', 'x', 'x', 'x', 'x', 'y'>(in_position, in_trans, in_scale, a[1], a[0], a[2], -d[2], -d[0], -d[1]);
}

void rot2directionscaletrans_r8(Vec3R8& in_position, const Vec3R8& d, const Vec3R8& a, const OptVec3R8& in_trans,
                                const OptVec3R8& in_scale) {
  frame_r8<'y', 'x', 'x', 'x', 'x', 'y'>(in_position, in_trans, in_scale, a[1], a[0], a[2], -d[2], -d[0], -d[1]);
}

void rot2directionscaletrans_v(Vec3R4& in_position, const Vec3R4& in_axis, const OptVec3R4& in_trans,
                               const OptVec3R4& in_scale) {
  Vec3R4 angle_axis;
  Vec3R4 angle_direction;
  // The point's own angles must be taken before the last call overwrites it. A zero in_axis gives
  // zero angles, which lays the point on +z.
  calculeanglerot2z_r4(in_position, angle_axis);
  calculeanglerot2z_r4(in_axis, angle_direction);
  rot2directionscaletrans_r4(in_position, angle_direction, angle_axis, in_trans, in_scale);
}

// ---- Turns inside an axis frame, moves and placements ----------------------------

void rotxyaroundztrans(Vec3R4& in_position, const std::array<float, 2>& angle_xy, const Vec3R4& in_axis,
                       const OptVec3R4& in_trans) {
  Vec3R4 a;
  calculeanglerot2z_r4(in_axis, a);
  rot2zscaletrans_r4(in_position, a);
  rotaround1cartaxis_r4(in_position, angle_xy[0], 'x');
  rotaround1cartaxis_r4(in_position, angle_xy[1], 'y');
  // Only this last turn gets in_trans; given to the first one, it would be turned along with the
  // point.
  rotfromzscaletrans(in_position, {-a[0], -a[1], -a[2]}, in_trans);
}

void allignpoint2axis(Vec3R4& in_position, const Vec3R4& in_versor, const Vec3R4& in_axis) {
  Vec3R4 b;
  Vec3R4 c;
  calculeanglerot2z_r4(math::vetor2versor_r4(in_versor), b);
  calculeanglerot2z_r4(math::vetor2versor_r4(in_axis), c);
  // The target angles go first, the source angles second. The whole turn applies to the point,
  // which need not lie along in_versor.
  rot2directionscaletrans_r4(in_position, c, b);
}

void translatepoint2distance(Vec3R4& in_position, float in_distance) {
  Vec3R4 a;
  calculeanglerot2z_r4(in_position, a);
  // In its own z-frame the point is (0, 0, r), so adding to z changes the length alone: r = 3 and
  // in_distance 2 give 5. With in_distance -5 z becomes -2, and the point comes out beyond the
  // origin.
  rot2zscaletrans_r4(in_position, a, Vec3R4{0.0f, 0.0f, in_distance});
  rotfromzscaletrans(in_position, {-a[0], -a[1], -a[2]});
}

Vec3R4 calculepositionbyaxisangle(const Vec3R4& in_axis, float in_angle_phi, float in_angle_teta, float in_distance,
                                  const Vec3R4& pos_ref) {
  const float sp = sinf(in_angle_phi);
  // Built about +z first, angles in radians; in_angle_phi 0 puts q on the axis whatever
  // in_angle_teta is.
  Vec3R4 q{(cosf(in_angle_teta) * sp) * in_distance, (sinf(in_angle_teta) * sp) * in_distance,
           cosf(in_angle_phi) * in_distance};
  Vec3R4 a;
  calculeanglerot2z_r4(in_axis, a);
  // pos_ref is added after the turn, so in_axis counts as a direction and not as a point: axis (0,
  // 0, 1), phi 0, distance 2 and pos_ref (1, 1, 1) give (1, 1, 3).
  rotfromzscaletrans(q, {-a[0], -a[1], -a[2]}, pos_ref);
  return q;
}

void calculepositionbyaxisangle(Vec3R4& out_position, const Vec3R4& in_axis, float in_angle_phi, float in_angle_teta,
                                float in_distance, const Vec3R4& pos_ref) {
  // The result is complete before out_position is written, so that may be the same object as
  // in_axis or pos_ref.
  out_position = calculepositionbyaxisangle(in_axis, in_angle_phi, in_angle_teta, in_distance, pos_ref);
}

void rotaroundaxistransdistance(Vec3R4& in_position, float in_angle, float in_distance) {
  rotaround1cartaxis_r4(in_position, in_angle, 'z');
  translatepoint2distance(in_position, in_distance);
}

}  // namespace class_geometrictransf
