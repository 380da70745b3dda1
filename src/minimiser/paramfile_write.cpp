// Writer of the parameter-adjustment file.
#include <algorithm>
#include <array>
#include <filesystem>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "angles/degrees.hpp"
#include "keylines/keyline.hpp"
#include "minimiser/paramfile.hpp"
#include "runtime/files.hpp"
#include "runtime/format.hpp"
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

// The index of the block `key` heads in kWrittenBlocks; none for any other key.
std::optional<size_t> blockindex(std::string_view key) {
  const auto at = std::find(kWrittenBlocks.begin(), kWrittenBlocks.end(), key);
  if (at == kWrittenBlocks.end()) return std::nullopt;
  return static_cast<size_t>(at - kWrittenBlocks.begin());
}

bool blank(std::string_view line) {
  return std::all_of(line.begin(), line.end(), [](char c) { return kit::is_blank_or_tab(c); });
}

// A row of a block: a line that is neither shaped like a key nor passed over
// (blank or a comment).
bool blockrow(std::string_view line) { return !passed_over_in_block(line) && !keylines::key_shape(line); }

// The rows the reader reads in a block: one in a temperature block (the
// last two of kWrittenBlocks), one for each edge in the others.
constexpr size_t kFirstTemperatureBlock = 4;
int32_t blockrows(size_t block, int32_t n_rows) { return block >= kFirstTemperatureBlock ? 1 : n_rows; }

// A comment or blank line of the old file between two rows of a block: the
// reader passes it over, and the rewrite keeps it after as many rows of the
// block as stood before it.
struct InsideLine {
  size_t line = 0;          // from 0
  int32_t rows_before = 0;  // the block's rows above it
};

// What becomes of each line of the old file: kept where it stands, owned
// (replaced by the layout), or kept inside its block.
struct OldLines {
  std::vector<bool> owned;
  std::vector<bool> inside;
  std::array<std::vector<InsideLine>, kWrittenBlocks.size()> inside_of;  // in the order of the file
};

// The block whose header stands on line `header`: its rows, the comment and
// blank lines between them and one blank line closing it. Such lines are the
// block's only where the reader passes them over: before the block's last
// row, the row after them labelled as the next. After the rows the block
// holds, only a row labelled as the next is one of its rows: any other line
// there (a note glued to the last row) is passed over by the reader and
// kept. Returns the block's last line.
size_t takeblock(const std::vector<std::string_view>& texts, size_t header, size_t block, int32_t n_rows,
                 OldLines& old) {
  const int32_t wanted = blockrows(block, n_rows);
  old.owned[header] = true;
  size_t last = header;
  int32_t rows = 0;
  std::vector<InsideLine> between;
  for (size_t j = header + 1; j < texts.size() && !keylines::key_shape(texts[j]); ++j) {
    if (!blockrow(texts[j])) {
      if (rows >= wanted) break;
      between.push_back({j, rows});
      continue;
    }
    if ((!between.empty() || rows >= wanted) && !row_labelled(texts[j], rows + 1)) break;
    for (const InsideLine& l : between) old.inside[l.line] = true;
    old.inside_of[block].insert(old.inside_of[block].end(), between.begin(), between.end());
    between.clear();
    old.owned[j] = true;
    ++rows;
    last = j;
  }
  if (last + 1 < texts.size() && blank(texts[last + 1])) old.owned[++last] = true;
  return last;
}

// Which lines of the old file the writer owns and replaces: the lines of
// its settings (and the empty line its layout puts after n_parameters:),
// and each block: its header, its rows and one blank line closing it. The
// comment and blank lines between a block's rows are kept inside it.
OldLines oldlines(const std::vector<std::string_view>& texts, int32_t n_rows) {
  OldLines old;
  old.owned.assign(texts.size(), false);
  old.inside.assign(texts.size(), false);
  for (size_t i = 0; i < texts.size(); ++i) {
    const std::string_view key = keylines::split_key_and_rest(texts[i]).key;
    if (among(key, kWrittenSettings)) {
      old.owned[i] = true;
      if (key == "n_parameters:" && i + 1 < texts.size() && texts[i + 1].empty()) old.owned[++i] = true;
    } else if (const std::optional<size_t> block = blockindex(key)) {
      i = takeblock(texts, i, *block, n_rows, old);
    }
  }
  return old;
}

