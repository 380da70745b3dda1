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
// - A line not shaped like a key is free text, unless it hides a key of the
//   file: read with every character that visible() names as \xHH set aside
//   (a byte that is no part of UTF-8 text, a control character, a no-break
//   or zero-width space; the tab stands for a blank), it gives a known key
//   in another form, the words before its colon miss a key's name by one
//   character, or its first word, after any list mark, quote, markup or
//   table's bar, is a key's name in any letter case and with any of
//   blanks, hyphens, dots or nothing for its underscores, followed by
//   anything other than exactly its colon or with characters glued after
//   it, where a value follows (judge_key_line, keyline_slip.hpp). A line
//   that opens with "#", "!", "//", "%", ";" or "--" is a comment.
// - A value is a word read whole as one value of its key's type
//   (read_key_word): an integer an optional sign and digits, a real one
//   free-format number (60, 60.0, 6e1, 6.0d1); "3.0" for an integer, "0,5",
//   "95%" or "abc" are refused.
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

namespace kit {

inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The columns of a line of a section of "configure.dat" that its readers
// read: a word that runs to the last of them is refused, since the line may
// go on past it.
inline constexpr size_t kSectionLineWidth = 50;

// The text after a byte-order mark it starts with; the text itself without
// one.
std::string_view without_byte_order_mark(std::string_view text);

inline bool is_blank_or_tab(char c) { return c == ' ' || c == '\t'; }

// The line with a blank for every tab.
std::string tabs_as_blanks(std::string_view line);

// How a key is written in the lines of its reader.
enum class KeyForm {
  column_one,  // from column 1, its colon followed by a blank, a tab or the line's end
  anywhere,    // after any blanks or tabs, its colon followed by anything
};

// What a key's line holds after the key: numbers (most keys), a name (of a
// file), or nothing of its own (a header, which opens a section or a block).
enum class KeyValue {
  numbers,
  name,
  none,
};

// A key its reader knows: its text ("q_max:", or a header without a colon
// such as "Input_Intensity", which no line shaped like a key gives but which
// may be the nearest key), its form and what its line holds.
struct KnownKey {
  std::string_view key;
  KeyForm form = KeyForm::column_one;
  KeyValue value = KeyValue::numbers;
};

// The parts of a line shaped like a key.
struct KeyShape {
  size_t indent = 0;         // blanks or tabs before the word
  std::string_view word;     // the key's word, without its colon
  bool gap = false;          // blanks or tabs between the word and the colon
  bool joined = false;       // a character other than a blank or a tab follows the colon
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
// passes, unless it hides one. Read with the characters a reader does not
// see set aside (a comment line, "# q_max: 0.9", hides none), such a line is
// refused when
// - it gives a known key, a character set aside standing before its colon:
//   "<what> stands before|in <key>, which hides the key", <what> being "a
//   byte that is no part of UTF-8 text (\xA0)", "a control character
//   (\x1A)" or "an invisible character (U+200B, a zero-width space)";
// - its first word is a known key without its colon and no word of letters
//   follows it ("elec_dens 0.5", not "number of beads"): "<word> is <key>
//   written without its colon, which a key line needs", or, where a
//   character set aside stands in the word or after it, "<what> stands
//   before|in <key>" or "where the colon of <key> should be";
// - its first word is a known key without its colon, in its letter case,
//   followed by a character typed for the colon (colon_stand_ins,
//   keyline_slip.hpp: a semicolon, an equals sign, a full stop, a comma,
//   the colon of another keyboard, a full-width key of an input method),
//   glued to a value or not ("elec_dens; 0.5", "rotate=0 0 90"): "<word to
//   that character> is <key> written with <the character named> for its
//   colon, which a key line needs". A full stop or a comma (full-width or
//   ideographic too) also closes a clause of prose: after one the line is
//   refused only when a value follows, a word that holds a digit or ends in
//   a dot and a suffix of letters and digits as a file name does ("rotate,
//   0 0 90", "file_in, sphere.dat"; not "R_expand, the radius" or "q_max.");
// - its first word starts with a known key without a colon (a header such
//   as "Input_Intensity") in any letter case, and the line is not that key
//   from column 1 followed by a blank or its end: "<what> stands
//   before|in|after <key>, which hides the key", or "<as written> is not a
//   key of <file>[ (why)]; the nearest key is <key>";
// - the words before its first colon, a hyphen or a dot read as an
//   underscore, miss the name of a known key by at most one character
//   (letter case aside; a name of fewer than four characters must be met
//   exactly), or are the name of a known key with each of its underscores
//   written as a blank (a run of blanks or tabs counting one), a hyphen or
//   a dot: "<as written, to the colon> is not a key of <file>; the nearest
//   key is <key>" ("min_$ist_steric:", "tip-modelage:", "R expand:", "min
//   dist steric:");
// - its first word, after any decoration, is a known key's name written
//   otherwise and a value follows it (find_key_slip, keyline_slip.hpp:
//   "* elec_dens: 0.5", "Elec_dens 0.5", "elec_densl 0.5", "file. sphere",
//   "Parameters  # the values"): "<as written> is <key> written <how>, which
//   a key line needs" ("in another letter case and without its colon") or
//   "..., which a key line does not take" ("behind a list mark").
// What the line holds as written is shown by visible().
KeyLineVerdict judge_key_line(std::string_view file, size_t number, std::string_view line,
                              std::span<const KnownKey> known);

// A key line read from column 1: the key up to the first blank or tab (""
// when the line starts with one) and the rest of the line after it.
struct KeyAndRest {
  std::string_view key;
  std::string_view rest;
};
KeyAndRest split_key_and_rest(std::string_view line);

// Where a word of `text` stands: its first character and its length (0 when
// the text holds no word at or after `from`).
struct WordSpan {
  size_t start = 0;
  size_t size = 0;
  size_t end() const { return start + size; }
};
WordSpan word_from(std::string_view text, size_t from);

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
std::optional<std::string> read_key_word(std::string_view key, std::string_view word, int32_t& v,
                                         std::optional<std::string_view> written = std::nullopt);
std::optional<std::string> read_key_word(std::string_view key, std::string_view word, int64_t& v,
                                         std::optional<std::string_view> written = std::nullopt);
std::optional<std::string> read_key_word(std::string_view key, std::string_view word, float& v,
                                         std::optional<std::string_view> written = std::nullopt);
std::optional<std::string> read_key_word(std::string_view key, std::string_view word, double& v,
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

}  // namespace kit
