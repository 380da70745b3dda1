#include "keylines/units.hpp"

#include <unicode/uchar.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "keylines/fold.hpp"

namespace keylines {

std::string_view unit_name(Unit unit) {
  switch (unit) {
    case Unit::angstrom: return "angstrom";
    case Unit::size: return "angstrom (for number: 116, as a factor of the hull's coordinates)";
    case Unit::per_angstrom: return "1/angstrom";
    case Unit::degrees: return "degrees";
    case Unit::size_dispersion: return "units of 1/200 of the size (neither a length nor a percent)";
    case Unit::none: break;
  }
  return "";
}

namespace {

// The spellings of the angstrom, in small letters: "A", "Å" (the letter,
// the angstrom sign or an A with a combining ring), the word.
constexpr std::u32string_view kAngstromSpellings[] = {U"a", U"\u00E5", U"ang", U"angstrom", U"angstroms",
                                                      U"\u00E5ngstr\u00F6m"};
// An inverse length: "1/A", "A^-1", "A-1", "A⁻¹", with a printed minus too.
constexpr std::u32string_view kInversePrefixes[] = {U"1/", U"/"};
constexpr std::u32string_view kInverseSuffixes[] = {U"^-1", U"-1", U"\u207B\u00B9", U"^\u22121", U"\u22121"};
constexpr char32_t kDegreeSign = U'\u00B0';
constexpr std::u32string_view kDegreeSpellings[] = {U"deg", U"degs", U"degree", U"degrees", U"\u00B0"};
// What keyboards and word processors give for the degree sign: the ring
// above, the masculine ordinal, the ring operator, the modifier small o.
constexpr std::u32string_view kDegreeLookAlikes = U"\u02DA\u00BA\u2218\u1D52";

// `text` with each character in its decomposed form, so that Å written as
// one letter, as the angstrom sign or as an A and a combining ring compare
// alike.
std::u32string decomposed(std::u32string_view text) {
  std::u32string out;
  for (const char32_t c : text) out += decomposed_form(c);
  return out;
}

// Whether `word`, decomposed, is one of the spellings.
template <size_t N>
bool one_of(std::u32string_view word, const std::u32string_view (&spellings)[N]) {
  return std::any_of(std::begin(spellings), std::end(spellings),
                     [word](std::u32string_view spelling) { return decomposed(spelling) == word; });
}

bool isangstrom(std::u32string_view word) { return one_of(word, kAngstromSpellings); }

bool isinverseangstrom(std::u32string_view word) {
  for (std::u32string_view prefix : kInversePrefixes)
    if (word.starts_with(prefix) && isangstrom(word.substr(prefix.size()))) return true;
  for (std::u32string_view suffix : kInverseSuffixes)
    if (word.ends_with(suffix) && isangstrom(word.substr(0, word.size() - suffix.size()))) return true;
  return false;
}

// Brackets and quotes around a unit ("(A)", "[deg]", "\"A\"").
bool opens_bracket(char32_t c) {
  const int8_t type = u_charType(static_cast<UChar32>(c));
  return type == U_START_PUNCTUATION || type == U_INITIAL_PUNCTUATION || c == '"' || c == '\'';
}

bool closes_bracket(char32_t c) {
  const int8_t type = u_charType(static_cast<UChar32>(c));
  return type == U_END_PUNCTUATION || type == U_FINAL_PUNCTUATION || c == '"' || c == '\'';
}

// A mark that may close a unit glued to it: a closing bracket or quote, or
// punctuation such as a full stop, a comma or a semicolon ("1/A,", "°.",
// "Å)"); not a slash, which is part of "1/A".
bool closes_unit(char32_t c) {
  if (closes_bracket(c)) return true;
  return u_charType(static_cast<UChar32>(c)) == U_OTHER_PUNCTUATION && c != '/' && c != '%';
}

// The word's characters, each read as text_character reads it, the degree
// sign's look-alikes as the degree sign.
std::u32string characters(std::string_view word) {
  std::u32string out;
  for (size_t at = 0; at < word.size();) {
    const TextCharacter c = character_at(word, at);
    out += kDegreeLookAlikes.find(c.code) != std::u32string_view::npos ? kDegreeSign : c.code;
    at += c.size;
  }
  return out;
}

// The word as a unit is compared: without the brackets around it ("(A)",
// "[deg]") and the marks that close it ("1/A,", "°."), decomposed, in small
// letters.
std::u32string unitword(std::string_view written) {
  std::u32string word = characters(written);
  for (;;) {
    if (word.size() > 2 && opens_bracket(word.front()) && closes_bracket(word.back())) {
      word = word.substr(1, word.size() - 2);
    } else if (word.size() > 1 && closes_unit(word.back())) {
      word.pop_back();
    } else {
      break;
    }
  }
  word = decomposed(word);
  for (char32_t& c : word) c = static_cast<char32_t>(u_tolower(static_cast<UChar32>(c)));
  return word;
}

}  // namespace

bool names_unit(std::string_view word, Unit unit) {
  const std::u32string w = unitword(word);
  switch (unit) {
    case Unit::angstrom:
    case Unit::size: return isangstrom(w);
    case Unit::per_angstrom: return isinverseangstrom(w);
    case Unit::degrees: return one_of(std::u32string_view(w), kDegreeSpellings);
    case Unit::size_dispersion:
    case Unit::none: break;
  }
  return false;
}

}  // namespace keylines
