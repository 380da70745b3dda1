#pragma once
// Double-precision geometry of atoms for the linker code: points and vectors
// as std::array<double, 3>, turns about a line, rigid moves and their
// composition, the bond angle and the torsion. Its angles go between radians
// and degrees on the exact pi (radians and degrees of angles/degrees.hpp).
//
// The strands and the cage road keep the single-precision routines of
// vector.hpp and rotations.hpp; the backbone search of a linker, the turns of
// a strand's torsions and the making of the linker templates work in double
// and share these. Vec3d is vector.hpp's Vec3R8, whose double routines
// (calculeprodeescr8, modvetorr8, vetor2versor_r8, calculeangleposition_r8,
// calculedihedralangle_r8, ...) keep the single-precision code's rules and
// so do not serve here: they floor lengths (a tiny vector gets the length
// 1e-6 or 1e-21, where unit() gives the zero vector), take arc cosines
// without a clamp (a dot product rounded past 1 gives NaN), and give the
// dihedral unsigned and rounded to single precision, where torsion() is
// signed. Pi is the double value here (std::numbers::pi), not the single
// value of angles/pi.hpp.
//
// What callers may rely on: each routine keeps one fixed order of
// operations, so the same arguments give the same bits at every call. Not
// that it gives the bits of another formula for the same quantity
// (rodrigues_turn and rigid_turn, for one, may differ in the last bit): a
// caller that trades its own formula for one of these may see its last bits
// change. The cages depend on these bits (the backbone search is chaotically
// sensitive to them): a routine rewritten into an equivalent formula can move
// the cage files, so keep each order as it is. The linker templates round
// their coordinates to three decimals and compare their angles with bounds;
// their files stayed the same when their measures and moves went from their
// own formulas to these.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "angles/degrees.hpp"
#include "geometry/vector.hpp"

