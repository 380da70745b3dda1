#include "assembly/coarse_strands.hpp"

#include <cmath>
#include <string>

#include "angles/pi.hpp"
#include "cage/errormensagenspolyhedra.hpp"
#include "cage/euler_turns.hpp"
#include "geometry/pointsets.hpp"
#include "geometry/seeds.hpp"
#include "geometry/vec3d.hpp"
#include "geometry/vector.hpp"
#include "mesh/shape.hpp"
#include "runtime/stop.hpp"
#include "util/allocation.hpp"
#include "util/dna_masks.hpp"

namespace polyhedra {

namespace {

using math::Vec3d;

Vec3d rowof(const kit::MatrixR8& m, int32_t i) { return {m(i, 1), m(i, 2), m(i, 3)}; }
void setrow(kit::MatrixR8& m, int32_t i, const Vec3d& p) {
  for (int c = 1; c <= 3; ++c) m(i, c) = p[c - 1];
}

// Every row of the table turned by the Euler angles (alpha, beta, gama).
void turnrows(kit::MatrixR8& m, float alpha, float beta, float gama) {
  for (int32_t i = 1; i <= m.rows(); ++i) {
    Vec3d p = rowof(m, i);
    rotate3d_ar8(p, alpha, beta, gama);
    setrow(m, i, p);
  }
}

// The turns that carry the z axis onto the line of v: about x by alpha, then
// about z by gamma. A component counts as zero when its magnitude is not
// above `tol`; the arc tangents and the root are taken in double and the
// angles kept in single precision. The axis ends along v when v(3) is above
// tol and against it otherwise.
void edgeturnangles(const Vec3d& v, double tol, float& alpha, float& gamma) {
  const double x = v[0], y = v[1], z = v[2];
  if (std::fabs(y) > tol)
    gamma = -static_cast<float>(std::atan(x / y));
  else
    gamma = x >= 0.0 ? -math::kRightAngleR4 : math::kRightAngleR4;
  const double r = std::sqrt(x * x + y * y);
  if (y >= 0.0)
    alpha = std::fabs(z) > tol ? -static_cast<float>(std::atan(r / z)) : math::kRightAngleR4;
  else
    alpha = std::fabs(z) > tol ? static_cast<float>(std::atan(r / z)) : -math::kRightAngleR4;
}

bool nonzero(const Vec3d& v) { return v[0] != 0.0 || v[1] != 0.0 || v[2] != 0.0; }

// Every row turned about z by pi/4 when asked, then about x by alpha, then
// about z by gamma.
void turnontoline(kit::MatrixR8& m, float alpha, float gamma, bool eighth_first) {
  for (int32_t i = 1; i <= m.rows(); ++i) {
    Vec3d p = rowof(m, i);
    if (eighth_first) rotate3d_ar8(p, 0.0f, 0.0f, math::kEighthTurnR4);
    rotate3d_ar8(p, alpha, 0.0f, 0.0f);
    rotate3d_ar8(p, 0.0f, 0.0f, gamma);
    setrow(m, i, p);
  }
}

// Every row moved by vertex_1 and pushed as a ball, in row order.
void pushballs(tpolyhedra& o_polyhedra, const kit::MatrixR8& m, const Vec3d& vertex_1) {
  for (int32_t i = 1; i <= m.rows(); ++i) {
    const Vec3d p = rowof(m, i);
    insert_position_balls(o_polyhedra, {p[0] + vertex_1[0], p[1] + vertex_1[1], p[2] + vertex_1[2]});
  }
}

}  // namespace

void send_obj_origin(kit::MatrixR8& obj_1, const std::optional<std::array<float, 3>>& in_cm, kit::MatrixR8* obj_2) {
  const int32_t p = obj_1.rows();
  const int32_t q = obj_2 != nullptr ? obj_2->rows() : 0;
  kit::check(p == 0 || obj_1.cols() == 3, "send_obj_origin: a point set without exactly 3 columns");
  kit::check(q == 0 || obj_2->cols() == 3, "send_obj_origin: a point set without exactly 3 columns");
  Vec3d cm{};
  if (in_cm) {
    cm = math::widen(*in_cm);
  } else {
    if (p + q == 0) return;
    // Both sets summed in row order, divided by the count as a single value.
    for (int c = 1; c <= 3; ++c) {
      double s = 0.0;
      for (int32_t i = 1; i <= p; ++i) s += obj_1(i, c);
      for (int32_t i = 1; i <= q; ++i) s += (*obj_2)(i, c);
      cm[c - 1] = s / static_cast<double>(static_cast<float>(std::abs(p + q)));
    }
  }
  for (int c = 1; c <= 3; ++c) {
    for (int32_t i = 1; i <= p; ++i) obj_1(i, c) -= cm[c - 1];
    for (int32_t i = 1; i <= q; ++i) (*obj_2)(i, c) -= cm[c - 1];
  }
}

void sew_dna_points(tpolyhedra& o_polyhedra, const tdna& o_dna, const std::array<double, 3>& vertex_1,
                    const std::array<double, 3>& in_versor, int32_t total_balls, int32_t edge,
                    const std::array<double, 3>& vertex_init, const kit::ArrayC& seq_ds,
                    const std::optional<std::array<double, 3>>& vertex_end) {
  (void)vertex_end;
  const int32_t n = total_balls;
  // The end versors need rows 2 and n - 1; the template has bp rows.
  if (n < 2 || n > o_dna.bp)
    errormensagenspolyhedra(4, "sew_dna_points - edge " + std::to_string(edge) + ": " + std::to_string(n) +
                                   (n == 1 ? " base pair" : " base pairs") + " asked; 2 to " +
                                   std::to_string(o_dna.bp) + " can be laid.");
  kit::MatrixR8 a, b, ra, rb;
  if (!a.try_allocate({n, 3}) || !b.try_allocate({n, 3}) || !ra.try_allocate({n, 3}) || !rb.try_allocate({n, 3}))
    errormensagenspolyhedra(2, " sew_dna_points ");
  for (int32_t i = 1; i <= n; ++i) {
    setrow(a, i, rowof(o_dna.abase, i));
    setrow(b, i, rowof(o_dna.bbase, i));
  }

  // Centre of the 2n beads, kept in single precision.
  Vec3d cm{}, axis{};
  genericfunctions::findcmversormatrix(a, b, n, cm, axis);
  send_obj_origin(a, math::narrow(cm), &b);

  if (nonzero(in_versor)) {
    float alpha = 0.0f, gamma = 0.0f;
    edgeturnangles(in_versor, static_cast<double>(0.01f), alpha, gamma);
    for (kit::MatrixR8* m : {&a, &b}) {
      for (int32_t i = 1; i <= n; ++i) {
        Vec3d p = rowof(*m, i);
        rotate3d_ar8(p, alpha, 0.0f, 0.0f);
        rotate3d_ar8(p, 0.0f, 0.0f, gamma);
        setrow(*m, i, p);
      }
    }
  }

  for (kit::MatrixR8* m : {&a, &b})
    for (int32_t i = 1; i <= n; ++i)
      for (int c = 1; c <= 3; ++c) (*m)(i, c) += vertex_1[c - 1];

  // Strand A starts at the end nearer the edge's first vertex; a tie keeps
  // the order.
  const double d_first = genericfunctions::distance_points_3d_ar8(vertex_init, rowof(a, 1));
  const double d_last = genericfunctions::distance_points_3d_ar8(vertex_init, rowof(a, n));
  if (d_first > d_last) {
    for (int32_t i = 1; i <= n; ++i) {
      setrow(ra, i, rowof(a, n - i + 1));
      setrow(rb, i, rowof(b, n - i + 1));
    }
    a = std::move(ra);
    b = std::move(rb);
  }

  insertcgrainstructures2edge(o_polyhedra, edge, a, b, seq_ds);
}

void insertcgrainstructures2edge(tpolyhedra& o_polyhedra, int32_t num_edge, const kit::MatrixR8& new_dnaa,
                                 const kit::MatrixR8& new_dnab, const kit::ArrayC& seq_ss) {
  tstructure_edge& e = o_polyhedra.list_structures_edge.insert(num_edge, "insertCGrainStructures2edge");
  const int32_t n = new_dnaa.rows();
  e.e_dna.bp = n;
  genericfunctions::allocatematrix(e.e_dna.abase, n, 3);
  genericfunctions::allocatematrix(e.e_dna.bbase, n, 3);
  for (int32_t i = 1; i <= n; ++i) {
    setrow(e.e_dna.abase, i, rowof(new_dnaa, i));
    setrow(e.e_dna.bbase, i, rowof(new_dnab, i));
  }
  o_polyhedra.total_balls = o_polyhedra.total_balls + 2 * n;
  e.e_dna.asequence = seq_ss;
  genericfunctions::createcomplementaryseq(e.e_dna.asequence, e.e_dna.bsequence);
  find_cm_versor_dna(e.e_dna);
  e.angle = {0.0, 0.0, 0.0};

  const kit::MatrixR8& sa = e.e_dna.abase;
  const kit::MatrixR8& sb = e.e_dna.bbase;
  insert_info_structure(o_polyhedra, rowof(sa, 1), math::calculer8versor(rowof(sa, 2), rowof(sa, 1)), &e.res_0_a);
  insert_info_structure(o_polyhedra, rowof(sa, n), math::calculer8versor(rowof(sa, n - 1), rowof(sa, n)), &e.res_end_a);
  insert_info_structure(o_polyhedra, rowof(sb, 1), math::calculer8versor(rowof(sb, 2), rowof(sb, 1)), &e.res_0_b);
  insert_info_structure(o_polyhedra, rowof(sb, n), math::calculer8versor(rowof(sb, n - 1), rowof(sb, n)), &e.res_end_b);
}

void sew_dna_points2(tpolyhedra& o_polyhedra, const tdna& o_dna, const std::array<double, 3>& vertex_1,
                     const std::array<double, 3>& versor, double delta, int32_t /*edge*/,
                     const std::array<double, 3>& /*vertex_init*/, int32_t face_1, int32_t face_2) {
  sewtemplateballs(o_polyhedra, o_dna, vertex_1, versor, delta, face_1, face_2, " sew_dna_points2 ");
}

void sewtemplateballs(tpolyhedra& o_polyhedra, const tdna& o_dna, const std::array<double, 3>& vertex_1,
                      const std::array<double, 3>& versor, double delta, int32_t face_1, int32_t face_2,
                      std::string_view who) {
  kit::MatrixR8 a, b;
  if (!a.try_allocate({o_dna.n_atoms_a, 3}) || !b.try_allocate({o_dna.n_atoms_b, 3})) errormensagenspolyhedra(2, who);
  for (int32_t i = 1; i <= o_dna.n_atoms_a; ++i)
    setrow(a, i, {o_dna.abase(i, 1), o_dna.abase(i, 2), delta + o_dna.abase(i, 3)});
  for (int32_t i = 1; i <= o_dna.n_atoms_b; ++i)
    setrow(b, i, {o_dna.bbase(i, 1), o_dna.bbase(i, 2), delta + o_dna.bbase(i, 3)});

  if (versor[2] < static_cast<double>(0.001f)) {
    turnrows(a, 0.0f, 0.0f, -math::kPiR4);
    turnrows(b, 0.0f, 0.0f, -math::kPiR4);
  }
  send_obj_origin(a);
  send_obj_origin(b);

  if (nonzero(versor)) {
    float alpha = 0.0f, gamma = 0.0f;
    edgeturnangles(versor, 0.0, alpha, gamma);
    // The faces are only looked up.
    int32_t n_borders = 0, first_edge = 0, vertex_reference = 0;
    cshape::Position normal{};
    cshape::get_info_face(o_polyhedra.o_shape, face_1, n_borders, first_edge, normal, vertex_reference);
    cshape::get_info_face(o_polyhedra.o_shape, face_2, n_borders, first_edge, normal, vertex_reference);
    turnontoline(a, alpha, gamma, true);
    turnontoline(b, alpha, gamma, true);
  }
  pushballs(o_polyhedra, a, vertex_1);
  pushballs(o_polyhedra, b, vertex_1);
}

void sew_dna_atomistic(tpolyhedra& o_polyhedra, const tdna& o_dna, const std::array<double, 3>& vertex_1,
                       const std::array<double, 3>& versor, double delta, int32_t /*edge*/,
                       const std::array<double, 3>& /*vertex_init*/, int32_t face_1, int32_t face_2) {
  sewtemplateballs(o_polyhedra, o_dna, vertex_1, versor, delta, face_1, face_2, " sew_dna_atomistic - new_dna ");
}

void sew_linkers_ato(tpolyhedra& o_polyhedra, const tdna& o_dna, const std::array<double, 3>& vertex_1,
                     const std::array<double, 3>& versor) {
  kit::MatrixR8 a;
  if (!a.try_allocate({o_dna.n_atoms_a, 3})) errormensagenspolyhedra(2, " sew_linkers_ato ");
  for (int32_t i = 1; i <= o_dna.n_atoms_a; ++i) setrow(a, i, rowof(o_dna.abase, i));
  if (versor[2] < static_cast<double>(0.001f)) turnrows(a, 0.0f, 0.0f, -math::kPiR4);
  send_obj_origin(a);
  if (nonzero(versor)) {
    float alpha = 0.0f, gamma = 0.0f;
    edgeturnangles(versor, 0.0, alpha, gamma);
    turnontoline(a, alpha, gamma, false);
  }
  pushballs(o_polyhedra, a, vertex_1);
}

namespace {

// A uniform single value in [0, 1) from the run time's generator: the top
// 24 bits of one 32-bit output.
float runtimedraw() {
  return static_cast<float>(math::builtin_random::generator()() >> 8) * 5.9604645e-8f;
}

// The tilt of a linker step for the stretch ratio; a ratio on a bound takes
// the angle of the interval above it.
float linkertilt(double ratio) {
  if (ratio >= 1.0) return 0.2094395f;
  if (ratio >= static_cast<double>(0.86f)) return 0.2617994f;
  if (ratio >= static_cast<double>(0.7f)) return 0.5235988f;
  if (ratio >= 0.5) return 0.7853982f;
  return 1.0471976f;
}

}  // namespace

void sew_linkers_ato_ang(tpolyhedra& o_polyhedra, const std::array<double, 3>& pos_init,
                         const std::array<double, 3>& pos_end, const std::array<double, 3>& versor, double& length,
                         int32_t total_balls, const UniformDraw& draw) {
  const double step = static_cast<double>(6.506f);
  const double ratio =
      length / (static_cast<double>(static_cast<float>(total_balls + 1) * 0.98f) * step);
  float angle = linkertilt(ratio);
  const bool stretched = ratio < 1.0;

  Vec3d versor_aux{};
  // One walk of total_balls / 2 tilted steps from `start`, forwards or back.
  auto walk = [&](const Vec3d& start, double sense) {
    Vec3d postion = start;
    for (int32_t i = 1; i <= total_balls / 2; ++i) {
      versor_aux = versor;
      float rand = 0.0f;
      math::seed4(rand);
      rand = draw ? draw() : runtimedraw();
      rand = std::ceil(3.0f * rand);
      if (rand == 1.0f)
        rotate3d_ar8(versor_aux, angle, 0.0f, 0.0f);
      else if (rand == 2.0f)
        rotate3d_ar8(versor_aux, 0.0f, angle, 0.0f);
      else if (rand == 3.0f)
        rotate3d_ar8(versor_aux, 0.0f, 0.0f, angle);
      for (int c = 0; c < 3; ++c) postion[c] += sense * versor_aux[c] * step;
      insert_position_balls(o_polyhedra, postion);
      if (stretched) angle = -angle;
    }
    return postion;
  };
  const Vec3d point1 = walk(pos_init, 1.0);
  const Vec3d point2 = walk(pos_end, -1.0);
  Vec3d postion{};
  for (int c = 0; c < 3; ++c) postion[c] = (point2[c] - point1[c]) / 2.0 + point1[c];
  if (stretched) length = genericfunctions::distance_points_3d_ar8(point1, point2);
  insert_position_balls(o_polyhedra, postion);
}

}  // namespace polyhedra
