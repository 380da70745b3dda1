// Writer of the parameter-adjustment file.
#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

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

// The keys whose lines the writer owns: the settings it writes, and
// n_dimensions:, since its blocks always have four columns.
constexpr std::array<std::string_view, 5> kWrittenSettings = {"n_interactions:", "fit_restriction:",
                                                              "opt_automatic:", "n_parameters:", "n_dimensions:"};
constexpr std::array<std::string_view, 6> kWrittenBlocks = {"parameters:", "restriction_min:", "restriction_max:",
                                                            "maska:",      "temp_min:",        "temp_max:"};

bool among(std::string_view key, std::span<const std::string_view> keys) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

bool blank(std::string_view line) {
  return std::all_of(line.begin(), line.end(), [](char c) { return kit::is_blank_or_tab(c); });
}

// A row of a block: a line that is neither blank, nor shaped like a key, nor
// a comment.
bool blockrow(std::string_view line) {
  if (blank(line) || kit::key_shape(line)) return false;
  return kit::trim_leading(line).front() != '#';
}

// Which lines of the old file the writer owns and replaces: the lines of
// its settings (and the empty line its layout puts after n_parameters:),
// and each block: its header, its rows and one blank line closing it. True
// for each line owned.
std::vector<bool> ownedlines(const std::vector<std::string_view>& texts) {
  std::vector<bool> owned(texts.size(), false);
  for (size_t i = 0; i < texts.size(); ++i) {
    const std::string_view key = kit::split_key_and_rest(texts[i]).key;
    if (among(key, kWrittenSettings)) {
      owned[i] = true;
      if (key == "n_parameters:" && i + 1 < texts.size() && texts[i + 1].empty()) owned[++i] = true;
    } else if (among(key, kWrittenBlocks)) {
      owned[i] = true;
      while (i + 1 < texts.size() && blockrow(texts[i + 1])) owned[++i] = true;
      if (i + 1 < texts.size() && blank(texts[i + 1])) owned[++i] = true;
    }
  }
  return owned;
}

// `layout` (lines ending in LF) with `end` as the line end of every line.
void appendlines(std::string& out, std::string_view layout, std::string_view end) {
  if (end == "\n") {
    out += layout;
    return;
  }
  for (char c : layout) {
    if (c == '\n') {
      out += end;
    } else {
      out += c;
    }
  }
}

// The new file: the old one with the layout in place of the lines the writer
// owns (where the first of them stood, or at the end), every other line kept
// byte for byte, the written lines in the file's own line end, and the
// byte-order mark the file starts with kept.
std::string mergedfile(const std::vector<kit::RawLine>& old, std::string_view layout) {
  std::vector<std::string_view> texts;
  texts.reserve(old.size());
  for (const kit::RawLine& l : old) texts.push_back(texts.empty() ? kit::without_byte_order_mark(l.text) : l.text);
  const bool mark = !old.empty() && texts.front().size() != old.front().text.size();
  const std::string_view end = kit::line_end_of(old);
  const std::vector<bool> owned = ownedlines(texts);
  std::string out;
  if (mark) out += kit::kByteOrderMark;
  bool placed = false;
  for (size_t i = 0; i < texts.size(); ++i) {
    // A file of nothing but a byte-order mark has no line to keep.
    if (texts[i].empty() && old[i].end.empty()) continue;
    if (owned[i]) {
      if (!placed) appendlines(out, layout, end);
      placed = true;
      continue;
    }
    out += texts[i];
    // A last line without a line end gets one when the layout follows it.
    out += !old[i].end.empty() ? std::string_view(old[i].end) : (placed ? "" : end);
  }
  if (!placed) appendlines(out, layout, end);
  return out;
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
  // The lines the writer does not own stay; a file that is there but cannot
  // be read is not replaced.
  std::error_code ec;
  std::optional<std::vector<kit::RawLine>> old = kit::read_raw_lines(name);
  if (!old && std::filesystem::exists(name, ec)) kit::stop_unreadable(name);
  kit::rewrite_file(name, mergedfile(old.value_or(std::vector<kit::RawLine>{}), buffer));
}

}  // namespace nrecipes01
