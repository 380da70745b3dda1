#pragma once
// The value of a key line of "configure.dat", read as written or refused
// naming its line (keyline.hpp: the byte-order mark, a tab for a blank, the
// strict value).
//
// A reader takes each line cut or blank-padded to its width W (100 for the
// general keys, 50 in the sections), a tab read as a blank. The key is the
// text from column 1 to the first blank, compared exactly with its colon. A
// line whose first column is blank has no key and is skipped; a line shaped
// like a key that no reader of the file knows has stopped the run before.
// What follows the key's blank is read as written, or the run stops through
// the reader's own stop, naming the line, the key and what is written
// ("configure.dat line 5: number: 118-74 is not a whole number"):
// - a value is the first word after the key's blank (words are parted by
//   blanks and tabs); a line whose value part is blank, or only a comment
//   (a word that starts with "#" or "!", and all after it), keeps the
//   default: a comment is blanked when the line is split (split_key_line);
// - the value must stand whole in the value window, which starts after the
//   key's blank and runs to the column after the next blank: one blank
//   between key and value; after two blanks only a value of one character,
//   after three none;
// - no word a reader takes may run to column W: the line may go on past it;
// - the word must read in full as one value of the key's type: an integer an
//   optional sign and digits, a real a number in a plain or an exponent form
//   of the letter E or D (60, 60.0, 6e1, 6.0d1; kit::parse_written_r8); "3.0"
//   for an integer, "0,5", "29-31", "3q1", "95%" or "abc" are refused. Text
//   after the value word is not read where it may stand after a number (a
//   comment, a note without a number, the key's unit: after_number.hpp); a second
//   number there is refused as one past the count of a key of several is,
//   and so is anything else that may not stand there;
// - keys of several numbers read the words of the whole line after the key,
//   each a number in full, up to their count; a comma closing a word parts
//   it from the next ("0, 90, 5"), and a number past the count is refused. A
//   comma closing the value of a key of one number is no part of it either
//   ("q_max: 0.5,").
// A file name is taken whole, as written, or refused (read_name).
//
// Each reader asks for a key's value with one call (read_number,
// read_numbers, read_name) and gets it with its words as written, or the
// stop.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "keylines/after_number.hpp"
#include "keylines/units.hpp"

