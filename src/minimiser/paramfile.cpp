// Reader and writer of the parameter-adjustment file.
#include "minimiser/paramfile.hpp"

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "angles/degrees.hpp"
#include "runtime/files.hpp"
#include "runtime/format.hpp"
#include "runtime/read.hpp"
#include "runtime/stop.hpp"
#include "runtime/text.hpp"
#include "util/allocation.hpp"
#include "util/errormensagens.hpp"

namespace nrecipes01 {

namespace {

constexpr size_t kLineLen = 300;  // characters of a line the reader sees
constexpr int32_t kKeyLines = 11;
constexpr int32_t kMaxRows = 999;  // the widest row count the writer's I3 holds

[[noreturn]] void bad_definition(const std::string& name) {
  genericfunctions::errormensagens(4, name);
  kit::check_failed("code 4 returned");
}

// The six matrices of a file, in the order the key table names them.
enum Block { kParams, kRestMin, kRestMax, kMask, kTempMin, kTempMax, kBlocks };
constexpr std::array<std::string_view, kBlocks> kBlockKeys = {"parameters:", "restriction_min:", "restriction_max:",
                                                              "maska:",      "temp_min:",        "temp_max:"};

struct FileReader {
  const std::vector<std::string>& lines;
  size_t next = 0;

  // The next line, cut to the characters the reader sees; false at the end.
  bool line(std::string_view& out) {
    if (next >= lines.size()) return false;
    out = std::string_view(lines[next++]);
    if (out.size() > kLineLen) out = out.substr(0, kLineLen);
    return true;
  }
};

// Characters from..to (1-based) of a line, as far as the line reaches.
std::string_view columns(std::string_view line, size_t from, size_t to) {
  if (line.size() < from) return {};
  return line.substr(from - 1, std::min(to, line.size()) - from + 1);
}

// A finite free-format real standing wholly in `field`.
bool read_real(std::string_view field, double& v) {
  double x = std::numeric_limits<double>::quiet_NaN();
  kit::ListReader rd(field);
  if (!rd.get(x) || !std::isfinite(x)) return false;
  v = x;
  return true;
}

template <class T>
void read_scalar(std::string_view value, T& target) {
  T v{};
  kit::ListReader rd(value);
  if (rd.get(v)) target = v;
}

std::string row_error(std::string_view key, int32_t i) {
  return std::string(key) + " row " + std::to_string(i) + " - readParamMinFile";
}

// n_rows row lines of four value fields and the closing line; columns 1 to 3
// are angles in degrees, turned into radians as product first, then the
// division.
void readmatrix(FileReader& in, std::string_view key, kit::MatrixR8& m, int32_t n_rows, int32_t n_dim) {
  genericfunctions::allocatematrix(m, n_rows, n_dim);
  std::string_view line;
  for (int32_t i = 1; i <= n_rows; ++i) {
    if (!in.line(line)) bad_definition(row_error(key, i));
    for (int32_t j = 1; j <= n_dim; ++j) {
      const size_t from = 10 + 16 * static_cast<size_t>(j - 1);
      double v = 0.0;
      if (!read_real(columns(line, from, from + 14), v)) bad_definition(row_error(key, i));
      m(i, j) = j <= 3 ? math::degree2radr8(v) : v;
    }
  }
  in.line(line);  // the closing line; a file may end without it
}

void readlmatrix(FileReader& in, std::string_view key, kit::MatrixL& m, int32_t n_rows, int32_t n_dim) {
  genericfunctions::allocatelmatrix(m, n_rows, n_dim);
  std::string_view line;
  for (int32_t i = 1; i <= n_rows; ++i) {
    if (!in.line(line)) bad_definition(row_error(key, i));
    for (int32_t j = 1; j <= n_dim; ++j) {
      const size_t at = 10 + 2 * static_cast<size_t>(j - 1);
      const char c = line.size() >= at ? line[at - 1] : ' ';
      if (c == 'T' || c == 't') {
        m(i, j) = true;
      } else if (c == 'F' || c == 'f') {
        m(i, j) = false;
      } else {
        bad_definition(row_error(key, i));
      }
    }
  }
  in.line(line);
}

// One row in degrees, copied to every edge: all four columns converted, the
// length column by one product with the radians per degree.
void readtemperature(FileReader& in, std::string_view key, kit::MatrixR8& m, int32_t n_rows, int32_t n_dim) {
  kit::MatrixR8 row;
  readmatrix(in, key, row, 1, n_dim);
  genericfunctions::allocatematrix(m, n_rows, n_dim);
  for (int32_t i = 1; i <= n_rows; ++i) {
    for (int32_t j = 1; j <= n_dim; ++j) m(i, j) = j <= 3 ? row(1, j) : math::degree2radr8_factor(row(1, j));
  }
}

// creatematrix / createlmatrix: every row equal to `values`.
void creatematrix(kit::MatrixR8& m, int32_t n_rows, const std::array<double, 4>& values) {
  genericfunctions::allocatematrix(m, n_rows, 4);
  for (int32_t i = 1; i <= n_rows; ++i)
    for (int32_t j = 1; j <= 4; ++j) m(i, j) = values[static_cast<size_t>(j - 1)];
}
void createlmatrix(kit::MatrixL& m, int32_t n_rows, const std::array<bool, 4>& values) {
  genericfunctions::allocatelmatrix(m, n_rows, 4);
  for (int32_t i = 1; i <= n_rows; ++i)
    for (int32_t j = 1; j <= 4; ++j) m(i, j) = values[static_cast<size_t>(j - 1)];
}

double rad_r4(float degrees) { return static_cast<double>(math::degree2radr4(degrees)); }

void automatic_setup(tparamadjust& r, int32_t n_rows, kit::MatrixR8& params, kit::MatrixR8& rmin,
                     kit::MatrixR8& rmax, kit::MatrixL& mask, kit::MatrixR8& tmin, kit::MatrixR8& tmax) {
  r.kind_auto = 1;
  r.step_auto = 1;
  r.n_dim = 4;
  r.n_params = n_rows;
  automaticparammatrices(n_rows, params, rmin, rmax, mask, tmin, tmax);
}

bool fits_field(const std::string& s) { return s.find('*') == std::string::npos; }

// A key line: the key is the text before the first blank and the value text
// what follows it. The line as the reader sees it is blank-padded to 300
// characters, so a shorter line without a blank is all key; 300 characters
// without one give an empty key.
struct KeyLine {
  std::string_view key, value;
};
KeyLine split_key_line(std::string_view line) {
  const size_t blank = line.find(' ');
  if (blank != std::string_view::npos) return {line.substr(0, blank), line.substr(blank + 1)};
  if (line.size() < kLineLen) return {line, {}};
  return {};
}

// The lines of the parameter file; a file that cannot be opened stops the
// run.
std::vector<std::string> param_file_lines(std::string_view title) {
  const std::string name(kit::trim_trailing(title));
  auto lines = kit::read_lines(name);
  if (!lines) {
    genericfunctions::errormensagens(1, kit::fixed(title, kit::kFileNameLen));
    kit::stop("-------------- ERROR: " + name + " cannot be opened. ---------------------");
  }
  return std::move(*lines);
}

// What the key lines give beside the record's scalars: the six matrices and
// which of them stand, the precision, the automatic flag and whether the
// interaction count was given.
struct ParamFileContents {
  tparamadjust& r;
  std::optional<int32_t> n_parameters;  // the caller's edge count, for the automatic set-up
  int32_t precision = 6;
  kit::MatrixR8 params, rmin, rmax, tmin, tmax;
  kit::MatrixL mask;
  std::array<bool, kBlocks> have{};
  int32_t automatic = 0;
  bool have_inter = false;

