#include "runtime/keyline_names.hpp"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <array>

#include "runtime/keyline_slip.hpp"
#include "runtime/text.hpp"

namespace kit {

namespace {

// What a character is to the comparison.
enum class Kind { left_out, blank, letter_or_digit, mark };

Kind kind_of(char32_t c) {
  const auto code = static_cast<UChar32>(c);
  // What shows as nothing: joiners, fillers, variation selectors, the soft
  // hyphen, a zero-width space.
  if (c != '\t' && u_hasBinaryProperty(code, UCHAR_DEFAULT_IGNORABLE_CODE_POINT)) return Kind::left_out;
  switch (u_charType(code)) {
    case U_CONTROL_CHAR: return c == '\t' ? Kind::blank : Kind::left_out;
    case U_FORMAT_CHAR:
    // An accent typed as a character of its own belongs to the letter it
    // stands on: "e" and U+0301 are "é", which is one letter off "e".
    case U_NON_SPACING_MARK:
    case U_ENCLOSING_MARK:
    case U_COMBINING_SPACING_MARK: return Kind::left_out;
    case U_SPACE_SEPARATOR:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR: return Kind::blank;
    case U_UPPERCASE_LETTER:
    case U_LOWERCASE_LETTER:
    case U_TITLECASE_LETTER:
    case U_OTHER_LETTER:
    case U_DECIMAL_DIGIT_NUMBER:
    case U_LETTER_NUMBER: return Kind::letter_or_digit;
    // Punctuation, symbols, other numbers, private use, unassigned, and the
    // modifier letters, which stand for marks (the triangular colon U+02D0,
    // a length or stress mark, a turned comma).
    default: return Kind::mark;
  }
}

// The most code points the compatibility form of one character holds
// (U+FDFA holds 18).
constexpr int32_t kLongestForm = 32;

// The compatibility form of one character (NFKC); the character itself when
// the normalizer cannot give it.
std::u32string compatibility_form(char32_t c) {
  UErrorCode status = U_ZERO_ERROR;
  const UNormalizer2* nfkc = unorm2_getNFKCInstance(&status);
  if (U_FAILURE(status)) return std::u32string(1, c);
  std::array<UChar, 2> in{};
  int32_t in_size = 0;
  U16_APPEND_UNSAFE(in.data(), in_size, static_cast<UChar32>(c));
  std::array<UChar, kLongestForm> out{};
  const int32_t size = unorm2_normalize(nfkc, in.data(), in_size, out.data(), kLongestForm, &status);
  if (U_FAILURE(status)) return std::u32string(1, c);
  std::u32string form;
  for (int32_t i = 0; i < size;) {
    UChar32 code = 0;
    U16_NEXT_UNSAFE(out.data(), i, code);
    form += static_cast<char32_t>(code);
  }
  return form;
}

bool is_ascii_letter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char32_t c) { return c >= '0' && c <= '9'; }

// The folded byte of a letter or digit of a compatibility form.
char folded_letter_or_digit(char32_t c) {
  if (is_ascii_letter(c)) return small_letter(static_cast<char>(c));
  if (c < 0x80) return static_cast<char>(c);
  // A digit of any script is its digit: "٠٫٥" holds a number.
  if (u_charType(static_cast<UChar32>(c)) == U_DECIMAL_DIGIT_NUMBER)
    return static_cast<char>('0' + u_charDigitValue(static_cast<UChar32>(c)));
  switch (kind_of(c)) {
    case Kind::letter_or_digit: return kOtherLetter;
    case Kind::blank: return ' ';
    default: return kOtherMark;
  }
}

// Appends the folded bytes of character `c`, which starts at byte `at` of
// the line. A mark whose compatibility form is one ASCII mark is that mark
// (a full-width full stop is a full stop, so "０．５" reads as 0.5). A mark
// whose form holds letters ("Ⓣ", "№", "™") is a mark where `symbols` is
// SymbolForms::marks and its form's letters where it is
// SymbolForms::letters; one whose form holds digits ("²", "②") stays a mark.
void fold_character(char32_t c, size_t at, SymbolForms symbols, FoldedLine& folded) {
  auto put = [&folded, at](char b) {
    folded.text += b;
    folded.from.push_back(at);
  };
  switch (kind_of(c)) {
    case Kind::left_out: return;
    case Kind::blank: put(' '); return;
    case Kind::letter_or_digit:
      if (c < 0x80) {
        put(folded_letter_or_digit(c));
        return;
      }
      for (const char32_t part : compatibility_form(c)) put(folded_letter_or_digit(part));
      return;
    case Kind::mark: break;
  }
  if (c < 0x80) {
    put(static_cast<char>(c));
    return;
  }
  const std::u32string form = compatibility_form(c);
  const auto letter = [](char32_t part) {
    return is_ascii_letter(part) || (part >= 0x80 && kind_of(part) == Kind::letter_or_digit);
  };
  const bool holds_letters = std::any_of(form.begin(), form.end(), letter);
  const bool holds_digits = std::any_of(form.begin(), form.end(), is_ascii_digit);
  // Only letters: a digit of a symbol is a footnote, an exponent or a
  // counter ("background²", "②"), no value.
  if (holds_letters && !holds_digits && symbols == SymbolForms::letters) {
    for (const char32_t part : form) put(folded_letter_or_digit(part));
    return;
  }
  const bool ascii_mark = form.size() == 1 && form[0] < 0x80 && form[0] > ' ' && !holds_letters && !holds_digits;
  put(ascii_mark ? static_cast<char>(form[0]) : kOtherMark);
}

bool is_letter_or_digit(char b) { return (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == kOtherLetter; }
bool is_letter(char b) { return (b >= 'a' && b <= 'z') || b == kOtherLetter; }
bool is_digit(char b) { return b >= '0' && b <= '9'; }

bool letter_or_digit_at(std::string_view text, size_t at) { return at < text.size() && is_letter_or_digit(text[at]); }
bool letter_at(std::string_view text, size_t at) { return at < text.size() && is_letter(text[at]); }
bool digit_at(std::string_view text, size_t at) { return at < text.size() && is_digit(text[at]); }

// Whether a number starts at `at`: a digit, or a sign or a dot and a digit
// ("0.5", "-1.5", ".5", "+.5").
bool number_starts(std::string_view text, size_t at) {
  size_t i = at;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  if (i < text.size() && text[i] == '.') ++i;
  return digit_at(text, i);
}

// A key's name as it is compared: small letters, '_' where any run of
// characters that are no letter or digit may stand, '?' for one letter or
// digit changed.
constexpr char kGap = '_';
constexpr char kAnyLetter = '?';

std::string small_name(std::string_view key) {
  std::string name(key_name(key));
  std::transform(name.begin(), name.end(), name.begin(), small_letter);
  return name;
}

// Whether the letter at `i` of a name stands alone between underscores (the
// "n" of "n_std", the "q" of "q_max"): such a letter is a word of its own,
// and changed or dropped it would make the name another ("x std", "I max").
bool lone_letter(std::string_view name, size_t i) {
  const bool gap_before = i == 0 || name[i - 1] == kGap;
  const bool gap_after = i + 1 == name.size() || name[i + 1] == kGap;
  return name[i] != kGap && gap_before && gap_after;
}

// The forms a name is met in: the name itself first, then for a name of
// kShortestLooseName characters or more every form one letter off it (a
// letter dropped, doubled, changed, or swapped with its neighbour), the
// letters that stand alone between underscores left as they are. A form
// that would open or close with an underscore is none: "n" dropped from
// "n_std" leaves the word "std".
std::vector<std::string> name_forms(std::string_view key) {
  const std::string name = small_name(key);
  std::vector<std::string> forms{name};
  if (name.size() < kShortestLooseName) return forms;
  auto add = [&forms](std::string form) {
    if (form.empty() || form.front() == kGap || form.back() == kGap) return;
    if (std::find(forms.begin(), forms.end(), form) == forms.end()) forms.push_back(std::move(form));
  };
  for (size_t i = 0; i < name.size(); ++i) {
    const bool fixed = lone_letter(name, i);
    if (!fixed) {
      add(name.substr(0, i) + name.substr(i + 1));
      add(name.substr(0, i + 1) + name.substr(i));
      if (name[i] != kGap) add(name.substr(0, i) + kAnyLetter + name.substr(i + 1));
    }
    if (i + 1 < name.size() && name[i] != name[i + 1] && !fixed && !lone_letter(name, i + 1)) {
      std::string swapped = name;
      std::swap(swapped[i], swapped[i + 1]);
      add(swapped);
    }
  }
  return forms;
}

// Where `form` ends when it stands in `text` from `at`; nullopt when it does
// not stand there.
std::optional<size_t> form_end(std::string_view form, std::string_view text, size_t at) {
  size_t j = at;
  for (const char c : form) {
    if (c == kGap) {
      while (j < text.size() && !is_letter_or_digit(text[j])) ++j;
      continue;
    }
    if (!letter_or_digit_at(text, j) || (c != kAnyLetter && text[j] != c)) return std::nullopt;
    ++j;
  }
  return j;
}

// A list's counter: a word of up to three digits, one letter, or a Roman
// numeral of up to four letters ("1", "a", "o", "iv", "xii").
bool is_counter(std::string_view word) {
  constexpr size_t kMostDigits = 3, kMostNumeralLetters = 4;
  if (std::all_of(word.begin(), word.end(), is_digit)) return word.size() <= kMostDigits;
  if (word.size() == 1) return is_letter(word[0]);
  return word.size() <= kMostNumeralLetters &&
         word.find_first_not_of("ivxlc") == std::string_view::npos;
}

// Whether the text before a header's name holds nothing but marks and a
// list's counters.
bool only_marks_and_counters(std::string_view before) {
  size_t i = 0;
  while (i < before.size()) {
    if (!is_letter_or_digit(before[i])) {
      ++i;
      continue;
    }
    const size_t start = i;
    while (i < before.size() && is_letter_or_digit(before[i])) ++i;
    if (!is_counter(before.substr(start, i - start))) return false;
  }
  return true;
}

// Whether `rest` holds no letter or digit before a comment: marks only, up
// to a "#" or "!" that opens one ("parameters:  # start values",
// "parameters;# ...").
bool nothing_but_marks(std::string_view rest) {
  for (const char c : rest) {
    if (c == '#' || c == '!') return true;
    if (is_letter_or_digit(c)) return false;
  }
  return true;
}

size_t word_end(std::string_view text, size_t at) {
  while (at < text.size() && text[at] != ' ') ++at;
  return at;
}

// The folded bytes [start, end) of a value: where it stands and how a key
// line would hold it.
struct ValueSpan {
  size_t start = 0, end = 0;
};

// The numbers from `at`: the words that start as numbers, one after the
// other, each up to its last letter or digit.
ValueSpan numbers_from(std::string_view text, size_t at) {
  ValueSpan v{at, at};
  size_t i = at;
  while (i < text.size() && number_starts(text, i)) {
    size_t end = word_end(text, i);
    while (end > i && !is_letter_or_digit(text[end - 1])) --end;
    v.end = end;
    i = word_end(text, i);
    while (i < text.size() && text[i] == ' ') ++i;
  }
  return v;
}

// Whether the characters of the line at folded bytes i and j are one and
// the same.
bool same_character(std::string_view line, const FoldedLine& folded, size_t i, size_t j) {
  const std::string_view a = line.substr(folded.from[i], folded.from[i + 1] - folded.from[i]);
  const std::string_view b = line.substr(folded.from[j], folded.from[j + 1] - folded.from[j]);
  return folded.text[i] == folded.text[j] && a == b;
}

// The letters at `at` that may stand for the colon: one letter, or one
// struck twice ("elec_densll 0.5"), with no letter after it; 0 where a
// longer word starts there.
size_t colon_strokes(std::string_view line, const FoldedLine& folded, size_t at) {
  const std::string_view text = folded.text;
  if (!letter_at(text, at)) return 0;
  const bool twice = letter_at(text, at + 1) && same_character(line, folded, at, at + 1);
  const size_t strokes = twice ? 2 : 1;
  return letter_at(text, at + strokes) ? 0 : strokes;
}

// The name a value follows, as the letter for its colon is judged.
struct NameEnd {
  size_t at = 0;            // the folded byte after the name
  bool short_name = false;  // shorter than kShortestLooseName characters
};

// Whether the letters at [i, i + strokes) stand for the colon after the
// name: after a name of kShortestLooseName characters or more any letter;
// after a shorter one a letter typed on or beside the colon's key ("fil 1",
// "fi l 1"), or one glued between the name and a digit ("fiz1"), so that
// "Fig. 3" names no key.
bool stands_for_colon(std::string_view line, const FoldedLine& folded, const NameEnd& name, size_t i,
                      size_t strokes) {
  if (!name.short_name) return true;
  char32_t c = 0;
  if (utf8_sequence(line.substr(folded.from[i]), c) > 0 && typed_for_the_colon(c)) return true;
  return i == name.at && digit_at(folded.text, i + strokes);
}

// A number after the name: after characters that are no letter or digit,
// among which one letter may stand for the colon (stands_for_colon).
std::optional<ValueSpan> number_after(std::string_view line, const FoldedLine& folded, const NameEnd& name) {
  const std::string_view text = folded.text;
  bool colon_letter = false;
  size_t i = name.at;
  while (i < text.size() && !number_starts(text, i)) {
    if (!is_letter(text[i])) {
      ++i;
      continue;
    }
    const size_t strokes = colon_strokes(line, folded, i);
    if (colon_letter || strokes == 0 || !stands_for_colon(line, folded, name, i, strokes)) return std::nullopt;
    colon_letter = true;
    i += strokes;
  }
  if (i >= text.size()) return std::nullopt;
  return numbers_from(text, i);
}

// A name after the key's name: one word after characters that are no
// letter or digit, and nothing after it but marks or a comment. A letter
// for the colon must stand apart from the value ("file_inl sphere.dat"): a
// word glued to the name is a longer word ("file_inputs.dat").
std::optional<ValueSpan> word_after(std::string_view line, const FoldedLine& folded, const NameEnd& name) {
  const std::string_view text = folded.text;
  bool colon_letter = false;
  size_t i = name.at;
  for (;;) {
    while (i < text.size() && !is_letter_or_digit(text[i])) ++i;
    if (i >= text.size()) return std::nullopt;
    const size_t strokes = colon_strokes(line, folded, i);
    const bool for_the_colon = strokes > 0 && !colon_letter && !letter_or_digit_at(text, i + strokes) &&
                               stands_for_colon(line, folded, name, i, strokes);
    if (!for_the_colon) {
      if (i == name.at) return std::nullopt;
      break;
    }
    colon_letter = true;
    i += strokes;
  }
  const size_t end = word_end(text, i);
  if (!nothing_but_marks(text.substr(end))) return std::nullopt;
  return ValueSpan{i, end};
}

// Nothing after a header's name but marks, a comment and one letter for
// its colon ("Geometriesl").
bool nothing_after_header(std::string_view line, const FoldedLine& folded, const NameEnd& name) {
  const std::string_view text = folded.text;
  bool colon_letter = false;
  for (size_t i = name.at; i < text.size();) {
    if (text[i] == '#' || text[i] == '!') return true;
    if (!is_letter_or_digit(text[i])) {
      ++i;
      continue;
    }
    const size_t strokes = colon_strokes(line, folded, i);
    if (colon_letter || strokes == 0 || !stands_for_colon(line, folded, name, i, strokes)) return false;
    colon_letter = true;
    i += strokes;
  }
  return true;
}

std::optional<ValueSpan> value_after(std::string_view line, const FoldedLine& folded, const NameEnd& name,
                                     const KnownKey& key) {
  switch (key.value) {
    case KeyValue::numbers: return number_after(line, folded, name);
    case KeyValue::name: return word_after(line, folded, name);
    case KeyValue::none:
      if (!nothing_after_header(line, folded, name)) return std::nullopt;
      return ValueSpan{name.at, name.at};
  }
  return std::nullopt;
}

// The value as a key line would hold it: the folded text where it is all
// plain ASCII (a full-width number), else the line's own bytes.
std::string value_text(std::string_view line, const FoldedLine& folded, const ValueSpan& v) {
  const std::string_view text = std::string_view(folded.text).substr(v.start, v.end - v.start);
  const bool plain = std::all_of(text.begin(), text.end(), [](char c) { return c > ' ' && c < 0x7F; });
  if (plain) return std::string(text);
  return std::string(line.substr(folded.from[v.start], folded.from[v.end] - folded.from[v.start]));
}

bool word_starts_at(std::string_view text, size_t at) { return at == 0 || !is_letter_or_digit(text[at - 1]); }

// Whether the line opens a comment once what shows as nothing or as a blank
// before it is passed over ("\xA0# q_max: 0.9"). Only the comment marks
// themselves open one: a full-width "＃" is no comment mark.
bool opens_a_comment(std::string_view line) {
  size_t at = 0;
  while (at < line.size()) {
    char32_t c = 0;
    const size_t size = utf8_sequence(line.substr(at), c);
    if (size > 0 && kind_of(c) != Kind::left_out && kind_of(c) != Kind::blank) break;
    at += std::max<size_t>(size, 1);
  }
  return opens_comment_line(line.substr(at));
}

}  // namespace

bool is_letter_or_digit_character(char32_t c) { return kind_of(c) == Kind::letter_or_digit; }

FoldedLine folded_line(std::string_view line, SymbolForms symbols) {
  FoldedLine folded;
  for (size_t at = 0; at < line.size();) {
    char32_t c = 0;
    const size_t size = utf8_sequence(line.substr(at), c);
    if (size == 0) {
      ++at;  // a byte that is no part of UTF-8 text shows as no character
      continue;
    }
    fold_character(c, at, symbols, folded);
    at += size;
  }
  folded.from.push_back(line.size());
  return folded;
}

namespace {

// Where `key` stands with a value in the folded line, at or after the
// line's byte `from`, other than `passed` (a value read the same as it is
// passed over, and the search goes on). The name itself counts wherever a
// word starts; a form one letter off only where the line opens with it,
// behind marks and a list's counter ("elec_dns 0.5"), so that words of a
// sentence are not taken for a key ("in angle 10").
std::optional<KeyNaming> named_in(std::string_view line, const FoldedLine& folded, const KnownKey& key, size_t from,
                                  std::string_view passed) {
  const std::string_view text = folded.text;
  const bool short_name = key_name(key.key).size() < kShortestLooseName;
  const std::vector<std::string> forms = name_forms(key.key);
  for (size_t at = 0; at < text.size(); ++at) {
    if (folded.from[at] < from || !is_letter(text[at]) || !word_starts_at(text, at)) continue;
    const bool opens_line = only_marks_and_counters(text.substr(0, at));
    if (key.value == KeyValue::none && !opens_line) continue;
    for (size_t f = 0; f < forms.size(); ++f) {
      if (f > 0 && !opens_line) break;
      const std::optional<size_t> end = form_end(forms[f], text, at);
      if (!end) continue;
      const std::optional<ValueSpan> value = value_after(line, folded, NameEnd{*end, short_name}, key);
      if (!value) continue;
      KeyNaming n;
      n.name_start = folded.from[at];
      n.name_end = folded.from[*end];
      n.value_start = folded.from[value->start];
      n.value_end = folded.from[value->end];
      n.value = value_text(line, folded, *value);
      if (!passed.empty() && same_value_as_read(n.value, passed)) break;
      return n;
    }
  }
  return std::nullopt;
}

// A line folded both ways: its symbols as marks ("№elec_dens" a word after
// a mark), and, where that differs, as the letters and digits of their
// compatibility forms ("ⓔⓛⓔⓒ_ⓓⓔⓝⓢ", a value of superscript digits).
struct Foldings {
  FoldedLine marks;
  std::optional<FoldedLine> letters;

