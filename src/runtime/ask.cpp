/*
 * Reads the user's answers from standard input in two ways: free-format through a ListReader, or
 * fixed-field by taking a whole line, cutting it to a width and parsing what is left. Both flush
 * standard output first, so that a question left on an open line shows before the read waits, and
 * both end the run when no usable answer comes.
 */
#include "runtime/ask.hpp"

#include <iostream>
#include <string>

#include "runtime/console.hpp"
#include "runtime/read.hpp"
#include "runtime/stop.hpp"

namespace kit {

void ask_integer(int32_t& v, std::string_view question) {
  flush_out();
  // A fresh reader per answer: the rest of the answer's line is dropped with it.
  ListReader reader(std::cin);
  if (!reader.get(v))
    fail_line("input error: no integer answer to the " + std::string(question) + " question", kExitCheck);
}

}  // namespace kit

namespace kit {

namespace {

[[noreturn]] void no_answer(std::string_view kind, std::string_view question) {
  fail_line("input error: no " + std::string(kind) + " answer to the " + std::string(question) + " question",
            kExitCheck);
}

template <class T>
void ask_free(T& v, std::string_view kind, std::string_view question) {
  flush_out();
  ListReader reader(std::cin);
  if (!reader.get(v)) no_answer(kind, question);
}

// The first `width` characters of the next line, blanks removed.
std::string field(int width, std::string_view kind, std::string_view question) {
  flush_out();
  std::string line;
  if (!std::getline(std::cin, line)) no_answer(kind, question);
  // getline drops only the LF; the CR of a CRLF line would otherwise count as part of the field.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  // Cut before the blanks go, so blanks use up width: "1 2 34" at width 4 gives "12", not "1234".
  if (line.size() > static_cast<size_t>(width)) line.resize(static_cast<size_t>(width));
  std::string packed;
  for (char c : line)
    if (c != ' ' && c != '\t') packed += c;
  return packed;
}

}  // namespace

void ask_real(float& v, std::string_view question) { ask_free(v, "real", question); }
void ask_real(double& v, std::string_view question) { ask_free(v, "real", question); }
void ask_logical(bool& v, std::string_view question) { ask_free(v, "logical", question); }

void ask_word(std::string& v, std::string_view question) {
  std::string word;
  ask_free(word, "word", question);
  word.resize(3, ' ');
  v = word;
}

void ask_integer_field(int32_t& v, int width, std::string_view question) {
  const std::string f = field(width, "integer", question);
  if (f.empty()) {
    v = 0;
    return;
  }
  if (!parse_i4(f, v)) no_answer("integer", question);
}

void ask_real_field(double& v, int width, int decimals, std::string_view question) {
  std::string f = field(width, "real", question);
  if (f.empty()) {
    v = 0.0;
    return;
  }
  if (f.find('.') == std::string::npos) {
    // No decimal point: it stands before the last `decimals` digits of the
    // mantissa (an exponent, if any, still applies).
    const size_t e = f.find_first_of("EeDd");
    std::string mant = f.substr(0, e == std::string::npos ? f.size() : e);
    const std::string expo = e == std::string::npos ? "" : f.substr(e);
    std::string sign;
    if (!mant.empty() && (mant[0] == '+' || mant[0] == '-')) {
      sign = mant.substr(0, 1);
      mant.erase(0, 1);
    }
    // Refused before the padding, which would turn a bare sign or "E5" into a valid zero.
    if (mant.empty() || mant.find_first_not_of("0123456789") != std::string::npos) no_answer("real", question);
    // Leading zeros keep the insert position below from going under 0: "5" with 2 decimals becomes
    // "05", then ".05".
    if (mant.size() < static_cast<size_t>(decimals)) mant.insert(0, static_cast<size_t>(decimals) - mant.size(), '0');
    mant.insert(mant.size() - static_cast<size_t>(decimals), ".");
    // The extra 0 gives the point a digit before it: "-1234E2" with 2 decimals becomes
    // "-012.34E2", and "-5" becomes "-0.05".
    f = sign + "0" + mant + expo;
  }
  if (!parse_r8(f, v)) no_answer("real", question);
}

}  // namespace kit
