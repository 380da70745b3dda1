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
// What stands there is read by its shape and as a unit, not by lists of
// spellings, each character in its compatibility form ("㎚" is letters, no
// mark). Past any blanks and characters that show as nothing or as a
// blank, and a comma closing the numbers, may stand, after a value read in
// a unit (a length, an inverse length, an angle, an electron density):
// - nothing, or marks without a letter ("*", "??", "✓", "<--");
// - the value's unit at its scale, read as an expression (units.hpp: "1/A",
//   "Å^{-1}", "e Å⁻³", "A°", "°.", "electrons per cubic angstrom"), and
//   then any note that holds no number and no percent sign ("Å el radio",
//   "Å, a bit larger", "Å（コア）"); the unit may stand in a note of its
//   own, opening with "in", "unit" or "units" (a colon after them or not),
//   in brackets or not, or in brackets before "units" ("(in Å)", "in Å",
//   "(unit: Å)", "(Å units)"), the rest of the note a note after it; a
//   unit at another scale ("nm", "radians", a prime alone after degrees,
//   "60 ′"), of another quantity stops the run, since the value is not
//   converted, and so does a word of any script or a note in brackets or
//   quotes in its place ("60.0 radius", "3 нм", "1.0（コア）"), a symbol
//   of another quantity that is a word opening a phrase among them
//   ("60.0 el radio").
// After a value without a unit:
// - nothing;
// - a note up to the file's comment mark ("#" or "!"; "/", "#" or "!" in
//   "positions.dat"), after which nothing is read: words of any script and
//   marks of any kind ("the core", "→ see below", "*", "?", "<--", "✓"),
//   and notes in brackets or quotes ("(core)", "「論文の値」"); a unit
//   stops the run ("100 nm", "5 nm long", "100 ㎚"), but a symbol that is
//   also a word of a language (el, um, mm, am, pm, ang, rad) and opens a
//   phrase of words is a word ("1 el ajuste", "100 um die Kurve").
// A note holds no number, in brackets and quotes too, glued to a word or
// not: no digit of any script, no superscript, fraction or other numeral
// ("²", "½", "Ⅲ"), no piece made only of characters with a numeric value
// ("万", "十"; inside a word, as in "一般", such a character is part of
// it). Nor does it hold a percent or per-mille sign, a word for either
// ("percent", "Prozent", "百分比") or for a scale ("thousands", "тысяч",
// "Mio"; scale_words.hpp). A letter standing alone right after the value
// (or its unit, where a number follows it), a modifier letter too, in
// brackets or not, stops the run ("1 k", "(k)", "5 E -1", "x 10"); a
// letter glued to a word is a word ("x-ray"), and so is a letter of a
// script written without blanks between words ("殻"). A dash or an
// operator or other mathematical symbol alone after the value stands for a
// number that was lost ("0.5 -", "0.5 ≈"); an arrow or any other lone mark
// is a note. A note that holds a number goes behind the comment mark.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "keylines/units.hpp"
#include "runtime/text.hpp"

namespace keylines {

// Whether `piece`, a word without blanks, is a letter standing alone as the
// rule above reads one ("k", "é", "E-"; not "x-ray", "殻").
bool is_lone_letter(std::string_view piece);

// Whether `word` reads whole as one number in a plain or an exponent form
// (kit::parse_written_r8), a comma closing it aside ("0.5,").
bool reads_as_number(std::string_view word);

// The word of `text` that starts at or after byte `from`, words parted by
// the characters that part words (parts_words): a number with a no-break
// space glued to it ("60.0" and U+00A0) is a word of its own, and so is one
// with an opening bracket or quote glued to it ("1.0(core)", "1.0「値」",
// and "1.0\"run\"" where the typewriter quote closes further on), or a
// unit ("45°", "30Å", "0.5Å⁻¹", "3nm", "30~\AA"; a prime, "60′", after a
// value of a key read in a unit, `key`): the number is read whole, and
// what is glued after it as if a blank parted them. Where what is glued is
// no unit ("2.5k", "95%", "30.0Åradius") the word is whole, and no number;
// an exponent is part of the number ("5e-1", "6.0d1").
kit::WordSpan value_word_from(std::string_view text, size_t from, Unit key = Unit::none);

// How what stands after a number keeps the run from reading the value as
// written.
enum class Fault : uint8_t {
  carries_on,      // it carries the number on: an exponent, a factor, a percent, a second number
  note_number,     // a note that holds a number or a lone letter, which the run cannot tell from the value
  lost_number,     // a sign with nothing after it, whose number was lost
  unit_scale,      // a unit of the key's quantity at another scale: the value would be read off by its size
  unit_quantity,   // a unit of another quantity than the key's
  unit_not_taken,  // a unit after a value that takes none
  not_the_unit,    // a word or a note where only the value's unit may stand
};

// What stands after a number that the run can neither read as part of it nor
// pass over.
struct AfterNumber {
  size_t end = 0;         // the byte of the text after the word where it shows, which a refusal quotes up to
  std::string_view what;  // what it is: "an exponent standing apart", "a percent sign", ...
  Fault fault = Fault::carries_on;
  // For a unit's fault: where the unit stands in the text, what it measures
  // and its size in the key's units.
  size_t unit_start = 0;
  WrittenUnit unit{};
};

// How a file writes what may stand after its numbers.
struct AfterNumberRules {
  Unit unit = Unit::none;                 // the unit the number is read in, none for a number without one
  std::string_view comment_marks = "#!";  // the characters a comment opens with
};

// Judges `after`, the text that follows a number, by the rule above; nullopt
// where it may stand there.
std::optional<AfterNumber> refuse_after_number(std::string_view after, AfterNumberRules rules = {});

}  // namespace keylines
