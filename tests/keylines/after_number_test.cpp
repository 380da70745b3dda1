// What may stand after a number: nothing, a comment, a closing comma, a note
// in brackets or quotes, the number's unit or a word, and a sign or symbol
// before a word. Anything else is refused, with what it is and the words it
// shows in.
#include "keylines/after_number.hpp"

#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "keylines/units.hpp"

namespace {

using keylines::AfterNumberRules;
using keylines::Unit;

constexpr std::string_view kPowerOrFactor = "a power of ten or a factor";
constexpr std::string_view kExponent = "an exponent standing apart";
constexpr std::string_view kSlash = "a slash and a number";
constexpr std::string_view kPercent = "a percent sign";
constexpr std::string_view kPercentWord = "a word for a percent or a per mille";
constexpr std::string_view kApart =
    "a piece that opens as a number (a power of ten whose times sign was lost, a second number, or a unit the "
    "number is not read in)";
constexpr std::string_view kSign =
    "a sign or symbol and a number (a range, an uncertainty or an operation is no one value)";
constexpr std::string_view kJoining = "a word that scales the number or joins a second to it";
constexpr std::string_view kLone = "a sign or symbol with nothing after it";

TEST(AfterNumber, WhatMayStandAfterANumberIsPassedOver) {
  const struct {
    const char* after;
    AfterNumberRules rules;
  } cases[] = {
      {"", {}},
      {"   \t", {}},
      {" \xC2\xA0\xE2\x80\x8B", {}},  // a no-break and a zero-width space show as nothing
      {" # 200", {}},
      {" !5", {}},
      {",", {}},
      {" , e/A3", {}},
      // Notes in brackets or quotes of any script, numbers inside them too.
      {" (core)", {}},
      {" (200 points)", {}},
      {" [10 runs]", {}},
      {" \xC2\xAB" "old run\xC2\xBB", {}},
      {" \"the core\"", {}},
      {" \xE3\x80\x8C" "2 \xE3\x80\x8D", {}},
      // Words of any script, whatever follows them.
      {" e/A3", {}},
      {" nm", {}},
      {" was 45", {}},
      {" then 0.7", {}},
      {" x-ray", {}},
      {" e", {}},
      {" e.g. 0.6", {}},
      {" deg", {}},
      {" \xC3\x85", {}},                         // Å
      {" \xD1\x8F\xD0\xB4\xD1\x80\xD0\xBE", {}},  // a Cyrillic word
      {" \xE6\xA0\xB8", {}},                      // a CJK letter
      {" tone 2", {}},
      {" \xC5", {}},  // a Latin-1 A-ring
      // A sign or symbol before a word is a note.
      {" - the radius", {}},
      {" \xE2\x86\x92 see below", {}},
      {" / core", {}},
      // The unit the number is read in, where it opens as no word.
      {" 1/A", {.unit = Unit::per_angstrom}},
      {" \xC2\xB0", {.unit = Unit::degrees}},
      {" (deg) 2", {.unit = Unit::degrees}},
      // The file's comment mark.
      {" / the corner 4 5", {.comment_marks = "/"}},
      {" /", {.comment_marks = "/"}},
  };
  for (const auto& c : cases) {
    const std::optional<keylines::AfterNumber> refused = keylines::refuse_after_number(c.after, c.rules);
    EXPECT_FALSE(refused) << "'" << c.after << "' refused as " << (refused ? refused->what : "");
  }
}

TEST(AfterNumber, WhatCarriesTheNumberOnOrEndsItIsRefusedWithTheWordsItShowsIn) {
  const struct {
    const char* after;
    std::string_view what;
    const char* shown;  // the text up to the refusal's end, as written
    AfterNumberRules rules = {};
  } cases[] = {
      // An exponent apart, in any spacing, with any minus.
      {" E -1", kExponent, " E -1"},
      {" e - 1 more", kExponent, " e - 1"},
      {" E\xE2\x88\x92" "1", kExponent, " E\xE2\x88\x92" "1"},
      {" E \xE2\x80\x93 1", kExponent, " E \xE2\x80\x93 1"},
      {" E 1", kExponent, " E 1"},
      {" d2", kExponent, " d2"},
      {" E-", kExponent, " E-"},
      {" \xD0\xB5-1", kExponent, " \xD0\xB5-1"},  // a Cyrillic e
      {" \xEF\xBD\x85+3", kExponent, " \xEF\xBD\x85+3"},  // a full-width e
      // A factor or a power of ten, its times sign written or lost.
      {" x 10^-3 nm", kPowerOrFactor, " x 10^-3"},
      {" X10", kPowerOrFactor, " X10"},
      {" \xD1\x85 10^-1", kPowerOrFactor, " \xD1\x85 10^-1"},  // a Cyrillic x
      {" \xEF\xBD\x98 10^-1", kPowerOrFactor, " \xEF\xBD\x98 10^-1"},  // a full-width x
      {" \xC3\x97 10\xE2\x81\xBB\xC2\xB3", kPowerOrFactor, " \xC3\x97 10\xE2\x81\xBB\xC2\xB3"},
      {" \xE2\x88\x99 10^-1", kPowerOrFactor, " \xE2\x88\x99 10^-1"},
      {" \xE2\x80\xA2 10^-1", kPowerOrFactor, " \xE2\x80\xA2 10^-1"},
      {" \xE2\xA8\xAF 10^-1", kPowerOrFactor, " \xE2\xA8\xAF 10^-1"},
      {" *10^-1", kPowerOrFactor, " *10^-1"},
      {" \\times 10^{-1}", kPowerOrFactor, " \\times 10^{-1}"},
      {" \\cdot 10^{-1}", kPowerOrFactor, " \\cdot 10^{-1}"},
      {" (10^-3)", kPowerOrFactor, " (10^-3)"},
      {" ( 10**-3 )", kPowerOrFactor, " ( 10**-3"},
      {" (\xC3\x97" "10\xE2\x81\xBB\xC2\xB9)", kPowerOrFactor, " (\xC3\x97" "10\xE2\x81\xBB\xC2\xB9)"},
      {" (x 2)", kPowerOrFactor, " (x 2)"},
      {" (1e-3)", kPowerOrFactor, " (1e-3)"},
      {" 10^-3", kApart, " 10^-3"},
      {" 10\xE2\x81\xBB\xC2\xB3", kApart, " 10\xE2\x81\xBB\xC2\xB3"},
      {" 0.6", kApart, " 0.6"},
      {" .5", kApart, " .5"},
      {" \xE2\x88\x92" "1", kApart, " \xE2\x88\x92" "1"},
      {" \xC2\xBD", kApart, " \xC2\xBD"},
      {" 1/A", kApart, " 1/A"},  // a unit of another key
      // A percent or per mille, as a sign of any width or script or a word.
      {" %", kPercent, " %"},
      {" \xEF\xBC\x85", kPercent, " \xEF\xBC\x85"},
      {" \xD9\xAA", kPercent, " \xD9\xAA"},
      {" \xE2\x80\xB0", "a per-mille sign", " \xE2\x80\xB0"},
      {" percent", kPercentWord, " percent"},
      {" Pct.", kPercentWord, " Pct."},
      {" per cent", kPercentWord, " per cent"},
      {" per mille of it", kPercentWord, " per mille"},
      {" permille", kPercentWord, " permille"},
      // A word that scales the number or joins a second.
      {" to 0.6", kJoining, " to 0.6"},
      {" or -2", kJoining, " or -2"},
      {" times 10^-1", kJoining, " times 10^-1"},
      {" over 2", kJoining, " over 2"},
      // A no-break space parts a word from a number as a blank does.
      {" or\xC2\xA0" "2", kJoining, " or\xC2\xA0" "2"},
      {" x\xC2\xA0" "10", kPowerOrFactor, " x\xC2\xA0" "10"},
      {" per\xC2\xA0" "cent", kPercentWord, " per\xC2\xA0" "cent"},
      // A sign or symbol of any script before a number, wherever it stands.
      {" - 0.6", kSign, " - 0.6"},
      {" \xE2\x80\x93 0.6", kSign, " \xE2\x80\x93 0.6"},
      {" \xC2\xB1 0.1", kSign, " \xC2\xB1 0.1"},
      {" \xC3\xB7 2", kSign, " \xC3\xB7 2"},
      {" : 2", kSign, " : 2"},
      {" ~ ~10", kSign, " ~ ~10"},
      {" .. 0.8", kSign, " .. 0.8"},
      {" \xE2\x86\x92 0.6", kSign, " \xE2\x86\x92 0.6"},
      {" <!-- 0.4 -->", kSign, " <!-- 0.4"},
      {" / 2", kSlash, " / 2"},
      {" \xE2\x88\x95" "2", kSlash, " \xE2\x88\x95" "2"},
      {" /4", kSlash, " /4", {.comment_marks = "/"}},
      // A sign or symbol with nothing after it.
      {" -", kLone, " -"},
      {" ...", kLone, " ..."},
      {" \xC2\xB0", kLone, " \xC2\xB0"},  // degrees after a number read in none
      // A byte that is no part of UTF-8 text is the Latin-1 character it
      // stands for: a multiplication sign, a plus-minus sign.
      {" \xD7 10^-1", kPowerOrFactor, " \xD7 10^-1"},
      {" \xB1 0.1", kSign, " \xB1 0.1"},
  };
  for (const auto& c : cases) {
    const std::optional<keylines::AfterNumber> refused = keylines::refuse_after_number(c.after, c.rules);
    ASSERT_TRUE(refused) << "'" << c.after << "'";
    EXPECT_EQ(refused->what, c.what) << "'" << c.after << "'";
    EXPECT_EQ(std::string_view(c.after).substr(0, refused->end), c.shown) << "'" << c.after << "'";
    EXPECT_EQ(refused->carries_on, c.what != kLone) << "'" << c.after << "'";
  }
}

}  // namespace
