#pragma once
// A value wrapped onto a line after its key line, in the files a user
// writes ("configure.dat", its face part, "parm_modelage.in"). A reader
// reads a key line as it stands and passes over the lines after it as free
// text, so a value that a line break parted from its key would be lost, or
// cut short, without a word. Each of these stops the run naming the key
// line and its wrapped line (WrappedLine, names.hpp), whether or not
// another line gives the key a value:
// - a key line short of its value (nothing after the key, or only a
//   comment; some of the numbers of a key of several, "rotate: 30 0") over
//   a line that opens with a value of the key, whatever follows that value
//   ("45", "45 deg", "0.3 e/A3"; a word for a key of a name);
// - a key line that gives all its numbers and ends on the last
//   ("points_profile: 1", a closing comma aside) over a line of nothing but
//   numbers, a unit, or both ("00", "nm"; a comment after them aside), which
//   may continue it. A unit, a note or a comment after the numbers ends the
//   value as written ("R_expand: 3 Å", "points_profile: 100 # q").
// Any other line leaves the key line as it stands (the numbers a key line
// leaves out are 0).
//
// The stop proposes the one key line to write only where the two joined
// read as the key takes them (joined_line_reads); otherwise it names both
// lines and proposes none: a note that opens with a date
// ("2026-12-03 first run") is no value of "points_profile:", and "0 30 90
// turns it" below "rotate: 0 0" would give five numbers.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "keylines/keyline.hpp"
#include "keylines/names.hpp"

namespace keylines {

// A key line whose value its wrapped line may hold or continue: it gives
// none of it, or `numbers_given` of the `numbers_taken` numbers of a key of
// numbers, `given` as written ("30 0"; all of them where it ends on them).
struct OpenKeyLine {
  const KnownKey* key = nullptr;
  size_t number = 0;  // its line in the file, from 1
  std::string given;  // "" where it gives no value
  size_t numbers_given = 0;
  size_t numbers_taken = 1;
  bool more_words = false;  // words that are no numbers follow those it gives ("0.01 1e"), which `given` holds too
  bool every_word = false;  // its key takes every word of its line (a face line), which no proposal can join
  // It gives all the numbers its key takes, which a line after it may only continue.
  bool whole() const { return numbers_given >= numbers_taken; }
};

// Whether a key line and the value wrapped off it, joined, read as `key`
// takes them: the key, `given` (what the key line gives of its numbers, ""
// for none) and the wrapped line from its value on (`wrapped`, as names_key
// finds it) up to its comment. For a key of numbers every word of the value
// is a number as a key line takes one (a whole number for a key of whole
// numbers: "100", not "100.5"), each standing whole on the joined line ("1"
// of "1st run" does not), and nothing stands past the `taken` numbers its
// reader takes (numbers_past: "0 0 0 30 90" is two numbers past rotate:'s
// three). For a key of a name, the name stands alone on the wrapped line
// (the words of "my body" may all be the name).
bool joined_line_reads(const KnownKey& key, size_t taken, std::string_view given, const KeyNaming& wrapped);

// Why `line` stops the run when `next`, its wrapped line ("" where a key
// line comes first or there is none), holds a value of it as above;
// nullopt otherwise:
// "<file> line <n>: <key> gives no value, and line <m> holds <value>
// alone, which the run would pass over; write them as one key line: <key>
// <value>", or for a key line that gives some numbers "<file> line <n>:
// <key> <given> gives <numbers_given> of the <numbers_taken> numbers <key>
// takes, and line <m> holds <value> alone, ...: <key> <given> <value>"; for
// a value with words after it, "and line <m> opens with <value> ('<the
// line>')". With words after the given numbers, or where the joined line
// does not read as the key takes it (joined_line_reads), no line is
// proposed: the refusal ends "; write them as one key line". A whole key
// line: "... gives its value, and line <m> holds <held> alone, which may
// continue it (<key> <given><held>, or <key> <given> <held>) and which the
// run would pass over; write the value on one line, or the line behind a
// comment mark (# or !)"; none glued for a unit alone or after a comma.
std::optional<std::string> refuse_wrapped_value(std::string_view file, const OpenKeyLine& line, WrappedLine next);

}  // namespace keylines
