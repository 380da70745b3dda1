#pragma once
// Free-format (list-directed) input.
//
// Values are separated by blanks or by a comma (with blanks around it); a
// slash ends the read and leaves every later item unchanged; an empty value
// between two commas leaves its item unchanged. Numbers take any plain decimal
// or exponent form (exponent letter E or D, either case); an integer item
// refuses "3.0" or "3abc". A text value starts at the first character that is
// not a blank and ends before a blank, comma or slash, unless it stands in
// apostrophes or quotation marks. A read error leaves the failing item
// unchanged, keeps the items read before it and ends the read.
//
// A reader over a text (an internal read) fails when the text runs out of
// values. A reader over a stream (a file, standard input) goes on to the
// following lines, passes over blank lines and ends with `end` at the end of
// the stream; the rest of the last line it used is passed over. A CR before a
// line end is dropped.
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

namespace kit {

enum class ReadStatus { ok, error, end };

class ListReader {
 public:
  // Internal read from a text.
  explicit ListReader(std::string_view text);
  // External read from a stream, starting on its next line.
  explicit ListReader(std::istream& in);

  bool get(int32_t& v);
  bool get(int64_t& v);
  bool get(double& v);
  bool get(float& v);
  bool get(bool& v);
  bool get(std::string& v);

  template <class... T>
  bool read(T&... items) {
    return (get(items) && ...);
  }

  ReadStatus status() const { return status_; }
  bool ok() const { return status_ == ReadStatus::ok; }

 private:
  enum class Tok { value, null, slash, none };
  Tok next_token(std::string& tok, bool text_item);
  bool next_line();
  void skip_separator();
  template <class F>
  bool item(bool text_item, F&& parse);

  std::string line_;
  size_t pos_ = 0;
  std::istream* in_ = nullptr;
  bool have_line_ = false;
  bool slashed_ = false;
  ReadStatus status_ = ReadStatus::ok;
};

// Strict conversions of one token (the whole token must be used).
bool parse_i4(std::string_view tok, int32_t& v);
bool parse_i8(std::string_view tok, int64_t& v);
bool parse_r8(std::string_view tok, double& v);
bool parse_r4(std::string_view tok, float& v);

// The strict conversions of a real number as a key line of a file a user
// writes gives it ("configure.dat", "parm_modelage.in"): a plain or an
// exponent form, an optional sign, digits with or without a decimal point,
// and an exponent of the letter E or D, in either case, with an optional
// sign and digits ("60", "60.", "-.5", "6e1", "6.0D+01"); or a word that
// spells NaN or an infinity, which the readers refuse as no finite number.
// parse_r8 and parse_r4 also take what data files written by other
// programs hold: a sign as an exponent without its letter ("1.5+3") and
// the exponent letter Q. A key line does not: "29-31" is a range, not
// 2.9e-30, and "3q1" is no number. False (v unchanged) for any other token.
bool parse_written_r8(std::string_view tok, double& v);
bool parse_written_r4(std::string_view tok, float& v);

// Whether `tok` is a whole number in the form the integer conversions take
// (an optional sign and decimal digits) whose value lies outside [low, high]
// (low <= 0 <= high), however many digits it has: a number that parse_i4 or
// parse_i8, given the range of their type, refuse for its size alone.
bool integer_beyond(std::string_view tok, int64_t low, int64_t high);

// Whether two real numbers written in forms parse_r8 takes stand for one
// decimal number, whatever the spelling: 0.6, 0.60, 6e-1 and 6.0d-1 do; 1e-400
// and 0 do not, though both read as 0. False when either is no real number.
bool same_decimal(std::string_view a, std::string_view b);

// The power of ten of the last digit written in a finite real number that
// parse_r8 takes, its trailing zeros included: 0.037037 gives -6, 0.30 gives
// -2, 10 gives 0, 1e-3 gives -3, 2.5d2 gives 1. It says how finely the
// number was written. Nothing for any other token.
std::optional<int64_t> last_written_place(std::string_view tok);

// The decimal number `tok` (a finite real number parse_r8 takes) times the
// whole number m >= 0, exactly, as the shortest text that reads back as the
// product (0.00123456 times 30 is 0.0370368); "" for any other token, or a
// product of more than 17 significant digits, which a double cannot hold as
// written.
std::string decimal_times(std::string_view tok, int64_t m);

}  // namespace kit
