#include "model/cagestep.hpp"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "assembly/edge_fit.hpp"
#include "assembly/facesequence.hpp"
#include "cage/clash.hpp"
#include "cage/pdb_files.hpp"
#include "mesh/shape.hpp"
#include "minimiser/fitdrivers.hpp"
#include "minimiser/paramfile.hpp"
#include "minimiser/sizescan.hpp"
#include "model/cagefit.hpp"
#include "model/cageinputs.hpp"
#include "model/coarsecagefit.hpp"
#include "model/errormensagens.hpp"
#include "runtime/files.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/text.hpp"
#include "util/allocation.hpp"
#include "util/pdb_fields.hpp"
#include "util/slicing.hpp"
#include "util/sorting.hpp"

namespace cmodelage2 {

namespace {

constexpr int32_t kLastCageShape = 116;
constexpr int32_t kProbeSizes = 5;
const std::string kParmIn = kit::fixed("parm_modelage.in", kit::kFileNameLen);
const std::string kRule38(38, '-');

void removefile(std::string_view name) {
  std::error_code ec;
  std::filesystem::remove(name, ec);  // a missing file is no error
}

void copy_matrix(const kit::MatrixR8& src, kit::MatrixR8& dst) {
  genericfunctions::allocatematrix(dst, src.rows(), src.cols());
  for (int64_t k = 0; k < src.size(); ++k) dst.data()[k] = src.data()[k];
}

// The significant digits a factor of the hull's coordinates keeps in a
// message: points far apart take a factor far below 1 (about 0.02 for
// corners 46250 from their mean).
constexpr int kFactorDigits = 3;

// An R_expand: of shape num_shape as a message gives it: a radius in
// angstrom with the three decimals of a PDB coordinate, a factor of the
// hull's coordinates (shape 116) as read, every digit kept.
std::string rexpandtext(int32_t num_shape, double value) {
  return num_shape == cshape::kHullShape ? kit::fmt::shortest(value) : genericfunctions::pdbvaluetext(value);
}

// An R_expand: of shape num_shape rounded down for a message, so that the
// value shown is never above `value`: a radius in angstrom to one decimal,
// a factor of the hull's coordinates to its significant digits.
std::string rexpanddown(int32_t num_shape, double value) {
  if (num_shape == cshape::kHullShape) return kit::fmt::decimal_toward(value, kFactorDigits, false);
  return kit::fmt::F_in_sentence(std::floor(value * 10.0) / 10.0, 1);
}

// occupation: as written in configure.dat: the key is read in single
// precision, so the fewest digits that give back that single-precision value
// (0.95, not 0.949999988).
std::string occupationtext(double occupation) {
  char buf[32];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<float>(occupation));
  return ec == std::errc() ? std::string(buf, end) : kit::fmt::shortest(occupation);
}

// The smallest R_expand: at which the generated design of shape num_shape is
// sound (polyhedra::smallestsoundradius, times per_radius, the R_expand: per
// radius of the cage), one decimal up, so that the value shown gives the
// sound design; one step more where rounding left the shortest edge a hair
// short of the bound.
double smallestsoundrexpand(int32_t num_shape, double occupation, int32_t linker_length, double per_radius) {
  double smallest =
      std::ceil(polyhedra::smallestsoundradius(num_shape, occupation, linker_length) * per_radius * 10.0) / 10.0;
  polyhedra::tpolyhedra at_smallest;
  polyhedra::newpolyhedra(at_smallest, num_shape, smallest / per_radius);
  if (!polyhedra::generateddesignsound(at_smallest.o_shape, occupation, linker_length)) smallest += 0.1;
  return smallest;
}

// The name of a catalogue shape up to its first blank ("cube").
std::string shapename(int32_t num_shape) {
  polyhedra::tpolyhedra shape;
  polyhedra::newpolyhedra(shape, num_shape);
  int32_t number = 0, n_vertexs = 0, n_edges = 0, n_faces = 0;
  std::string poli_name;
  polyhedra::get_info_polyhedra(shape, number, n_vertexs, n_edges, n_faces, poli_name);
  return std::string(kit::upto_first_blank(poli_name));
}

// Fits the cage, after the size search when the configuration scanned the
// sizes. The fit rewrites a copy of "parm_modelage.in"
// (nrecipes01::holdparamfile) and the clash checks write their report into
// `clash_report`: handonfittedfiles hands both on once the cage is known to
// fit its PDB file.
void fitcage(const tmodel& in_model, tshape& s, kit::MatrixR8& best_params, const std::string& clash_report) {
  nrecipes01::holdparamfile();
  const polyhedra::tclashreportaside report_aside(clash_report);
  if (!in_model.sizes_r_expand.allocated()) {
    fit_structures2edge(s.o_polyhedra, best_params, s.sew, kParmIn, nrecipes01::heldparamfile(),
                        in_model.min_dist_steric);
  } else {
    minimizebuildcageatom(s.o_polyhedra, best_params, in_model.sizes_r_expand, in_model.min_dist_steric);
  }
}

// The files of a fitted cage whose PDB text is made: "parm_modelage.in"
// from its held copy, the face sequences of "configure.dat" and the clash
// report from `clash_report`.
void handonfittedfiles(const polyhedra::tpolyhedra& cage, const std::string& clash_report) {
  nrecipes01::publishparamfile();
  polyhedra::writesequence(cage);
  if (const std::optional<std::string> report = kit::read_whole(clash_report))
    kit::rewrite_file(std::string(polyhedra::kClashReportFile), *report);
}

// Fits the cage, rewrites its face sequences, writes its PDB file and ends
// the run. Every file is written once the cage's PDB text is made, so that
// a cage its file cannot hold stops the run before any is written; they
// land together, the cage file last, once that is written, so that a write
// that fails (a full disk) leaves every file as it was, and a cage file of
// this run stands only beside the fit and design it was built from.
[[noreturn]] void buildcage(tmodel& in_model, tshape& s, kit::MatrixR8& best_params) {
  kit::WriteSet files;
  polyhedra::tpolyhedra& cage = s.o_polyhedra;
  polyhedra::insertoccupationpolyhedra(cage, s.occupation, s.n_linkers);
  int32_t num_shape = 0, n_vertexs = 0, n_edges = 0, n_faces = 0;
  std::string poli_name;
  polyhedra::get_info_polyhedra(cage, num_shape, n_vertexs, n_edges, n_faces, poli_name);
  checkcageoutputs(cage, in_model.sizes_r_expand.allocated());
  const kit::ScratchDirectory aside("kaviteratom-cage");
  const std::string clash_report = aside.stand_in(polyhedra::kClashReportFile);
  fitcage(in_model, s, best_params, clash_report);
  const std::string name = atomisticfilename(poli_name);
  const std::string cage_text = polyhedra::polypdbatomistictext(cage, name);
  handonfittedfiles(cage, clash_report);
  kit::say(" ");
  kit::say(kRule38);
  kit::say("output file: ", kit::fixed_file_name(name));
  // Size group 1 of make_all_models: 1 builds the cage at a radius of its
  // own; the closing lines, the report of a cage run, say which.
  if (!in_model.sizes_r_expand.allocated() && in_model.n_shapes_poly > 1)
    kit::say("The cage is built at R_expand: " + genericfunctions::pdbvaluetext(cage.expaction_factor) +
             ", the smallest of the " + std::to_string(in_model.n_shapes_poly) +
             " size groups that make_all_models: 1 makes about R_expand: " +
             genericfunctions::pdbvaluetext(s.expansion_factor));
  kit::rewrite_file(name, cage_text);
  files.commit();
  kit::say(kRule38);
  kit::say("END -  Atomistic program.");
  kit::say(kRule38);
  kit::say(" ");
  kit::stop_normal(std::string(37, '-'));
}

}  // namespace

