#include "model/cageinputs.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "assembly/edge_strands.hpp"
#include "assembly/facesequence.hpp"
#include "assembly/linker_reach.hpp"
#include "assembly/template_checks.hpp"
#include "cage/duplex_models.hpp"
#include "cage/pdb_files.hpp"
#include "cage/tpolyhedra.hpp"
#include "mesh/shape.hpp"
#include "minimiser/paramfile.hpp"
#include "model/errormensagens.hpp"
#include "random/ran_state1.hpp"
#include "runtime/files.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/text.hpp"
#include "util/pdb_fields.hpp"

namespace cmodelage2 {

namespace {

constexpr int32_t kHullShape = 116;
constexpr int32_t kTemplateSew = 4;  // linkers copied from "linker_input.pdb"
constexpr int32_t kAnnealing = 2;    // kind_min of the staged annealing
// The ends of the range of R_expand: are searched to a hundredth, a tenth of
// the one decimal they are shown with.
constexpr double kSearchStep = 0.01;
// A radius a hair above the smallest at which the design is built, so that
// the rounding of the edge lengths never refuses it.
constexpr double kAboveSmallest = 1.0 + 1.0e-6;
// The shown limits are moved inwards by one decimal at most this often when
// the rounded value falls outside the range.
constexpr int32_t kShownValueSteps = 3;

// The bound of every edge's row in the fit "parm_modelage.in" sets up:
// annealed entries range over their bounds and their start value, the other
// kinds keep the matrix as read. A row count that is not the edge count
// stops the run as the fit would.
std::vector<polyhedra::tedgemovebound> fitmovebounds(const polyhedra::tpolyhedra& cage, int32_t num_shape,
                                                      int32_t n_edges) {
  nrecipes01::tparamadjust record;
  nrecipes01::readparamminfile(record, kit::fixed("parm_modelage.in", kit::kFileNameLen), n_edges,
                               num_shape == kHullShape ? 1 : 0);
  polyhedra::verifyparameters2polyhedra(cage, record.params_ref_r8.rows());
  const bool annealed = record.kind_min == kAnnealing;
  auto largest = [&](int32_t row, int32_t col) {
    const double start = std::fabs(record.params_ref_r8(row, col));
    if (!annealed) return start;
    return std::max({start, std::fabs(record.rest_min(row, col)), std::fabs(record.rest_max(row, col))});
  };
  std::vector<polyhedra::tedgemovebound> bounds(static_cast<size_t>(n_edges));
  for (int32_t e = 1; e <= n_edges; ++e)
    bounds[static_cast<size_t>(e - 1)] = {largest(e, 1), largest(e, 2), largest(e, 3), largest(e, 4)};
  nrecipes01::deleteparamadjust(record);
  return bounds;
}

// The design laid at one radius after another, each as a run at that radius
// would lay it, and its linkers judged: the generated design is kept out of
// "configure.dat", and the program's generator is put back after each, so
// that the letters are the run's and the fit draws what it would have.
class tdesignprobe {
 public:
  tdesignprobe(const tshape& shape, double radius_physical, const polyhedra::tlistresatom& templ,
               std::vector<polyhedra::tedgemovebound> bounds)
      : shape_(shape), radius_physical_(radius_physical), templ_(templ), bounds_(std::move(bounds)),
        generator_(ran_state1::savestate()), generated_(polyhedra::facesequencesgenerated()) {}

  // The cage's strands laid at radius r; r_expand_line, where r is the
  // radius R_expand: gives, names that line in a stop on the cage's size.
  void lay(polyhedra::tpolyhedra& cage, double r, size_t r_expand_line = 0) const {
    polyhedra::newpolyhedra(cage, shape_.num_shape, r, radius_physical_, shape_.sew);
    cage.r_expand_line = r_expand_line;
    polyhedra::insertoccupationpolyhedra(cage, shape_.occupation, shape_.n_linkers);
    polyhedra::creatednadssewpolygon(cage, polyhedra::tgenerateddesign::unwritten);
    ran_state1::restorestate(generator_);
  }

