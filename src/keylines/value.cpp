#include "keylines/value.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <limits>
#include <span>
#include <type_traits>

#include "keylines/after_number.hpp"
#include "keylines/fold.hpp"
#include "keylines/keyline.hpp"
#include "runtime/files.hpp"
#include "runtime/format.hpp"
#include "runtime/read.hpp"
#include "runtime/stop.hpp"
#include "runtime/text.hpp"

namespace keylines {

namespace {

// The byte at which a line is cut to `width` columns: `width`, or the start
// of the character that would be split there, so that the cut never leaves
// a part of a character ("のり" cut in its middle byte would leave bytes a
// reader takes for "¹" or "³"). In a file read as Windows-1252 each byte is
// a character, and none is split.
size_t cut_at_character(std::string_view line, size_t width) {
  if (width >= line.size()) return width;
  constexpr size_t kLongestCharacter = 4;  // bytes of a UTF-8 sequence
  for (size_t back = 1; back < kLongestCharacter && back <= width; ++back)
    if (character_at(line, width - back).size > back) return width - back;
  return width;
}

}  // namespace

KeyLine split_key_line(std::string_view line, size_t width, size_t number, Stop stop) {
  const std::string whole = kit::tabs_as_blanks(line);
  std::string l = kit::fixed(std::string_view(whole).substr(0, cut_at_character(whole, width)), width);
  KeyLine k;
  k.number = number;
  k.stop = stop;
  if (l.empty() || l[0] == ' ') return k;
  const size_t blank = l.find(' ');
  if (blank == std::string::npos) {
    k.key = l;
    return k;
  }
  // A comment after the key is blanked: it gives no value, and the words
  // before it keep their columns.
  const size_t comment = blank + 1 + before_comment(std::string_view(l).substr(blank + 1)).size();
  std::fill(l.begin() + static_cast<std::ptrdiff_t>(comment), l.end(), ' ');
  k.key = l.substr(0, blank);
  k.rest = l.substr(blank + 1);
  if (blank + 1 < whole.size()) k.whole_rest = std::string(before_comment(std::string_view(whole).substr(blank + 1)));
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

void refuse(const KeyLine& k, std::string_view text) {
  kit::check(k.stop != nullptr, "a key line read for its value has its reader's stop");
  k.stop(kit::configure_line_lead(k.number) + std::string(text));
  kit::check_failed("the reader's stop returned");  // not reached: the stop ends the run
}

namespace {

// Words of one text as it parts them: one blank for a run of blanks and
// tabs, none where it glues them ("0.50(2)"), and any other character that
// parts them as written (a no-break space, a control, a byte Windows-1252
// leaves undefined), for visible() to name: "1\x811", not "1 1".
std::string joined_as_written(std::span<const std::string_view> words) {
  std::string text(words.empty() ? std::string_view() : words.front());
  for (size_t i = 1; i < words.size(); ++i) {
    for (const char* c = words[i - 1].data() + words[i - 1].size(); c != words[i].data(); ++c) {
      if (!kit::is_blank_or_tab(*c)) text += *c;
      else if (text.back() != ' ') text += ' ';
    }
    text += words[i];
  }
  return text;
}

// The unit of the key's quantity, at its scale or another, that the word w
// of `text` is, and no more ("°", "°,", "Å", "㎭"): it may follow each
// number of a key of several, where another scale stops the run.
std::optional<WrittenUnit> unit_of_the_keys_quantity(std::string_view text, const kit::WordSpan& w, Unit unit) {
  if (!takes_a_unit(unit)) return std::nullopt;
  const std::optional<WrittenUnit> written = unit_at(text, w.start, w.end(), unit);
  if (!written || written->end != w.end() || fit_of(*written, unit) == UnitFit::other_quantity) return std::nullopt;
  return written;
}

// The words of `text` from byte `from`, up to `most` of them, a unit glued
// to a number a word of its own (value_word_from).
std::vector<std::string_view> words_from(std::string_view text, size_t from, size_t most, Unit unit = Unit::none) {
  std::vector<std::string_view> words;
  for (kit::WordSpan w = value_word_from(text, from, unit); w.size > 0 && words.size() < most;
       w = value_word_from(text, w.end(), unit))
    words.push_back(text.substr(w.start, w.size));
  return words;
}

// The key and its line as written up to the end of `w`.
std::string written(const KeyLine& k, const kit::WordSpan& w) {
  return k.key + " " + std::string(std::string_view(k.rest).substr(0, w.end()));
}

// A word that reaches the last column of the line's width may go on past
// it: the run cannot know it whole.
void refuse_word_at_width(const KeyLine& k, const kit::WordSpan& w) {
  if (w.end() < k.rest.size()) return;
  const size_t width = k.key.size() + 1 + k.rest.size();
  refuse(k, written(k, w) + " runs to column " + std::to_string(width) + ", the last column read");
}

// The value word of a key line as the line holds it: its first word after
// the key's blank, "" when that part of the line is blank. A word the value
// window would cut stops the run naming the key and the line as written:
// one after two or more blanks that is longer than the window leaves, or
// one that runs to column W.
std::string_view value_written(const KeyLine& k) {
  const kit::WordSpan w = value_word_from(k.rest, 0, k.unit);
  if (w.size == 0) return {};
  refuse_word_at_width(k, w);
  // The window is the start of the rest: the word must end inside it.
  if (w.end() > k.value.size()) refuse(k, written(k, w) + " leaves more than one blank between key and value");
  return std::string_view(k.rest).substr(w.start, w.size);
}

// The first `most` words of the rest of a key line, wherever they start,
// past the key's unit after each number ("0° 90° 45°"); a word among them
// that runs to column W stops the run as value_written does.
std::vector<std::string_view> rest_words(const KeyLine& k, size_t most) {
  std::vector<std::string_view> words;
  for (kit::WordSpan w = value_word_from(k.rest, 0, k.unit); w.size > 0 && words.size() < most;
       w = value_word_from(k.rest, w.end(), k.unit)) {
    if (!words.empty() && unit_of_the_keys_quantity(k.rest, w, k.unit)) continue;
    refuse_word_at_width(k, w);
    words.push_back(std::string_view(k.rest).substr(w.start, w.size));
  }
  return words;
}

// `written`, a word of the value of key line k as the line holds it, read in
// full as one value of its type into v, a comma closing it aside. A word
// that is no such value stops the run naming the line, the key and the word
// as written. A real beyond its range reads as infinite (refuse_nonfinite).
template <class T>
void read_word(const KeyLine& k, std::string_view written, T& v) {
  if (const std::optional<std::string> refusal =
          read_key_word(k.key, kit::without_closing_comma(written), v, written))
    refuse(k, *refusal);
}

// Stops the run when the words of a key line after its key, to the end of
// the line, hold more than `n` numbers one after the other, or numbers past
// the `read` ones that stand beyond the columns read, or carry the last on
// (numbers_past): the run would read the first ones, or the first part of
// a number, and drop the rest without a word. What stands after the
// numbers is judged to the end of the line, past the columns read.
void refuse_numbers_past(const KeyLine& k, size_t n, size_t read) {
  const LeadingNumbers whole = leading_numbers(k.whole_rest, k.unit, n);
  if (whole.numbers > read && whole.numbers <= n) {
    const size_t width = k.key.size() + 1 + k.rest.size();
    refuse(k, k.key + " " + joined_as_written(words_from(k.whole_rest, 0, whole.words, k.unit)) + " stands past column " +
                  std::to_string(width) + ", the last column a value is read in");
  }
  if (const std::optional<NumbersPast> past = numbers_past(k.key, k.whole_rest, n, k.unit))
    refuse_value(k, past->rule, past->words);
}

}  // namespace

void refuse_value(const KeyLine& k, std::string_view rule, size_t words) {
  const std::string shown = joined_as_written(words_from(k.whole_rest, 0, words, k.unit));
  refuse(k, k.key + (shown.empty() ? "" : " " + shown) + " " + std::string(rule));
}

void refuse_nonfinite(const KeyLine& k, std::string_view word, double value, double largest) {
  if (std::isfinite(value)) return;
  const std::string shown = k.key + " " + std::string(word);
  // "nan", "inf", "-Infinity" are spelled out; a number such as 1e400 has
  // none of these letters (its exponent is e or d).
  if (word.find_first_of("nNiI") != std::string_view::npos) refuse(k, shown + " is not a finite number");
  refuse(k, shown + " lies beyond the largest number the key holds, " + kit::fmt::shortest(largest));
}

template <class T>
std::optional<std::string> read_number(const KeyLine& k, T& target, NumberRules rules) {
  std::string_view written;
  if (rules.any_blanks) {
    const std::vector<std::string_view> words = rest_words(k, 1);
    if (!words.empty()) written = words.front();
  } else {
    written = value_written(k);
  }
  if (written.empty()) {
    refuse_numbers_past(k, 1, 0);
    return std::nullopt;
  }
  T value = target;
  read_word(k, written, value);
  refuse_numbers_past(k, 1, 1);
  std::string word(kit::without_closing_comma(written));
  if constexpr (std::is_floating_point_v<T>)
    if (rules.finite)
      refuse_nonfinite(k, word, static_cast<double>(value), static_cast<double>(std::numeric_limits<T>::max()));
  target = value;
  return word;
}

template std::optional<std::string> read_number(const KeyLine&, int32_t&, NumberRules);
template std::optional<std::string> read_number(const KeyLine&, int64_t&, NumberRules);
template std::optional<std::string> read_number(const KeyLine&, float&, NumberRules);
template std::optional<std::string> read_number(const KeyLine&, double&, NumberRules);

Numbers read_numbers(const KeyLine& k, int32_t taken) {
  kit::check(taken >= 0 && taken <= kMostNumbers, "a key of several numbers takes at most three");
  Numbers got;
  for (std::string_view word : rest_words(k, static_cast<size_t>(taken))) {
    double& v = got.values[static_cast<size_t>(got.count)];
    read_word(k, word, v);
    refuse_nonfinite(k, kit::without_closing_comma(word), v, std::numeric_limits<double>::max());
    got.words.emplace_back(word);
    ++got.count;
  }
  refuse_numbers_past(k, static_cast<size_t>(taken), static_cast<size_t>(got.count));
  return got;
}

std::string read_name(const KeyLine& k) {
  const std::string_view rest = k.rest;
  if (kit::trim_trailing(rest).empty()) return "";
  const std::string_view name = kit::upto_first_blank(rest);
  // The name must close with a blank inside the line, and fit its field.
  const size_t longest = std::min(kit::kFileNameLen, rest.size() - 1);
  if (name.empty() || name.size() > longest)
    refuse(k, written(k, kit::word_from(rest, 0)) + " takes a name of at most " + std::to_string(longest) +
                  " characters, one blank after the key");
  // "my body" would name the files "my": a word after the name stops the
  // run (a comment after it is blanked already).
  const kit::WordSpan after = kit::word_from(rest, name.size());
  if (after.size > 0)
    refuse(k, written(k, after) + " has a blank after " + std::string(name) +
                  "; a name is taken exactly as written and holds no blank (a comment after it opens with # or !)");
  return std::string(name);
}

namespace {

// The comment marks of a file as a refusal lists them: "# or !", "/, # or !".
std::string listed_marks(std::string_view marks) {
  std::string listed;
  for (size_t i = 0; i < marks.size(); ++i)
    listed += (i == 0 ? "" : i + 1 == marks.size() ? " or " : ", ") + std::string(1, marks[i]);
  return listed;
}

// The unit written after a number of a key of several, `number` as
// written with it ("0°", "0 ㎭"); nullopt where none is.
std::optional<WrittenUnit> own_unit(std::string_view number, Unit unit) {
  const kit::WordSpan unit_word = value_word_from(number, value_word_from(number, 0, unit).end(), unit);
  return unit_word.size == 0 ? std::nullopt : unit_of_the_keys_quantity(number, unit_word, unit);
}

// A value converted into the key's unit as a message gives it: six
// significant digits, without the zeros after them (0.05, 89.9544, 30).
std::string converted(std::string_view written, double size) {
  double v = 0.0;
  const kit::WordSpan number = value_word_from(written, 0);
  if (!kit::parse_written_r8(kit::without_closing_comma(written.substr(number.start, number.size)), v))
    return std::string(written);
  double shown = 0.0;
  constexpr int kDigitsShown = 6;
  if (!kit::parse_written_r8(kit::fmt::significant_in_sentence(v * size, kDigitsShown), shown)) shown = v * size;
  return kit::fmt::shortest(shown);
}

// The account of a unit after the value that the run does not read it in:
// the value would be read as if written in the key's unit.
std::string unit_account(std::span<const std::string_view> numbers, std::string_view unit_written,
                         const AfterNumber& after, Unit unit) {
  const std::string measures = ", which measures " + quantity_name(after.unit.dimension);
  const std::string key_unit(unit_name(unit));
  const std::string short_unit = unit == Unit::size ? std::string(unit_name(Unit::angstrom)) : key_unit;
  switch (after.fault) {
    case Fault::unit_scale: {
      // Each number, with its own unit where one follows it, in the unit
      // written next after it ("0° 60° 30 rad" is 0 60 1718.87 degrees,
      // "0 1.5708 0.7854 rad" 0 90 45).
      std::string given, in_key_unit;
      double size = after.unit.size;
      for (size_t i = numbers.size(); i-- > 0;) {
        if (const std::optional<WrittenUnit> own = own_unit(numbers[i], unit)) size = own->size;
        given.insert(0, std::string(kit::without_closing_comma(numbers[i])) + " ");
        in_key_unit.insert(0, converted(numbers[i], size) + (in_key_unit.empty() ? "" : " "));
      }
      return measures + " in another unit than the value is read in, " + key_unit + ": " + given +
             std::string(unit_written) + (unit_written.empty() ? "" : " ") + "is " + in_key_unit + " " + short_unit +
             "; write the value in " + short_unit;
    }
    case Fault::unit_quantity:
      return measures + ", and the value is " + quantity_name(dimension_of(unit)) + " read in " + key_unit +
             "; write it in " + short_unit + ", with that unit after it or none";
    default: break;
  }
  const std::string what_it_is = unit == Unit::none ? "a count, a switch, a ratio, a name or a coordinate"
                                                    : "it is read in " + key_unit;
  return measures + ", and the value takes no unit (" + what_it_is + "); write the value alone";
}

// The refusal's account of what stands after a number, `last`: what carries
// it on ("carries 2.5 on with x 10^-3, a power of ten or a factor, ..."), a
// note the run cannot tell from the value ("has bis 0.6 after 0.4, ..."),
// a sign whose number was lost, or a unit the value is not read in; and how
// to write the value and a note so that the run reads them.
std::string after_last_number(std::span<const std::string_view> numbers, std::string_view with,
                              std::string_view after_text, const AfterNumber& after, const AfterNumberRules& rules) {
  const std::string last(kit::without_closing_comma(numbers.back()));
  const std::string numbers_how = "write each number as one word in a plain or exponent form (60, 60.0, 6e1, 6.0d1)";
  const std::string how = numbers_how + ": a note that holds a number, or a letter standing alone, goes behind a comment mark (" +
                          listed_marks(rules.comment_marks) + ")";
  const std::string what(after.what);
  switch (after.fault) {
    case Fault::carries_on:
      return "carries " + last + " on with " + std::string(with) + ", " + what + ", which the run would not read; " +
             numbers_how;
    case Fault::note_number:
      return "has " + std::string(with) + " after " + last + ", " + what +
             ", which the run cannot tell from a part of the value; " + how;
    case Fault::lost_number:
      return "has " + std::string(with) + " after " + last + ", " + what +
             ", which stands for a part of the value that was lost; " + how;
    case Fault::not_the_unit:
      return "has " + std::string(with) + " after " + last + ", " + what + ": the value is read in " +
             std::string(unit_name(rules.unit)) + ", and a note goes after its unit, " +
             kit::in_reading_encoding(unit_symbol(rules.unit)) + ", or behind a comment mark (" +
             listed_marks(rules.comment_marks) + ")";
    case Fault::unit_glued: {
      // The digit before the slash may be the number's or the unit's:
      // "0.51/Å" is 0.51 /Å or 0.5 1/Å.
      const std::string ones = last.ends_with('1') && with.starts_with('/') && last.size() > 1
                                   ? last.substr(0, last.size() - 1) + " 1" + std::string(with) + " or "
                                   : "";
      return "has " + std::string(with) + " glued to " + last + ", " + what +
             ", where the run cannot tell the number's last digit from the unit's; write a blank between them (" +
             ones + last + " " + std::string(with) + ")";
    }
    case Fault::unit_scale:
    case Fault::unit_quantity:
    case Fault::unit_not_taken: break;
  }
  const std::string_view unit_written =
      after_text.substr(after.unit_start, after.unit.end - after.unit_start);
  return "has " + std::string(unit_written) + " after " + last +
         unit_account(numbers, unit_written, after, rules.unit);
}

}  // namespace

std::optional<NumbersPast> numbers_past(std::string_view key, std::string_view rest, size_t taken, Unit unit) {
  const LeadingNumbers got = leading_numbers(rest, unit, taken);
  if (got.numbers > taken)
    return NumbersPast{got.words, "gives " + std::to_string(got.numbers) + " numbers, and " + std::string(key) +
                                      " takes " + std::to_string(taken), ""};
  if (got.numbers == 0) return std::nullopt;
  const std::vector<std::string_view> value = words_from(rest, 0, got.words, unit);
  const size_t after_numbers = static_cast<size_t>(value.back().data() + value.back().size() - rest.data());
  // The numbers, each with the unit written after it where one is ("0°"),
  // without the commas between.
  std::vector<std::string_view> numbers;
  for (size_t i = 0; i < value.size(); ++i) {
    if (!reads_as_number(value[i])) continue;
    const bool own_unit = i + 1 < value.size() && !reads_as_number(value[i + 1]) && value[i + 1] != ",";
    const std::string_view last = value[own_unit ? i + 1 : i];
    numbers.push_back(std::string_view(value[i].data(), static_cast<size_t>(last.data() + last.size() - value[i].data())));
  }
  if (std::optional<NumbersPast> past = past_last_number(numbers, rest.substr(after_numbers), {.unit = unit}, got.words))
    return past;
  // A unit of another scale after a number before the last ("0 ㎭ 60 30").
  for (const std::string_view n : numbers)
    if (const std::optional<WrittenUnit> own = own_unit(n, unit); own && fit_of(*own, unit) != UnitFit::same) {
      // The numbers after it have no unit: they are in the key's.
      const AfterNumber after{0, {}, Fault::unit_scale, 0, WrittenUnit{0, own->dimension}};
      const std::string_view number = n.substr(0, value_word_from(n, 0, unit).end());
      const std::string_view written = kit::trim_leading(n.substr(number.size()));
      return NumbersPast{got.words,
                         "has " + std::string(written) + " after " + std::string(number) +
                             unit_account(numbers, "", after, unit),
                         ""};
    }
  return std::nullopt;
}

std::optional<NumbersPast> past_last_number(std::span<const std::string_view> numbers, std::string_view after,
                                            AfterNumberRules rules, size_t words_before) {
  const std::optional<AfterNumber> refused = refuse_after_number(after, rules);
  if (!refused) return std::nullopt;
  const std::vector<std::string_view> quoted = words_from(after.substr(0, refused->end), 0, std::string_view::npos);
  // A lone comma closing the numbers is no part of what stands after them.
  const bool lone_comma = !quoted.empty() && quoted.front() == ",";
  const std::string with = joined_as_written(std::span(quoted).subspan(lone_comma ? 1 : 0));
  return NumbersPast{words_before + quoted.size(), after_last_number(numbers, with, after, *refused, rules), with};
}

std::optional<NumbersPast> past_last_number(std::string_view last, std::string_view after, AfterNumberRules rules,
                                            size_t words_before) {
  const std::string_view numbers[] = {last};
  return past_last_number(numbers, after, rules, words_before);
}

std::optional<std::string> numbers_past_refusal(std::string_view key, std::string_view rest, size_t taken) {
  const std::optional<NumbersPast> past = numbers_past(key, rest, taken);
  if (!past) return std::nullopt;
  return std::string(key) + " " + joined_as_written(words_from(rest, 0, past->words)) + " " + past->rule;
}

template <class T>
std::optional<std::string> read_one_number(std::string_view key, std::string_view word, std::string_view rest, T& v) {
  // A comma closing the number is no part of it ("n_interactions: 50,").
  if (std::optional<std::string> refusal = read_key_word(key, kit::without_closing_comma(word), v, word))
    return refusal;
  return numbers_past_refusal(key, rest, 1);
}

template std::optional<std::string> read_one_number(std::string_view, std::string_view, std::string_view, int32_t&);
template std::optional<std::string> read_one_number(std::string_view, std::string_view, std::string_view, double&);

LeadingNumbers leading_numbers(std::string_view rest, Unit unit, size_t taken) {
  LeadingNumbers got;
  size_t words = 0;
  for (kit::WordSpan w = value_word_from(rest, 0, unit); w.size > 0; w = value_word_from(rest, w.end(), unit)) {
    const std::string_view word = rest.substr(w.start, w.size);
    ++words;
    if (word == ",") continue;
    if (got.numbers > 0 && got.numbers < taken && unit_of_the_keys_quantity(rest, w, unit)) continue;
    if (!reads_as_number(word)) break;
    ++got.numbers;
    got.words = words;
    got.end = w.end();
  }
  return got;
}

}  // namespace keylines
