#include "keylines/wrap.hpp"

#include "keylines/names.hpp"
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

}  // namespace

std::optional<std::string> refuse_wrapped_value(std::string_view file, const ShortKeyLine& line, WrappedLine next) {
  if (next.text.empty() || line.key == nullptr) return std::nullopt;
  // The key with nothing after it: whatever the key line gives, a value of
  // the key that opens the wrapped line is found as one wrapped there.
  const std::optional<KeyNaming> wrapped = names_key(line.key->key, *line.key, 0, next);
  if (!wrapped || !wrapped->on_next_line) return std::nullopt;
  const std::string key(line.key->key);
  const std::string written = line.given.empty() ? key : key + " " + line.given;
  // Words that are no numbers after those given ("0.01 1e"), or words after
  // a name ("my body"), may be part of the value: no line is proposed.
  const bool whole =
      !line.more_words && !line.every_word && (line.key->value == KeyValue::numbers || wrapped->wrapped_alone);
  const std::string joined = whole ? ": " + written + " " + kit::visible(wrapped->value) : std::string();
  const size_t at = next.number == 0 ? line.number + 1 : next.number;
  return std::string(file) + " line " + std::to_string(line.number) + ": " + written + " " + gives(line, key) +
         ", and line " + std::to_string(at) + " " + holds(*wrapped) +
         ", which the run would pass over; write them as one key line" + joined;
}

}  // namespace keylines
