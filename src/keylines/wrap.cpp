#include "keylines/wrap.hpp"

#include "keylines/names.hpp"
#include "runtime/text.hpp"

namespace keylines {

std::optional<std::string> refuse_wrapped_value(std::string_view file, const ShortKeyLine& line,
                                                std::string_view next_line) {
  if (next_line.empty() || line.key == nullptr) return std::nullopt;
  // The key with nothing after it: whatever the key line gives, a value of
  // the key standing alone on the next line is found as one wrapped there.
  const std::optional<KeyNaming> wrapped = names_key(line.key->key, *line.key, 0, next_line);
  if (!wrapped || !wrapped->on_next_line) return std::nullopt;
  const std::string key(line.key->key);
  const std::string written = line.given.empty() ? key : key + " " + line.given;
  const std::string gives = line.numbers_given == 0
                                ? std::string("gives no value")
                                : "gives " + std::to_string(line.numbers_given) + " of the " +
                                      std::to_string(line.numbers_taken) + " numbers " + key + " takes";
  const std::string value = kit::visible(wrapped->value);
  return std::string(file) + " line " + std::to_string(line.number) + ": " + written + " " + gives + ", and line " +
         std::to_string(line.number + 1) + " holds " + value +
         " alone, which the run would pass over; write them as one key line: " + written + " " + value;
}

}  // namespace keylines
