#include "assembly/linker_reach.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "assembly/edge_fit.hpp"
#include "assembly/queries.hpp"
#include "assembly/template_checks.hpp"
#include "geometry/vec3d.hpp"
#include "mesh/shape.hpp"

namespace polyhedra {

namespace {

// The chord of a turn by `angle` (radians, taken up to pi) on a circle of
// radius r.
double chord(double r, double angle) { return 2.0 * r * std::sin(std::min(std::fabs(angle), std::numbers::pi) / 2.0); }

// The distance of point x from the line through `on` along the unit vector u.
double offline(const math::Vec3d& x, const math::Vec3d& on, const math::Vec3d& u) {
  const math::Vec3d w = math::sub(x, on);
  return math::norm(math::sub(w, math::scale(u, math::dot(w, u))));
}

}  // namespace

double strandendmove(const tpolyhedra& in_polyhedra, int32_t num_edge, const std::array<float, 3>& at,
                     const tedgemovebound& bound) {
  cshape::Position e1{}, e2{};
  double length = 0.0;
  cshape::get_info_edge(in_polyhedra.o_shape, num_edge, e1, e2, length);
  const math::Vec3d x = math::widen(at);
  // The shift grows with |s|: its length at the largest |s|.
  const double shift =
      math::norm(edgeshift(e1, e2, in_polyhedra.expaction_factor, static_cast<float>(bound.shift)));
  const double about_axis = chord(offline(x, e1, math::unit(math::sub(e2, e1))) + shift, bound.turn);
  // The two turns across the edge make one turn about an axis through the
  // centre.
  const double c = std::cos(std::min(bound.tilt_x, std::numbers::pi) / 2.0) * std::cos(std::min(bound.tilt_y, std::numbers::pi) / 2.0);
  const double across = 2.0 * (math::norm(x) + shift + about_axis) * std::sqrt(std::max(0.0, 1.0 - c * c));
  return shift + about_axis + across;
}

std::vector<tlinkerreach> linkerreaches(const tpolyhedra& in_polyhedra, const tlistresatom& templ,
                                        const std::vector<tedgemovebound>& bounds) {
  std::vector<tlinkerreach> out;
  for (int32_t i = 1; i <= in_polyhedra.n_linkers; ++i) {
    tlinkerreach r;
    r.linker = i;
    int32_t res_0 = 0, res_end = 0, res_prev = 0, res_next = 0;
    getprevnextedges2linker(in_polyhedra, i, res_0, res_end, res_prev, res_next, &r.edge_prev, &r.edge_next);
    std::array<float, 3> start{}, end{};
    getposstruturesedge(in_polyhedra, r.edge_prev, res_prev, tstrandend::last, start, true);
    getposstruturesedge(in_polyhedra, r.edge_next, res_next, tstrandend::first, end, true);
    kit::ArrayC letters;
    getsequencelinkers(in_polyhedra, i, letters);
    r.nucleotides = res_end - res_0 + 1;
    r.ends = math::norm(math::sub(math::widen(start), math::widen(end)));
    r.moves = strandendmove(in_polyhedra, r.edge_prev, start, bounds.at(static_cast<size_t>(r.edge_prev - 1))) +
              strandendmove(in_polyhedra, r.edge_next, end, bounds.at(static_cast<size_t>(r.edge_next - 1)));
    r.reach = linkerreach(in_polyhedra.sew, templ, letters, r.nucleotides);
    out.push_back(r);
  }
  return out;
}

}  // namespace polyhedra
