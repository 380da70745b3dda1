// What may stand after a number: nothing, the key's unit in any notation,
// a comment, and a note of words and marks that holds no number, in
// brackets and quotes too. Anything else is refused, with what it is, the
// words it shows in and how it keeps the value from being read.
#include "keylines/after_number.hpp"

#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "keylines/units.hpp"
#include "runtime/text.hpp"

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
constexpr std::string_view kScaleWord = "a word for a scale (a thousand, a million, milli, ...)";
constexpr std::string_view kApart =
    "a piece that opens as a number (a power of ten whose times sign was lost, a second number, or a unit the "
    "number is not read in)";
constexpr std::string_view kSign =
    "a sign or symbol and a number (a range, an uncertainty or an operation is no one value)";
constexpr std::string_view kLetterAndNumber =
    "a letter standing alone before a number (an exponent or a factor written with a letter)";
constexpr std::string_view kLoneLetter =
    "a letter standing alone, no unit the number is read in (a prefix, an exponent or a factor without its number)";
constexpr std::string_view kInNote = "a note that holds a number";
constexpr std::string_view kAlone = "a number alone in brackets or quotes (an uncertainty or a second value)";
constexpr std::string_view kLoneSign = "a sign or operator with nothing after it";
constexpr std::string_view kUnitScale = "a unit of the key's quantity at another scale";
constexpr std::string_view kUnitQuantity = "a unit of another quantity";
constexpr std::string_view kUnitNotTaken = "a unit after a value that takes none";
constexpr std::string_view kWordForTheUnit = "a word where only the value's unit or a comment may stand";
constexpr std::string_view kNoteForTheUnit =
    "a note in brackets or quotes where only the value's unit or a comment may stand";