  // The linker of a laid cage farthest out of reach (the first of equals).
  polyhedra::tlinkerreach worst(const polyhedra::tpolyhedra& laid) const {
    const std::vector<polyhedra::tlinkerreach> all = polyhedra::linkerreaches(laid, templ_, bounds_);
    polyhedra::tlinkerreach out;
    for (const polyhedra::tlinkerreach& r : all)
      if (out.linker == 0 || r.shortfall() > out.shortfall()) out = r;
    return out;
  }

  // Whether every linker of the design laid at radius r is within reach (a
  // shortfall that is no number refuses nothing).
  bool withinreach(double r) const {
    polyhedra::tpolyhedra cage;
    lay(cage, r);
    return !(worst(cage).shortfall() > static_cast<double>(polyhedra::kLinkerClosedGap));
  }

  // The smallest radius at which the design is built: a generated one once
  // it gives every edge a double strand, one read from the stencil lines
  // once every double strand fits its edge (kDnaRise a base pair).
  double smallestradius(const polyhedra::tpolyhedra& laid, double radius) const {
    if (generated_)
      return polyhedra::smallestsoundradius(shape_.num_shape, shape_.occupation, shape_.n_linkers) * kAboveSmallest;
    double smallest = 0.0;
    laid.list_structures_edge.for_each([&](const polyhedra::tstructure_edge& e) {
      cshape::Position v1{}, v2{};
      double length = 0.0;
      cshape::get_info_edge(laid.o_shape, e.edge_iindex, v1, v2, length);
      const double strand = static_cast<double>(static_cast<float>(e.e_dna.bp) * polyhedra::kDnaRise);
      smallest = std::max(smallest, strand / (length / radius));
    });
    return smallest * kAboveSmallest;
  }

