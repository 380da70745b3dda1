#include "util/char_files.hpp"

#include <filesystem>
#include <system_error>
#include <vector>

#include "runtime/files.hpp"
#include "runtime/read.hpp"
#include "runtime/stop.hpp"
#include "runtime/text.hpp"
#include "util/allocation.hpp"
#include "util/matrix_file_names.hpp"

namespace genericfunctions {

namespace {

constexpr size_t kCharLen = 150;
constexpr size_t kArrayLineLen = 1000001;

}  // namespace

void writecharfile(std::string_view title, std::string_view char_tx, int32_t in_line) {
  kit::check(char_tx.size() == kCharLen, "writecharfile: char_tx must be 150 characters");
  kit::check(in_line >= 1, "writecharfile: in_line below 1");
  const std::string path = matrix_file_path(title);
  // A missing file starts empty; one that exists but cannot be read cannot
  // keep its other lines, so it is not written and the run stops. A file the
  // open write set holds exists as the run wrote it (kit::file_exists).
  std::error_code ec;
  const bool on_disk = std::filesystem::exists(path, ec);  // ec: the system cannot even look for it
  const bool missing = !on_disk && !ec && !kit::file_exists(path);
  std::optional<std::vector<kit::RawLine>> read = missing ? std::vector<kit::RawLine>{} : kit::read_raw_lines(path);
  if (!read) kit::stop_unreadable(path, open_failure(title));
  std::vector<kit::RawLine>& lines = *read;
  const auto n = static_cast<size_t>(in_line);
  if (!lines.empty() && lines.back().end.empty() && lines.size() < n) lines.back().end = "\n";
  while (lines.size() < n - 1) lines.push_back({"", "\n"});
  const std::string text = " " + std::string(char_tx);
  if (lines.size() < n) {
    lines.push_back({text, "\n"});
  } else {
    lines[n - 1].text = text;
    if (lines[n - 1].end.empty()) lines[n - 1].end = "\n";
  }
  std::string content;
  for (const kit::RawLine& l : lines) content += l.text + l.end;
  kit::rewrite_file(path, content, open_failure(title));
}

bool readcharfile(std::string_view title, std::string& char_tx, int32_t in_line,
                  std::optional<int32_t> /*in_n_cols*/) {
  kit::check(char_tx.size() == kCharLen, "readcharfile: char_tx must be 150 characters");
  kit::check(in_line >= 1, "readcharfile: in_line below 1");
  const std::optional<std::vector<std::string>> lines = kit::read_lines(matrix_file_path(title));
  if (!lines) {
    report_open_failure(title);
    return false;
  }
  if (static_cast<size_t>(in_line) > lines->size()) return true;
  kit::ListReader reader((*lines)[static_cast<size_t>(in_line) - 1]);
  std::string value;
  if (reader.get(value)) char_tx = kit::fixed(value, kCharLen);
  return true;
}

bool readarrayfile(kit::ArrayR8& array, std::string_view title, int32_t in_line) {
  kit::check(in_line >= 1, "readarrayfile: in_line below 1");
  const std::optional<std::vector<std::string>> lines = kit::read_lines(matrix_file_path(title));
  if (!lines) {
    report_open_failure(title);
    array.release();
    return false;
  }
  if (static_cast<size_t>(in_line) > lines->size()) {
    allocater8array(array, 1);
    return true;
  }
  const std::string& whole = (*lines)[static_cast<size_t>(in_line) - 1];
  const std::string_view line = std::string_view(whole).substr(0, std::min(whole.size(), kArrayLineLen));
  // Blanks past the line's end pad it: a blank at the last character starts
  // no number.
  int32_t starts = 0;
  for (size_t k = 0; k + 1 < line.size(); ++k)
    if (line[k] == ' ' && line[k + 1] != ' ') ++starts;
  allocater8array(array, starts + 1);
  kit::ListReader reader(line);
  for (int32_t i = 1; i <= starts + 1; ++i) {
    double v = 0.0;
    if (!reader.get(v)) break;
    array(i) = v;
  }
  return true;
}

}  // namespace genericfunctions
