#include "keylines/units.hpp"

#include <algorithm>
#include <iterator>
#include <string>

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

// The spellings of the angstrom: "A", "Å" (the letter and the sign), the
// word; compared in small letters.
constexpr std::string_view kAngstromSpellings[] = {"a",        "\xC3\x85",  "\xC3\xA5",
                                                   "\xE2\x84\xAB", "ang",       "angstrom",
                                                   "angstroms", "\xC3\xA5ngstr\xC3\xB6m", "\xC3\x85ngstr\xC3\xB6m"};
// An inverse length: "1/A", "A^-1", "A-1", "A⁻¹".
constexpr std::string_view kInversePrefixes[] = {"1/", "/"};
constexpr std::string_view kInverseSuffixes[] = {"^-1", "-1", "\xE2\x81\xBB\xC2\xB9"};
constexpr std::string_view kDegreeSpellings[] = {"deg", "degs", "degree", "degrees", "\xC2\xB0"};

bool isangstrom(std::string_view word) {
  return std::find(std::begin(kAngstromSpellings), std::end(kAngstromSpellings), word) != std::end(kAngstromSpellings);
}

bool isinverseangstrom(std::string_view word) {
  for (std::string_view prefix : kInversePrefixes)
    if (word.starts_with(prefix) && isangstrom(word.substr(prefix.size()))) return true;
  for (std::string_view suffix : kInverseSuffixes)
    if (word.ends_with(suffix) && isangstrom(word.substr(0, word.size() - suffix.size()))) return true;
  return false;
}

// The word without the brackets around it ("(A)", "[deg]"), in small
// letters.
std::string unitword(std::string_view word) {
  if (word.size() > 2 && ((word.front() == '(' && word.back() == ')') || (word.front() == '[' && word.back() == ']')))
    word = word.substr(1, word.size() - 2);
  std::string lower(word);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

}  // namespace

bool names_unit(std::string_view word, Unit unit) {
  const std::string w = unitword(word);
  switch (unit) {
    case Unit::angstrom:
    case Unit::size: return isangstrom(w);
    case Unit::per_angstrom: return isinverseangstrom(w);
    case Unit::degrees:
      return std::find(std::begin(kDegreeSpellings), std::end(kDegreeSpellings), w) != std::end(kDegreeSpellings);
    case Unit::size_dispersion:
    case Unit::none: break;
  }
  return false;
}

}  // namespace keylines
