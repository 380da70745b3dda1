#pragma once
// How a key written at the start of a line in a form its reader passes
// over was written (find_key_slip), for the account a refusal gives of it
// (mistyping_account, keyline.hpp). Whether such a line stops the run is
// the naming rule's (names.hpp); this only names the slip.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "keylines/keyline.hpp"

namespace keylines {

// A name of fewer characters must be met letter for letter: of "fi", one
// character right ("f)"), or a letter glued to it ("Fig. 3"), is too little
// to tell a key from text.
inline constexpr size_t kShortestNameMissed = 4;

// A character typed for a key's colon: the semicolon on the colon's own
// key, an equals sign, a full stop and a comma (which also close a clause
// of prose), and what other keyboards and input methods type there.
struct ColonStandIn {
  char32_t code = 0;
  std::string_view name;  // as a message names it
  bool closes_clause = false;
};
// The stand-in for the colon that opens `text`, read in the encoding of the
// file being read (character_at: a file read as Windows-1252 holds no
// full-width colon), and the bytes it takes there; none (nullptr, 0) when
// `text` opens with no stand-in.
struct ColonStandInAt {
  const ColonStandIn* stand_in = nullptr;
  size_t size = 0;
};
ColonStandInAt colon_stand_in_at(std::string_view text);

// The letters typed on the colon's key, or beside it, on the common
// keyboards: "l" beside it on an English one, and the letter some others put
// where the English one has its semicolon (German, Swedish and Finnish "ö",
// Spanish "ñ", Portuguese "ç", Italian "ò", Danish and Norwegian "æ" and
// "ø", Turkish "ş"), in either case.
bool typed_for_the_colon(char32_t c);

// `text` as a message quotes it, tabs as blanks and shown by visible(): in
// single quotes, or in double quotes when it holds a single one.
std::string quoted(std::string_view text);

// A key's name: its text without the colon ("q_max" of "q_max:"; a header
// such as "Input_Intensity" is its name).
std::string_view key_name(std::string_view key);

// A key written otherwise at the start of a line.
struct KeySlip {
  size_t known = 0;        // the key, its index among the known keys
  size_t start = 0;        // where the line's text starts, its decoration included
  size_t name_start = 0;   // where the key's name starts
  size_t name_end = 0;     // one past its name
  size_t end = 0;          // one past the characters that stand between the name and its value
  std::string how;         // "behind a list mark, in another letter case and without its colon"
  bool colon_otherwise = false;  // its colon missing or another character in its place (after a header
                                 // without one, a character)
};

// The key that `text` (a line with the characters a reader does not see
// set aside) writes otherwise, where a value follows it; nullopt for any
// other line. Its first word, after any blanks, tabs and decoration (list
// marks "-", "*", "+", "•" and enumerators "1." or "2)" followed by a blank;
// quotes; "**", "__" or ">" of markup; a table's "|"), is compared with each
// known key's name, the longest that matches winning ("number_shapes" over
// "number"): its letters in any case, each underscore as "_", blanks, a
// hyphen, a dot or nothing. One letter, or one struck twice, may be glued
// after it for its colon ("elec_densl", "elec_densll"; after a name of
// fewer than kShortestNameMissed characters only a letter typed on or
// beside the colon's key, "fil"); a longer word is another word. Between
// the name and the value may stand marks, glued or as words of their own
// (";", "=", ":**", "|", a full-width colon), and one letter typed for the
// colon as a word of its own ("elec_dens l 0.5"). A value follows when the
// next word
// - for a key of numbers, starts as a number does (a digit, or a sign or a
//   dot and a digit), glued or not ("MIN_DIST_STERIC=2.0");
// - for a key of a name (file:), is the only word left, a comment and
//   closing decoration aside;
// - for a header, which takes no value, is no word at all: nothing, or a
//   comment, stands after the name and its marks ("parameters;  # ...").
// A header without a colon written as its reader reads it ("Input_Intensity"
// from column 1, a blank or the line's end after it) is no slip, nor is a
// line that opens a comment.
std::optional<KeySlip> find_key_slip(std::string_view text, std::span<const KnownKey> known);

// What a refusal says of a slip: "<as written> is <key> written <how>,
// which a key line needs" (of its colon) or "..., which a key line does not
// take" (a key behind decoration, its colon as it should be; a header
// without a colon).
std::string slip_refusal(std::string_view text, const KeySlip& slip, std::string_view key);

}  // namespace keylines
