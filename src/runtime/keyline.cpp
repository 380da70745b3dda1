/*
 * Finds the key that opens a line of keyed text, reads the words after it and phrases a message
 * when either is wrong. judge_key_line has key_shape take the line apart; a line with no such
 * shape is searched for a key that would be passed over, and one with it is matched against the
 * known keys. word_from is the scanner under the value handling: the end of one word is the start
 * of the next search. read_key_word and GivenValues::take share a convention: an empty optional
 * means all is well, a string is the message to show. State between calls is kept in GivenValues
 * alone.
 */
#include "runtime/keyline.hpp"

#include <algorithm>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "runtime/read.hpp"

namespace kit {

std::string_view without_byte_order_mark(std::string_view text) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  return text;
}

// One blank replaces each tab, so the length and every position in the line stay the same.
std::string tabs_as_blanks(std::string_view line) {
  std::string s(line);
  std::replace(s.begin(), s.end(), '\t', ' ');
  return s;
}

namespace {

// Plain ASCII ranges, whatever the locale: a byte of a multi-byte UTF-8 character is neither a
// letter nor a word character.
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_word_character(char c) { return is_letter(c) || (c >= '0' && c <= '9') || c == '_'; }

char small(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

// Takes a line apart as blanks, word, blanks, colon, and gives nothing for any other line. "  fi :
// 1" has indent 2, word "fi" and a gap; "fi:1 x" has no gap, is joined, and its written part is
// "fi:1". Whether the word is a known key is left to the caller.
std::optional<KeyShape> key_shape(std::string_view line) {
  KeyShape s;
  size_t i = 0;
  while (i < line.size() && is_blank_or_tab(line[i])) ++i;
  s.indent = i;
  if (i == line.size() || !is_letter(line[i])) return std::nullopt;
  const size_t word_start = i;
  while (i < line.size() && is_word_character(line[i])) ++i;
  s.word = line.substr(word_start, i - word_start);
  const size_t word_end = i;
  while (i < line.size() && is_blank_or_tab(line[i])) ++i;
  // The scan of the word stops at the first character that cannot belong to it, so "tip-modelage:"
  // fails here at the hyphen and is left to hidden_key.
  if (i == line.size() || line[i] != ':') return std::nullopt;
  s.gap = i > word_end;
  size_t written_end = i + 1;
  s.joined = written_end < line.size() && !is_blank_or_tab(line[written_end]);
  while (written_end < line.size() && !is_blank_or_tab(line[written_end])) ++written_end;
  // The written part runs from column 1, so it may hold tabs from the indent or the gap; they
  // become blanks because the text is quoted in a message.
  s.written = tabs_as_blanks(line.substr(0, written_end));
  return s;
}

// Counts the fewest single-character insertions, deletions and replacements that turn a into b,
// with ASCII case ignored: "FI:" to "fi:" is 0, "fj:" to "fi:" is 1.
size_t edit_distance_ignoring_case(std::string_view a, std::string_view b) {
  // One row of the table of edits at a time: row[j] is the distance from the
  // first i characters of a to the first j of b.
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    // Holds the entry for i - 1 and j - 1, which the single row has already overwritten by the
    // time column j needs it.
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      const size_t change = diagonal + (small(a[i - 1]) == small(b[j - 1]) ? 0 : 1);
      // The three choices drop a character of a, add one of b, or pair the two characters, which
      // is free when they match.
      row[j] = std::min({above + 1, row[j - 1] + 1, change});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// The strict comparison below lets the earlier key win a tie, so the order of the known keys
// matters. With no known keys the result is empty.
std::string_view nearest_key(std::string_view written, std::span<const KnownKey> known) {
  std::string_view nearest;
  size_t fewest = std::numeric_limits<size_t>::max();
  for (const KnownKey& k : known) {
    const size_t d = edit_distance_ignoring_case(written, k.key);
    if (d < fewest) {
      fewest = d;
      nearest = k.key;
    }
  }
  return nearest;
}

namespace {

// The known key whose text is `word` and a colon, if any: a key line
// written without its colon would be passed over as free text.
std::optional<std::string_view> key_without_colon(std::string_view word, std::span<const KnownKey> known) {
  for (const KnownKey& k : known)
    if (k.key.size() == word.size() + 1 && k.key.back() == ':' && k.key.starts_with(word)) return k.key;
  return std::nullopt;
}

// Characters that show as nothing or as a blank but are none: a line that
// starts with one is no key line, and a key behind it would go unread.
struct InvisibleCharacter {
  std::string_view bytes;  // UTF-8
  std::string_view name;
};
constexpr InvisibleCharacter kInvisibleCharacters[] = {{"\xC2\xA0", "U+00A0, a no-break space"},
                                                       {"\xE2\x80\x8B", "U+200B, a zero-width space"},
                                                       {"\xE2\x81\xA0", "U+2060, a word joiner"},
                                                       {"\xEF\xBB\xBF", "U+FEFF, a byte-order mark"}};

bool known_key(std::string_view key, std::span<const KnownKey> known) {
  return std::any_of(known.begin(), known.end(), [key](const KnownKey& k) { return k.key == key; });
}

// Why a line that is no key line hides a known key, if it does: the key
// behind invisible characters, or written with a hyphen or a dot where the
// key has an underscore ("tip-modelage:"). Either line would be passed over
// as free text and its setting lost.
std::optional<std::string> hidden_key(std::string_view file, std::string_view line, std::span<const KnownKey> known) {
  size_t i = 0;
  while (i < line.size() && is_blank_or_tab(line[i])) ++i;
  std::string_view rest = line.substr(i);
  std::string_view invisible;
  // Passes repeat until one strips nothing, so a mixed run of these characters goes whatever their
  // order. The message names just the first one found.
  for (bool found = true; found;) {
    found = false;
    for (const InvisibleCharacter& c : kInvisibleCharacters)
      if (rest.starts_with(c.bytes)) {
        if (invisible.empty()) invisible = c.name;
        rest.remove_prefix(c.bytes.size());
        found = true;
      }
  }
  // The caller has already failed to find a key shape in the whole line, so a second try is
  // worthwhile only once something was stripped.
  const std::optional<KeyShape> behind = invisible.empty() ? std::nullopt : key_shape(rest);
  if (behind && known_key(std::string(behind->word) + ":", known))
    return "an invisible character (" + std::string(invisible) + ") stands before " + std::string(behind->word) +
           ":, which hides the key";
  const WordSpan first = word_from(line, 0);
  const std::string_view word = line.substr(first.start, first.size);
  if (word.size() < 2 || word.back() != ':' || !is_letter(word.front())) return std::nullopt;
  std::string spelled(word);
  bool replaced = false;
  for (char& c : spelled) {
    if (c != '-' && c != '.') continue;
    c = '_';
    replaced = true;
  }
  // Without a replacement the word is merely itself, so the hint about spelling is given only when
  // a hyphen or a dot was changed and the result is a known key.
  if (!replaced || !known_key(spelled, known)) return std::nullopt;
  return std::string(word) + " is not a key of " + std::string(file) + "; the nearest key is " + spelled;
}

}  // namespace

// An accepted key line yields its index in known and no message; a line taken as free text yields
// an empty verdict; a near miss yields kNone and a message. The hidden-key test comes before the
// missing-colon test, and both apply only to lines without a key shape.
KeyLineVerdict judge_key_line(std::string_view file, size_t number, std::string_view line,
                              std::span<const KnownKey> known) {
  const std::optional<KeyShape> s = key_shape(line);
  if (!s) {
    if (const std::optional<std::string> hidden = hidden_key(file, line, known))
      return {KeyLineVerdict::kNone, std::string(file) + " line " + std::to_string(number) + ": " + *hidden};
    const WordSpan first = word_from(line, 0);
    const std::string_view word = line.substr(first.start, first.size);
    // An empty line has an empty word, which is kept out of the search.
    const std::optional<std::string_view> key = word.empty() ? std::nullopt : key_without_colon(word, known);
    // A word of letters after it makes the line prose ("number of beads"),
    // where a key line would hold its value ("fi 1", "file_in my.dat").
    const WordSpan second = word_from(line, first.end());
    // When nothing follows the first word, next is empty and does not count as prose, so a key
    // word alone on its line is still reported.
    const std::string_view next = line.substr(second.start, second.size);
    const bool prose = !next.empty() && std::all_of(next.begin(), next.end(), is_letter);
    if (!key || prose) return {};
    const std::string f(file);
    return {KeyLineVerdict::kNone, f + " line " + std::to_string(number) + ": " + std::string(word) + " is " +
                                       std::string(*key) + " written without its colon, which a key line needs"};
  }
  const std::string key = std::string(s->word) + ":";
  std::string why;
  // A gap before the colon ends the loop at once: "fi : 1" is refused even for a key allowed
  // anywhere, and gets no reason in brackets. The comparison is exact, case included.
  for (size_t i = 0; i < known.size() && !s->gap; ++i) {
    if (known[i].key != key) continue;
    if (known[i].form == KeyForm::anywhere || (s->indent == 0 && !s->joined)) return {i, std::nullopt};
    // A line both indented and joined is told of the indent only.
    why = s->indent > 0 ? " (a key starts in column 1)" : " (a blank or a tab follows a key)";
    break;
  }
  const std::string f(file);
  // For a known key in the wrong place the distance is 0, so the suggestion is the key itself and
  // the bracketed reason tells what to change.
  return {KeyLineVerdict::kNone, f + " line " + std::to_string(number) + ": " + s->written + " is not a key of " +
                                     f + why + "; the nearest key is " + std::string(nearest_key(key, known))};
}

// Just the one separator is dropped: "fi:  1" gives "fi:" and " 1". A line that starts with a
// blank has an empty key.
KeyAndRest split_key_and_rest(std::string_view line) {
  size_t blank = 0;
  while (blank < line.size() && !is_blank_or_tab(line[blank])) ++blank;
  if (blank == line.size()) return {line, {}};
  return {line.substr(0, blank), line.substr(blank + 1)};
}

// A size of 0 means no word is left, with start at the end of the text. from must not exceed the
// length of text, or callers that pass start to substr would throw.
WordSpan word_from(std::string_view text, size_t from) {
  WordSpan w;
  w.start = from;
  while (w.start < text.size() && is_blank_or_tab(text[w.start])) ++w.start;
  while (w.end() < text.size() && !is_blank_or_tab(text[w.end()])) ++w.size;
  return w;
}

bool opens_comment(std::string_view word) { return !word.empty() && (word.front() == '#' || word.front() == '!'); }

// Only a word that begins with a mark ends the value: "1 # x" gives "1 " with its blank, while
// "a#b" stays whole.
std::string_view before_comment(std::string_view rest) {
  for (WordSpan w = word_from(rest, 0); w.size > 0; w = word_from(rest, w.end()))
    if (opens_comment(rest.substr(w.start, w.size))) return rest.substr(0, w.start);
  return rest;
}

namespace {

template <class T>
std::optional<std::string> read_whole_word(std::string_view key, std::string_view word, T& v,
                                           bool (*parse)(std::string_view, T&)) {
  if (parse(word, v)) return std::nullopt;
  // Settled at compile time, so the range test is built for the integer types alone; it separates
  // a number too large or too small from a word that is no integer.
  if constexpr (std::is_integral_v<T>) {
    constexpr T low = std::numeric_limits<T>::min(), high = std::numeric_limits<T>::max();
    if (integer_beyond(word, low, high))
      return std::string(key) + " " + std::string(word) + " lies beyond the whole numbers the key holds, " +
             std::to_string(low) + " to " + std::to_string(high);
    return std::string(key) + " " + std::string(word) + " is not a whole number";
  } else {
    return std::string(key) + " " + std::string(word) + " is not a number";
  }
}

}  // namespace

// The type of v picks the parser and the limits quoted, here -2147483648 to 2147483647.
std::optional<std::string> read_key_word(std::string_view key, std::string_view word, int32_t& v) {
  return read_whole_word(key, word, v, parse_i4);
}
std::optional<std::string> read_key_word(std::string_view key, std::string_view word, int64_t& v) {
  return read_whole_word(key, word, v, parse_i8);
}
std::optional<std::string> read_key_word(std::string_view key, std::string_view word, float& v) {
  return read_whole_word(key, word, v, parse_r4);
}
std::optional<std::string> read_key_word(std::string_view key, std::string_view word, double& v) {
  return read_whole_word(key, word, v, parse_r8);
}

// Compares word by word, as numbers where the texts differ: "1 2.0" equals "1.0 2", and "5" equals
// "5 0". Identical words match without being parsed, so texts that are no numbers can be equal
// too.
bool same_value_as_read(std::string_view a, std::string_view b) {
  size_t from_a = 0, from_b = 0;
  for (;;) {
    const WordSpan wa = word_from(a, from_a), wb = word_from(b, from_b);
    // The loop ends only when both sides run out; the shorter one keeps giving empty words, which
    // stand for 0.
    if (wa.size == 0 && wb.size == 0) return true;
    from_a = wa.end();
    from_b = wb.end();
    const std::string_view x = a.substr(wa.start, wa.size), y = b.substr(wb.start, wb.size);
    if (x == y) continue;
    // A missing number reads as 0.
    double vx = 0.0, vy = 0.0;
    if (wa.size > 0 && !parse_r8(x, vx)) return false;
    if (wb.size > 0 && !parse_r8(y, vy)) return false;
    if (vx != vy) return false;
  }
}

// The first value of a key stays the reference: an equal repeat is accepted and a differing one
// reported, and neither is stored. An empty value is ignored, so a later line can still give the
// first one.
std::optional<std::string> GivenValues::take(std::string_view key, size_t number, std::string_view value) {
  if (value.empty()) return std::nullopt;
  for (const Given& g : given_) {
    if (g.key != key) continue;
    if (same_value_as_read(g.value, value)) return std::nullopt;
    const std::string k(key);
    return file_ + " line " + std::to_string(number) + ": " + k + " " + std::string(value) + " gives " + k +
           " a second value, after " + k + " " + g.value + " on line " + std::to_string(g.number) +
           "; the run would take one and pass over the other";
  }
  given_.push_back({std::string(key), number, std::string(value)});
  return std::nullopt;
}

}  // namespace kit