namespace keylines {

// The columns of a line of a section of "configure.dat" that its readers
// read: a word that runs to the last of them is refused, since the line may
// go on past it.
inline constexpr size_t kSectionLineWidth = 50;
// The columns of a line that the reader of the general keys reads.
inline constexpr size_t kGeneralLineWidth = 100;

// How a file's reader stops the run on a line it refuses: its own reporter,
// given the whole refusal, which names the line. It does not return.
using Stop = void (*)(std::string_view refusal);

struct KeyLine {
  std::string key;    // empty for a line with a blank first column
  std::string value;  // the value window
  std::string rest;   // the line after the key's blank to the reader's width, its comment blanked
  std::string whole_rest;  // the line after the key's blank to its end, up to its comment
  size_t number = 0;  // the line in the file, from 1; 0 for a line split for its key alone
  Stop stop = nullptr;  // the reader's stop for a value it refuses; none for a line split for its key alone
  Unit unit = Unit::none;  // the unit its key is read in, which may follow its numbers
};

// The key line `line`, line `number` of "configure.dat" (from 1) when it is
// read for its value, with its reader's stop: every stop its value causes
// names that line.
KeyLine split_key_line(std::string_view line, size_t width, size_t number = 0, Stop stop = nullptr);

// Stops the run through the line's reader for key line k: "configure.dat
// line <n>: " and `text`, which names the key and what it refuses.
[[noreturn]] void refuse(const KeyLine& k, std::string_view text);

// Stops the run for a value the key cannot mean: the line, the key, its
// first `words` words as written and `rule`, the rule the value breaks
// ("configure.dat line 7: occupation: 95 lies outside ...").
[[noreturn]] void refuse_value(const KeyLine& k, std::string_view rule, size_t words = 1);

// Stops the run when `value`, read for the key of k from `word`, is NaN or
// infinite, naming the line, the key, the word and why: a word that spells
// NaN or an infinity is no finite number, and one such as "1e400" lies
// beyond `largest`, the largest number of the key's type. No sum, fit or
// file can use such a value, so it never gets past the reading.
void refuse_nonfinite(const KeyLine& k, std::string_view word, double value, double largest);

// How a key of one number is read beside the rules above.
struct NumberRules {
  bool finite = true;          // a real that is NaN or infinite stops the run (refuse_nonfinite)
  bool any_blanks = false;     // its word may stand after any blanks (no value window)
};

// The one number of key line k, read whole as one value of its type into
// `target`, NaN and infinity among the reals only where `rules` takes them;
// returns its word as written, a comma that closes it aside ("0.5" of
// "q_max: 0.5,"), or nullopt (target unchanged) when the value part is
// blank. A word that is no such value, a word the window or the line's
// width would cut, and a second number after it stop the run naming the
// line: a whole number beyond the range of its type, any other word that
// "is not a whole number" or "is not a number" ("q_max: 0.5,, is not a
// number"); "points_profile: 100 200 gives 2 numbers, and points_profile:
// takes 1".
template <class T>
std::optional<std::string> read_number(const KeyLine& k, T& target, NumberRules rules = {});

// The most numbers a key of several numbers takes.
inline constexpr int32_t kMostNumbers = 3;

// The numbers of a key of several, read from the line's first `taken`
// words (at most kMostNumbers), zero where the line gives none, and each as
// written.
struct Numbers {
  int32_t count = 0;  // how many the line holds (0 when the rest of the line is blank)
  std::array<double, kMostNumbers> values{};
  std::vector<std::string> words;  // each as the line writes it, a comma that closes it included
};

// The numbers of key line k: a comma closing a word is a separator. A word
// that is no number (a comma inside it or alone included), or a number that
// is NaN or infinite, stops the run naming the key and the word; numbers
// past the first `taken` stop it ("im_angle: 0 90 5 10 gives 4 numbers, and
// im_angle: takes 3"). Words after the numbers that are none (a unit, a
// comment) are not read.
Numbers read_numbers(const KeyLine& k, int32_t taken);

// The name a key line gives, as written: the word that starts right after
// the key's blank, up to the next blank; "" when the rest of the line is
// blank. A name the run could only take changed stops it (naming the key,
// the name as the line holds it and the longest name the line takes): a
// blank where the name should start, a word that runs to the end of the
// line's width (its value window would give its first character), or one
// longer than the 50 characters a file name holds. So does a word after the
// name that opens no comment ("my body"), naming the blank.
std::string read_name(const KeyLine& k);

// What stands after the numbers a key takes that the run cannot pass over
// as a unit or a note: more numbers than it takes ("points_profile: 100
// 200"), or anything after its last number that may not stand there
// (after_number.hpp: what carries it on as a paper or a spreadsheet writes
// one, "2.5 x 10^-3", "5 E -1", "0.4 – 0.6", "50 %", "2.5 10⁻³", or a sign
// or symbol with nothing after it, a note that holds a number, a unit the
// key is not read in). A comment, a closing comma, the key's unit ("1/A",
// "°") and a note of words may stand there.
struct NumbersPast {
  size_t words = 0;  // the words of the value a refusal quotes, from the first
  std::string rule;  // "gives 2 numbers, and points_profile: takes 1", "carries 2.5 on with x 10^-3, ..."
  std::string with;  // the words after the last number it quotes, one blank apart ("x 10^-3"); "" for a count
};
std::optional<NumbersPast> numbers_past(std::string_view key, std::string_view rest, size_t taken,
                                        Unit unit = Unit::none);

// What stands in `after`, the text after a number written `last`, where it
// may not stand (refuse_after_number): the words of `after` a refusal quotes,
// counted on from `words_before`, and its account ("carries 2.5 on with x
// 10^-3, a power of ten or a factor, ...", "has - after 0.5, a sign or symbol
// with nothing after it, ..."); nullopt where what stands there may.
std::optional<NumbersPast> past_last_number(std::string_view last, std::string_view after, AfterNumberRules rules,
                                            size_t words_before = 0);
// The same after the numbers of a key of several, `numbers` as written (the
// last of them before `after`): a unit at another scale is given converted
// for each.
std::optional<NumbersPast> past_last_number(std::span<const std::string_view> numbers, std::string_view after,
                                            AfterNumberRules rules, size_t words_before = 0);

// The refusal of what stands past the `taken` numbers of a key whose words
// after it, up to its comment, are `rest`: "<key> <the words it quotes>
// <the rule>" (numbers_past); nullopt where nothing does.
std::optional<std::string> numbers_past_refusal(std::string_view key, std::string_view rest, size_t taken);

// `word`, the value of a key of one number (a comma closing it aside), read
// whole into v where `rest` holds the words after the key up to its comment: the refusal of the word
// (read_key_word) or of what stands past it (numbers_past_refusal); nullopt
// (v read) when there is none.
template <class T>
std::optional<std::string> read_one_number(std::string_view key, std::string_view word, std::string_view rest, T& v);

// The numbers that stand one after the other from the first word of `rest`,
// the words of a key line after its key up to its comment, and the words
// they take: words read whole as numbers (a plain or an exponent form, or a
// word that spells NaN or an infinity), each comma-closed or not, a lone
// comma between them parting them too, and so does the key's `unit` at its
// scale after each of the first `taken` but the last ("0° 90° 45°", "0 ° 90 °
// 45 °"; past them it is what stands after the numbers, "60 Å 70").
struct LeadingNumbers {
  size_t numbers = 0;
  size_t words = 0;  // up to the last number
  size_t end = 0;    // the byte of `rest` after the last number
};
LeadingNumbers leading_numbers(std::string_view rest, Unit unit = Unit::none,
                               size_t taken = std::string_view::npos);

}  // namespace keylines