 private:
  const tshape& shape_;
  double radius_physical_;
  const polyhedra::tlistresatom& templ_;
  std::vector<polyhedra::tedgemovebound> bounds_;
  ran_state1::tsavedstate generator_;
  bool generated_;
};

// The radii between `in` (every linker within reach) and `out` (not) meet
// within `step`; the last radius found within reach.
double reachboundary(const tdesignprobe& probe, double in, double out, double step) {
  while (std::fabs(out - in) > step) {
    const double mid = in + (out - in) / 2.0;
    if (probe.withinreach(mid)) {
      in = mid;
    } else {
      out = mid;
    }
  }
  return in;
}

// The R_expand: values, one decimal each, that keep every linker within
// reach, shown as "from L to U" (none when `any` is false).
struct treachrange {
  bool any = false;
  double lowest = 0.0, highest = 0.0;
};

// The range of R_expand: (per_radius R_expand: a radius) about the radius
// that leaves a linker out of reach: below it from the smallest radius the
// design is built at, or else above it up to the largest its PDB file holds.
// Each end is searched to a hundredth and shown one decimal inwards, moved
// on inwards while the value shown is not within reach.
treachrange reachrange(const tdesignprobe& probe, double radius, double smallest, double largest,
                       double per_radius) {
  const double step = kSearchStep / per_radius;
  double low = 0.0, high = 0.0;
  if (radius > smallest && probe.withinreach(smallest)) {
    low = smallest;
    high = reachboundary(probe, smallest, radius, step);
  } else if (radius < largest && probe.withinreach(largest)) {
    low = reachboundary(probe, largest, radius, step);
    high = largest;
  } else {
    return {};
  }
  treachrange shown{true, std::ceil(low * per_radius * 10.0) / 10.0, std::floor(high * per_radius * 10.0) / 10.0};
  for (int32_t k = 0; k < kShownValueSteps && !probe.withinreach(shown.lowest / per_radius); ++k)
    shown.lowest += 0.1;
  for (int32_t k = 0; k < kShownValueSteps && !probe.withinreach(shown.highest / per_radius); ++k)
    shown.highest -= 0.1;
  shown.any = shown.lowest <= shown.highest;
  return shown;
}

// The name of the laid cage's polyhedron up to its first blank ("cube").
std::string polyhedronname(const polyhedra::tpolyhedra& laid) {
  int32_t number = 0, n_vertexs = 0, n_edges = 0, n_faces = 0;
  std::string name;
  polyhedra::get_info_polyhedra(laid, number, n_vertexs, n_edges, n_faces, name);
  return std::string(kit::upto_first_blank(name));
}

std::string distance(double d) { return kit::fmt::F_in_sentence(d, 3) + " A"; }

[[noreturn]] void refuseoutofreach(const polyhedra::tlinkerreach& worst, const std::string& polyhedron, double r_expand,
                                   size_t r_expand_line, const treachrange& range) {
  std::string text = kit::configure_line_lead(r_expand_line) + "R_expand: " + genericfunctions::pdbvaluetext(r_expand) +
                     " leaves linker " + std::to_string(worst.linker) + " of the " + polyhedron +
                     " cage out of reach: its " + std::to_string(worst.nucleotides) + " nucleotides bridge at most " +
                     distance(worst.reach) + ", while the strand ends it joins (edges " +
                     std::to_string(worst.edge_prev) + " and " + std::to_string(worst.edge_next) + ") stand " +
                     distance(worst.ends) + " apart and the fit can bring them at most " + distance(worst.moves) +
                     " closer; ";
  text += range.any ? "R_expand: from " + kit::fmt::F_in_sentence(range.lowest, 1) + " to " +
                          kit::fmt::F_in_sentence(range.highest, 1) + " keeps every linker within reach"
                    : "no R_expand: keeps every linker of this design within reach";
  errormensagens(4, text);
  kit::check_failed("code 4 returned");  // not reached: code 4 ends the run
}

}  // namespace

void checklinkerreach(const tshape& shape, double radius_physical, double r_expand, double radius) {
  polyhedra::tlistresatom templ;
  polyhedra::readlinkertemplate(shape.sew, shape.n_linkers, templ);
  polyhedra::tpolyhedra laid;
  polyhedra::newpolyhedra(laid, shape.num_shape, radius, radius_physical, shape.sew);
  int32_t number = 0, n_vertexs = 0, n_edges = 0, n_faces = 0;
  std::string name;
  polyhedra::get_info_polyhedra(laid, number, n_vertexs, n_edges, n_faces, name);
  const tdesignprobe probe(shape, radius_physical, templ, fitmovebounds(laid, shape.num_shape, n_edges));
  polyhedra::tpolyhedra at_radius;
  probe.lay(at_radius, radius, shape.lines.r_expand);
  const polyhedra::tlinkerreach worst = probe.worst(at_radius);
  if (!(worst.shortfall() > static_cast<double>(polyhedra::kLinkerClosedGap))) return;
  // Size group 1 of a polydisperse model builds the cage at a fixed multiple
  // of R_expand.
  const double per_radius = r_expand > 0.0 && radius > 0.0 ? r_expand / radius : 1.0;
  const treachrange range =
      reachrange(probe, radius, probe.smallestradius(at_radius, radius),
                 polyhedra::largestpdbcageradius(shape.num_shape, shape.n_linkers), per_radius);
  refuseoutofreach(worst, polyhedronname(at_radius), r_expand, shape.lines.r_expand, range);
}

void checklinkertemplates(int32_t sew, int32_t linker_length, bool size_scan, size_t len_linkers_line,
                          ttemplatewarnings warnings) {
  polyhedra::tlistresatom templ;
  const int64_t passed_over = polyhedra::readlinkertemplate(sew, linker_length, templ, len_linkers_line);
  int64_t scan_passed_over = 0;
  if (size_scan && sew != kTemplateSew) {
    polyhedra::tlistresatom scan;
    scan_passed_over = polyhedra::readlinkertemplate(kTemplateSew, linker_length, scan, len_linkers_line);
  }
  if (warnings == ttemplatewarnings::already_said) return;
  polyhedra::sayfurtherlocations(sew, passed_over);
  polyhedra::sayfurtherlocations(kTemplateSew, scan_passed_over);
}

}  // namespace cmodelage2
