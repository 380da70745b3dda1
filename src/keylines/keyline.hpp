#pragma once
// Key lines of the text files a user writes for a run ("configure.dat",
// "parm_modelage.in"): the one account of what their readers take for a key
// line and a value.
//
// - A UTF-8 byte-order mark at the start of a file is no part of its first
//   line: the line readers of files.hpp leave it out, and a reader of its own
//   passes it over with without_byte_order_mark.
// - A tab stands where a blank may stand, one column for one: a key, its
//   value and the words after it are parted by blanks or tabs.
// - A line is shaped like a key when, after any blanks or tabs, a word of
//   letters, digits and underscores that begins with a letter is followed,
//   after any blanks or tabs, by a colon. A reader knows its keys by their
//   exact text with the colon, letter case included, written in the form it
//   reads them (judge_key_line); any other line shaped like a key is refused,
//   naming it as written and the known key nearest to it.
// - A line not shaped like a key is no key line. Its reader passes it over,
//   but a key it names with a value is never taken at its default, nor
//   stopped on as missing, without a word: the reader judges such lines
//   against the keys it would leave so (names.hpp). A line that opens
//   with "#", "!", "//", "%", ";" or "--" is a comment and names no key.
// - A value is a word read whole as one value of its key's type
//   (read_key_word): an integer an optional sign and digits, a real one
//   number in a plain or an exponent form of the letter E or D (60, 60.0,
//   6e1, 6.0d1; parse_written_r8); "3.0" for an integer, "0,5", "29-31" (a
//   range, not 2.9e-30), "3q1", "95%" or "abc" are refused.
// - A word after the key that starts with "#" or "!" opens a comment, which
//   runs to the line's end and is not read (before_comment): a key line
//   whose value is only a comment gives no value, as one with nothing after
//   the key, and no comment is ever taken for a value.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "keylines/units.hpp"

#include "runtime/text.hpp"

