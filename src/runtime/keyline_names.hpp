#pragma once
// Whether a line that is no key line names a key with a value: the rule by
// which the readers of the files a user writes ("configure.dat", its face
// part, "parm_modelage.in") never take a key at its default, nor stop on it
// as missing, while such a line names it. What can go wrong is the same
// whatever the line's spelling: the reader passes the line over and the key
// keeps a value the user did not write. So the rule does not list
// spellings; it compares the line with the key's name under every slip of
// one class at once:
//
// - The line is folded first (folded_line): each character to its
//   compatibility form (as Unicode's NFKC has it: a full-width letter, digit
//   or colon is the plain one, a ligature its letters; a symbol whose form
//   is letters, such as a circled letter, those letters, but a symbol's
//   digit, a footnote or a counter, no digit), a digit of any script to its
//   digit, letters to small ones; a character that shows as nothing (a control, a format character
//   such as a zero-width space, a byte that is no part of UTF-8 text) is
//   left out, a space of any kind is a blank, and every other character that
//   is no letter or digit (punctuation and symbols of any script, private-use
//   bullets, the modifier letters that stand for marks, such as the
//   triangular colon U+02D0) is a mark.
// - The key's name stands in the folded line as a word: where a word starts
//   (at the line's start or after a character that is no letter or digit),
//   its letters in any case, each underscore written as any run of
//   characters that are no letter or digit or as nothing. Where the line
//   opens with it (behind marks and a list's counter), a name of
//   kShortestLooseName characters or more (its underscores counted) may
//   also be one letter off: a letter dropped, doubled, changed, or swapped
//   with its neighbour (an underscore too: "ele_cdens"), but for a letter
//   that stands alone between underscores (the "n" of "n_std"), and so that
//   no underscore is left at either end ("std" is no n_std:).
// - A value follows it as its key reads one, after characters that are no
//   letter or digit, among which one letter (or one struck twice) may stand
//   for the colon ("elec_densl0.5", "<b>elec_dens</b>: 0.5"): for a key of
//   numbers a number (a digit, or a sign or a dot and a digit); for a key of
//   a name (a file's) a single word and nothing after it but marks or a
//   comment; a header takes no value, so nothing but marks or a comment
//   follows it, and before it nothing but marks and a list's counters
//   ("a)", "(1)", "IV.", "[x]"). After a name shorter than
//   kShortestLooseName characters the letter for the colon must be one
//   typed on or beside the colon's key ("fil 1", "fi l 1"), or stand glued
//   between the name and a digit ("fiz1"): "Fig. 3" names no key. Before a
//   file's name the letter must stand apart from the value ("filel
//   sphere"), since glued to it it would be a longer word.
// - A line that opens a comment ("#", "!", "//", "%", ";", "--") names no
//   key: that is how a key is switched off.
//
// Which keys are at stake is the reader's to say (KeyAtStake): a key of a
// section the run reads, left at its default there, or a required key
// missing from the file. A key that has its own key line is never at
// stake, so a line of prose that names it runs as it did.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/keyline.hpp"

namespace kit {

// A name of at least this many characters, its underscores counted, is
// still itself one letter off, and a letter for its colon may stand apart
// from it; shorter ones are met letter for letter: one letter off "fi" or
// "file" is another word.
inline constexpr size_t kShortestLooseName = 5;

// The bytes of a folded line that stand for a character beyond ASCII: a
// letter or digit, or a mark.
inline constexpr char kOtherLetter = '\x01';
inline constexpr char kOtherMark = '\x02';

// A line folded for the comparison: small letters a-z, digits, ASCII marks,
// blanks, and kOtherLetter or kOtherMark for every other character, each
// byte with the place of its character in the line.
struct FoldedLine {
  std::string text;
  std::vector<size_t> from;  // from[i]: the line's byte where text[i]'s character starts; from[text.size()] is its end
};
// How a mark whose compatibility form holds letters or digits is folded
// ("Ⓣ", "⁵", "№", "™"): as a mark, so that a name glued to it is still a
// word, or as those letters and digits, so that a name or a value written
// in them reads. A line names a key under either folding.
enum class SymbolForms { marks, letters };
FoldedLine folded_line(std::string_view line, SymbolForms symbols = SymbolForms::marks);

// Whether a character is a letter or a digit of any script (an accent
// standing on a letter counts with it); punctuation, symbols, modifier
// letters, spaces, controls and private-use characters are not.
bool is_letter_or_digit_character(char32_t c);

// Where a line names a key with a value (bytes of the line as written).
struct KeyNaming {
  size_t name_start = 0, name_end = 0;
  size_t value_start = 0, value_end = 0;  // empty for a header
  std::string value;                      // the value as a key line would hold it ("0.5" of "０．５")
};

// The first place where `line` names `key` with a value by the rule above,
// at or after its byte `from` (the words after a key line's own key and
// value); nullopt when it names it nowhere.
std::optional<KeyNaming> names_key(std::string_view line, const KnownKey& key, size_t from = 0);

// A key the run would take at its default, or stop on as missing, and what
// it would do, in the words of its reader: "would take its default 1 in the
// Geometries: section of line 4", "is missing from the Geometries: section
// of line 4 and has no default"; for a header, "configure.dat has no
// Input_Intensity line, and this run reads that section".
struct KeyAtStake {
  const KnownKey* key = nullptr;
  std::string unread;
  // The value the key takes without a line, where that is one plain value
  // ("1", "0 0"): a line that names the key with that very value loses
  // nothing and runs. "" where the default is no such value.
  std::string default_value;
};

// Why line `number` (from 1) of `file` stops the run: it names a key at
// stake with a value other than its default value; nullopt when it names
// none of them. The refusal says
// how the key was mistyped where one account fits (mistyping_account:
// "Elec_dens; is elec_dens: written in another letter case and with a
// semicolon for its colon, which a key line needs"); otherwise "'<line>'
// names <key> with the value <value>, while <key> <unread>; write it as a key
// line: <key> <value>, from column 1" ("the header <key>, while <unread>;
// write it as <key> from column 1" for a header).
// Only the line's bytes from `from` on, up to a word that opens a comment,
// are looked at where it is not 0: the words after a key line's own key and
// value ("number: 118 elec_dens: 0.5"); such a line is named without an
// account of a slip.
std::optional<std::string> refuse_named_key(std::string_view file, size_t number, std::string_view line,
                                            std::span<const KeyAtStake> at_stake, size_t from = 0);

}  // namespace kit
