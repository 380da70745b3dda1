/*
 * Scores and applies the turns and shifts of a cage's edges by comparing the gaps between their
 * strand ends with the ideal linker lengths. Edge records keep fixed end points and current ones:
 * a trial derives the current ends from the fixed ones, so trials do not add up, while a committed
 * move rewrites the fixed ends. Trials run on a workspace cached in the cage, which goes stale
 * when the geometry changes; the literal moves read the mesh again on each call. The same moves
 * carry over to the residue model before the linkers are sewn. Bead placing, an interior test and
 * resizing use the same mesh.
 */
#include "assembly/edge_fit.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "assembly/linkers.hpp"
#include "assembly/queries.hpp"
#include "cage/errormensagenspolyhedra.hpp"
#include "cage/moves.hpp"
#include "cage/residue_geometry.hpp"
#include "geometry/frames.hpp"
#include "geometry/rotations.hpp"
#include "geometry/vec3d.hpp"
#include "geometry/vector.hpp"
#include "mesh/shape.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"

namespace polyhedra {

using Vec3 = std::array<float, 3>;
using math::Vec3d;

// The hoisted data of one evaluation of the objective.
struct tfit_workspace {
  // What a trial needs of one edge and what does not depend on the parameters, so that each
  // evaluation skips the mesh lookup and the trigonometry of the axis frame.
  struct Edge {
    // Points into the cage's edge ring and is not owned; the trial writes its current ends through
    // this pointer, so the record must outlive the workspace.
    tstructure_edge* rec = nullptr;
    // Row of the parameter matrix, taken from the record's edge_iindex and not from its place in
    // the ring.
    int32_t row = 0;
    Vec3d e1{}, e2{}, e1e{}, e2e{}, m0{}, u{};  // vertices, vertices / E, midpoint, its unit vector
    Vec3 e1f{};
    Vec3 axis{};
    // cos and sin of the z-frame turns of the axis: into the frame (y, x, x)
    // and back out of it (x, x, y, negated angles).
    std::array<float, 3> c_in{}, s_in{}, c_out{}, s_out{};
  };
  // The two strand ends a linker joins, as pointers into the edge records. trial_move writes the
  // current ends and measure reads them through these pointers, so no end is searched for or
  // copied during an evaluation.
  struct Link {
    const Vec3* cur0 = nullptr;
    const Vec3* cur1 = nullptr;
    const Vec3* fix0 = nullptr;
    const Vec3* fix1 = nullptr;
    int32_t edge_prev = 0;
    int32_t edge_next = 0;
    const tstructure_linker* rec = nullptr;  // its ideal length is read at every call
  };
  std::vector<Edge> edges;
  std::vector<Link> links;
  // One flag per parameter row, rebuilt at each evaluation; the per-linker arrays below keep the
  // size they got when the workspace was built.
  kit::ArrayL mask;
  kit::ArrayR4 length, ideal, diff;
};

namespace {

// The workspace owner calls this through a function pointer, so code that merely holds or destroys
// a cage does not need the definition of tfit_workspace.
void delete_workspace(tfit_workspace* w) noexcept { delete w; }

// The shift of one edge (see the header), from its cached quantities.
Vec3d edge_shift(const Vec3d& e1, const Vec3d& e2, const Vec3d& e1e, const Vec3d& e2e, const Vec3d& m0,
                 const Vec3d& u, float s) {
  Vec3d shift{0.0, 0.0, 0.0};
  // A zero s, and a NaN as well, fails this test and leaves the edge where it is.
  if (std::fabs(s) > 0.0f) {
    const double sd = static_cast<double>(s);
    Vec3d w{};
    for (int i = 0; i < 3; ++i) w[i] = u[i] * sd;
    for (int i = 0; i < 3; ++i) {
      // The product is taken component by component, not as a dot product. With E = 10, e1 = (10,
      // -5, 0), e2 = (10, 5, 0) and s = 2, u is (1, 0, 0), the ends go to (12, -5, 0) and (12, 5,
      // 0), and the shift of the midpoint is (2, 0, 0).
      const double p1 = e1e[i] * w[i] + e1[i];
      const double p2 = e2e[i] * w[i] + e2[i];
      shift[i] = (p1 + p2) / 2.0 - m0[i];
    }
  }
  return shift;
}

}  // namespace

// The same arithmetic as the cached trial, with the derived quantities computed on the spot, so a
// literal move and a trial move get the same shift for the same row. The expansion factor divides
// and must not be zero.
std::array<double, 3> edgeshift(const std::array<double, 3>& e1, const std::array<double, 3>& e2,
                                double expaction_factor, float s) {
  const Vec3d m0{(e1[0] + e2[0]) / 2.0, (e1[1] + e2[1]) / 2.0, (e1[2] + e2[2]) / 2.0};
  const Vec3d u = math::calculeversor_r8({0.0, 0.0, 0.0}, m0);
  const Vec3d e1e{e1[0] / expaction_factor, e1[1] / expaction_factor, e1[2] / expaction_factor};
  const Vec3d e2e{e2[0] / expaction_factor, e2[1] / expaction_factor, e2[2] / expaction_factor};
  return edge_shift(e1, e2, e1e, e2e, m0, u, s);
}

namespace {

// The shift of edge `row` computed from the mesh, as every literal move does.
Vec3d literal_shift(const tpolyhedra& p, int32_t row, float s, Vec3d& e1) {
  Vec3d e2{};
  double length = 0.0;
  // Fills the caller's e1 as well, which literal_move then uses as the origin of the axis turn.
  cshape::get_info_edge(p.o_shape, row, e1, e2, length);
  return edgeshift(e1, e2, p.expaction_factor, s);
}

// The first vertex of edge `row`, the point the edge's turns go about, in
// single precision.
Vec3 edge_turn_origin(const tpolyhedra& p, int32_t row) {
  Vec3d e1{}, e2{};
  double length = 0.0;
  cshape::get_info_edge(p.o_shape, row, e1, e2, length);
  return math::narrow(e1);
}

// Called before every literal move, because the moves read columns 1 to 4 of the row named by
// edge_iindex. Rows without an edge are allowed; an edge without a row is not.
void check_matrix(const tpolyhedra& p, const kit::MatrixR4& m) {
  kit::check(m.allocated() && m.cols() >= 4, "edge-parameter matrix needs 4 columns");
  p.list_structures_edge.for_each([&](const tstructure_edge& e) {
    kit::check(e.edge_iindex >= 1 && e.edge_iindex <= m.rows(), "edge-parameter matrix lacks a row for an edge");
  });
}

// True tells the caller to leave at once: the error has been reported and nothing has been moved.
bool empty_ring(const tpolyhedra& p, std::string_view text) {
  if (!p.list_structures_edge.empty()) return false;
  errormensagenspolyhedra(8, text);
  return true;
}

// The literal move of one edge in single precision: its shift, its turn
// about the edge axis through e1, and the x/y turns in the axis frame.
struct EdgeMove {
  Vec3 shift{};
  float angle = 0.0f;
  Vec3 e1{};
  std::array<float, 2> axy{};
};

// The move of edge `e` by its row of the edge-parameter matrix.
EdgeMove literal_move(const tpolyhedra& p, const tstructure_edge& e, const kit::MatrixR4& parameters) {
  const int32_t r = e.edge_iindex;
  Vec3d e1{};
  // The shift is worked out in double and rounded once at the end, as trial_move does.
  const Vec3 shift = math::narrow(literal_shift(p, r, parameters(r, 4), e1));
  return {shift, parameters(r, 1), math::narrow(e1), {parameters(r, 2), parameters(r, 3)}};
}

// The move kept in the edge's record, for the builders that read it later.
void record_move(tstructure_edge& e, const EdgeMove& m) {
  // Only the record changes here; the end points stay put until a mover is run.
  e.angle_roted = m.angle;
  e.angle_roted_perpendicular = m.axy;
  e.cm_shifted = m.shift;
}

// One end point: + shift, the turn about the axis through e1 (scalar part
// 1), the x/y turns in the axis frame.
void move_point(Vec3& pos, const Vec3& from, const EdgeMove& m, const Vec3& axis) {
  // The shift comes first, while the axis turn still goes about the unshifted e1. Swapping the two
  // would turn the point without its shift and, in general, end elsewhere.
  pos = {from[0] + m.shift[0], from[1] + m.shift[1], from[2] + m.shift[2]};
  class_geometrictransf::rotaroundaxisqt(pos, axis, m.angle, m.e1, 1.0f);
  class_geometrictransf::rotxyaroundztrans(pos, m.axy, axis);
}

// The order 0_a, end_a, 0_b, end_b must match current_points, since the movers pair the two arrays
// by index.
std::array<Vec3*, 4> fixed_points(tstructure_edge& e) {
  return {&e.fix_position_0_a, &e.fix_position_end_a, &e.fix_position_0_b, &e.fix_position_end_b};
}
std::array<Vec3*, 4> current_points(tstructure_edge& e) {
  return {&e.position_0_a, &e.position_end_a, &e.position_0_b, &e.position_end_b};
}

// The edge parameters in single precision, as the moves take them: each
// element rounded to the nearest float, as math::narrow rounds a vector.
kit::MatrixR4 narrow_matrix(const kit::MatrixR8& m) {
  kit::MatrixR4 f;
  f.allocate(m.rows(), m.cols());
  for (int32_t j = 1; j <= m.cols(); ++j)
    for (int32_t i = 1; i <= m.rows(); ++i) f(i, j) = static_cast<float>(m(i, j));
  return f;
}

[[noreturn]] void no_end_point(int32_t linker, int32_t edge) {
  errormensagenspolyhedra(4, "calculeLensAllLinkersAtomsByEdge - linker " + std::to_string(linker) +
                                 " joins no strand end of edge " + std::to_string(edge) + ".");
  // Not meant to be reached; it satisfies noreturn should the error routine come back.
  kit::check_failed("unreachable");
}

tfit_workspace& workspace(tpolyhedra& p) {
  tfit_workspace* w = p.fit_workspace.get();
  // The cache is judged by the counts of edges and linkers alone. A change that keeps both counts,
  // such as a new axis, a new expansion factor or replaced records, goes unseen, so
  // resetfitworkspace must be called after it. The ideal lengths are exempt, being read through
  // the linker record each time.
  if (w != nullptr && static_cast<int32_t>(w->edges.size()) == p.list_structures_edge.size() &&
      static_cast<int32_t>(w->links.size()) == p.list_linker.size())
    return *w;
  // Assigning the new owner frees the old workspace, so a reference obtained from an earlier call
  // is dead after a rebuild.
  p.fit_workspace = tfit_workspace_owner(new tfit_workspace{}, &delete_workspace);
  w = p.fit_workspace.get();
  const double big_e = p.expaction_factor;
  p.list_structures_edge.for_each([&](tstructure_edge& rec) {
    tfit_workspace::Edge e{};
    e.rec = &rec;
    e.row = rec.edge_iindex;
    double length = 0.0;
    cshape::get_info_edge(p.o_shape, rec.edge_iindex, e.e1, e.e2, length);
    for (int i = 0; i < 3; ++i) {
      e.m0[i] = (e.e1[i] + e.e2[i]) / 2.0;
      e.e1e[i] = e.e1[i] / big_e;
      e.e2e[i] = e.e2[i] / big_e;
    }
    e.u = math::calculeversor_r8({0.0, 0.0, 0.0}, e.m0);
    e.e1f = math::narrow(e.e1);
    e.axis = rec.axis;
    Vec3 a{};
    class_geometrictransf::calculeanglerot2z_r4(rec.axis, a);
    const std::array<float, 3> in{a[1], a[0], a[2]};
    // The way back undoes the way in: the same three angles in reverse order and with opposite
    // signs. Turns about y, x, x by a[1], a[0], a[2] are undone by turns about x, x, y by -a[2],
    // -a[0], -a[1].
    const std::array<float, 3> out{-a[2], -a[0], -a[1]};
    for (int i = 0; i < 3; ++i) {
      e.c_in[i] = cosf(in[i]);
      e.s_in[i] = sinf(in[i]);
      e.c_out[i] = cosf(out[i]);
      e.s_out[i] = sinf(out[i]);
    }
    w->edges.push_back(e);
  });
  p.list_linker.for_each([&](const tstructure_linker& l) {
    const tstructure_edge* ep = p.list_structures_edge.find(l.edge_prev);
    const tstructure_edge* en = p.list_structures_edge.find(l.edge_next);
    // Both edges are checked before their strand ends are looked up, as the lookups below
    // dereference them.
    if (ep == nullptr) no_end_point(l.iindex, l.edge_prev);
    if (en == nullptr) no_end_point(l.iindex, l.edge_next);
    tfit_workspace::Link k{};
    // A linker leaves the last point of res_prev's strand and enters the first point of
    // res_next's, the same choice calculelensalllinkersatomsbyedge makes.
    k.cur0 = strandendposition(*ep, l.res_prev, tstrandend::last, false);
    k.fix0 = strandendposition(*ep, l.res_prev, tstrandend::last, true);
    k.cur1 = strandendposition(*en, l.res_next, tstrandend::first, false);
    k.fix1 = strandendposition(*en, l.res_next, tstrandend::first, true);
    if (k.cur0 == nullptr) no_end_point(l.iindex, l.edge_prev);
    if (k.cur1 == nullptr) no_end_point(l.iindex, l.edge_next);
    k.edge_prev = l.edge_prev;
    k.edge_next = l.edge_next;
    k.rec = &l;
    w->links.push_back(k);
  });
  // The larger of the two counts is used: measure writes one element per link and must not run
  // past the end, while a larger n_linkers just leaves trailing zeros.
  const int32_t n = p.n_linkers > static_cast<int32_t>(w->links.size()) ? p.n_linkers
                                                                           : static_cast<int32_t>(w->links.size());
  w->length.allocate(n);
  w->ideal.allocate(n);
  w->diff.allocate(n);
  return *w;
}

// A point's direction turned about three axes in turn by hoisted cosines
// and sines, its length kept: one frame turn of rotxyaroundztrans.
// The axes are template arguments so that each turn compiles to its own
// fixed rotation in this hot loop.
template <char kFirst, char kSecond, char kThird>
inline void turn_direction(Vec3& p, const std::array<float, 3>& c, const std::array<float, 3>& s) {
  using class_geometrictransf::turn_detail::axis_turn;
  // The length is taken before the vector is normalised and put back after the turns, so the turns
  // act on a unit vector.
  const float m = math::modvetorr4(p);
  Vec3 u = math::vetor2versor_r4(p);
  axis_turn(u, c[0], s[0], kFirst);
  axis_turn(u, c[1], s[1], kSecond);
  axis_turn(u, c[2], s[2], kThird);
  for (int i = 0; i < 3; ++i) p[i] = 0.0f + (1.0f * m) * u[i];
}

// The x/y turn of rotxyaroundztrans with the hoisted frame turns: into the
// axis frame, the x and y turns, and back.
inline void frame_xy(Vec3& p, const tfit_workspace::Edge& e, float cx, float sx, float cy, float sy) {
  using class_geometrictransf::turn_detail::axis_turn;
  // The point is turned as it stands, without subtracting e1, so these turns go about the
  // coordinate origin, unlike the axis turn before them.
  turn_direction<'y', 'x', 'x'>(p, e.c_in, e.s_in);
  axis_turn(p, cx, sx, 'x');
  axis_turn(p, cy, sy, 'y');
  turn_direction<'x', 'x', 'y'>(p, e.c_out, e.s_out);
}

// Current ends of every edge from the fixed ones: the hoisted trial move.
void trial_move(tfit_workspace& w, const kit::MatrixR8& parameters) {
  for (tfit_workspace::Edge& e : w.edges) {
    // Column 1 is the turn about the edge axis, columns 2 and 3 are the x and y turns in the axis
    // frame, and column 4 is the shift factor.
    const float a = static_cast<float>(parameters(e.row, 1));
    const float ax = static_cast<float>(parameters(e.row, 2));
    const float ay = static_cast<float>(parameters(e.row, 3));
    const float s = static_cast<float>(parameters(e.row, 4));
    const Vec3 shiftf = math::narrow(edge_shift(e.e1, e.e2, e.e1e, e.e2e, e.m0, e.u, s));
    // The quaternion and the four cosines and sines are built once per edge and serve all four of
    // its end points.
    const class_geometrictransf::QuaternionTurn q(e.axis, a);
    const float cx = cosf(ax), sx = sinf(ax), cy = cosf(ay), sy = sinf(ay);
    const auto fix = fixed_points(*e.rec);
    const auto cur = current_points(*e.rec);
    for (int k = 0; k < 4; ++k) {
      Vec3& pos = *cur[k];
      const Vec3& from = *fix[k];
      // Starting from the fixed end at every evaluation makes the result depend on the parameters
      // alone, not on earlier trials.
      pos = {from[0] + shiftf[0], from[1] + shiftf[1], from[2] + shiftf[2]};
      q.apply(pos, e.e1f, 1.0f);
      frame_xy(pos, e, cx, sx, cy, sy);
    }
  }
}

// Lengths, ideal lengths and |differences| of every linker, and the value.
double measure(tfit_workspace& w, bool fixed) {
  const int32_t n = w.length.length();
  float* len = w.length.data();
  float* ide = w.ideal.data();
  float* dif = w.diff.data();
  // Clearing comes first because linkers skipped by the mask must add nothing, and the arrays
  // still hold the previous evaluation.
  for (int32_t k = 0; k < n; ++k) len[k] = ide[k] = dif[k] = 0.0f;
  const bool* mask = w.mask.data();
  int32_t k = 0;
  for (const tfit_workspace::Link& l : w.links) {
    // One selected edge is enough for a linker to count. Edge numbers start at 1 and the raw mask
    // at 0; each must lie within the parameter rows.
    if (mask[l.edge_prev - 1] || mask[l.edge_next - 1]) {
      const Vec3& p0 = fixed ? *l.fix0 : *l.cur0;
      const Vec3& p1 = fixed ? *l.fix1 : *l.cur1;
      len[k] = math::calculedistance3dr4(p0, p1);
      ide[k] = l.rec->ideal_length;
      dif[k] = len[k] - ide[k];
    }
    // Advances for skipped linkers too, so element k stays with the k-th linker of the ring.
    ++k;
  }
  double sum = 0.0;
  for (int32_t i = 0; i < n; ++i) {
    dif[i] = std::fabs(dif[i]);
    // The square is formed in single precision and only then widened for the sum, as in
    // calculeyfit. The value is the root of the plain sum, not a mean: differences of 3 and -4
    // give 5.
    sum += static_cast<double>(dif[i] * dif[i]);
  }
  return std::sqrt(sum);
}

void build_mask(tfit_workspace& w, const kit::MatrixL& in_mask, int32_t n_params, int32_t n_dim) {
  // The array is kept between evaluations and allocated again only when the number of rows
  // changes.
  if (w.mask.length() != n_params) w.mask.allocate(n_params);
  for (int32_t e = 1; e <= n_params; ++e) {
    bool any = false;
    // An edge counts as selected as soon as one of its parameters is selected.
    for (int32_t d = 1; d <= n_dim; ++d) any = any || in_mask(e, d);
    w.mask(e) = any;
  }
}

void check_columns(const kit::MatrixR8& parameters) {
  if (parameters.cols() < 4)
    errormensagenspolyhedra(4,
                            "Number of columns in file parm_modelage.in is below 4.  Please check 'n_dimensions:' "
                            "(file: parm_modelage.in). ");
}

int32_t mesh_edges(const tpolyhedra& p) {
  int32_t n_edges = 0;
  cshape::get_info_num_edges(p.o_shape, n_edges);
  return n_edges;
}

void set_all(kit::ArrayR8& yfit, double v) {
  for (int32_t i = 1; i <= yfit.length(); ++i) yfit(i) = v;
}

kit::Line yfit_line(std::string_view title, const kit::ArrayR8& yfit) {
  kit::Line line(title);
  for (int32_t i = 1; i <= yfit.length(); ++i) line << yfit(i);
  return line;
}

// Whether the linker ring is empty: then its line is written and the value
// is 0.
bool no_linkers(const tpolyhedra& p) {
  if (!p.list_linker.empty()) return false;
  kit::say("ERROR: there isn't list of the linkers (calculeLensAllLinkersAtomsByEdge)");
  return true;
}

}  // namespace

void resetfitworkspace(tpolyhedra& in_polyhedra) { in_polyhedra.fit_workspace.reset(); }

// ---- objective -------------------------------------------------------------------

void loadparameters2takefit(tpolyhedra& in_polyhedra, const kit::MatrixR8& parameters, kit::ArrayR8& yfit,
                            const kit::MatrixL& in_mask, std::optional<bool> print_) {
  const int32_t n_params = parameters.rows();
  // Here the row count must equal the number of mesh edges to skip the check;
  // loadparametersbestedgefit lets extra rows pass.
  if (n_params != mesh_edges(in_polyhedra)) verifyparameters2polyhedra(in_polyhedra, n_params);
  check_columns(parameters);
  set_all(yfit, 0.0);
  double value = 0.0;
  if (in_polyhedra.list_structures_edge.empty()) {
    errormensagenspolyhedra(8, " edges (rotateExpandEndPosByEdge)");
  }
  tfit_workspace& w = workspace(in_polyhedra);
  // The order matters: the workspace must exist before the mask is stored in it, and the ends must
  // be moved before they are measured. The mask picks the linkers that are scored; the trial moves
  // every edge, selected or not.
  build_mask(w, in_mask, n_params, parameters.cols());
  trial_move(w, parameters);
  if (!no_linkers(in_polyhedra)) value = measure(w, false);
  // Every element receives the same value, that of the whole matrix.
  set_all(yfit, value);
  if (print_.has_value()) kit::say_line(yfit_line("LOAD yfit---------", yfit));
}

void loadparametersbestedgefit(tpolyhedra& in_polyhedra, const kit::MatrixR8& parameters, kit::ArrayR8& yfit,
                               const kit::MatrixL& in_mask, int32_t in_kind_func, std::optional<bool> print_) {
  const int32_t n_params = parameters.rows();
  if (n_params < mesh_edges(in_polyhedra)) verifyparameters2polyhedra(in_polyhedra, n_params);
  check_columns(parameters);
  set_all(yfit, 0.0);
  const kit::MatrixR4 param4 = narrow_matrix(parameters);
  // Kind 1 only notes the move in the edge records and leaves the end points alone. Any other kind
  // also moves the fixed ends, so a second call with the same parameters would move them again.
  if (in_kind_func == 1) {
    loadfixendposbyedge(in_polyhedra, param4);
  } else {
    rotateexpandfixendposbyedge(in_polyhedra, param4);
  }
  double value = 0.0;
  tfit_workspace& w = workspace(in_polyhedra);
  build_mask(w, in_mask, n_params, parameters.cols());
  // Measures the fixed ends: after kind 1 they are those from before the move, otherwise the moved
  // ones.
  if (!no_linkers(in_polyhedra)) value = measure(w, true);
  set_all(yfit, value);
  if (print_.has_value()) {
    for (int32_t i = 1; i <= w.length.length(); ++i) kit::say(w.length(i));
    kit::say_line(yfit_line("BEST yfit---------", yfit));
  }
}

// Stores angle, x/y angles and shift of each edge, replacing what was there. rotateresbyedge later
// reads the stored angle.
void loadfixendposbyedge(tpolyhedra& in_polyhedra, const kit::MatrixR4& parameters) {
  if (empty_ring(in_polyhedra, " edges (loadFixEndPosByEdge).")) return;
  check_matrix(in_polyhedra, parameters);
  in_polyhedra.list_structures_edge.for_each(
      [&](tstructure_edge& e) { record_move(e, literal_move(in_polyhedra, e, parameters)); });
}

void calculelensalllinkersatomsbyedge(const tpolyhedra& in_polyhedra, kit::ArrayR4& length,
                                      kit::ArrayR4* ideal_length, const kit::ArrayL* in_mask,
                                      kit::ArrayR4* diff_length, std::optional<bool> in_fixed) {
  const bool fixed = in_fixed.value_or(false);
  // The arrays are sized by n_linkers but filled by walking the ring, so n_linkers must not be
  // below the number of linkers in it.
  const int32_t n = in_polyhedra.n_linkers;
  length.allocate(n);
  if (ideal_length != nullptr) ideal_length->allocate(n);
  if (diff_length != nullptr) diff_length->allocate(n);
  if (in_polyhedra.list_linker.empty()) {
    kit::say("ERROR: there isn't list of the linkers (calculeLensAllLinkersAtomsByEdge)");
    return;
  }
  int32_t k = 0;
  in_polyhedra.list_linker.for_each([&](const tstructure_linker& l) {
    Vec3 p0{}, p1{};
    getposstruturesedge(in_polyhedra, l.edge_prev, l.res_prev, tstrandend::last, p0, fixed);
    getposstruturesedge(in_polyhedra, l.edge_next, l.res_next, tstrandend::first, p1, fixed);
    ++k;
    // Without a mask every linker counts; with one, a linker whose two edges are both unselected
    // gets no value written.
    const bool counted = in_mask == nullptr || (*in_mask)(l.edge_prev) || (*in_mask)(l.edge_next);
    if (counted) {
      length(k) = math::calculedistance3dr4(p0, p1);
      if (ideal_length != nullptr) {
        (*ideal_length)(k) = l.ideal_length;
        // The differences need ideal_length to be passed as well. They keep their sign here, while
        // measure stores magnitudes.
        if (diff_length != nullptr) (*diff_length)(k) = length(k) - (*ideal_length)(k);
      }
    }
  });
}

// Works from the differences alone and gives every element of yfit the root of their summed
// squares, so their sign does not matter.
void calculeyfit(const kit::ArrayR4& /*length_linkers*/, const kit::ArrayR4& diff_length,
                 const kit::ArrayR4& /*ideal_length*/, kit::ArrayR8& yfit) {
  set_all(yfit, 0.0);
  for (int32_t i = 1; i <= diff_length.length(); ++i) {
    const double sq = static_cast<double>(diff_length(i) * diff_length(i));
    for (int32_t j = 1; j <= yfit.length(); ++j) yfit(j) = yfit(j) + sq;
  }
  for (int32_t j = 1; j <= yfit.length(); ++j) yfit(j) = std::sqrt(yfit(j));
}

// ---- per-edge moves ----------------------------------------------------------------

void rotateexpandendposbyedge(tpolyhedra& in_polyhedra, const kit::MatrixR4& parameters) {
  // The literal counterpart of trial_move: it rewrites the current ends from the fixed ones and
  // neither records the move nor touches the fixed ends, so it can be repeated freely.
  if (empty_ring(in_polyhedra, " edges (rotateExpandEndPosByEdge)")) return;
  check_matrix(in_polyhedra, parameters);
  in_polyhedra.list_structures_edge.for_each([&](tstructure_edge& e) {
    const EdgeMove move = literal_move(in_polyhedra, e, parameters);
    const auto fix = fixed_points(e);
    const auto cur = current_points(e);
    for (int k = 0; k < 4; ++k) move_point(*cur[k], *fix[k], move, e.axis);
  });
}

// Commits the move: it is noted in the record, the fixed ends are overwritten and the current ends
// set equal to them. Repeated calls add up in the points, while the record keeps only the last
// move.
void rotateexpandfixendposbyedge(tpolyhedra& in_polyhedra, const kit::MatrixR4& parameters) {
  if (empty_ring(in_polyhedra, " edges (rotateExpandFixEndPosByEdge)")) return;
  check_matrix(in_polyhedra, parameters);
  in_polyhedra.list_structures_edge.for_each([&](tstructure_edge& e) {
    const EdgeMove move = literal_move(in_polyhedra, e, parameters);
    record_move(e, move);
    const auto fix = fixed_points(e);
    const auto cur = current_points(e);
    for (int k = 0; k < 4; ++k) {
      const Vec3 from = *fix[k];
      move_point(*fix[k], from, move, e.axis);
      *cur[k] = *fix[k];
    }
  });
}

void rotateexpandresbyedge(tpolyhedra& in_polyhedra, const kit::MatrixR4& angles) {
  if (empty_ring(in_polyhedra, " edges (rotateExpandResByEdge)")) return;
  check_matrix(in_polyhedra, angles);
  tlistresatom& model = in_polyhedra.res_model;
  in_polyhedra.list_structures_edge.for_each([&](tstructure_edge& e) {
    const EdgeMove move = literal_move(in_polyhedra, e, angles);
    // Both strands are shifted before either turn, the order move_point uses for the end points.
    // Each strand is the residue range from its res_0 to its res_end.
    translatemodelres(model, move.shift, e.res_0_a, e.res_end_a);
    translatemodelres(model, move.shift, e.res_0_b, e.res_end_b);
    rotmanyresaroundaxis_a(model, e.res_0_a, e.res_end_a, e.res_0_b, e.res_end_b, e.axis, move.angle, move.e1);
    rotmanyresxyaroundz_a(model, e.res_0_a, e.res_end_a, e.res_0_b, e.res_end_b, e.axis, move.axy);
  });
}

void rotateedgesewpolygonwithdnalinker(tpolyhedra& in_polyhedra, const kit::MatrixR8& parameters,
                                       int32_t in_option, bool* out_steric_clashes,
                                       std::optional<float> in_min_dist_steric) {
  {
    // The block ends the life of the single-precision copy before the linkers are sewn. The edges
    // must be moved first, because the linkers are sewn into the moved model.
    const kit::MatrixR4 angles = narrow_matrix(parameters);
    rotateexpandresbyedge(in_polyhedra, angles);
  }
  sewfaceslinkers(in_polyhedra, in_polyhedra.res_model, in_option, out_steric_clashes, in_min_dist_steric);
}

void rotateresbyedge(tpolyhedra& in_polyhedra, const kit::MatrixR4& angles) {
  if (empty_ring(in_polyhedra, " edges (rotateResByEdge)")) return;
  check_matrix(in_polyhedra, angles);
  // The angle is the one stored in each record, so a call that records the move has to come first;
  // of the matrix passed in, only the shape is checked.
  in_polyhedra.list_structures_edge.for_each([&](tstructure_edge& e) {
    rotmanyresaroundaxis_a(in_polyhedra.res_model, e.res_0_a, e.res_end_a, e.res_0_b, e.res_end_b, e.axis,
                           e.angle_roted, edge_turn_origin(in_polyhedra, e.edge_iindex));
  });
}

void rotatefixendposbyedge(tpolyhedra& in_polyhedra, const kit::MatrixR4& angles) {
  if (empty_ring(in_polyhedra, " edges (rotateFixEndPosByEdge)")) return;
  check_matrix(in_polyhedra, angles);
  in_polyhedra.list_structures_edge.for_each([&](tstructure_edge& e) {
    const int32_t r = e.edge_iindex;
    // Adds to the stored angle because the fixed ends are turned on from where they are: a stored
    // 0.3 followed by 0.2 becomes 0.5, matching the points.
    e.angle_roted = e.angle_roted + angles(r, 1);
    const Vec3 e1f = edge_turn_origin(in_polyhedra, r);
    for (Vec3* p : fixed_points(e)) class_geometrictransf::rotaroundaxisqt(*p, e.axis, angles(r, 1), e1f, 1.0f);
  });
}

void rotateendposbyedge(tpolyhedra& in_polyhedra, const kit::MatrixR4& angles) {
  if (empty_ring(in_polyhedra, " edges (rotateEndPosByEdge)")) return;
  check_matrix(in_polyhedra, angles);
  in_polyhedra.list_structures_edge.for_each([&](tstructure_edge& e) {
    const int32_t r = e.edge_iindex;
    const Vec3 e1f = edge_turn_origin(in_polyhedra, r);
    const auto fix = fixed_points(e);
    const auto cur = current_points(e);
    // Each current end restarts from its fixed one, so repeated calls do not add up and the stored
    // angle stays as it is.
    for (int k = 0; k < 4; ++k) {
      *cur[k] = *fix[k];
      class_geometrictransf::rotaroundaxisqt(*cur[k], e.axis, angles(r, 1), e1f, 1.0f);
    }
  });
}

// ---- linker measures in a residue model ------------------------------------------

void printlenlinkers(const tpolyhedra& in_polyhedra, const kit::ArrayL* in_mask) {
  kit::ArrayR4 length, ideal;
  calculelensalllinkersatomsbyedge(in_polyhedra, length, &ideal, in_mask);
  for (int32_t i = 1; i <= in_polyhedra.n_linkers; ++i) kit::say(i, "len linker: ", ideal(i), length(i));
}

void calculelensalllinkersatoms(tpolyhedra& in_polyhedra, const tlistresatom& in_model_res, kit::ArrayR4* length) {
  if (length != nullptr) length->allocate(in_polyhedra.n_linkers);
  if (in_polyhedra.list_linker.empty()) {
    kit::say("ERROR: there isn't list of the linkers (calculeLensAllLinkersAtoms)");
    return;
  }
  int32_t k = 0;
  in_polyhedra.list_linker.for_each([&](tstructure_linker& l) {
    // The gap runs from the O3' atom of the residue before the linker to the P atom of the one
    // after it. The names are padded to four characters.
    const float d = calculedistanceatoms(in_model_res, l.res_prev, " O3'", l.res_next, " P  ");
    l.length = static_cast<double>(d);
    ++k;
    // The linker's own record is always updated; the array takes only as many values as n_linkers
    // gave it room for.
    if (length != nullptr && k <= length->length()) (*length)(k) = d;
  });
}

void calculelens1linkeratoms(tpolyhedra& in_polyhedra, const tlistresatom& in_model_res, int32_t i_linker,
                             float* length) {
  // An unknown linker number is reported and leaves *length as the caller had it.
  tstructure_linker* l = in_polyhedra.list_linker.find(i_linker);
  if (l == nullptr) {
    kit::say("ERROR: there isn't list of the linkers (calculeLens1LinkerAtoms)");
    return;
  }
  // Measures between the linker's own res_0 and res_end, not between the neighbouring residues
  // used for all linkers above.
  const float d = calculedistanceatoms(in_model_res, l->res_0, " O3'", l->res_end, " P  ");
  l->length = static_cast<double>(d);
  if (length != nullptr) *length = d;
}

// ---- beads, interior test, resizing ------------------------------------------------

void sew_polygon_with_points(tpolyhedra& o_polyhedra, double occupation, int32_t& total_balls_out) {
  // The smallest edge seen by any call of the run; never reset.
  static double smallest_edge = static_cast<double>(1.0e22f);
  int32_t iindex = 0, n_vertexs = 0, n_edges = 0, n_faces = 0;
  std::string name;
  cshape::get_info_shape(o_polyhedra.o_shape, iindex, n_vertexs, n_edges, n_faces, name);
  o_polyhedra.factor_occup = occupation;
  const double r = o_polyhedra.radius_ball;
  for (int32_t i = 1; i <= n_edges; ++i) {
    Vec3d p1{}, p2{};
    double length = 0.0;
    cshape::get_info_edge(o_polyhedra.o_shape, i, p1, p2, length);
    if (length < smallest_edge) smallest_edge = length;
  }
  // Equivalent to asking for an edge of at least four radii. With r = 5 an edge of 18 fails, since
  // 10 > 8, while one of 20 passes.
  if (2.0 * r > smallest_edge - 2.0 * r) errormensagenspolyhedra(4, " subunit radius > Scale (expansion) radius ");
  // Vertex balls are placed once here and not by the edge loop, as several edges share a vertex.
  for (int32_t i = 1; i <= n_vertexs; ++i)
    insert_position_balls(o_polyhedra, cshape::get_position_vertex(o_polyhedra.o_shape, i));
  for (int32_t i = 1; i <= n_edges; ++i) {
    Vec3d p1{}, p2{};
    double length = 0.0;
    cshape::get_info_edge(o_polyhedra.o_shape, i, p1, p2, length);
    // Truncation keeps ball centres at least 2r apart. For length 47 and r = 5, 37 / 10 gives n =
    // 3 and a step of 47 / 4 = 11.75, so the balls sit at 11.75, 23.5 and 35.25 and the next step
    // would land on the second vertex.
    const int32_t n = static_cast<int32_t>((length - 2.0 * r) / (2.0 * r));
    const double step = length / static_cast<double>(static_cast<float>(n) + 1.0f);
    const Vec3d u{(p2[0] - p1[0]) / length, (p2[1] - p1[1]) / length, (p2[2] - p1[2]) / length};
    sew_linear_points(o_polyhedra, p1, u, step, n);
  }
  // The position table is sized after the last insertion, because its row count is the final
  // total_balls.
  o_polyhedra.list_postion_balls.postion.release();
  if (!o_polyhedra.list_postion_balls.postion.try_allocate({o_polyhedra.total_balls, 3}))
    errormensagenspolyhedra(2, "sew_polygon_with_points");
  total_balls_out = o_polyhedra.total_balls;
}

void sew_linear_points(tpolyhedra& o_polyhedra, const std::array<double, 3>& vertex_1,
                       const std::array<double, 3>& versor, double step, int32_t total_balls) {
  // The first ball lies one step away from vertex_1, leaving the vertex itself to its own ball; a
  // total_balls of zero or less places none.
  double delta = step;
  for (int32_t k = 1; k <= total_balls; ++k) {
    insert_position_balls(o_polyhedra, {vertex_1[0] + versor[0] * delta, vertex_1[1] + versor[1] * delta,
                                        vertex_1[2] + versor[2] * delta});
    delta = delta + step;
  }
}

void verify_point_interior(const tpolyhedra& o_polyhedra, const std::array<double, 3>& point, bool& interior) {
  int32_t iindex = 0, n_vertexs = 0, n_edges = 0, n_faces = 0;
  std::string name;
  cshape::get_info_shape(o_polyhedra.o_shape, iindex, n_vertexs, n_edges, n_faces, name);
  for (int32_t f = 1; f <= n_faces; ++f) {
    int32_t n_borders = 0, first_edge = 0;
    Vec3d normal{}, v{};
    get_infoface_polyhedra(o_polyhedra, f, n_borders, first_edge, normal, v);
    const Vec3d d{point[0] - v[0], point[1] - v[1], point[2] - v[2]};
    // The point is outside as soon as it lies in front of one face: for a face through (10, 0, 0)
    // with normal (1, 0, 0), a point at x = 12 gives 2. A point on the face gives 0 and counts as
    // interior. The test presumes a convex cage with outward normals.
    if (math::calculeprodeescr4(math::narrow(d), math::narrow(normal)) > 0.0f) {
      interior = false;
      return;
    }
  }
  interior = true;
}

void resize_polyhedra(tpolyhedra& in_polyhedra, double new_r_expaction) {
  cshape::resize_shape(in_polyhedra.o_shape, new_r_expaction);
  in_polyhedra.expaction_factor = new_r_expaction;
  // The workspace caches vertices, midpoints and quotients by the expansion factor, and the counts
  // it is checked by do not change on resizing, so it has to be dropped here.
  resetfitworkspace(in_polyhedra);
}

}  // namespace polyhedra
