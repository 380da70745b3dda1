#pragma once
// What may stand after a number a user writes: the value of a key line of
// "configure.dat", its face part or "parm_modelage.in", a row of the
// parameter file's blocks after its fourth number, a coordinate of
// "positions.dat". A number is one word. The run reads the number and passes
// over what stands after it, so what stands there must be no part of it:
// otherwise the run would take the first part of a value written as a
// paper, a spreadsheet or a hurried hand writes it ("5 E -1", "2.5 10^-3",
// "0.4 – 0.6", "50 %") and drop the rest without a word.
//
// After a number may stand, past any blanks and characters that show as
// nothing:
// - nothing;
// - a comment: a word that opens with one of the file's comment marks;
// - a closing comma, and after it what may stand after a number;
// - a note in brackets or quotes of any script ("(core)", "«old run»"),
//   unless it opens with a power of ten or a multiplication sign
//   ("(10^-3)", "(×10⁻³)"), which scale the number;
// - a unit the key is read in ("1/A", "°", "Å", "deg");
// - a word that opens with a letter of any script ("e/A3", "nm", "was 45"),
//   unless it writes a percent or per mille ("percent", "pct", "per cent",
//   "per mille", "permille"), or, where a piece that opens as a number or a
//   sign follows it in any spacing, it is a lone letter that writes an
//   exponent or a product (e, E, d, D, x, X, and their look-alikes of other
//   scripts and widths: "5 E -1", "0.05 E 1", "5 х 10^-1") or a word that
//   multiplies, divides or joins ("times", "over", "to", "or", "\times",
//   "\cdot": "0.4 to 0.6");
// - a sign or symbol of any script before a word ("60 - the radius",
//   "0.5 → see below"), which reads as a note.
// Anything else stops the run, among it: a piece that opens as a number (a
// power of ten whose times sign was lost, "2.5 10⁻³", or a second number); a
// sign or symbol before such a piece, wherever it stands ("5 ∙ 10^-1",
// "1 ÷ 2", "1 : 2", "0.5 ± 0.1": a range, an uncertainty or an operation is
// no one value); a percent or per-mille sign of any width or script ("50 ％",
// "500 ‰"); a sign or symbol with nothing after it.
#include <cstddef>
#include <optional>
#include <string_view>

#include "keylines/units.hpp"

namespace keylines {

// What stands after a number that the run can neither read as part of it nor
// pass over.
struct AfterNumber {
  size_t end = 0;          // the byte of the text after the word where it shows, which a refusal quotes up to
  std::string_view what;   // what it is: "an exponent standing apart", "a percent sign", ...
  bool carries_on = true;  // it carries the number on; false for a sign or symbol with nothing after it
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