  ParamFileContents(tparamadjust& record, std::optional<int32_t> edges) : r(record), n_parameters(edges) {}

  // The keys honoured in every file; false for any other key.
  bool take_setting(std::string_view key, std::string_view value) {
    if (key == "kind_Min:") {
      read_scalar(value, r.kind_min);
    } else if (key == "n_interactions:") {
      int32_t v = 0;
      kit::ListReader rd(value);
      if (rd.get(v)) {
        r.n_inter = v;
        have_inter = true;
      }
    } else if (key == "n_interactions4temp:") {
      read_scalar(value, r.n_inter4temp);
    } else if (key == "fit_restriction:") {
      double v = r.fit_rest;
      read_scalar(value, v);
      // A threshold that is no finite number ends no annealing as meant, and
      // the writer's F10.3 field must be able to give it back.
      if (!std::isfinite(v) || !fits_field(kit::fmt::F(v, 10, 3))) bad_definition("fit_restriction:");
      r.fit_rest = v;
    } else if (key == "precision:") {
      read_scalar(value, precision);
    } else if (key == "opt_automatic:") {
      take_automatic(value);
    } else {
      return false;
    }
    return true;
  }

  // The automatic flag; 1 builds every matrix from the automatic defaults
  // with the caller's edge count as rows.
  void take_automatic(std::string_view value) {
    read_scalar(value, automatic);
    r.kind_auto = automatic;
    if (automatic != 0 && automatic != 1) bad_definition("opt_automatic:");
    if (automatic != 1) return;
    kit::check(n_parameters.has_value(), "readParamMinFile: the automatic set-up needs the edge count");
    if (*n_parameters < 1 || *n_parameters > kMaxRows) bad_definition("n_parameters:");
    automatic_setup(r, *n_parameters, params, rmin, rmax, mask, tmin, tmax);
    have.fill(true);
  }

