#pragma once
// An ASCII text as an editor saves it in UTF-16 or UTF-32, for the tests of
// the readers that name such a file for what it is: each character two
// bytes, the character and a NUL (little-endian) or a NUL and the character
// (big-endian), or four bytes, the character and three NULs or three NULs
// and the character, with no byte-order mark; kUtf16leMark, kUtf32leMark
// and kUtf32beMark are the marks such a file may open with.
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

inline const std::string kUtf32leMark("\xFF\xFE\0\0", 4);
inline const std::string kUtf32beMark("\0\0\xFE\xFF", 4);

inline std::string utf32le(std::string_view text) {
  std::string out;
  for (const char c : text) out += std::string{c, '\0', '\0', '\0'};
  return out;
}

inline std::string utf32be(std::string_view text) {
  std::string out;
  for (const char c : text) out += std::string{'\0', '\0', '\0', c};
  return out;
}

}  // namespace kvtest
