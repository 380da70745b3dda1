#include "driver/makemodelsimu.hpp"

#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "driver/errormensagensinterface.hpp"
#include "driver/kaviteratom.hpp"
#include "driver/modelstep.hpp"
#include "intensity/oriented.hpp"
#include "intensity/report.hpp"
#include "intensity/simulation.hpp"
#include "model/beadfiles.hpp"
#include "model/sizegroups.hpp"
#include "runtime/console.hpp"
#include "runtime/files.hpp"
#include "runtime/format.hpp"
#include "runtime/read.hpp"
#include "runtime/text.hpp"
#include "util/allocation.hpp"
#include "util/matrix_file_names.hpp"

namespace cinterface {

namespace {

// The largest q grid the images can take: their side is twice the count.
constexpr int64_t kMostPoints = 1073741823;
constexpr double kRealBytes = sizeof(double);
// The intensity table's rows above its q rows: the in-plane and the plane
// angle of each column.
constexpr double kTableHeaderRows = 2.0;
// The intensity table takes a column per orientation beside the q column,
// and its columns are counted in 32 bits.
constexpr double kMostOrientations = 2147483647.0 - 1.0;

void refuse(std::string_view name) { errormensagensinterface(4, name); }

using kit::fmt::as_written;
using kit::fmt::shortest;

// A number of a key line as written, or the value it takes when the line
// leaves it out.
std::string shownumber(const std::string& word, double v) { return word.empty() ? shortest(v) : word; }

}  // namespace

void checkqgrid(const intensity::tintensity& t, int64_t image_matrices) {
  using kit::configure_line_lead;
  const intensity::twrittenlines& lines = t.written.lines;
  const std::string points_key = configure_line_lead(lines.points_profile) + "points_profile:";
  if (t.n_points_profile < 1)
    refuse(points_key + " " + std::to_string(t.n_points_profile) +
           " is no count of q points: a curve takes at least 1 (the key is missing, or below 1)");
  if (t.n_points_profile > kMostPoints)
    refuse(points_key + " " + std::to_string(t.n_points_profile) + " is more than the " + std::to_string(kMostPoints) +
           " q points a detector image holds (2 x points_profile pixels a side)");
  // The angle lines are checked as they are read; the record of a caller
  // that sets its own counts is checked here.
  if (t.n_alpha < 1)
    refuse(configure_line_lead(lines.im_angle) + "im_angle: gives " + std::to_string(t.n_alpha) +
           " in-plane angles, and a grid needs 1");
  if (t.n_beta < 0)
    refuse(configure_line_lead(lines.plane_angle) + "plane_angle: gives " + std::to_string(t.n_beta) +
           " plane angles, fewer than none");
  const double n = static_cast<double>(t.n_points_profile);
  const double orientations = static_cast<double>(t.n_alpha) * static_cast<double>(t.n_beta);
  // A grid of too many orientations names the line of its in-plane angles,
  // or of its plane angles where no line gives those.
  if (orientations > kMostOrientations)
    refuse(configure_line_lead(lines.im_angle != 0 ? lines.im_angle : lines.plane_angle) +
           "im_angle: with plane_angle: give " + std::to_string(t.n_alpha) + " x " + std::to_string(t.n_beta) +
           " orientations, more than the " + shortest(kMostOrientations) +
           " columns a count of the intensity table holds");
  // Held through the whole run: the q grid and the intensity at every q
  // point of every orientation. Then, one after the other, the table the
  // intensity file is written from (two header rows of angles and a row per
  // q point, a column for q and one per orientation) and the images.
  const double grid = kRealBytes * n * (1.0 + orientations);
  const double table = kRealBytes * (n + kTableHeaderRows) * (1.0 + orientations);
  genericfunctions::checktablememory(points_key + (orientations > 1.0 ? " with im_angle: and plane_angle:" : ""),
                                     grid + table);
  // Each image matrix: a square twice the q count a side.
  const double side = 2.0 * n;
  genericfunctions::checktablememory(points_key + " with plane_angle:",
                                     grid + kRealBytes * side * side * static_cast<double>(image_matrices));
}

int64_t planeimagematrices(int64_t planes) {
  // A value and a mask matrix for every plane, held together, and the
  // picture and its logarithm of the plane being written.
  constexpr int64_t kMatricesPerPlane = 2, kMatricesWritten = 2;
  return planes > 0 ? kMatricesPerPlane * planes + kMatricesWritten : 0;
}

void checkqmax(const intensity::tintensity& t) {
  const std::string q_max =
      kit::configure_line_lead(t.written.lines.q_max) + "q_max: " + as_written(t.written.q_max, t.q_max);
  if (!(t.q_max > 0.0))
    refuse(q_max + " is not above 0: it is the largest q of the grid (the key is missing, or at or below 0)");
  if (!(t.q_max < kMostQ))
    refuse(q_max + " must be below 100 1/A (2 pi / q_max below 0.063 A lies inside an atom)");
}

void checkcurvescale(const intensity::tintensity& t, std::string_view run) {
  if (t.n_beta < 1)
    refuse("plane_angle: is missing: " + std::string(run) + " needs at least one plane angle (plane_angle: 0 0 0)");
  if (!(t.scale_factor > 0.0))
    refuse(kit::configure_line_lead(t.written.lines.scale_factor) +
           "scale_factor: " + as_written(t.written.scale_factor, t.scale_factor) +
           " leaves every curve at its background: it multiplies the intensity, 1 for the intensity as computed "
           "(the key is missing, or 0)");
}

std::function<void(tmodelsimu&)>& modelstep() {
  static std::function<void(tmodelsimu&)> step = [](tmodelsimu& s) {
    // Run modes 2 and below build the model; a cage ends the run in there.
    if (s.tip_modelage <= 2)
      cmodelage2::makeefmodelage(s.o_model, s.shape_total_balls, s.table_positions, s.make_mc, s.max_distance);
    // Run modes 4 and above: the ready model, the dense distribution, or none.
    makemodelstep(s);
  };
  return step;
}

std::function<int64_t()>& simulationclock() {
  static std::function<int64_t()> clock = [] {
    return static_cast<int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::steady_clock::now().time_since_epoch())
                                    .count());
  };
  return clock;
}

