#pragma once
// Whether a line that is no key line names a key with a value: the rule by
// which the readers of the files a user writes ("configure.dat", its face
// part, "parm_modelage.in") never take a key at its default, nor stop on it
// as missing, while such a line names it. What can go wrong is the same
// whatever the line's spelling: the reader passes the line over and the key
// keeps a value the user did not write. So the rule does not list
// spellings; it measures how far the line's letters are from the key's name:
//
// - The line is folded first (fold.hpp).
// - The name is compared letter by letter with the line's letters from the
//   start of a word; each underscore of the name may be written as any run
//   of blanks and marks or as nothing. A slip is one of: a run of blanks or
//   marks struck inside the name where it has no underscore ("elec_de.ns",
//   "numb er"); a letter of another script struck into it, or standing for
//   one of its letters ("fi蟰e", "Жelec_dens"); a digit glued before it
//   ("1file"); and, for a name of kShortestLooseName letters or more, a
//   letter dropped, struck in, changed, or swapped with its neighbour, or
//   letters added at its end ("elec_density"). A letter that stands alone
//   between underscores (the "n" of "n_std") is never dropped or changed.
// - Where the name opens the line (behind marks, markup tags such as
//   "<p>" and a list's counter, "a)", "(1)", "IV.", "[x]") it may take one
//   slip; a name with a slip must then be followed by its value and nothing
//   more but marks or a comment, as a key line would be. Written whole
//   there (no slip, not glued to a longer word by "_", "/" or "\" or to a
//   word by "-" or "."), it names its key wherever a value starts after it,
//   whatever is glued to that value or follows it ("elec_dens 0.5Å",
//   "im_angle;0;90;5;nm", "file cs118 (core-shell)"), and it reads as the
//   key's default only where everything after it, up to the line's end or
//   a comment, does. Elsewhere in the line it is met with no slip, as a
//   word of its own: not glued to the word before it by "_", "-", ".", "/"
//   or "\" ("cs_elec_dens_0.5.dat", "run-elec-dens-0.5" name no key).
// - A value follows the name as its key reads one, after marks, at most
//   one letter for the colon (after a name shorter than kShortestLooseName
//   letters only one typed on or beside the colon's key, or one glued
//   between the name and a digit: "Fig. 3" names no key), and at most one
//   note in brackets ("elec_dens (core): 0.5", "q_max [1/A] 0.6"). For a key
//   of numbers: number words, read whole. Where the name opens the line a
//   word that starts as a number and holds no letter is a number mistyped
//   ("0,5", "29-31"), which names the key too; elsewhere the word must be a
//   number in a plain or exponent form, parted from the name
//   ("the elec_dens0.5 file" names no key), and no word with letters is a
//   value ("background_0.01.dat"). For a key of a name (a file's): a single
//   word and nothing after it but marks or a comment. A header takes no
//   value: nothing but marks or a comment follows it, and it names only
//   where it opens the line.
// - Where nothing but marks follows the name on its line, or a name written
//   whole that opens it gives fewer numbers than its key takes and nothing
//   after them, the value, or the rest of it, may stand on the wrapped line
//   (WrappedLine; "elec_dens:" over "0.5 e/A3", "rotate 0 0" over "***"
//   and "90 degrees"): that line opens, after marks,
//   with a value of the key (numbers, or a word for a name), whatever
//   follows it. The refusal proposes the one key line to write only where
//   the two joined read as the key takes them (joined_line_reads, wrap.hpp).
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

#include "keylines/fold.hpp"
#include "keylines/keyline.hpp"

