#include "runtime/read.hpp"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <algorithm>
#include <limits>
#include <string>

#include "runtime/format.hpp"

namespace kit {

namespace {

bool is_sep(char c) { return c == ' ' || c == '\t' || c == ',' || c == '/'; }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string small_letters(std::string_view text) {
  std::string low;
  for (char c : text) low.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  return low;
}

// Whether `low`, a word in small letters after its sign, spells NaN or an
// infinity as strtod reads them.
bool spells_non_finite(std::string_view low) {
  return low == "inf" || low == "infinity" || low == "nan" || (low.starts_with("nan(") && low.ends_with(')'));
}

// Turns a Fortran real token into a C one: D or Q exponents become E, and an
// exponent written with its sign alone ("1.5+3") gets its E. Returns false
// when the token is no real number.
bool normalise_real(std::string_view tok, std::string& out) {
  out.clear();
  size_t i = 0;
  if (i < tok.size() && (tok[i] == '+' || tok[i] == '-')) out.push_back(tok[i++]);
  const std::string low = small_letters(tok.substr(i));
  if (spells_non_finite(low)) {
    out += low.substr(0, 3);
    return true;
  }
  bool digits = false, point = false;
  for (; i < tok.size(); ++i) {
    char c = tok[i];
    if (c >= '0' && c <= '9') {
      digits = true;
      out.push_back(c);
    } else if (c == '.' && !point) {
      point = true;
      out.push_back(c);
    } else {
      break;
    }
  }
  if (!digits) return false;
  if (i == tok.size()) return true;
  char c = tok[i];
  if (c == 'e' || c == 'E' || c == 'd' || c == 'D' || c == 'q' || c == 'Q') {
    ++i;
  } else if (c != '+' && c != '-') {
    return false;
  }
  out.push_back('e');
  if (i < tok.size() && (tok[i] == '+' || tok[i] == '-')) out.push_back(tok[i++]);
  if (i == tok.size()) return false;
  for (; i < tok.size(); ++i) {
    if (tok[i] < '0' || tok[i] > '9') return false;
    out.push_back(tok[i]);
  }
  return true;
}

// Whether `tok` is a real number in a plain or an exponent form of the
// letter E or D (parse_written_r8), or a word of NaN or an infinity.
bool written_real_form(std::string_view tok) {
  size_t i = 0;
  if (i < tok.size() && (tok[i] == '+' || tok[i] == '-')) ++i;
  if (spells_non_finite(small_letters(tok.substr(i)))) return true;
  const auto digits_from = [tok](size_t& at) {
    const size_t start = at;
    while (at < tok.size() && is_digit(tok[at])) ++at;
    return at - start;
  };
  size_t mantissa_digits = digits_from(i);
  if (i < tok.size() && tok[i] == '.') {
    ++i;
    mantissa_digits += digits_from(i);
  }
  if (mantissa_digits == 0) return false;
  if (i == tok.size()) return true;
  const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(tok[i])));
  if (letter != 'e' && letter != 'd') return false;
  ++i;
  if (i < tok.size() && (tok[i] == '+' || tok[i] == '-')) ++i;
  return digits_from(i) > 0 && i == tok.size();
}

enum class WholeNumber { in_range, beyond_range, not_whole };

// `tok` as a whole number (an optional sign and decimal digits) within
// [low, high], low <= 0 <= high, into v. A whole number outside it, however
// many digits it has, is beyond_range and leaves v.
WholeNumber parse_whole(std::string_view tok, int64_t low, int64_t high, int64_t& v) {
  size_t i = 0;
  bool neg = false;
  if (i < tok.size() && (tok[i] == '+' || tok[i] == '-')) neg = tok[i++] == '-';
  if (i == tok.size()) return WholeNumber::not_whole;
  // The magnitude is followed up to 2^63, that of the most negative 64-bit
  // integer; past it only the form is checked.
  constexpr uint64_t kLargestMagnitude = uint64_t{1} << 63;
  uint64_t magnitude = 0;
  bool beyond = false;
  for (; i < tok.size(); ++i) {
    if (tok[i] < '0' || tok[i] > '9') return WholeNumber::not_whole;
    const auto digit = static_cast<uint64_t>(tok[i] - '0');
    if (magnitude > (kLargestMagnitude - digit) / 10) beyond = true;
    if (!beyond) magnitude = magnitude * 10 + digit;
  }
  const uint64_t most = neg ? 0 - static_cast<uint64_t>(low) : static_cast<uint64_t>(high);
  if (beyond || magnitude > most) return WholeNumber::beyond_range;
  v = neg ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
  return WholeNumber::in_range;
}

}  // namespace

