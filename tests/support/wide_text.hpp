#pragma once
// An ASCII text as an editor saves it in UTF-16 or UTF-32, for the tests of
// the readers that name such a file for what it is: each character two
// bytes, the character and a NUL (little-endian) or a NUL and the character
// (big-endian), or four bytes, the character and three NULs or three NULs
// and the character, with no byte-order mark; kUtf16leMark, kUtf32leMark
// and kUtf32beMark are the marks such a file may open with.
#include <cstddef>
#include <string>
#include <string_view>

namespace kvtest {

inline const std::string kUtf16leMark = "\xFF\xFE";
inline const std::string kUtf32leMark("\xFF\xFE\0\0", 4);
inline const std::string kUtf32beMark("\0\0\xFE\xFF", 4);

// Each character of `text` in a unit of `width` bytes: the character and
// NULs (little-endian), or NULs and the character (big-endian).
inline std::string widened(std::string_view text, size_t width, bool little_endian) {
  std::string out;
  for (const char c : text) {
    std::string unit(width, '\0');
    unit[little_endian ? 0 : width - 1] = c;
    out += unit;
  }
  return out;
}

inline std::string utf16le(std::string_view text) { return widened(text, 2, true); }
inline std::string utf16be(std::string_view text) { return widened(text, 2, false); }
inline std::string utf32le(std::string_view text) { return widened(text, 4, true); }
inline std::string utf32be(std::string_view text) { return widened(text, 4, false); }

}  // namespace kvtest
