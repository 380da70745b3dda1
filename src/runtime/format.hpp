#pragma once
// Fortran-style output: the free-format (list-directed) line and the edit
// descriptors the program's files and tables use. No other code formats
// numbers by hand.
//
// Every real is formatted from its exact binary value, rounded to nearest
// (ties to even on the exact value), as the Fortran run time does. A value that
// does not fit its field fills the field with "*". Negative zero keeps its sign.
#include <cstdint>
#include <string>
#include <string_view>

namespace kit {

namespace fmt {

// List-directed items, without the separating blank.
std::string list_i4(int32_t v);  // 11 columns
std::string list_i8(int64_t v);  // 20 columns
std::string list_r8(double v);   // 25 columns, 17 significant digits
std::string list_r4(float v);    // 16 columns, 9 significant digits
std::string list_l(bool v);      // "T" or "F"

// Edit descriptors.
std::string I(int64_t v, int w, int m = -1);               // Iw or Iw.m
std::string F(double v, int w, int d);                     // Fw.d
std::string E(double v, int w, int d, int e = -1);         // Ew.d or Ew.dEe
std::string ES(double v, int w, int d, int e = -1);        // ESw.d or ESw.dEe
std::string A(std::string_view s);                         // A
std::string A(std::string_view s, int w);                  // Aw
std::string X(int n);                                      // nX
std::string L(bool v, int w);                              // Lw

// Iw and Fw.d for fields whose values the layout cannot bound (counts the
// user chooses, sizes): a value that fits is written exactly as Iw and Fw.d
// write it; one that does not is written in full, never as asterisks: the
// field grows to one column more than the value as I0 and F0.d write it, so a
// blank always parts it from the text or number before it.
std::string I_widening(int64_t v, int w);
std::string F_widening(double v, int w, int d);
// A number inside a sentence: every digit before the point and d after it,
// as an Fw.d wide enough writes them (0.25 as "0.25"), with no blank before
// them and never asterisks.
std::string F_in_sentence(double v, int d);
// Whether `value` exceeds `limit` as a message shows both, with d decimals
// (F_in_sentence): a value shown equal to its limit never exceeds it.
bool exceeds_as_shown(double value, double limit, int d);
// A measured value inside a sentence to `digits` significant digits (at
// least 1), readable at any size: in fixed notation down to 1e-4 (35, 0.040,
// 0.0056, 3500), below it in exponent form with a small e (-9.2e-05);
// "Infinity", "-Infinity" or "NaN" for a value that is no finite number.
std::string significant_in_sentence(double v, int digits);
// A value of the input inside a sentence: the fewest digits that read back
// as the same double (0.05, 60, 1e-06, -0.5), so that a value taken from
// configure.dat shows as it was written; "Infinity", "-Infinity" or "NaN"
// for a value that is no finite number.
std::string shortest(double v);
// A real value of the input quoted in a message: the word as it is written,
// followed by " (read as <shortest>)" when the number read is another
// decimal than the word (1e-400 read as 0, 99.99999999999999999 as 100), so
// a rule the value breaks shows why; shortest(v) alone for a key the input
// leaves out (an empty word).
std::string as_written(std::string_view word, double v);
// A width the program works out for the user to write, such as a bin width
// divided by a whole number: v (finite, above 0) first as the decimal of 15
// significant digits nearest to it (0.05 / 50 is 0.0010000000000000002 in
// binary, the decimal 0.001 here), then cut to at most `digits` significant
// digits toward 0 (up false) or away from it (up true), as the shortest text
// that reads back as that decimal (0.0012345678 to 3 digits is 0.00123 down,
// 0.00124 up; 0.005 stays 0.005).
std::string decimal_toward(double v, int digits, bool up);

}  // namespace fmt

// One free-format line. The line starts with one blank; a text is written
// unchanged (trailing blanks included) and joined to a text directly before
// it; every other item gets one blank before it. A line with no items is
// empty; a line holding one empty text is one blank.
class Line {
 public:
  Line() = default;
  template <class... T>
  explicit Line(const T&... items) {
    (add(items), ...);
  }

  Line& operator<<(std::string_view text);
  Line& operator<<(const char* text) { return *this << std::string_view(text); }
  Line& operator<<(const std::string& text) { return *this << std::string_view(text); }
  Line& operator<<(int32_t v);
  Line& operator<<(int64_t v);
  Line& operator<<(double v);
  Line& operator<<(float v);
  Line& operator<<(bool v);

  const std::string& str() const { return buf_; }

 private:
  template <class T>
  void add(const T& item) {
    *this << item;
  }
  void item(const std::string& field);
  std::string buf_;
  bool any_ = false;
  bool last_text_ = false;
};

// Writes one free-format line of `items` on the console, e.g.
// kit::say("im_angle_0:", a0, "im_angle_end:", a1). kit::say() writes an
// empty line.
template <class... T>
void say(const T&... items);

void say_line(const Line& line);

// Writes one free-format line of a message that quotes what a user wrote
// (" Notice: ...", " Warning: ..."), shown as visible() shows it (text.hpp):
// raw bytes no one can read are named, never printed.
void say_message(std::string_view text);

template <class... T>
void say(const T&... items) {
  say_line(Line(items...));
}

}  // namespace kit