namespace {

// A zone taken as a whole number of fine steps by the decimals its numbers
// are written to agrees with that number to this share of it: the sixth
// significant digit, about what a number of a line of three keeps in the
// section's columns.
constexpr double kZoneMissShare = 1e-5;

// Half a unit in the last place a number is written to ("0.037037" is
// known to 5e-7); nothing for a word that is not there.
std::optional<double> writtenrounding(const std::string& word) {
  const std::optional<int64_t> place = kit::last_written_place(word);
  if (!place) return std::nullopt;
  return 0.5 * std::pow(10.0, static_cast<double>(*place));
}

// The ratio that decides whether a zone holds a whole number of fine
// steps, in full: to ten decimals, or more where those leave a ratio that is
// not whole looking whole.
std::string fullratio(double ratio) {
  constexpr int kDecimals = 10, kMostDecimals = 17;
  std::string text = kit::fmt::F_in_sentence(ratio, kDecimals);
  for (int d = kDecimals + 1; d <= kMostDecimals && ratio != std::nearbyint(ratio); ++d) {
    if (text.find_last_not_of('0') != text.find('.')) break;
    text = kit::fmt::F_in_sentence(ratio, d);
  }
  return text;
}

}  // namespace

double finezonesteps(const intensity::tintensity& t) {
  const double a = t.start_precision, e = t.end_precision, p = t.plus_precision;
  if (!(e > a) || !(p > 0.0)) return -1.0;
  const double whole = intensity::wholefinebins(a, e, p);
  if (whole >= 0.0) return whole;
  const double m = std::nearbyint((e - a) / p);
  const std::optional<double> end_rounding = writtenrounding(t.written.step_histogram[1]);
  const std::optional<double> fine_rounding = writtenrounding(t.written.step_histogram[2]);
  if (!(m >= 1.0) || !end_rounding || !fine_rounding) return -1.0;
  const double miss = std::fabs((e - a) - m * p);
  return miss <= *end_rounding + m * *fine_rounding && miss <= kZoneMissShare * m * p ? m : -1.0;
}