namespace math {

using Vec3d = Vec3R8;

// A single-precision vector in double (exact), and a double vector rounded
// to single precision component by component.
inline Vec3d widen(const std::array<float, 3>& a) { return {a[0], a[1], a[2]}; }
inline std::array<float, 3> narrow(const Vec3d& a) {
  return {static_cast<float>(a[0]), static_cast<float>(a[1]), static_cast<float>(a[2])};
}

inline Vec3d add(const Vec3d& a, const Vec3d& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
inline Vec3d sub(const Vec3d& a, const Vec3d& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline Vec3d scale(const Vec3d& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
inline double dot(const Vec3d& a, const Vec3d& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline Vec3d cross(const Vec3d& a, const Vec3d& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline double norm(const Vec3d& a) { return std::sqrt(dot(a, a)); }
// a divided by its length; the zero vector for the zero vector.
inline Vec3d unit(const Vec3d& a) {
  const double n = norm(a);
  return n > 0.0 ? Vec3d{a[0] / n, a[1] / n, a[2] / n} : Vec3d{0.0, 0.0, 0.0};
}

// ---- turns of one vector ---------------------------------------------------------
//
// Rodrigues' formula term by term, one vector at a time: v turned about the
// axis through the origin along the unit vector u by the angle whose cosine
// is c and sine s,
//   v c + (u x v) s + u (u . v) (1 - c).
// (For many points, or a turn to compose with others, rigid_turn forms the
// matrix once; its results may differ in the last bit.)
inline Vec3d rodrigues_turn(const Vec3d& v, const Vec3d& u, double c, double s) {
  const Vec3d uxv = cross(u, v);
  const double uv = dot(u, v);
  return {v[0] * c + uxv[0] * s + u[0] * uv * (1.0 - c), v[1] * c + uxv[1] * s + u[1] * uv * (1.0 - c),
          v[2] * c + uxv[2] * s + u[2] * uv * (1.0 - c)};
}

// v turned about +z by the angle whose cosine is c and sine s; z is kept
// exactly.
inline Vec3d turn_about_z(const Vec3d& v, double c, double s) {
  return {v[0] * c - v[1] * s, v[0] * s + v[1] * c, v[2]};
}

// ---- rigid moves -----------------------------------------------------------------

// The rigid move x -> r x + t, r row by row.
struct Rigid {
  std::array<double, 9> r{1, 0, 0, 0, 1, 0, 0, 0, 1};
  Vec3d t{};
  Vec3d operator()(const Vec3d& x) const {
    return {r[0] * x[0] + r[1] * x[1] + r[2] * x[2] + t[0], r[3] * x[0] + r[4] * x[1] + r[5] * x[2] + t[1],
            r[6] * x[0] + r[7] * x[1] + r[8] * x[2] + t[2]};
  }
};

// The turn by `angle` (radians) about the line through `at` along the unit
// vector u, as a rigid move: Rodrigues' rotation matrix, and the shift that
// keeps `at` in place.
inline Rigid rigid_turn(const Vec3d& at, const Vec3d& u, double angle) {
  const double c = std::cos(angle), s = std::sin(angle), k = 1.0 - c;
  Rigid m;
  m.r = {c + u[0] * u[0] * k,        u[0] * u[1] * k - u[2] * s, u[0] * u[2] * k + u[1] * s,
         u[1] * u[0] * k + u[2] * s, c + u[1] * u[1] * k,        u[1] * u[2] * k - u[0] * s,
         u[2] * u[0] * k - u[1] * s, u[2] * u[1] * k + u[0] * s, c + u[2] * u[2] * k};
  const Vec3d ra{m.r[0] * at[0] + m.r[1] * at[1] + m.r[2] * at[2], m.r[3] * at[0] + m.r[4] * at[1] + m.r[5] * at[2],
                 m.r[6] * at[0] + m.r[7] * at[1] + m.r[8] * at[2]};
  m.t = sub(at, ra);
  return m;
}

// The move b after the move a: then(a, b)(x) is b(a(x)) up to rounding.
inline Rigid then(const Rigid& a, const Rigid& b) {
  Rigid m;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      m.r[3 * i + j] = b.r[3 * i] * a.r[j] + b.r[3 * i + 1] * a.r[3 + j] + b.r[3 * i + 2] * a.r[6 + j];
  m.t = b(a.t);
  return m;
}

// The turn about the point `at` that takes the unit direction `from` onto the
// unit direction `to` by the smallest angle; half a turn about a line square
// to both when they are opposite.
inline Rigid align(const Vec3d& at, const Vec3d& from, const Vec3d& to) {
  const Vec3d axis = cross(from, to);
  const double s = norm(axis), c = dot(from, to);
  if (s < 1.0e-12) {
    if (c > 0.0) return Rigid{};
    const Vec3d other = std::fabs(from[0]) < 0.9 ? Vec3d{1.0, 0.0, 0.0} : Vec3d{0.0, 1.0, 0.0};
    return rigid_turn(at, unit(cross(from, other)), std::numbers::pi);
  }
  return rigid_turn(at, {axis[0] / s, axis[1] / s, axis[2] / s}, std::atan2(s, c));
}

// ---- measures of atoms -----------------------------------------------------------

// The bond angle a-b-c: the angle at b between the directions to a and to c,
// radians in [0, pi].
inline double bond_angle(const Vec3d& a, const Vec3d& b, const Vec3d& c) {
  return std::acos(std::clamp(dot(unit(sub(a, b)), unit(sub(c, b))), -1.0, 1.0));
}

// The torsion a-b-c-d, radians in (-pi, pi]: the angle between the bonds b-a
// and c-d seen along b->c, 0 when they stand on one side (cis), positive when
// c-d is turned clockwise from b-a looking from b to c.
inline double torsion(const Vec3d& a, const Vec3d& b, const Vec3d& c, const Vec3d& d) {
  const Vec3d along = unit(sub(c, b));
  const Vec3d from_b = sub(a, b), from_c = sub(d, c);
  // Both bonds without their parts along b->c.
  const Vec3d v = sub(from_b, scale(along, dot(from_b, along)));
  const Vec3d w = sub(from_c, scale(along, dot(from_c, along)));
  return std::atan2(dot(cross(along, v), w), dot(v, w));
}

}  // namespace math
