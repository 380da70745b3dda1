// A value wrapped onto the line after its key line: a key line short of its
// value, followed by a line that holds a value of its key alone, is refused
// naming both lines; any other next line leaves the key line as it stands.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "keylines/keyline.hpp"
#include "keylines/wrap.hpp"

namespace {

const keylines::KnownKey kAngles{"b:"};  // a key of three numbers
const keylines::KnownKey kName{"c:", keylines::KeyForm::column_one, keylines::KeyValue::name};

// Line 4 of f.dat, a key line of `key` that gives `given` (`numbers` of
// the key's three numbers; none where `given` is "").
keylines::ShortKeyLine shortline(const keylines::KnownKey& key, const std::string& given = "", size_t numbers = 0) {
  keylines::ShortKeyLine line;
  line.key = &key;
  line.number = 4;
  line.given = given;
  line.numbers_given = numbers;
  line.numbers_taken = key.value == keylines::KeyValue::numbers ? 3 : 1;
  return line;
}

TEST(WrappedValue, AValueAloneOnTheNextLineIsRefusedNamingBothLines) {
  const std::string passed = " alone, which the run would pass over; write them as one key line: ";
  const struct {
    const char* what;
    keylines::ShortKeyLine line;
    std::string next;
    std::string refusal;  // "" where the key line stands as written
  } cases[] = {
      {"numbers under a line of none", shortline(kAngles), "0 90 5",
       "f.dat line 4: b: gives no value, and line 5 holds 0 90 5" + passed + "b: 0 90 5"},
      {"the rest of the numbers", shortline(kAngles, "0", 1), "90 5",
       "f.dat line 4: b: 0 gives 1 of the 3 numbers b: takes, and line 5 holds 90 5" + passed + "b: 0 90 5"},
      {"numbers and a comment", shortline(kAngles, "0 90", 2), "  5   # the step",
       "f.dat line 4: b: 0 90 gives 2 of the 3 numbers b: takes, and line 5 holds 5" + passed + "b: 0 90 5"},
      {"a name under a line of none", shortline(kName), "out.dat",
       "f.dat line 4: c: gives no value, and line 5 holds out.dat" + passed + "c: out.dat"},
      // Text, a comment line, or no line (a key line follows, or none).
      {"numbers and a word", shortline(kAngles, "0", 1), "90 5 degrees", ""},
      {"a sentence", shortline(kAngles, "0", 1), "Rotate 90 degrees about z", ""},
      {"a comment line", shortline(kAngles), "# 0 90 5", ""},
      {"no line to wrap onto", shortline(kAngles, "0", 1), "", ""},
      {"a word for a key of numbers", shortline(kAngles), "none", ""},
      {"two words for a name", shortline(kName), "my body", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(keylines::refuse_wrapped_value("f.dat", c.line, c.next).value_or(""), c.refusal) << c.what;
}

}  // namespace
