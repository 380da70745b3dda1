#include "driver/readinfilemodelageatom.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "assembly/facesequence_lines.hpp"
#include "cage/tpolyhedra.hpp"
#include "cage/verifynumpolyhedron.hpp"
#include "driver/configurefile.hpp"
#include "driver/inputmodel.hpp"
#include "intensity/formfactors.hpp"
#include "model/electdensity.hpp"
#include "minimiser/sizescan.hpp"
#include "model/cagefit.hpp"
#include "model/cageinputs.hpp"
#include "model/cagestep.hpp"
#include "model/errormensagens.hpp"
#include "model/shapes.hpp"
#include "runtime/ask.hpp"
#include "runtime/format.hpp"
#include "runtime/numeric.hpp"
#include "runtime/stop.hpp"
#include "runtime/text.hpp"
#include "util/errormensagens.hpp"

namespace cmodelage2 {

namespace {

constexpr std::string_view kLinkerQuestion =
    "Please choose the kind of linker model:  1 Kaviter standard or 2 external (linker_input.pdb)";
static_assert(kLinkerQuestion.size() == 92);

constexpr int32_t kSectionLines = 5;
// "R_expand: 0" starts the cage-size scan only on this line of the file.
constexpr int32_t kScanLine = 6;

constexpr std::string_view kAutomaticNeedsSize =
    "Bad parameter definition. If 'seq_automatic: 1', is necessary that 'R_expand:' > 4.0.";
static_assert(kAutomaticNeedsSize.size() == 85);
constexpr double kReferenceExpansion = 76.0;
constexpr int32_t kTemplateLinkerSew = 4;  // linkers from "linker_input.pdb"
constexpr int32_t kHullShape = 116;
constexpr int32_t kScanSizes = 35;
// The scan's radii, as factors of the estimated radius: from the first on,
// up to but not including the second.
constexpr float kScanLowest = 0.9f;
constexpr float kScanHighest = 1.3f;

}  // namespace

void getr_expand(int32_t num_shape, double& r_expand, kit::MatrixR8& sizes_r_expand, double in_occupation,
                 int32_t in_n_linkers, tconfigurefile& file) {
  // Both keys count as 0 until their lines are read.
  int32_t seq_automatic = 0;
  int32_t n_sequences = 0;
  const int32_t available = static_cast<int32_t>(file.lines->size());
  while (file.lines_read < file.n_lines && file.lines_read < available) {
    const std::string& line = (*file.lines)[static_cast<size_t>(file.lines_read)];
    ++file.lines_read;
    const polyhedra::tfacesequencekey k = polyhedra::splitfacesequencekey(line);
    if (k.key == "FACES_SEQUENCES:" || k.key == "len_res:") continue;
    if (k.key == "seq_automatic:") {
      polyhedra::readfacesequencevalue(k.value, seq_automatic);
      continue;
    }
    if (k.key == "n_sequences:") {
      polyhedra::readfacesequencevalue(k.value, n_sequences);
      continue;
    }
    if (seq_automatic == 1) kit::stop_saying(kAutomaticNeedsSize);
    if (k.key == "FACES_STENCIL_SEQUENCES:" && seq_automatic == 0) {
      readrescalcr_expand(n_sequences, num_shape, r_expand, sizes_r_expand, in_occupation, in_n_linkers, file);
      return;
    }
  }
  // Without the stencil lines there is no size to scan around.
  genericfunctions::errormensagens(4, "FACES_STENCIL_SEQUENCES: missing for R_expand: 0 - readResCalcR_expand");
}

void readrescalcr_expand(int32_t n_faces, int32_t num_shape, double& r_expand, kit::MatrixR8& sizes_r_expand,
                         double in_occupation, int32_t in_n_linkers, tconfigurefile& file) {
  if (n_faces < 1) genericfunctions::errormensagens(4, "n_sequences:");
  int32_t max_res2edges = 0;
  int32_t max_res2linker = 0;
  const int32_t available = static_cast<int32_t>(file.lines->size());
  std::vector<polyhedra::tstencilsegment> segments;
  for (int32_t k = 1; k <= n_faces; ++k) {
    const std::string bad = "stencil line " + std::to_string(k) + " - readResCalcR_expand";
    if (file.lines_read >= file.n_lines || file.lines_read >= available) genericfunctions::errormensagens(4, bad);
    const std::string& line = (*file.lines)[static_cast<size_t>(file.lines_read)];
    ++file.lines_read;
    // At least two segments, each with its residue range.
    if (!polyhedra::splitstencilline(line, segments) || segments.size() < 2) genericfunctions::errormensagens(4, bad);
    for (const polyhedra::tstencilsegment& seg : segments) {
      if (!seg.has_range) genericfunctions::errormensagens(4, bad);
      if (seg.kind == "DS" && seg.length() > max_res2edges) max_res2edges = seg.length();
      if (seg.kind == "SS" && seg.length() > max_res2linker) max_res2linker = seg.length();
    }
  }
  // The edge a double strand and one linker span, at 3.34 A per base pair,
  // filling 95% of the polyhedron's edge.
  const float n_res = static_cast<float>(max_res2edges + 1 + max_res2linker);
  const double len_edge = static_cast<double>(n_res * 3.34f / 0.95f);

  double len_edge_standard = 0.0;
  {
    polyhedra::tpolyhedra reference;
    polyhedra::newpolyhedra(reference, num_shape, kReferenceExpansion, 1.0, kTemplateLinkerSew);
    polyhedra::getmaxlenedges(reference, len_edge_standard);
  }
  len_edge_standard = len_edge_standard * static_cast<double>(0.95f);
  const double r = num_shape == kHullShape ? 1.0 : kReferenceExpansion / len_edge_standard * len_edge;
  r_expand = r;
  // The scan runs for minutes: a cage that its PDB file could not hold at
  // the largest radius the scan or the search after it may try stops first.
  checkcageradius(num_shape, in_n_linkers, 0.0,
                  r * static_cast<double>(kScanHighest) * static_cast<double>(kSizeSearchAbove));

  // Its trial cages copy "linker_input.pdb": a fault there stops it first.
  checklinkertemplates(kTemplateLinkerSew, in_n_linkers, false);

  tcagefit trial;
  polyhedra::newpolyhedra(trial.cage(), num_shape, r, 1.0, kTemplateLinkerSew);
  polyhedra::insertoccupationpolyhedra(trial.cage(), in_occupation, in_n_linkers);
  kit::say(">>> ***", in_occupation, in_n_linkers);
  nrecipes01::getminimizationsizepolyhedron(trial, kit::fixed("parm_modelage.in", kit::kFileNameLen),
                                            r * static_cast<double>(kScanLowest), r * static_cast<double>(kScanHighest),
                                            kScanSizes, nullptr, &sizes_r_expand);
}

getr_expand_fn& cagesizescan() {
  static getr_expand_fn scan = getr_expand;
  return scan;
}

void askagainparameter_i(int32_t& in_param, std::string_view in_msn_1) {
  kit::say("Error: ", in_msn_1);
  kit::ask_integer(in_param, "linker-model");
}

namespace {

// The working shape of one "Geometries:" section and what its five lines
// held.
struct tsection {
  tshape shape;
  int32_t tip_model = 0;
  bool have_number = false, have_linkers = false, have_kind = false, have_r_expand = false;
  bool scan_due = false;
};

// The keys a "Geometries:" section reads.
constexpr std::array<std::string_view, 7> kGeometriesKeys = {
    "number:", "elec_dens:", "len_linkers:", "kind_linker_model:", "R_expand:", "occupation:", "min_dist_steric:"};

// A line whose key belongs to a "Geometries:" section but that no section
// read takes would be lost without a word: each gets one warning line naming
// the key and its line number. `starts` holds where the five lines of every
// section read begin (0-based).
void warnunreadkeys(const std::vector<std::string>& lines, int32_t in_n_lines, const std::vector<int32_t>& starts,
                    bool analytic) {
  const int32_t available = static_cast<int32_t>(lines.size());
  const int32_t n = std::min(in_n_lines, available);
  std::vector<bool> taken(static_cast<size_t>(available), false);
  for (int32_t s : starts)
    for (int32_t i = s; i < std::min(s + kSectionLines, available); ++i) taken[static_cast<size_t>(i)] = true;
  const std::string_view reason = analytic
                                      ? "; it stands outside every Geometries: section (a header and its five lines)"
                                      : "; only the five lines after the first Geometries: line are read";
  for (int32_t i = 0; i < n; ++i) {
    if (taken[static_cast<size_t>(i)]) continue;
    const std::string key = cinterface::splitkeyline(lines[static_cast<size_t>(i)], cinterface::kSectionWidth).key;
    if (std::find(kGeometriesKeys.begin(), kGeometriesKeys.end(), key) == kGeometriesKeys.end()) continue;
    kit::say("Warning: configure.dat line " + std::to_string(i + 1) + ": " + key + " is not read" +
             std::string(reason));
  }
}

// The first line at or after lines_read, within the counted lines, whose key
// is "Geometries:"; lines_read ends after it (or at the last line searched).
bool findsection(const std::vector<std::string>& lines, int32_t in_n_lines, int32_t& lines_read) {
  const int32_t available = static_cast<int32_t>(lines.size());
  while (lines_read < in_n_lines && lines_read < available) {
    const std::string& line = lines[static_cast<size_t>(lines_read)];
    ++lines_read;
    if (cinterface::splitkeyline(line, cinterface::kSectionWidth).key == "Geometries:") return true;
  }
  return false;
}

// A section's size that is below 0, NaN or infinite stops the run here,
// before anything is built: no road takes a size below 0 (a cage's radius,
// a bead model's largest distance, a body's dimension). On the cage road
// (run modes 2 and below) an infinite size goes to the radius check, whose
// message names the largest R_expand: the section's cage can take; any
// other stops with code 4 naming the key.
void checksectionsize(const tshape& shape, bool cage_road) {
  const double r = shape.expansion_factor;
  if (r < 0.0) errormensagens(4, "R_expand:");
  if (std::isinf(r) && cage_road) checkcageradius(shape.num_shape, shape.n_linkers, r, r);
  cinterface::refusenonfinite("R_expand:", r);
}

// The five lines after a header, each applied at once. An analytic body
// (run mode 3) takes its number as it stands: 117 to 122, anything else
// stops with code 4; its size must be above 0 and never starts the scan. In
// every other run mode a number above 116 goes through the shape menu and
// "R_expand: 0" on the sixth line of the file asks for the scan.
void readsection(const std::vector<std::string>& lines, int32_t& lines_read, bool analytic, tmodel& in_model,
                 tsection& sec) {
  tshape& shape = sec.shape;
  shape.elect_density = 1.0;
  shape.occupation = static_cast<double>(0.95f);
  const int32_t available = static_cast<int32_t>(lines.size());
  for (int32_t r = 0; r < kSectionLines && lines_read < available; ++r) {
    const std::string& line = lines[static_cast<size_t>(lines_read)];
    ++lines_read;
    const cinterface::tkeyline k = cinterface::splitkeyline(line, cinterface::kSectionWidth);
    if (k.key.empty()) continue;
    if (k.key == "number:") {
      if (cinterface::readkeyvalue(k, shape.num_shape)) {
        sec.have_number = true;
        if (analytic) {
          if (shape.num_shape < intensity::kFirstBody || shape.num_shape > intensity::kLastBody)
            errormensagens(4, "number:");
        } else {
          polyhedra::verifynumpolyhedron(shape.num_shape);
        }
        if (shape.num_shape == 116) shape.occupation = 0.75;
      }
    } else if (k.key == "elec_dens:") {
      cinterface::readkeyvalue(k, shape.elect_density);
    } else if (k.key == "occupation:") {
      cinterface::readkeyvalue(k, shape.occupation);
    } else if (k.key == "len_linkers:") {
      if (cinterface::readkeyvalue(k, shape.n_linkers)) sec.have_linkers = true;
    } else if (k.key == "kind_linker_model:") {
      int32_t kind = 0;
      if (cinterface::readkeyvalue(k, kind)) {
        sec.have_kind = true;
        sec.tip_model = kit::wrap_add(kind, 6);
        while (sec.tip_model != 7 && sec.tip_model != 8) {
          askagainparameter_i(sec.tip_model, kLinkerQuestion);
          sec.tip_model = kit::wrap_add(sec.tip_model, 6);
        }
      }
    } else if (k.key == "min_dist_steric:") {
      cinterface::readkeyvalue(k, in_model.min_dist_steric);
    } else if (k.key == "R_expand:") {
      // Taken as written: checksectionsize judges a size that is no
      // finite number once the section is complete.
      if (cinterface::readkeyvalueasis(k, shape.expansion_factor)) {
        sec.have_r_expand = true;
        // A later R_expand: line replaces the size, and the scan with it.
        sec.scan_due = !analytic && shape.expansion_factor == 0.0 && lines_read == kScanLine;
      }
    }
  }
  if (!sec.have_number) errormensagens(4, "number:");
  if (!sec.have_linkers) errormensagens(4, "len_linkers:");
  if (!sec.have_kind) errormensagens(4, "kind_linker_model:");
  if (!sec.have_r_expand) errormensagens(4, "R_expand:");
  checksectionsize(shape, !analytic && in_model.tip_modelage <= 2);
  if (analytic && !(shape.expansion_factor > 0.0)) errormensagens(4, "R_expand:");
}

// The sections of one analytic body, in file order: one number, as many
// sections as the body has dimensions, rising radii for the shelled spheres
// and one density for the others.
void checkanalyticbody(const std::vector<double>& sizes, const std::vector<double>& densities,
                       const std::vector<int32_t>& numbers) {
  const int32_t number = numbers.front();
  for (int32_t n : numbers)
    if (n != number) errormensagens(4, "number:");
  if (static_cast<int32_t>(numbers.size()) != intensity::dimensionsofbody(number))
    errormensagens(4, "Geometries:");
  if (number == 118 || number == 119)
    for (size_t i = 1; i < sizes.size(); ++i)
      if (!(sizes[i - 1] < sizes[i])) errormensagens(4, "R_expand:");
  if (number >= 120)
    for (double d : densities)
      if (d != densities.front()) errormensagens(4, "elec_dens:");
}

}  // namespace

void copymodelsettings(tmodel& in_model, const std::array<double, 3>& modelage_disp, double radius_physical,
                       std::string_view file_pattern, bool in_mc, int32_t tip_modelage) {
  in_model.make_mc = in_mc;
  in_model.file_modelage = kit::fixed(file_pattern, kit::kFileNameLen);
  in_model.tip_modelage = tip_modelage;
  in_model.radius_physical = radius_physical;
  in_model.n_shapes_poly = kit::real_to_i4(modelage_disp[0]);
  in_model.std_shapes = kit::real_to_i4(modelage_disp[1]);
  in_model.std = modelage_disp[2];
  initshapes(in_model);
}

void readinfilemodelageatom(tmodel& in_model, const std::array<double, 3>& modelage_disp, double radius_physical,
                            std::string_view file_pattern, bool in_mc, int32_t in_n_lines, int32_t tip_modelage,
                            double& elect_normal) {
  copymodelsettings(in_model, modelage_disp, radius_physical, file_pattern, in_mc, tip_modelage);

  const auto lines = cinterface::openconfigure();
  if (!lines) {
    errormensagens(1, kit::fixed(cinterface::kConfigureFile, kit::kFileNameLen));
    cinterface::stopconfigureunopenable();
  }
  const bool analytic = tip_modelage == 3;
  int32_t lines_read = 0;
  if (!findsection(*lines, in_n_lines, lines_read))
    kit::say(" Problems for read modelage parameters in file configure.dat ");
  // Where the five lines of each section read begin: the first section only,
  // or in run mode 3 every section, the search for the next header going on
  // after the five lines of the last.
  std::vector<int32_t> starts{lines_read};
  if (analytic) {
    const int32_t available = static_cast<int32_t>(lines->size());
    int32_t next = std::min(lines_read + kSectionLines, available);
    while (findsection(*lines, in_n_lines, next)) {
      starts.push_back(next);
      next = std::min(next + kSectionLines, available);
    }
  }
  warnunreadkeys(*lines, in_n_lines, starts, analytic);

  in_model.number_dimensions = 1;
  in_model.balls_density = static_cast<double>(0.001f);
  in_model.elect_density_extern = 1.0;
  if (tip_modelage != 3) in_model.expansionradius_extern = 0.0;
  elect_normal = 0.0;

  if (analytic) {
    // Run mode 3: every section gives one dimension of the analytic body,
    // appended to the ring in file order.
    std::vector<double> sizes, densities;
    std::vector<int32_t> numbers;
    for (int32_t start : starts) {
      lines_read = start;
      tsection sec;
      readsection(*lines, lines_read, true, in_model, sec);
      sizes.push_back(sec.shape.expansion_factor);
      densities.push_back(sec.shape.elect_density);
      numbers.push_back(sec.shape.num_shape);
      insertshapesatom(sec.shape, in_model, sec.tip_model, true);
    }
    checkanalyticbody(sizes, densities, numbers);
    in_model.number_dimensions = static_cast<int32_t>(numbers.size());
  } else {
    tsection sec;
    readsection(*lines, lines_read, false, in_model, sec);
    if (sec.scan_due) {
      tconfigurefile file{&*lines, kScanLine, in_n_lines};
      cagesizescan()(sec.shape.num_shape, sec.shape.expansion_factor, in_model.sizes_r_expand,
                     sec.shape.occupation, sec.shape.n_linkers, file);
    }
    insertshapesatom(sec.shape, in_model, sec.tip_model);
  }

  makeindexshapes(in_model);
  calculedenselectnormal(in_model, elect_normal);
  in_model.elect_normal = elect_normal;

  // Run mode 4 also names the ready bead model it reads.
  if (tip_modelage == 4) readinputmodel(in_model, *lines, in_n_lines);
}

}  // namespace cmodelage2
