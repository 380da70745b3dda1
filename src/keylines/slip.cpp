#include "keylines/slip.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "keylines/fold.hpp"
#include "runtime/text.hpp"

namespace keylines {

namespace {

constexpr ColonStandIn kColonStandIns[] = {
    {U';', "a semicolon"},
    {U'=', "an equals sign"},
    {U'.', "a full stop", true},
    {U',', "a comma", true},
    {U'\uFF1A', "a full-width colon (U+FF1A)"},
    {U'\uFE55', "a small colon (U+FE55)"},
    {U'\u2236', "a ratio sign (U+2236)"},
    {U'\uA789', "a modifier letter colon (U+A789)"},
    {U'\u02D0', "a triangular colon (U+02D0)"},
    // The keys an input method types in full-width mode.
    {U'\uFF1B', "a full-width semicolon (U+FF1B)"},
    {U'\uFF1D', "a full-width equals sign (U+FF1D)"},
    {U'\uFF0C', "a full-width comma (U+FF0C)", true},
    {U'\uFF0E', "a full-width full stop (U+FF0E)", true},
    {U'\u3002', "an ideographic full stop (U+3002)", true},
    {U'\u3001', "an ideographic comma (U+3001)", true},
    // Colons of other scripts and of vertical text, and the colon-equals.
    {U'\uFE13', "a vertical colon (U+FE13)"},
    {U'\u205A', "a two-dot punctuation (U+205A)"},
    {U'\u2254', "a colon-equals sign (U+2254)"},
    {U'\u0589', "an Armenian full stop (U+0589)"},
    {U'\u05C3', "a Hebrew sof pasuq (U+05C3)"},
};

// What a character around a key's name is to the rule.
enum class CharClass : uint8_t { blank, digit, letter, underscore, mark };

CharClass class_of(char32_t c) {
  if (c == ' ' || c == '\t') return CharClass::blank;
  if (c >= '0' && c <= '9') return CharClass::digit;
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return CharClass::letter;
  if (c == '_') return CharClass::underscore;
  if (c < 0x80) return CharClass::mark;
  return is_letter_or_digit_character(c) ? CharClass::letter : CharClass::mark;
}

// What the character at `at` is, read in the encoding of the file being
// read (character_at: in a file read as Windows-1252, "\x96" is a dash, a
// list mark, and "\xF6" the "ö" typed for the colon); a blank past the end.
CharClass class_at(std::string_view text, size_t at) {
  return at < text.size() ? class_of(character_at(text, at).code) : CharClass::blank;
}

bool is_blank_at(std::string_view text, size_t at) { return at < text.size() && kit::is_blank_or_tab(text[at]); }

bool is_ascii_digit_at(std::string_view text, size_t at) {
  return at < text.size() && text[at] >= '0' && text[at] <= '9';
}

// The kinds of decoration before a key, as a message names them.
enum Decoration : uint8_t { kListMark = 1, kQuote = 2, kMarkup = 4, kTableBar = 8 };

uint8_t decoration_of(char32_t c) {
  switch (c) {
    case '-': case '+': case '*':
    case 0x00B7: case 0x2013: case 0x2014: case 0x2022: case 0x2023: case 0x2043: case 0x25AA: case 0x25CF:
    case 0x25E6: case 0x30FB: case 0xFF0A:
      return kListMark;
    case '"': case '\'': case '`':
    case 0x00AB: case 0x00BB: case 0x2018: case 0x2019: case 0x201A: case 0x201C: case 0x201D: case 0x201E:
    case 0x300C: case 0x300D: case 0x300E: case 0x300F: case 0xFF02: case 0xFF07:
      return kQuote;
    case '>': case '_': case '~': case 0xFF1E:
      return kMarkup;
    case '|': case 0xFF5C:
      return kTableBar;
    default:
      return 0;
  }
}

// An enumerator of a list at `at`: one to three digits, a full stop or a
// closing bracket and a blank ("1. ", "12) "). Its length; 0 for none.
size_t enumerator_at(std::string_view text, size_t at) {
  constexpr size_t kMostDigits = 3;
  size_t i = at;
  while (is_ascii_digit_at(text, i) && i - at < kMostDigits) ++i;
  if (i == at || i >= text.size() || (text[i] != '.' && text[i] != ')')) return 0;
  return is_blank_at(text, i + 1) ? i + 1 - at : 0;
}

struct Decorated {
  size_t start = 0;  // the first character after the line's blanks
  size_t end = 0;    // the first after its decoration and blanks
  uint8_t kinds = 0;
};

// The blanks and the decoration a line opens with. A "*" glued to what
// follows opens markup ("**q_max:**", "*q_max*"); followed by a blank it is
// a list mark.
Decorated leading_decoration(std::string_view text) {
  Decorated d;
  d.start = kit::word_from(text, 0).start;
  size_t i = d.start;
  for (;;) {
    i = kit::word_from(text, i).start;
    if (const size_t n = enumerator_at(text, i)) {
      d.kinds |= kListMark;
      i += n;
      continue;
    }
    const TextCharacter c = character_at(text, i);
    uint8_t kind = decoration_of(c.code);
    if (kind == 0) break;
    if (c.code == '*' && !is_blank_at(text, i + 1)) kind = kMarkup;
    d.kinds |= kind;
    i += c.size;
  }
  d.end = i;
  return d;
}

// How a name stands in the text.
struct NameMatch {
  size_t end = 0;
  bool other_case = false;
  size_t blanks = 0, hyphens = 0, dots = 0, none = 0;  // its underscores written otherwise, by how
  size_t written_otherwise() const { return blanks + hyphens + dots + none; }
};

// `name` at `at`, its letters in any case, each underscore written as
// "_", a run of blanks, a hyphen, a dot or nothing.
std::optional<NameMatch> match_name(std::string_view text, size_t at, std::string_view name) {
  NameMatch m;
  size_t j = at;
  for (const char c : name) {
    if (c == '_') {
      const char written = j < text.size() ? text[j] : '\0';
      if (kit::is_blank_or_tab(written)) {
        j = kit::word_from(text, j).start;
        ++m.blanks;
      } else if (written == '_' || written == '-' || written == '.') {
        ++j;
        if (written != '_') ++(written == '-' ? m.hyphens : m.dots);
      } else {
        ++m.none;
      }
      continue;
    }
    if (j >= text.size() || kit::small_letter(text[j]) != kit::small_letter(c)) return std::nullopt;
    if (text[j] != c) m.other_case = true;
    ++j;
  }
  m.end = j;
  return m;
}

// What stands after a key's name.
struct AfterName {
  size_t end = 0;                         // one past the characters before the next word, its blanks aside
  size_t next = std::string_view::npos;   // where the next word starts; npos for none
  bool number = false;                    // it starts as a number does (a key of numbers)
  bool comment = false;                   // it opens a comment (a header)
};

// Letters glued to a name: one, or one struck twice ("elec_densl",
// "elec_densll"), that may stand for its colon. Where they end; nullopt when
// the word goes on past them (another word, "numbering",
// "Input_Intensity_2").
std::optional<size_t> after_glued_letters(std::string_view text, size_t at, size_t name_size) {
  const TextCharacter first = character_at(text, at);
  if (class_at(text, at) == CharClass::underscore) {
    // Underscores glued to a name are marks, unless a word goes on after them.
    size_t i = at;
    while (i < text.size() && text[i] == '_') ++i;
    const CharClass next = class_at(text, i);
    return next == CharClass::letter || next == CharClass::digit ? std::nullopt : std::optional<size_t>(at);
  }
  if (class_at(text, at) != CharClass::letter) return at;
  // After a short name ("fi") any other letter would make prose ("Fig. 3") a key.
  if (name_size < kShortestNameMissed && !typed_for_the_colon(first.code)) return std::nullopt;
  size_t i = at + first.size;
  const TextCharacter second = character_at(text, i);
  if (second.size > 0 && second.code == first.code) i += second.size;
  const CharClass next = class_at(text, i);
  if (next != CharClass::blank && next != CharClass::mark) return std::nullopt;
  return i;
}

// Passes over the marks, glued or as words of their own, and one letter
// typed for the colon as a word of its own ("elec_dens l 0.5"), that stand
// between a name and its value; for a key of numbers a number ends them, for
// a header a word that opens a comment does.
AfterName after_name(std::string_view text, size_t from, const KnownKey& key) {
  AfterName a;
  a.end = from;
  bool lone_letter_taken = false;
  size_t i = from;
  for (;;) {
    i = kit::word_from(text, i).start;
    if (i >= text.size()) return a;
    if (key.value == KeyValue::numbers && number_starts(text, i)) {
      a.number = true;
      break;
    }
    const TextCharacter c = character_at(text, i);
    const CharClass kind = class_of(c.code);
    const bool starts_word = i == 0 || kit::is_blank_or_tab(text[i - 1]);
    if (key.value == KeyValue::none && starts_word && (c.code == '#' || c.code == '!')) {
      a.comment = true;
      break;
    }
    if (kind == CharClass::mark || kind == CharClass::underscore) {
      i += c.size;
      a.end = i;
      continue;
    }
    const bool alone = kind == CharClass::letter && starts_word &&
                       (i + c.size == text.size() || kit::is_blank_or_tab(text[i + c.size]));
    if (alone && !lone_letter_taken && typed_for_the_colon(c.code)) {
      lone_letter_taken = true;
      i += c.size;
      a.end = i;
      continue;
    }
    break;
  }
  a.next = i;
  return a;
}

// Whether the rest of a line, a comment and closing decoration aside, is
// one word: a name ("sphere" of "file. sphere", of "| file: | sphere |").
bool one_word(std::string_view rest) {
  rest = before_comment(rest);
  while (!rest.empty()) {
    const char c = rest.back();
    const auto byte = static_cast<unsigned char>(c);
    if (!kit::is_blank_or_tab(c) && (byte >= 0x80 || decoration_of(byte) == 0)) break;
    rest.remove_suffix(1);
  }
  return !rest.empty() && std::none_of(rest.begin(), rest.end(), kit::is_blank_or_tab);
}

// Whether a value follows a name as its key takes one (find_key_slip).
bool value_follows(std::string_view text, const AfterName& a, const KnownKey& key) {
  switch (key.value) {
    case KeyValue::numbers: return a.number;
    case KeyValue::name: return a.next != std::string_view::npos && one_word(text.substr(a.next));
    case KeyValue::none: return a.next == std::string_view::npos || a.comment;
  }
  return false;
}

// "a list mark", "a quote and markup": the decoration a key stands behind.
std::string decoration_named(uint8_t kinds) {
  std::vector<std::string> names;
  if (kinds & kListMark) names.emplace_back("a list mark");
  if (kinds & kQuote) names.emplace_back("a quote");
  if (kinds & kMarkup) names.emplace_back("markup");
  if (kinds & kTableBar) names.emplace_back("a table's bar");
  return kit::joined(names);
}

// "with a blank for an underscore", "with hyphens for underscores",
// "without underscores", "with its underscores written otherwise": "" when
// each is written as one.
std::string underscores_named(const NameMatch& m) {
  const size_t n = m.written_otherwise();
  if (n == 0) return "";
  const bool one = n == 1;
  const auto with = [one](std::string_view a, std::string_view many) {
    return std::string("with ") + std::string(one ? a : many) + (one ? " for an underscore" : " for underscores");
  };
  if (m.blanks == n) return with("a blank", "blanks");
  if (m.hyphens == n) return with("a hyphen", "hyphens");
  if (m.dots == n) return with("a dot", "dots");
  if (m.none == n) return one ? "without an underscore" : "without underscores";
  return "with its underscores written otherwise";
}

// What stands between a name and its value, blanks and decoration aside:
// ":" of "**q_max:**" and of "| q_max: |", "" of "**q_max**".
std::string undecorated(std::string_view between) {
  std::string core;
  for (size_t i = 0; i < between.size();) {
    const TextCharacter c = character_at(between, i);
    if (class_of(c.code) != CharClass::blank && decoration_of(c.code) == 0) core += between.substr(i, c.size);
    i += c.size;
  }
  return core;
}

// What stands in place of the colon (`between`, undecorated): "without its
// colon", "with a semicolon for its colon", "with 'l' for its colon"; after
// a header without a colon, "with ';' after it".
std::string colon_named(std::string_view between, std::string_view key) {
  if (!key.ends_with(':')) return "with " + quoted(between) + " after it";
  if (between.empty()) return "without its colon";
  if (const ColonStandInAt s = colon_stand_in_at(between); s.stand_in != nullptr && s.size == between.size())
    return "with " + std::string(s.stand_in->name) + " for its colon";
  // One character beyond ASCII is named by its code point too: U+037E, the
  // Greek question mark, shows as a semicolon.
  const TextCharacter c = character_at(between, 0);
  const std::string named = c.size == between.size() && c.code >= 0x80 ? " (" + kit::code_point(c.code) + ")" : "";
  return "with " + quoted(between) + named + " for its colon";
}

// The longest name of a known key that the text writes at `at`, with no
// word going on after it.
struct Found {
  size_t known = 0;
  NameMatch name;
  size_t glued_end = 0;
};

std::optional<Found> longest_name(std::string_view text, size_t at, std::span<const KnownKey> known) {
  std::optional<Found> best;
  for (size_t k = 0; k < known.size(); ++k) {
    const std::string_view name = key_name(known[k].key);
    const std::optional<NameMatch> m = match_name(text, at, name);
    if (!m) continue;
    const std::optional<size_t> glued_end = after_glued_letters(text, m->end, name.size());
    if (!glued_end) continue;
    if (!best || m->end > best->name.end) best = Found{k, *m, *glued_end};
  }
  return best;
}

// Whether a header without a colon stands as its reader reads it: from
// column 1, letter for letter, a blank or the line's end after it.
bool header_as_read(std::string_view text, const KnownKey& key, const Decorated& d, const NameMatch& m) {
  if (key.key.ends_with(':') || d.start != 0 || d.kinds != 0) return false;
  return text.substr(0, m.end) == key.key && (m.end == text.size() || kit::is_blank_or_tab(text[m.end]));
}

// Where the characters between a found name and its value end, when a
// value follows as its key takes one; nullopt for none. A digit glued to
// the name of a key of numbers is its value glued to it ("elec_dens0.5").
std::optional<size_t> end_before_value(std::string_view text, const KnownKey& key, const Found& found) {
  const size_t name_size = key_name(key.key).size();
  if (is_ascii_digit_at(text, found.glued_end)) {
    const bool glued_value = key.value == KeyValue::numbers && found.glued_end == found.name.end &&
                             name_size >= kShortestNameMissed;
    return glued_value ? std::optional<size_t>(found.name.end) : std::nullopt;
  }
  const AfterName a = after_name(text, found.glued_end, key);
  return value_follows(text, a, key) ? std::optional<size_t>(a.end) : std::nullopt;
}

// What a slip writes otherwise, joined into its `how`: the decoration it
// stands behind, another letter case, underscores written otherwise, and
// what stands in place of its colon, named when it is not the colon (or
// when nothing else is otherwise). Decoration after the name closes what
// opened the line ("**q_max:**").
void describe(KeySlip& slip, std::string_view text, uint8_t decoration, const NameMatch& name,
              std::string_view key) {
  std::vector<std::string> how;
  if (decoration != 0) how.push_back("behind " + decoration_named(decoration));
  if (name.other_case) how.emplace_back("in another letter case");
  if (std::string u = underscores_named(name); !u.empty()) how.push_back(std::move(u));
  const std::string spaced = kit::tabs_as_blanks(text.substr(slip.name_end, slip.end - slip.name_end));
  const std::string_view written = kit::trim_trailing(kit::trim_leading(spaced));
  const std::string between = decoration != 0 ? undecorated(written) : std::string(written);
  slip.colon_otherwise = how.empty() || between != (key.ends_with(':') ? ":" : "");
  if (slip.colon_otherwise) how.push_back(colon_named(between, key));
  slip.how = kit::joined(how);
}

}  // namespace

std::string quoted(std::string_view text) {
  const char mark = text.find('\'') == std::string_view::npos ? '\'' : '"';
  return mark + kit::visible(kit::tabs_as_blanks(text)) + mark;
}

ColonStandInAt colon_stand_in_at(std::string_view text) {
  const TextCharacter c = character_at(text, 0);
  for (const ColonStandIn& s : kColonStandIns)
    if (s.code == c.code) return {&s, c.size};
  return {};
}

bool typed_for_the_colon(char32_t c) {
  switch (c) {
    case 'l': case 'L':
    case 0x00F6: case 0x00D6: case 0x00F1: case 0x00D1: case 0x00E7: case 0x00C7: case 0x00F2: case 0x00D2:
    case 0x00E6: case 0x00C6: case 0x00F8: case 0x00D8: case 0x015F: case 0x015E:
      return true;
    default:
      return false;
  }
}

std::string_view key_name(std::string_view key) { return key.ends_with(':') ? key.substr(0, key.size() - 1) : key; }

std::optional<KeySlip> find_key_slip(std::string_view text, std::span<const KnownKey> known) {
  if (opens_comment_line(text)) return std::nullopt;
  const Decorated d = leading_decoration(text);
  const std::optional<Found> found = longest_name(text, d.end, known);
  if (!found) return std::nullopt;
  const KnownKey& key = known[found->known];
  if (header_as_read(text, key, d, found->name)) return std::nullopt;
  const std::optional<size_t> end = end_before_value(text, key, *found);
  if (!end) return std::nullopt;
  KeySlip slip;
  slip.known = found->known;
  slip.start = d.start;
  slip.name_start = d.end;
  slip.name_end = found->name.end;
  slip.end = *end;
  describe(slip, text, d.kinds, found->name, key.key);
  return slip;
}

std::string slip_refusal(std::string_view text, const KeySlip& slip, std::string_view key) {
  const std::string written = kit::tabs_as_blanks(text.substr(slip.start, slip.end - slip.start));
  return kit::visible(written) + " is " + std::string(key) + " written " + slip.how +
         (slip.colon_otherwise && key.ends_with(':') ? ", which a key line needs" : ", which a key line does not take");
}

}  // namespace keylines
