#include "driver/configurefile.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <optional>
#include <string>

#include "assembly/facesequence_lines.hpp"
#include "driver/errormensagensinterface.hpp"
#include "runtime/files.hpp"
#include "runtime/format.hpp"
#include "keylines/keyline.hpp"
#include "runtime/stop.hpp"
#include "runtime/text.hpp"

namespace cinterface {

tkeyline splitkeyline(std::string_view line, size_t width, size_t number) {
  std::string l = kit::fixed(kit::tabs_as_blanks(line), width);
  tkeyline k;
  k.number = number;
  if (l.empty() || l[0] == ' ') return k;
  const size_t blank = l.find(' ');
  if (blank == std::string::npos) {
    k.key = l;
    return k;
  }
  // A comment after the key is blanked: it gives no value, and the words
  // before it keep their columns.
  const size_t comment = blank + 1 + keylines::before_comment(std::string_view(l).substr(blank + 1)).size();
  std::fill(l.begin() + static_cast<std::ptrdiff_t>(comment), l.end(), ' ');
  k.key = l.substr(0, blank);
  k.rest = l.substr(blank + 1);
  const size_t start = blank + 1;
  if (start >= width) return k;
  const size_t next_blank = l.find(' ', start);
  if (next_blank == std::string::npos) {
    k.value = l.substr(start, 1);
  } else {
    // The column after the closing blank, but never beyond the line.
    const size_t end = std::min(next_blank + 1, width - 1);
    k.value = l.substr(start, end - start + 1);
  }
  return k;
}

void refusekeyline(const tkeyline& k, std::string_view text) {
  errormensagensinterface(4, configure_line_lead(k.number) + std::string(text));
  kit::check_failed("code 4 returned");  // not reached: code 4 ends the run
}

bool issectionheader(std::string_view line) {
  constexpr std::string_view kHeaders[] = {"Geometries:", "Input_Model", "Input_Intensity"};
  const std::string first = splitkeyline(line, kSectionWidth).key;
  for (std::string_view header : kHeaders)
    if (first == header) return true;
  return polyhedra::splitfacesequencekey(line).key == polyhedra::kFaceSequenceKeys.front();
}

tsectionlines sectionafter(const std::vector<std::string>& lines, int32_t n_lines, int32_t header) {
  const int32_t n = std::min(n_lines, static_cast<int32_t>(lines.size()));
  int32_t end = header + 1;
  while (end < n && !issectionheader(lines[static_cast<size_t>(end)])) ++end;
  return {header + 1, std::max(end - (header + 1), 0)};
}

namespace {

// The key and its line as written up to the end of `w`.
std::string written(const tkeyline& k, const kit::WordSpan& w) {
  return k.key + " " + std::string(std::string_view(k.rest).substr(0, w.end()));
}

// A word that reaches the last column of the line's width may go on past
// it: the run cannot know it whole.
void refusewordatwidth(const tkeyline& k, const kit::WordSpan& w) {
  if (w.end() < k.rest.size()) return;
  const size_t width = k.key.size() + 1 + k.rest.size();
  refusekeyline(k, written(k, w) + " runs to column " + std::to_string(width) + ", the last column read");
}

}  // namespace

std::string_view keyvaluewritten(const tkeyline& k) {
  const kit::WordSpan w = kit::word_from(k.rest, 0);
  if (w.size == 0) return {};
  refusewordatwidth(k, w);
  // The window is the start of the rest: the word must end inside it.
  if (w.end() > k.value.size()) refusekeyline(k, written(k, w) + " leaves more than one blank between key and value");
  return std::string_view(k.rest).substr(w.start, w.size);
}

std::string_view keyvalueword(const tkeyline& k) { return kit::without_closing_comma(keyvaluewritten(k)); }

std::vector<std::string_view> keyrestwords(const tkeyline& k, size_t most) {
  std::vector<std::string_view> words;
  kit::WordSpan w = kit::word_from(k.rest, 0);
  while (w.size > 0 && words.size() < most) {
    refusewordatwidth(k, w);
    words.push_back(std::string_view(k.rest).substr(w.start, w.size));
    w = kit::word_from(k.rest, w.end());
  }
  return words;
}

namespace {

template <class T>
void readwordinfull(const tkeyline& k, std::string_view written, T& v) {
  if (const std::optional<std::string> refusal =
          keylines::read_key_word(k.key, kit::without_closing_comma(written), v, written))
    refusekeyline(k, *refusal);
}

}  // namespace

void readkeyword(const tkeyline& k, std::string_view written, int32_t& v) { readwordinfull(k, written, v); }
void readkeyword(const tkeyline& k, std::string_view written, int64_t& v) { readwordinfull(k, written, v); }
void readkeyword(const tkeyline& k, std::string_view written, float& v) { readwordinfull(k, written, v); }
void readkeyword(const tkeyline& k, std::string_view written, double& v) { readwordinfull(k, written, v); }

std::string_view unitname(tunit unit) {
  switch (unit) {
    case tunit::angstrom: return "angstrom";
    case tunit::size: return "angstrom (for number: 116, as a factor of the hull's coordinates)";
    case tunit::per_angstrom: return "1/angstrom";
    case tunit::degrees: return "degrees";
    case tunit::size_dispersion: return "units of 1/200 of the size (neither a length nor a percent)";
    case tunit::none: break;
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

bool namesunit(std::string_view word, tunit unit) {
  const std::string w = unitword(word);
  switch (unit) {
    case tunit::angstrom:
    case tunit::size: return isangstrom(w);
    case tunit::per_angstrom: return isinverseangstrom(w);
    case tunit::degrees:
      return std::find(std::begin(kDegreeSpellings), std::end(kDegreeSpellings), w) != std::end(kDegreeSpellings);
    case tunit::size_dispersion:
    case tunit::none: break;
  }
  return false;
}

bool safebasename(std::string_view name) {
  for (char c : kit::trim_trailing(name)) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                    c == '_' || c == '+' || c == '-';
    if (!ok) return false;
  }
  return true;
}

void refusenonfinite(const tkeyline& k, std::string_view word, double value, double largest) {
  if (std::isfinite(value)) return;
  const std::string shown = k.key + " " + std::string(word);
  // "nan", "inf", "-Infinity" are spelled out; a number such as 1e400 has
  // none of these letters (its exponent is e or d).
  if (word.find_first_of("nNiI") != std::string_view::npos) refusekeyline(k, shown + " is not a finite number");
  refusekeyline(k, shown + " lies beyond the largest number the key holds, " + kit::fmt::shortest(largest));
}

void refusevalue(const tkeyline& k, std::string_view rule, size_t words) {
  std::string shown = k.key;
  for (std::string_view word : keyrestwords(k, words)) shown += " " + std::string(word);
  refusekeyline(k, shown + " " + std::string(rule));
}

std::string readkeyname(const tkeyline& k) {
  const std::string_view rest = k.rest;
  if (kit::trim_trailing(rest).empty()) return "";
  const std::string_view name = kit::upto_first_blank(rest);
  // The name must close with a blank inside the line, and fit its field.
  const size_t longest = std::min(kit::kFileNameLen, rest.size() - 1);
  if (name.empty() || name.size() > longest)
    refusekeyline(k, written(k, kit::word_from(rest, 0)) + " takes a name of at most " + std::to_string(longest) +
                         " characters, one blank after the key");
  // "my body" would name the files "my": a word after the name stops the
  // run (a comment after it is blanked already).
  const kit::WordSpan after = kit::word_from(rest, name.size());
  if (after.size > 0)
    refusekeyline(k, written(k, after) + " has a blank after " + std::string(name) +
                         "; a name is taken exactly as written and holds no blank (a comment after it opens with # "
                         "or !)");
  return std::string(name);
}

tleadingnumbers leadingnumbers(std::string_view rest) {
  tleadingnumbers got;
  size_t words = 0;
  double ignored = 0.0;
  for (kit::WordSpan w = kit::word_from(rest, 0); w.size > 0; w = kit::word_from(rest, w.end())) {
    const std::string_view word = rest.substr(w.start, w.size);
    ++words;
    if (word == ",") continue;
    if (keylines::read_key_word("", kit::without_closing_comma(word), ignored)) break;
    ++got.numbers;
    got.words = words;
  }
  return got;
}

void refusenumberspast(const tkeyline& k, size_t n) {
  // A number past the count would be dropped: the run cannot tell which of
  // them was meant.
  const tleadingnumbers got = leadingnumbers(k.rest);
  if (got.numbers > n)
    refusevalue(k, "gives " + std::to_string(got.numbers) + " numbers, and " + k.key + " takes " + std::to_string(n),
                got.words);
}

int32_t readkeynumbers(const tkeyline& k, double* buf, int32_t n) {
  const std::vector<std::string_view> words = keyrestwords(k, static_cast<size_t>(std::max(n, 0)));
  int32_t got = 0;
  for (std::string_view written_word : words) {
    readkeyword(k, written_word, buf[got]);
    refusenonfinite(k, kit::without_closing_comma(written_word), buf[got], std::numeric_limits<double>::max());
    ++got;
  }
  refusenumberspast(k, static_cast<size_t>(std::max(n, 0)));
  return got;
}

}  // namespace cinterface