  // The row count or the column count (the first 14 characters of the
  // value).
  void take_count(std::string_view key, std::string_view value) {
    int32_t& target = key == "n_parameters:" ? r.n_params : r.n_dim;
    read_scalar(value.substr(0, std::min<size_t>(14, value.size())), target);
    if (key == "n_dimensions:" && r.n_dim != 4) bad_definition("n_dimensions:");
    if (key == "n_parameters:" && (r.n_params < 0 || r.n_params > kMaxRows)) bad_definition("n_parameters:");
  }

  // The block the key names, read from the lines that follow it; any other
  // key is passed over.
  void take_block(FileReader& in, std::string_view key) {
    for (int b = 0; b < kBlocks; ++b) {
      if (key != kBlockKeys[static_cast<size_t>(b)]) continue;
      if (r.n_params < 1) bad_definition("n_parameters: must come before the blocks - readParamMinFile");
      switch (b) {
        case kParams: readmatrix(in, key, params, r.n_params, r.n_dim); break;
        case kRestMin: readmatrix(in, key, rmin, r.n_params, r.n_dim); break;
        case kRestMax: readmatrix(in, key, rmax, r.n_params, r.n_dim); break;
        case kMask: readlmatrix(in, key, mask, r.n_params, r.n_dim); break;
        case kTempMin: readtemperature(in, key, tmin, r.n_params, r.n_dim); break;
        case kTempMax: readtemperature(in, key, tmax, r.n_params, r.n_dim); break;
        default: break;
      }
      have[static_cast<size_t>(b)] = true;
      return;
    }
  }