bool parse_i8(std::string_view tok, int64_t& v) {
  return parse_whole(tok, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), v) ==
         WholeNumber::in_range;
}

bool parse_i4(std::string_view tok, int32_t& v) {
  int64_t w = 0;
  if (parse_whole(tok, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), w) !=
      WholeNumber::in_range)
    return false;
  v = static_cast<int32_t>(w);
  return true;
}

bool integer_beyond(std::string_view tok, int64_t low, int64_t high) {
  int64_t unused = 0;
  return parse_whole(tok, low, high, unused) == WholeNumber::beyond_range;
}

bool parse_r8(std::string_view tok, double& v) {
  std::string s;
  if (!normalise_real(tok, s)) return false;
  char* end = nullptr;
  errno = 0;
  double d = std::strtod(s.c_str(), &end);
  if (end != s.c_str() + s.size()) return false;
  v = d;
  return true;
}

namespace {

// A real number as a decimal: its sign, its significant digits (no zero
// first or last; none for 0) and the power of ten of the first, or a word
// that is no finite number in lower case ("inf", "nan").
struct Decimal {
  bool negative = false;
  std::string digits;
  int64_t exponent = 0;
  std::string word;
  bool operator==(const Decimal&) const = default;
};

// The decimal of a token parse_r8 takes; false for any other token. An
// exponent beyond a trillion is held at a trillion: far beyond any double
// either way.
bool decimal_of(std::string_view tok, Decimal& d) {
  std::string c;
  if (!normalise_real(tok, c)) return false;
  size_t i = 0;
  if (c[i] == '+' || c[i] == '-') d.negative = c[i++] == '-';
  if (c[i] == 'i' || c[i] == 'n') {
    d.word = c.substr(i);
    return true;
  }
  int64_t point = -1;  // digits before the point
  std::string all;
  for (; i < c.size() && c[i] != 'e'; ++i) {
    if (c[i] == '.') {
      point = static_cast<int64_t>(all.size());
    } else {
      all.push_back(c[i]);
    }
  }
  if (point < 0) point = static_cast<int64_t>(all.size());
  constexpr int64_t kFarExponent = 1000000000000;
  int64_t power = 0;
  if (i < c.size()) {
    ++i;
    bool negative = false;
    if (c[i] == '+' || c[i] == '-') negative = c[i++] == '-';
    for (; i < c.size(); ++i) power = std::min(kFarExponent, power * 10 + (c[i] - '0'));
    if (negative) power = -power;
  }
  const size_t first = all.find_first_not_of('0');
  if (first == std::string::npos) return true;  // a zero, of its sign
  const size_t last = all.find_last_not_of('0');
  d.digits = all.substr(first, last - first + 1);
  d.exponent = power + point - 1 - static_cast<int64_t>(first);
  return true;
}

}  // namespace

bool same_decimal(std::string_view a, std::string_view b) {
  Decimal x, y;
  return decimal_of(a, x) && decimal_of(b, y) && x == y;
}

std::optional<int64_t> last_written_place(std::string_view tok) {
  Decimal d;
  std::string c;
  if (!decimal_of(tok, d) || !d.word.empty() || !normalise_real(tok, c)) return std::nullopt;
  // The digits after the point, then the exponent (decimal_of has held one
  // beyond a trillion at a trillion).
  const size_t point = c.find('.'), e = c.find('e');
  const size_t mantissa_end = e == std::string::npos ? c.size() : e;
  const int64_t decimals =
      point == std::string::npos || point > mantissa_end ? 0 : static_cast<int64_t>(mantissa_end - point - 1);
  int64_t power = 0;
  if (e != std::string::npos) {
    size_t i = e + 1;
    bool negative = false;
    if (c[i] == '+' || c[i] == '-') negative = c[i++] == '-';
    for (; i < c.size(); ++i) power = std::min<int64_t>(1000000000000, power * 10 + (c[i] - '0'));
    if (negative) power = -power;
  }
  return power - decimals;
}

std::string decimal_times(std::string_view tok, int64_t m) {
  // Digits beyond these no unsigned 64-bit number holds; the product of
  // two such numbers stays within 128 bits.
  constexpr size_t kMostDigits = 19;
  constexpr size_t kDoubleDigits = 17;
  Decimal d;
  if (m < 0 || !decimal_of(tok, d) || !d.word.empty() || d.digits.size() > kMostDigits) return "";
  if (d.digits.empty() || m == 0) return "0";
  unsigned __int128 product = static_cast<unsigned __int128>(std::stoull(d.digits)) * static_cast<uint64_t>(m);
  std::string digits;
  for (; product > 0; product /= 10) digits.insert(digits.begin(), static_cast<char>('0' + product % 10));
  // The power of ten of the product's last digit, its trailing zeros taken
  // off.
  int64_t last = d.exponent - static_cast<int64_t>(d.digits.size() - 1);
  while (digits.size() > 1 && digits.back() == '0') {
    digits.pop_back();
    ++last;
  }
  if (digits.size() > kDoubleDigits) return "";
  double v = 0.0;
  if (!parse_r8((d.negative ? "-" : "") + digits + "e" + std::to_string(last), v)) return "";
  return fmt::shortest(v);
}

