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

std::optional<int64_t> hybrid36letters(std::string_view text) {
  constexpr size_t kWidest = 9;
  if (text.empty() || text.size() > kWidest) return std::nullopt;
  const bool upper = text[0] >= 'A' && text[0] <= 'Z';
  const bool lower = text[0] >= 'a' && text[0] <= 'z';
  if (!upper && !lower) return std::nullopt;
  const char first_letter = upper ? 'A' : 'a';
  int64_t digits = 0;  // the text read as base-36 digits, 10 for its first letter
  for (const char c : text) {
    int64_t digit = 0;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= first_letter && c <= first_letter + ('Z' - 'A'))
      digit = 10 + (c - first_letter);
    else
      return std::nullopt;
    digits = digits * 36 + digit;
  }
  const tlayout l = layout(static_cast<int>(text.size()));
  const int64_t past_decimals = digits - 10 * l.block;  // the leading letter's digit is 10 for 'A'
  return l.decimal_end + past_decimals + (upper ? 0 : kLettersPerCase * l.block);
}

int64_t hybrid36lowest(int width) { return -(layout(width).decimal_end / 10 - 1); }

int64_t hybrid36highest(int width) {
  const tlayout l = layout(width);
  return l.decimal_end - 1 + 2 * kLettersPerCase * l.block;
}

}  // namespace genericfunctions
