#pragma once
// An ASCII text as an editor saves it in UTF-16, for the tests of the
// readers that name such a file for what it is: each character two bytes,
// the character and a NUL (little-endian) or a NUL and the character
// (big-endian), with no byte-order mark; kUtf16leMark is the mark a
// little-endian file may open with.
#include <string>
#include <string_view>

namespace kvtest {

inline const std::string kUtf16leMark = "\xFF\xFE";

inline std::string utf16le(std::string_view text) {
  std::string out;
  for (const char c : text) out += std::string{c, '\0'};
  return out;
}

inline std::string utf16be(std::string_view text) {
  std::string out;
  for (const char c : text) out += std::string{'\0', c};
  return out;
}

}  // namespace kvtest
