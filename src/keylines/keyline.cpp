#include "keylines/keyline.hpp"

#include <algorithm>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "keylines/after_number.hpp"
#include "keylines/fold.hpp"
#include "keylines/slip.hpp"
#include "runtime/read.hpp"
#include "runtime/text.hpp"

namespace keylines {

namespace {

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_word_character(char c) { return is_letter(c) || is_digit(c) || c == '_'; }

// The known key at the fewest edits, `distance(key)`, the first in the list
// among equals; none where every distance is kTooFar.
constexpr size_t kTooFar = std::numeric_limits<size_t>::max();
template <class Distance>
std::string_view nearest_by(std::span<const KnownKey> known, Distance distance) {
  std::string_view nearest;
  size_t fewest = kTooFar;
  for (const KnownKey& k : known) {
    const size_t d = distance(k);
    if (d < fewest) {
      fewest = d;
      nearest = k.key;
    }
  }
  return nearest;
}

}  // namespace

std::optional<KeyShape> key_shape(std::string_view line) {
  KeyShape s;
  size_t i = 0;
  while (i < line.size() && kit::is_blank_or_tab(line[i])) ++i;
  s.indent = i;
  if (i == line.size() || !is_letter(line[i])) return std::nullopt;
  const size_t word_start = i;
  while (i < line.size() && is_word_character(line[i])) ++i;
  s.word = line.substr(word_start, i - word_start);
  const size_t word_end = i;
  while (i < line.size() && kit::is_blank_or_tab(line[i])) ++i;
  if (i == line.size() || line[i] != ':') return std::nullopt;
  s.gap = i > word_end;
  size_t written_end = i + 1;
  s.joined = written_end < line.size() && !kit::is_blank_or_tab(line[written_end]);
  while (written_end < line.size() && !kit::is_blank_or_tab(line[written_end])) ++written_end;
  s.written = kit::tabs_as_blanks(line.substr(0, written_end));
  return s;
}

size_t edit_distance_ignoring_case(std::string_view a, std::string_view b) {
  // One row of the table of edits at a time: row[j] is the distance from the
  // first i characters of a to the first j of b.
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      const size_t change = diagonal + (kit::small_letter(a[i - 1]) == kit::small_letter(b[j - 1]) ? 0 : 1);
      row[j] = std::min({above + 1, row[j - 1] + 1, change});
      diagonal = above;
    }
  }
  return row[b.size()];
}

std::string_view nearest_key(std::string_view written, std::span<const KnownKey> known) {
  return nearest_by(known, [written](const KnownKey& k) { return edit_distance_ignoring_case(written, k.key); });
}