std::string atomisticfilename(std::string_view poli_name) {
  return std::string(kit::upto_first_blank(poli_name)) + "_atomistic.pdb";
}

std::vector<std::string> cageoutputfiles(int32_t num_shape, bool size_search, bool fit_writes_parameters) {
  std::vector<std::string> files{std::string(kit::kConfigureFile)};
  if (size_search || fit_writes_parameters) files.emplace_back(kit::trim_trailing(kParmIn));
  files.emplace_back(polyhedra::kClashReportFile);
  files.push_back(atomisticfilename(shapename(num_shape)));
  return files;
}

void checkcageoutputs(const polyhedra::tpolyhedra& in_polyhedra, bool size_search) {
  int32_t num_shape = 0, n_vertexs = 0, n_edges = 0, n_faces = 0;
  std::string poli_name;
  polyhedra::get_info_polyhedra(in_polyhedra, num_shape, n_vertexs, n_edges, n_faces, poli_name);
  const bool anneals = size_search || nrecipes01::fitanneals(kParmIn, n_edges);
  // A design read as written is written back as the file holds it (once a
  // cage run has rewritten it), and a rewrite that changes nothing needs no
  // permission: configure.dat is checked here only when its design is
  // generated, which the rewrite always changes. One the run may not write
  // whose text would change stops the run at its rewrite, every file as it
  // was.
  const bool configure_changes = polyhedra::facesequencesgenerated();
  for (const std::string& file : cageoutputfiles(num_shape, size_search, anneals))
    if (file != kit::kConfigureFile || configure_changes) kit::require_writable(file);
}