namespace keylines {

// How a key is written in the lines of its reader.
enum class KeyForm {
  column_one,  // from column 1, its colon followed by a blank, a tab or the line's end
  anywhere,    // after any blanks or tabs, its colon followed by anything
};

// What a key's line holds after the key: numbers (most keys), a name (of a
// file), or nothing of its own (a header, which opens a section or a block).
enum class KeyValue { numbers, name, none };

// A key its reader knows: its text ("q_max:", or a header without a colon
// such as "Input_Intensity", which no line shaped like a key gives but which
// may be the nearest key), its form and what its line holds.
struct KnownKey {
  std::string_view key;
  KeyForm form = KeyForm::column_one;
  KeyValue value = KeyValue::numbers;
  size_t numbers = 1;  // the numbers a key of numbers takes
  bool whole_numbers = false;  // its numbers are whole numbers (a count, a shape, a kind), read as integers
  Unit unit = Unit::none;      // the unit its numbers are read in, which may follow them
};

// The parts of a line shaped like a key.
struct KeyShape {
  size_t indent = 0;         // blanks or tabs before the word
  std::string_view word;     // the key's word, without its colon
  bool gap = false;          // blanks or tabs between the word and the colon
  bool joined = false;            // a character other than a blank or a tab follows the colon
  std::string written;       // the line up to its colon (on to the next blank when joined), tabs as blanks
};

// The parts of `line` when it is shaped like a key; nullopt otherwise.
std::optional<KeyShape> key_shape(std::string_view line);

// The letter edits (insertions, deletions, changes) that turn one text into
// the other, small and capital letters alike.
size_t edit_distance_ignoring_case(std::string_view a, std::string_view b);

// The known key nearest to `written`: the fewest edits, the first in the
// list among equals.
std::string_view nearest_key(std::string_view written, std::span<const KnownKey> known);

// Whether two values of a key, each its words as written, read as the same
// value: word for word the same text or the same number ("0.6" and "0.60",
// "1" and "1.0"), a missing word reading as the number 0.
bool same_value_as_read(std::string_view a, std::string_view b);

// What a line of a file is to readers that know `known` keys.
struct KeyLineVerdict {
  static constexpr size_t kNone = static_cast<size_t>(-1);
  size_t known = kNone;                // index of the key the line gives, kNone when none
  std::optional<std::string> refusal;  // a line shaped like a key that gives none of them
};

// Judges line `number` (from 1) of `file`. A line shaped like a key that
// gives a known key in its form gives its index; any other line shaped like
// a key is refused: "<file> line <number>: <as written> is not a key of
// <file>[ (why)]; the nearest key is <key>", the reason given for a known
// key written out of its form. A line not shaped like a key gives no key and
// passes: whether it names a key the reader would leave at its default is
// judged once the reader knows which (refuse_named_key, names.hpp).
// What the line holds as written is shown by visible().
KeyLineVerdict judge_key_line(std::string_view file, size_t number, std::string_view line,
                              std::span<const KnownKey> known);

// How a line that names `key` (names.hpp) writes it otherwise, in
// the words of the one account that fits; nullopt where none does. Read with
// every character that visible() names as \xHH set aside (a byte that is no
// part of UTF-8 text, a control character, a no-break or zero-width space;
// the tab stands for a blank, and a character of a file read as
// Windows-1252 that shows, "\xE9", stays):
// - the line is a key line of `key` with such a character before its
//   colon: "<what> stands before|in <key>, which hides the key", <what>
//   being "a control character (\x1A)", "an invisible character (U+200B,
//   a zero-width space)" ("(U+00A0, a no-break space)" of the byte "\xA0"
//   of a file read as Windows-1252) or, in a text read as UTF-8 that is
//   none, "a byte that is no part of UTF-8 text (\xA0)";
// - its first word is the key without its colon and no word of letters
//   follows: "<word> is <key> written without its colon, which a key line
//   needs" (or where the colon should be, such a character);
// - its first word is the key followed by a character typed for its colon
//   (colon_stand_in_at, slip.hpp: a semicolon, an equals sign, a full
//   stop or a comma before a value, another keyboard's colon): "<word to that
//   character> is <key> written with <the character named> for its colon,
//   which a key line needs";
// - its first word starts with a header without a colon, in any letter
//   case, written otherwise than from column 1 with a blank or the line's
//   end after it: "<as written> is not a key of <file>[ (why)]; the nearest
//   key is <key>";
// - the words before its first colon miss the key's name by one character
//   or write its underscores as blanks, hyphens or dots: "<as written, to
//   the colon> is not a key of <file>; the nearest key is <key>";
// - its first word, after any decoration, is the key's name written
//   otherwise (find_key_slip, slip.hpp): "<as written> is <key>
//   written <how>, which a key line needs" ("in another letter case and
//   without its colon") or "..., which a key line does not take" ("behind
//   a list mark").
std::optional<std::string> mistyping_account(std::string_view file, std::string_view line, const KnownKey& key);

// A key line read from column 1: the key up to the first blank or tab (""
// when the line starts with one) and the rest of the line after it.
struct KeyAndRest {
  std::string_view key;
  std::string_view rest;
};
KeyAndRest split_key_and_rest(std::string_view line);

// A key line read for its words: the key up to the first blank or tab,
// the words after it up to a word that opens a comment (before_comment),
// and the first of them, its value ("" where there is none).
struct KeyWords {
  std::string_view key;
  std::string_view rest;
  std::string_view value;
};
KeyWords key_words(std::string_view line);

// Whether a number starts at byte `at` of `text`: a digit, or a sign or a
// dot and a digit ("0.5", "-1.5", ".5", "+.5").
bool number_starts(std::string_view text, size_t at = 0);

// Whether `word`, written after a key, opens a comment: it starts with "#"
// or "!".
bool opens_comment(std::string_view word);

// Whether a line is a comment line of a file of key lines: after any blanks
// or tabs it opens with "#", "!", "//", "%", ";" or two hyphens ("--"; a
// single one followed by a blank is a list mark).
bool opens_comment_line(std::string_view line);

// `rest`, the text after a key, up to its first word that opens a comment
// (the blanks before that word kept); all of it when it holds no comment.
std::string_view before_comment(std::string_view rest);

// `word`, written as the value of `key`, read whole as one value of the
// target's type into v. Returns what refuses it, v unchanged: "<key> <word>
// lies beyond the whole numbers the key holds, <low> to <high>" for a whole
// number beyond the range of the integer type, else "<key> <word> is not a
// whole number" or "<key> <word> is not a number". Where a reader reads
// `word` out of a longer word of the line (a comma closing a number set
// aside), `written` is that word, which the refusal quotes in its place
// ("q_max: 0.5,, is not a number", not "0.5,").
// Defined for int32_t, int64_t, float and double.
template <class T>
std::optional<std::string> read_key_word(std::string_view key, std::string_view word, T& v,
                                         std::optional<std::string_view> written = std::nullopt);

// The values a file's key lines have given, so that a key given a second
// value is refused: its reader would take the later line and pass over the
// earlier without a word. A key line with no value asks for nothing and
// gives none; the same value written twice, in any spelling that reads the
// same (same_value_as_read), is one value.
class GivenValues {
 public:
  explicit GivenValues(std::string_view file) : file_(file) {}

  // Takes `value` of `key` from line `number` (from 1). Returns the refusal
  // when the key gave another value before: "<file> line <number>: <key>
  // <value> gives <key> a second value, after <key> <earlier> on line <n>;
  // the run would take one and pass over the other".
  std::optional<std::string> take(std::string_view key, size_t number, std::string_view value);

 private:
  struct Given {
    std::string key;
    size_t number = 0;
    std::string value;
  };
  std::string file_;
  std::vector<Given> given_;
};

}  // namespace keylines
