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
// One reading, whatever the key. What follows the number, up to the
// file's comment mark ("#" or "!"; "/", "#" or "!" in "positions.dat") and
// past a comma closing the numbers, is
// 1. typeset: LaTeX read as the plain text it typesets (latex.hpp:
//    "\si{\percent}" is "%", "\AA" "Å"), a full-width form or a unit sign
//    of CJK text in its compatibility form ("１/Å", "㎚");
// 2. parted into pieces at blanks and at characters that show as a blank
//    or as nothing; a bracket or quote opens a note; a bracket, a quote,
//    the punctuation of Chinese and Japanese or an em dash glued after a
//    unit parts it from what follows, and so do these, a slash or a hyphen
//    glued after a listed word ("percent(approx.)");
// 3. read piece by piece, by shape and as a unit (units.hpp), not by lists
//    of spellings, each character in its compatibility form: a unit
//    standing first, bare, glued to the number ("30Å") or in a note of its
//    own ("(in Å)", "(unit: nm)", "(Å units)", "in units of Å"), primes
//    and quote marks alone among them ("60 ′", "3600 ”"); a number, a
//    numeral ("²", "½", "万") or a percent sign; a word for a percent or a
//    scale (scale_words.hpp); a letter standing alone; a lone sign or
//    operator; marks; words.
//
// Two judgements. After a key of a unit (a length, an inverse length, an
// angle, an electron density) may stand nothing, marks without a letter
// ("*", "<--"), or the key's unit at its scale, not glued to the number
// where it opens with a slash or "per" ("0.51/Å" may be 0.5 1/Å), and then
// any note; any other unit stops the run, the value is never converted
// ("3 nm", "60 ′"), and so does a word or a note in the unit's place
// ("60.0 radius", "60.0 el radio"). After a key without a unit may stand a
// note of words and marks of any script ("the core", "→ see below",
// "(core)"); a unit stops the run wherever it would stand after a key of a
// unit ("100 nm", "4 (in nm)"), and so does a symbol that is no word of a
// language anywhere in the note ("(length in nm)"); primes are marks, and a
// symbol that is also a word (el, um, mm, am, pm, ang, rad) or a single
// letter opening a phrase of words is a word ("1 el ajuste", "2 a bit").
// Either way a note holds no number, in brackets and quotes too, glued to a
// word or not ("0.50(2)", "至0.3", "万"; inside a word a numeral is part of
// it, "一般"), and no percent or per-mille sign; nor, before the key's unit
// or after a key without one, a word for a percent or a scale ("percent",
// "Mio"); a letter standing alone right after the value (or its unit, where
// a number follows it) stops the run ("1 k", "5 E -1"), and so does a lone
// dash, operator or other mathematical symbol ("0.5 -", "0.5 ≈"). A note
// that holds a number goes behind the comment mark.
//
// In a text read as Windows-1252 that holds characters written in UTF-8,
// what follows the number is read both ways: the key's unit found in
// either reading stands, and a note is refused where either reading
// refuses it.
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
// and "1.0\"run\"" where the typewriter quote closes further on), a unit
// ("45°", "30Å", "0.5Å⁻¹", "3nm"; a prime, "60′", after a value of a key
// read in a unit, `key`) or LaTeX's spacing ("30~\AA", "30.0\ \AA",
// "30.0\quad Å"): the number is read whole, and what is glued after it as if
// a blank parted them. Where what is glued is no unit ("2.5k", "95%",
// "30.0Åradius") the word is whole, and no number; an exponent is part of
// the number ("5e-1", "6.0d1").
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
  unit_glued,      // the key's unit glued to the number, opening with a slash: the number's last digit may be its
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
