#pragma once
// The line rules shared by every reader of "configure.dat".
//
// A reader takes each line cut or blank-padded to its width W (100 for the
// general keys, 50 in the sections). The key is the text from column 1 to the
// first blank, compared exactly with its colon. The value window starts after
// the key's blank and runs to the column after the next blank, so one blank
// between key and value gives the whole value word and two or more blanks
// give at most its first character. The window ends at column W: a value
// running to column W is read from its first character alone. A file name
// is not read through the window: it is taken whole, as written, or refused
// (readkeyname). A line whose first column is blank has no key and is
// skipped.
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "runtime/files.hpp"
#include "runtime/read.hpp"

namespace cinterface {

using kit::kConfigureFile;
inline constexpr size_t kGeneralWidth = 100;
inline constexpr size_t kSectionWidth = 50;

// Opening "configure.dat" (created empty when missing) and the stop after an
// unopenable one are shared with the face-sequence reader of the cage; the
// general keys, read first, stop a run without the file (requireconfigure).
using kit::openconfigure;
using kit::requireconfigure;
using kit::stopconfigureunopenable;

struct tkeyline {
  std::string key;    // empty for a line with a blank first column
  std::string value;  // the value window
  std::string rest;   // the whole line after the key's blank
};

tkeyline splitkeyline(std::string_view line, size_t width);

// Reads the first value of `text` in free form into v; false (v unchanged)
// when the text holds no readable value of that type. Any value read is
// taken, NaN and infinity among them: the key readers below refuse those.
template <class T>
bool readvalue(std::string_view text, T& v) {
  const size_t p = text.find_first_not_of(' ');
  if (p == std::string_view::npos || text[p] == '/' || text[p] == ',') return false;
  kit::ListReader reader(text);
  T got = v;
  if (!reader.get(got)) return false;
  v = got;
  return true;
}

// Stops the run (code 4 of the driver reporter, naming `key`) when a real
// read for that key is NaN or infinite; a text such as "1e400" that
// overflows its type reads as infinite. No sum, fit or file can use such a
// value, so it never gets past the reading.
void refusenonfinite(std::string_view key, double value);

// Stops the run the same way when the first value of `text`, which could
// not be read as an integer of the range [low, high], is a whole number
// outside that range ("2147483648" for a 32-bit key): a number the user
// meant, which the run cannot hold as written. Any other unreadable value
// ("2.0", "abc") is left to the reader's default.
void refuseintegerbeyondrange(std::string_view key, std::string_view text, int64_t low, int64_t high);

// The first value of `text` for the key `key` (readvalue's rules); a real
// that is NaN or infinite, or a whole number beyond the range of an
// integer T, stops the run naming the key.
template <class T>
bool readkeytext(std::string_view key, std::string_view text, T& v) {
  if (!readvalue(text, v)) {
    if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>)
      refuseintegerbeyondrange(key, text, std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
    return false;
  }
  if constexpr (std::is_floating_point_v<T>) refusenonfinite(key, static_cast<double>(v));
  return true;
}

// The value of a key line (its value window, readkeytext's rules).
template <class T>
bool readkeyvalue(const tkeyline& k, T& v) {
  return readkeytext(k.key, k.value, v);
}

// The name a key line gives, as written: the word that starts right after
// the key's blank, up to the next blank; "" when the rest of the line is
// blank. A name the run could only take changed stops it (code 4 naming the
// key and the longest name the line takes): a blank where the name should
// start, a word that runs to the end of the line's width (its value window
// would give its first character), or one longer than the 50 characters a
// file name holds.
std::string readkeyname(const tkeyline& k);

// Reads up to `n` numbers of the rest of a key line in free form into
// buf[0..n-1], which the caller has zero-filled; returns how many items the
// read took (0 when the rest holds no readable number). A number that is
// NaN or infinite stops the run naming the key.
int32_t readkeynumbers(const tkeyline& k, double* buf, int32_t n);

// A base name goes into every output file name: letters, digits and . _ + -
// only (trailing blanks aside).
bool safebasename(std::string_view name);

}  // namespace cinterface
