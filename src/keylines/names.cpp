#include "keylines/names.hpp"

#include <algorithm>
#include <cstdint>

#include "keylines/file.hpp"
#include "keylines/slip.hpp"
#include "keylines/wrap.hpp"
#include "runtime/read.hpp"
#include "runtime/text.hpp"

namespace keylines {

// Only the comment marks themselves open a comment: a full-width "＃" is no
// comment mark.
bool opens_a_comment(std::string_view line) {
  size_t at = 0;
  for (TextCharacter c = character_at(line, at); c.size > 0 && shows_as_nothing_or_blank(c.code);
       c = character_at(line, at))
    at += c.size;
  return opens_comment_line(line.substr(at));
}

namespace {

// ---------------------------------------------------------------------------
// The bytes of a folded line.

bool is_letter(char b) { return (b >= 'a' && b <= 'z') || b == kOtherLetter; }
bool is_digit(char b) { return b >= '0' && b <= '9'; }
bool is_letter_or_digit(char b) { return is_letter(b) || is_digit(b); }

bool letter_at(std::string_view text, size_t at) { return at < text.size() && is_letter(text[at]); }
bool digit_at(std::string_view text, size_t at) { return at < text.size() && is_digit(text[at]); }

bool word_starts_at(std::string_view text, size_t at) { return at == 0 || !is_letter_or_digit(text[at - 1]); }

// Where the run of blanks and marks from `at` ends.
size_t after_marks(std::string_view text, size_t at) {
  while (at < text.size() && !is_letter_or_digit(text[at])) ++at;
  return at;
}

size_t word_end(std::string_view text, size_t at) {
  while (at < text.size() && text[at] != ' ') ++at;
  return at;
}

// Whether a folded word is one number in a plain or exponent form, as a key
// line takes it ("60", "-.5", "6e1", "6.0d-1"; not "29-31"). Its first
// character is a sign, a dot or a digit, so no spelt-out NaN or infinity
// comes here.
bool plain_or_exponent_number(std::string_view word) {
  double value = 0.0;
  return kit::parse_written_r8(word, value);
}

// Whether `rest` holds no letter or digit before a comment: marks only, up
// to a "#" or "!" that opens one ("parameters:  # start values").
bool nothing_but_marks(std::string_view rest) {
  for (const char c : rest) {
    if (c == '#' || c == '!') return true;
    if (is_letter_or_digit(c)) return false;
  }
  return true;
}

// Whether `rest` ends a key line after its value: nothing but marks, up to
// a word that opens a comment in any of the ways a comment line opens
// ("# the core", "// the core", "; the core", "-- the core").
bool ends_a_key_line(std::string_view rest) { return opens_comment_line(rest) || nothing_but_marks(rest); }

// Whether `rest` holds no letter or digit at all (no comment either).
bool only_marks(std::string_view rest) { return std::none_of(rest.begin(), rest.end(), is_letter_or_digit); }

// A list's counter: a word of up to three digits, one letter, or a Roman
// numeral of up to four letters ("1", "a", "o", "iv", "xii").
bool is_counter(std::string_view word) {
  constexpr size_t kMostDigits = 3, kMostNumeralLetters = 4;
  if (std::all_of(word.begin(), word.end(), is_digit)) return word.size() <= kMostDigits;
  if (word.size() == 1) return is_letter(word[0]);
  return word.size() <= kMostNumeralLetters && word.find_first_not_of("ivxlc") == std::string_view::npos;
}

// Where a markup tag that opens at `at` ends ("<p>", "</li>", "<code>",
// "<td class=x>"): one past its ">"; npos where no tag opens there.
size_t markup_tag_end(std::string_view text, size_t at) {
  if (at >= text.size() || text[at] != '<') return std::string_view::npos;
  const size_t close = text.find_first_of("<>", at + 1);
  if (close == std::string_view::npos || text[close] != '>' || close == at + 1) return std::string_view::npos;
  return close + 1;
}

// Whether the text before a word holds nothing but marks, markup tags and a
// list's counters: the word opens the line.
bool only_marks_and_counters(std::string_view before) {
  for (size_t i = 0; i < before.size();) {
    if (const size_t tag = markup_tag_end(before, i); tag != std::string_view::npos) {
      i = tag;
    } else if (!is_letter_or_digit(before[i])) {
      ++i;
    } else {
      const size_t start = i;
      while (i < before.size() && is_letter_or_digit(before[i])) ++i;
      if (!is_counter(before.substr(start, i - start))) return false;
    }
  }
  return true;
}

// Whether the word at `at` is glued to a word before it by a mark that
// joins the parts of one name: "_", "-", ".", "/" or "\" with a letter or a
// digit before it ("cs_elec_dens", "run-elec", "data/run3/background").
bool glued_to_a_word_before(std::string_view text, size_t at) {
  if (at < 2) return false;
  const char joiner = text[at - 1];
  const bool joins = joiner == '_' || joiner == '-' || joiner == '.' || joiner == '/' || joiner == '\\';
  return joins && is_letter_or_digit(text[at - 2]);
}

// ---------------------------------------------------------------------------
// The key's name, and the slips by which the line's letters may write it.

struct KeyName {
  std::string letters;            // its small letters and digits, without the underscores
  std::vector<bool> gap_before;   // gap_before[i]: an underscore stands before letters[i]
  bool loose = false;             // kShortestLooseName letters or more

