#pragma once
// A text file as a numbered list of lines: a 150-character text written as
// line n, the first value of line n read as a text, and line n read as an
// array of numbers whose length the line itself gives.
//
// `title` names the file: the name without trailing blanks (a longer name is
// kept whole). `in_line` is the line number n, 1 or more. A text argument of
// a length other than 150, or n below 1, is a failed run-time check. A file
// that cannot be opened is reported once with the open-failure line; a
// reader then leaves its output as it was (readarrayfile: unallocated),
// returns false and creates no file; the writer stops the run.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/array.hpp"

namespace genericfunctions {

// Line n of the file becomes the free-format line of char_tx: one blank and
// the 150 characters. Every other line stays byte for byte as it was, line
// ends included; a missing file is created, and a file of fewer than n - 1
// lines is first extended with empty lines. The file is rewritten through a
// temporary file and a rename.
void writecharfile(std::string_view title, std::string_view char_tx, int32_t in_line = 1);

// char_tx := the first free-format text value of line n (apostrophes or
// quotation marks enclose a value and a doubled mark stands for one;
// otherwise the value ends before a blank, comma or slash), blank-padded or
// cut to 150. When line n does not exist or holds no value, char_tx stays as
// it was. in_n_cols is accepted and not used.
bool readcharfile(std::string_view title, std::string& char_tx, int32_t in_line = 1,
                  std::optional<int32_t> in_n_cols = std::nullopt);

// array := the numbers of line n. Its length is 1 + the count of positions k
// (1 to 1,000,000) where character k is a blank and character k + 1 is not,
// so a line that begins with its first number and separates its numbers by
// blanks gives one element per number. Elements that line n does not fill
// stay 0; nothing is taken from the following lines. When line n does not
// exist the array is one element, 0.
bool readarrayfile(kit::ArrayR8& array, std::string_view title, int32_t in_line = 1);

}  // namespace genericfunctions