void settlefinezone(intensity::tintensity& t) {
  const double a = t.start_precision, e = t.end_precision, p = t.plus_precision;
  if (!(e > a) || !(p > 0.0) || intensity::wholefinebins(a, e, p) >= 0.0) return;
  const double steps = finezonesteps(t);
  if (steps < 0.0) return;
  const std::array<std::string, 3>& words = t.written.step_histogram;
  // The end as the decimal the fine width's word times the steps is, where
  // the zone starts at 0 (as every zone read does).
  const std::string end = a == 0.0 ? kit::decimal_times(words[2], static_cast<int64_t>(steps)) : "";
  if (end.empty() || !kit::parse_r8(end, t.end_precision)) t.end_precision = a + steps * p;
  kit::say_message("Notice: step_histogram: " + shownumber(words[0], t.step_histogram) + " " + words[1] + " " +
                   words[2] + ": the fine zone to " + words[1] + " A is taken as " + kit::fmt::shortest(steps) +
                   " fine steps of " + words[2] + " A, ending at " + kit::fmt::shortest(t.end_precision) + " A (" +
                   words[1] + " / " + words[2] + " = " + fullratio((e - a) / p) +
                   ", a whole number but for the decimals its numbers are written to)");
}

// The histogram's bins: a regular width s above 0 and, when a fine zone
// ends at e above 0, fine bins of a width p above 0 and at most s, in a zone
// at least one regular bin long that holds a whole number of them
// (finezonesteps).
void checkhistogramsteps(const intensity::tintensity& t) {
  const double s = t.step_histogram, e = t.end_precision, p = t.plus_precision;
  const std::array<std::string, 3>& words = t.written.step_histogram;
  const std::string written = kit::configure_line_lead(t.written.lines.step_histogram) +
                              "step_histogram: " + shownumber(words[0], s) + " " + shownumber(words[1], e) + " " +
                              shownumber(words[2], p) + ": ";
  const std::string bin = as_written(words[0], s), end = as_written(words[1], e), fine = as_written(words[2], p);
  if (!(s > 0.0)) refuse(written + "the bin width " + bin + " is not above 0 (the key is missing, or at or below 0)");
  if (e > 0.0 && !(p > 0.0)) refuse(written + "a fine zone to " + end + " A needs a fine width above 0");
  if (p > s) refuse(written + "the fine width " + fine + " exceeds the bin width " + bin);
  if (e > 0.0 && e < s) refuse(written + "the fine zone ends at " + end + " A, within the first bin");
  if (e > 0.0 && finezonesteps(t) < 0.0)
    refuse(written + "the fine zone to " + end + " A holds " + end + " / " + fine + " = " +
           fullratio((e - t.start_precision) / p) + " fine steps of " + fine +
           " A: it must hold a whole number of them, so that its last fine bin lies at its end");
}

void checkintensitysettings(const tmodelsimu& in_shelf) {
  const intensity::tintensity& t = in_shelf.o_intensity;
  checkhistogramsteps(t);
  checkcurvescale(t, "a bead run");
  if (t.tip_debye == 5) intensity::checkplanelabels(t);
  // Every plane of intensity mode 5 becomes a detector image.
  checkqgrid(t, t.tip_debye == 5 ? planeimagematrices(t.n_beta) : 0);
  checkqmax(t);
  const std::array<std::string, 2>& background = t.written.background;
  if (!(t.background_img > 0.0))
    refuse(kit::configure_line_lead(t.written.lines.background) +
           "background: " + shownumber(background[0], t.background) + " " +
           shownumber(background[1], t.background_img) + ": the image background " +
           as_written(background[1], t.background_img) + " is not above 0, and the images are drawn on a log scale");
  if (!(in_shelf.radius_physical > 0.0))
    refuse(kit::configure_line_lead(in_shelf.general_lines.radius_subunit) +
           "radius_subunit: " + as_written(in_shelf.radius_subunit_written, in_shelf.radius_physical) +
           " is not above 0: it is the radius of a bead");
}

std::string simulationtime(int64_t milliseconds) {
  namespace f = kit::fmt;
  int64_t rest = milliseconds < 0 ? 0 : milliseconds;
  const int64_t days = rest / 86400000;
  rest %= 86400000;
  const int64_t hours = rest / 3600000;
  rest %= 3600000;
  const int64_t minutes = rest / 60000;
  rest %= 60000;
  const int64_t seconds = rest / 1000;
  const int64_t millis = rest % 1000;
  // Below 1000 days every number takes its 3 columns; a longer run's days
  // are written in full.
  return "Simulation time:" + f::I_widening(days, 3) + " days; " + f::I(hours, 3) + " hours; " + f::I(minutes, 3) +
         " minutes; " + f::I(seconds, 3) + " seconds; " + f::I(millis, 3) + " milliseconds.";
}

