#pragma once
// What may stand after a number a user writes: the value of a key line of
// "configure.dat", its face part or "parm_modelage.in", a row of the
// parameter file's blocks after its fourth number, a coordinate of
// "positions.dat". A number is one word. The run reads the number and passes
// over what stands after it, so what stands there must be no part of it:
// otherwise the run would take the first part of a value written as a
// paper, a spreadsheet or a hurried hand writes it ("5 E -1", "2.5 x 10^-3",
// "0.4 bis 0.6", "50 (%)", "1 k") and drop the rest without a word.
//
// What stands there is read by its shape, not by lists of words: where its
// numbers stand and what a letter stands beside. Past any blanks and
// characters that show as nothing or as a blank, and a comma closing the
// numbers, may stand:
// - nothing;
// - a unit the key is read in, with the marks that close it ("1/A", "1/Å,",
//   "°.", "Å)", a Latin-1 "\xC5", an A with a combining ring, the degree
//   sign as keyboards type it: "˚", "º", "∘", "ᵒ"), and then a note;
// - a note up to the file's comment mark ("#" or "!"; "/", "#" or "!" in
//   "positions.dat"), after which nothing is read: words of any script and
//   marks of any kind ("e/A3", "the core", "→ see below", "*", "?", "<--",
//   "✓"), and notes in brackets or quotes.
// A note holds no number of its own outside brackets and quotes: a piece
// (a run of characters between blanks) that opens with a digit of any
// script, or with signs or symbols and then a digit, stops the run wherever
// it stands ("and 0.3", "χ 10^-1", "was 45"), as does a sign or symbol
// before a number right after the value ("– 0.6", "× 10⁻³", "/ 2"). A
// letter standing alone right after the number stops it too, unless it is
// the unit ("1 k", "2.5 χ 10^-1"), and so does one glued to a number
// ("ε-1", "ᴇ-5", "x10"); a letter glued to a word is a word ("x-ray",
// "e/A3"), and a letter of a script written without blanks between words
// is one ("殻"). A note in brackets or quotes may hold numbers with its
// words ("(200 points)", "(was 0.6)", "(v2.1)"), but not a number alone
// ("(2)", "(±0.1)"), a power of ten or an exponent ("(10^-3)", "(E-1)"), a
// multiplication or division ("(x 2)", "(÷10)"). A percent or per-mille
// sign anywhere before the comment stops the run, and so does a word for
// either, in the languages users write ("percent", "per-cent", "Prozent",
// "per mil", "mille", "процент"). A sign whose number was lost ("0.5 -",
// "0.5 ×", "0.5 =") stops it; any other lone mark is a note.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "keylines/units.hpp"

namespace keylines {

// How what stands after a number keeps the run from reading the value as
// written.
enum class Fault : uint8_t {
  carries_on,   // it carries the number on: an exponent, a factor, a percent, a second number
  note_number,  // a note that holds a number or a lone letter, which the run cannot tell from the value
  lost_number,  // a sign with nothing after it, whose number was lost
};

// What stands after a number that the run can neither read as part of it nor
// pass over.
struct AfterNumber {
  size_t end = 0;         // the byte of the text after the word where it shows, which a refusal quotes up to
  std::string_view what;  // what it is: "an exponent standing apart", "a percent sign", ...
  Fault fault = Fault::carries_on;
};

// How a file writes what may stand after its numbers.
struct AfterNumberRules {
  Unit unit = Unit::none;                 // the unit the number is read in
  std::string_view comment_marks = "#!";  // the characters a comment opens with
};

// Judges `after`, the text that follows a number, by the rule above; nullopt
// where it may stand there.
std::optional<AfterNumber> refuse_after_number(std::string_view after, AfterNumberRules rules = {});

}  // namespace keylines