constexpr AfterNumberRules kPerAngstrom{.unit = Unit::per_angstrom};
constexpr AfterNumberRules kDegrees{.unit = Unit::degrees};
constexpr AfterNumberRules kAngstrom{.unit = Unit::angstrom};
constexpr AfterNumberRules kDensity{.unit = Unit::electron_density};
constexpr AfterNumberRules kPointFile{.comment_marks = "/#!"};
constexpr AfterNumberRules kDispersion{.unit = Unit::size_dispersion};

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
      // Notes in brackets or quotes of any script, glued to the number or not.
      {" (core)", {}},
      {" (a cage)", {}},  // a letter alone beside a word is a word of the note
      {" (see the figure)", {}},
      {"(core)", {}},
      {"\xEF\xBC\x88\xE3\x82\xB3\xE3\x82\xA2\xEF\xBC\x89", {}},                 // （コア）
      {"\xE3\x80\x8C\xE8\xAB\x96\xE6\x96\x87\xE3\x81\xAE\xE5\x80\xA4\xE3\x80\x8D", {}},  // 「論文の値」
      {" \xC2\xAB" "ancien\xC2\xBB", {}},
      {" \xE2\x80\x9Evom Betreuer\xE2\x80\x9C", {}},
      {" \"old run\"", {}},
      // Words of any script; a letter glued to a word is a word, a letter of
      // a script written without blanks may be a word alone, and a numeral
      // inside a word is part of it (一般, "general").
      {" x-ray", {}},
      {" a.u.", {}},
      {" \xD1\x8F\xD0\xB4\xD1\x80\xD0\xBE", {}},  // ядро
      {" \xE6\xAE\xBB", {}},                      // 殻
      {" \xE4\xB8\x80\xE8\x88\xAC", {}},          // 一般
      {" the core, k", {}},                       // a lone letter further on is a word of the note
      // Marks alone, and marks before a word.
      {" *", {}},
      {" ?", {}},
      {" ...", {}},
      {" \xE2\x80\xA6", {}},
      {" <--", {}},
      {" <- changed", {}},
      {" \xE2\x86\x90", {}},  // an arrow is no operator
      {" \xE2\x9C\x93", {}},
      {" \xE2\x80\xA0", {}},
      {" :)", {}},
      {" \xF0\x9F\x91\x8D", {}},
      {" - the radius", {}},
      {" \xE2\x80\x94 the radius", {}},
      {" \xE2\x86\x92 see below", {}},
      {" = default", {}},
      {" ~ approx.", {}},
      {" ; checked", {}},
      {" / core", {}},
      // The key's quantity at the key's scale in any notation, with the
      // marks that close it, and a note after it.
      {" 1/A", kPerAngstrom},
      {" 1/A, the largest q", kPerAngstrom},
      {" 1/\xC3\x85.", kPerAngstrom},
      {" 1/\xC3\x85)", kPerAngstrom},
      {" 1/\xC5", kPerAngstrom},  // a Latin-1 Å
      {" (1/A)", kPerAngstrom},
      {" \xC3\x85^{-1}", kPerAngstrom},
      {" A^(-1)", kPerAngstrom},
      {" \xC3\x85**-1", kPerAngstrom},
      {" \xC3\x85\xE2\x81\xBB\xC2\xB9", kPerAngstrom},
      {" \xC2\xB0, the side view", kDegrees},
      {" \xB0", kDegrees},          // a Latin-1 degree sign
      {" \xCB\x9A", kDegrees},      // the ring above
      {" \xE1\xB5\x92", kDegrees},  // the modifier small o
      {" deg", kDegrees},
      {" A", kAngstrom},
      {" A\xCC\x8A", kAngstrom},     // A and a combining ring
      {" \xE2\x84\xAB", kAngstrom},  // the angstrom sign
      {" A\xC2\xB0", kAngstrom},     // the ring typed as a degree sign
      {" A\xCB\x9A the cube", kAngstrom},
      {" \xC3\x85\xC2\xB0", kAngstrom},
      {" \xC3\x85 e.g. the radius", kAngstrom},
      {" e \xC3\x85\xE2\x81\xBB\xC2\xB3", kDensity},
      {" e/A3 of the core", kDensity},
      {" (e/\xC3\x85\xC2\xB3)", kDensity},
      // After a value without a unit, a symbol that opens a phrase of words
      // is a word; a listed word that is an ordinary word of another
      // language scales nothing further on.
      {" el ajuste no corre", {}},
      {" um die Kurve", {}},
      {" mm, not sure", {}},
      {" il mio cubo", {}},
      {" al mio posto", {}},
      {" the grand total", {}},
      {" c\xC3\xB4ng ty", {}},  // công ty, a company: tỷ without its accent
      // Vietnamese words are compared with their marks: ngắn (short), triều
      // (a tide) and the scale words without their marks are no scale
      // words, and tỷ further on is the syllable of tỷ lệ, a ratio.
      {" ng\xE1\xBA\xAFn", {}},
      {" tri\xE1\xBB\x81u", {}},
      {" ngan", {}},
      {" ty", {}},
      {" Trieu", {}},
      {" phan tram", {}},
      {" the core, t\xE1\xBB\xB7 l\xE1\xBB\x87", {}},
      // A short word of a script written without blanks inside an ordinary
      // word of it: メガネ (glasses), ファミリー (a family), พันธะ (a bond).
      {" \xE3\x83\xA1\xE3\x82\xAC\xE3\x83\x8D", {}},
      {" \xE3\x83\x95\xE3\x82\xA1\xE3\x83\x9F\xE3\x83\xAA\xE3\x83\xBC", {}},
      {" \xE0\xB8\x9E\xE0\xB8\xB1\xE0\xB8\x99\xE0\xB8\x98\xE0\xB8\xB0", {}},
      // A vowel sign is a letter of its word: लेख, an article, is no लाख.
      {" \xE0\xA4\xB2\xE0\xA5\x87\xE0\xA4\x96", {}},
      // Windows-1252's dashes, quotes and signs read as what they are.
      {" \x93" "core\x94", {}},
      {" \x97 the radius", {}},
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
      {" E 1", kExponent, " E 1"},
      {" d2", kExponent, " d2"},
      {" E-", kExponent, " E-"},
      {" e-1", kExponent, " e-1", Fault::carries_on, kDensity},  // not the electron to the power -1
      {" \xD0\xB5-1", kExponent, " \xD0\xB5-1"},          // a Cyrillic e
      {" \xEF\xBD\x85+3", kExponent, " \xEF\xBD\x85+3"},  // a full-width e
      {" x 10^-3 nm", kPowerOrFactor, " x 10^-3"},
      {" X10", kPowerOrFactor, " X10"},
      {" x", kPowerOrFactor, " x"},
      {" \xD1\x85 10^-1", kPowerOrFactor, " \xD1\x85 10^-1"},  // a Cyrillic x
      {" k 3", kLetterAndNumber, " k 3"},
      {" A x 2", kPowerOrFactor, " A x 2", Fault::carries_on, kAngstrom},
      {" k", kLoneLetter, " k", Fault::note_number},
      {" \xC3\xA9", kLoneLetter, " \xC3\xA9", Fault::note_number},  // é is another letter, no exponent
      {" e\xCC\x81", kLoneLetter, " e\xCC\x81", Fault::note_number},  // e and a combining acute
      {" k,", kLoneLetter, " k,", Fault::note_number},
      {" (k)", kLoneLetter, " (k)", Fault::note_number},
      {" [M]", kLoneLetter, " [M]", Fault::note_number},
      // A number right after the value, a sign or symbol before it or not.
      {" 10^-3", kApart, " 10^-3"},
      {" 10\xE2\x81\xBB\xC2\xB3", kApart, " 10\xE2\x81\xBB\xC2\xB3"},
      {" 0.6", kApart, " 0.6"},
      {" .5", kApart, " .5"},
      {" \xE2\x88\x92" "1", kApart, " \xE2\x88\x92" "1"},
      {" \xC2\xBD", kApart, " \xC2\xBD"},
      {" \xD9\xA3", kApart, " \xD9\xA3"},  // an Arabic-Indic three
      {" 2nd try", kApart, " 2nd"},
      {" 1/A 0.6", kApart, " 1/A 0.6", Fault::carries_on, kPerAngstrom},
      {" (deg) 2", kApart, " (deg) 2", Fault::carries_on, kDegrees},
      {" \xC3\x97 10\xE2\x81\xBB\xC2\xB3", kPowerOrFactor, " \xC3\x97 10\xE2\x81\xBB\xC2\xB3"},
      {" \xE2\x88\x99 10^-1", kPowerOrFactor, " \xE2\x88\x99 10^-1"},
      {" *10^-1", kPowerOrFactor, " *10^-1"},
      {" \xD7 10^-1", kPowerOrFactor, " \xD7 10^-1"},  // a Latin-1 multiplication sign
      {" - 0.6", kSign, " - 0.6"},
      {" \xE2\x80\x93 0.6", kSign, " \xE2\x80\x93 0.6"},
      {" \xC2\xB1 0.1", kSign, " \xC2\xB1 0.1"},
      {" \xC3\xB7 2", kSign, " \xC3\xB7 2"},
      {" : 2", kSign, " : 2"},
      {" ~ ~10", kSign, " ~ ~10"},
      {" \xE2\x86\x92 0.6", kSign, " \xE2\x86\x92 0.6"},
      {" <!-- 0.4 -->", kSign, " <!-- 0.4"},
      {" / 2", kSlash, " / 2"},
      {" /4", kSlash, " /4", Fault::carries_on, kPointFile},
      // A note holds no number: after words, glued to a word, a LaTeX
      // command or a CJK character, in brackets and quotes, in the digits
      // of any script, as a numeral.
      {" and 0.3", kInNote, " and 0.3", Fault::note_number},
      {" \xD0\xB4\xD0\xBE 0.6", kInNote, " \xD0\xB4\xD0\xBE 0.6", Fault::note_number},  // до
      {" was 45 before", kInNote, " was 45", Fault::note_number},
      {" or\xC2\xA0" "2", kInNote, " or\xC2\xA0" "2", Fault::note_number},
      {" (core) 2", kInNote, " (core) 2", Fault::note_number},
      {" 1/A, was 0.6", kInNote, " 1/A, was 0.6", Fault::note_number, kPerAngstrom},
      {" x1e-3", kInNote, " x1e-3", Fault::note_number},
      {" mal10", kInNote, " mal10", Fault::note_number},
      {" \xE8\x87\xB3" "0.3", kInNote, " \xE8\x87\xB3" "0.3", Fault::note_number},  // 至0.3
      {" H2O", kInNote, " H2O", Fault::note_number},
      {" the core \xD9\xA3", kInNote, " the core \xD9\xA3", Fault::note_number},
      {" \xE4\xB8\x87", kInNote, " \xE4\xB8\x87", Fault::note_number},   // 万
      {" (\xE5\x8D\x81)", kInNote, " (\xE5\x8D\x81)", Fault::note_number},  // 十
      {" (200 points)", kInNote, " (200", Fault::note_number},
      {" (was 0.6)", kInNote, " (was 0.6)", Fault::note_number},
      {" (v2.1)", kInNote, " (v2.1)", Fault::note_number},
      {" [old: 45]", kInNote, " [old: 45]", Fault::note_number},
      {" \"old run 2\"", kInNote, " \"old run 2\"", Fault::note_number},
      {" (in 10-3 e/\xC3\x85\xC2\xB3)", kInNote, " (in 10-3", Fault::note_number},
      {" (1:1000)", kInNote, " (1:1000)", Fault::note_number},
      {" (in 1/1000)", kInNote, " (in 1/1000)", Fault::note_number},
      {" (10\xE2\x88\x92" "3)", kInNote, " (10\xE2\x88\x92" "3)", Fault::note_number},
      {" mal 10^-1", kPowerOrFactor, " mal 10^-1"},
      {" \\times 10^{-1}", kPowerOrFactor, " \\times 10^{-1}"},
      {" \\times10^{-1}", kPowerOrFactor, " \\times10^{-1}"},  // typeset, the times sign glued to the power
      // A note in brackets or quotes that scales the value, or holds a
      // number alone: a note that holds a number.
      {" (10^-3)", kPowerOrFactor, " (10^-3)", Fault::note_number},
      {" (x 2)", kPowerOrFactor, " (x 2)", Fault::note_number},
      {" (in 10^-3)", kPowerOrFactor, " (in 10^-3)", Fault::note_number},
      {" (E-1)", kPowerOrFactor, " (E-1)", Fault::note_number},
      {" (\xC3\xB7" "10)", kPowerOrFactor, " (\xC3\xB7" "10)", Fault::note_number},
      {" (2)", kAlone, " (2)", Fault::note_number},
      {"(2)", kAlone, "(2)", Fault::note_number},  // "0.50(2)": an uncertainty glued to the value
      {" (\xC2\xB1" "0.1)", kAlone, " (\xC2\xB1" "0.1)", Fault::note_number},
      {" \"2\"", kAlone, " \"2\"", Fault::note_number},
      // A percent or per-mille sign anywhere before the comment, and a
      // word for either or for a scale, in any letter case, with hyphens
      // or dots.
      {" %", kPercent, " %"},
      {" \xEF\xBC\x85", kPercent, " \xEF\xBC\x85"},
      {" \xE2\x80\xB0", kPerMille, " \xE2\x80\xB0"},
      {" (in %)", kPercent, " (in %)"},
      {" Pct.", kPercentWord, " Pct."},
      {" per cent", kPercentWord, " per cent"},
      {" per mille of it", kPercentWord, " per mille"},
      {" Proz.", kPercentWord, " Proz."},
      {" v.H.", kPercentWord, " v.H."},
      {" sz\xC3\xA1zal\xC3\xA9k", kPercentWord, " sz\xC3\xA1zal\xC3\xA9k"},
      {" \xCF\x84\xCE\xBF\xCE\xB9\xCF\x82 \xCE\xB5\xCE\xBA\xCE\xB1\xCF\x84\xCF\x8C\xCE\xBD", kPercentWord,
       " \xCF\x84\xCE\xBF\xCE\xB9\xCF\x82 \xCE\xB5\xCE\xBA\xCE\xB1\xCF\x84\xCF\x8C\xCE\xBD"},  // τοις εκατόν
      {" \xE7\x99\xBE\xE5\x88\x86\xE6\xAF\x94", kPercentWord, " \xE7\x99\xBE\xE5\x88\x86\xE6\xAF\x94"},  // 百分比
      {" \xED\x8D\xBC\xEC\x84\xBC\xED\x8A\xB8", kPercentWord, " \xED\x8D\xBC\xEC\x84\xBC\xED\x8A\xB8"},  // 퍼센트
      {" \xE3\x83\x91\xE3\x83\xBC\xE3\x82\xBB\xE3\x83\xB3\xE3\x83\x88", kPercentWord,
       " \xE3\x83\x91\xE3\x83\xBC\xE3\x82\xBB\xE3\x83\xB3\xE3\x83\x88"},  // パーセント
      {" (\xE7\x99\xBE\xE5\x88\x86\xE4\xB9\x8B\xE4\xBA\x94)", kPercentWord,
       " (\xE7\x99\xBE\xE5\x88\x86\xE4\xB9\x8B\xE4\xBA\x94)"},  // (百分之五), the word among other letters
      {" (in percent)", kPercentWord, " (in percent)"},
      {" thousands", kScaleWord, " thousands"},
      {" (in Mio.)", kScaleWord, " (in Mio.)"},
      // Their forms: plural, case, declension, spelled out.
      {" \xD1\x82\xD1\x8B\xD1\x81\xD1\x8F\xD1\x87", kScaleWord,
       " \xD1\x82\xD1\x8B\xD1\x81\xD1\x8F\xD1\x87"},  // тысяч
      {" \xD0\xBC\xD0\xB8\xD0\xBB\xD0\xBB\xD0\xB8\xD0\xBE\xD0\xBD\xD0\xBE\xD0\xB2", kScaleWord,
       " \xD0\xBC\xD0\xB8\xD0\xBB\xD0\xBB\xD0\xB8\xD0\xBE\xD0\xBD\xD0\xBE\xD0\xB2"},  // миллионов
      {" Tausenden", kScaleWord, " Tausenden"},
      {" Milliarden", kScaleWord, " Milliarden"},
      {" miljoonaa", kScaleWord, " miljoonaa"},
      {" Prozenten", kPercentWord, " Prozenten"},
      {" Promilles", kPercentWord, " Promilles"},
      {" sz\xC3\xA1zal\xC3\xA9ka", kPercentWord, " sz\xC3\xA1zal\xC3\xA9ka"},
      {" y\xC3\xBCzdesi", kPercentWord, " y\xC3\xBCzdesi"},
      {" procentem", kPercentWord, " procentem"},
      {" vom Hundert", kPercentWord, " vom Hundert"},
      {" \xD8\xAF\xD8\xB1\xD8\xB5\xD8\xAF", kPercentWord, " \xD8\xAF\xD8\xB1\xD8\xB5\xD8\xAF"},  // درصد
      {" \xD9\x81\xD9\x8A \xD8\xA7\xD9\x84\xD9\x85\xD8\xA6\xD8\xA9", kPercentWord,
       " \xD9\x81\xD9\x8A \xD8\xA7\xD9\x84\xD9\x85\xD8\xA6\xD8\xA9"},  // في المئة
      {" Ph\xE1\xBA\xA7n tr\xC4\x83m", kPercentWord, " Ph\xE1\xBA\xA7n tr\xC4\x83m"},  // Phần trăm
      {" la sut\xC4\x83", kPercentWord, " la sut\xC4\x83"},
      {" \xE0\xA4\xAA\xE0\xA5\x8D\xE0\xA4\xB0\xE0\xA4\xA4\xE0\xA4\xBF\xE0\xA4\xB6\xE0\xA4\xA4", kPercentWord,
       " \xE0\xA4\xAA\xE0\xA5\x8D\xE0\xA4\xB0\xE0\xA4\xA4\xE0\xA4\xBF\xE0\xA4\xB6\xE0\xA4\xA4"},  // प्रतिशत
      {" \xE0\xB9\x80\xE0\xB8\x9B\xE0\xB8\xAD\xE0\xB8\xA3\xE0\xB9\x8C\xE0\xB9\x80\xE0\xB8\x8B\xE0\xB9\x87"
       "\xE0\xB8\x99\xE0\xB8\x95\xE0\xB9\x8C", kPercentWord,
       " \xE0\xB9\x80\xE0\xB8\x9B\xE0\xB8\xAD\xE0\xB8\xA3\xE0\xB9\x8C\xE0\xB9\x80\xE0\xB8\x8B\xE0\xB9\x87"
       "\xE0\xB8\x99\xE0\xB8\x95\xE0\xB9\x8C"},  // เปอร์เซ็นต์
      {" ppm", kScaleWord, " ppm"},  // parts per million, a fraction as millionths are
      {" Mia.", kScaleWord, " Mia."},
      {" lakhs", kScaleWord, " lakhs"},
      {" t\xE1\xBB\xB7", kScaleWord, " t\xE1\xBB\xB7"},  // tỷ
      // Vietnamese with its own marks, in any letter case, the marks typed
      // in any order or as the byte of a Windows-1252 file.
      {" ng\xC3\xA0n", kScaleWord, " ng\xC3\xA0n"},                  // ngàn
      {" Ng\xC3\xA0n", kScaleWord, " Ng\xC3\xA0n"},                  // Ngàn
      {" ng\xE0n", kScaleWord, " ng\xE0n"},                          // ngàn in Windows-1252
      {" NGH\xC3\x8CN", kScaleWord, " NGH\xC3\x8CN"},                // NGHÌN
      {" tri\xE1\xBB\x87u", kScaleWord, " tri\xE1\xBB\x87u"},        // triệu
      {" TRI\xE1\xBB\x86U", kScaleWord, " TRI\xE1\xBB\x86U"},        // TRIỆU
      {" tri\xC3\xAA\xCC\xA3u", kScaleWord, " tri\xC3\xAA\xCC\xA3u"},  // triệu as ê and a dot below
      {" T\xE1\xBB\xB7", kScaleWord, " T\xE1\xBB\xB7"},              // Tỷ
      {" \xE0\xA4\xB2\xE0\xA4\xBE\xE0\xA4\x96", kScaleWord, " \xE0\xA4\xB2\xE0\xA4\xBE\xE0\xA4\x96"},  // लाख
      {" \xE0\xA4\x95\xE0\xA4\xB0\xE0\xA5\x8B\xE0\xA5\x9C", kScaleWord,
       " \xE0\xA4\x95\xE0\xA4\xB0\xE0\xA5\x8B\xE0\xA5\x9C"},  // करोड़, its ड़ one character
      // A short word of a script written without blanks as a piece of its own.
      {" \xE3\x83\xA1\xE3\x82\xAC", kScaleWord, " \xE3\x83\xA1\xE3\x82\xAC"},  // メガ
      {" \xE0\xB8\x9E\xE0\xB8\xB1\xE0\xB8\x99", kScaleWord, " \xE0\xB8\x9E\xE0\xB8\xB1\xE0\xB8\x99"},  // พัน
      // An ordinary word of another language right after the value, where
      // it scales it.
      {" Mio", kScaleWord, " Mio"},
      {" posto", kPercentWord, " posto"},
      {" grand", kScaleWord, " grand"},
      // A Windows-1252 per-mille sign and dash.
      {" \x89", kPerMille, " \x89"},
      {" \x96 0.6", kSign, " \x96 0.6"},
      {" \xD1\x82\xD1\x8B\xD1\x81.", kScaleWord, " \xD1\x82\xD1\x8B\xD1\x81."},  // тыс.
      // A dash or an operator whose number was lost.
      {" -", kLoneSign, " -", Fault::lost_number},
      {" \xE2\x80\x93", kLoneSign, " \xE2\x80\x93", Fault::lost_number},
      {" \xE2\x80\x94", kLoneSign, " \xE2\x80\x94", Fault::lost_number},
      {" \xE2\x80\x95", kLoneSign, " \xE2\x80\x95", Fault::lost_number},
      {" +", kLoneSign, " +", Fault::lost_number},
      {" \xC2\xB1", kLoneSign, " \xC2\xB1", Fault::lost_number},
      {" \xC3\x97", kLoneSign, " \xC3\x97", Fault::lost_number},
      {" /", kLoneSign, " /", Fault::lost_number},
      {" ^", kLoneSign, " ^", Fault::lost_number},
      {" =", kLoneSign, " =", Fault::lost_number},
      {" \xE2\x89\x88", kLoneSign, " \xE2\x89\x88", Fault::lost_number},
      {" ~", kLoneSign, " ~", Fault::lost_number},
      {" |", kLoneSign, " |", Fault::lost_number},                  // a mathematical symbol outside the operators
      {" \xE2\x9F\x82", kLoneSign, " \xE2\x9F\x82", Fault::lost_number},  // ⟂
      {" \x96", kLoneSign, " \x96", Fault::lost_number},           // a Windows-1252 en dash
      {" \xCA\xB0", kLoneLetter, " \xCA\xB0", Fault::note_number},    // a modifier letter alone
      {" \xE1\xB5\x8F", kLoneLetter, " \xE1\xB5\x8F", Fault::note_number},
      // A unit the value is not read in: another scale of the key's
      // quantity, another quantity, or any unit after a value without one.
      {" nm", kUnitScale, " nm", Fault::unit_scale, kAngstrom},
      {" nm^-1, the largest", kUnitScale, " nm^-1,", Fault::unit_scale, kPerAngstrom},
      {" e/nm3", kUnitScale, " e/nm3", Fault::unit_scale, kDensity},
      {" rad", kUnitScale, " rad", Fault::unit_scale, kDegrees},
      {" A", kUnitQuantity, " A", Fault::unit_quantity, kPerAngstrom},
      {" e", kUnitQuantity, " e", Fault::unit_quantity, kDensity},
      {" e/A3", kUnitQuantity, " e/A3", Fault::unit_quantity, kPerAngstrom},
      {" A", kUnitNotTaken, " A", Fault::unit_not_taken},
      {" \xC5", kUnitNotTaken, " \xC5", Fault::unit_not_taken},
      {" A3", kUnitNotTaken, " A3", Fault::unit_not_taken},
      {" 1/A", kUnitNotTaken, " 1/A", Fault::unit_not_taken},
      {" \xC2\xB0", kUnitNotTaken, " \xC2\xB0", Fault::unit_not_taken},
      {" e \xC3\x85", kUnitNotTaken, " e \xC3\x85", Fault::unit_not_taken, kPointFile},
      // A symbol alone after a value without a unit is a unit, and so is
      // one written with a sign or named in full before words.
      {" mm,", kUnitNotTaken, " mm,", Fault::unit_not_taken},
      {" nm long", kUnitNotTaken, " nm", Fault::unit_not_taken},
      {" a bit larger", kLoneLetter, " a", Fault::note_number},  // a single letter stands alone, no unit
      {" cm sized", kUnitNotTaken, " cm", Fault::unit_not_taken},
      {" \xE3\x8E\x9A", kUnitNotTaken, " \xE3\x8E\x9A", Fault::unit_not_taken},  // ㎚
      {" \xC3\x85", kUnitNotTaken, " \xC3\x85", Fault::unit_not_taken, kDispersion},
      {" \xC3\x85 of the core", kUnitNotTaken, " \xC3\x85", Fault::unit_not_taken},
      {" angstrom of the core", kUnitNotTaken, " angstrom", Fault::unit_not_taken},
  };
  for (const auto& c : cases) {
    const std::optional<keylines::AfterNumber> refused = keylines::refuse_after_number(c.after, c.rules);
    ASSERT_TRUE(refused) << "'" << c.after << "'";
    EXPECT_EQ(refused->what, c.what) << "'" << c.after << "'";
    EXPECT_EQ(std::string_view(c.after).substr(0, refused->end), c.shown) << "'" << c.after << "'";
    EXPECT_EQ(refused->fault, c.fault) << "'" << c.after << "'";
  }
}

