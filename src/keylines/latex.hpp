#pragma once
// What follows a number written in LaTeX ("$\AA^{-1}$", "50\,\si{\percent}",
// "\si{\elementarycharge\per\cubic\angstrom}", "$^\circ$") as the plain
// text it typesets ("Å^{-1}", "50 %", "e per cubic Å", "°"), for the
// readers of plain symbols, which know no macro.
//
// - A math shift "$" typesets as nothing: "$\AA^{-1}$" is "Å^{-1}", "e$^-$"
//   is "e^-".
// - The spacing commands "\,", "\;", "\:", "\ " (a backslash and a blank)
//   and "\quad" are a blank, also where they open the text ("\ \AA" is
//   " Å"); "\!" is nothing. A "~" is a blank where a command or a "$"
//   follows it right away ("~\AA" is " Å"); a "~" standing otherwise stays
//   a "~".
// - A blank or tab as written stays, also after a command's name (a
//   prefix's aside, below): the text is read, not typeset, and "\AA core"
//   is "Å core", a unit and a word. Inside "\si{…}" and "\unit{…}" alone a
//   written blank is nothing (see below).
// - An empty group "{}" is nothing ("\AA{}" is "Å"). Any other group
//   "{…}" typesets as its contents ("{\AA}" is "Å"), except right after
//   "^" or "_", where its braces stay around its typeset contents ("^{-1}"
//   stays "^{-1}", an exponent the grammar reads); "\textsuperscript{X}" is
//   "^{X}" so ("\AA\textsuperscript{-1}" is "Å^{-1}"). "^\circ", "^{\circ}"
//   and the letter o as an exponent, "^o" or "^{o}" with no letter after
//   it, are "°" alone ("$^o$" is "°", "A^o" "A°"; "^ok" stays).
// - The wrappers \mathrm, \text, \textrm, \textup, \mathit, \rm, \mbox,
//   \ensuremath, \num, \si and \unit typeset as the contents of the group
//   after them, and as nothing where no group follows. siunitx's quantities
//   "\SI{<number>}{<units>}" and "\qty{<number>}{<units>}" are the number,
//   a blank where it is not empty, and the units as "\si{<units>}" sets
//   them ("\SI{0.5}{\per\angstrom}" is "0.5 per Å", "\SI{}{\percent}" "%").
// - A unit's command typesets as its symbol: \circ, \textdegree and
//   \degree as "°" (U+00B0); \AA, \angstrom, and \r and \mathring before
//   the letter A, braced or not and past blanks ("\r A", "\mathring{A}"),
//   as "Å" (U+00C5); \elementarycharge as "e"; \metre and \meter as "m";
//   \radian as "rad".
// - A sign's command typesets as its sign: \percent, \textpercent and "\%"
//   as "%"; \perthousand, \textperthousand and \permille as "‰" (U+2030);
//   \pertenthousand and \textpertenthousand as "‱" (U+2031); \pm as "±";
//   \times as "×" (U+00D7); \cdot as "·" (U+00B7); siunitx's \ppm and \ppb
//   as "ppm" and "ppb".
// - siunitx's words \per, \cubic, \square, \squared and \cubed are the
//   English words "per", "cubic", "square", "squared" and "cubed". A command
//   ends where its letters end, so a command glued to the next one is
//   parted from it: outside "\si{…}" and "\unit{…}" too, a word is set one
//   blank apart from a letter or a unit's, sign's or word's command on
//   either side ("e\per\cubic\angstrom" is "e per cubic Å", "\per\AA"
//   "per Å", "\per\nano\metre" "per nm").
// - siunitx's prefixes are their letters, glued to the unit after them (a
//   unit's letters or command, past the blanks LaTeX eats after a command's
//   name): \yocto y, \zepto z, \atto a, \femto f, \pico p, \nano n, \micro
//   µ (U+00B5), \milli m, \centi c, \deci d, \deca and \deka da, \hecto h,
//   \kilo k, \mega M, \giga G, \tera T, \peta P, \exa E, \zetta Z, \yotta Y
//   ("\kilo\metre" is "km", "\nano m" "nm"). A prefix with no unit after
//   it (the end of the text or of its group, anything else) is a scale, no
//   unit, and typesets as its name ("\si{\milli}" is "milli", not the
//   metre). \mu and \textmu are "µ", glued to a unit after them ("\mu m" is
//   "µm").
// - Inside "\si{…}" and "\unit{…}" the commands of units, signs, words and
//   prefixes are the parts of a product, set one blank apart: each is
//   preceded by one blank where the text the group typeset before it is
//   not empty, does not end in a blank and does not end in a prefix
//   ("\si{\elementarycharge\per\cubic\angstrom}" is "e per cubic Å",
//   "\si{\micro\radian}" is "µrad").
// - A command's name is its run of ASCII letters, or the one character
//   after the backslash. A command not named above ("\foo", "\AAx", whose
//   name is longer, "\r" before another letter) or "\textsuperscript" with
//   no group after it stays as written, its backslash and its name, and the
//   braces of its argument are a group like any other: a reader then reads
//   no unit there.
// - A character of the Halfwidth and Fullwidth Forms U+FF01–U+FF5E or of
//   the CJK Compatibility block U+3300–U+33FF typesets as its compatibility
//   form (Unicode's NFKC, fold.hpp): "１/Å" is "1/Å", "㎤" "cm3", "％" "%",
//   "（コア）" "(コア)", "㌔" "キロ". Every other character stays as it is,
//   written as UTF-8 whatever the encoding of the file being read
//   (keylines::character_at).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace keylines {

// A text as LaTeX typesets it, in plain UTF-8, with where each part of it
// was written.
struct TypesetText {
  std::string text;  // the typeset text, UTF-8
  // from[i]: the source's byte where what typeset text[i] was written;
  // from[text.size()] is the end of the source read.
  std::vector<size_t> from;
  std::vector<size_t> ends;  // ends[n]: what source_end(n) gives; ends.size() == text.size() + 1

  // The source's byte just past what the first `n` bytes of `text` were
  // typeset from, and past each "{}", "$" and group-closing "}" that
  // follows it right away, typesetting as nothing (a "$" there is taken as
  // the one closing the mathematics): 5 for the "Å" (n = 2) of "\AA{} core"
  // and of "$\AA$". A blank set apart (between the parts of a product, by
  // a word, before a quantity's units) ends where what follows it starts.
  size_t source_end(size_t n) const { return ends[n]; }
};

// The source text [at, limit) typeset by the rules above.
TypesetText typeset(std::string_view source, size_t at, size_t limit);

}  // namespace keylines
