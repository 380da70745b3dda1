#pragma once
// A value wrapped onto the line after its key line, in the files a user
// writes ("configure.dat", its face part, "parm_modelage.in"). A reader
// reads a key line as it stands and passes over the line after it as free
// text, so a value that a line break parted from its key would be lost
// without a word:
//
// - a key line that gives its key no value (nothing after the key, or only
//   a comment) followed by a line that holds a value of the key alone;
// - a key line of a key of several numbers that gives only some of them
//   followed by a line that holds numbers alone ("rotate: 30 0" over "45").
//
// Either stops the run naming both lines, whether or not another line gives
// the key a value. A value alone is what names_key finds wrapped after a
// key (names.hpp): numbers for a key of numbers, one word for a key
// of a name, and nothing else but marks or a comment. A key line that gives
// fewer numbers followed by a key line, a comment or other text runs as it
// stands (the numbers it leaves out are 0).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "keylines/keyline.hpp"

namespace keylines {

// A key line that gives its key less than its reader takes: none of its
// value, or `numbers_given` of the `numbers_taken` numbers of a key of
// several, `given` as written ("30 0").
struct ShortKeyLine {
  const KnownKey* key = nullptr;
  size_t number = 0;  // its line in the file, from 1
  std::string given;  // "" where it gives no value
  size_t numbers_given = 0;
  size_t numbers_taken = 1;
};

// Why `line` stops the run when `next_line`, the line after it ("" where
// that is a key line or there is none), holds a value of its key alone;
// nullopt otherwise:
// "<file> line <n>: <key> gives no value, and line <n + 1> holds <value>
// alone, which the run would pass over; write them as one key line: <key>
// <value>", or for a key line that gives some numbers "<file> line <n>:
// <key> <given> gives <numbers_given> of the <numbers_taken> numbers <key>
// takes, and line <n + 1> holds <value> alone, which the run would pass
// over; write them as one key line: <key> <given> <value>".
std::optional<std::string> refuse_wrapped_value(std::string_view file, const ShortKeyLine& line,
                                                std::string_view next_line);

}  // namespace keylines
