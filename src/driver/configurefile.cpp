/*
 * Splits the lines of "configure.dat" into keys and values, and finds where each section ends. A
 * section has no end mark: sectionafter runs until issectionheader accepts a line, so a header
 * unknown there would be read as part of the section before it.
 */
#include "driver/configurefile.hpp"

#include <algorithm>
#include <string>

#include "assembly/facesequence_lines.hpp"
#include "driver/errormensagensinterface.hpp"
#include "runtime/stop.hpp"
#include "runtime/text.hpp"

namespace cinterface {

namespace {

// Handed to keylines::split_key_line as its refusal handler, so a bad value ends the run instead
// of returning to the caller.
[[noreturn]] void refuseconfigureline(std::string_view refusal) {
  errormensagensinterface(4, std::string(refusal));
  kit::check_failed("code 4 returned");  // not reached: code 4 ends the run
}

}  // namespace

keylines::KeyLine configurekeyline(std::string_view line, size_t width, size_t number) {
  keylines::KeyLine k = keylines::split_key_line(line, width, number, refuseconfigureline);
  k.unit = configurekeyunit(k.key);
  return k;
}

bool issectionheader(std::string_view line) {
  constexpr std::string_view kHeaders[] = {"Geometries:", "Input_Model", "Input_Intensity"};
  const std::string first = keylines::split_key_line(line, kSectionWidth).key;
  for (std::string_view header : kHeaders)
    if (first == header) return true;
  // The face-sequence header has its own splitter, so it is tested apart from the three above.
  return polyhedra::splitfacesequencekey(line).key == polyhedra::kFaceSequenceKeys.front();
}

tsectionlines sectionafter(const std::vector<std::string>& lines, int32_t n_lines, int32_t header) {
  const int32_t n = std::min(n_lines, static_cast<int32_t>(lines.size()));
  // Starts past the header, which would otherwise end its own section at once. With headers at
  // indices 4 and 9, end stops at 9: first 5, count 4.
  int32_t end = header + 1;
  while (end < n && !issectionheader(lines[static_cast<size_t>(end)])) ++end;
  return {header + 1, std::max(end - (header + 1), 0)};
}

// An empty name passes; a slash or an inner blank does not.
bool safebasename(std::string_view name) {
  for (char c : kit::trim_trailing(name)) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                    c == '_' || c == '+' || c == '-';
    if (!ok) return false;
  }
  return true;
}

}  // namespace cinterface
