// The folding of a line for the comparison with a key's name: each
// character as the plain letter, digit or mark a reader takes it for.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "keylines/after_number.hpp"
#include "keylines/fold.hpp"

namespace {

TEST(FoldedLines, EachCharacterFoldsToItsPlainForm) {
  // Letters to small ones, full-width and ligature forms to their plain
  // letters, any space to a blank; what shows as nothing (a zero-width
  // space, a control) is left out; a Latin letter with an accent, typed as
  // one character or with the accent apart, is its plain letter; other
  // letters and marks beyond ASCII are one byte each, a mark whose form
  // holds letters ("No" of the numero sign) stays a mark.
  const std::string o(1, keylines::kOtherLetter), m(1, keylines::kOtherMark);
  const struct {
    std::string line, folded;
  } cases[] = {
      {"Elec_Dens: 0.5", "elec_dens: 0.5"},
      {"\xEF\xBD\x85\xEF\xBC\xBF\xEF\xBC\x9A\xEF\xBC\x90\xEF\xBC\x8E\xEF\xBC\x95", "e_:0.5"},
      {"\xEF\xAC\x81: 1", "fi: 1"},                              // the ligature fi
      {"a\xC2\xA0" "b\xE3\x80\x80" "c\td", "a b c d"},            // no-break, ideographic space, tab
      {"a\xE2\x80\x8B" "b\x1A" "c", "abc"},                      // zero-width space, control
      {"\xC3\xA9t\xC3\xA9", "ete"},                               // accented letters
      {"e\xCC\x81t\xC3\xA9", "ete"},                              // a combining accent belongs to its letter
      {"f\xC4\xB1le \xC5\x94_expand \xC3\xB1", "file r_expand n"}, // dotless i, R with an acute, n with a tilde
      {"\xC5\x82\xC3\xB8\xC3\x9F", "lo" + o},                     // l and o struck through stay l and o; sharp s is none
      {"\xE2\x84\x96" "1", m + "1"},                              // numero sign
      {"\xD8\x9B\xCE\x87\xEF\x82\xB7", m + m + m},                // Arabic semicolon, ano teleia, private use
      {"\xCD\xBE", ";"},                                          // Greek question mark: a semicolon
      {"\xEF\xBC\x91\xEF\xBC\x92", "12"},                         // full-width digits
      {"\xD9\xA0\xD9\xA5", "05"},                                 // Arabic-Indic digits
      {"\xE0\xA7\xA7", "1"},                                      // a Bengali digit
      {"\xE3\x85\xA4" "a\xEF\xB8\x8F", "a"},                      // a filler and a variation selector
      {"a\xCB\x90" "1", "a" + m + "1"},                           // the triangular colon, a modifier letter
  };
  for (const auto& c : cases) {
    const keylines::FoldedLine f = keylines::folded_line(c.line);
    EXPECT_EQ(f.text, c.folded) << c.line;
    ASSERT_EQ(f.from.size(), f.text.size() + 1) << c.line;
    ASSERT_EQ(f.other_script.size(), f.text.size()) << c.line;
    EXPECT_EQ(f.from.back(), c.line.size()) << c.line;
  }
  // Symbols whose compatibility forms hold letters, folded as marks and as
  // those letters; a symbol's digit stays a mark.
  EXPECT_EQ(keylines::folded_line("\xE2\x84\x96" "1\xC2\xB2").text, m + "1" + m);
  EXPECT_EQ(keylines::folded_line("\xE2\x84\x96" "1\xC2\xB2", keylines::SymbolForms::letters).text, "no1" + m);
}

TEST(FoldedLines, ALetterOfAnotherScriptIsTheLatinLetterItLooksLikeMarkedAsForeign) {
  // The look-alikes a keyboard of another layout types in place of a Latin
  // letter fold to that letter, and are marked as letters of another
  // script; a letter that looks like none, or like more than one ("Ю" is no
  // "io"), is one other letter. Latin letters are never marked.
  const std::string o(1, keylines::kOtherLetter);
  const struct {
    std::string line, folded;
    std::vector<bool> other_script;
  } cases[] = {
      {"fil\xD0\xB5", "file", {false, false, false, true}},                  // Cyrillic ie
      {"f\xD1\x96l\xD0\xB5", "file", {false, true, false, true}},            // Cyrillic i and ie
      {"\xD0\xB5le\xD1\x81", "elec", {true, false, false, true}},            // Cyrillic ie and es
      {"\xCE\xBD\xCE\xBF", "vo", {true, true}},                              // Greek nu and omicron
      {"\xD0\x96" "e", o + "e", {true, false}},                              // Cyrillic zhe: no Latin letter
      {"\xD0\xAE", o, {true}},                                               // Cyrillic yu: not "io"
      {"\xE4\xB8\xAD" "a", o + "a", {true, false}},                          // a Chinese character
      {"\xC3\xA9", "e", {false}},                                            // a Latin letter with an accent
  };
  for (const auto& c : cases) {
    const keylines::FoldedLine f = keylines::folded_line(c.line);
    EXPECT_EQ(f.text, c.folded) << c.line;
    EXPECT_EQ(f.other_script, c.other_script) << c.line;
  }
}

TEST(TextCharacters, ABytePastUtf8IsTheWindows1252CharacterItStandsFor) {
  // A dash typed as a minus in a file saved as Windows-1252 read as the
  // Latin-1 control U+0096, which shows as nothing and parted the number
  // from it: "\x96" "0.2" ran as 0.2. The code page's dashes, signs and
  // quotes are what they show; a byte it leaves undefined stays the
  // Latin-1 control; the Latin-1 half is Latin-1.
  const struct {
    const char* text;
    char32_t code;
  } cases[] = {
      {"\x96", U'\u2013'}, {"\x97", U'\u2014'}, {"\x89", U'\u2030'}, {"\x80", U'\u20AC'}, {"\x93", U'\u201C'},
      {"\x94", U'\u201D'}, {"\x81", U'\u0081'}, {"\x9D", U'\u009D'}, {"\xC5", U'\u00C5'}, {"\xB0", U'\u00B0'},
  };
  for (const auto& c : cases) {
    const keylines::TextCharacter t = keylines::character_at(c.text, 0);
    EXPECT_EQ(t.code, c.code) << static_cast<int>(static_cast<unsigned char>(c.text[0]));
    EXPECT_EQ(t.size, 1u);
  }
  // So the dash is part of the word it is glued to, as it is in UTF-8.
  const std::string line = "\x96" "0.2 x";
  const kit::WordSpan w = keylines::value_word_from(line, 0);
  EXPECT_EQ(line.substr(w.start, w.size), "\x96" "0.2");
}

}  // namespace
