#pragma once
// Questions on standard input.
//
// The program asks the user only when a number in "configure.dat" cannot be
// used (a shape number above the catalogue, a linker model it does not know).
// Each answer is one free-format read of an integer from standard input:
// standard output is flushed first, blank lines are passed over, whatever
// follows the number on its line is ignored, and a slash or a lone comma
// leaves the value as it was (the caller then asks again).
#include <cstdint>
#include <string>
#include <string_view>

namespace kit {

// Reads one integer answer into `v`. At the end of standard input, or when the
// answer is not an integer, writes "input error: no integer answer to the " +
// question + " question" on standard error and exits with status 2.
void ask_integer(int32_t& v, std::string_view question);

// The same for a free-format real, a logical (T, F, .true., ...) and a word,
// of which the first three characters are kept, blank-padded; the messages
// name the kind "real", "logical" or "word".
void ask_real(float& v, std::string_view question);
void ask_real(double& v, std::string_view question);
void ask_logical(bool& v, std::string_view question);
void ask_word(std::string& v, std::string_view question);

// Fixed-field answers: the next line from its first character, of which only
// the first `width` characters count, blanks ignored. An integer field reads
// an empty field as 0. A real field reads a number with a decimal point as
// written and one without as if the point stood before its last `decimals`
// digits ("75000000" in a field of 8 decimals is 0.75). Failures as above,
// with the kinds "integer" and "real".
void ask_integer_field(int32_t& v, int width, std::string_view question);
void ask_real_field(double& v, int width, int decimals, std::string_view question);

}  // namespace kit