tcagestepfits& cagestepfits() {
  static tcagestepfits fits;
  return fits;
}

void checkcageradius(int32_t num_shape, int32_t linker_length, double r_expand, double radius, size_t r_expand_line) {
  if (polyhedra::cagefitspdb(num_shape, radius, linker_length)) return;
  double largest = polyhedra::largestpdbcageradius(num_shape, linker_length);
  // Size group 1 of a polydisperse model builds the cage at a fixed multiple
  // of R_expand. An infinite R_expand, or a radius that overflowed, shows no
  // multiple: the largest is then named for the cage at R_expand itself.
  const double scale = r_expand / radius;
  if (r_expand > 0.0 && radius > 0.0 && std::isnormal(scale)) largest *= scale;
  const std::string given =
      r_expand == 0.0 ? "R_expand: 0 starts the size scan, which tries cage radii up to " +
                            genericfunctions::pdbvaluetext(radius) + " for these stencil lines; that"
                      : "R_expand: " + rexpandtext(num_shape, r_expand);
  const std::string fits = largest > 0.0 ? "the largest R_expand: that fits this shape with len_linkers: " +
                                               std::to_string(linker_length) + " is " + rexpanddown(num_shape, largest)
                                         : "no R_expand: fits this shape with len_linkers: " +
                                               std::to_string(linker_length);
  errormensagens(4, kit::configure_line_lead(r_expand_line) + given + " would put atoms of the " +
                        shapename(num_shape) + " cage outside the coordinates of a PDB file (" +
                        genericfunctions::pdbfieldrange(genericfunctions::kPdbCoordinate) + " A); " + fits);
}

void checkgenerateddesign(const polyhedra::tpolyhedra& in_polyhedra, int32_t linker_length, double occupation,
                          double r_expand, double radius, size_t r_expand_line) {
  if (polyhedra::generateddesignsound(in_polyhedra.o_shape, occupation, linker_length)) return;
  if (!polyhedra::facesequencesgenerated()) return;
  kit::check(occupation > 0.0, "checkgenerateddesign: the model keeps the occupation above 0");
  int32_t num_shape = 0;
  polyhedra::get_num_polyhedra(in_polyhedra, num_shape);
  double shortest = 0.0;
  cshape::get_min_length_edges(in_polyhedra.o_shape, shortest);
  const double needed = polyhedra::soundedgelength(occupation, linker_length);
  // Size group 1 of a polydisperse model builds the cage at a fixed multiple
  // of R_expand.
  const double per_radius = r_expand > 0.0 && radius > 0.0 ? r_expand / radius : 1.0;
  const double smallest = smallestsoundrexpand(num_shape, occupation, linker_length, per_radius);
  std::string text =
      kit::configure_line_lead(r_expand_line) + "R_expand: " + genericfunctions::pdbvaluetext(r_expand) +
      " with len_linkers: " + std::to_string(linker_length) + " and occupation: " + occupationtext(occupation) +
      " is too small for the design that seq_automatic: 1 generates: the shortest edge of the " + shapename(num_shape) +
      " cage, " + kit::fmt::F_in_sentence(shortest, 3) + " A, is below the " + kit::fmt::F_in_sentence(needed, 3) +
      " A an edge needs for one base pair beside its linkers; the smallest R_expand: that gives every "
      "edge a double strand is " +
      kit::fmt::F_in_sentence(smallest, 1);
  if (smallest > polyhedra::largestpdbcageradius(num_shape, linker_length) * per_radius)
    text += ", which puts atoms outside the coordinates of a PDB file";
  if (r_expand == 0.0) text += polyhedra::kZeroRadiusNote;
  errormensagens(4, text);
}