  explicit Foldings(std::string_view line) : marks(folded_line(line, SymbolForms::marks)) {
    FoldedLine other = folded_line(line, SymbolForms::letters);
    if (other.text != marks.text) letters = std::move(other);
  }

  std::optional<KeyNaming> names(std::string_view line, const KnownKey& key, size_t from,
                                 std::string_view passed = {}) const {
    if (std::optional<KeyNaming> n = named_in(line, marks, key, from, passed)) return n;
    if (letters) return named_in(line, *letters, key, from, passed);
    return std::nullopt;
  }
};

}  // namespace

std::optional<KeyNaming> names_key(std::string_view line, const KnownKey& key, size_t from) {
  if (from == 0 && opens_a_comment(line)) return std::nullopt;
  return Foldings(line).names(line, key, from);
}

namespace {

// `text` in single quotes, or in double quotes when it holds a single one,
// as a message shows it.
std::string quoted_line(std::string_view line) {
  const std::string shown = visible(trim_trailing(trim_leading(tabs_as_blanks(line))));
  const char mark = shown.find('\'') == std::string::npos ? '\'' : '"';
  return mark + shown + mark;
}

std::string plain_refusal(std::string_view line, const KeyNaming& n, const KeyAtStake& s) {
  const std::string key(s.key->key);
  if (s.key->value == KeyValue::none)
    return quoted_line(line) + " names the header " + key + ", while " + s.unread + "; write it as " + key +
           " from column 1";
  const std::string where = s.key->form == KeyForm::column_one ? ", from column 1" : "";
  return quoted_line(line) + " names " + key + " with the value " + visible(n.value) + ", while " + key + " " +
         s.unread + "; write it as a key line: " + key + " " + visible(n.value) + where;
}

}  // namespace

std::optional<std::string> refuse_named_key(std::string_view file, size_t number, std::string_view line,
                                            std::span<const KeyAtStake> at_stake, size_t from) {
  if (at_stake.empty() || from >= line.size() || (from == 0 && opens_a_comment(line))) return std::nullopt;
  // After a key line's own key and value, a comment ends what is read.
  const std::string_view read = from == 0 ? line : line.substr(0, from + before_comment(line.substr(from)).size());
  const Foldings foldings(read);
  for (const KeyAtStake& s : at_stake) {
    // The very value the key takes without its line is no loss: such a
    // naming is passed over, and a later one on the line still counts.
    const std::optional<KeyNaming> n = foldings.names(read, *s.key, from, s.default_value);
    if (!n) continue;
    const std::string at = std::string(file) + " line " + std::to_string(number) + ": ";
    if (from == 0)
      if (std::optional<std::string> account = mistyping_account(file, line, *s.key)) return at + *account;
    return at + plain_refusal(line, *n, s);
  }
  return std::nullopt;
}

}  // namespace kit
