#pragma once
// A value wrapped onto a line after its key line, in the files a user
// writes ("configure.dat", its face part, "parm_modelage.in"). A reader
// reads a key line as it stands and passes over the lines after it as free
// text, so a value that a line break parted from its key would be lost
// without a word: a key line that gives its key no value (nothing after the
// key, or only a comment), or a key of several numbers only some of them
// ("rotate: 30 0"), followed by a line that opens with a value of the key,
// whatever follows that value ("45", "45 deg", "0.3 e/A3"; a word for a
// key of a name): the wrapped line, the first after the key line that is
// neither blank nor a comment (names.hpp). Either stops the run naming both
// lines, whether or not another line gives the key a value. A key line
// that gives fewer numbers followed by a key line, or by a line that opens
// with no value, runs as it stands (the numbers it leaves out are 0).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "keylines/keyline.hpp"
#include "keylines/names.hpp"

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
  bool more_words = false;  // words that are no numbers follow those it gives ("0.01 1e"), which `given` holds too
  bool every_word = false;  // its key takes every word of its line (a face line), which no proposal can join
};

// Why `line` stops the run when `next`, its wrapped line ("" where a key
// line comes first or there is none), opens with a value of its key;
// nullopt otherwise:
// "<file> line <n>: <key> gives no value, and line <m> holds <value>
// alone, which the run would pass over; write them as one key line: <key>
// <value>", or for a key line that gives some numbers "<file> line <n>:
// <key> <given> gives <numbers_given> of the <numbers_taken> numbers <key>
// takes, and line <m> holds <value> alone, ...: <key> <given> <value>"; for
// a value with words after it, "and line <m> opens with <value> ('<the
// line>')"; with words after the given numbers, no line is proposed.
std::optional<std::string> refuse_wrapped_value(std::string_view file, const ShortKeyLine& line, WrappedLine next);

}  // namespace keylines