void makepolyhedras(tmodel& in_model, double radius_physical, int32_t& n_balls, int32_t i_gauss) {
  n_balls = 0;
  kit::MatrixR8 best_params;
  tshape* first = in_model.shapes.next;
  if (first == nullptr) return;
  tshape* p = first;
  do {
    if (p->num_shape <= kLastCageShape) {
      // Before anything is fitted: a cage its PDB file cannot hold stops here.
      if (p->sew >= 2 && !in_model.sizes_r_expand.allocated())
        checkcageradius(p->num_shape, p->n_linkers, p->expansion_factor, p->expansion_gauss(i_gauss, 1),
                        p->lines.r_expand);
      polyhedra::newpolyhedra(p->o_polyhedra, p->num_shape, p->expansion_gauss(i_gauss, 1), radius_physical, p->sew);
      // A generated design whose edges hold no double strand beside their
      // linkers stops here as well.
      if (p->sew >= 3 && !in_model.sizes_r_expand.allocated())
        checkgenerateddesign(p->o_polyhedra, p->n_linkers, p->occupation, p->expansion_factor,
                             p->expansion_gauss(i_gauss, 1), p->lines.r_expand);
      // The linker templates, and whether every linker can close at that
      // radius, are judged before the fit rewrites any file (the size
      // search chooses its own radius).
      if (p->sew >= 3) {
        // The size scan checked the templates, and said their warnings,
        // before it ran.
        const bool scanned = in_model.sizes_r_expand.allocated();
        checklinkertemplates(p->sew, p->n_linkers, scanned, p->lines.len_linkers,
                             scanned ? ttemplatewarnings::already_said : ttemplatewarnings::say);
        if (!in_model.sizes_r_expand.allocated())
          checklinkerreach(*p, radius_physical, p->expansion_factor, p->expansion_gauss(i_gauss, 1));
      }
      if (p->sew == 1) {
        polyhedra::sew_polygon_with_points(p->o_polyhedra, p->occupation, p->n_positions);
      } else if (p->sew >= 2) {
        buildcage(in_model, *p, best_params);
      }
    }
    n_balls += p->n_positions;
    p = p->next;
  } while (p != first);
  best_params.release();
}

void fit_structures2edge(polyhedra::tpolyhedra& in_polyhedra, kit::MatrixR8& best_params, int32_t sew,
                         std::string_view title_in, std::string_view title_out, float in_min_dist_steric,
                         kit::MatrixL* in_mask, std::optional<nrecipes01::FitSettings> written) {
  if (sew > 2) {
    best_params.release();
    kit::MatrixL mask;
    tcagefit cage(in_polyhedra);
    nrecipes01::startminimizationlenthlinkeratom(cage, title_in, title_out, best_params, &mask, written);
    // The placement's clash flag is not used here; the whole-model check
    // still writes its report.
    polyhedra::rotateedgesewpolygonwithdnalinker(in_polyhedra, best_params, 0, nullptr, in_min_dist_steric);
    if (in_mask != nullptr) {
      genericfunctions::allocatemt_l(*in_mask, mask.rows(), mask.cols());
      for (int64_t k = 0; k < mask.size(); ++k) in_mask->data()[k] = mask.data()[k];
    }
  } else if (sew == 2) {
    // The coarse cage: its own driver, annealing or the genetic search.
    best_params.release();
    tcoarsecage cage(in_polyhedra);
    nrecipes01::startminimizationlenthlinkercg(cage, title_in, title_out, best_params);
  }
}

