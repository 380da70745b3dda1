#include "driver/configurefile.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "assembly/facesequence_lines.hpp"
#include "driver/errormensagensinterface.hpp"
#include "runtime/files.hpp"
#include "runtime/format.hpp"
#include "runtime/keyline.hpp"
#include "runtime/stop.hpp"
#include "runtime/text.hpp"

namespace cinterface {

tkeyline splitkeyline(std::string_view line, size_t width) {
  const std::string l = kit::fixed(kit::tabs_as_blanks(line), width);
  tkeyline k;
  if (l.empty() || l[0] == ' ') return k;
  const size_t blank = l.find(' ');
  if (blank == std::string::npos) {
    k.key = l;
    return k;
  }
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
  errormensagensinterface(4, written(k, w) + " runs to column " + std::to_string(width) + ", the last column read");
}

}  // namespace

std::string_view keyvalueword(const tkeyline& k) {
  const kit::WordSpan w = kit::word_from(k.rest, 0);
  if (w.size == 0) return {};
  refusewordatwidth(k, w);
  // The window is the start of the rest: the word must end inside it.
  if (w.end() > k.value.size())
    errormensagensinterface(4, written(k, w) + " leaves more than one blank between key and value");
  return std::string_view(k.rest).substr(w.start, w.size);
}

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
void readwordinfull(std::string_view key, std::string_view word, T& v) {
  if (const std::optional<std::string> refusal = kit::read_key_word(key, word, v))
    errormensagensinterface(4, *refusal);
}

}  // namespace

void readkeyword(std::string_view key, std::string_view word, int32_t& v) { readwordinfull(key, word, v); }
void readkeyword(std::string_view key, std::string_view word, int64_t& v) { readwordinfull(key, word, v); }
void readkeyword(std::string_view key, std::string_view word, float& v) { readwordinfull(key, word, v); }
void readkeyword(std::string_view key, std::string_view word, double& v) { readwordinfull(key, word, v); }

bool safebasename(std::string_view name) {
  for (char c : kit::trim_trailing(name)) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                    c == '_' || c == '+' || c == '-';
    if (!ok) return false;
  }
  return true;
}

void refusenonfinite(std::string_view key, std::string_view word, double value, double largest) {
  if (std::isfinite(value)) return;
  const std::string shown = std::string(key) + " " + std::string(word);
  // "nan", "inf", "-Infinity" are spelled out; a number such as 1e400 has
  // none of these letters (its exponent is e or d).
  if (word.find_first_of("nNiI") != std::string_view::npos)
    errormensagensinterface(4, shown + " is not a finite number");
  errormensagensinterface(4, shown + " lies beyond the largest number the key holds, " + kit::fmt::shortest(largest));
}

void refusevalue(const tkeyline& k, std::string_view rule, size_t words) {
  std::string shown = k.key;
  for (std::string_view word : keyrestwords(k, words)) shown += " " + std::string(word);
  errormensagensinterface(4, shown + " " + std::string(rule));
}

std::string readkeyname(const tkeyline& k) {
  const std::string_view rest = k.rest;
  if (kit::trim_trailing(rest).empty()) return "";
  const std::string_view name = kit::upto_first_blank(rest);
  // The name must close with a blank inside the line, and fit its field.
  const size_t longest = std::min(kit::kFileNameLen, rest.size() - 1);
  if (name.empty() || name.size() > longest)
    errormensagensinterface(4, written(k, kit::word_from(rest, 0)) + " takes a name of at most " +
                                   std::to_string(longest) + " characters, one blank after the key");
  return std::string(name);
}

int32_t readkeynumbers(const tkeyline& k, double* buf, int32_t n) {
  const std::vector<std::string_view> words = keyrestwords(k, static_cast<size_t>(std::max(n, 0)));
  int32_t got = 0;
  for (std::string_view word : words) {
    // "0, 90, 5": a comma closing a word parts it from the next. A comma
    // inside a word ("0,5") may be a decimal comma, and a lone one an empty
    // item: readkeyword refuses both.
    if (word.size() > 1 && word.back() == ',') word.remove_suffix(1);
    readkeyword(k.key, word, buf[got]);
    refusenonfinite(k.key, word, buf[got], std::numeric_limits<double>::max());
    ++got;
  }
  return got;
}

}  // namespace cinterface