constexpr std::string_view kGluedDivision = "a unit glued to the number that opens with a slash or per";

// Judges each case of `cases`: "" where what follows may stand there, else
// what it is, the text a refusal quotes and its fault.
struct Judged {
  const char* after;
  AfterNumberRules rules;
  std::string_view what;  // "" where it may stand there
  const char* shown = "";
  Fault fault = Fault::carries_on;
};

void expect_judged(const Judged& c) {
  const std::optional<keylines::AfterNumber> refused = keylines::refuse_after_number(c.after, c.rules);
  if (c.what.empty()) {
    EXPECT_FALSE(refused) << "'" << c.after << "' refused as " << (refused ? refused->what : "");
    return;
  }
  ASSERT_TRUE(refused) << "'" << c.after << "'";
  EXPECT_EQ(refused->what, c.what) << "'" << c.after << "'";
  EXPECT_EQ(std::string_view(c.after).substr(0, refused->end), c.shown) << "'" << c.after << "'";
  EXPECT_EQ(refused->fault, c.fault) << "'" << c.after << "'";
}

// After a value read in a unit: nothing, marks, a comment or the unit, and
// after the unit any note that holds no number and no percent sign. A word
// or a note in its place stops the run, and so does a unit of another
// scale, in words and in another script too.
TEST(AfterNumber, AValueOfAUnitTakesItsUnitOrAComment) {
  constexpr Fault kNotTheUnit = Fault::not_the_unit;
  const Judged cases[] = {
      // Marks without a letter, a comment, the unit and any words after it.
      {" *", kAngstrom, ""},
      {" ??", kAngstrom, ""},
      {" \xE2\x9C\x93", kAngstrom, ""},  // ✓
      {" <-- # the radius", kAngstrom, ""},
      {" \xC3\x85 el radio", kAngstrom, ""},
      {" \xC3\x85, a bit larger", kAngstrom, ""},
      {" \xC3\x85 a bit larger", kAngstrom, ""},
      {" \xC3\x85 il mio cubo", kAngstrom, ""},
      {" \xC3\x85 x-ray", kAngstrom, ""},
      {" \xC3\x85 per cent of the edge", kAngstrom, ""},
      {" \xC2\xB0 - the side view", kDegrees, ""},
      {" 1/\xC3\x85 (the largest q)", kPerAngstrom, ""},
      {" e/\xC3\x85\xC2\xB3 el n\xC3\xBA" "cleo", kDensity, ""},
      {" electrons per cubic angstrom", kDensity, ""},
      // The unit in a note of its own, and a note glued after the unit.
      {" (in \xC3\x85)", kAngstrom, ""},
      {" [in \xC3\x85]", kAngstrom, ""},
      {" in \xC3\x85", kAngstrom, ""},
      {" (unit: \xC3\x85)", kAngstrom, ""},
      {" (\xC3\x85 units)", kAngstrom, ""},
      {" (in angstrom, the radius)", kAngstrom, ""},
      {" (in 1/\xC3\x85)", kPerAngstrom, ""},
      {" \xC3\x85\xEF\xBC\x88\xE3\x82\xB3\xE3\x82\xA2\xEF\xBC\x89", kAngstrom, ""},  // Å（コア）
      {" \xC3\x85\xE3\x80\x81\xE3\x82\xB3\xE3\x82\xA2\xE3\x81\xAE\xE5\x8D\x8A\xE5\xBE\x84", kAngstrom, ""},  // Å、コアの半径
      {" \xC2\xB0 '", kDegrees, ""},  // a mark after the unit is a note's, no minute
      // A word of any script, or a note in brackets or quotes, glued or not.
      {" radius of the cube", kAngstrom, kWordForTheUnit, " radius", kNotTheUnit},
      {" \xD0\xBD\xD0\xBC", kAngstrom, kWordForTheUnit, " \xD0\xBD\xD0\xBC", kNotTheUnit},           // нм
      {" \xE5\xBC\xA7\xE5\xBA\xA6", kDegrees, kWordForTheUnit, " \xE5\xBC\xA7\xE5\xBA\xA6", kNotTheUnit},  // 弧度
      {" * the radius", kAngstrom, kWordForTheUnit, " * the", kNotTheUnit},
      // A symbol of another quantity that opens a phrase is a word; a sign
      // whose form is a word is one.
      {" el radio", kAngstrom, kWordForTheUnit, " el", kNotTheUnit},
      {" \xE3\x8D\x8D", kAngstrom, kWordForTheUnit, " \xE3\x8D\x8D", kNotTheUnit},  // ㍍
      {" (\xC3\x85 edge)", kAngstrom, kNoteForTheUnit, " (\xC3\x85 edge)", kNotTheUnit},
      // The electron with its charge sign measures a charge.
      {" e\xE2\x81\xBB", kDensity, kUnitQuantity, " e\xE2\x81\xBB", Fault::unit_quantity},
      {" e-1", kDensity, kExponent, " e-1", Fault::carries_on},
      {" (in the core)", kAngstrom, kNoteForTheUnit, " (in the core)", kNotTheUnit},
      {"\xEF\xBC\x88\xE3\x82\xB3\xE3\x82\xA2\xEF\xBC\x89", kDensity, kNoteForTheUnit,
       "\xEF\xBC\x88\xE3\x82\xB3\xE3\x82\xA2\xEF\xBC\x89", kNotTheUnit},  // （コア）
      {" \xE2\x80\x9E" "Kern\xE2\x80\x9C", kDensity, kNoteForTheUnit, " \xE2\x80\x9E" "Kern\xE2\x80\x9C", kNotTheUnit},
      // After the unit, a number, a numeral or a percent sign.
      {" \xC3\x85 (was 45)", kAngstrom, kInNote, " \xC3\x85 (was 45)", Fault::note_number},
      {" \xC3\x85 \xE4\xB8\x87", kAngstrom, kInNote, " \xC3\x85 \xE4\xB8\x87", Fault::note_number},  // 万
      {" \xC2\xB0 %", kDegrees, kPercent, " \xC2\xB0 %", Fault::carries_on},
      // A unit of another scale, named in words.
      {" nanometres", kAngstrom, kUnitScale, " nanometres", Fault::unit_scale},
      {" radians", kDegrees, kUnitScale, " radians", Fault::unit_scale},
      {" per nm", kPerAngstrom, kUnitScale, " per nm", Fault::unit_scale},
      {" electrons per cubic nanometre", kDensity, kUnitScale, " electrons per cubic nanometre", Fault::unit_scale},
      // ... and in a note of its own, or as a sign whose form is its letters.
      {"(in nm)", kAngstrom, kUnitScale, "(in nm)", Fault::unit_scale},
      {" (unit: nm)", kAngstrom, kUnitScale, " (unit: nm)", Fault::unit_scale},
      {" \xE3\x8E\x9A", kAngstrom, kUnitScale, " \xE3\x8E\x9A", Fault::unit_scale},  // ㎚
      // A prime alone after the numbers of a key read in degrees.
      {" \xE2\x80\xB2", kDegrees, kUnitScale, " \xE2\x80\xB2", Fault::unit_scale},
      {" ''", kDegrees, kUnitScale, " ''", Fault::unit_scale},
      {" arcsec", kDegrees, kUnitScale, " arcsec", Fault::unit_scale},
      {" '", kAngstrom, kUnitQuantity, " '", Fault::unit_quantity},
  };
  for (const Judged& c : cases) expect_judged(c);
}

