#pragma once
// What the readers of "configure.dat" share beside the key-line language
// (keylines/): the sections, the keys each reader knows and what each key
// means, and the key lines read for their values with the driver's stop
// (code 4 of the driver reporter, exit 1), which names the line.
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "keylines/keyline.hpp"
#include "keylines/units.hpp"
#include "keylines/value.hpp"
#include "runtime/files.hpp"
#include "runtime/read.hpp"

namespace cinterface {

using kit::kConfigureFile;
inline constexpr size_t kGeneralWidth = keylines::kGeneralLineWidth;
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
  keylines::Unit unit = keylines::Unit::none;
  keylines::KeyValue value = keylines::KeyValue::numbers;
  std::string_view fallback = "";
  // The fallback as a key line would write it, where `fallback` says it in
  // words ("0" of "0 (every thread)"): a line that names the key with a
  // value that reads the same loses nothing.
  std::string_view fallback_value = "";
  // The fallback value where a Geometries: section builds the hull of the
  // point file (number: 116), where it is another ("0.75" of occupation:).
  std::string_view hull_fallback_value = "";
  bool whole_numbers = false;  // its reader reads whole numbers (a count, a shape, a kind)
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

// Key line `line`, line `number` of the file (from 1) when it is read for
// its value (keylines::split_key_line), with the unit its key is read in
// (configurekeyunit): a value it cannot take stops the run through the
// driver's reporter (code 4), naming the line.
keylines::KeyLine configurekeyline(std::string_view line, size_t width, size_t number = 0);

// The unit a key of the file is read in, as its reader's list of keys gives
// it ("q_max:", 1/angstrom); none for a key no reader knows.
keylines::Unit configurekeyunit(std::string_view key);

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

// A base name goes into every output file name: letters, digits and . _ + -
// only (trailing blanks aside).
bool safebasename(std::string_view name);

}  // namespace cinterface
