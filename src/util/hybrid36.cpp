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

// Where a field of `width` characters leaves the decimal numbers, and how
// many numbers each leading letter holds.
struct tlayout {
  int64_t decimal_end = 1;  // 10^width
  int64_t block = 1;        // 36^(width - 1)
};

constexpr int64_t kLettersPerCase = 26;

tlayout layout(int width) {
  tlayout l;
  for (int k = 0; k < width; ++k) l.decimal_end *= 10;
  for (int k = 1; k < width; ++k) l.block *= 36;
  return l;
}

}  // namespace

std::string hybrid36(int64_t value, int width) {
  const tlayout l = layout(width);
  if (value < l.decimal_end) return kit::fmt::I(value, width);  // asterisks when too wide
  const int64_t span = kLettersPerCase * l.block;  // the numbers of one letter case
  int64_t rest = value - l.decimal_end;
  if (rest < span) return base36(rest + 10 * l.block, width, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  rest -= span;
  if (rest < span) return base36(rest + 10 * l.block, width, "0123456789abcdefghijklmnopqrstuvwxyz");
  return std::string(static_cast<size_t>(width), '*');
}

int64_t hybrid36lowest(int width) { return -(layout(width).decimal_end / 10 - 1); }

int64_t hybrid36highest(int width) {
  const tlayout l = layout(width);
  return l.decimal_end - 1 + 2 * kLettersPerCase * l.block;
}

}  // namespace genericfunctions