  // A cage never annealed must not be written as if it had been fitted: the
  // interaction count and every block must stand, all blocks with one row
  // count.
  void check_complete() const {
    if (!have_inter) bad_definition("n_interactions: missing - readParamMinFile");
    for (int b = 0; b < kBlocks; ++b) {
      if (!have[static_cast<size_t>(b)]) {
        bad_definition(std::string(kBlockKeys[static_cast<size_t>(b)]) +
                       " block missing (only the first eleven key lines are read) - readParamMinFile");
      }
    }
    for (const kit::MatrixR8* m : {&params, &rmin, &rmax, &tmin, &tmax}) {
      if (m->rows() != mask.rows()) bad_definition("n_parameters: changed between the blocks - readParamMinFile");
    }
  }
};

}  // namespace

void automaticparammatrices(int32_t n_rows, kit::MatrixR8& params, kit::MatrixR8& rmin, kit::MatrixR8& rmax,
                            kit::MatrixL& mask, kit::MatrixR8& tmin, kit::MatrixR8& tmax) {
  creatematrix(params, n_rows, {0.0, 0.0, 0.0, 0.0});
  creatematrix(rmin, n_rows, {rad_r4(-90.0f), rad_r4(-11.0f), rad_r4(-11.0f), -10.0});
  creatematrix(rmax, n_rows, {rad_r4(90.0f), rad_r4(11.0f), rad_r4(11.0f), 10.0});
  createlmatrix(mask, n_rows, {true, false, false, false});
  const double t10 = rad_r4(10.0f);
  const double t100 = rad_r4(100.0f);
  creatematrix(tmin, n_rows, {t10, t10, t10, t10});
  creatematrix(tmax, n_rows, {t100, t100, t100, t100});
}

void readparamminfile(tparamadjust& in_param_adjust, std::string_view title, std::optional<int32_t> n_parameters,
                      std::optional<int32_t> in_option) {
  (void)in_option;  // the point-file hull gets the same automatic bounds
  tparamadjust& r = in_param_adjust;
  const std::vector<std::string> lines = param_file_lines(title);
  r.kind_min = 2;
  r.n_inter4temp = 100;
  r.n_dim = 4;
  r.step_auto = 5;

  ParamFileContents c(r, n_parameters);
  FileReader in{lines};
  std::string_view line;
  for (int32_t k = 1; k <= kKeyLines && in.line(line); ++k) {
    const auto [key, value] = split_key_line(line);
    if (c.take_setting(key, value)) continue;
    if (c.automatic != 0) continue;  // count and block lines are not honoured in an automatic file
    if (key == "n_parameters:" || key == "n_dimensions:") {
      c.take_count(key, value);
    } else {
      c.take_block(in, key);
    }
  }
  c.check_complete();
  initparamadjust(r, c.mask, c.rmin, c.rmax, c.precision, c.tmin, c.tmax, c.params, &c.params);
}

std::optional<FitSettings> read_fit_settings(std::string_view title) {
  const auto lines = kit::read_lines(std::string(kit::trim_trailing(title)));
  if (!lines) return std::nullopt;
  FitSettings s;
  bool have_inter = false;
  for (const std::string& full : *lines) {
    const std::string_view line = std::string_view(full).substr(0, std::min(full.size(), kLineLen));
    const auto [key, value] = split_key_line(line);
    if (key == "n_interactions:") {
      kit::ListReader rd(value);
      have_inter = rd.get(s.n_inter) || have_inter;
    } else if (key == "fit_restriction:") {
      read_scalar(value, s.fit_rest);
    }
  }
  if (!have_inter) return std::nullopt;
  return s;
}

namespace {

void append_matrix_row(std::string& b, int32_t row, const double* values, int32_t n_dim) {
  b += kit::fmt::I(row, 3);
  b += "      ";
  for (int32_t j = 1; j <= n_dim; ++j) {
    const double v = values[j - 1];
    b += kit::fmt::ES(j <= 3 ? math::rad2degreer8(v) : v, 15, 7, 3);
    b += ' ';
  }
  b += '\n';
}

void append_matrix(std::string& b, std::string_view header, const kit::MatrixR8& m, int32_t n_rows,
                   int32_t n_dim) {
  b += header;
  b += '\n';
  double row[4] = {};
  kit::check(n_dim <= 4, "writeParamMinFile: more than four columns");
  for (int32_t i = 1; i <= n_rows; ++i) {
    for (int32_t j = 1; j <= n_dim; ++j) row[j - 1] = m(i, j);
    append_matrix_row(b, i, row, n_dim);
  }
}

// The first edge's temperatures with every column in degrees: the length
// column is turned here, the angle columns by the row rule.
void append_temperature(std::string& b, std::string_view header, const kit::MatrixR8& m, int32_t n_dim) {
  b += header;
  b += '\n';
  double row[4] = {};
  kit::check(n_dim <= 4, "writeParamMinFile: more than four columns");
  for (int32_t j = 1; j <= n_dim; ++j) row[j - 1] = j <= 3 ? m(1, j) : math::rad2degreer8(m(1, j));
  append_matrix_row(b, 1, row, n_dim);
}

}  // namespace

void format_paramminfile(const tparamadjust& in_param_adjust, std::string& b) {
  const tparamadjust& r = in_param_adjust;
  const int32_t n = r.n_params;
  const int32_t d = r.n_dim;
  const FitSettings written = r.written_settings.value_or(FitSettings{r.n_inter, r.fit_rest});
  b.clear();
  b += "n_interactions: ";
  b += kit::fmt::I(written.n_inter, 12);
  b += "    # number of interaction (n>0) to start model minimization\n";
  b += "fit_restriction: ";
  b += kit::fmt::F(written.fit_rest, 10, 3);
  b += "    # Value to restrict the fit minimization\n";
  b += "opt_automatic: ";
  b += kit::fmt::I(0, 3);
  b += "                # flag to automatically start minimization procedure \n";
  b += "n_parameters: ";
  b += kit::fmt::I(n, 3);
  b += "            # number of parameters (same number of edge by geometry) to minimize\n";
  b += '\n';
  append_matrix(b,
                "parameters:  # Value of parameters to minimize, columns 1 to 3  are in degrees and 4 in "
                "angstroms",
                r.params_ref_r8, n, d);
  b += " \n";
  append_matrix(b,
                "restriction_min:  # Value of the minimum allowed of parameters, columns 1 to 3  are in degrees "
                "and 4 in angstroms",
                r.rest_min, n, d);
  b += " \n";
  append_matrix(b,
                "restriction_max:  # Value of the maximum allowed of parameters, columns 1 to 3  are in degrees "
                "and 4 in angstroms",
                r.rest_max, n, d);
  b += " \n";
  b += "maska:   # mask to minimize or not (T: true and F: false), the parameters (edges) \n";
  for (int32_t i = 1; i <= n; ++i) {
    b += kit::fmt::I(i, 3);
    b += "      ";
    for (int32_t j = 1; j <= d; ++j) b += r.mask(i, j) ? "T " : "F ";
    b += '\n';
  }
  b += " \n";
  append_temperature(b,
                     "temp_min:   # final temperature of cooling used in minimization procedure (Simulated "
                     "Annealing)",
                     r.temp_min, d);
  b += " \n";
  append_temperature(b,
                     "temp_max:   # start temperature of cooling used in minimization procedure (Simulated "
                     "Annealing)",
                     r.temp_max, d);
  b += "    \n";
}

void writeparamminfile(const tparamadjust& in_param_adjust, std::string_view title) {
  // One buffer for every write of the run: a rewrite at each new best reuses
  // its capacity.
  thread_local std::string buffer;
  format_paramminfile(in_param_adjust, buffer);
  kit::rewrite_file(std::string(kit::trim_trailing(title)), buffer);
}

}  // namespace nrecipes01