// What follows a number is read one way whatever the key: words parted at a
// glued bracket, quote, CJK mark, slash or hyphen, a unit bare, glued or in
// a note of its own, quote marks as primes. Then the key judges it.
TEST(AfterNumber, WhatFollowsANumberIsReadOnceAndJudgedByTheKey) {
  constexpr Fault kNotTaken = Fault::unit_not_taken;
  const Judged cases[] = {
      // A listed word parted from a note glued after it, after a key
      // without a unit: percent「概算」, percent、概算, million（約）.
      {" percent(approx.)", {}, kPercentWord, " percent(approx.)"},
      {" Prozent(ca.)", {}, kPercentWord, " Prozent(ca.)"},
      {" percent\xE3\x80\x8C\xE6\xA6\x82\xE7\xAE\x97\xE3\x80\x8D", {}, kPercentWord,
       " percent\xE3\x80\x8C\xE6\xA6\x82\xE7\xAE\x97\xE3\x80\x8D"},
      {" percent\xE3\x80\x81\xE6\xA6\x82\xE7\xAE\x97", {}, kPercentWord, " percent\xE3\x80\x81\xE6\xA6\x82\xE7\xAE\x97"},
      {" percent/approx", {}, kPercentWord, " percent/approx"},
      {" percent-ish", {}, kPercentWord, " percent-ish"},
      {" por ciento(aprox.)", {}, kPercentWord, " por ciento(aprox.)"},
      {" thousand(approx)", {}, kScaleWord, " thousand(approx)"},
      {" million\xEF\xBC\x88\xE7\xB4\x84\xEF\xBC\x89", {}, kScaleWord, " million\xEF\xBC\x88\xE7\xB4\x84\xEF\xBC\x89"},
      {" thousand\xE2\x80\x9C" "approx\xE2\x80\x9D", {}, kScaleWord, " thousand\xE2\x80\x9C" "approx\xE2\x80\x9D"},
      // A unit in a note of its own, or a symbol that is no word anywhere in
      // the note, after a key without a unit.
      {" (in nm)", {}, kUnitNotTaken, " (in nm)", kNotTaken},
      {" in nm", {}, kUnitNotTaken, " in nm", kNotTaken},
      {" (unit: nm)", {}, kUnitNotTaken, " (unit: nm)", kNotTaken},
      {" (nm units)", {}, kUnitNotTaken, " (nm units)", kNotTaken},
      {" (in \xC3\x85)", kDispersion, kUnitNotTaken, " (in \xC3\x85)", kNotTaken},
      {" (length in nm)", {}, kUnitNotTaken, " (length in nm)", kNotTaken},
      {" for the cm scale", {}, kUnitNotTaken, " for the cm", kNotTaken},
      {" am", {}, kUnitNotTaken, " am", kNotTaken},
      // ... but a single letter, a symbol that is a word and a name are
      // words of a note, and a prime is a mark.
      {" (in a cage)", {}, ""},
      {" (pm run)", {}, ""},
      {" (degrees of freedom)", {}, ""},
      {" \xE2\x80\xB2", {}, ""},
      {" \xE2\x80\x9D", {}, ""},
      // After a key of a unit: quote marks alone as primes, three primes, the
      // attometre; the key's unit glued to the number opening with a slash.
      {" \xE2\x80\x9D", kDegrees, kUnitScale, " \xE2\x80\x9D", Fault::unit_scale},
      {" \xEF\xBC\x82", kDegrees, kUnitScale, " \xEF\xBC\x82", Fault::unit_scale},
      {" (\xE2\x80\x9D)", kDegrees, kUnitScale, " (\xE2\x80\x9D)", Fault::unit_scale},
      {" \xE2\x80\xB4", kDegrees, kUnitScale, " \xE2\x80\xB4", Fault::unit_scale},
      {" am", kAngstrom, kUnitScale, " am", Fault::unit_scale},
      {"/\xC3\x85", kPerAngstrom, kGluedDivision, "/\xC3\x85", Fault::unit_glued},
      {"/\xC3\x85\xC2\xB3", kDensity, kGluedDivision, "/\xC3\x85\xC2\xB3", Fault::unit_glued},
      {" /\xC3\x85", kPerAngstrom, ""},
      // A character whose bytes only open with the ångström in Windows-1252.
      {" \xE5\x8D\x83", kAngstrom, kInNote, " \xE5\x8D\x83", Fault::note_number},  // 千
      {" \xE5\x8D\x8A\xE5\xBE\x84", kAngstrom, kWordForTheUnit, " \xE5\x8D\x8A\xE5\xBE\x84", Fault::not_the_unit},
      {" \xC5\x82\xC4\x85" "cznie", kAngstrom, kWordForTheUnit, " \xC5\x82\xC4\x85" "cznie", Fault::not_the_unit},
      {" e/\xC5\xB3", kDensity, ""},
      // The key's unit in the forms people write beside those the README
      // lists: a note in units of it, a typewriter quote or an em dash glued
      // after it, LaTeX's spacing glued to the number, the electron with its
      // charge sign against the length.
      {" (in units of \xC3\x85)", kAngstrom, ""},
      {" \xC3\x85\"radius\"", kAngstrom, ""},
      {" \xC3\x85'fit'", kAngstrom, ""},
      {" \xC3\x85\xE2\x80\x94the core", kAngstrom, ""},
      {"\\ \\AA", kAngstrom, ""},
      {"\\quad \xC3\x85", kAngstrom, ""},
      {" e$^-$\\AA$^{-3}$", kDensity, ""},
  };
  for (const Judged& c : cases) expect_judged(c);
}