namespace {

// The known key whose text is `word` and a colon, if any: a key line
// written without its colon would be passed over as free text.
std::optional<std::string_view> key_without_colon(std::string_view word, std::span<const KnownKey> known) {
  for (const KnownKey& k : known)
    if (k.key.size() == word.size() + 1 && k.key.back() == ':' && k.key.starts_with(word)) return k.key;
  return std::nullopt;
}

// "<as written> is not a key of <file>[ (why)]; the nearest key is <key>",
// and why a known key written from column `indent` is out of its form.
std::string not_a_key(std::string_view written, std::string_view file, std::string_view why,
                      std::string_view nearest) {
  return kit::visible(written) + " is not a key of " + std::string(file) + std::string(why) +
         "; the nearest key is " + std::string(nearest);
}
std::string_view out_of_form(size_t indent) {
  return indent > 0 ? " (a key starts in column 1)" : " (a blank or a tab follows a key)";
}

// A line as a reader sees it: every character that visible() names as \xHH
// set aside, but the tab and a character of a file read as Windows-1252
// that shows (mistyping_account).
struct SeenLine {
  std::string text;
  std::vector<size_t> from;  // from[i]: where text[i] stands in the line; from[text.size()] is the line's end
  std::vector<kit::UnseenCharacter> set_aside;
  // The word at or after byte `from` of the text, and where it stands.
  kit::WordSpan word_span(size_t from = 0) const { return kit::word_from(text, from); }
  std::string_view word(const kit::WordSpan& w) const { return std::string_view(text).substr(w.start, w.size); }
};

SeenLine seen_line(std::string_view line) {
  SeenLine seen;
  size_t at = 0;
  auto keep_up_to = [&](size_t end) {
    for (; at < end; ++at) {
      seen.text += line[at];
      seen.from.push_back(at);
    }
  };
  for (kit::UnseenCharacter c = kit::next_unseen(line, 0); c.size > 0; c = kit::next_unseen(line, c.start + c.size)) {
    if (c.kind == kit::UnseenCharacter::Kind::control && c.code == '\t') continue;
    if (c.kind == kit::UnseenCharacter::Kind::windows_1252) continue;
    keep_up_to(c.start);
    seen.set_aside.push_back(c);
    at = c.start + c.size;
  }
  keep_up_to(line.size());
  seen.from.push_back(line.size());
  return seen;
}

// The names of the invisible characters an editor most often slips in.
struct CharacterName {
  char32_t code;
  std::string_view name;
};
constexpr CharacterName kCharacterNames[] = {
    {0x00A0, "a no-break space"},
    {0x200B, "a zero-width space"},
    {0x2060, "a word joiner"},
    {0xFEFF, "a byte-order mark"},
};

// A character set aside, as a message names it: "a byte that is no part of
// UTF-8 text (\xA0)", "a control character (\x1A)", "an invisible character
// (U+200B, a zero-width space)".
std::string described(std::string_view line, const kit::UnseenCharacter& c) {
  const std::string bytes = kit::visible(line.substr(c.start, c.size));
  switch (c.kind) {
    case kit::UnseenCharacter::Kind::not_text: return "a byte that is no part of UTF-8 text (" + bytes + ")";
    case kit::UnseenCharacter::Kind::control: return "a control character (" + bytes + ")";
    case kit::UnseenCharacter::Kind::windows_1252: return "a character (" + bytes + ")";  // never set aside
    case kit::UnseenCharacter::Kind::invisible: break;
  }
  std::string named = kit::code_point(c.code);
  for (const CharacterName& n : kCharacterNames)
    if (n.code == c.code) named += ", " + std::string(n.name);
  return "an invisible character (" + named + ")";
}

// "<what> stands before q_max:, which hides the key": the first character
// set aside among the line's bytes before `end`, before, inside or after the
// word of `key` (seen.text[start, start + size)); `after` says where it
// stands when it follows the word. nullopt where none is set aside there.
std::optional<std::string> hides(std::string_view line, const SeenLine& seen, size_t end, size_t start,
                                 size_t size, std::string_view key, std::string_view after) {
  if (seen.set_aside.empty() || seen.set_aside.front().start >= end) return std::nullopt;
  const kit::UnseenCharacter& c = seen.set_aside.front();
  const std::string k(key);
  const std::string where = c.start < seen.from[start]              ? "before " + k
                            : c.start < seen.from[start + size - 1] ? "in " + k
                                                                    : std::string(after);
  return described(line, c) + " stands " + where + ", which hides the key";
}

// A line shaped like a known key once its characters are set aside
// ("\xA0elec_dens: 0.5", "elec_d<U+200B>ens: 0.5"), one of them before its
// colon. Each account here says why the line is refused, nullopt for any
// other line.
std::optional<std::string> hidden_key_line(std::string_view line, const SeenLine& seen,
                                           std::span<const KnownKey> known) {
  const std::optional<KeyShape> s = key_shape(seen.text);
  if (!s) return std::nullopt;
  const std::string key = std::string(s->word) + ":";
  if (std::none_of(known.begin(), known.end(), [&key](const KnownKey& k) { return k.key == key; }))
    return std::nullopt;
  const size_t colon = seen.text.find(':', s->indent + s->word.size());
  return hides(line, seen, seen.from[colon], s->indent, s->word.size(), key, "in " + key);
}

// A known key without its colon ("elec_dens 0.5", "range_save_data_degree<0x1A>
// 90 90"), no word of letters after it: such a word makes the line prose
// ("number of beads"), where a key line would hold its value ("fi 1",
// "file_in my.dat").
std::optional<std::string> key_missing_colon(std::string_view line, const SeenLine& seen,
                                             std::span<const KnownKey> known) {
  const kit::WordSpan first = seen.word_span();
  const std::string_view word = seen.word(first);
  const std::optional<std::string_view> key = key_without_colon(word, known);
  if (!key) return std::nullopt;
  const std::string_view next = seen.word(seen.word_span(first.end()));
  if (!next.empty() && std::all_of(next.begin(), next.end(), is_letter)) return std::nullopt;
  // A note in brackets follows the name, and the colon may follow the note.
  if (!next.empty() && std::string_view("([{<").find(next.front()) != std::string_view::npos) return std::nullopt;
  const std::string k(*key);
  const std::string where = "where the colon of " + k + " should be";
  if (std::optional<std::string> why = hides(line, seen, seen.from[first.end()], first.start, first.size, k, where))
    return why;
  return std::string(word) + " is " + k + " written without its colon, which a key line needs";
}

// The letters, digits and underscores a word opens with: the name of the
// key it may be, written with something after it ("q_max;", "Input_Intensity,").
std::string_view leading_name(std::string_view word) {
  size_t size = 0;
  while (size < word.size() && is_word_character(word[size])) ++size;
  return word.substr(0, size);
}

// Whether `word`, written after a key and a full stop or a comma, may be
// the key's value rather than the next word of a sentence: it holds a digit
// ("0", "1e-3"), or ends in a dot and a suffix of letters and digits, as a
// file name does ("sphere.dat"; not "i.e.").
bool reads_as_value(std::string_view word) {
  if (std::any_of(word.begin(), word.end(), is_digit)) return true;
  const size_t dot = word.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == word.size()) return false;
  const std::string_view suffix = word.substr(dot + 1);
  return std::all_of(suffix.begin(), suffix.end(), is_word_character);
}

