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
      // A blank after a command's name stays.
      {"\\AA{} core", "\xC3\x85 core"},
      {"\\AA x", "\xC3\x85 x"},
      {"\\AA\\,", "\xC3\x85 "},
      // Unknown commands stay as written, their arguments groups.
      {"\\foo{bar}", "\\foobar"},
      {"\\AAx \\r{B} \\", "\\AAx \\rB \\"},
      // Signs, and siunitx's words that stand for a number.
      {"50 \\si{\\percent} \\unit{\\percent} \\textpercent \\%", "50 % % % %"},
      {"{\\textperthousand} \\perthousand \\permille", "\xE2\x80\xB0 \xE2\x80\xB0 \xE2\x80\xB0"},
      {"\\pertenthousand \\textpertenthousand", "\xE2\x80\xB1 \xE2\x80\xB1"},
      {"\\si{\\ppm} \\ppb", "ppm ppb"},
      {"5 \\pm 0.1 5\\times10^{3}", "5 \xC2\xB1 0.1 5\xC3\x97" "10^{3}"},
      // Every prefix glued to a unit after it, past a blank.
      {"\\yocto\\metre \\zepto\\metre \\atto\\metre \\femto\\metre \\deci\\metre \\deca\\metre \\deka\\metre",
       "ym zm am fm dm dam dam"},
      {"\\hecto\\metre \\kilo\\metre \\mega\\metre \\giga\\metre \\tera\\metre \\peta\\metre", "hm km Mm Gm Tm Pm"},
      {"\\exa\\metre \\zetta\\metre \\yotta\\metre \\kilo m \\si{\\kilo \\metre}", "Em Zm Ym km km"},
      // A prefix with no unit after it is its name; "\mu" stays its sign.
      {"\\si{\\milli}", "milli"},
      {"\\si{\\kilo}", "kilo"},
      {"\\nano", "nano"},
      {"{\\centi}\\metre", "centim"},
      {"\\kilo 5 \\mega\\percent \\giga\\foo", "kilo 5 mega% giga\\foo"},
      {"\\si{\\milli\\per\\metre}", "milli per m"},
      {"\\mu \\micro", "\xC2\xB5 micro"},
      // A quantity: its number, a blank, its units as "\si" sets them.
      {"\\SI{0.5}{\\per\\angstrom}", "0.5 per \xC3\x85"},
      {"\\qty{30}{\\AA} \\SI{2}{\\nano\\metre}", "30 \xC3\x85 2 nm"},
      {"\\SI{}{\\percent}", "%"},
      {"\\num{1.5} \\num{2}\\,\\AA", "1.5 2 \xC3\x85"},
      // The ring's argument braced or not, past blanks; another letter is
      // no angstrom.
      {"\\r A \\mathring A \\r  {A} \\mathring\tA", "\xC3\x85 \xC3\x85 \xC3\x85 \xC3\x85"},
      {"\\r a \\mathring B", "\\r a \\mathring B"},
      // Exponents: the text superscript as "^", the letter o as the degree.
      {"\\AA\\textsuperscript{-1}", "\xC3\x85^{-1}"},
      {"\\textsuperscript x", "\\textsuperscript x"},
      {"$^o$ A^o 90^{o}", "\xC2\xB0 A\xC2\xB0 90\xC2\xB0"},
      {"^ok", "^ok"},
      // siunitx's words apart from letters and units outside "\si" too.
      {"\\per\\AA \\per\\angstrom", "per \xC3\x85 per \xC3\x85"},
      {"e\\per\\cubic\\angstrom", "e per cubic \xC3\x85"},
      {"\\elementarycharge\\per\\angstrom", "e per \xC3\x85"},
      {"\\per\\nano\\metre", "per nm"},
      {"\\metre\\squared \\AA\\cubed \\per{}m", "m squared \xC3\x85 cubed per m"},
      {"\\si{\\per\\metre\\per \\AA}", "per m per \xC3\x85"},
      // Full-width forms and the squares of CJK text in their compatibility
      // form; the characters around those blocks as they are.
      {"\xEF\xBC\x91/\xC3\x85", "1/\xC3\x85"},                          // １/Å
      {"\xE3\x8E\xA4 \xEF\xBD\x85", "cm3 e"},                           // ㎤ ｅ
      {"\xEF\xBC\x82\xEF\xBC\x87\xEF\xBC\x85", "\"'%"},                 // ＂＇％
      {"\xEF\xBC\x88\xE3\x82\xB3\xE3\x82\xA2\xEF\xBC\x89", "(\xE3\x82\xB3\xE3\x82\xA2)"},  // （コア）
      {"\xE3\x8C\x94", "\xE3\x82\xAD\xE3\x83\xAD"},                     // ㌔: キロ
      {"\xE3\x8E\x9A\xE3\x8E\x9B\xE3\x8E\x9C\xE3\x8E\x9D\xE3\x8E\xAD", "nm\xCE\xBCmmmcmrad"},  // ㎚㎛㎜㎝㎭
      {"\xEF\xBD\x9F\xE3\x8B\xBF", "\xEF\xBD\x9F\xE3\x8B\xBF"},         // ｟㋿
      // Blanks first.
      {"\\ \\AA \\quad \xC3\x85", " \xC3\x85   \xC3\x85"},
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
      // A prefix alone and a quantity end past their groups.
      {"\\si{\\milli}", 5, 11},
      {"\\SI{0.5}{\\per\\angstrom}", 3, 8},
      {"\\SI{0.5}{\\per\\angstrom}", 4, 8},
      {"\\SI{0.5}{\\per\\angstrom}", 7, 13},
      {"\\SI{0.5}{\\per\\angstrom}", 10, 23},
      // A blank set apart from a word ends where what follows it starts.
      {"\\per\\AA", 3, 4},
      {"\\per\\AA", 4, 4},
      // The ring ends past its argument, an exponent past its braces.
      {"\\r A", 2, 4},
      {"\\mathring {A} x", 2, 13},
      {"\\AA\\textsuperscript{-1}", 3, 19},
      {"\\AA\\textsuperscript{-1}", 7, 23},
      {"$^{o}$", 2, 6},
      // Each byte of a compatibility form ends past its whole character.
      {"\xE3\x8E\xA4", 1, 3},
      // Blanks first, then the unit.
      {"\\ \\AA", 1, 2},
      {"\\ \\AA", 3, 5},
      {"\\quad \xC3\x85", 1, 5},
      {"\\quad \xC3\x85", 2, 6},
      {"\\quad \xC3\x85", 4, 8},
  };
  for (const auto& c : cases) EXPECT_EQ(typeset(c.source).source_end(c.n), c.end) << c.source << " " << c.n;

  // Where each byte was written, within the bounds given.
  const keylines::TypesetText t = keylines::typeset("30 $a\\,\\AA$ core", 3, 11);
  EXPECT_EQ(t.text, "a \xC3\x85");
  EXPECT_EQ(t.from, (std::vector<size_t>{4, 5, 7, 7, 11}));

  // Blanks that open a text glued to its number, and a sign typeset as
  // several characters.
  const keylines::TypesetText blanks = keylines::typeset("0.6\\ \\AA", 3, 8);
  EXPECT_EQ(blanks.text, " \xC3\x85");
  EXPECT_EQ(blanks.from, (std::vector<size_t>{3, 5, 5, 8}));
  EXPECT_EQ(blanks.source_end(0), 3u);
  EXPECT_EQ(typeset("x\xE3\x8E\xA4").from, (std::vector<size_t>{0, 1, 1, 1, 4}));  // x㎤: xcm3
}

TEST(Latex, AFileReadAsWindows1252TypesetsAsUtf8) {
  const kit::ReadingEncoding guard(kit::TextEncoding::windows_1252);
  EXPECT_EQ(typeset("\\AA \xB0 \xC5\xB3").text, "\xC3\x85 \xC2\xB0 \xC3\x85\xC2\xB3");
}

}  // namespace
