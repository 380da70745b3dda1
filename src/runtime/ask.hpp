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
#include <string_view>

namespace kit {

// Reads one integer answer into `v`. At the end of standard input, or when the
// answer is not an integer, writes "input error: no integer answer to the " +
// question + " question" on standard error and exits with status 2.
void ask_integer(int32_t& v, std::string_view question);

}  // namespace kit