namespace keylines {

// A name of at least this many letters (its underscores not counted) is
// still itself with one letter off or letters added at its end; shorter ones
// are met letter for letter: one letter off "fi" or "file" is another word.
inline constexpr size_t kShortestLooseName = 5;

// Whether a line opens a comment once what shows as nothing or as a blank
// before it is passed over ("\xA0# q_max: 0.9"): it names no key.
bool opens_a_comment(std::string_view line);

// The line a value wrapped off a line may stand on: the first line after
// it that holds a letter or a digit and is no comment line, where no key
// line comes first (KeyLineFile, file.hpp, finds it).
struct WrappedLine {
  std::string_view text;    // "" where there is none
  size_t number = 0;        // its line in the file, from 1; 0 for the line right after
  WrappedLine() = default;
  WrappedLine(std::string_view line, size_t line_number = 0) : text(line), number(line_number) {}
};

// Where a line names a key with a value (bytes of the line as written).
struct KeyNaming {
  size_t name_start = 0, name_end = 0;
  size_t value_start = 0, value_end = 0;  // empty for a header; bytes of the wrapped line where the value stands there
  std::string value;  // the value as written, digits and marks in their plain form ("0.5" of "０．５")
  bool value_reads = true;                // every number of it in a plain or exponent form, as a key line takes it
  // The value, or the numbers the line leaves out, stand on the wrapped
  // line: alone on it, or opening it with words after them.
  bool on_next_line = false;
  bool wrapped_alone = true;
  std::string given;          // the numbers the line itself gives before those wrapped ("0 0" of "rotate 0 0")
  std::string wrapped_value;  // the part of the value on the wrapped line
  std::string wrapped_text;   // the wrapped line as written
  size_t wrapped_value_end = 0;  // the byte of the wrapped line after its part of the value
  size_t wrapped_number = 0;  // its line in the file, from 1; 0 for the line right after
  // Where a name written whole opens the line, everything after it from its
  // value on, up to the line's end or a comment, as written ("0 to 90 step
  // 5", "cs118 (core-shell)"); elsewhere the value. The line reads as the
  // key's default only where all of it does.
  std::string rest;
  bool more_than_value = false;           // a name written whole opens the line, and words or a unit follow its value
};

// What the wrapped line of a naming holds of its value: "holds its value
// 0.5 alone" (`its_value`), "opens with 90 ('90 degrees')".
std::string wrapped_holds(const KeyNaming& n, bool its_value);

// The first place where `line` names `key` with a value by the rule above,
// at or after its byte `from` (the words after a key line's own key and
// value); nullopt when it names it nowhere. `next` is the line where a
// value wrapped off it may stand ("" where a key line comes first or there
// is none).
std::optional<KeyNaming> names_key(std::string_view line, const KnownKey& key, size_t from = 0,
                                   WrappedLine next = {});

// A key the run would take at its default, or stop on as missing, and what
// it would do, in the words of its reader: "would take its default 1 in the
// Geometries: section of line 4", "is missing from the Geometries: section
// of line 4 and has no default"; for a header, "configure.dat has no
// Input_Intensity line, and this run reads that section".
struct KeyAtStake {
  const KnownKey* key = nullptr;
  std::string unread;
  // The value the key takes without a line, where that is one plain value
  // ("1", "0 0"): a line that names the key with a value that reads the
  // same (same_value_as_read: "1.0", or "0" for "0 0 0") loses nothing and
  // runs. "" where the default is no such value.
  std::string default_value;
};

// Why line `number` (from 1) of `file` stops the run: it names a key at
// stake with a value other than its default value; nullopt when it names
// none of them. The refusal says how the key was mistyped where one account
// fits (mistyping_account: "Elec_dens; is elec_dens: written in another
// letter case and with a semicolon for its colon, which a key line needs");
// otherwise "'<line>' names <key> with the value <value>, while <key>
// <unread>; write it as a key line: <key> <value>, from column 1" ("the
// header <key>, while <unread>; write it as <key> from column 1" for a
// header; for a value that is no number as a key line takes one, "...;
// <value> is not a number in a plain or exponent form (60, 60.0, 6e1,
// 6.0d1)"; for a value on the wrapped line, "'<line>' names <key>, and line
// <its number> holds its value <value> alone, while ...; write them as one
// key line: ...", the line proposed only where the two joined read as the
// key takes them, joined_line_reads).
// Only the line's bytes from `from` on, up to a word that opens a comment,
// are looked at where it is not 0: the words after a key line's own key and
// value ("number: 118 elec_dens: 0.5"); such a line is named without an
// account of a slip.
std::optional<std::string> refuse_named_key(std::string_view file, size_t number, std::string_view line,
                                            std::span<const KeyAtStake> at_stake, size_t from = 0,
                                            WrappedLine next = {});

}  // namespace keylines
