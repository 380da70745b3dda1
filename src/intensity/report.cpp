/*
 * Formats a run's settings and results as fixed-width text and adds them to the run report. The
 * lines are first gathered in a vector, then joined into one block, so the file is written once,
 * at the end. The record is only read, so its values must be final before the call.
 */
#include "intensity/report.hpp"

#include <filesystem>
#include <system_error>
#include <vector>

#include "runtime/files.hpp"
#include "runtime/format.hpp"
#include "runtime/text.hpp"
#include "util/matrix_file_names.hpp"

namespace intensity {

namespace {

namespace f = kit::fmt;

// One number in the report's scientific layout: 15 columns, the first one
// the sign's.
std::string sci15(double v) { return f::ES(v, 15, 7, 3); }

}  // namespace

// A title "run1 test" gives "parameters_run1.dat"; titles that differ only after the first blank
// share one report.
std::string reportfilename(std::string_view in_title) {
  return "parameters_" + std::string(kit::upto_first_blank(in_title)) + ".dat";
}

void writeintensityparameters(const tintensity& in_intensity, std::string_view in_title,
                              const kit::MatrixR8& in_matrix, int32_t tip, const kit::MatrixR8&, int32_t,
                              const kit::ArrayR8*) {
  const tintensity& t = in_intensity;
  const std::string empty = " ";
  const std::string blankline = "  ";  // a free-format line of one blank text
  std::vector<std::string> b = {empty, empty, empty, " " + std::string(67, '*'),
                                " ---- INTENSITY PARAMETERS ---------------------------", blankline};
  b.push_back(" q(0):" + f::F(t.q_0, 5, 2) + "; q(max):" + f::F(t.q_max, 5, 2) +
              "; n points for profile:" + f::I(t.n_points_profile, 4));
  b.push_back(blankline);
  b.push_back(" Intensity curve: Background = " + f::F(t.background, 15, 6) +
              "; Scale factor = " + f::F(t.scale_factor, 15, 6));
  b.push_back(blankline);
  b.push_back(" Intensity Image Background = " + sci15(t.background_img));
  b.push_back(blankline);
  b.push_back(" Values: Density electronic normalized = " + sci15(t.elect_normal));
  b.push_back(blankline);
  if (tip == 2) {
    b.push_back(empty);
    // A table without a bead-count column (the analytic dimensions) lists
    // no size groups.
    const int32_t groups = in_matrix.cols() >= 3 ? in_matrix.rows() : 0;
    for (int32_t i = 1; i <= groups; ++i) {
      b.push_back(" The model had: " + f::F(in_matrix(i, 3), 12, 0) + " Subunits. ");
      b.push_back(blankline);
    }
    b.push_back(empty);
    // After makehistpolydis this is the stretched maximum, its 1.03 margin included.
    b.push_back(" Maximum ditance: " + f::F(t.max_distance, 12, 5));
    b.push_back(empty);
    // The point image code overwrites divide_hist for each size group, so the chunk count
    // describes the last group alone.
    b.push_back(" The total of positions is (" + f::I(t.n_positions, 8) + "). The last model was divided into " +
                f::I(t.divide_hist, 5) + " histograms.");
    b.push_back(empty);
    b.push_back(" Number of processors used: " + f::I(t.num_processors, 3));
  }
  // Bodies 117 to 122 of the analytic road get their part here.
  b.push_back(empty);
  b.push_back(empty);
  b.push_back(empty);

  const std::string path = reportfilename(in_title);
  const auto old = kit::read_lines(path);
  std::string block;
  // Newlines go between lines only, so the block does not end with one of its own.
  for (size_t i = 0; i < b.size(); ++i) {
    if (i > 0) block += '\n';
    block += b[i];
  }
  std::error_code ec;
  // An empty result from read_lines can mean a missing or an unreadable file. Only a missing one
  // may be started afresh; an existing unreadable one goes straight to the failure report, without
  // a write attempt. The error code keeps exists from throwing.
  const bool readable = old.has_value() || !std::filesystem::exists(path, ec);
  if (!readable || !kit::write_line_as_last(path, old ? old->size() : 0, block))
    genericfunctions::report_open_failure(path);
}

}  // namespace intensity
