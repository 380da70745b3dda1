/*
 * Moves and turns residue atoms, single positions and point tables in place. The residue methods
 * apply one move to each atom reached through for_each_atom, and ranges of residues go through
 * for_range_a or for_range_b. Turns about a chosen axis use a quaternion, a rotation matrix, or an
 * alignment that brings the axis onto z, turns there and is then undone. Where the pivot is not
 * the origin, it is either subtracted before and added back after, or handed to the turning
 * helper.
 */
#include "cage/moves.hpp"

#include <math.h>

#include "angles/pi.hpp"
#include "cage/euler_turns.hpp"
#include "cage/residue_geometry.hpp"
#include "geometry/constants.hpp"
#include "geometry/frames.hpp"
#include "geometry/orientation_angles.hpp"
#include "geometry/pointsets.hpp"
#include "geometry/rotations.hpp"
#include "runtime/stop.hpp"
#include "util/allocation.hpp"

namespace polyhedra {

namespace {

constexpr Vec3R4 kOrigin{0.0f, 0.0f, 0.0f};

// Calls f(atom) for every atom of strand-A residues r0..r1.
template <class F>
void for_range_a(tlistresatom& m, int32_t r0, int32_t r1, F&& f) {
  // Both ends are included, and an r1 below r0 visits nothing.
  for (int32_t i = r0; i <= r1; ++i) for_each_atom(m.res_aid(i), m.n_atoms_in_ares(i), f);
}
template <class F>
void for_range_b(tlistresatom& m, int32_t r0, int32_t r1, F&& f) {
  for (int32_t i = r0; i <= r1; ++i) for_each_atom(m.res_bid(i), m.n_atoms_in_bres(i), f);
}

// Quaternion turn of p - c about the line through the origin, c added back.
inline void turn_about_centre(Vec3R4& p, const Vec3R4& c, const class_geometrictransf::QuaternionTurn& turn,
                              float scale) {
  Vec3R4 q{p[0] - c[0], p[1] - c[1], p[2] - c[2]};
  turn.apply(q, kOrigin, scale);
  p = {q[0] + c[0], q[1] + c[1], q[2] + c[2]};
}

// The turn of rotaroundaxis: z by gamma, x by alpha, z by the angle, x by
// -alpha, z by -gamma.
void turn_by_alignment(Vec3R4& p, const Vec3R4& axis, float angle) {
  float alpha = 0.0f, gamma = 0.0f;
  genericfunctions::calculeaplhagamma2zr4(axis, alpha, gamma);
  genericfunctions::rot_trans_3d_xyz_ar4(p, gamma, 3);
  genericfunctions::rot_trans_3d_xyz_ar4(p, alpha, 1);
  genericfunctions::rot_trans_3d_xyz_ar4(p, angle, 3);
  // The alignment is undone in reverse, x before z, with opposite signs. In another order the axis
  // would not return to its place, and the whole would not be a turn about it.
  genericfunctions::rot_trans_3d_xyz_ar4(p, -alpha, 1);
  genericfunctions::rot_trans_3d_xyz_ar4(p, -gamma, 3);
}

// The z-alignment angles of rot3d_3x and rot3d_2_z, computed in double and
// stored in single precision.
void alignment_angles_r8(const Vec3R4& v, float& alpha, float& gamma) {
  constexpr double band = math::kEulerSmallR8;
  const double x = v[0], y = v[1], z = v[2];
  // Inside the band around y = 0 the quotient x / y is not formed and gamma is a right angle. The
  // work is done in double and narrowed only at the end.
  gamma = static_cast<float>(fabs(y) > band ? atan(x / y) : math::kRightAngle);
  const double rho = sqrt(x * x + y * y);
  // The turn by gamma leaves the vector on the side of y it came from, so alpha takes the sign of
  // y. With y and z outside the band, (0, 3, 4) gives gamma = 0, rho = 3 and alpha = atan(0.75),
  // about 0.644, while (0, -3, 4) gives -0.644.
  if (y >= 0.0) {
    alpha = static_cast<float>(fabs(z) > band ? atan(rho / z) : math::kRightAngle);
  } else {
    alpha = static_cast<float>(fabs(z) > band ? -atan(rho / z) : -math::kRightAngle);
  }
}

// The seven turns of rot3d_3x on elements 1 to 3 of one row.
void frame_turns_r8(const kit::View<double>& row, float alpha, float gamma, const std::array<double, 3>& angle) {
  genericfunctions::rot_trans_3d_xyz_ar8(row, gamma, 3);
  genericfunctions::rot_trans_3d_xyz_ar8(row, alpha, 1);
  // In the aligned frame, angle[0] turns about z, angle[1] about y and angle[2] about x. Turns do
  // not commute, so this order is part of what the three angles mean.
  genericfunctions::rot_trans_3d_xyz_ar8(row, static_cast<float>(angle[0]), 3);
  genericfunctions::rot_trans_3d_xyz_ar8(row, static_cast<float>(angle[1]), 2);
  genericfunctions::rot_trans_3d_xyz_ar8(row, static_cast<float>(angle[2]), 1);
  // These two undo the first two in reverse order, so three zero angles leave the row where it
  // was, apart from rounding.
  genericfunctions::rot_trans_3d_xyz_ar8(row, -alpha, 1);
  genericfunctions::rot_trans_3d_xyz_ar8(row, -gamma, 3);
}

}  // namespace

// ---- residues ----------------------------------------------------------------------

void translateres(tatom& in_res, int32_t n_atoms, const Vec3R4& in_delta_position) {
  for_each_atom(in_res, n_atoms, [&](tatom& a) {
    for (int c = 0; c < 3; ++c) a.position[c] += in_delta_position[c];
  });
}

void translatemodelres(tlistresatom& in_model_res, const Vec3R4& in_trans, int32_t res_0_a, int32_t res_end_a,
                       std::optional<int32_t> res_0_b, std::optional<int32_t> res_end_b) {
  for (int32_t i = res_0_a; i <= res_end_a; ++i)
    translateres(in_model_res.res_aid(i), in_model_res.n_atoms_in_ares(i), in_trans);
  // Strand B is optional: a missing first residue, or one of 0 or less, leaves it alone. With a
  // first residue above 0, the last one is required.
  if (res_0_b && *res_0_b > 0) {
    if (!res_end_b) kit::check_failed("translatemodelres: strand-B range without its last residue");
    for (int32_t i = *res_0_b; i <= *res_end_b; ++i)
      translateres(in_model_res.res_bid(i), in_model_res.n_atoms_in_bres(i), in_trans);
  }
}

void translatemodelres2position(tlistresatom& in_model_res, int32_t res_ref, std::string_view atom_name_ref,
                                int32_t res_0, int32_t res_end, const Vec3R4& in_trans) {
  // Copied before the loop, because the reference atom may lie in the range and would move while
  // later atoms still need its old place.
  const Vec3R4 r = requireposatom(in_model_res, res_ref, atom_name_ref, "translateModelRes2Position");
  for_range_a(in_model_res, res_0, res_end, [&](tatom& a) {
    // The reference atom's old place maps to in_trans: with r = (1, 2, 3) and in_trans = (10, 0,
    // 0), an atom at (2, 2, 3) goes to (11, 0, 0).
    for (int c = 0; c < 3; ++c) a.position[c] = (a.position[c] - r[c]) + in_trans[c];
  });
}

void rotres2directiontrans2position(tatom& in_res, int32_t n_atoms, const Vec3R4& angle_direction,
                                    const Vec3R4& angle2z, const std::optional<Vec3R4>& in_trans) {
  // Here in_trans is the pivot of the turn, not a net shift: it is removed and added back, and
  // without it the pivot is the origin. rotres2directionscaletrans passes in_trans on to the
  // helper instead.
  const Vec3R4 c = in_trans ? *in_trans : kOrigin;
  for_each_atom(in_res, n_atoms, [&](tatom& a) {
    Vec3R4 p{a.position[0] - c[0], a.position[1] - c[1], a.position[2] - c[2]};
    class_geometrictransf::rot2directionscaletrans_r4(p, angle_direction, angle2z);
    a.position = {p[0] + c[0], p[1] + c[1], p[2] + c[2]};
  });
}

void rotres2directionscaletrans(tatom& in_res, int32_t n_atoms, const Vec3R4& angle_direction, const Vec3R4& angle2z,
                                const std::optional<Vec3R4>& in_trans, const std::optional<Vec3R4>& in_scale) {
  for_each_atom(in_res, n_atoms, [&](tatom& a) {
    class_geometrictransf::rot2directionscaletrans_r4(a.position, angle_direction, angle2z, in_trans, in_scale);
  });
}

void rotresaroundaxis(tatom& in_res, int32_t n_atoms, const Vec3R4& in_axis, float in_angle,
                      const std::optional<Vec3R4>& in_trans, std::optional<float> in_scale) {
  const Vec3R4 c = in_trans ? *in_trans : kOrigin;
  const float s = in_scale ? *in_scale : 0.0f;
  const class_geometrictransf::QuaternionTurn q(in_axis, in_angle);
  for_each_atom(in_res, n_atoms, [&](tatom& a) { turn_about_centre(a.position, c, q, s); });
}

void rotmanyresaroundaxis_a(tlistresatom& in_model_res, int32_t in_res_0_a, int32_t in_res_end_a, int32_t in_res_0_b,
                            int32_t in_res_end_b, const Vec3R4& in_axis, float in_angle,
                            const std::optional<Vec3R4>& in_trans, std::optional<float> in_scale) {
  const Vec3R4 ref = in_trans ? *in_trans : kOrigin;
  const float s = in_scale ? *in_scale : 0.0f;
  const class_geometrictransf::QuaternionTurn q(in_axis, in_angle);
  const auto turn = [&](tatom& a) { q.apply(a.position, ref, s); };
  for_range_a(in_model_res, in_res_0_a, in_res_end_a, turn);
  // Both ranges lie on strand A. The second is skipped when its first residue is 0 or less or
  // comes after its last, so a caller with one range can pass zeros.
  if (in_res_0_b > 0 && in_res_0_b <= in_res_end_b) for_range_a(in_model_res, in_res_0_b, in_res_end_b, turn);
}

void rotmanyresaroundaxis_ab(tlistresatom& in_model_res, int32_t in_res_0_a, int32_t in_res_end_a,
                             int32_t in_res_0_b, int32_t in_res_end_b, const Vec3R4& in_axis, float in_angle,
                             const std::optional<Vec3R4>& in_trans, std::optional<float> in_scale) {
  const Vec3R4 c = in_trans ? *in_trans : kOrigin;
  const float s = in_scale ? *in_scale : 0.0f;
  const class_geometrictransf::QuaternionTurn q(in_axis, in_angle);
  const auto turn = [&](tatom& a) { turn_about_centre(a.position, c, q, s); };
  for_range_a(in_model_res, in_res_0_a, in_res_end_a, turn);
  // The second range lies on strand B and is skipped only when its first residue comes after its
  // last. Zeros are no skip mark here, unlike in rotmanyresaroundaxis_a; an unused range is given
  // as 1 and 0, for example.
  if (in_res_0_b <= in_res_end_b) for_range_b(in_model_res, in_res_0_b, in_res_end_b, turn);
}

void rotmanyresaroundaxisposref(tlistresatom& in_model_res, int32_t in_res_0_a, int32_t in_res_end_a,
                                const Vec3R4& in_axis, float in_angle, const Vec3R4& in_pos_ref) {
  const class_geometrictransf::QuaternionTurn q(in_axis, in_angle);
  for_range_a(in_model_res, in_res_0_a, in_res_end_a, [&](tatom& a) { q.apply(a.position, in_pos_ref, 1.0f); });
}

void rotmanyresxyaroundz_a(tlistresatom& in_model_res, int32_t in_res_0_a, int32_t in_res_end_a, int32_t in_res_0_b,
                           int32_t in_res_end_b, const Vec3R4& in_axis, const std::array<float, 2>& in_angle,
                           const std::optional<Vec3R4>& in_trans, std::optional<float> /*in_scale*/) {
  const Vec3R4 c = in_trans ? *in_trans : kOrigin;
  const auto turn = [&](tatom& a) {
    Vec3R4 p{a.position[0] - c[0], a.position[1] - c[1], a.position[2] - c[2]};
    class_geometrictransf::rotxyaroundztrans(p, in_angle, in_axis);
    a.position = {p[0] + c[0], p[1] + c[1], p[2] + c[2]};
  };
  for_range_a(in_model_res, in_res_0_a, in_res_end_a, turn);
  if (in_res_0_b > 0 && in_res_0_b <= in_res_end_b) for_range_a(in_model_res, in_res_0_b, in_res_end_b, turn);
}

void rot3dtransz1res(tatom& in_res, float alpha, float gamma, int32_t n_atoms,
                     const std::optional<Vec3R4>& in_delta_position) {
  for_each_atom(in_res, n_atoms, [&](tatom& a) {
    // The shift comes before the turns, so the point it brings to the origin is the one the turns
    // leave fixed.
    if (in_delta_position) {
      for (int c = 0; c < 3; ++c) a.position[c] += (*in_delta_position)[c];
    }
    genericfunctions::rot_trans_3d_xyz_ar4(a.position, gamma, 3);
    genericfunctions::rot_trans_3d_xyz_ar4(a.position, alpha, 1);
  });
}

void rotres2z(tatom& in_res, int32_t n_atoms, const Vec3R4& in_axis) {
  Vec3R4 angles{};
  // The angles depend on the axis alone, so they are found once and shared by all atoms of the
  // residue.
  class_geometrictransf::calculeanglerot2z_r4(in_axis, angles);
  for_each_atom(in_res, n_atoms, [&](tatom& a) { class_geometrictransf::rot2zscaletrans_r4(a.position, angles); });
}

void rotres2x(tatom& in_res, int32_t n_atoms, const Vec3R4& in_axis) {
  Vec3R4 angles{};
  class_geometrictransf::calculeanglerot2x(in_axis, angles);
  for_each_atom(in_res, n_atoms, [&](tatom& a) { class_geometrictransf::rot2xscaletrans(a.position, angles); });
}

// The frame angles go over as they come, without the negation that would
// make these the inverse turns of rotres2z and rotres2x.
void rotresfromz(tatom& in_res, int32_t n_atoms, const Vec3R4& in_axis) {
  Vec3R4 angles{};
  class_geometrictransf::calculeanglerot2z_r4(in_axis, angles);
  for_each_atom(in_res, n_atoms, [&](tatom& a) { class_geometrictransf::rotfromzscaletrans(a.position, angles); });
}

void rotresfromx(tatom& in_res, int32_t n_atoms, const Vec3R4& in_axis) {
  Vec3R4 angles{};
  class_geometrictransf::calculeanglerot2x(in_axis, angles);
  for_each_atom(in_res, n_atoms, [&](tatom& a) { class_geometrictransf::rotfromxscaletrans(a.position, angles); });
}

void rotresaroundz(tatom& in_res, int32_t n_atoms, const Vec3R4& axis, float angle,
                   const std::optional<Vec3R4>& in_trans) {
  const Vec3R4 c = in_trans ? *in_trans : kOrigin;
  for_each_atom(in_res, n_atoms, [&](tatom& a) {
    Vec3R4 p{a.position[0] - c[0], a.position[1] - c[1], a.position[2] - c[2]};
    // The turn is about the given axis through c, whatever its direction; the alignment angles are
    // worked out again for each atom.
    turn_by_alignment(p, axis, angle);
    a.position = {p[0] + c[0], p[1] + c[1], p[2] + c[2]};
  });
}

// ---- points and point tables ------------------------------------------------------

void rotate3daxis(kit::MatrixR8& v3d, const Vec3R4& axis, float theta_in) {
  double t = theta_in;
  // Whole turns are dropped and the sign is kept, so 450 degrees becomes 90 and -450 becomes -90.
  if (fabs(t) > math::kFullTurn) t = fmod(t, math::kFullTurn);
  const double c = cos(t), s = sin(t), d = 1.0 - c;
  const float ux = axis[0], uy = axis[1], uz = axis[2];
  // These products are formed in single precision and then widened. The matrix is a pure rotation
  // only for an axis of length 1, and the axis is not normalised here, so the caller has to supply
  // a unit vector.
  const double xx = ux * ux, yy = uy * uy, zz = uz * uz;
  const double xy = ux * uy, xz = ux * uz, yz = uy * uz;
  const double m[3][3] = {{c + xx * d, xy * d - s * uz, xz * d + s * uy},
                          {xy * d + s * uz, c + yy * d, yz * d - s * ux},
                          {xz * d - s * uy, yz * d + s * ux, c + zz * d}};
  // The old coordinates are copied first, because each pass of the loop overwrites one that later
  // passes still need.
  const double p[3] = {v3d(1, 1), v3d(1, 2), v3d(1, 3)};
  for (int r = 0; r < 3; ++r) v3d(1, r + 1) = (m[r][0] * p[0] + m[r][1] * p[1]) + m[r][2] * p[2];
}

void rot3d_3x(kit::MatrixR8& data3d_1, const Vec3R4& in_versor, const std::array<double, 3>& angle,
              kit::MatrixR8* data3d_2) {
  if (data3d_1.cols() != 3 || (data3d_2 != nullptr && data3d_2->cols() != 3))
    kit::check_failed("rot3d_3x: a point table without exactly 3 columns");
  const int32_t k1 = data3d_1.rows();
  // A null second table counts as zero rows, so the first table then turns about its own centre.
  const int32_t k2 = data3d_2 != nullptr ? data3d_2->rows() : 0;
  const int32_t k = k1 + k2;
  // With no rows there is no centre to take, so this return must come before it.
  if (k == 0) return;
  kit::MatrixR8 work;
  genericfunctions::allocatematrix(work, k, 3);
  for (int32_t i = 1; i <= k1; ++i)
    for (int c = 1; c <= 3; ++c) work(i, c) = data3d_1(i, c);
  for (int32_t i = 1; i <= k2; ++i)
    for (int c = 1; c <= 3; ++c) work(k1 + i, c) = (*data3d_2)(i, c);
  math::Vec3R8 cm{};
  // The centre is taken over the rows of both tables, so they turn as one body and keep their
  // places relative to each other.
  genericfunctions::calcule_cm3d(work, cm);
  float alpha = 0.0f, gamma = 0.0f;
  alignment_angles_r8(in_versor, alpha, gamma);
  for (int32_t i = 1; i <= k; ++i) {
    for (int c = 1; c <= 3; ++c) work(i, c) -= cm[c - 1];
    frame_turns_r8(work.row(i), alpha, gamma, angle);
    for (int c = 1; c <= 3; ++c) work(i, c) += cm[c - 1];
  }
  // Rows 1 to k1 return to the first table and the rest to the second; neither is changed until
  // every row has been turned.
  for (int32_t i = 1; i <= k1; ++i)
    for (int c = 1; c <= 3; ++c) data3d_1(i, c) = work(i, c);
  for (int32_t i = 1; i <= k2; ++i)
    for (int c = 1; c <= 3; ++c) (*data3d_2)(i, c) = work(k1 + i, c);
}

void rot3d_2_z(kit::MatrixR8& in_data, const Vec3R4& in_versor, const std::array<double, 3>& in_angle) {
  if (in_data.cols() < 3) kit::check_failed("rot3d_2_z: a point table of fewer than 3 columns");
  float alpha = 0.0f, gamma = 0.0f;
  alignment_angles_r8(in_versor, alpha, gamma);
  // No centre is removed here, unlike in rot3d_3x: the rows turn about the origin, so a table
  // lying elsewhere is carried around it.
  for (int32_t i = 1; i <= in_data.rows(); ++i) frame_turns_r8(in_data.row(i), alpha, gamma, in_angle);
}

void rotaroundaxis(Vec3R4& in_position, const Vec3R4& axis, float in_angle) {
  // The axis runs through the origin; for another pivot the position has to be shifted before and
  // after, as rotresaroundz does.
  turn_by_alignment(in_position, axis, in_angle);
}

void rotaroundz(Vec3R4& in_position, const Vec3R4& axis, float angle) { turn_by_alignment(in_position, axis, angle); }

void rot2z(Vec3R4& in_position, const Vec3R4& in_axis) {
  float alpha = 0.0f, gamma = 0.0f;
  genericfunctions::calculeaplhagamma2zr4(in_axis, alpha, gamma);
  genericfunctions::rot_trans_3d_xyz_ar4(in_position, gamma, 3);
  genericfunctions::rot_trans_3d_xyz_ar4(in_position, alpha, 1);
}

// The companion angles are negated here as given; this is not the inverse of
// rot2z (rot2versor applies the same angles unnegated to leave the z axis).
void rotfromz(Vec3R4& in_position, const Vec3R4& in_axis) {
  float alpha = 0.0f, gamma = 0.0f;
  genericfunctions::calculeaplhagammar4(in_axis, alpha, gamma);
  genericfunctions::rot_trans_3d_xyz_ar4(in_position, -alpha, 1);
  genericfunctions::rot_trans_3d_xyz_ar4(in_position, -gamma, 3);
}

void rot2versor(Vec3R4& in_position, const Vec3R4& in_versor) {
  Vec3R4 cm{}, u{};
  // What gets aligned is the direction from the origin to the position, so the position must not
  // be the origin itself, which has no direction.
  genericfunctions::find_cm_versor_ptr4(kOrigin, in_position, cm, u);
  float alpha1 = 0.0f, gamma1 = 0.0f;
  genericfunctions::calculeaplhagamma2zr4(u, alpha1, gamma1);
  genericfunctions::rot_trans_3d_xyz_ar4(in_position, gamma1, 3);
  genericfunctions::rot_trans_3d_xyz_ar4(in_position, alpha1, 1);
  float alpha2 = 0.0f, gamma2 = 0.0f;
  // The first pair of angles brings the position to the z axis; this pair leads it from there
  // towards in_versor and so is applied in the opposite order, x before z. Only turns are made, so
  // the distance from the origin is kept apart from rounding.
  genericfunctions::calculeaplhagammar4(in_versor, alpha2, gamma2);
  genericfunctions::rot_trans_3d_xyz_ar4(in_position, alpha2, 1);
  genericfunctions::rot_trans_3d_xyz_ar4(in_position, gamma2, 3);
}

}  // namespace polyhedra
