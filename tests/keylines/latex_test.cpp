// A unit written in LaTeX typeset as the plain text it shows as, with where
// each part of that text was written.
#include "keylines/latex.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/text.hpp"

namespace {

keylines::TypesetText typeset(const std::string& source) { return keylines::typeset(source, 0, source.size()); }

TEST(Latex, CommandsGroupsAndDollarsTypesetAsTheCharactersTheyShowAs) {
  const struct {
    const char* source;
    const char* text;
  } cases[] = {
      // Mathematics opens and closes around any part.
      {"$\\AA^{-1}$", "\xC3\x85^{-1}"},
      {"e$^-$", "e^-"},
      // Spacing; "\!" takes none.
      {"1\\,2\\;3\\:4\\ 5\\quad6\\!7", "1 2 3 4 5 67"},
      // A tie is a blank only before a unit written in LaTeX.
      {"~\\AA ~$\\mu$m", " \xC3\x85  \xC2\xB5m"},
      {"a~b", "a~b"},
      // Groups: an empty one is nothing, any other its contents, an
      // exponent's or index's keeps its braces.
      {"e{}{\\AA}^{}", "e\xC3\x85^"},
      {"{e}^{\\mathrm{-1}}_{\\text{e}}", "e^{-1}_{e}"},
      {"90^{\\circ} 90^\\circ $^\\circ$", "90\xC2\xB0 90\xC2\xB0 \xC2\xB0"},
      // Wrappers.
      {"\\mathrm{a}\\text{b}\\textrm{c}\\textup{d}\\mathit{e}\\rm{f}\\mbox{g}\\ensuremath{h}", "abcdefgh"},
      // Symbols, written apart.
      {"\\circ \\textdegree \\degree", "\xC2\xB0 \xC2\xB0 \xC2\xB0"},
      {"\\AA \\r{A} \\mathring{A} \\angstrom", "\xC3\x85 \xC3\x85 \xC3\x85 \xC3\x85"},
      {"\\mu m \\textmu{}m \\micro\\metre", "\xC2\xB5m \xC2\xB5m \xC2\xB5m"},  // a prefix glued to its unit
      {"e \\cdot \\elementarycharge \\metre \\meter \\radian", "e \xC2\xB7 e m m rad"},
      // Prefixes glue to their unit.
      {"\\nano\\metre \\pico\\metre \\micro\\radian \\milli\\radian \\centi\\metre", "nm pm \xC2\xB5rad mrad cm"},
      // A product of units: its units and words one blank apart, a written
      // blank nothing; outside one nothing is set apart.
      {"\\si{\\elementarycharge\\per\\cubic\\angstrom}", "e per cubic \xC3\x85"},
      {"\\si{\\per\\angstrom}", "per \xC3\x85"},
      {"\\si{\\nano\\metre}", "nm"},
      {"\\si{\\degree}", "\xC2\xB0"},
      {"\\si{\\micro\\radian}", "\xC2\xB5rad"},
      {"\\si{\\metre\\squared}", "m squared"},
      {"\\unit{\\per\\square\\nano \\metre\\cubed}", "per square nm cubed"},
      {"\\si{e\\per\\AA}", "e per \xC3\x85"},
      {"\\elementarycharge\\per\\angstrom", "eper\xC3\x85"},
      // A blank after a command's name stays.
      {"\\AA{} core", "\xC3\x85 core"},
      {"\\AA x", "\xC3\x85 x"},
      {"\\AA\\,", "\xC3\x85 "},
      // Unknown commands stay as written, their arguments groups.
      {"\\times10^{3}", "\\times10^{3}"},
      {"\\foo{bar}", "\\foobar"},
      {"\\AAx \\r{B} \\% \\", "\\AAx \\rB \\% \\"},
      // Every other character as it is.
      {"1/\xC3\x85\xC2\xB3 (e)", "1/\xC3\x85\xC2\xB3 (e)"},
  };
  for (const auto& c : cases) EXPECT_EQ(typeset(c.source).text, c.text) << c.source;
}

TEST(Latex, TheSourceOfATypesetPartEndsPastTheClosersAfterIt) {
  const struct {
    const char* source;
    size_t n;    // bytes of the typeset text
    size_t end;  // the source's byte past them
  } cases[] = {
      {"\\AA{} core", 2, 5},
      {"$\\AA$", 2, 5},
      {"{\\AA}^{-1}", 2, 5},
      {"{\\AA}^{-1}", 7, 10},
      {"e$^-$ per", 3, 5},
      {"\\si{\\per\\angstrom}", 3, 8},
      {"\\si{\\per\\angstrom}", 6, 18},
      // An opening wrapper, or a group's opening brace, is not passed.
      {"\\AA\\mathrm{x}", 2, 3},
      {"\\AA {x}", 2, 3},
  };
  for (const auto& c : cases) EXPECT_EQ(typeset(c.source).source_end(c.n), c.end) << c.source << " " << c.n;

  // Where each byte was written, within the bounds given.
  const keylines::TypesetText t = keylines::typeset("30 $a\\,\\AA$ core", 3, 11);
  EXPECT_EQ(t.text, "a \xC3\x85");
  EXPECT_EQ(t.from, (std::vector<size_t>{4, 5, 7, 7, 11}));
}

TEST(Latex, AFileReadAsWindows1252TypesetsAsUtf8) {
  const kit::ReadingEncoding guard(kit::TextEncoding::windows_1252);
  EXPECT_EQ(typeset("\\AA \xB0 \xC5\xB3").text, "\xC3\x85 \xC2\xB0 \xC3\x85\xC2\xB3");
}

}  // namespace
