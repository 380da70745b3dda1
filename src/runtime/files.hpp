#pragma once
// Line-oriented text files.
//
// Lines are read without their line ends: a CR before the LF belongs to the
// line end, and a last line without a line end counts. Files the user keeps
// ("configure.dat", "parm_modelage.in") are rewritten through a temporary file
// in the same directory that is renamed over the original, so a failed write
// never leaves half a file.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

// One line as it stands in the file: its text, without the line end, and the
// line end it had: "\n", "\r\n", or "" for a last line without one. text + end
// gives the line's bytes back.
struct RawLine {
  std::string text;
  std::string end;
};

// Splits a text into raw lines: the one splitting rule of every line reader.
// A text that ends with a line end has no empty line after it.
std::vector<RawLine> split_raw_lines(std::string_view text);

// Every raw line of the file; nullopt when it cannot be opened or is a
// directory.
std::optional<std::vector<RawLine>> read_raw_lines(const std::string& path);

// Every line of the file (texts only); nullopt as for read_raw_lines.
std::optional<std::vector<std::string>> read_lines(const std::string& path);

// Splits a text into lines by the same rules.
std::vector<std::string> split_lines(std::string_view text);

// The configuration file of the run, in the working directory.
inline constexpr std::string_view kConfigureFile = "configure.dat";

// The lines of "configure.dat", which is created empty when it is missing;
// nullopt when it cannot be opened (a directory of that name included).
std::optional<std::vector<std::string>> openconfigure();
// The same as raw lines, for code that rewrites part of the file and keeps
// the rest byte for byte.
std::optional<std::vector<RawLine>> openconfigure_raw();

// Ends the run after an unopenable "configure.dat" has been reported.
[[noreturn]] void stopconfigureunopenable();

// Writes `content` to `path` through a temporary file and a rename. Returns
// false (and leaves the old file as it was) when that fails.
bool rewrite_file(const std::string& path, std::string_view content);

// Writes `lines`, each with a line end, through rewrite_file.
bool rewrite_lines(const std::string& path, const std::vector<std::string>& lines);

// Writing a line makes it the file's last: keeps lines 1..n-1 of the file,
// puts `line` at line n (a shorter file is extended with empty lines) and
// drops every line after it.
bool write_line_as_last(const std::string& path, size_t n, std::string_view line);

}  // namespace kit
