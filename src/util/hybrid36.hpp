#pragma once
// The hybrid-36 numbers of large PDB files: a number that fits its field in
// decimal is written in decimal, right-aligned; a larger one continues in
// base 36 with upper-case digits from "A000..." and then lower-case digits
// from "a000...", so that serials beyond 99999 (width 5) and residue numbers
// beyond 9999 (width 4) still name their atom or residue in the same columns.
// A number beyond the lower-case range, or a negative number too wide for the
// field, fills the field with asterisks.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace genericfunctions {

// `value` in a field of `width` characters (1 to 9).
std::string hybrid36(int64_t value, int width);

// The number a field of text.size() characters (1 to 9) holds in its letter
// forms, past its decimals: an upper-case letter followed by upper-case
// letters and digits ("A0000" is 100000 in a field of 5), or the same in
// lower case. Any other text, a decimal number among them, gives nothing.
std::optional<int64_t> hybrid36letters(std::string_view text);

// The least and greatest numbers a field of `width` characters holds:
// -(10^(width - 1) - 1), the widest negative decimal, and 10^width - 1 plus
// the 2 x 26 x 36^(width - 1) numbers of the two letter cases.
int64_t hybrid36lowest(int width);
int64_t hybrid36highest(int width);

}  // namespace genericfunctions
