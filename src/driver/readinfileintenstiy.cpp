#include "driver/readinfileintenstiy.hpp"

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

#include "driver/configurefile.hpp"
#include "geometry/angles.hpp"
#include "runtime/format.hpp"
#include "runtime/numeric.hpp"
#include "runtime/text.hpp"
#include "util/matrix_file_names.hpp"

namespace intensity {

namespace {

constexpr int32_t kSectionLines = 15;
// The smallest angle step, radians: the single-precision 1e-6.
constexpr double kStepFloor = static_cast<double>(1e-6f);

// One angle line: start, end and step in degrees into radians, the step
// floored, the count of orientations, the echo line.
void readangles(const cinterface::tkeyline& k, std::string_view echo, double& a0, double& a_end, double& a_step,
                int32_t& n, std::array<double, 3>& axis) {
  double b[3] = {0.0, 0.0, 0.0};
  if (cinterface::readkeynumbers(k, b, 3) == 0) return;
  axis = {b[0], b[1], b[2]};
  a0 = math::degree2radr8(b[0]);
  a_end = math::degree2radr8(b[1]);
  a_step = math::degree2radr8(b[2]);
  if (a_step < kStepFloor) a_step = kStepFloor;
  n = kit::wrap_add(kit::real_to_i4(std::ceil((a_end - a0) / a_step)), 1);
  const std::string e(echo);
  kit::say(e + "_0:", math::rad2degreer8(a0), e + "_end:", math::rad2degreer8(a_end), e + "_step:",
           math::rad2degreer8(a_step));
}

// A save step: the range over the angle step in degrees, truncated, at least
// 1 (also for a step of 0, before any angle line).
int64_t savestep(double range_degree, double step_rad) {
  const double step_degree = math::rad2degreer8(step_rad);
  if (!(step_degree > 0.0)) return 1;
  const double q = range_degree / step_degree;
  if (!(q >= 1.0)) return 1;
  if (q >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
  return static_cast<int64_t>(q);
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
}

// "background:": the backgrounds of the profile and of the image.
void readbackground(tintensity& t, const cinterface::tkeyline& k) {
  double b[2] = {0.0, 0.0};
  cinterface::readkeynumbers(k, b, 2);
  t.background = b[0];
  t.background_img = b[1];
}

// "step_histogram:": the histogram step and the precision's end and
// increment (its start is 0), echoed.
void readprecision(tintensity& t, const cinterface::tkeyline& k) {
  double b[3] = {0.0, 0.0, 0.0};
  if (cinterface::readkeynumbers(k, b, 3) == 0) return;
  t.step_histogram = b[0];
  t.end_precision = b[1];
  t.plus_precision = b[2];
  t.start_precision = 0.0;
  kit::say("precision:", t.step_histogram, t.start_precision, t.end_precision, t.plus_precision);
}

// "range_save_data_degree:": the save steps of both angles from their
// ranges in degrees and the angle steps read so far, echoed.
void readsavesteps(tintensity& t, const cinterface::tkeyline& k) {
  double b[2] = {0.0, 0.0};
  if (cinterface::readkeynumbers(k, b, 2) == 0) return;
  t.save_alpha = savestep(b[0], t.alpha_step);
  t.save_beta = savestep(b[1], t.beta_step);
  kit::say(t.save_alpha, t.save_beta);
}

// "num_processors:": the thread count of later parallel regions, all the
// threads offered for a count below 1 or above them. The count is the first
// word after the key, however many blanks stand before it.
void readprocessors(tintensity& t, const cinterface::tkeyline& k) {
  const std::vector<std::string_view> words = cinterface::keyrestwords(k, 1);
  if (words.empty()) return;
  int32_t n = 0;
  cinterface::readkeyword(k.key, words.front(), n);
  const int32_t offered = omp_get_max_threads();
  if (n < 1 || n > offered) n = offered;
  t.num_processors = n;
  omp_set_num_threads(t.num_processors);
}

// "im_angle:" and "plane_angle:": the in-plane and the plane orientations.
void readinplaneangles(tintensity& t, const cinterface::tkeyline& k) {
  readangles(k, "im_angle", t.alpha_0, t.alpha_end, t.alpha_step, t.n_alpha, t.axis);
}

void readplaneangles(tintensity& t, const cinterface::tkeyline& k) {
  readangles(k, "plane_angle", t.beta_0, t.beta_end, t.beta_step, t.n_beta, t.axis);
}

// A key whose value goes into one member as it reads.
template <auto Member>
void readmember(tintensity& t, const cinterface::tkeyline& k) {
  cinterface::readkeyvalue(k, t.*Member);
}

// The keys of the section, what reads each and which run modes use it. An
// analytic body's curve is a form factor: it takes no pair histogram (no
// self pairs, bins, chunks or saved orientations) and no threads; no
// computation takes "start_histogram:".
struct tintensitykey {
  cinterface::tconfigurekey use;
  void (*read)(tintensity&, const cinterface::tkeyline&);
};

using cinterface::kAnalyticRuns;
using cinterface::kBeadRuns;
using cinterface::kNoRun;

constexpr tintensitykey kIntensityKeys[] = {
    {{"background:", kAnalyticRuns | kBeadRuns, "0 0"}, readbackground},
    {{"scale_factor:", kAnalyticRuns | kBeadRuns, "0"}, readmember<&tintensity::scale_factor>},
    {{"q_0:", kAnalyticRuns | kBeadRuns, "0"}, readmember<&tintensity::q_0>},
    {{"q_max:", kAnalyticRuns | kBeadRuns, "0"}, readmember<&tintensity::q_max>},
    {{"fi:", kBeadRuns, "0"}, readmember<&tintensity::diagonal>},
    {{"points_profile:", kAnalyticRuns | kBeadRuns, "0"}, readmember<&tintensity::n_points_profile>},
    {{"im_angle:", kAnalyticRuns | kBeadRuns}, readinplaneangles},
    {{"plane_angle:", kAnalyticRuns | kBeadRuns}, readplaneangles},
    {{"step_histogram:", kBeadRuns, "0 0 0"}, readprecision},
    {{"max_subunits:", kBeadRuns, "0"}, readmember<&tintensity::divisor>},
    {{"start_histogram:", kNoRun, "0"}, readmember<&tintensity::start_histogram>},
    {{"range_save_data_degree:", kBeadRuns, "0 0"}, readsavesteps},
    {{"num_processors:", kBeadRuns, "0"}, readprocessors},
};

constexpr cinterface::tconfigurekey kHeader{"Input_Intensity", kAnalyticRuns | kBeadRuns};

// One key line of the section into the record; a key it does not know is
// passed over.
void readintensitykey(tintensity& t, const cinterface::tkeyline& k) {
  for (const tintensitykey& entry : kIntensityKeys) {
    if (k.key != entry.use.key) continue;
    entry.read(t, k);
    return;
  }
}

// The first of the counted lines whose key is "Input_Intensity": its 0-based
// index, or -1.
int32_t findintensityheader(const std::vector<std::string>& text, int32_t lines) {
  const int32_t n = std::min(lines, static_cast<int32_t>(text.size()));
  for (int32_t i = 0; i < n; ++i)
    if (cinterface::splitkeyline(text[static_cast<size_t>(i)], cinterface::kSectionWidth).key == kHeader.key)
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
  return {{header + 1, kSectionLines}};
}

bool readinfileintenstiy(tintensity& in_intensity, const std::array<double, 3>& intensity_disp,
                         double radius_physical, double elect_normal, int32_t lines) {
  tintensity& t = in_intensity;
  startsettings(t, intensity_disp, radius_physical, elect_normal);

  const auto text = cinterface::openconfigure();
  if (!text) {
    genericfunctions::report_open_failure(cinterface::kConfigureFile);
    cinterface::stopconfigureunopenable();
  }
  const int32_t available = static_cast<int32_t>(text->size());
  const int32_t header = findintensityheader(*text, lines);
  if (header < 0) {
    kit::say(" Problems for read intesity parameters in file configure.dat ");
    return false;
  }

  int32_t lines_read = header + 1;
  for (int32_t r = 0; r < kSectionLines && lines_read < available; ++r) {
    const std::string& line = (*text)[static_cast<size_t>(lines_read)];
    ++lines_read;
    const cinterface::tkeyline k = cinterface::splitkeyline(line, cinterface::kSectionWidth);
    if (k.key.empty()) continue;
    readintensitykey(t, k);
  }
  return true;
}

void readintenstiyecran(tintensity& in_intensity, const std::array<double, 3>& intensity_disp, double, double,
                        double divisor) {
  startvalues(in_intensity, intensity_disp);
  in_intensity.divisor = divisor;
}

}  // namespace intensity
