#include "keylines/wrap.hpp"

#include <cstdint>

#include "keylines/names.hpp"
#include "keylines/value.hpp"
#include "runtime/text.hpp"

namespace keylines {

namespace {

// What a key line short of its value gives: "gives no value", "gives 2 of
// the 3 numbers rotate: takes".
std::string gives(const ShortKeyLine& line, const std::string& key) {
  if (line.numbers_given == 0) return "gives no value";
  return "gives " + std::to_string(line.numbers_given) + " of the " + std::to_string(line.numbers_taken) +
         " numbers " + key + " takes";
}

// What the wrapped line holds: "holds 45 alone", "opens with 45 ('45 deg')".
std::string holds(const KeyNaming& wrapped) {
  const std::string value = kit::visible(wrapped.value);
  if (wrapped.wrapped_alone) return "holds " + value + " alone";
  return "opens with " + value + " ('" + kit::visible(kit::trim_trailing(kit::trim_leading(wrapped.wrapped_text))) +
         "')";
}

// Whether `word`, a word of a key's value, is one number as the key takes it
// (a comma closing it aside): a whole number for a key of whole numbers.
bool reads_as_a_number_of(const KnownKey& key, std::string_view word) {
  word = kit::without_closing_comma(word);
  if (key.whole_numbers) {
    int64_t whole = 0;
    return !read_key_word(key.key, word, whole);
  }
  double number = 0.0;
  return !read_key_word(key.key, word, number);
}

}  // namespace

bool joined_line_reads(const KnownKey& key, size_t taken, std::string_view given, const KeyNaming& wrapped) {
  if (key.value == KeyValue::name) return wrapped.wrapped_alone;
  if (key.value != KeyValue::numbers) return false;
  const std::string value = given.empty() ? wrapped.wrapped_value : std::string(given) + " " + wrapped.wrapped_value;
  size_t words = 0;
  for (kit::WordSpan w = kit::word_from(value, 0); w.size > 0; w = kit::word_from(value, w.end())) {
    ++words;
    const std::string_view word = std::string_view(value).substr(w.start, w.size);
    // A lone comma parts two numbers, as a key line reads them.
    if (word != "," && !reads_as_a_number_of(key, word)) return false;
  }
  const std::string_view text = wrapped.wrapped_text;
  const std::string_view after = wrapped.wrapped_value_end < text.size() ? text.substr(wrapped.wrapped_value_end) : "";
  const std::string joined = value + std::string(before_comment(after));
  // The value's words are the joined line's numbers, each whole: the "1" of
  // "1st run" is none.
  if (leading_numbers(joined).words != words) return false;
  return !numbers_past(key.key, joined, taken, key.unit);
}

std::optional<std::string> refuse_wrapped_value(std::string_view file, const ShortKeyLine& line, WrappedLine next) {
  if (next.text.empty() || line.key == nullptr) return std::nullopt;
  // The key with nothing after it: whatever the key line gives, a value of
  // the key that opens the wrapped line is found as one wrapped there.
  const std::optional<KeyNaming> wrapped = names_key(line.key->key, *line.key, 0, next);
  if (!wrapped || !wrapped->on_next_line) return std::nullopt;
  const std::string key(line.key->key);
  const std::string written = line.given.empty() ? key : key + " " + line.given;
  // Words that are no numbers after those given ("0.01 1e") may be part of
  // the value: no line is proposed, nor one that would not read.
  const bool whole =
      !line.more_words && !line.every_word && joined_line_reads(*line.key, line.numbers_taken, line.given, *wrapped);
  const std::string joined = whole ? ": " + written + " " + kit::visible(wrapped->value) : std::string();
  const size_t at = next.number == 0 ? line.number + 1 : next.number;
  return std::string(file) + " line " + std::to_string(line.number) + ": " + written + " " + gives(line, key) +
         ", and line " + std::to_string(at) + " " + holds(*wrapped) +
         ", which the run would pass over; write them as one key line" + joined;
}

}  // namespace keylines
