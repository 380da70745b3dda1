#pragma once
// A unit written in LaTeX ("$\AA^{-1}$", "\si{\elementarycharge\per\cubic
// \angstrom}", "$^\circ$") as the plain text it typesets ("Å^{-1}", "e per
// cubic Å", "°"), for the readers of plain symbols, which know no macro.
//
// - A math shift "$" typesets as nothing: "$\AA^{-1}$" is "Å^{-1}", "e$^-$"
//   is "e^-".
// - The spacing commands "\,", "\;", "\:", "\ " (a backslash and a blank)
//   and "\quad" are a blank; "\!" is nothing. A "~" is a blank where a
//   command or a "$" follows it right away ("~\AA" is " Å"); a "~" standing
//   otherwise stays a "~".
// - A blank or tab as written stays, also after a command's name (a
//   prefix's aside, below): the text is read, not typeset, and "\AA core"
//   is "Å core", a unit and a word.
//   Inside "\si{…}" and "\unit{…}" alone a written blank is nothing (see
//   below).
// - An empty group "{}" is nothing ("\AA{}" is "Å"). Any other group
//   "{…}" typesets as its contents ("{\AA}" is "Å"), except right after
//   "^" or "_", where its braces stay around its typeset contents ("^{-1}"
//   stays "^{-1}", an exponent the grammar reads); "^\circ" and
//   "^{\circ}" are "°" alone.
// - The wrappers \mathrm, \text, \textrm, \textup, \mathit, \rm, \mbox,
//   \ensuremath, \si and \unit typeset as the contents of the group after
//   them, and as nothing where no group follows.
// - A symbol command typesets as its symbol: \circ, \textdegree and \degree
//   as "°" (U+00B0); \AA, \r{A}, \mathring{A} and \angstrom as "Å"
//   (U+00C5); \cdot as "·"
//   (U+00B7); \elementarycharge as "e"; \metre and \meter as "m"; \radian
//   as "rad"; siunitx's \per, \cubic, \square, \squared and \cubed as the
//   English words "per", "cubic", "square", "squared" and "cubed".
// - siunitx's prefixes \nano, \pico, \micro, \milli and \centi are "n",
//   "p", "µ", "m" and "c", and \mu and \textmu "µ" (U+00B5), glued to the
//   unit after them, past a blank as LaTeX eats one after a command's name
//   ("\nano\metre" is "nm", "\mu m" is "µm").
// - Inside "\si{…}" and "\unit{…}" the symbol commands and prefixes are the
//   units and words of a product, set one blank apart: each is preceded by
//   one blank where the text the group typeset before it is not empty,
//   does not end in a blank and does not end in a prefix
//   ("\si{\elementarycharge\per\cubic\angstrom}" is "e per cubic Å",
//   "\si{\micro\radian}" is "µrad"). Outside them nothing is set apart:
//   a writer parts the units with blanks or spacing commands.
// - A command's name is its run of ASCII letters, or the one character
//   after the backslash. A command not named above ("\times", "\foo", and
//   "\AAx", whose name is longer) stays as written, its backslash and its
//   name, and the braces of its argument are a group like any other: a
//   reader then reads no unit there.
// - Every other character stays as it is, written as UTF-8 whatever the
//   encoding of the file being read (keylines::character_at).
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
  // and of "$\AA$". A blank set apart before a unit inside "\si{…}" ends
  // where that unit's command starts.
  size_t source_end(size_t n) const { return ends[n]; }
};

// The source text [at, limit) typeset by the rules above.
TypesetText typeset(std::string_view source, size_t at, size_t limit);

}  // namespace keylines
