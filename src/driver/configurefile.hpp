#pragma once
// The line rules shared by every reader of "configure.dat", on the key-line
// rules of every file a user writes (keylines/keyline.hpp: the byte-order
// mark, a tab for a blank, the strict value).
//
// A reader takes each line cut or blank-padded to its width W (100 for the
// general keys, 50 in the sections), a tab read as a blank. The key is the
// text from column 1 to the first blank, compared exactly with its colon. A
// line whose first column is blank has no key and is skipped; a line shaped
// like a key that no reader of the file knows has stopped the run before
// (configurekeys.hpp). What follows the key's blank is read as
// written, or the run stops (code 4 of the driver reporter, exit 1) naming the
// line, the key and what is written ("configure.dat line 5: number: 118-74 is
// not a whole number"; configure_line_lead):
// - a value is the first word after the key's blank (words are parted by
//   blanks and tabs); a line whose value part is blank, or only a comment
//   (a word that starts with "#" or "!", and all after it), keeps the
//   default: a comment is blanked when the line is split (splitkeyline);
// - the value must stand whole in the value window, which starts after the
//   key's blank and runs to the column after the next blank: one blank
//   between key and value; after two blanks only a value of one character,
//   after three none (readkeyvalue);
// - no word a reader takes may run to column W: the line may go on past it;
// - the word must read in full as one value of the key's type: an integer an
//   optional sign and digits, a real a number in a plain or an exponent form
//   of the letter E or D (60, 60.0, 6e1, 6.0d1; kit::parse_written_r8); "3.0"
//   for an integer, "0,5", "29-31", "3q1", "95%" or "abc" are refused. Text
//   after the value word (a comment, a unit) is not read: a word there that
//   may be a unit other than the key's gets a notice (configurekeys.hpp);
//   a second number there is refused as one past the count of a key of
//   several is (refusenumberspast);
// - keys of several numbers (readkeynumbers) read the words of the whole line
//   after the key, each a number in full, up to their count; a comma closing
//   a word parts it from the next ("0, 90, 5"), and a number past the count
//   is refused. A comma closing the value of a key of one number is no part
//   of it either ("q_max: 0.5,").
// A file name is taken whole, as written, or refused (readkeyname).
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "runtime/files.hpp"
#include "keylines/keyline.hpp"
#include "runtime/read.hpp"

