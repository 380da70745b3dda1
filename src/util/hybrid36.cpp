#include "util/hybrid36.hpp"

#include <string>

#include "runtime/format.hpp"

namespace genericfunctions {

namespace {

// value in `width` base-36 digits, from the digit set `digits`.
std::string base36(int64_t value, int width, const char* digits) {
  std::string s(static_cast<size_t>(width), '0');
  for (int k = width - 1; k >= 0; --k) {
    s[static_cast<size_t>(k)] = digits[value % 36];
    value /= 36;
  }
  return s;
}

}  // namespace

std::string hybrid36(int64_t value, int width) {
  int64_t decimal_end = 1;  // 10^width
  int64_t block = 1;        // 36^(width - 1)
  for (int k = 0; k < width; ++k) decimal_end *= 10;
  for (int k = 1; k < width; ++k) block *= 36;
  if (value < decimal_end) return kit::fmt::I(value, width);  // asterisks when too wide
  // Each case block holds 26 leading letters of 36^(width-1) numbers.
  const int64_t span = 26 * block;
  int64_t rest = value - decimal_end;
  if (rest < span) return base36(rest + 10 * block, width, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  rest -= span;
  if (rest < span) return base36(rest + 10 * block, width, "0123456789abcdefghijklmnopqrstuvwxyz");
  return std::string(static_cast<size_t>(width), '*');
}

}  // namespace genericfunctions