// A file read as Windows-1252 for a stray byte elsewhere that holds
// characters written in UTF-8: what follows a number is read both ways,
// the key's unit found in either stands, and a note is refused where
// either reading refuses it.
TEST(AfterNumber, ATextOfTwoEncodingsIsReadBothWays) {
  const kit::ReadingEncoding western(kit::TextEncoding::windows_1252);
  const Judged cases[] = {
      {" \xC3\x85", kAngstrom, ""},
      {" \xC3\x85 (c\x9Cur)", kAngstrom, ""},
      {" e/\xC5\xB3 (c\x9Cur)", kDensity, ""},
      {" \xD9\xAA", {}, kPercent, " \xD9\xAA"},                                            // ٪
      {" \xD8\xAF\xD8\xB1\xD8\xB5\xD8\xAF", {}, kPercentWord, " \xD8\xAF\xD8\xB1\xD8\xB5\xD8\xAF"},  // درصد
      {" \xD1\x82\xD1\x8B\xD1\x81.", {}, kScaleWord, " \xD1\x82\xD1\x8B\xD1\x81."},          // тыс.
      {" \xC3\x85 \xE4\xB8\x87", kAngstrom, kInNote, " \xC3\x85 \xE4\xB8\x87", Fault::note_number},  // Å 万
      {" \xC3\x85 \x89", kAngstrom, kPerMille, " \xC3\x85 \x89"},
  };
  for (const Judged& c : cases) expect_judged(c);
}

