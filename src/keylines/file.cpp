#include "keylines/file.hpp"

#include <utility>

#include "keylines/fold.hpp"
#include "keylines/value.hpp"
#include "runtime/text.hpp"

namespace keylines {

KeyLineFile::KeyLineFile(std::string_view file, std::vector<FileLine> lines) : file_(file), lines_(std::move(lines)) {}

namespace {

// Whether a line is passed over between a key line and its wrapped line: it
// holds no letter or digit of any script (blanks, marks only such as "***",
// "===" or "<!-- -->", characters that show as nothing such as a no-break
// or zero-width space), or it is a comment line, behind what shows as
// nothing or as a blank too.
bool passed_over(std::string_view line) { return !holds_letter_or_digit(line) || opens_a_comment(line); }

// The key line up to its comment.
std::string_view up_to_comment(std::string_view text) {
  const std::string_view rest = split_key_and_rest(text).rest;
  return text.substr(0, text.size() - rest.size() + before_comment(rest).size());
}

// The words after a key line's own key and the words of its value it takes.
size_t after_key_and_value(const FileLine& line) {
  if (line.words_taken == FileLine::kEveryWord || line.key_end > line.text.size()) return line.text.size();
  size_t from = line.key_end;
  if (line.key->value == KeyValue::none) return from;
  for (size_t w = 0; w < line.words_taken; ++w) from = kit::word_from(line.text, from).end();
  return from;
}

}  // namespace

WrappedLine KeyLineFile::wrapping_line(size_t i) const {
  size_t next = i + 1;
  while (next < lines_.size() && lines_[next].key == nullptr && passed_over(lines_[next].text)) ++next;
  if (next >= lines_.size() || lines_[next].key != nullptr) return {};
  return WrappedLine(lines_[next].text, next + 1);
}

std::vector<std::string_view> value_words(std::string_view line, size_t key_end) {
  std::vector<std::string_view> words;
  if (key_end > line.size()) return words;
  const std::string_view rest = before_comment(line.substr(key_end));
  for (kit::WordSpan w = kit::word_from(rest, 0); w.size > 0; w = kit::word_from(rest, w.end()))
    words.push_back(rest.substr(w.start, w.size));
  return words;
}

std::optional<std::string> KeyLineFile::names_a_key(size_t i, std::span<const KeyAtStake> at_stake) const {
  const FileLine& line = lines_[i];
  std::string_view text = line.text;  // what of the line may name another key, from byte `from` on
  size_t from = 0;
  if (line.key != nullptr) {
    const bool gives_no_value = line.key->value != KeyValue::none && line.words_taken != FileLine::kEveryWord &&
                                value_words(line.text, line.key_end).empty();
    if (gives_no_value) text = up_to_comment(line.text);
    else from = after_key_and_value(line);
  }
  if (from >= text.size()) return std::nullopt;
  return refuse_named_key(file_, i + 1, text, at_stake, from, wrapping_line(i));
}

std::optional<OpenKeyLine> KeyLineFile::open_key_line(size_t i) const {
  const FileLine& line = lines_[i];
  if (line.key == nullptr || line.key->value == KeyValue::none) return std::nullopt;
  OpenKeyLine open;
  open.key = line.key;
  open.number = i + 1;
  // A line whose key takes every word (a face line) is open only where it
  // holds none.
  open.every_word = line.words_taken == FileLine::kEveryWord;
  open.numbers_taken = open.every_word ? 1 : line.words_taken;
  const std::vector<std::string_view> words = value_words(line.text, line.key_end);
  if (words.empty()) return open;
  if (open.every_word || line.key->value != KeyValue::numbers) return std::nullopt;
  std::string value;
  for (std::string_view word : words) value += std::string(word) + " ";
  const LeadingNumbers numbers = leading_numbers(value);
  if (numbers.numbers == 0) return std::nullopt;
  open.numbers_given = numbers.numbers;
  // A line of all its numbers that ends on the last (a closing comma aside)
  // may go on onto the next; a unit, a note or a comment after it ends it.
  const bool commented = up_to_comment(line.text).size() < line.text.size();
  if (open.whole() && (commented || value.find_first_not_of(" ,", numbers.end) != std::string::npos))
    return std::nullopt;
  // Words after the numbers that are none: a unit or a note ("30 0 deg")
  // ends the line as written; a word that starts as a number is one broken
  // by the line's end ("0.01 1e" over "-6"), and the line holds it too.
  open.more_words = numbers.words < words.size() && number_starts(words[numbers.words]);
  const size_t shown = open.more_words || open.whole() ? words.size() : numbers.words;
  for (size_t w = 0; w < shown; ++w) open.given += (w == 0 ? "" : " ") + std::string(words[w]);
  return open;
}

std::optional<std::string> KeyLineFile::wraps_a_value(size_t i) const {
  const std::optional<OpenKeyLine> line = open_key_line(i);
  if (!line) return std::nullopt;
  return refuse_wrapped_value(file_, *line, wrapping_line(i));
}

}  // namespace keylines