  explicit KeyName(std::string_view key) {
    bool gap = false;
    for (const char c : key_name(key)) {
      if (c == '_') {
        gap = true;
        continue;
      }
      letters += kit::small_letter(c);
      gap_before.push_back(gap && letters.size() > 1);  // an underscore before the first letter parts nothing
      gap = false;
    }
    loose = letters.size() >= kShortestLooseName;
  }

  size_t size() const { return letters.size(); }

  // Whether letter i stands alone between underscores or the name's ends
  // (the "n" of "n_std", the "q" of "q_max"): such a letter is a word of
  // its own, and changed or dropped it would make the name another ("x
  // std", "I max", "std").
  bool lone(size_t i) const {
    const bool gap_after = i + 1 == size() || gap_before[i + 1];
    return (i == 0 || gap_before[i]) && gap_after && size() > 1;
  }
};

// Where a name written from a place of the line ends, and how many slips
// it took.
struct NameEnd {
  size_t at = 0;  // the folded byte after the name
  uint8_t slips = 0;
};

// The most slips a name may take where it opens the line; elsewhere it
// takes none.
constexpr uint8_t kMostSlips = 1;

// The ends of `name` written from byte `at` of the folded line with at most
// `most_slips` slips, fewest slips first. The slips are counted by an
// alignment of the name's letters with the line's: state (i, j) is the
// first i letters of the name written in the line's bytes [at, at + j).
class NameAlignment {
 public:
  NameAlignment(const KeyName& name, const FoldedLine& folded, size_t at, uint8_t most_slips)
      : name_(name), folded_(folded), text_(folded.text), at_(at), most_(most_slips),
        span_(std::min(text_.size() - at, longest_written(name.size()))),
        slips_((name.size() + 1) * (span_ + 1), kTooMany) {}

  std::vector<NameEnd> ends() {
    slips(0, 0) = 0;
    for (size_t j = 0; j <= span_; ++j)
      for (size_t i = 0; i <= name_.size(); ++i)
        if (slips(i, j) <= most_) step(i, j, slips(i, j));
    std::vector<NameEnd> found;
    for (size_t j = 1; j <= span_; ++j) {
      const uint8_t s = slips(name_.size(), j);
      if (s > most_) continue;
      found.push_back({at_ + j, s});
      if (s == 0 && name_.loose && most_ > 0) add_letters_at_end(at_ + j, found);
    }
    std::stable_sort(found.begin(), found.end(), [](const NameEnd& a, const NameEnd& b) { return a.slips < b.slips; });
    return found;
  }

 private:
  static constexpr uint8_t kTooMany = 0xFF;

  // The bytes a name of n letters may take in a line, its blanks and marks
  // counted: enough for every letter parted from the next by a few.
  static size_t longest_written(size_t n) { return 4 * n + 16; }

  uint8_t& slips(size_t i, size_t j) { return slips_[i * (span_ + 1) + j]; }

  void relax(size_t i, size_t j, uint8_t s) {
    if (j <= span_ && s <= most_ && s < slips(i, j)) slips(i, j) = s;
  }

  void step(size_t i, size_t j, uint8_t s) {
    const size_t n = name_.size();
    const bool letter_may_slip = i < n && name_.loose && !name_.lone(i);
    if (letter_may_slip) relax(i + 1, j, s + 1);  // a letter dropped
    if (j == span_) return;
    const size_t t = at_ + j;
    const char b = text_[t];
    if (!is_letter_or_digit(b)) {
      // Blanks and marks inside the name: an underscore written so, or a
      // slip where the name has none. Before and after the name they are no
      // part of it.
      if (i == 0 || i == n) return;
      relax(i, after_marks(text_, t) - at_, s + (name_.gap_before[i] ? 0 : 1));
      return;
    }
    if (i < n && b == name_.letters[i]) relax(i + 1, j + 1, s);
    if (is_digit(b)) {
      if (i == 0) relax(0, j + 1, s + 1);  // a digit glued before the name
      return;
    }
    const bool other_script = folded_.other_script[t];
    // A letter struck in: one of another layout anywhere, a Latin one
    // inside a long name (letters added after its end count apart).
    if (other_script || (name_.loose && i < n)) relax(i, j + 1, s + 1);
    // A letter changed: for one of another layout, or in a long name.
    if (i < n && b != name_.letters[i] && !name_.lone(i) && (other_script || name_.loose)) relax(i + 1, j + 1, s + 1);
    // Two neighbours swapped.
    if (letter_may_slip && i + 1 < n && !name_.lone(i + 1) && !name_.gap_before[i + 1] && t + 1 < text_.size() &&
        b == name_.letters[i + 1] && text_[t + 1] == name_.letters[i] && b != text_[t + 1])
      relax(i + 2, j + 2, s + 1);
  }