// A unit glued to its number parts it as a blank would: the number is read
// whole and what is glued after it is read as what stands after it. What is
// glued but no unit, or opens as the number's exponent, keeps the word
// whole (and no number).
TEST(AfterNumber, AUnitGluedToItsNumberIsAWordOfItsOwn) {
  const struct {
    const char* text;
    Unit key;
    const char* word;  // the first word
  } cases[] = {
      {"45\xC2\xB0 90", Unit::degrees, "45"},
      {"30.0\xC3\x85", Unit::angstrom, "30.0"},
      {"0.5\xC3\x85\xE2\x81\xBB\xC2\xB9", Unit::per_angstrom, "0.5"},
      {"3nm", Unit::angstrom, "3"},
      {"1e3nm", Unit::angstrom, "1e3"},
      {"30~\\AA", Unit::angstrom, "30"},
      {"30\xC3\x85\xEF\xBC\x88\xE3\x82\xB3\xE3\x82\xA2\xEF\xBC\x89", Unit::angstrom, "30"},  // 30Å（コア）
      {"0.5e/\xC3\x85\xC2\xB3", Unit::electron_density, "0.5"},
      {"60\xE2\x80\xB2", Unit::degrees, "60"},  // a prime after a key read in a unit
      {"60\xE2\x80\xB2", Unit::none, "60\xE2\x80\xB2"},
      {"2.5k", Unit::angstrom, "2.5k"},
      {"95%", Unit::none, "95%"},
      {"30.0\xC3\x85radius", Unit::angstrom, "30.0\xC3\x85radius"},
      {"5e-1", Unit::angstrom, "5e-1"},
      {"6.0d1", Unit::angstrom, "6.0d1"},
      {"1.5e", Unit::angstrom, "1.5e"},
      {"1e-", Unit::none, "1e-"},
      {"1/\xC3\x85", Unit::per_angstrom, "1/\xC3\x85"},
      // LaTeX's spacing glued between the number and its unit, and a unit
      // that opens with a slash (which the judge then refuses).
      {"30.0\\ \\AA", Unit::angstrom, "30.0"},
      {"30.0\\quad \xC3\x85", Unit::angstrom, "30.0"},
      {"30.0\\,\\AA", Unit::angstrom, "30.0"},
      {"0.51/\xC3\x85", Unit::per_angstrom, "0.51"},
  };
  for (const auto& c : cases) {
    const std::string_view text(c.text);
    const kit::WordSpan w = keylines::value_word_from(text, 0, c.key);
    EXPECT_EQ(text.substr(w.start, w.size), c.word) << c.text;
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
