// A unit written after a value, read as an expression: what it measures,
// its size in the key's units, where it ends, and how it stands to the unit
// a key is read in.
#include "keylines/units.hpp"

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace {

using keylines::Unit;
using keylines::UnitFit;

// 180 / pi degrees in a radian.
constexpr double kRadian = 57.295779513082323;

// A text, the key it follows, and how it reads: how the unit stands to the
// key's, its size in angstrom, electrons and degrees, and the text it
// takes, with what closes it.
struct UnitRead {
  const char* text;
  Unit key;
  UnitFit fit;
  double size;
  const char* unit;
};

// The unit at the start of c.text, read for a value of key `read_for`,
// reads as c says.
void expect_read(const UnitRead& c, Unit read_for) {
  const std::string_view text(c.text);
  const std::optional<keylines::WrittenUnit> u = keylines::unit_at(text, 0, text.size(), read_for);
  ASSERT_TRUE(u) << c.text;
  EXPECT_EQ(text.substr(0, u->end), c.unit) << c.text;
  EXPECT_EQ(keylines::fit_of(*u, c.key), c.fit) << c.text;
  EXPECT_NEAR(u->size, c.size, 1e-12 * c.size) << c.text;
}

TEST(Units, AUnitIsReadAsAnExpressionOfSymbolsAndExponents) {
  const UnitRead cases[] = {
      // An inverse length: a symbol with a negative exponent in every
      // notation, or under "1/" or "/".
      {"1/A", Unit::per_angstrom, UnitFit::same, 1.0, "1/A"},
      {"/\xC3\x85", Unit::per_angstrom, UnitFit::same, 1.0, "/\xC3\x85"},
      {"A-1", Unit::per_angstrom, UnitFit::same, 1.0, "A-1"},
      {"\xC3\x85^-1", Unit::per_angstrom, UnitFit::same, 1.0, "\xC3\x85^-1"},
      {"\xC3\x85^{-1}", Unit::per_angstrom, UnitFit::same, 1.0, "\xC3\x85^{-1}"},
      {"A^(-1)", Unit::per_angstrom, UnitFit::same, 1.0, "A^(-1)"},
      {"\xC3\x85**-1", Unit::per_angstrom, UnitFit::same, 1.0, "\xC3\x85**-1"},
      {"\xC3\x85\xE2\x81\xBB\xC2\xB9", Unit::per_angstrom, UnitFit::same, 1.0, "\xC3\x85\xE2\x81\xBB\xC2\xB9"},
      {"\xC3\x85^\xE2\x88\x92" "1", Unit::per_angstrom, UnitFit::same, 1.0, "\xC3\x85^\xE2\x88\x92" "1"},
      {"nm^-1", Unit::per_angstrom, UnitFit::other_scale, 0.1, "nm^-1"},
      {"nm\xE2\x81\xBB\xC2\xB9", Unit::per_angstrom, UnitFit::other_scale, 0.1, "nm\xE2\x81\xBB\xC2\xB9"},
      {"/nm", Unit::per_angstrom, UnitFit::other_scale, 0.1, "/nm"},
      {"cm-1", Unit::per_angstrom, UnitFit::other_scale, 1e-8, "cm-1"},
      // A length: Å in every form a file gives it, as people type the ring,
      // and the metric lengths.
      {"A", Unit::angstrom, UnitFit::same, 1.0, "A"},
      {"\xC5", Unit::angstrom, UnitFit::same, 1.0, "\xC5"},  // Latin-1
      {"\xE2\x84\xAB", Unit::angstrom, UnitFit::same, 1.0, "\xE2\x84\xAB"},
      {"A\xC2\xB0", Unit::angstrom, UnitFit::same, 1.0, "A\xC2\xB0"},
      {"A\xCB\x9A", Unit::angstrom, UnitFit::same, 1.0, "A\xCB\x9A"},
      {"\xC3\x85\xC2\xB0", Unit::angstrom, UnitFit::same, 1.0, "\xC3\x85\xC2\xB0"},
      {"\xC3\x85ngstr\xC3\xB6m", Unit::angstrom, UnitFit::same, 1.0, "\xC3\x85ngstr\xC3\xB6m"},
      {"Angstroms", Unit::size, UnitFit::same, 1.0, "Angstroms"},
      {"nm", Unit::angstrom, UnitFit::other_scale, 10.0, "nm"},
      {"pm", Unit::angstrom, UnitFit::other_scale, 0.01, "pm"},
      {"\xC2\xB5m", Unit::angstrom, UnitFit::other_scale, 1e4, "\xC2\xB5m"},
      {"um", Unit::angstrom, UnitFit::other_scale, 1e4, "um"},
      {"mm", Unit::angstrom, UnitFit::other_scale, 1e7, "mm"},
      {"m", Unit::size, UnitFit::other_scale, 1e10, "m"},
      // An electron density: factors joined by a blank, a slash or a dot,
      // the electron left out or not.
      {"e \xC3\x85\xE2\x81\xBB\xC2\xB3", Unit::electron_density, UnitFit::same, 1.0, "e \xC3\x85\xE2\x81\xBB\xC2\xB3"},
      {"e/A3", Unit::electron_density, UnitFit::same, 1.0, "e/A3"},
      {"e\xC2\xB7\xC3\x85^-3", Unit::electron_density, UnitFit::same, 1.0, "e\xC2\xB7\xC3\x85^-3"},
      {"e * A^-3", Unit::electron_density, UnitFit::same, 1.0, "e * A^-3"},
      {"electrons/\xC3\x85\xC2\xB3", Unit::electron_density, UnitFit::same, 1.0, "electrons/\xC3\x85\xC2\xB3"},
      {"e/A/A/A", Unit::electron_density, UnitFit::same, 1.0, "e/A/A/A"},
      {"\xC3\x85^-3", Unit::electron_density, UnitFit::same, 1.0, "\xC3\x85^-3"},
      {"e/nm3", Unit::electron_density, UnitFit::other_scale, 1e-3, "e/nm3"},
      // An angle.
      {"\xC2\xB0", Unit::degrees, UnitFit::same, 1.0, "\xC2\xB0"},
      {"\xE2\x88\x98", Unit::degrees, UnitFit::same, 1.0, "\xE2\x88\x98"},
      {"\xC2\xBA", Unit::degrees, UnitFit::same, 1.0, "\xC2\xBA"},
      {"degrees", Unit::degrees, UnitFit::same, 1.0, "degrees"},
      {"rad", Unit::degrees, UnitFit::other_scale, kRadian, "rad"},
      {"mrad", Unit::degrees, UnitFit::other_scale, kRadian / 1000, "mrad"},
      // Another quantity than the key's, and a unit after a value that
      // takes none.
      {"A", Unit::per_angstrom, UnitFit::other_quantity, 1.0, "A"},
      {"deg", Unit::angstrom, UnitFit::other_quantity, 1.0, "deg"},
      {"e", Unit::electron_density, UnitFit::other_quantity, 1.0, "e"},
      {"A", Unit::none, UnitFit::none_taken, 1.0, "A"},
      {"nm", Unit::size_dispersion, UnitFit::none_taken, 10.0, "nm"},
      // In brackets or quotes, with the marks that close it, and where a
      // note follows: the unit is the longest reading that ends at a blank.
      {"(1/\xC3\x85).", Unit::per_angstrom, UnitFit::same, 1.0, "(1/\xC3\x85)."},
      {"[deg]", Unit::degrees, UnitFit::same, 1.0, "[deg]"},
      {"\"A\"", Unit::angstrom, UnitFit::same, 1.0, "\"A\""},
      {"( e/A3 )", Unit::electron_density, UnitFit::same, 1.0, "( e/A3 )"},
      {"1/A, the largest q", Unit::per_angstrom, UnitFit::same, 1.0, "1/A,"},
      {"\xC2\xB0. the side view", Unit::degrees, UnitFit::same, 1.0, "\xC2\xB0."},
      {"\xC3\x85) of the core", Unit::angstrom, UnitFit::same, 1.0, "\xC3\x85)"},
      {"\xC3\x85 e.g. the radius", Unit::angstrom, UnitFit::same, 1.0, "\xC3\x85"},
      {"\xC3\x85 / the core", Unit::angstrom, UnitFit::same, 1.0, "\xC3\x85"},
      {"e A-3 of the shell", Unit::electron_density, UnitFit::same, 1.0, "e A-3"},
  };
  for (const UnitRead& c : cases) expect_read(c, Unit::none);
}

// The forms papers, LaTeX sources and hurried hands give a unit: the
// electron with its charge sign, a bracketed factor, a dot between
// symbols, LaTeX, an exponent 1 written out, a footnote mark, the English
// names and the words that build a unit.
TEST(Units, TheGrammarReadsTheFormsAUnitIsWrittenIn) {
  const UnitRead cases[] = {
      // The electron with its charge sign, a bracketed factor, a dot.
      {"e-/\xC3\x85" "3", Unit::electron_density, UnitFit::same, 1.0, "e-/\xC3\x85" "3"},
      {"e\xE2\x81\xBB/\xC3\x85\xC2\xB3", Unit::electron_density, UnitFit::same, 1.0, "e\xE2\x81\xBB/\xC3\x85\xC2\xB3"},
      {"e^-/\xC3\x85^3", Unit::electron_density, UnitFit::same, 1.0, "e^-/\xC3\x85^3"},
      {"e^{-}/\xC3\x85^{3}", Unit::electron_density, UnitFit::same, 1.0, "e^{-}/\xC3\x85^{3}"},
      {"e$^-$/\xC3\x85$^3$", Unit::electron_density, UnitFit::same, 1.0, "e$^-$/\xC3\x85$^3$"},
      {"e/(\xC3\x85\xC2\xB3)", Unit::electron_density, UnitFit::same, 1.0, "e/(\xC3\x85\xC2\xB3)"},
      {"1/(\xC3\x85)", Unit::per_angstrom, UnitFit::same, 1.0, "1/(\xC3\x85)"},
      {"1/(nm)", Unit::per_angstrom, UnitFit::other_scale, 0.1, "1/(nm)"},
      {"e.\xC3\x85-3", Unit::electron_density, UnitFit::same, 1.0, "e.\xC3\x85-3"},
      // LaTeX: the angstrom, dollars around the whole or a part, the
      // wrapping commands, the joins.
      {"\\AA^{-1}", Unit::per_angstrom, UnitFit::same, 1.0, "\\AA^{-1}"},
      {"$\\AA^{-1}$", Unit::per_angstrom, UnitFit::same, 1.0, "$\\AA^{-1}$"},
      {"e/\\AA^3", Unit::electron_density, UnitFit::same, 1.0, "e/\\AA^3"},
      {"\\mathrm{nm}^{-1}", Unit::per_angstrom, UnitFit::other_scale, 0.1, "\\mathrm{nm}^{-1}"},
      {"\\text{e}\\,\\AA^{-3}", Unit::electron_density, UnitFit::same, 1.0, "\\text{e}\\,\\AA^{-3}"},
      {"e \\cdot nm^{-3}", Unit::electron_density, UnitFit::other_scale, 1e-3, "e \\cdot nm^{-3}"},
      {"\\si{\\per\\angstrom}", Unit::per_angstrom, UnitFit::same, 1.0, "\\si{\\per\\angstrom}"},
      {"\\si{\\nano\\metre}", Unit::angstrom, UnitFit::other_scale, 10.0, "\\si{\\nano\\metre}"},
      {"\\si{\\degree}", Unit::degrees, UnitFit::same, 1.0, "\\si{\\degree}"},
      // An exponent 1 written out, a footnote mark after the unit.
      {"\xC3\x85^1", Unit::angstrom, UnitFit::same, 1.0, "\xC3\x85^1"},
      {"A**1", Unit::angstrom, UnitFit::same, 1.0, "A**1"},
      {"A^+1", Unit::angstrom, UnitFit::same, 1.0, "A^+1"},
      {"\xC3\x85*", Unit::angstrom, UnitFit::same, 1.0, "\xC3\x85*"},
      {"\xC3\x85\xE2\x80\xA0 see below", Unit::angstrom, UnitFit::same, 1.0, "\xC3\x85\xE2\x80\xA0"},
      {"nm*", Unit::angstrom, UnitFit::other_scale, 10.0, "nm*"},
      // The English names, singular and plural, -re and -er, with their
      // prefixes.
      {"nanometres", Unit::angstrom, UnitFit::other_scale, 10.0, "nanometres"},
      {"Nanometer", Unit::angstrom, UnitFit::other_scale, 10.0, "Nanometer"},
      {"picometers", Unit::angstrom, UnitFit::other_scale, 0.01, "picometers"},
      {"micron", Unit::angstrom, UnitFit::other_scale, 1e4, "micron"},
      {"micrometres", Unit::angstrom, UnitFit::other_scale, 1e4, "micrometres"},
      {"millimetre", Unit::angstrom, UnitFit::other_scale, 1e7, "millimetre"},
      {"centimeters", Unit::angstrom, UnitFit::other_scale, 1e8, "centimeters"},
      {"metre", Unit::angstrom, UnitFit::other_scale, 1e10, "metre"},
      {"\xC3\x85ngstr\xC3\xB6ms", Unit::angstrom, UnitFit::same, 1.0, "\xC3\x85ngstr\xC3\xB6ms"},
      {"radians", Unit::degrees, UnitFit::other_scale, kRadian, "radians"},
      {"milliradian", Unit::degrees, UnitFit::other_scale, kRadian / 1000, "milliradian"},
      // The words that build a unit.
      {"electrons per cubic angstrom", Unit::electron_density, UnitFit::same, 1.0, "electrons per cubic angstrom"},
      {"inverse \xC3\xA5ngstr\xC3\xB6ms", Unit::per_angstrom, UnitFit::same, 1.0, "inverse \xC3\xA5ngstr\xC3\xB6ms"},
      {"per nm", Unit::per_angstrom, UnitFit::other_scale, 0.1, "per nm"},
      {"reciprocal nanometers", Unit::per_angstrom, UnitFit::other_scale, 0.1, "reciprocal nanometers"},
      {"electrons per cubic nanometre", Unit::electron_density, UnitFit::other_scale, 1e-3,
       "electrons per cubic nanometre"},
      {"e per nm\xC2\xB3", Unit::electron_density, UnitFit::other_scale, 1e-3, "e per nm\xC2\xB3"},
      {"square nm", Unit::angstrom, UnitFit::other_quantity, 100.0, "square nm"},
      {"nm squared", Unit::per_angstrom, UnitFit::other_quantity, 100.0, "nm squared"},
      // Where several readings may end, the key's unit wins: "Å a" is an
      // area, "e/Å³ el" a charge squared over a volume.
      {"\xC3\x85 a bit larger", Unit::angstrom, UnitFit::same, 1.0, "\xC3\x85"},
      {"e/\xC3\x85\xC2\xB3 el n\xC3\xBA" "cleo", Unit::electron_density, UnitFit::same, 1.0, "e/\xC3\x85\xC2\xB3"},
      {"\xC3\x85 a bit larger", Unit::none, UnitFit::none_taken, 1.0, "\xC3\x85 a"},
  };
  for (const UnitRead& c : cases) expect_read(c, c.key);
}

// The key's unit in every form people write it: the ångström by its
// letters with one of its marks or none, LaTeX as it is typeset, the
// electron against the length, a note glued after the unit.
TEST(Units, TheKeysUnitReadsInEveryFormItIsWritten) {
  const UnitRead cases[] = {
      // The ångström: the ring and the diaeresis left out or not, "oe" or
      // "ø" for the ö, any case, singular or plural, and inside a unit.
      {"\xC3\x85ngstrom", Unit::angstrom, UnitFit::same, 1.0, "\xC3\x85ngstrom"},
      {"Angstr\xC3\xB6m", Unit::angstrom, UnitFit::same, 1.0, "Angstr\xC3\xB6m"},
      {"\xC3\xA5ngstroms", Unit::angstrom, UnitFit::same, 1.0, "\xC3\xA5ngstroms"},
      {"Angstroem", Unit::angstrom, UnitFit::same, 1.0, "Angstroem"},
      {"Angstr\xC3\xB8m", Unit::angstrom, UnitFit::same, 1.0, "Angstr\xC3\xB8m"},
      {"\xC3\x85NGSTR\xC3\x96MS", Unit::angstrom, UnitFit::same, 1.0, "\xC3\x85NGSTR\xC3\x96MS"},
      {"1/\xC3\x85ngstrom", Unit::per_angstrom, UnitFit::same, 1.0, "1/\xC3\x85ngstrom"},
      {"\xC3\x85ngstrom^-1", Unit::per_angstrom, UnitFit::same, 1.0, "\xC3\x85ngstrom^-1"},
      {"e/\xC3\x85ngstrom^3", Unit::electron_density, UnitFit::same, 1.0, "e/\xC3\x85ngstrom^3"},
      {"electrons per cubic \xC3\x85ngstrom", Unit::electron_density, UnitFit::same, 1.0,
       "electrons per cubic \xC3\x85ngstrom"},
      // The ring as plain text writes it, and the short names.
      {"AA", Unit::angstrom, UnitFit::same, 1.0, "AA"},
      {"A^o", Unit::angstrom, UnitFit::same, 1.0, "A^o"},
      {"Ao", Unit::angstrom, UnitFit::same, 1.0, "Ao"},
      {"Angs.", Unit::angstrom, UnitFit::same, 1.0, "Angs."},
      // LaTeX as it is typeset: spacing, empty groups, wrappers, symbol
      // commands and siunitx's units and prefixes.
      {"$^\\circ$", Unit::degrees, UnitFit::same, 1.0, "$^\\circ$"},
      {"^{\\circ}", Unit::degrees, UnitFit::same, 1.0, "^{\\circ}"},
      {"\\textdegree", Unit::degrees, UnitFit::same, 1.0, "\\textdegree"},
      {"\\r{A}", Unit::angstrom, UnitFit::same, 1.0, "\\r{A}"},
      {"\\AA{} of the core", Unit::angstrom, UnitFit::same, 1.0, "\\AA{}"},
      {"{\\AA}", Unit::angstrom, UnitFit::same, 1.0, "{\\AA}"},
      {"\\mathring{A}", Unit::angstrom, UnitFit::same, 1.0, "\\mathring{A}"},
      {"\\,\\AA", Unit::angstrom, UnitFit::same, 1.0, "\\,\\AA"},
      {"~\\AA", Unit::angstrom, UnitFit::same, 1.0, "~\\AA"},
      {"\\ensuremath{\\mu}m", Unit::angstrom, UnitFit::other_scale, 1e4, "\\ensuremath{\\mu}m"},
      {"$\\mu m^{-1}$", Unit::per_angstrom, UnitFit::other_scale, 1e-4, "$\\mu m^{-1}$"},
      {"\\si{\\elementarycharge\\per\\cubic\\angstrom}", Unit::electron_density, UnitFit::same, 1.0,
       "\\si{\\elementarycharge\\per\\cubic\\angstrom}"},
      {"\\si{\\micro\\radian}", Unit::degrees, UnitFit::other_scale, kRadian / 1e6, "\\si{\\micro\\radian}"},
      {"\\unit{\\radian}", Unit::degrees, UnitFit::other_scale, kRadian, "\\unit{\\radian}"},
      // The electron written against the length.
      {"e\xC3\x85\xE2\x81\xBB\xC2\xB3", Unit::electron_density, UnitFit::same, 1.0, "e\xC3\x85\xE2\x81\xBB\xC2\xB3"},
      {"eA-3", Unit::electron_density, UnitFit::same, 1.0, "eA-3"},
      // A note glued after the unit: a bracket or quote, or the punctuation
      // of Chinese and Japanese, parts it as a blank does.
      {"\xC3\x85\xEF\xBC\x88\xE3\x82\xB3\xE3\x82\xA2\xEF\xBC\x89", Unit::angstrom, UnitFit::same, 1.0, "\xC3\x85"},  // Å（コア）
      {"\xC3\x85(core)", Unit::angstrom, UnitFit::same, 1.0, "\xC3\x85"},
      {"1/\xC3\x85\xE3\x80\x8C\xE8\xAB\x96\xE6\x96\x87\xE3\x80\x8D", Unit::per_angstrom, UnitFit::same, 1.0, "1/\xC3\x85"},  // 1/Å「論文」
      {"\xC3\x85\xE3\x80\x81\xE3\x82\xB3\xE3\x82\xA2", Unit::angstrom, UnitFit::same, 1.0, "\xC3\x85\xE3\x80\x81"},  // Å、コア
      // The key's unit saved by a Western editor into a UTF-8 text: the
      // bytes C5 B3, "ų" in UTF-8, are "Å³" in Windows-1252.
      {"e/\xC5\xB3", Unit::electron_density, UnitFit::same, 1.0, "e/\xC5\xB3"},
      {"\xC5\xB0", Unit::angstrom, UnitFit::same, 1.0, "\xC5\xB0"},
      {"\xC5\xA0", Unit::angstrom, UnitFit::same, 1.0, "\xC5\xA0"},  // Å and a no-break space
      {"e/\xC5\xB3,", Unit::electron_density, UnitFit::same, 1.0, "e/\xC5\xB3,"},
      // A typewriter quote that opens a quoted note, or an em dash, glued
      // after the unit parts it; the electron with its charge sign written
      // against the length.
      {"\xC3\x85\"radius\"", Unit::angstrom, UnitFit::same, 1.0, "\xC3\x85"},
      {"\xC3\x85'fit'", Unit::angstrom, UnitFit::same, 1.0, "\xC3\x85"},
      {"\xC3\x85\xE2\x80\x94the core", Unit::angstrom, UnitFit::same, 1.0, "\xC3\x85"},  // Å—the core
      {"e^-\xC3\x85^{-3}", Unit::electron_density, UnitFit::same, 1.0, "e^-\xC3\x85^{-3}"},
      {"e$^-$\\AA$^{-3}$", Unit::electron_density, UnitFit::same, 1.0, "e$^-$\\AA$^{-3}$"},
      // The attometre, which the README lists among the symbols.
      {"am", Unit::angstrom, UnitFit::other_scale, 1e-8, "am"},
  };
  for (const UnitRead& c : cases) expect_read(c, c.key);
}

// A word of a UTF-8 text is read in Windows-1252 only where that reading,
// whole, is the key's unit: not where its bytes merely open with the
// ångström ("千" is E5 8D 83, "å" and an undefined byte; "兆" reads "å…†",
// "八" "å…«", "łącznie" "Å‚Ä…cznie"), nor where the word is a unit in
// UTF-8 too, nor after a key whose unit it is not.
TEST(Units, AWordIsReadInWindows1252OnlyWhereItIsTheKeysUnitWhole) {
  for (const char* text : {"\xE5\x8D\x83", "\xE5\x8D\x81", "\xE5\x85\xAB", "\xE5\x85\x86", "\xE5\x84\x84",
                           "\xE5\x8D\x8A", "\xE5\x8D\x8A\xE5\xBE\x84", "\xC5\x82\xC4\x85" "cznie",
                           "\xC5\xB3", "e/\xC5\xB3" "x", "e/\xC5\xB3(core)", "\xC5\x81", "\xC5\x8D"}) {
    const std::string_view t(text);
    EXPECT_FALSE(keylines::unit_in_windows_1252(t, 0, t.size(), Unit::electron_density)) << text;
    const std::optional<keylines::WrittenUnit> u = keylines::unit_at(t, 0, t.size(), Unit::angstrom);
    EXPECT_TRUE(!u || keylines::fit_of(*u, Unit::angstrom) != UnitFit::same) << text;
  }
  const std::string_view density = "e/\xC5\xB3";
  EXPECT_FALSE(keylines::unit_in_windows_1252(density, 0, density.size(), Unit::angstrom));
  const std::optional<keylines::WrittenUnit> u = keylines::unit_in_windows_1252(density, 0, density.size(), Unit::electron_density);
  ASSERT_TRUE(u);
  EXPECT_EQ(u->end, density.size());
}

// Signs that are units are read as the letters of their compatibility form,
// and after a key read in a unit a prime alone is a minute or a second of
// arc (an angle at another scale after a key read in degrees, another
// quantity after a length); after a key without a unit it is no unit.
TEST(Units, SignsThatAreUnitsAndPrimes) {
  constexpr double kMinute = 1.0 / 60.0;
  constexpr double kSecond = 1.0 / 3600.0;
  const UnitRead cases[] = {
      {"\xE3\x8E\x9A", Unit::angstrom, UnitFit::other_scale, 10.0, "\xE3\x8E\x9A"},         // ㎚
      {"\xE3\x8E\x9B", Unit::angstrom, UnitFit::other_scale, 1e4, "\xE3\x8E\x9B"},          // ㎛
      {"\xE3\x8E\x9C", Unit::angstrom, UnitFit::other_scale, 1e7, "\xE3\x8E\x9C"},          // ㎜
      {"\xE3\x8E\x9D", Unit::angstrom, UnitFit::other_scale, 1e8, "\xE3\x8E\x9D"},          // ㎝
      {"/\xE3\x8E\x9A", Unit::per_angstrom, UnitFit::other_scale, 0.1, "/\xE3\x8E\x9A"},     // /㎚
      {"e/\xE3\x8E\x9A\xC2\xB3", Unit::electron_density, UnitFit::other_scale, 1e-3, "e/\xE3\x8E\x9A\xC2\xB3"},
      {"\xE3\x8E\xAD", Unit::degrees, UnitFit::other_scale, kRadian, "\xE3\x8E\xAD"},       // ㎭
      {"\xE3\x8E\x9A", Unit::none, UnitFit::none_taken, 10.0, "\xE3\x8E\x9A"},
      // A prime, or a mark typed for one, is a minute; two of them, a
      // double prime or a typewriter double quote a second; in brackets too.
      {"\xE2\x80\xB2", Unit::degrees, UnitFit::other_scale, kMinute, "\xE2\x80\xB2"},       // ′
      {"'", Unit::degrees, UnitFit::other_scale, kMinute, "'"},
      {"\xC2\xB4", Unit::degrees, UnitFit::other_scale, kMinute, "\xC2\xB4"},                 // ´
      {"\xE2\x80\x99", Unit::degrees, UnitFit::other_scale, kMinute, "\xE2\x80\x99"},       // ’
      {"\xE2\x80\x98", Unit::degrees, UnitFit::other_scale, kMinute, "\xE2\x80\x98"},       // ‘
      {"\x92", Unit::degrees, UnitFit::other_scale, kMinute, "\x92"},                           // ’ in Windows-1252
      {"\xB4", Unit::degrees, UnitFit::other_scale, kMinute, "\xB4"},                           // ´ in Windows-1252
      {"\xE2\x80\xB3", Unit::degrees, UnitFit::other_scale, kSecond, "\xE2\x80\xB3"},       // ″
      {"\"", Unit::degrees, UnitFit::other_scale, kSecond, "\""},
      {"\xE2\x80\xB2\xE2\x80\xB2", Unit::degrees, UnitFit::other_scale, kSecond, "\xE2\x80\xB2\xE2\x80\xB2"},
      {"''", Unit::degrees, UnitFit::other_scale, kSecond, "''"},
      {"(\xE2\x80\xB2)", Unit::degrees, UnitFit::other_scale, kMinute, "(\xE2\x80\xB2)"},
      {"arcmin", Unit::degrees, UnitFit::other_scale, kMinute, "arcmin"},
      {"arcseconds", Unit::degrees, UnitFit::other_scale, kSecond, "arcseconds"},
      {"'", Unit::angstrom, UnitFit::other_quantity, kMinute, "'"},
      // Any quote mark standing alone is a prime: a single one a minute, a
      // double one a second (a word processor curls '"' into '”'); three
      // primes are a third of arc, 1/60 of a second.
      {"\xE2\x80\x9D", Unit::degrees, UnitFit::other_scale, kSecond, "\xE2\x80\x9D"},  // ”
      {"\xE2\x80\x9C", Unit::degrees, UnitFit::other_scale, kSecond, "\xE2\x80\x9C"},  // “
      {"\xE2\x80\x9E", Unit::degrees, UnitFit::other_scale, kSecond, "\xE2\x80\x9E"},  // „
      {"(\xE2\x80\x9D)", Unit::degrees, UnitFit::other_scale, kSecond, "(\xE2\x80\x9D)"},
      {"\x94", Unit::degrees, UnitFit::other_scale, kSecond, "\x94"},  // ” in Windows-1252
      {"\x93", Unit::degrees, UnitFit::other_scale, kSecond, "\x93"},  // “ in Windows-1252
      {"\xE2\x80\x9B", Unit::degrees, UnitFit::other_scale, kMinute, "\xE2\x80\x9B"},  // ‛
      {"\xE2\x80\xB5", Unit::degrees, UnitFit::other_scale, kMinute, "\xE2\x80\xB5"},  // ‵
      {"\xE2\x80\xB4", Unit::degrees, UnitFit::other_scale, kSecond / 60.0, "\xE2\x80\xB4"},  // ‴
      {"'''", Unit::degrees, UnitFit::other_scale, kSecond / 60.0, "'''"},
      // Primes are read whatever the key: after a key without a unit the
      // judge of the note takes them for marks.
      {"\xE2\x80\xB2", Unit::none, UnitFit::none_taken, kMinute, "\xE2\x80\xB2"},
  };
  for (const UnitRead& c : cases) expect_read(c, c.key);
  // A sign whose form is a word is none, and a prime followed by a word is
  // none either.
  for (const char* text : {"\xE3\x8D\x8D", "\xE3\x8C\x94", "'from the paper'", "\xE2\x80\x9Cside\xE2\x80\x9D"}) {
    const std::string_view t(text);
    EXPECT_FALSE(keylines::unit_at(t, 0, t.size(), Unit::degrees)) << text;
  }
}

TEST(Units, TextThatIsNoUnitIsNone) {
  // Words, words glued to a number, an exponent of 0 or 1 glued to the
  // symbol, a capital M or E (mega, an exponent), symbols no key is read
  // in.
  for (const char* text :
       {"x-ray", "a.u.", "core", "mol", "\xC2\xB0" "C", "A1", "A0", "A-", "A^x", "M", "E", "1/4", "2/A",
        "x1e-3", "m10^-1", "\\times10", "(a cage)", "(k)", "e/", "A\xC3\x85", "per", "cubic", "inverse the core",
        "\\mathrm{core}", "$", "\\cdot", "Angstr\xC3\xB6mer",
        // A letter with an accent is another letter: no A, e, deg or nm.
        "\xC3\xA0", "\xC3\xA4", "\xC4\x85", "\xC3\xA9/A3", "d\xC3\xA9g", "\xC3\xB1m",
        "\xC3\xA0ngstr\xC3\xB6m", "\xC3\x84ngstr\xC3\xB6m",
        // The electron against no ångström, a lone tilde, a command no
        // unit is written with.
        "ea", "em", "~", "\\times", "\\AAx"}) {
    const std::string_view t(text);
    EXPECT_FALSE(keylines::unit_at(t, 0, t.size())) << text;
  }
}

}  // namespace
