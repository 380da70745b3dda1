#include "keylines/wrap.hpp"

#include <cstdint>

#include "keylines/file.hpp"
#include "keylines/value.hpp"
#include "runtime/text.hpp"

namespace keylines {

namespace {

// The key line as written: its key and what it gives ("rotate: 30 0").
std::string written(const OpenKeyLine& line) {
  return line.given.empty() ? std::string(line.key->key) : std::string(line.key->key) + " " + line.given;
}

// What a key line gives: "gives no value", "gives 2 of the 3 numbers
// rotate: takes", "gives its value".
std::string gives(const OpenKeyLine& line) {
  if (line.whole()) return "gives its value";
  if (line.numbers_given == 0) return "gives no value";
  return "gives " + std::to_string(line.numbers_given) + " of the " + std::to_string(line.numbers_taken) +
         " numbers " + std::string(line.key->key) + " takes";
}

// Whether `word`, a word of a key's value, is one number as the key takes it
// (a comma closing it aside): a whole number for a key of whole numbers.
bool reads_as_a_number_of(const KnownKey& key, std::string_view word) {
  word = kit::without_closing_comma(word);
  int64_t whole = 0;
  double number = 0.0;
  return key.whole_numbers ? !read_key_word(key.key, word, whole) : !read_key_word(key.key, word, number);
}

// The frame of every stop: "<file> line <n>: <key> <given> <gives>, and
// line <m> <holds>, <why>".
std::string both_lines(std::string_view file, const OpenKeyLine& line, WrappedLine next, const std::string& holds,
                       const std::string& why) {
  const size_t at = next.number == 0 ? line.number + 1 : next.number;
  return std::string(file) + " line " + std::to_string(line.number) + ": " + written(line) + " " + gives(line) +
         ", and line " + std::to_string(at) + " " + holds + ", " + why;
}

// Whether `text` from byte `at` to its end is one unit, any that unit_at
// reads whole ("nm", "1/Å", "deg").
bool unit_from(std::string_view text, size_t at) {
  const std::optional<WrittenUnit> unit = unit_at(text, at, text.size());
  return unit && unit->end == text.size();
}

// A whole key line over a line of nothing but numbers (read whole, as
// leading_numbers reads them), a unit, or numbers and a unit ("00", "nm",
// "0 nm"), a comment aside: the readings are the two glued, where a number
// may have been broken ("points_profile: 1" over "00"), and one blank apart.
std::optional<std::string> refuse_continued_value(std::string_view file, const OpenKeyLine& line, WrappedLine next) {
  const std::vector<std::string_view> words = value_words(next.text, 0);
  if (words.empty()) return std::nullopt;
  const std::string_view held(words.front().data(), words.back().data() + words.back().size() - words.front().data());
  const bool unit_alone = unit_from(held, 0);
  const size_t after_numbers = kit::word_from(held, leading_numbers(held).end).start;
  if (!unit_alone && (after_numbers == 0 || (after_numbers < held.size() && !unit_from(held, after_numbers))))
    return std::nullopt;
  const std::string shown = kit::visible(held);
  const std::string glued = unit_alone || line.given.ends_with(',') ? std::string() : written(line) + shown + ", or ";
  return both_lines(file, line, next, "holds " + shown + " alone",
                    "which may continue it (" + glued + written(line) + " " + shown +
                        ") and which the run would pass over; write the value on one line, or the line behind a "
                        "comment mark (# or !)");
}

}  // namespace

bool joined_line_reads(const KnownKey& key, size_t taken, std::string_view given, const KeyNaming& wrapped) {
  if (key.value == KeyValue::name) return wrapped.wrapped_alone;
  if (key.value != KeyValue::numbers) return false;
  const std::string value = given.empty() ? wrapped.wrapped_value : std::string(given) + " " + wrapped.wrapped_value;
  const std::vector<std::string_view> words = value_words(value, 0);
  // A lone comma parts two numbers, as a key line reads them.
  for (const std::string_view word : words)
    if (word != "," && !reads_as_a_number_of(key, word)) return false;
  const std::string_view text = wrapped.wrapped_text;
  const std::string_view after = wrapped.wrapped_value_end < text.size() ? text.substr(wrapped.wrapped_value_end) : "";
  const std::string joined = value + std::string(before_comment(after));
  // The value's words are the joined line's numbers, each whole: the "1" of
  // "1st run" is none.
  if (leading_numbers(joined).words != words.size()) return false;
  return !numbers_past(key.key, joined, taken, key.unit);
}

std::optional<std::string> refuse_wrapped_value(std::string_view file, const OpenKeyLine& line, WrappedLine next) {
  if (next.text.empty() || line.key == nullptr) return std::nullopt;
  if (line.whole()) return refuse_continued_value(file, line, next);
  // The key with nothing after it: whatever the key line gives, a value of
  // the key that opens the wrapped line is found as one wrapped there.
  const std::optional<KeyNaming> wrapped = names_key(line.key->key, *line.key, 0, next);
  if (!wrapped || !wrapped->on_next_line) return std::nullopt;
  // Words that are no numbers after those given ("0.01 1e") may be part of
  // the value: no line is proposed, nor one that would not read.
  const bool proposed =
      !line.more_words && !line.every_word && joined_line_reads(*line.key, line.numbers_taken, line.given, *wrapped);
  const std::string joined = proposed ? ": " + written(line) + " " + kit::visible(wrapped->value) : std::string();
  return both_lines(file, line, next, wrapped_holds(*wrapped, false),
                    "which the run would pass over; write them as one key line" + joined);
}

}  // namespace keylines
