// What may stand after a number, read by its shape: nothing, the key's unit
// with what closes it, a comment, and a note of words and marks that holds
// no number of its own outside brackets and quotes. Anything else is
// refused, with what it is, the words it shows in and how it keeps the
// value from being read.
#include "keylines/after_number.hpp"

#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "keylines/units.hpp"

namespace {

using keylines::AfterNumberRules;
using keylines::Fault;
using keylines::Unit;

constexpr std::string_view kPowerOrFactor = "a power of ten or a factor";
constexpr std::string_view kExponent = "an exponent standing apart";
constexpr std::string_view kSlash = "a slash and a number";
constexpr std::string_view kPercent = "a percent sign";
constexpr std::string_view kPerMille = "a per-mille sign";
constexpr std::string_view kPercentWord = "a word for a percent or a per mille";
constexpr std::string_view kApart =
    "a piece that opens as a number (a power of ten whose times sign was lost, a second number, or a unit the "
    "number is not read in)";
constexpr std::string_view kSign =
    "a sign or symbol and a number (a range, an uncertainty or an operation is no one value)";
constexpr std::string_view kLetterAndNumber =
    "a letter standing alone before a number (an exponent or a factor written with a letter)";
constexpr std::string_view kLoneLetter =
    "a letter standing alone, no unit the number is read in (a prefix, an exponent or a factor without its number)";
constexpr std::string_view kInNote = "a note that holds a number of its own outside brackets and quotes";
constexpr std::string_view kAlone = "a number alone in brackets or quotes (an uncertainty or a second value)";
constexpr std::string_view kLoneSign = "a sign or operator with nothing after it";

constexpr AfterNumberRules kPerAngstrom{.unit = Unit::per_angstrom};
constexpr AfterNumberRules kDegrees{.unit = Unit::degrees};
constexpr AfterNumberRules kAngstrom{.unit = Unit::angstrom};
constexpr AfterNumberRules kPointFile{.comment_marks = "/#!"};

TEST(AfterNumber, NothingACommentTheUnitAndANoteOfWordsAndMarksArePassedOver) {
  const struct {
    const char* after;
    AfterNumberRules rules;
  } cases[] = {
      {"", {}},
      {"   \t", {}},
      {" \xC2\xA0\xE2\x80\x8B", {}},  // a no-break and a zero-width space show as nothing
      {" # 200 %", {}},
      {" !5 x 10", {}},
      {",", {}},
      {" , e/A3", {}},
      // Notes in brackets or quotes hold numbers beside their words.
      {" (core)", {}},
      {" (200 points)", {}},
      {" (was 0.6)", {}},
      {" (see Fig. 3)", {}},
      {" (v2.1)", {}},
      {" (2026-12-03)", {}},
      {" [old: 45]", {}},
      {" \xC2\xAB" "ancien\xC2\xBB", {}},
      {" \xE2\x80\x9Evom Betreuer\xE2\x80\x9C", {}},
      {" \xE3\x80\x8C\xE8\xAB\x96\xE6\x96\x87\xE3\x81\xAE\xE5\x80\xA4\xE3\x80\x8D", {}},  // 「論文の値」
      {" \"old run 2\"", {}},
      // Words of any script; a letter glued to a word is a word, and a
      // letter of a script written without blanks may be a word alone.
      {" e/A3", {}},
      {" nm", {}},
      {" x-ray", {}},
      {" cm-1", {}},
      {" deg", {}},
      {" a.u.", {}},
      {" \xD1\x8F\xD0\xB4\xD1\x80\xD0\xBE", {}},  // ядро
      {" \xE6\xAE\xBB", {}},                      // 殻
      {" the core, k", {}},                       // a lone letter further on is a word of the note
      // Marks alone, and marks before a word.
      {" *", {}},
      {" ?", {}},
      {" ...", {}},
      {" \xE2\x80\xA6", {}},
      {" <--", {}},
      {" <- changed", {}},
      {" \xE2\x86\x90", {}},
      {" \xE2\x9C\x93", {}},
      {" \xE2\x80\xA0", {}},
      {" :)", {}},
      {" \xF0\x9F\x91\x8D", {}},
      {" \xC2\xB0", {}},  // a degree sign after a number read in none is a mark
      {" - the radius", {}},
      {" \xE2\x86\x92 see below", {}},
      {" = default", {}},
      {" ~ approx.", {}},
      {" ; checked", {}},
      {" / core", {}},
      // The unit the number is read in, with the marks that close it, and a
      // note after it.
      {" 1/A", kPerAngstrom},
      {" 1/A, the largest q", kPerAngstrom},
      {" 1/\xC3\x85.", kPerAngstrom},
      {" 1/\xC3\x85;", kPerAngstrom},
      {" 1/\xC3\x85)", kPerAngstrom},
      {" 1/\xC5", kPerAngstrom},  // a Latin-1 Å
      {" (1/A)", kPerAngstrom},
      {" \xC3\x85^-1", kPerAngstrom},
      {" \xC2\xB0", kDegrees},
      {" \xC2\xB0, the side view", kDegrees},
      {" \xC2\xB0.", kDegrees},
      {" \xB0", kDegrees},          // a Latin-1 degree sign
      {" \xCB\x9A", kDegrees},      // the ring above
      {" \xC2\xBA", kDegrees},      // the masculine ordinal
      {" \xE2\x88\x98", kDegrees},  // the ring operator
      {" \xE1\xB5\x92", kDegrees},  // the modifier small o
      {" A", kAngstrom},
      {" \xC3\x85,", kAngstrom},
      {" A\xCC\x8A", kAngstrom},  // A and a combining ring
      {" \xE2\x84\xAB", kAngstrom},  // the angstrom sign
      // The comment marks of the point file.
      {" / the corner 4 5", kPointFile},
      {" /", kPointFile},
      {" # 2nd try", kPointFile},
      {" ! 3rd corner, 2026-12-03", kPointFile},
      // A no-break or ideographic space glued to the number parts it from a
      // note as a blank does.
      {"\xC2\xA0\xE6\xB3\xA8", {}},
      {"\xE3\x80\x80\xE6\xB3\xA8", {}},
  };
  for (const auto& c : cases) {
    const std::optional<keylines::AfterNumber> refused = keylines::refuse_after_number(c.after, c.rules);
    EXPECT_FALSE(refused) << "'" << c.after << "' refused as " << (refused ? refused->what : "");
  }
}

TEST(AfterNumber, WhatCarriesTheNumberOnIsRefusedWithTheWordsItShowsIn) {
  const struct {
    const char* after;
    std::string_view what;
    const char* shown;  // the text up to the refusal's end, as written
    Fault fault = Fault::carries_on;
    AfterNumberRules rules = {};
  } cases[] = {
      // A letter standing alone right after the number: an exponent, a
      // factor, or a letter before a number, glued to it or apart.
      {" E -1", kExponent, " E -1"},
      {" e - 1 more", kExponent, " e - 1"},
      {" E\xE2\x88\x92" "1", kExponent, " E\xE2\x88\x92" "1"},
      {" E \xE2\x80\x93 1", kExponent, " E \xE2\x80\x93 1"},
      {" E 1", kExponent, " E 1"},
      {" d2", kExponent, " d2"},
      {" E-", kExponent, " E-"},
      {" e", kExponent, " e"},
      {" \xD0\xB5-1", kExponent, " \xD0\xB5-1"},          // a Cyrillic e
      {" \xEF\xBD\x85+3", kExponent, " \xEF\xBD\x85+3"},  // a full-width e
      {" x 10^-3 nm", kPowerOrFactor, " x 10^-3"},
      {" X10", kPowerOrFactor, " X10"},
      {" x", kPowerOrFactor, " x"},
      {" \xD1\x85 10^-1", kPowerOrFactor, " \xD1\x85 10^-1"},          // a Cyrillic x
      {" \xEF\xBD\x98 10^-1", kPowerOrFactor, " \xEF\xBD\x98 10^-1"},  // a full-width x
      {" A3", kLetterAndNumber, " A3"},
      {" k 3", kLetterAndNumber, " k 3"},
      {" A x 2", kPowerOrFactor, " A x 2", Fault::carries_on, kAngstrom},
      {" k", kLoneLetter, " k", Fault::note_number},
      {" k,", kLoneLetter, " k,", Fault::note_number},
      {" A", kLoneLetter, " A", Fault::note_number},  // a unit of lengths, after a number read in none
      {" \xC5", kLoneLetter, " \xC5", Fault::note_number},
      {" A", kLoneLetter, " A", Fault::note_number, kPerAngstrom},
      // A number right after the value, a sign or symbol before it or not.
      {" 10^-3", kApart, " 10^-3"},
      {" 10\xE2\x81\xBB\xC2\xB3", kApart, " 10\xE2\x81\xBB\xC2\xB3"},
      {" 0.6", kApart, " 0.6"},
      {" .5", kApart, " .5"},
      {" \xE2\x88\x92" "1", kApart, " \xE2\x88\x92" "1"},
      {" \xC2\xBD", kApart, " \xC2\xBD"},
      {" 1/A", kApart, " 1/A"},  // a unit of another key
      {" 2nd try", kApart, " 2nd"},
      {" 1/A 0.6", kApart, " 1/A 0.6", Fault::carries_on, kPerAngstrom},
      {" (deg) 2", kApart, " (deg) 2", Fault::carries_on, kDegrees},
      {" \xC3\x97 10\xE2\x81\xBB\xC2\xB3", kPowerOrFactor, " \xC3\x97 10\xE2\x81\xBB\xC2\xB3"},
      {" \xC3\x97" "10", kPowerOrFactor, " \xC3\x97" "10"},
      {" \xE2\x88\x99 10^-1", kPowerOrFactor, " \xE2\x88\x99 10^-1"},
      {" \xE2\x80\xA2 10^-1", kPowerOrFactor, " \xE2\x80\xA2 10^-1"},
      {" \xE2\xA8\xAF 10^-1", kPowerOrFactor, " \xE2\xA8\xAF 10^-1"},
      {" *10^-1", kPowerOrFactor, " *10^-1"},
      {" \xD7 10^-1", kPowerOrFactor, " \xD7 10^-1"},  // a Latin-1 multiplication sign
      {" - 0.6", kSign, " - 0.6"},
      {" \xE2\x80\x93 0.6", kSign, " \xE2\x80\x93 0.6"},
      {" \xC2\xB1 0.1", kSign, " \xC2\xB1 0.1"},
      {" \xB1 0.1", kSign, " \xB1 0.1"},  // a Latin-1 plus-minus sign
      {" \xC3\xB7 2", kSign, " \xC3\xB7 2"},
      {" : 2", kSign, " : 2"},
      {" ~10", kSign, " ~10"},
      {" ~ ~10", kSign, " ~ ~10"},
      {" .. 0.8", kSign, " .. 0.8"},
      {" \xE2\x86\x92 0.6", kSign, " \xE2\x86\x92 0.6"},
      {" <!-- 0.4 -->", kSign, " <!-- 0.4"},
      {" / 2", kSlash, " / 2"},
      {" \xE2\x88\x95" "2", kSlash, " \xE2\x88\x95" "2"},
      {" /4", kSlash, " /4", Fault::carries_on, kPointFile},
      {" / 4", kSlash, " / 4", Fault::carries_on, kPointFile},
      // A note that holds a number of its own outside brackets, whatever
      // word stands before it; a power of ten there scales the value.
      {" and 0.3", kInNote, " and 0.3", Fault::note_number},
      {" bis 0.6", kInNote, " bis 0.6", Fault::note_number},
      {" \xD0\xB4\xD0\xBE 0.6", kInNote, " \xD0\xB4\xD0\xBE 0.6", Fault::note_number},  // до
      {" thru 0.96", kInNote, " thru 0.96", Fault::note_number},
      {" was 45 before", kInNote, " was 45", Fault::note_number},
      {" e.g. 0.6", kInNote, " e.g. 0.6", Fault::note_number},
      {" or -2", kInNote, " or -2", Fault::note_number},
      {" or\xC2\xA0" "2", kInNote, " or\xC2\xA0" "2", Fault::note_number},
      {" (core) 2", kInNote, " (core) 2", Fault::note_number},
      {" the core <!-- 0.4 -->", kInNote, " the core <!-- 0.4", Fault::note_number},
      {" 1/A, was 0.6", kInNote, " 1/A, was 0.6", Fault::note_number, kPerAngstrom},
      {" mal 10^-1", kPowerOrFactor, " mal 10^-1"},
      {" times 10^-1", kPowerOrFactor, " times 10^-1"},
      {" \\times 10^{-1}", kPowerOrFactor, " \\times 10^{-1}"},
      {" $\\times$ 10^{-1}", kPowerOrFactor, " $\\times$ 10^{-1}"},
      // A note in brackets or quotes that scales the value, or holds a
      // number alone.
      {" (10^-3)", kPowerOrFactor, " (10^-3)"},
      {" ( 10**-3 )", kPowerOrFactor, " ( 10**-3"},
      {" (\xC3\x97" "10\xE2\x81\xBB\xC2\xB9)", kPowerOrFactor, " (\xC3\x97" "10\xE2\x81\xBB\xC2\xB9)"},
      {" (x 2)", kPowerOrFactor, " (x 2)"},
      {" (x2)", kPowerOrFactor, " (x2)"},
      {" (1e-3)", kPowerOrFactor, " (1e-3)"},
      {" (in 10^-3)", kPowerOrFactor, " (in 10^-3)"},
      {" (times 2)", kPowerOrFactor, " (times 2)"},
      {" (E-1)", kPowerOrFactor, " (E-1)"},
      {" [e +3]", kPowerOrFactor, " [e +3]"},
      {" (\xC3\xB7" "10)", kPowerOrFactor, " (\xC3\xB7" "10)"},
      {" \xEF\xBC\x88x 10^-1\xEF\xBC\x89", kPowerOrFactor, " \xEF\xBC\x88x 10^-1\xEF\xBC\x89"},  // full-width
      {" (2)", kAlone, " (2)", Fault::note_number},
      {" (\xC2\xB1" "0.1)", kAlone, " (\xC2\xB1" "0.1)", Fault::note_number},
      {" ( -3 )", kAlone, " ( -3", Fault::note_number},
      {" \"2\"", kAlone, " \"2\"", Fault::note_number},
      // A percent or per-mille sign anywhere before the comment, and a
      // word for either in any letter case, with hyphens or dots.
      {" %", kPercent, " %"},
      {" \xEF\xBC\x85", kPercent, " \xEF\xBC\x85"},
      {" \xD9\xAA", kPercent, " \xD9\xAA"},
      {" \xE2\x80\xB0", kPerMille, " \xE2\x80\xB0"},
      {" (%)", kPercent, " (%)"},
      {" [%]", kPercent, " [%]"},
      {" (in %)", kPercent, " (in %)"},
      {" see %", kPercent, " see %"},
      {" percent", kPercentWord, " percent"},
      {" Pct.", kPercentWord, " Pct."},
      {" p.c.", kPercentWord, " p.c."},
      {" per cent", kPercentWord, " per cent"},
      {" per-cent", kPercentWord, " per-cent"},
      {" percents", kPercentWord, " percents"},
      {" per mille of it", kPercentWord, " per mille"},
      {" per mil", kPercentWord, " per mil"},
      {" permille", kPercentWord, " permille"},
      {" mille", kPercentWord, " mille"},
      {" Prozent", kPercentWord, " Prozent"},
      {" pour cent", kPercentWord, " pour cent"},
      {" \xD0\xBF\xD1\x80\xD0\xBE\xD1\x86\xD0\xB5\xD0\xBD\xD1\x82\xD0\xBE\xD0\xB2", kPercentWord,
       " \xD0\xBF\xD1\x80\xD0\xBE\xD1\x86\xD0\xB5\xD0\xBD\xD1\x82\xD0\xBE\xD0\xB2"},  // процентов
      {" (in percent)", kPercentWord, " (in percent)"},
      {" per\xC2\xA0" "cent", kPercentWord, " per\xC2\xA0" "cent"},
      // A sign or operator whose number was lost.
      {" -", kLoneSign, " -", Fault::lost_number},
      {" \xE2\x80\x93", kLoneSign, " \xE2\x80\x93", Fault::lost_number},
      {" +", kLoneSign, " +", Fault::lost_number},
      {" \xC2\xB1", kLoneSign, " \xC2\xB1", Fault::lost_number},
      {" \xC3\x97", kLoneSign, " \xC3\x97", Fault::lost_number},
      {" \xC3\xB7", kLoneSign, " \xC3\xB7", Fault::lost_number},
      {" /", kLoneSign, " /", Fault::lost_number},
      {" ^", kLoneSign, " ^", Fault::lost_number},
      {" =", kLoneSign, " =", Fault::lost_number},
  };
  for (const auto& c : cases) {
    const std::optional<keylines::AfterNumber> refused = keylines::refuse_after_number(c.after, c.rules);
    ASSERT_TRUE(refused) << "'" << c.after << "'";
    EXPECT_EQ(refused->what, c.what) << "'" << c.after << "'";
    EXPECT_EQ(std::string_view(c.after).substr(0, refused->end), c.shown) << "'" << c.after << "'";
    EXPECT_EQ(refused->fault, c.fault) << "'" << c.after << "'";
  }
}

// Letters of any script stop where they stand alone after the number, with
// a number after them or glued to one, whatever Latin letter they look
// like: the shape decides, not a table of look-alikes.
TEST(AfterNumber, ALetterOfAnyScriptStandingAloneIsRefused) {
  const char* cases[] = {
      " \xCF\x87 10^-1",      // Greek χ, typed by the X key of a Greek keyboard
      " \xCE\xB5-1",          // Greek ε
      " \xE1\xB4\x87-5",      // small capital E
      " \xCE\x95 -1",         // Greek capital E
      " \xE2\x84\xB5" "1",    // the alef symbol
      " \xD5\xA2+2",          // an Armenian letter
      " \xD0\xB6",            // a Cyrillic letter alone
      " \xD7\x91",            // a Hebrew letter alone
  };
  for (const char* after : cases) {
    const std::optional<keylines::AfterNumber> refused = keylines::refuse_after_number(after);
    ASSERT_TRUE(refused) << "'" << after << "'";
    EXPECT_EQ(std::string_view(after).substr(0, refused->end), after) << "'" << after << "'";
  }
}

}  // namespace