bool parse_r4(std::string_view tok, float& v) {
  std::string s;
  if (!normalise_real(tok, s)) return false;
  char* end = nullptr;
  float f = std::strtof(s.c_str(), &end);
  if (end != s.c_str() + s.size()) return false;
  v = f;
  return true;
}

bool parse_written_r8(std::string_view tok, double& v) { return written_real_form(tok) && parse_r8(tok, v); }

bool parse_written_r4(std::string_view tok, float& v) { return written_real_form(tok) && parse_r4(tok, v); }

ListReader::ListReader(std::string_view text) : line_(text), have_line_(true) {
  if (!line_.empty() && line_.back() == '\r') line_.pop_back();
}

ListReader::ListReader(std::istream& in) : in_(&in) {}

bool ListReader::next_line() {
  if (in_ == nullptr) return false;
  std::string l;
  if (!std::getline(*in_, l)) return false;
  if (!l.empty() && l.back() == '\r') l.pop_back();
  line_ = std::move(l);
  pos_ = 0;
  have_line_ = true;
  return true;
}

void ListReader::skip_separator() {
  while (pos_ < line_.size() && (line_[pos_] == ' ' || line_[pos_] == '\t')) ++pos_;
  if (pos_ < line_.size() && line_[pos_] == ',') {
    ++pos_;
    while (pos_ < line_.size() && (line_[pos_] == ' ' || line_[pos_] == '\t')) ++pos_;
  }
}

ListReader::Tok ListReader::next_token(std::string& tok, bool text_item) {
  tok.clear();
  for (;;) {
    if (!have_line_ && !next_line()) return Tok::none;
    while (pos_ < line_.size() && (line_[pos_] == ' ' || line_[pos_] == '\t')) ++pos_;
    if (pos_ < line_.size()) break;
    if (in_ == nullptr) return Tok::none;
    have_line_ = false;  // go on to the next line
  }
  const char c = line_[pos_];
  if (c == '/') {
    return Tok::slash;
  }
  if (c == ',') {
    ++pos_;
    return Tok::null;
  }
  if (text_item && (c == '\'' || c == '"')) {
    ++pos_;
    for (;;) {
      if (pos_ >= line_.size()) break;  // an unclosed quote ends with the line
      if (line_[pos_] == c) {
        if (pos_ + 1 < line_.size() && line_[pos_ + 1] == c) {
          tok.push_back(c);
          pos_ += 2;
          continue;
        }
        ++pos_;
        break;
      }
      tok.push_back(line_[pos_++]);
    }
  } else {
    while (pos_ < line_.size() && !is_sep(line_[pos_])) tok.push_back(line_[pos_++]);
  }
  skip_separator();
  return Tok::value;
}

template <class F>
bool ListReader::item(bool text_item, F&& parse) {
  if (status_ != ReadStatus::ok) return false;
  if (slashed_) return true;
  std::string tok;
  switch (next_token(tok, text_item)) {
    case Tok::none:
      status_ = in_ == nullptr ? ReadStatus::error : ReadStatus::end;
      return false;
    case Tok::slash:
      slashed_ = true;
      return true;
    case Tok::null:
      return true;
    case Tok::value:
      break;
  }
  if (!parse(tok)) {
    status_ = ReadStatus::error;
    return false;
  }
  return true;
}

bool ListReader::get(int32_t& v) {
  return item(false, [&](const std::string& t) { return parse_i4(t, v); });
}
bool ListReader::get(int64_t& v) {
  return item(false, [&](const std::string& t) { return parse_i8(t, v); });
}
bool ListReader::get(double& v) {
  return item(false, [&](const std::string& t) { return parse_r8(t, v); });
}
bool ListReader::get(float& v) {
  return item(false, [&](const std::string& t) { return parse_r4(t, v); });
}
bool ListReader::get(bool& v) {
  return item(false, [&](const std::string& t) {
    size_t i = (!t.empty() && t[0] == '.') ? 1 : 0;
    if (i >= t.size()) return false;
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(t[i])));
    if (c != 'T' && c != 'F') return false;
    v = c == 'T';
    return true;
  });
}
bool ListReader::get(std::string& v) {
  return item(true, [&](const std::string& t) {
    v = t;
    return true;
  });
}

}  // namespace kit