// A known key with another character in place of its colon ("elec_dens;
// 0.5", "rotate=0 0 90", "q_max： 0.5"). A full stop or a comma may close a
// clause of prose that opens with a key ("R_expand, the radius of each
// part", "q_max."): after one the line is refused only when a value follows
// it, glued to it or as the next word (reads_as_value).
std::optional<std::string> key_colon_mistyped(std::string_view line, const SeenLine& seen,
                                              std::span<const KnownKey> known) {
  const kit::WordSpan first = seen.word_span();
  const std::string_view word = seen.word(first);
  const size_t name_size = leading_name(word).size();
  const std::optional<std::string_view> key = key_without_colon(word.substr(0, name_size), known);
  if (!key) return std::nullopt;
  const std::string_view after_name = word.substr(name_size);
  const ColonStandInAt mark = colon_stand_in_at(after_name);
  if (mark.stand_in == nullptr) return std::nullopt;
  if (mark.stand_in->closes_clause) {
    const std::string_view glued = after_name.substr(mark.size);
    if (!reads_as_value(glued.empty() ? seen.word(seen.word_span(first.end())) : glued)) return std::nullopt;
  }
  const std::string k(*key);
  if (std::optional<std::string> why =
          hides(line, seen, seen.from[first.start + name_size - 1] + 1, first.start, name_size, k, "in " + k))
    return why;
  return std::string(word.substr(0, name_size + mark.size)) + " is " + k + " written with " +
         std::string(mark.stand_in->name) + " for its colon, which a key line needs";
}

// A line whose first word starts with a known key that has no colon (a
// header, "Input_Intensity") in any letter case, where the line is not that
// key from column 1 followed by a blank or its end, as its reader reads it
// ("  Input_Intensity", "input_intensity", "Input_Intensity,").
std::optional<std::string> header_out_of_form(std::string_view file, std::string_view line, const SeenLine& seen,
                                              std::span<const KnownKey> known) {
  const kit::WordSpan first = seen.word_span();
  const std::string_view name = leading_name(seen.word(first));
  for (const KnownKey& k : known) {
    if (k.key.ends_with(':') || name.empty() || edit_distance_ignoring_case(name, k.key) != 0) continue;
    const bool as_read =
        line.starts_with(k.key) && (line.size() == k.key.size() || kit::is_blank_or_tab(line[k.key.size()]));
    if (as_read) return std::nullopt;
    if (std::optional<std::string> why = hides(line, seen, seen.from[first.start + name.size()], first.start,
                                               name.size(), k.key, "after " + std::string(k.key)))
      return why;
    return not_a_key(kit::tabs_as_blanks(line.substr(0, seen.from[first.end()])), file,
                     name == k.key ? out_of_form(first.start) : "", k.key);
  }
  return std::nullopt;
}