void minimizebuildcageatom(polyhedra::tpolyhedra& in_polyhedra, kit::MatrixR8& best_params,
                           const kit::MatrixR8& in_sizes_r_expand, float in_min_dist_steric) {
  int32_t num_shape = 0, n_linkers = 0;
  double occupancy = 0.0;
  polyhedra::get_num_polyhedra(in_polyhedra, num_shape);
  polyhedra::getoccupationpolyhedra(in_polyhedra, occupancy, n_linkers);
  tcagefit probe;
  polyhedra::newpolyhedra(probe.cage(), num_shape, 100.0, 1.0, 4);
  polyhedra::insertoccupationpolyhedra(probe.cage(), occupancy, n_linkers);

  // The sizes in their given order, extended below and above: a(0)..a(n+1).
  const int32_t n = in_sizes_r_expand.rows();
  kit::check(n >= 1, "minimizebuildcageatom: the size-scan table is empty");
  kit::ArrayR8 ext;  // a(i) is ext(i + 1)
  ext.allocate(n + 2);
  const auto a = [&ext](int32_t i) -> double& { return ext(i + 1); };
  a(0) = in_sizes_r_expand(1, 1) * static_cast<double>(0.99f);
  for (int32_t i = 1; i <= n; ++i) a(i) = in_sizes_r_expand(i, 1);
  a(n + 1) = in_sizes_r_expand(n, 1) * static_cast<double>(kSizeSearchAbove);
  kit::MatrixR8 sorted;
  copy_matrix(in_sizes_r_expand, sorted);
  genericfunctions::mergesort_min(sorted, 1, n, 2);

  double r = 0.0;
  bool clean = false;
  for (int32_t k = 1; k <= n; ++k) {
    const int32_t p = genericfunctions::compare_value2matrix_col_get_pos_r8(sorted(k, 1), in_sizes_r_expand, 1);
    kit::check(p >= 1, "minimizebuildcageatom: a sorted size is not in the size-scan table");
    const double h = std::fabs(a(p + 1) - a(p - 1)) / 4.0;
    nrecipes01::getminimizationsizepolyhedron(probe, kParmIn, a(p) - h, a(p) + h, kProbeSizes, &r);
    probe.resize_polyhedra(r);
    bool clash = false;
    cagestepfits().candidate(probe, best_params, r, clash, in_min_dist_steric);
    if (!clash) {
      clean = true;
      removefile(polyhedra::clashreportfile());
      break;
    }
  }
  // Every trial cage clashed: the search ends at the last size it tried,
  // and the user must not take that size for a clean one. The warning is of
  // the trial cages, whose linkers are copied from the template file; the
  // cage built at that size is checked with its own linkers, and the closing
  // lines count what that check finds.
  if (!clean)
    kit::say("Warning: none of the " + std::to_string(n) +
             " trial cages of the size search (their linkers copied from linker_input.pdb) is free of steric"
             " clashes at min_dist_steric:; the cage is built at the last size tried and checked again with its"
             " own linkers: the closing lines count its close pairs, listed in steric_clashes.out");

  polyhedra::resize_polyhedra(in_polyhedra, r);
  best_params.release();
  // The candidate file carries one temperature level; the file written back
  // keeps the user's loop count and threshold.
  const std::optional<nrecipes01::FitSettings> user = nrecipes01::read_fit_settings(kParmIn);
  cagestepfits().final(in_polyhedra, best_params, 3, nrecipes01::scratchparamfile(), nrecipes01::heldparamfile(),
                       in_min_dist_steric, user);
  removefile(nrecipes01::scratchparamfile());
  kit::say("The cage final size (radius) is:", r);
}

}  // namespace cmodelage2
