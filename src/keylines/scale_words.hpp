#pragma once
// The words that write a percent or a per mille, or scale a number ("Mio",
// "тысяч", "millions"), in the languages users write, in the forms their
// languages give them. A note after a value that holds one is no note: a
// reader would take the value as a percent, or so many times larger or
// smaller, where the run takes the number as written.
#include <cstdint>
#include <string>
#include <string_view>

namespace keylines {

// A word folded as key names are: its letters in small letters without
// their accents (in their compatibility form, so full-width letters are
// plain), its digits, and nothing of its hyphens, dots and other marks
// ("Per-Cent", "p.c.", "Pct.", "v.H." are "percent", "pc", "pct", "vh"). The
// vowel signs of the scripts that write a vowel as a mark on its consonant
// (Devanagari, Bengali, Thai) are letters of the word, not accents.
std::u32string folded_letters(std::string_view word);

// What a word says of the number it follows.
enum class NumberWord : uint8_t {
  none,
  percent,  // a percent or a per mille
  scale,    // a thousand, a million, milli, ...
};

// What `word` (one piece, or two written together read as one: "per"
// "cent", "vom" "Hundert") is, folded as folded_letters folds it, but a
// Vietnamese word with its marks ("ngàn", a thousand, is no "ngắn", short).
// A word of a script written without blanks is found among other letters
// too ("百分之五十"), but for the few short ones that ordinary words of
// their script hold ("メガ" in "メガネ", "พัน" in "พันธะ"), found only as a
// piece of their own. A word that is an ordinary word of another of the
// languages ("mio", Italian for "my"; "posto", a place) scales the number
// only where it stands `first`, right after it ("5 Mio", but "il mio cubo").
NumberWord number_word(std::string_view word, bool first);

}  // namespace keylines