// The known key whose name is `words` with a hyphen or a dot read as an
// underscore, in any letter case, that misses it by at most one character
// (a name of fewer than kShortestNameMissed characters met exactly), or
// whose every underscore `words` writes as a blank, a hyphen or a dot; the
// first among those missed by the fewest. Empty when there is none.
std::string_view near_key_name(std::string words, std::span<const KnownKey> known) {
  std::replace_if(words.begin(), words.end(), [](char c) { return c == '-' || c == '.'; }, '_');
  const std::string_view nearest = nearest_by(known, [&words](const KnownKey& k) {
    const std::string_view name = key_name(k.key);
    const size_t d = edit_distance_ignoring_case(words, name);
    return d <= (name.size() >= kShortestNameMissed ? 1 : 0) ? d : kTooFar;
  });
  if (!nearest.empty()) return nearest;
  // Each run of blanks one underscore: "min dist steric" is
  // min_dist_steric, which no edit of one character gives.
  std::string parted;
  for (const char c : words)
    if (c != ' ' || parted.empty() || parted.back() != '_') parted += c == ' ' ? '_' : c;
  return nearest_by(known, [&parted](const KnownKey& k) {
    return edit_distance_ignoring_case(parted, key_name(k.key)) == 0 ? 0 : kTooFar;
  });
}

// The words before the line's first colon, a key's name written otherwise
// (near_key_name): "min_$ist_steric:", "tip-modelage:", "R expand:", "min
// dist steric:". The line would be passed over as free text and the key's
// setting lost.
std::optional<std::string> key_near_miss(std::string_view file, std::string_view line, const SeenLine& seen,
                                         std::span<const KnownKey> known) {
  const size_t colon = seen.text.find(':');
  if (colon == std::string::npos) return std::nullopt;
  // One byte for each character, so that an edit is one character: a
  // character beyond ASCII is none of a key's, and stands as one byte that
  // matches none.
  constexpr char kBeyondAscii = '\x80';
  const std::string_view before_colon = std::string_view(seen.text).substr(0, colon);
  std::string words;
  for (size_t at = 0; at < before_colon.size();) {
    const TextCharacter c = character_at(before_colon, at);
    words += c.code >= 0x80 ? kBeyondAscii : c.code == '\t' ? ' ' : static_cast<char>(c.code);
    at += c.size;
  }
  words = std::string(kit::trim_trailing(kit::trim_leading(words)));
  if (words.empty()) return std::nullopt;
  const std::string_view nearest = near_key_name(words, known);
  if (nearest.empty()) return std::nullopt;
  return not_a_key(kit::tabs_as_blanks(line.substr(0, seen.from[colon] + 1)), file, "", nearest);
}

// A key written at the line's start in a form its reader passes over
// (find_key_slip): "* elec_dens: 0.5", "Elec_dens 0.5", "file. sphere".
std::optional<std::string> key_slip(std::string_view line, const SeenLine& seen, std::span<const KnownKey> known) {
  const std::optional<KeySlip> slip = find_key_slip(seen.text, known);
  if (!slip) return std::nullopt;
  const std::string key(known[slip->known].key);
  if (std::optional<std::string> why = hides(line, seen, seen.from[slip->end], slip->name_start,
                                             slip->name_end - slip->name_start, key, "in " + key))
    return why;
  return slip_refusal(seen.text, *slip, key);
}

}  // namespace

std::optional<std::string> mistyping_account(std::string_view file, std::string_view line, const KnownKey& key) {
  const SeenLine seen = seen_line(line);
  if (seen.word_span().size == 0 || opens_comment_line(seen.text)) return std::nullopt;
  const std::span<const KnownKey> known(&key, 1);
  if (std::optional<std::string> why = hidden_key_line(line, seen, known)) return why;
  if (std::optional<std::string> why = key_missing_colon(line, seen, known)) return why;
  if (std::optional<std::string> why = key_colon_mistyped(line, seen, known)) return why;
  if (std::optional<std::string> why = header_out_of_form(file, line, seen, known)) return why;
  if (std::optional<std::string> why = key_near_miss(file, line, seen, known)) return why;
  return key_slip(line, seen, known);
}

