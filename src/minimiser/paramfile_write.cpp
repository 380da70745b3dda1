// Writer of the parameter-adjustment file.
#include <string>

#include "angles/degrees.hpp"
#include "minimiser/paramfile.hpp"
#include "runtime/files.hpp"
#include "runtime/format.hpp"
#include "runtime/keyline.hpp"
#include "runtime/stop.hpp"
#include "runtime/text.hpp"
#include "util/errormensagens.hpp"

namespace nrecipes01 {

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
  const std::string name(kit::trim_trailing(title));
  // A file the user began with a byte-order mark keeps it.
  if (kit::starts_with_byte_order_mark(name)) buffer.insert(0, kit::kByteOrderMark);
  kit::rewrite_file(name, buffer);
}

}  // namespace nrecipes01
