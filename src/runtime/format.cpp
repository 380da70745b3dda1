#include "runtime/format.hpp"

#include <algorithm>
#include <charconv>
#include <system_error>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "runtime/console.hpp"
#include "runtime/read.hpp"
#include "runtime/text.hpp"

namespace kit {
namespace fmt {

namespace {

std::string stars(int w) { return std::string(static_cast<size_t>(w > 0 ? w : 0), '*'); }

std::string right(const std::string& s, int w) {
  if (static_cast<int>(s.size()) > w) return stars(w);
  return std::string(static_cast<size_t>(w) - s.size(), ' ') + s;
}

// Significant digits of |v| rounded to n digits, and the decimal exponent x
// with |v| ~ d.ddd * 10^x. Exact binary value, round to nearest even.
struct Digits {
  std::string d;  // n digits
  int x = 0;
};

// printf of one value with a precision, at any length (glibc prints the exact
// binary value rounded to nearest even).
std::string printf_real(const char* form, int precision, double v) {
  // Most values fit a small buffer: one call then; a longer one is printed
  // again at its length.
  char small[64];
  const int n = std::snprintf(small, sizeof small, form, precision, v);
  if (n < static_cast<int>(sizeof small)) return std::string(small, static_cast<size_t>(n));
  std::string s(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(s.data(), s.size(), form, precision, v);
  s.resize(static_cast<size_t>(n));
  return s;
}

Digits sig_digits(double v, int n) {
  const std::string buf = printf_real("%.*e", n - 1, std::fabs(v));
  Digits r;
  const char* p = buf.c_str();
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') r.d.push_back(*p);
  if (*p == 'e') r.x = std::atoi(p + 1);
  return r;
}

std::string nonfinite(double v, int w) {
  if (std::isnan(v)) return w >= 3 ? right("NaN", w) : stars(w);
  const bool neg = std::signbit(v);
  if (w >= 8 + (neg ? 1 : 0)) return right(neg ? "-Infinity" : "Infinity", w);
  if (w >= 3 + (neg ? 1 : 0)) return right(neg ? "-Inf" : "Inf", w);
  return stars(w);
}

// Exponent part: with e digits "E+ddd"; without, "E+dd" up to 99, "+ddd" up to 999.
bool exponent_text(int x, int e, std::string& out) {
  const char sign = x < 0 ? '-' : '+';
  const int ax = std::abs(x);
  std::string digits = std::to_string(ax);
  if (e > 0) {
    if (static_cast<int>(digits.size()) > e) return false;
    out = std::string("E") + sign + std::string(static_cast<size_t>(e) - digits.size(), '0') + digits;
    return true;
  }
  if (ax <= 99) {
    out = std::string("E") + sign + (ax < 10 ? "0" : "") + digits;
    return true;
  }
  if (ax <= 999) {
    out = std::string(1, sign) + digits;
    return true;
  }
  return false;
}

// List-directed real: G-like with n significant digits, mantissa field mw,
// exponent field ew (fixed form pads ew blanks instead).
std::string list_real(double v, int n, int mw, int ew) {
  const int w = mw + ew;
  if (!std::isfinite(v)) return right(std::isnan(v) ? "NaN" : (std::signbit(v) ? "-Infinity" : "Infinity"), w);
  const std::string sign = std::signbit(v) ? "-" : "";
  if (v == 0.0) {
    return right(sign + "0." + std::string(static_cast<size_t>(n - 1), '0'), mw) +
           std::string(static_cast<size_t>(ew), ' ');
  }
  Digits dg = sig_digits(v, n);
  const int e10 = dg.x + 1;  // digits before the point when >= 1
  if (e10 >= 0 && e10 <= n) {
    std::string s;
    if (e10 == 0)
      s = "0." + dg.d;
    else
      s = dg.d.substr(0, static_cast<size_t>(e10)) + "." + dg.d.substr(static_cast<size_t>(e10));
    return right(sign + s, mw) + std::string(static_cast<size_t>(ew), ' ');
  }
  std::string ex;
  exponent_text(dg.x, ew - 2, ex);
  return right(sign + dg.d.substr(0, 1) + "." + dg.d.substr(1) + ex, w);
}

}  // namespace

std::string list_i4(int32_t v) { return right(std::to_string(v), 11); }
std::string list_i8(int64_t v) { return right(std::to_string(v), 20); }
std::string list_r8(double v) { return list_real(v, 17, 20, 5); }
std::string list_r4(float v) { return list_real(static_cast<double>(v), 9, 12, 4); }
std::string list_l(bool v) { return v ? "T" : "F"; }

std::string I(int64_t v, int w, int m) {
  std::string digits = v < 0 ? std::to_string(v).substr(1) : std::to_string(v);
  if (m >= 0) {
    if (m == 0 && v == 0) digits.clear();
    if (static_cast<int>(digits.size()) < m) digits = std::string(static_cast<size_t>(m) - digits.size(), '0') + digits;
  }
  return right((v < 0 ? "-" : "") + digits, w);
}

std::string F(double v, int w, int d) {
  if (!std::isfinite(v)) return nonfinite(v, w);
  std::string s = printf_real("%.*f", d, std::fabs(v));
  if (d == 0) s += ".";
  const std::string sign = std::signbit(v) ? "-" : "";
  std::string full = sign + s;
  if (static_cast<int>(full.size()) <= w) return right(full, w);
  // The zero before the point may go when the field is too narrow for it,
  // but not when no digit would be left ("0." of F1.0 or "-0." of F2.0).
  if (d > 0 && s.size() > 1 && s[0] == '0' && s[1] == '.') {
    full = sign + s.substr(1);
    if (static_cast<int>(full.size()) <= w) return right(full, w);
  }
  return stars(w);
}

std::string E(double v, int w, int d, int e) {
  if (!std::isfinite(v)) return nonfinite(v, w);
  const std::string sign = std::signbit(v) ? "-" : "";
  std::string mant;
  int x = 0;
  if (v == 0.0) {
    mant = std::string(static_cast<size_t>(d), '0');
  } else {
    Digits dg = sig_digits(v, d > 0 ? d : 1);
    mant = d > 0 ? dg.d : std::string();
    x = dg.x + 1;
  }
  std::string ex;
  if (!exponent_text(x, e, ex)) return stars(w);
  std::string full = sign + "0." + mant + ex;
  if (static_cast<int>(full.size()) <= w) return right(full, w);
  full = sign + "." + mant + ex;
  return right(full, w);
}

std::string ES(double v, int w, int d, int e) {
  if (!std::isfinite(v)) return nonfinite(v, w);
  const std::string sign = std::signbit(v) ? "-" : "";
  std::string lead = "0", frac(static_cast<size_t>(d), '0');
  int x = 0;
  if (v != 0.0) {
    Digits dg = sig_digits(v, d + 1);
    lead = dg.d.substr(0, 1);
    frac = dg.d.substr(1);
    x = dg.x;
  }
  std::string ex;
  if (!exponent_text(x, e, ex)) return stars(w);
  return right(sign + lead + "." + frac + ex, w);
}

std::string I_widening(int64_t v, int w) {
  const std::string in_full = std::to_string(v);
  return static_cast<int>(in_full.size()) > w ? " " + in_full : I(v, w);
}

// Room for every digit of a double before the point (the widest has 309),
// the point, the sign and a parting blank; the decimals come on top.
constexpr int kWidestWhole = 312;

std::string shortest(double v) {
  if (!std::isfinite(v)) return std::isnan(v) ? "NaN" : (std::signbit(v) ? "-Infinity" : "Infinity");
  char buf[32];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string();
}

std::string decimal_toward(double v, int digits, bool up) {
  // The digits a double keeps for sure: its nearest decimal of 15 digits
  // reads back as a value within its rounding.
  constexpr int kSureDigits = 15;
  const int n = std::clamp(digits, 1, kSureDigits);
  Digits d = sig_digits(v, kSureDigits);
  const bool cut = d.d.find_first_not_of('0', static_cast<size_t>(n)) != std::string::npos;
  d.d.resize(static_cast<size_t>(n));
  if (up && cut) {
    // One in the last digit kept, carried: 0.0999 up to 2 digits is 0.10.
    size_t i = d.d.size();
    while (i > 0 && d.d[i - 1] == '9') d.d[--i] = '0';
    if (i == 0) {
      d.d.insert(d.d.begin(), '1');
      d.d.pop_back();
      ++d.x;
    } else {
      ++d.d[i - 1];
    }
  }
  double read = 0.0;
  parse_r8(d.d + "e" + std::to_string(d.x - (n - 1)), read);
  return shortest(read);
}

std::string as_written(std::string_view word, double v) {
  const std::string read = shortest(v);
  if (word.empty()) return read;
  if (same_decimal(word, read)) return std::string(word);
  return std::string(word) + " (read as " + read + ")";
}

std::string F_in_sentence(double v, int d) { return std::string(trim_leading(F(v, kWidestWhole + d, d))); }

bool exceeds_as_shown(double value, double limit, int d) {
  const double unit = std::pow(10.0, d);
  return std::round(value * unit) > std::round(limit * unit);
}

// The smallest decimal exponent a measured value in a sentence keeps in
// fixed notation (1e-4 shows as 0.00010); below it fixed notation would open
// with more than four zeros, and the value takes the exponent form.
constexpr int kSmallestFixedExponent = -4;

std::string significant_in_sentence(double v, int digits) {
  const int n = std::max(digits, 1);
  if (!std::isfinite(v)) return shortest(v);
  if (v == 0.0) return F_in_sentence(v, n - 1);
  // The digits and exponent of the value rounded to n digits (0.0996 to
  // two is 0.10).
  const Digits rounded = sig_digits(v, n);
  const int x = rounded.x;
  // A whole number of more than n digits: its n digits, then zeros.
  if (x >= n - 1)
    return (std::signbit(v) ? "-" : "") + rounded.d + std::string(static_cast<size_t>(x - (n - 1)), '0');
  if (x >= kSmallestFixedExponent) return F_in_sentence(v, n - 1 - x);
  std::string exponent_form(trim_leading(ES(v, n + 8, n - 1, std::abs(x) >= 100 ? 3 : 2)));
  std::replace(exponent_form.begin(), exponent_form.end(), 'E', 'e');
  return exponent_form;
}

std::string F_widening(double v, int w, int d) {
  std::string field = F(v, w, d);
  if (field.find('*') == std::string::npos) return field;
  return " " + F_in_sentence(v, d);
}

std::string A(std::string_view s) { return std::string(s); }

std::string A(std::string_view s, int w) {
  if (static_cast<int>(s.size()) >= w) return std::string(s.substr(0, static_cast<size_t>(w)));
  return std::string(static_cast<size_t>(w) - s.size(), ' ') + std::string(s);
}

std::string X(int n) { return std::string(static_cast<size_t>(n > 0 ? n : 0), ' '); }

std::string L(bool v, int w) { return right(v ? "T" : "F", w); }

}  // namespace fmt

void Line::item(const std::string& field) {
  buf_ += ' ';
  buf_ += field;
  any_ = true;
  last_text_ = false;
}

Line& Line::operator<<(std::string_view text) {
  if (!any_ || !last_text_) buf_ += ' ';
  buf_.append(text);
  any_ = true;
  last_text_ = true;
  return *this;
}
Line& Line::operator<<(int32_t v) { item(fmt::list_i4(v)); return *this; }
Line& Line::operator<<(int64_t v) { item(fmt::list_i8(v)); return *this; }
Line& Line::operator<<(double v) { item(fmt::list_r8(v)); return *this; }
Line& Line::operator<<(float v) { item(fmt::list_r4(v)); return *this; }
Line& Line::operator<<(bool v) { item(fmt::list_l(v)); return *this; }

void say_line(const Line& line) { out(line.str()); }

void say_message(std::string_view text) { say(visible(text)); }

}  // namespace kit
