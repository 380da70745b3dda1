#pragma once
// The lines of a file a user writes ("configure.dat", its face part,
// "parm_modelage.in"), judged whole for what a reader that takes one key
// line at a time cannot see: a line that names a key the run would leave
// at its default (names.hpp), and a value wrapped off its key line onto the
// line after it, or carried on there (wrap.hpp). Its reader says which key
// each line gives; the file says what of each line may name a key, and
// which line a value may have been wrapped onto.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "keylines/keyline.hpp"
#include "keylines/names.hpp"
#include "keylines/wrap.hpp"

namespace keylines {

// A line of the file as its reader takes it.
struct FileLine {
  // The words of the value of a key that takes every word of its line (a
  // face line of the design): none of them names another key.
  static constexpr size_t kEveryWord = static_cast<size_t>(-1);

  std::string_view text;
  const KnownKey* key = nullptr;  // the key the line gives as a key line; nullptr for any other line
  size_t key_end = 0;             // the byte after the key's text (its colon), where its value starts
  size_t words_taken = 1;         // the words of its value its reader takes (a key of several numbers, their count)
};

// The words of a key line's value: those after its key's text, from byte
// `key_end` of the line, up to its comment (before_comment); none where the
// line ends before.
std::vector<std::string_view> value_words(std::string_view line, size_t key_end);

class KeyLineFile {
 public:
  KeyLineFile(std::string_view file, std::vector<FileLine> lines);

  // Why line i (0-based) stops the run: it names a key of `at_stake` with a
  // value (refuse_named_key). A line that is no key line is judged whole; a
  // key line that gives its key no value up to its comment, so that a value
  // wrapped onto the next line is found ("elec_dens:" over "0.5"); any other
  // key line by the words after its own key and value ("number: 118
  // elec_dens: 0.5"). nullopt when it names none.
  std::optional<std::string> names_a_key(size_t i, std::span<const KeyAtStake> at_stake) const;

  // Why line i stops the run: it is a key line its wrapped line may
  // complete or continue (refuse_wrapped_value, wrap.hpp). A header takes
  // no value, and a line that takes every word is open only where it holds
  // none ("face:" over "3: /ACGT/").
  std::optional<std::string> wraps_a_value(size_t i) const;

  size_t size() const { return lines_.size(); }

 private:
  // The line after line i where a value wrapped off it may stand
  // (WrappedLine, names.hpp); none where the file ends first.
  WrappedLine wrapping_line(size_t i) const;
  // Line i as a key line its wrapped line may complete or continue;
  // nullopt for any other line.
  std::optional<OpenKeyLine> open_key_line(size_t i) const;

  std::string file_;
  std::vector<FileLine> lines_;
};

}  // namespace keylines