// The layout (lines ending in LF) with `end` as the line end of every line,
// and after each row of a block the old file's lines kept inside it below
// as many rows, each with its own bytes; those below more rows than the
// layout writes come before the block's closing line.
void appendlayout(std::string& out, std::string_view layout, std::string_view end, const OldLines& old,
                  const std::vector<kit::RawLine>& raw, const std::vector<std::string_view>& texts) {
  constexpr size_t kNoBlock = kWrittenBlocks.size();
  std::array<size_t, kWrittenBlocks.size()> placed{};  // of each block's inside lines
  size_t block = kNoBlock;                              // the block being written
  int32_t rows = 0;
  auto place_inside = [&](int32_t up_to_rows) {
    const std::vector<InsideLine>& lines = old.inside_of[block];
    for (size_t& k = placed[block]; k < lines.size() && lines[k].rows_before <= up_to_rows; ++k) {
      out += texts[lines[k].line];
      out += raw[lines[k].line].end;
    }
  };
  for (size_t from = 0; from < layout.size();) {
    const size_t lf = layout.find('\n', from);
    const std::string_view line = layout.substr(from, lf - from);
    from = lf == std::string_view::npos ? layout.size() : lf + 1;
    if (const std::optional<size_t> header = blockindex(keylines::split_key_and_rest(line).key)) {
      block = *header;
      rows = 0;
    } else if (block != kNoBlock && blockrow(line)) {
      ++rows;
    } else if (block != kNoBlock) {
      place_inside(std::numeric_limits<int32_t>::max());
      block = kNoBlock;
    }
    out += line;
    out += end;
    if (block != kNoBlock) place_inside(rows);
  }
}

// The new file: the old one with the layout in place of the lines the writer
// owns (where the first of them stood, or at the end), every other line kept
// byte for byte (those inside a block inside the layout's block), the
// written lines in the file's own line end, and the byte-order mark the file
// starts with kept.
std::string mergedfile(const std::vector<kit::RawLine>& old, std::string_view layout, int32_t n_rows) {
  std::vector<std::string_view> texts;
  texts.reserve(old.size());
  for (const kit::RawLine& l : old) texts.push_back(texts.empty() ? kit::without_byte_order_mark(l.text) : l.text);
  const bool mark = !old.empty() && texts.front().size() != old.front().text.size();
  const std::string_view end = kit::line_end_of(old);
  const OldLines lines = oldlines(texts, n_rows);
  std::string out;
  if (mark) out += kit::kByteOrderMark;
  bool placed = false;
  for (size_t i = 0; i < texts.size(); ++i) {
    // A file of nothing but a byte-order mark has no line to keep.
    if (texts[i].empty() && old[i].end.empty()) continue;
    if (lines.inside[i]) continue;  // written with its block
    if (lines.owned[i]) {
      if (!placed) appendlayout(out, layout, end, lines, old, texts);
      placed = true;
      continue;
    }
    out += texts[i];
    // A last line without a line end gets one when the layout follows it.
    out += !old[i].end.empty() ? std::string_view(old[i].end) : (placed ? "" : end);
  }
  if (!placed) appendlayout(out, layout, end, lines, old, texts);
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
  if (!old) old.emplace();
  // The lines the writer owns are found as the reader reads them, in the
  // file's encoding; its own lines are ASCII, which reads alike in either,
  // and the file keeps the encoding it was read in.
  const kit::TextEncoding encoding = kit::encoding_of(*old);
  const kit::ReadingEncoding reading(encoding);
  kit::check(kit::is_ascii(buffer), "the fit writes its own lines in ASCII");
  kit::rewrite_file(name, kit::kept_in_encoding(mergedfile(*old, buffer, in_param_adjust.n_params), encoding,
                                                kit::line_end_of(*old)));
}

}  // namespace nrecipes01
