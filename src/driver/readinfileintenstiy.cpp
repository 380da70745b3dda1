#include "driver/readinfileintenstiy.hpp"

#include <omp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "driver/configurefile.hpp"
#include "driver/errormensagensinterface.hpp"
#include "geometry/angles.hpp"
#include "runtime/files.hpp"
#include "runtime/format.hpp"
#include "runtime/numeric.hpp"
#include "runtime/text.hpp"
#include "util/matrix_file_names.hpp"

namespace intensity {

namespace {

// The smallest angle step, radians: the single-precision 1e-6. It stands in
// for the step of a range that holds one angle, which no count divides.
constexpr double kStepFloor = static_cast<double>(1e-6f);
// The most angles a range may hold: its count is a 32-bit integer.
constexpr double kMostAngles = 2147483647.0;

// An angle line as written, in degrees.
struct tanglerange {
  double start = 0.0, end = 0.0, step = 0.0;
  double span() const { return end - start; }
};

// The section as it is read: the record, and what is settled only once every
// line is read, whatever the order of the lines: the save steps divide the
// save ranges by the angle steps.
struct tsection {
  tsection(tintensity& record, bool keeps_histograms) : t(record), saves_histograms(keeps_histograms) {}
  tintensity& t;
  bool saves_histograms;  // a bead run, the only one that reads the keys of the pair histograms
  tanglerange in_plane, plane;  // no line: one in-plane angle, no plane angle
  bool have_save = false;
  std::array<double, 2> save_range{};  // degrees: in-plane, plane
  std::string save_written;            // the save line's key and numbers
  size_t save_line = 0;                // its line in the file, from 1
};

// What reading two decimal values (degrees as written) can leave of
// rounding in their sum or difference: a few units in the last binary place
// of each. 0.9 - 0.3 reads as 0.6000000000000001, three steps of 0.2 and a
// little more.
double readingrounding(double a, double b) {
  return 16.0 * std::numeric_limits<double>::epsilon() * (std::fabs(a) + std::fabs(b));
}

// Whole steps of `step` from `start` to `end` (degrees as written, end above
// start), or -1 when the step does not divide the range: the quotient counts
// as whole when that many steps end within the rounding of reading at the
// end.
double wholesteps(const tanglerange& a) {
  const double q = a.span() / a.step;
  const double whole = std::nearbyint(q);
  const double rounding = readingrounding(a.start, a.end) + readingrounding(whole * a.step, 0.0);
  return std::fabs(q - whole) * a.step <= rounding ? whole : -1.0;
}

// The count of angles of a range, its step checked: a range whose end
// equals its start is one angle and needs no step; any other runs upward by
// a step above 0 that divides it, to a count a 32-bit integer holds. A range
// that breaks a rule stops the run naming the key, the numbers as written
// and the rule.
int32_t anglecount(const keylines::KeyLine& k, const tanglerange& a, int32_t numbers) {
  using kit::fmt::shortest;
  const std::string range = "the range from " + shortest(a.start) + " to " + shortest(a.end) + " degrees";
  if (a.end < a.start) keylines::refuse_value(k, "runs backward: its end lies below its start", 3);
  if (numbers == 3 && a.step < 0.0) keylines::refuse_value(k, "has a step below 0", 3);
  if (a.end == a.start) return 1;
  if (numbers < 3) keylines::refuse_value(k, "has no step; " + range + " needs one above 0", 3);
  if (a.step == 0.0) keylines::refuse_value(k, "has a step of 0; " + range + " needs one above 0", 3);
  const double steps = wholesteps(a);
  if (steps < 0.0)
    keylines::refuse_value(k, "has a step that does not divide " + range + " (" +
                                   kit::fmt::F_in_sentence(a.span() / a.step, 3) + " steps)", 3);
  if (steps + 1.0 > kMostAngles)
    keylines::refuse_value(k, "makes " + shortest(steps + 1.0) + " angles, more than the " +
                                   shortest(kMostAngles) + " a count holds", 3);
  return static_cast<int32_t>(steps) + 1;
}

// One angle line: start, end and step in degrees, as written into `range`
// and into radians, the count of orientations, the echo line. The step of a
// range of one angle is raised to the floor, 1e-6 rad, when it lies below.
// True when the line gave numbers.
bool readangles(const keylines::KeyLine& k, std::string_view echo, tanglerange& range, double& a0, double& a_end,
                double& a_step, int32_t& n, std::array<double, 3>& axis) {
  const keylines::Numbers read = keylines::read_numbers(k, 3);
  if (read.count == 0) return false;
  const std::array<double, 3>& b = read.values;
  range = {b[0], b[1], b[2]};
  n = anglecount(k, range, read.count);
  axis = {b[0], b[1], b[2]};
  a0 = math::degree2radr8(b[0]);
  a_end = math::degree2radr8(b[1]);
  a_step = math::degree2radr8(b[2]);
  if (n == 1 && a_step < kStepFloor) a_step = kStepFloor;
  const std::string e(echo);
  kit::say(e + "_0:", math::rad2degreer8(a0), e + "_end:", math::rad2degreer8(a_end), e + "_step:",
           math::rad2degreer8(a_step));
  return true;
}

// A save step: the range over the angle step in degrees, truncated, at least
// 1 (also for the floor step of a range of one angle).
int64_t savestep(double range_degree, double step_rad) {
  const double step_degree = math::rad2degreer8(step_rad);
  if (!(step_degree > 0.0)) return 1;
  const double q = range_degree / step_degree;
  if (!(q >= 1.0)) return 1;
  if (q >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
  return static_cast<int64_t>(q);
}

// A save range lies from 0 up; one below 0 stops the run naming the save
// line and the range. A range beyond the span of its angles (the span of the
// default in-plane range, and of no plane angle, is 0) keeps the histograms
// of the first and the last angle, as the span itself does: it is cut to the
// span, which a notice line says, so the save steps are those of the span.
void settlesaverange(tsection& sec, double& save_range, std::string_view which, const tanglerange& angles,
                     std::string_view key) {
  using kit::fmt::shortest;
  if (save_range < 0.0)
    cinterface::errormensagensinterface(4, kit::configure_line_lead(sec.save_line) + sec.save_written + ": the " +
                                               std::string(which) + " save range " + shortest(save_range) +
                                               " lies below 0");
  const double span = std::max(angles.span(), 0.0);
  if (save_range <= span + readingrounding(angles.start, angles.end)) return;
  kit::say_message("Notice: " + sec.save_written + ": the " + std::string(which) + " save range " +
                   shortest(save_range) + " lies beyond " + shortest(span) + ", the span of " + std::string(key) +
                   "; it is taken as " + shortest(span) +
                   ", which keeps the histograms of the first and the last angle.");
  save_range = span;
}

// The save steps of both angles from their ranges in degrees and the angle
// steps, once the whole section is read; echoed.
void settlesavesteps(tsection& sec) {
  if (!sec.have_save) return;
  settlesaverange(sec, sec.save_range[0], "in-plane", sec.in_plane, "im_angle:");
  settlesaverange(sec, sec.save_range[1], "plane", sec.plane, "plane_angle:");
  sec.t.save_alpha = savestep(sec.save_range[0], sec.t.alpha_step);
  sec.t.save_beta = savestep(sec.save_range[1], sec.t.beta_step);
  kit::say(sec.t.save_alpha, sec.t.save_beta);
}

// Without a count from "num_processors:" the parallel regions run with the
// run time's own thread count: the record keeps that count, the one the
// run report gives as used.
void settlethreadcount(tintensity& t) {
  if (t.num_processors < 1) t.num_processors = omp_get_max_threads();
}

void startvalues(tintensity& t, const std::array<double, 3>& intensity_disp) {
  t.n_shapes = kit::real_to_i4(intensity_disp[0]);
  t.std_shapes = kit::real_to_i4(intensity_disp[1]);
  t.std = static_cast<double>(static_cast<float>(intensity_disp[2]));
}

// The values before the section is read: the dispersion triple, the bead's
// radius and density, intensity mode 5 and one in-plane orientation of
// 1 rad; every other setting 0.
void startsettings(tintensity& t, const std::array<double, 3>& intensity_disp, double radius_physical,
                   double elect_normal) {
  startvalues(t, intensity_disp);
  t.radius_ball = radius_physical;
  t.elect_normal = elect_normal;
  t.tip_debye = 5;
  t.alpha_0 = 0.0;
  t.alpha_end = 0.0;
  t.alpha_step = 1.0;
  t.n_alpha = 1;
  t.beta_0 = t.beta_end = t.beta_step = 0.0;
  t.n_beta = 0;
  t.background = t.background_img = 0.0;
  t.scale_factor = t.q_0 = t.q_max = 0.0;
  t.diagonal = 0;
  t.n_points_profile = 0;
  t.step_histogram = t.end_precision = t.plus_precision = t.start_precision = 0.0;
  t.divisor = 0.0;
  t.start_histogram = 0;
  t.save_alpha = t.save_beta = 0;
  t.num_processors = 0;
  t.axis = {0.0, 0.0, 0.0};
  t.written = {};
}

// The numbers of a key line as written, into `words` (a comma that closes a
// word is no part of its number).
template <size_t N>
void keepnumberwords(const keylines::Numbers& read, std::array<std::string, N>& words) {
  words = {};
  for (size_t i = 0; i < read.words.size() && i < N; ++i)
    words[i] = std::string(kit::without_closing_comma(read.words[i]));
}

// "background:": the backgrounds of the profile and of the image, neither
// below 0: both are intensities. A line with no numbers keeps them.
void readbackground(tsection& sec, const keylines::KeyLine& k) {
  const keylines::Numbers read = keylines::read_numbers(k, 2);
  if (read.count == 0) return;
  const std::array<double, 3>& b = read.values;
  if (b[0] < 0.0 || b[1] < 0.0)
    keylines::refuse_value(k, "holds a background below 0: both the curve's and the image's are intensities",
                           static_cast<size_t>(read.count));
  sec.t.background = b[0];
  sec.t.background_img = b[1];
  keepnumberwords(read, sec.t.written.background);
  sec.t.written.lines.background = k.number;
}

// "scale_factor:": multiplies the intensity; below 0 it would turn it over.
void readscale(tsection& sec, const keylines::KeyLine& k) {
  const std::optional<std::string> word = keylines::read_number(k, sec.t.scale_factor);
  if (!word) return;
  if (sec.t.scale_factor < 0.0) keylines::refuse_value(k, "lies below 0: it multiplies the intensity");
  sec.t.written.scale_factor = *word;
  sec.t.written.lines.scale_factor = k.number;
}

// "q_max:": the largest q of the grid, checked once the section is read.
void readqmax(tsection& sec, const keylines::KeyLine& k) {
  const std::optional<std::string> word = keylines::read_number(k, sec.t.q_max);
  if (!word) return;
  sec.t.written.q_max = *word;
  sec.t.written.lines.q_max = k.number;
}

// "points_profile:": the count of q points, checked once the section is
// read.
void readqpoints(tsection& sec, const keylines::KeyLine& k) {
  if (keylines::read_number(k, sec.t.n_points_profile)) sec.t.written.lines.points_profile = k.number;
}

// "step_histogram:": the histogram step and the precision's end and
// increment (its start is 0), echoed.
void readprecision(tsection& sec, const keylines::KeyLine& k) {
  tintensity& t = sec.t;
  const keylines::Numbers read = keylines::read_numbers(k, 3);
  if (read.count == 0) return;
  const std::array<double, 3>& b = read.values;
  t.step_histogram = b[0];
  t.end_precision = b[1];
  t.plus_precision = b[2];
  t.start_precision = 0.0;
  keepnumberwords(read, t.written.step_histogram);
  t.written.lines.step_histogram = k.number;
  kit::say("precision:", t.step_histogram, t.start_precision, t.end_precision, t.plus_precision);
}

// "range_save_data_degree:": the save ranges in degrees, kept for the save
// steps, which settlesavesteps works out once the angle lines are read.
void readsaveranges(tsection& sec, const keylines::KeyLine& k) {
  const keylines::Numbers read = keylines::read_numbers(k, 2);
  if (read.count == 0) return;
  sec.have_save = true;
  sec.save_range = {read.values[0], read.values[1]};
  sec.save_line = k.number;
  sec.save_written = k.key;
  for (const std::string& word : read.words) sec.save_written += " " + word;
}

// "num_processors:": the thread count of later parallel regions, all the
// threads offered for a count below 1 or above them. The count is the first
// word after the key, however many blanks stand before it.
void readprocessors(tsection& sec, const keylines::KeyLine& k) {
  int32_t n = 0;
  if (!keylines::read_number(k, n, {.any_blanks = true})) return;
  const int32_t offered = omp_get_max_threads();
  if (n < 1 || n > offered) n = offered;
  sec.t.num_processors = n;
  omp_set_num_threads(sec.t.num_processors);
}

// "im_angle:" and "plane_angle:": the in-plane and the plane orientations.
void readinplaneangles(tsection& sec, const keylines::KeyLine& k) {
  tintensity& t = sec.t;
  if (readangles(k, "im_angle", sec.in_plane, t.alpha_0, t.alpha_end, t.alpha_step, t.n_alpha, t.axis))
    t.written.lines.im_angle = k.number;
}

void readplaneangles(tsection& sec, const keylines::KeyLine& k) {
  tintensity& t = sec.t;
  if (readangles(k, "plane_angle", sec.plane, t.beta_0, t.beta_end, t.beta_step, t.n_beta, t.axis))
    t.written.lines.plane_angle = k.number;
}

// A key whose value goes into one member as it reads.
template <auto Member>
void readmember(tsection& sec, const keylines::KeyLine& k) {
  keylines::read_number(k, sec.t.*Member);
}

// The keys of the section, what reads each, which run modes use it and its
// unit. An analytic body's curve is a form factor: it takes no pair
// histogram (no self pairs, bins, chunks or saved orientations) and no
// threads; no computation takes "start_histogram:".
struct tintensitykey {
  cinterface::tconfigurekey use;
  void (*read)(tsection&, const keylines::KeyLine&);
};

using cinterface::kAnalyticRuns;
using cinterface::kBeadRuns;
using cinterface::kNoRun;
using keylines::Unit;

// Without its line a key takes its fallback; the scale, the largest q, the
// count of q points, the plane angles and a bead run's bin width have none
// a curve can be computed with, and the run stops without them.
constexpr tintensitykey kIntensityKeys[] = {
    {{.key = "background:", .runs = kAnalyticRuns | kBeadRuns, .idle = "0 0", .words = 2, .fallback = "0 0"},
     readbackground},
    {{"scale_factor:", kAnalyticRuns | kBeadRuns, "0"}, readscale},
    // Only echoed in the run report: no computation reads it.
    {{"q_0:", kNoRun, "0", keylines::KeyForm::column_one, 1, keylines::Unit::per_angstrom},
     readmember<&tintensity::q_0>},
    {{"q_max:", kAnalyticRuns | kBeadRuns, "0", keylines::KeyForm::column_one, 1, keylines::Unit::per_angstrom},
     readqmax},
    {{.key = "fi:", .runs = kBeadRuns, .idle = "0", .fallback = "0", .whole_numbers = true},
     readmember<&tintensity::diagonal>},
    {{.key = "points_profile:", .runs = kAnalyticRuns | kBeadRuns, .idle = "0", .whole_numbers = true}, readqpoints},
    {{.key = "im_angle:",
      .runs = kAnalyticRuns | kBeadRuns,
      .words = 3,
      .unit = keylines::Unit::degrees,
      .fallback = "of one in-plane angle at 0 degrees",
      .fallback_value = "0 0 0"},
     readinplaneangles},
    {{"plane_angle:", kAnalyticRuns | kBeadRuns, "", keylines::KeyForm::column_one, 3, keylines::Unit::degrees},
     readplaneangles},
    {{"step_histogram:", kBeadRuns, "0 0 0", keylines::KeyForm::column_one, 3, keylines::Unit::angstrom},
     readprecision},
    {{.key = "max_subunits:", .runs = kBeadRuns, .idle = "0", .fallback = "0"}, readmember<&tintensity::divisor>},
    {{.key = "start_histogram:", .runs = kNoRun, .idle = "0", .whole_numbers = true},
     readmember<&tintensity::start_histogram>},
    {{.key = "range_save_data_degree:",
      .runs = kBeadRuns,
      .idle = "0 0",
      .words = 2,
      .unit = keylines::Unit::degrees,
      .fallback = "0 0"},
     readsaveranges},
    {{.key = "num_processors:",
      .runs = kBeadRuns,
      .idle = "0",
      .fallback = "0 (every thread)",
      .fallback_value = "0",
      .whole_numbers = true},
     readprocessors},
};

constexpr cinterface::tconfigurekey kHeader{
    .key = "Input_Intensity", .runs = kAnalyticRuns | kBeadRuns, .value = keylines::KeyValue::none};

// One key line of the section into the record; a key it does not know is
// passed over, and so is a key of the pair histograms in a run that makes
// none (an analytic body's form factor): that run does not use it, says so
// in a notice line, and goes on without reading it.
void readintensitykey(tsection& sec, const keylines::KeyLine& k) {
  for (const tintensitykey& entry : kIntensityKeys) {
    if (k.key != entry.use.key) continue;
    if (entry.use.runs == kBeadRuns && !sec.saves_histograms) return;
    entry.read(sec, k);
    return;
  }
}

// The first of the counted lines whose key is "Input_Intensity": its 0-based
// index, or -1.
int32_t findintensityheader(const std::vector<std::string>& text, int32_t lines) {
  const int32_t n = std::min(lines, static_cast<int32_t>(text.size()));
  for (int32_t i = 0; i < n; ++i)
    if (cinterface::configurekeyline(text[static_cast<size_t>(i)], cinterface::kSectionWidth).key == kHeader.key)
      return i;
  return -1;
}

}  // namespace

std::vector<cinterface::tconfigurekey> intensitysectionkeys() {
  std::vector<cinterface::tconfigurekey> keys{kHeader};
  for (const tintensitykey& entry : kIntensityKeys) keys.push_back(entry.use);
  return keys;
}

std::vector<cinterface::tsectionlines> intensitysection(const std::vector<std::string>& text, int32_t lines) {
  const int32_t header = findintensityheader(text, lines);
  if (header < 0) return {};
  return {cinterface::sectionafter(text, lines, header)};
}

bool readinfileintenstiy(tintensity& in_intensity, const std::array<double, 3>& intensity_disp,
                         double radius_physical, double elect_normal, int32_t lines, bool saves_histograms) {
  tintensity& t = in_intensity;
  startsettings(t, intensity_disp, radius_physical, elect_normal);

  const auto text = cinterface::openconfigure();
  if (!text) {
    genericfunctions::report_open_failure(cinterface::kConfigureFile);
    cinterface::stopconfigureunopenable();
  }
  const kit::ReadingEncoding reading(cinterface::kConfigureFile, kit::file_encoding_of(*text));
  const std::vector<cinterface::tsectionlines> section = intensitysection(*text, lines);
  if (section.empty()) {
    kit::say(" Problems for read intesity parameters in file configure.dat ");
    return false;
  }

  tsection sec{t, saves_histograms};
  const cinterface::tsectionlines& read = section.front();
  for (int32_t i = read.first; i < read.first + read.count; ++i) {
    const keylines::KeyLine k = cinterface::configurekeyline((*text)[static_cast<size_t>(i)], cinterface::kSectionWidth,
                                                            static_cast<size_t>(i) + 1);
    if (k.key.empty()) continue;
    readintensitykey(sec, k);
  }
  settlesavesteps(sec);
  settlethreadcount(t);
  return true;
}

void readintenstiyecran(tintensity& in_intensity, const std::array<double, 3>& intensity_disp, double, double,
                        double divisor) {
  startvalues(in_intensity, intensity_disp);
  in_intensity.divisor = divisor;
}

}  // namespace intensity
