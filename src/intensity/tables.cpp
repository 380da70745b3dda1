/*
 * Turns histograms and intensity curves into table files and loads a saved histogram back into the
 * record. Most writers gather their columns in a temporary matrix, the abscissa first, and pass it
 * to the matrix file routines; the pair writer streams its lines instead. File names are built in
 * one place, so a histogram saved under a base name is found again by the reader.
 */
#include "intensity/tables.hpp"

#include <limits>

#include "angles/degrees.hpp"
#include "intensity/grids.hpp"
#include "runtime/files.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/text.hpp"
#include "util/allocation.hpp"
#include "util/binary_files.hpp"
#include "util/matrix_file_names.hpp"
#include "util/matrix_files.hpp"

namespace intensity {

namespace {

bool orientationcolumns(int32_t mode) { return mode == 5 || mode == 7 || mode == 8; }

// One file of two 16-character scientific fields per line.
// The table can hold as many lines as histogram bins, so it is streamed.
void writepairs(std::string_view title, const kit::ArrayR8& x, const kit::ArrayR8& y, int64_t n) {
  kit::OutFile out(genericfunctions::matrix_file_path(title), genericfunctions::open_failure(title));
  for (int32_t i = 1; i <= n; ++i) {
    out.write('\n');
    out.write(kit::fmt::ES(x(i), 16, 8, 3));
    out.write(' ');
    out.write(kit::fmt::ES(y(i), 16, 8, 3));
    out.write(' ');
  }
  // Each pair begins with its own line break, so this one ends the last line. With no points the
  // file holds a single line break.
  out.write('\n');
  out.close();
}

}  // namespace

std::string basefilename(std::string_view prefix, std::string_view file_pattern_out, std::string_view suffix) {
  std::string name(prefix);
  // Cutting at the first blank drops the padding of a base name: "run1   " with "H-" and ".dat"
  // gives "H-run1.dat".
  name += kit::upto_first_blank(file_pattern_out);
  name += suffix;
  return name;
}

void printfile(std::string_view title, const kit::ArrayR8& x, const kit::ArrayR8& y, int32_t in_option) {
  if (in_option != 1 && in_option != 2) return;
  // The loop indexes y by the length of x, so unequal lengths must stop here.
  kit::check(x.length() == y.length(), "printfile: x and y of one length");
  kit::MatrixR8 m;
  genericfunctions::allocatematrix(m, x.length(), 2);
  for (int32_t i = 1; i <= x.length(); ++i) {
    m(i, 1) = x(i);
    m(i, 2) = y(i);
  }
  if (in_option == 1) {
    genericfunctions::writematrixinfile(m, title);
  } else {
    genericfunctions::writematrixinfilebin(m, title);
  }
  genericfunctions::deallocater8matrix(m);
}

int32_t intensitycolumns(const tintensity& in_intensity) {
  const tintensity& t = in_intensity;
  if (!orientationcolumns(t.tip_debye)) return 1;
  // Negative counts become 0, otherwise -2 and -3 would pass as 6 orientations. The 64-bit
  // operands keep the product exact for the check: 46341 by 46341 exceeds the 32-bit limit and is
  // refused.
  const int64_t na = t.n_alpha > 0 ? t.n_alpha : 0;
  const int64_t nb = t.n_beta > 0 ? t.n_beta : 0;
  // The table's columns, q among them, are counted in 32 bits.
  kit::check(na * nb < std::numeric_limits<int32_t>::max(), "intensitycolumns: the orientations fit the table");
  return na * nb > 0 ? static_cast<int32_t>(na * nb) : 1;
}

void printfile2d(std::string_view title, const kit::ArrayR8& x, const kit::BlocR8& y,
                 const tintensity& in_intensity) {
  const tintensity& t = in_intensity;
  const int32_t nq = x.length();
  const int32_t na = t.n_alpha > 0 ? t.n_alpha : 0;
  const int32_t nb = t.n_beta > 0 ? t.n_beta : 0;
  const int32_t cols = 1 + intensitycolumns(t);
  kit::MatrixR8 m;
  genericfunctions::allocatematrix(m, nq + 2, cols);
  for (int32_t i = 1; i <= nq; ++i) m(i + 2, 1) = x(i);
  // Orientations the table or the array does not hold stay out.
  const int32_t ya = y.allocated() ? y.extent(2) : 0;
  const int32_t yb = y.allocated() ? y.extent(3) : 0;
  const int32_t yq = y.allocated() ? y.extent(1) : 0;
  for (int32_t b = 0; b < nb; ++b)
    for (int32_t a = 0; a < na; ++a) {
      // The in-plane index runs fastest: with na = 3, a = 1 and b = 2 fall in column 9. In modes
      // with a single intensity column only a = 0, b = 0 passes the next test.
      const int32_t col = 2 + a + b * na;
      if (col > cols) continue;
      m(1, col) = math::rad2degreer8(a * t.alpha_step + t.alpha_0);
      m(2, col) = math::rad2degreer8(b * t.beta_step + t.beta_0);
      if (a >= ya || b >= yb) continue;
      for (int32_t i = 1; i <= nq && i <= yq; ++i) m(i + 2, col) = y(i, a + 1, b + 1);
    }
  genericfunctions::writematrixinfile(m, title);
  genericfunctions::deallocater8matrix(m);
}

void readhistdistance(tintensity& in_intensity, std::string_view file_pattern_out) {
  tintensity& t = in_intensity;
  const std::string name = basefilename("H-", file_pattern_out, ".dat");
  const int32_t na = t.n_alpha > 0 ? t.n_alpha : 0;
  kit::MatrixR8 work;
  if (!genericfunctions::readmatrixfile(work, name, t.n_cannals, na + 1, genericfunctions::kWholeLine))
    kit::stop("*** ERROR: " + name + " is not a text distance histogram - readHistDistance() ***");
  // Runs before the copy, so that the length test below sees hist_bins as this call leaves it and
  // the bins read from the file have the last word.
  loadhistogramdistance(t);
  const int32_t rows = work.rows();
  // Only a shorter array is reallocated; a longer one keeps its length, and just its first rows
  // are overwritten.
  if (t.hist_bins.length() < rows) genericfunctions::allocater8array(t.hist_bins, rows);
  genericfunctions::allocatematrix(t.vector_matrix, rows, na);
  for (int32_t i = 1; i <= rows; ++i) {
    t.hist_bins(i) = work(i, 1);
    kit::say("cp H ", i, "of", rows);
    for (int32_t j = 1; j <= na; ++j) t.vector_matrix(i, j) = work(i, j + 1);
  }
  genericfunctions::deallocater8matrix(work);
}

void printfile2d_step(std::string_view title, const kit::ArrayR8& x, const kit::MatrixR8& y,
                      int32_t in_step_column) {
  const int32_t c = y.cols();
  int32_t k = 1, m = c;
  if (c > 50) {
    k = in_step_column > 0 ? in_step_column : 1;
    // Integer division drops the incomplete last step: 120 columns with a step of 25 give m = 4,
    // columns 25, 50, 75 and 100. A step wider than the table leaves x alone.
    m = c / k;
  }
  const int32_t rows = y.rows();
  kit::MatrixR8 out;
  genericfunctions::allocatematrix(out, rows, m + 1);
  for (int32_t i = 1; i <= rows; ++i) {
    out(i, 1) = x(i);
    for (int32_t j = 1; j <= m; ++j) out(i, j + 1) = y(i, j * k);
  }
  genericfunctions::writematrixinfile(out, title);
  genericfunctions::deallocater8matrix(out);
}

void printfiledataintensity(const tintensity& o_intensity, float, std::string_view title1,
                            std::optional<std::string_view> title2) {
  const tintensity& t = o_intensity;
  // The count is cut to the shorter array, so neither is read past its end: 200 points with 150 q
  // values and 100 intensities write 100 lines.
  int64_t n = t.n_points_profile;
  if (n > t.q.length()) n = t.q.length();
  if (n > t.intensity.length()) n = t.intensity.length();
  writepairs(title1, t.q, t.intensity, n);
  if (title2 && t.n_cannals > 0) {
    int64_t nb = t.n_cannals;
    if (nb > t.hist_bins.length()) nb = t.hist_bins.length();
    if (nb > t.hist_distances.length()) nb = t.hist_distances.length();
    writepairs(*title2, t.hist_bins, t.hist_distances, nb);
  }
}

}  // namespace intensity