void runsimulation(tmodelsimu& in_shelf) {
  kit::say("END Modeling, START SIMULATION - Interface (142) ");
  const int64_t start = simulationclock()();
  const kit::MatrixR8* positions =
      in_shelf.table_positions.allocated() && in_shelf.table_positions.cols() >= 4 ? &in_shelf.table_positions
                                                                                     : nullptr;
  int32_t size_mt2_i = 0;
  intensity::makesimulation(in_shelf.o_intensity, in_shelf.shape_total_balls, size_mt2_i,
                            in_shelf.file_pattern_out, in_shelf.max_distance, in_shelf.make_mc,
                            in_shelf.tip_polydispersion, in_shelf.tip_modelage, positions);
  kit::say("");
  kit::say("");
  const int64_t end = simulationclock()();
  const std::string line = simulationtime(end - start);
  kit::out(line);
  kit::say("");
  kit::say("");

  writesimulationtime(intensity::reportfilename(in_shelf.file_pattern_out), line);
}

void writesimulationtime(const std::string& report, const std::string& line) {
  kit::replace_last_line(report, " " + line + "\n \n \n ", genericfunctions::open_failure(report));
}

void noteunusedbeadradius(const tmodelsimu& in_shelf) {
  if (in_shelf.tip_modelage != 4 || in_shelf.radius_subunit_written.empty()) return;
  kit::say("Warning: radius_subunit: " + in_shelf.radius_subunit_written +
           " is not used: the beads of a ready bead model scatter as points, and no number of run mode 4 "
           "depends on their radius");
}

std::vector<std::string> beadroadoutputs(const tmodelsimu& in_shelf) {
  std::vector<std::string> files{cmodelage2::shapefilename(in_shelf.o_model.file_modelage, 1)};
  if (!in_shelf.make_intensity) return files;
  for (std::string& file :
       intensity::simulationfiles(in_shelf.o_intensity, in_shelf.file_pattern_out, in_shelf.tip_modelage))
    files.push_back(std::move(file));
  return files;
}

namespace {

// The ready model must be none of the files the run writes, by name or as
// the same file through a link: the write would replace the model by a
// table, and nothing would be left to rerun.
void refusemodelasoutput(const tmodelsimu& in_shelf, const std::vector<std::string>& outputs) {
  const std::string model(kit::upto_first_blank(in_shelf.o_model.file_modeled_in));
  for (const std::string& file : outputs) {
    std::error_code ec;
    if (model != file && !std::filesystem::equivalent(model, file, ec)) continue;
    refuse(kit::configure_line_lead(in_shelf.o_model.file_modeled_in_line) + "file_in: " + model +
           (model == file ? "" : " (the same file as " + file + ")") +
           " is one of the files this run writes; the model would be overwritten");
  }
}

}  // namespace

void checkbeadroadoutputs(const tmodelsimu& in_shelf) {
  const std::vector<std::string> outputs = beadroadoutputs(in_shelf);
  refusemodelasoutput(in_shelf, outputs);
  for (const std::string& file : outputs) kit::require_writable(file);
}

void makemodelsimu(tmodelsimu& in_shelf) {
  const int32_t mode = in_shelf.tip_modelage;
  if ((mode == 4 || mode == 5) && in_shelf.make_intensity) {
    checkintensitysettings(in_shelf);
    settlefinezone(in_shelf.o_intensity);
  }
  noteunusedbeadradius(in_shelf);
  if (mode == 4) checkbeadroadoutputs(in_shelf);
  // The road's files land together once the last is written: a stop on the
  // way leaves every file as it was. The cage road lands its own and ends
  // the run inside its model step.
  kit::WriteSet files;
  modelstep()(in_shelf);
  // A bead run that computes no intensity writes no table, report or image:
  // the files of the last run that did stay as they are.
  const bool simulates = mode > 2 && !(mode == 4 && !in_shelf.make_intensity);
  if (simulates) runsimulation(in_shelf);
  files.commit();
}

}  // namespace cinterface