namespace cinterface {

using kit::kConfigureFile;
inline constexpr size_t kGeneralWidth = 100;
inline constexpr size_t kSectionWidth = keylines::kSectionLineWidth;

// Opening "configure.dat" (created empty when missing) and the stop after an
// unopenable one are shared with the face-sequence reader of the cage; the
// general keys, read first, stop a run without the file (requireconfigure).
using kit::configure_line_lead;
using kit::openconfigure;
using kit::requireconfigure;
using kit::stopconfigureunopenable;

// The run modes that use a key, as a set: the cage runs (run modes 2 and
// below), the analytic bodies (3) and the bead models (4); a cage run that
// makes size groups of its model ("make_all_models: 1") besides.
enum truns : uint8_t {
  kNoRun = 0,
  kCageRuns = 1,
  kAnalyticRuns = 2,
  kBeadRuns = 4,
  kEveryRun = 7,
  kSizeGroupRuns = 8,
};

// The unit a key's numbers are read in, whatever word follows them: no
// word after a value changes it (a key with no unit is a count, a switch, a
// ratio or a name).
enum class tunit : uint8_t {
  none,
  angstrom,
  size,             // "R_expand:": angstrom, or a factor of the hull's coordinates for shape 116
  per_angstrom,     // q
  degrees,
  size_dispersion,  // "dispersion_radius:": the standard deviation is d / 200 of the size
};

// How the unit is named in a notice: "angstrom", "1/angstrom", "degrees", ...
std::string_view unitname(tunit unit);

// Whether `word`, written after a value, names the unit the value is read
// in ("A", "Å", "angstrom" for a length, "1/A" or "A^-1" for q, "deg" or
// "degrees" for an angle; in any letter case, in brackets or not).
bool namesunit(std::string_view word, tunit unit);

// A key of "configure.dat" as the reader that takes it lists it: its text
// (with its colon; a section header as the reader finds it), the form it is
// written in, the run modes that use it, and the value that asks for
// nothing, its default: a line giving it, or nothing after the key, asks
// for no work a run mode might not do ("" when every value asks for some).
// A value of several numbers is idle when each number of `idle` is written,
// a missing one counting 0. What its line holds after it (numbers, a file's
// name, nothing for a header) tells a line that names it with a value
// (keylines::names_key). `fallback` is what a run that reads the key takes when
// no line gives it, as a message names it; "" for a key without which the
// run stops (a section's required keys, a header the run reads, a count the
// run refuses at 0).
struct tconfigurekey {
  std::string_view key;
  uint8_t runs = kEveryRun;
  std::string_view idle = "";
  keylines::KeyForm form = keylines::KeyForm::column_one;
  size_t words = 1;  // the words of its value its reader takes (a key of several numbers, their count)
  tunit unit = tunit::none;
  keylines::KeyValue value = keylines::KeyValue::numbers;
  std::string_view fallback = "";
  // The fallback as a key line would write it, where `fallback` says it in
  // words ("0" of "0 (every thread)"): a line that names the key with a
  // value that reads the same loses nothing.
  std::string_view fallback_value = "";
  // The fallback value where a Geometries: section builds the hull of the
  // point file (number: 116), where it is another ("0.75" of occupation:).
  std::string_view hull_fallback_value = "";
};

// The lines a section reader reads after its header: the 0-based index of
// the first and how many (as far as the file goes).
struct tsectionlines {
  int32_t first = 0;
  int32_t count = 0;
};

// Whether `line` starts a section of "configure.dat": its first word from
// column 1 is "Geometries:", "Input_Model" or "Input_Intensity", or its key
// is "FACES_SEQUENCES:", which opens the face-sequence part.
bool issectionheader(std::string_view line);

// The lines of the section whose header stands on line `header` (0-based):
// every line after it, up to the next section header or the end of the
// n_lines counted lines. A section's reader reads its own keys there, on any
// of those lines and in any order.
tsectionlines sectionafter(const std::vector<std::string>& lines, int32_t n_lines, int32_t header);

struct tkeyline {
  std::string key;    // empty for a line with a blank first column
  std::string value;  // the value window
  std::string rest;   // the whole line after the key's blank, its comment blanked
  size_t number = 0;  // the line in the file, from 1; 0 for a line split for its key alone
};

// The key line `line`, line `number` of the file (from 1) when it is read
// for its value: every stop its value causes names that line.
tkeyline splitkeyline(std::string_view line, size_t width, size_t number = 0);

// Stops the run (code 4 of the driver reporter) for key line k: its lead
// (configure_line_lead) and `text`, which names the key and what it
// refuses.
[[noreturn]] void refusekeyline(const tkeyline& k, std::string_view text);

// Reads the first value of `text` in free form into v; false (v unchanged)
// when the text holds no readable value of that type. A field of a data
// file, not a key of "configure.dat": those go through the key readers below.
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

// Stops the run (code 4 of the driver reporter) when `value`, read for the
// key of k from `word`, is NaN or infinite, naming the line, the key, the
// word and why: a
// word that spells NaN or an infinity is no finite number, and one such as
// "1e400" lies beyond `largest`, the largest number of the key's type. No
// sum, fit or file can use such a value, so it never gets past the reading.
void refusenonfinite(const tkeyline& k, std::string_view word, double value, double largest);

// The value word of a key line as the line holds it: its first word after
// the key's blank, "" when that part of the line is blank. A word the value
// window would cut stops the run naming the key and the line as written:
// one after two or more blanks that is longer than the window leaves, or
// one that runs to column W. Every stop of the readers below names the
// line (configure_line_lead).
std::string_view keyvaluewritten(const tkeyline& k);

// The value word of a key line (keyvaluewritten), a comma closing it aside
// ("q_max: 0.5," reads 0.5, as a number of a key of several does).
std::string_view keyvalueword(const tkeyline& k);

// The first `most` words of the rest of a key line, wherever they start; a
// word among them that runs to column W stops the run as keyvalueword does.
std::vector<std::string_view> keyrestwords(const tkeyline& k, size_t most);

// `written`, a word of the value of key line k as the line holds it, read
// in full as one value of its type into v, a comma closing it aside
// (kit::without_closing_comma). A word that is no such value stops the run
// (code 4) naming the line, the key and the word as written: a whole number beyond
// the range of an integer with that range, any other word that "is not a
// whole number" or "is not a number" ("q_max: 0.5,, is not a number"). A
// real beyond its range reads as infinite (refusenonfinite).
void readkeyword(const tkeyline& k, std::string_view written, int32_t& v);
void readkeyword(const tkeyline& k, std::string_view written, int64_t& v);
void readkeyword(const tkeyline& k, std::string_view written, float& v);
void readkeyword(const tkeyline& k, std::string_view written, double& v);

// The numbers that stand one after the other from the first word of `rest`,
// the words of a key line after its key up to its comment, and the words
// they take: words read whole as numbers (a plain or an exponent form, or a
// word that spells NaN or an infinity), each comma-closed or not, a lone
// comma between them parting them too.
struct tleadingnumbers {
  size_t numbers = 0;
  size_t words = 0;  // up to the last number
};
tleadingnumbers leadingnumbers(std::string_view rest);

// Stops the run (code 4) when the words of a key line after its key begin
// with more than `n` numbers one after the other, each read whole as a
// number (a comma closing it aside), naming the key, every number and n
// ("points_profile: 100 200 gives 2 numbers, and points_profile: takes 1"):
// the run would read the first n and drop the rest without a word. A word
// that is no number ends them: after it ("100 (q points)", "60 A") any word
// is text the run does not read.
void refusenumberspast(const tkeyline& k, size_t n);

// The value of a key line as written (keyvalueword, readkeyword), NaN and
// infinity among the reals; false (v unchanged) when the value part is
// blank. A second number after it stops the run (refusenumberspast).
template <class T>
bool readkeyvalueasis(const tkeyline& k, T& v) {
  const std::string_view written = keyvaluewritten(k);
  if (written.empty()) return false;
  readkeyword(k, written, v);
  refusenumberspast(k, 1);
  return true;
}

// The value of a key line (readkeyvalueasis); a real that is NaN or
// infinite stops the run naming the key (refusenonfinite).
template <class T>
bool readkeyvalue(const tkeyline& k, T& v) {
  if (!readkeyvalueasis(k, v)) return false;
  if constexpr (std::is_floating_point_v<T>)
    refusenonfinite(k, keyvalueword(k), static_cast<double>(v), static_cast<double>(std::numeric_limits<T>::max()));
  return true;
}

// Stops the run (code 4 of the driver reporter) for a value the key cannot
// mean: the line, the key, its first `words` words as written and `rule`,
// the rule the value breaks ("configure.dat line 7: occupation: 95 lies
// outside ...").
void refusevalue(const tkeyline& k, std::string_view rule, size_t words = 1);

// The name a key line gives, as written: the word that starts right after
// the key's blank, up to the next blank; "" when the rest of the line is
// blank. A name the run could only take changed stops it (code 4 naming the
// key, the name as the line holds it and the longest name the line takes):
// a blank where the name should
// start, a word that runs to the end of the line's width (its value window
// would give its first character), or one longer than the 50 characters a
// file name holds. So does a word after the name that opens no comment
// ("my body"), naming the blank.
std::string readkeyname(const tkeyline& k);

// Reads the numbers of a key line's first `n` words (keyrestwords) into
// buf[0..n-1], which the caller has zero-filled; returns how many the line
// holds (0 when the rest of the line is blank). A comma closing a word is a
// separator. A word that is no number (a comma inside it or alone
// included), or a number that is NaN or infinite, stops the run naming the
// key and the word; numbers past the first n stop it (refusenumberspast:
// "im_angle: 0 90 5 10 gives 4 numbers, and im_angle: takes 3"). Words
// after the numbers that are none (a unit, a comment) are not read.
int32_t readkeynumbers(const tkeyline& k, double* buf, int32_t n);

// A base name goes into every output file name: letters, digits and . _ + -
// only (trailing blanks aside).
bool safebasename(std::string_view name);

}  // namespace cinterface
