#include "keylines/units.hpp"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <array>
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

// The spellings of the angstrom, in small letters: "A", "Å" (the letter;
// the angstrom sign and an A with a combining ring compose to it), the
// word.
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

template <size_t N>
bool one_of(std::u32string_view word, const std::u32string_view (&spellings)[N]) {
  return std::find(std::begin(spellings), std::end(spellings), word) != std::end(spellings);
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

// `text` in its composed form (an A and a combining ring are Å, the
// angstrom sign is Å); `text` itself where the normalizer cannot give it.
std::u32string composed(const std::u32string& text) {
  std::u16string units;
  for (const char32_t c : text) {
    std::array<UChar, 2> pair{};
    int32_t size = 0;
    U16_APPEND_UNSAFE(pair.data(), size, static_cast<UChar32>(c));
    units.append(pair.data(), static_cast<size_t>(size));
  }
  UErrorCode status = U_ZERO_ERROR;
  const UNormalizer2* nfc = unorm2_getNFCInstance(&status);
  if (U_FAILURE(status)) return text;
  std::u16string out(units.size() + 1, u'\0');
  const int32_t size = unorm2_normalize(nfc, reinterpret_cast<const UChar*>(units.data()),
                                        static_cast<int32_t>(units.size()), reinterpret_cast<UChar*>(out.data()),
                                        static_cast<int32_t>(out.size()), &status);
  if (U_FAILURE(status)) return text;
  std::u32string composed_text;
  for (int32_t i = 0; i < size;) {
    UChar32 code = 0;
    U16_NEXT_UNSAFE(reinterpret_cast<const UChar*>(out.data()), i, code);
    composed_text += static_cast<char32_t>(code);
  }
  return composed_text;
}

// The word as a unit is compared: without the brackets around it ("(A)",
// "[deg]") and the marks that close it ("1/A,", "°."), composed, in small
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
  word = composed(word);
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