  // Letters added at the end of a long name written as one word
  // ("elec_density"): the Latin letters glued after it, one slip. Across a
  // blank the last word is a word of its own ("file index" is no file_in:).
  void add_letters_at_end(size_t end, std::vector<NameEnd>& found) const {
    if (text_.substr(at_, end - at_).find(' ') != std::string_view::npos) return;
    size_t k = end;
    while (k < text_.size() && text_[k] >= 'a' && text_[k] <= 'z' && !folded_.other_script[k]) ++k;
    if (k > end) found.push_back({k, 1});
  }

  const KeyName& name_;
  const FoldedLine& folded_;
  std::string_view text_;
  size_t at_;
  uint8_t most_;
  size_t span_;
  std::vector<uint8_t> slips_;
};

// ---------------------------------------------------------------------------
// The value after the name.

// Where a name stands in the line, as its value is judged.
struct NamePlace {
  size_t end = 0;           // the folded byte after the name
  bool short_name = false;  // fewer than kShortestLooseName letters
  bool opens_line = false;  // behind nothing but marks and a list's counter
  bool slipped = false;     // written with a slip: then the value ends the line
};

// The folded bytes [start, end) of a value.
struct ValueSpan {
  size_t start = 0, end = 0;
  bool reads = true;  // every number in a plain or exponent form
  bool more = false;  // words or a unit follow the value where a name written whole opens the line
};

// Where the words from `from` on end: at a word that opens a comment ("#",
// "!"), or at the line's end.
size_t comment_start(std::string_view text, size_t from) {
  for (size_t i = from; i < text.size(); ++i)
    if ((text[i] == '#' || text[i] == '!') && (i == 0 || text[i - 1] == ' ')) return i;
  return text.size();
}

// Where what a line gives from `from` on ends: before a comment, without
// the blanks, closing markup tags and the marks of markup, tables and
// lists that close the line ("0.5</p>", "cs118 |", "0.5**").
size_t content_end(std::string_view text, size_t from) {
  static constexpr std::string_view kClosingMarks = " |*`_~,;";
  size_t end = comment_start(text, from);
  for (;;) {
    while (end > from && kClosingMarks.find(text[end - 1]) != std::string_view::npos) --end;
    // A closing tag: letters between "</" and ">".
    if (end < from + 4 || text[end - 1] != '>') return end;
    size_t letters = end - 1;
    while (letters > from && is_letter(text[letters - 1])) --letters;
    if (letters == end - 1 || letters < from + 2 || text.substr(letters - 2, 2) != "</") return end;
    end = letters - 2;
  }
}

// Whether words, a unit or a table's next cell follow a value that ends at
// `from`: a letter or a digit before the line's content ends.
bool words_after_value(std::string_view text, size_t from) {
  const size_t end = content_end(text, from);
  return end > from && std::any_of(text.begin() + static_cast<std::ptrdiff_t>(from),
                                   text.begin() + static_cast<std::ptrdiff_t>(end), is_letter_or_digit);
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

// Whether the letters at [i, i + strokes) stand for the colon after the
// name: after a long name any letter; after a shorter one a letter typed on
// or beside the colon's key ("fil 1", "fi l 1"), or one glued between the
// name and a digit ("fiz1"), so that "Fig. 3" names no key.
bool stands_for_colon(std::string_view line, const FoldedLine& folded, const NamePlace& name, size_t i,
                      size_t strokes) {
  if (!name.short_name) return true;
  if (typed_for_the_colon(character_at(line, folded.from[i]).code)) return true;
  return i == name.end && digit_at(folded.text, i + strokes);
}

// Passes `i` over the letters there that stand for the colon, where none
// did before (`taken`): one letter for the colon at the most. false where
// they are none such.
bool pass_colon_letter(std::string_view line, const FoldedLine& folded, const NamePlace& name, size_t& i,
                       bool& taken) {
  const size_t strokes = colon_strokes(line, folded, i);
  if (taken || strokes == 0 || !stands_for_colon(line, folded, name, i, strokes)) return false;
  taken = true;
  i += strokes;
  return true;
}

// The number words from `at`, one after the other, each up to its last
// letter or digit. Each word must be a number as a key line takes it;
// where the name opens the line a word with no letter that starts as a
// number is a number mistyped ("0,5", "29-31"). A word with letters ends
// the value ("30 A"), and is none where it comes first ("0.01.dat").
std::optional<ValueSpan> numbers_from(std::string_view text, size_t at, bool opens_line) {
  ValueSpan v{at, at, true};
  for (size_t i = at; i < text.size() && number_starts(text, i);) {
    size_t end = word_end(text, i);
    while (end > i && !is_letter_or_digit(text[end - 1])) --end;
    const std::string_view word = text.substr(i, end - i);
    if (!plain_or_exponent_number(word)) {
      if (!opens_line || std::any_of(word.begin(), word.end(), is_letter)) break;
      v.reads = false;
    }
    v.end = end;
    i = kit::word_from(text, word_end(text, i)).start;
  }
  if (v.end == v.start) return std::nullopt;
  return v;
}

// Where a number starts after the name: after characters that are no
// letter or digit, among which one letter may stand for the colon
// (stands_for_colon). A sign glued to the name stands for its colon
// ("elec_dens-0.5"). Where the name does not open the line the value is
// parted from it by a blank or a mark.
std::optional<size_t> number_start_after(std::string_view line, const FoldedLine& folded, const NamePlace& name,
                                         size_t from) {
  const std::string_view text = folded.text;
  bool colon_letter = false, parted = false;
  size_t i = from;
  if (i == name.end && i < text.size() && (text[i] == '-' || text[i] == '+') && name.opens_line) {
    ++i;
    parted = true;
  }
  while (i < text.size() && !number_starts(text, i)) {
    if (is_letter(text[i])) {
      if (!pass_colon_letter(line, folded, name, i, colon_letter)) return std::nullopt;
    } else {
      parted = true;
      ++i;
    }
  }
  if (i >= text.size()) return std::nullopt;
  if (!name.opens_line && !parted) return std::nullopt;
  return i;
}

// Where a name (a file's) starts after the key's name: after characters
// that are no letter or digit, among which a letter for the colon must
// stand apart from the value ("file_inl sphere.dat"): a word glued to the
// name is a longer word ("file_inputs.dat").
std::optional<size_t> word_start_after(std::string_view line, const FoldedLine& folded, const NamePlace& name,
                                       size_t from) {
  const std::string_view text = folded.text;
  bool colon_letter = false;
  size_t i = from;
  for (;;) {
    i = after_marks(text, i);
    if (i >= text.size()) return std::nullopt;
    // Letters glued to a digit start the value ("file: x2.dat").
    if (digit_at(text, i + colon_strokes(line, folded, i)) || !pass_colon_letter(line, folded, name, i, colon_letter))
      return i == name.end ? std::nullopt : std::optional<size_t>(i);
  }
}

// A name after the key's name (word_start_after): one word, and nothing
// after it but marks or a comment.
std::optional<ValueSpan> word_after(std::string_view line, const FoldedLine& folded, const NamePlace& name,
                                    size_t from) {
  const std::string_view text = folded.text;
  const std::optional<size_t> start = word_start_after(line, folded, name, from);
  if (!start) return std::nullopt;
  // After a name written with a slip, a mark that joins the parts of one
  // name makes the two one word ("file_inputs.dat" is no file_in: with the
  // value "dat").
  if (name.slipped && glued_to_a_word_before(text, *start)) return std::nullopt;
  const size_t end = word_end(text, *start);
  if (!nothing_but_marks(text.substr(end))) return std::nullopt;
  return ValueSpan{*start, end, true};
}

// Nothing after a header's name but marks, a comment and one letter for
// its colon ("Geometriesl").
bool nothing_after_header(std::string_view line, const FoldedLine& folded, const NamePlace& name, size_t from) {
  const std::string_view text = folded.text;
  bool colon_letter = false;
  for (size_t i = from; i < text.size();) {
    if (text[i] == '#' || text[i] == '!') return true;
    if (!is_letter_or_digit(text[i])) ++i;
    else if (!pass_colon_letter(line, folded, name, i, colon_letter)) return false;
  }
  return true;
}

// The value on the line from folded byte `from`, as the key takes one; a
// name written with a slip must end the line with it.
std::optional<ValueSpan> value_from(std::string_view line, const FoldedLine& folded, const NamePlace& name,
                                    const KnownKey& key, size_t from) {
  std::optional<ValueSpan> v;
  switch (key.value) {
    case KeyValue::numbers:
      if (const std::optional<size_t> start = number_start_after(line, folded, name, from))
        v = numbers_from(folded.text, *start, name.opens_line);
      break;
    case KeyValue::name: v = word_after(line, folded, name, from); break;
    case KeyValue::none:
      // Nothing but marks follows a header, whatever its name's slips.
      if (nothing_after_header(line, folded, name, from)) return ValueSpan{name.end, name.end, true};
      return std::nullopt;
  }
  if (v && name.slipped && !ends_a_key_line(std::string_view(folded.text).substr(v->end))) return std::nullopt;
  return v;
}

// The longest start of the word at `at` that is one number as a key line
// takes it ("0.5" of "0.5Å", "1" of "1st", "0.5" of "0.5,e/A3"); `at`
// where none is, or where the word is a file's name, a number with an
// extension ("0.01.dat").
size_t number_prefix_end(std::string_view text, size_t at) {
  for (size_t end = word_end(text, at); end > at; --end) {
    if (!plain_or_exponent_number(text.substr(at, end - at))) continue;
    const bool extension = (text[end - 1] == '.' && letter_at(text, end)) ||
                           (end < text.size() && text[end] == '.' && letter_at(text, end + 1));
    return extension ? at : end;
  }
  return at;
}

// The numbers from `at` as where the name opens the line (numbers_from), or
// else the number the word there starts with (number_prefix_end).
ValueSpan numbers_or_prefix(std::string_view text, size_t at) {
  if (std::optional<ValueSpan> v = numbers_from(text, at, true)) return *v;
  return {at, number_prefix_end(text, at), true};
}

// Whether the name is the first part of a longer word: glued to a letter
// by "_", "-", ".", "/" or "\" ("file_in" is no file:, "number_shapes" no
// number:), or to a digit by "_", "/" or "\" (a file's name,
// "background_0.01.dat"); a sign or a dot before a number may stand for
// the colon ("elec_dens-0.5").
bool continues_as_a_longer_name(std::string_view text, size_t name_end) {
  if (name_end + 1 >= text.size()) return false;
  const char joiner = text[name_end];
  const bool joins_a_name = joiner == '_' || joiner == '/' || joiner == '\\';
  const bool joins_a_letter = joins_a_name || joiner == '-' || joiner == '.';
  return (joins_a_letter && letter_at(text, name_end + 1)) || (joins_a_name && digit_at(text, name_end + 1));
}

// Where a number starts after one word of letters that follows the name,
// parted from it ("im_angle from 0 to 90", "q_max is 0.5"): a name that
// opens the line and goes on with a word and a number is a setting
// written as words. Two words ("number of beads 4169") make a sentence.
std::optional<size_t> number_after_one_word(std::string_view text, size_t name_end, size_t from) {
  const size_t word = after_marks(text, from);
  if (word == name_end || !letter_at(text, word)) return std::nullopt;
  size_t i = word;
  while (letter_at(text, i)) ++i;
  if (digit_at(text, i)) return std::nullopt;
  while (i < text.size() && !is_letter_or_digit(text[i]) && !number_starts(text, i)) ++i;
  if (i >= text.size() || !number_starts(text, i)) return std::nullopt;
  return i;
}

// The value after a name written whole that opens the line, as its key
// takes one: for a key of numbers the numbers that follow the name, or one
// word after it (or the start of a word that glues a unit or a table's next
// cell to its number, "0.5" of "0.5Å" or of "0.5,e/A3"); for a key of a
// name the first word.
// Whatever follows it up to a comment is `more`: the line names the key
// all the same.
std::optional<ValueSpan> value_after_whole_name(std::string_view line, const FoldedLine& folded,
                                                const NamePlace& name, const KnownKey& key, size_t from) {
  const std::string_view text = folded.text;
  std::optional<ValueSpan> v;
  if (key.value == KeyValue::numbers) {
    std::optional<size_t> start = number_start_after(line, folded, name, from);
    if (!start) start = number_after_one_word(text, name.end, from);
    if (!start) return std::nullopt;
    v = numbers_or_prefix(text, *start);
  } else if (key.value == KeyValue::name) {
    const std::optional<size_t> start = word_start_after(line, folded, name, from);
    if (!start) return std::nullopt;
    size_t end = word_end(text, *start);
    while (end > *start && !is_letter_or_digit(text[end - 1])) --end;
    v = ValueSpan{*start, end, true};
  }
  if (!v || v->end == v->start) return std::nullopt;
  v->more = words_after_value(text, v->end);
  return v;
}

// Where a note in brackets after the name ends ("(core)", "[e/A3]", "<deg>",
// "{a.u.}"): one group, blanks before it; nullopt where none follows.
std::optional<size_t> after_note(std::string_view text, size_t at) {
  static constexpr std::string_view kOpening = "([{<", kClosing = ")]}>";
  const size_t open = kit::word_from(text, at).start;
  if (open >= text.size()) return std::nullopt;
  const size_t kind = kOpening.find(text[open]);
  if (kind == std::string_view::npos) return std::nullopt;
  const size_t close = text.find(kClosing[kind], open + 1);
  if (close == std::string_view::npos) return std::nullopt;
  return close + 1;
}

// The value that opens a wrapped line, after nothing but marks ("0.5",
// ": 0.5", "= 0.5 e/A3"): numbers (or the number a word starts with,
// "0.3" of "0.3e/A3"), or for a name its first word; `more` where anything
// but marks or a comment follows it.
std::optional<ValueSpan> value_opening(const FoldedLine& next, const KnownKey& key) {
  const std::string_view text = next.text;
  if (key.value == KeyValue::none) return std::nullopt;
  size_t i = 0;
  while (i < text.size() && !is_letter_or_digit(text[i]) && !number_starts(text, i)) {
    if (text[i] == '#' || text[i] == '!') return std::nullopt;
    ++i;
  }
  if (i >= text.size()) return std::nullopt;
  std::optional<ValueSpan> v;
  if (key.value == KeyValue::numbers) {
    if (!number_starts(text, i)) return std::nullopt;
    v = numbers_or_prefix(text, i);
    if (v->end == v->start) return std::nullopt;
  } else {
    v = ValueSpan{i, word_end(text, i), true};
  }
  v->more = !nothing_but_marks(text.substr(v->end));
  return v;
}

// The value as written, with a digit or a mark of another form in its
// plain one ("0.5" of "０．５", of "٠٫٥"), and every other character as the
// line holds it.
std::string value_as_written(std::string_view line, const FoldedLine& folded, const ValueSpan& v) {
  std::string out;
  for (size_t i = v.start; i < v.end; ++i) {
    const std::string_view character = line.substr(folded.from[i], folded.from[i + 1] - folded.from[i]);
    const char b = folded.text[i];
    const bool plain = (is_digit(b) || (b > ' ' && b < 0x7F && !is_letter(b))) && character != std::string_view(&b, 1);
    if (plain) {
      out += b;
      continue;
    }
    // A character folded into several bytes is written once.
    if (i > v.start && folded.from[i] == folded.from[i - 1]) continue;
    out += character;
  }
  return out;
}

KeyNaming naming_at(const FoldedLine& folded, size_t name_start, size_t name_end, std::string_view value_line,
                    const FoldedLine& value_folded, const ValueSpan& v) {
  KeyNaming n;
  n.name_start = folded.from[name_start];
  n.name_end = folded.from[name_end];
  n.value_start = value_folded.from[v.start];
  n.value_end = value_folded.from[v.end];
  n.value = value_as_written(value_line, value_folded, v);
  n.value_reads = v.reads;
  n.rest = n.value;
  return n;
}

// Whether everything a line gives after a name reads as `value`, number
// for number or word for word, a comma closing a word aside ("0, 0, 0" is
// "0 0 0").
bool reads_as(std::string_view rest, std::string_view value) {
  std::string words;
  for (kit::WordSpan w = kit::word_from(rest, 0); w.size > 0; w = kit::word_from(rest, w.end()))
    words += std::string(kit::without_closing_comma(rest.substr(w.start, w.size))) + " ";
  return same_value_as_read(words, value);
}

// The line a value may be wrapped onto, folded where it may hold one (it
// is no comment line).
struct NextLine {
  WrappedLine line;
  std::optional<FoldedLine> folded;
  explicit NextLine(const WrappedLine& wrapped) : line(wrapped) {
    if (!line.text.empty() && !opens_a_comment(line.text)) folded = folded_line(line.text);
  }
};

// ---------------------------------------------------------------------------
// Where a key stands with a value.

class NamingSearch {
 public:
  NamingSearch(std::string_view line, const FoldedLine& folded, const KnownKey& key, const NextLine& next)
      : line_(line), folded_(folded), text_(folded.text), key_(key), name_(key.key), next_(next) {}

  // The first naming at or after the line's byte `from` whose value does
  // not read as `passed` (the key's very default: such a naming loses
  // nothing, and the search goes on).
  std::optional<KeyNaming> first(size_t from, std::string_view passed) {
    for (size_t at = 0; at < text_.size(); ++at) {
      if (folded_.from[at] < from || !is_letter_or_digit(text_[at]) || !word_starts_at(text_, at)) continue;
      const bool opens_line = only_marks_and_counters(text_.substr(0, at));
      if (!opens_line && (key_.value == KeyValue::none || !letter_at(text_, at) || glued_to_a_word_before(text_, at)))
        continue;
      const uint8_t most = opens_line ? kMostSlips : 0;
      for (const NameEnd& end : NameAlignment(name_, folded_, at, most).ends()) {
        const NamePlace place{end.at, !name_.loose, opens_line, end.slips > 0};
        std::optional<KeyNaming> n = value_of(at, place);
        if (!n) continue;
        if (!passed.empty() && reads_as(n->rest, passed)) break;
        return n;
      }
    }
    return std::nullopt;
  }

 private:
  // The naming whose name stands at [at, place.end): its value on the line,
  // after a note in brackets, or on the wrapped line. A name written whole
  // that opens the line names its key whatever follows its value.
  std::optional<KeyNaming> value_of(size_t at, const NamePlace& place) {
    const auto on_line = [&](const ValueSpan& v) { return naming_at(folded_, at, place.end, line_, folded_, v); };
    const std::optional<size_t> note = after_note(text_, place.end);
    if (place.opens_line && !place.slipped && !continues_as_a_longer_name(text_, place.end)) {
      // A note in brackets is passed over first ("background (cm-1): 0.01").
      for (const size_t from : {note.value_or(place.end), place.end})
        if (std::optional<ValueSpan> v = value_after_whole_name(line_, folded_, place, key_, from))
          return with_wrapped_rest(with_rest(on_line(*v), *v));
    }
    if (std::optional<ValueSpan> v = value_from(line_, folded_, place, key_, place.end)) return on_line(*v);
    if (note)
      if (std::optional<ValueSpan> v = value_from(line_, folded_, place, key_, *note)) return on_line(*v);
    if (!place.opens_line || !only_marks(text_.substr(note.value_or(place.end)))) return std::nullopt;
    const std::optional<ValueSpan> v = value_on_next_line();
    if (!v) return std::nullopt;
    KeyNaming n = naming_at(folded_, at, place.end, next_.line.text, *next_.folded, *v);
    std::string value = n.value;
    return wrapped(std::move(n), std::move(value), *v);
  }

  // A naming whose value, or the rest of it, `value`, opens the wrapped line
  // (v, in the folded bytes of that line).
  KeyNaming wrapped(KeyNaming n, std::string value, const ValueSpan& v) const {
    n.on_next_line = true;
    n.wrapped_alone = !v.more;
    n.wrapped_value = std::move(value);
    n.wrapped_text = std::string(next_.line.text);
    n.wrapped_value_end = next_.folded->from[v.end];
    n.wrapped_number = next_.line.number;
    return n;
  }

  // The value that opens the wrapped line (value_opening); nullopt for none.
  std::optional<ValueSpan> value_on_next_line() const {
    return next_.folded ? value_opening(*next_.folded, key_) : std::nullopt;
  }

  // A name written whole that opens the line with fewer numbers than its
  // key takes, and nothing after them ("rotate 0 0"): where the wrapped line
  // opens with numbers, the rest of the value went down onto it ("90
  // degrees"), and the naming is of all of them.
  KeyNaming with_wrapped_rest(KeyNaming n) {
    const bool all_given = value_words(n.value, 0).size() >= key_.numbers;
    if (key_.value != KeyValue::numbers || n.more_than_value || all_given) return n;
    const std::optional<ValueSpan> v = value_on_next_line();
    if (!v) return n;
    const KeyNaming rest = naming_at(folded_, 0, 0, next_.line.text, *next_.folded, *v);
    n.given = n.value;
    n.value += " " + rest.value;
    n.rest = n.value;
    n.value_reads = n.value_reads && rest.value_reads;
    return wrapped(std::move(n), rest.value, *v);
  }

  // A naming whose rest runs on from its value to the line's content end.
  KeyNaming with_rest(KeyNaming n, const ValueSpan& v) const {
    n.more_than_value = v.more;
    n.rest = value_as_written(line_, folded_, ValueSpan{v.start, std::max(v.end, content_end(text_, v.end))});
    return n;
  }

  std::string_view line_;
  const FoldedLine& folded_;
  std::string_view text_;
  const KnownKey& key_;
  KeyName name_;
  const NextLine& next_;
};

// A line folded both ways: its symbols as marks ("№elec_dens" a word after
// a mark), and, where that differs, as the letters of their compatibility
// forms ("ⓔⓛⓔⓒ_ⓓⓔⓝⓢ").
struct Foldings {
  FoldedLine marks;
  std::optional<FoldedLine> letters;
  NextLine next;

  Foldings(std::string_view line, const WrappedLine& next_line)
      : marks(folded_line(line, SymbolForms::marks)), next(next_line) {
    FoldedLine other = folded_line(line, SymbolForms::letters);
    if (other.text != marks.text) letters = std::move(other);
  }

  std::optional<KeyNaming> names(std::string_view line, const KnownKey& key, size_t from,
                                 std::string_view passed = {}) const {
    if (std::optional<KeyNaming> n = NamingSearch(line, marks, key, next).first(from, passed)) return n;
    if (letters) return NamingSearch(line, *letters, key, next).first(from, passed);
    return std::nullopt;
  }
};

// ---------------------------------------------------------------------------
// The refusal.

// The line as a message quotes it, without the blanks around it.
std::string quoted_line(std::string_view line) {
  return quoted(kit::trim_trailing(kit::trim_leading(kit::tabs_as_blanks(line))));
}

std::string plain_refusal(std::string_view line, size_t number, const KeyNaming& n, const KeyAtStake& s) {
  const std::string key(s.key->key), names = quoted_line(line) + " names ";
  if (s.key->value == KeyValue::none)
    return names + "the header " + key + ", while " + s.unread + "; write it as " + key + " from column 1";
  const std::string value = kit::visible(n.value), unread = ", while " + key + " " + s.unread + "; ";
  const std::string where = s.key->form == KeyForm::column_one ? ", from column 1" : "";
  if (n.on_next_line) {
    // Only a line that reads as the key takes it is proposed (not "my body",
    // which may be one name, nor "points_profile: 2026-12-03").
    const bool whole = joined_line_reads(*s.key, s.key->numbers, n.given, n);
    return names + key + (n.given.empty() ? "" : " with " + kit::visible(n.given)) + ", and line " +
           std::to_string(n.wrapped_number == 0 ? number + 1 : n.wrapped_number) + " " +
           wrapped_holds(n, n.given.empty()) + unread + "write them as one key line" +
           (whole ? ": " + key + " " + value + where : std::string());
  }
  if (n.more_than_value)
    return names + key + " with " + kit::visible(n.rest) + unread + "write " + key +
           " and its value alone as a key line" + where;
  const std::string named = names + key + " with the value " + value + unread;
  if (!n.value_reads) return named + value + " is not a number in a plain or exponent form (60, 60.0, 6e1, 6.0d1)";
  return named + "write it as a key line: " + key + " " + value + where;
}

}  // namespace

std::string wrapped_holds(const KeyNaming& n, bool its_value) {
  const std::string part = (its_value ? "its value " : "") + kit::visible(n.wrapped_value);
  if (n.wrapped_alone) return "holds " + part + " alone";
  return "opens with " + part + " (" + quoted_line(n.wrapped_text) + ")";
}

std::optional<KeyNaming> names_key(std::string_view line, const KnownKey& key, size_t from, WrappedLine next) {
  if (from == 0 && opens_a_comment(line)) return std::nullopt;
  return Foldings(line, next).names(line, key, from);
}

std::optional<std::string> refuse_named_key(std::string_view file, size_t number, std::string_view line,
                                            std::span<const KeyAtStake> at_stake, size_t from, WrappedLine next) {
  if (at_stake.empty() || from >= line.size() || (from == 0 && opens_a_comment(line))) return std::nullopt;
  // After a key line's own key and value, a comment ends what is read.
  const std::string_view read = from == 0 ? line : line.substr(0, from + before_comment(line.substr(from)).size());
  const Foldings foldings(read, next);
  // The first name in the line wins, and of names that start at one place
  // the longest ("File in, sphere.dat" names file_in:, not file:).
  const KeyAtStake* named = nullptr;
  std::optional<KeyNaming> naming;
  for (const KeyAtStake& s : at_stake) {
    // The very value the key takes without its line is no loss: such a
    // naming is passed over, and a later one on the line still counts.
    std::optional<KeyNaming> n = foldings.names(read, *s.key, from, s.default_value);
    const bool first = n && (!naming || n->name_start < naming->name_start ||
                             (n->name_start == naming->name_start && n->name_end > naming->name_end));
    if (!first) continue;
    named = &s;
    naming = std::move(n);
  }
  if (!naming) return std::nullopt;
  const std::string at = std::string(file) + " line " + std::to_string(number) + ": ";
  if (from == 0 && !naming->on_next_line)
    if (std::optional<std::string> account = mistyping_account(file, line, *named->key)) return at + *account;
  return at + plain_refusal(line, number, *naming, *named);
}

}  // namespace keylines
