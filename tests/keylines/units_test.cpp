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

TEST(Units, AUnitIsReadAsAnExpressionOfSymbolsAndExponents) {
  const struct {
    const char* text;
    Unit key;
    UnitFit fit;
    double size;       // in angstrom, electrons and degrees
    const char* unit;  // the text the unit takes, with what closes it
  } cases[] = {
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
  for (const auto& c : cases) {
    const std::string_view text(c.text);
    const std::optional<keylines::WrittenUnit> u = keylines::unit_at(text, 0, text.size());
    ASSERT_TRUE(u) << c.text;
    EXPECT_EQ(text.substr(0, u->end), c.unit) << c.text;
    EXPECT_EQ(keylines::fit_of(*u, c.key), c.fit) << c.text;
    EXPECT_NEAR(u->size, c.size, 1e-12 * c.size) << c.text;
  }
}

// The forms papers, LaTeX sources and hurried hands give a unit: the
// electron with its charge sign, a bracketed factor, a dot between
// symbols, LaTeX, an exponent 1 written out, a footnote mark, the English
// names and the words that build a unit.
TEST(Units, TheGrammarReadsTheFormsAUnitIsWrittenIn) {
  const struct {
    const char* text;
    Unit key;
    UnitFit fit;
    double size;
    const char* unit;
  } cases[] = {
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
  for (const auto& c : cases) {
    const std::string_view text(c.text);
    const std::optional<keylines::WrittenUnit> u = keylines::unit_at(text, 0, text.size(), c.key);
    ASSERT_TRUE(u) << c.text;
    EXPECT_EQ(text.substr(0, u->end), c.unit) << c.text;
    EXPECT_EQ(keylines::fit_of(*u, c.key), c.fit) << c.text;
    EXPECT_NEAR(u->size, c.size, 1e-12 * c.size) << c.text;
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
        "\xC3\xA0", "\xC3\xA4", "\xC4\x85", "\xC3\xA9/A3", "d\xC3\xA9g", "\xC3\xB1m"}) {
    const std::string_view t(text);
    EXPECT_FALSE(keylines::unit_at(t, 0, t.size())) << text;
  }
}

}  // namespace