KeyLineVerdict judge_key_line(std::string_view file, size_t number, std::string_view line,
                              std::span<const KnownKey> known) {
  const std::optional<KeyShape> s = key_shape(line);
  if (!s) return {};
  const std::string key = std::string(s->word) + ":";
  std::string_view why;
  for (size_t i = 0; i < known.size() && !s->gap; ++i) {
    if (known[i].key != key) continue;
    if (known[i].form == KeyForm::anywhere || (s->indent == 0 && !s->joined)) return {i, std::nullopt};
    why = out_of_form(s->indent);
    break;
  }
  return {KeyLineVerdict::kNone, std::string(file) + " line " + std::to_string(number) + ": " +
                                     not_a_key(s->written, file, why, nearest_key(key, known))};
}

KeyAndRest split_key_and_rest(std::string_view line) {
  const size_t blank = line.find_first_of(" \t");
  if (blank == std::string_view::npos) return {line, {}};
  return {line.substr(0, blank), line.substr(blank + 1)};
}

KeyWords key_words(std::string_view line) {
  const KeyAndRest k = split_key_and_rest(line);
  const std::string_view rest = before_comment(k.rest);
  const kit::WordSpan w = value_word_from(rest, 0);
  return {k.key, rest, rest.substr(w.start, w.size)};
}

bool number_starts(std::string_view text, size_t at) {
  size_t i = at;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  if (i < text.size() && text[i] == '.') ++i;
  return i < text.size() && text[i] >= '0' && text[i] <= '9';
}

bool opens_comment(std::string_view word) { return !word.empty() && (word.front() == '#' || word.front() == '!'); }

bool opens_comment_line(std::string_view line) {
  const std::string_view text = line.substr(kit::word_from(line, 0).start);
  return text.starts_with('#') || text.starts_with('!') || text.starts_with("//") || text.starts_with('%') ||
         text.starts_with(';') || text.starts_with("--");
}

std::string_view before_comment(std::string_view rest) {
  for (kit::WordSpan w = kit::word_from(rest, 0); w.size > 0; w = kit::word_from(rest, w.end()))
    if (opens_comment(rest.substr(w.start, w.size))) return rest.substr(0, w.start);
  return rest;
}

template <class T>
std::optional<std::string> read_key_word(std::string_view key, std::string_view word, T& v,
                                         std::optional<std::string_view> written) {
  bool read = false;
  if constexpr (std::is_same_v<T, int32_t>) read = kit::parse_i4(word, v);
  else if constexpr (std::is_same_v<T, int64_t>) read = kit::parse_i8(word, v);
  else if constexpr (std::is_same_v<T, float>) read = kit::parse_written_r4(word, v);
  else read = kit::parse_written_r8(word, v);
  if (read) return std::nullopt;
  const std::string quoted = std::string(key) + " " + std::string(written.value_or(word));
  if constexpr (std::is_integral_v<T>) {
    constexpr T low = std::numeric_limits<T>::min(), high = std::numeric_limits<T>::max();
    if (kit::integer_beyond(word, low, high))
      return quoted + " lies beyond the whole numbers the key holds, " + std::to_string(low) + " to " +
             std::to_string(high);
    return quoted + " is not a whole number";
  } else {
    return quoted + " is not a number";
  }
}
template std::optional<std::string> read_key_word(std::string_view, std::string_view, int32_t&,
                                                  std::optional<std::string_view>);
template std::optional<std::string> read_key_word(std::string_view, std::string_view, int64_t&,
                                                  std::optional<std::string_view>);
template std::optional<std::string> read_key_word(std::string_view, std::string_view, float&,
                                                  std::optional<std::string_view>);
template std::optional<std::string> read_key_word(std::string_view, std::string_view, double&,
                                                  std::optional<std::string_view>);

bool same_value_as_read(std::string_view a, std::string_view b) {
  size_t from_a = 0, from_b = 0;
  for (;;) {
    const kit::WordSpan wa = kit::word_from(a, from_a), wb = kit::word_from(b, from_b);
    if (wa.size == 0 && wb.size == 0) return true;
    from_a = wa.end();
    from_b = wb.end();
    const std::string_view x = a.substr(wa.start, wa.size), y = b.substr(wb.start, wb.size);
    if (x == y) continue;
    // A missing number reads as 0.
    double vx = 0.0, vy = 0.0;
    if (wa.size > 0 && !kit::parse_r8(x, vx)) return false;
    if (wb.size > 0 && !kit::parse_r8(y, vy)) return false;
    if (vx != vy) return false;
  }
}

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

}  // namespace keylines
