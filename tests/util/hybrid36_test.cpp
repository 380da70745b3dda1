// Hybrid-36 fields of large PDB files.
#include "util/hybrid36.hpp"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace {

TEST(Hybrid36, DecimalThenUpperThenLowerCase) {
  struct Case {
    int64_t value;
    int width;
    const char* text;
  };
  // Width 5: 36^4 = 1679616 numbers per leading letter, 26 letters per case.
  // Width 4: 36^3 = 46656.
  const Case cases[] = {
      {1, 5, "    1"},
      {99999, 5, "99999"},
      {100000, 5, "A0000"},
      {100001, 5, "A0001"},
      {100035, 5, "A000Z"},
      {100036, 5, "A0010"},
      {100000 + 1679616, 5, "B0000"},
      {100000 + 26 * 1679616 - 1, 5, "ZZZZZ"},
      {100000 + 26 * 1679616, 5, "a0000"},
      {100000 + 52 * 1679616 - 1, 5, "zzzzz"},
      {100000 + 52 * 1679616, 5, "*****"},
      {-9999, 5, "-9999"},
      {-10000, 5, "*****"},
      {9999, 4, "9999"},
      {10000, 4, "A000"},
      {10000 + 46656, 4, "B000"},
      {10000 + 26 * 46656, 4, "a000"},
      {-999, 4, "-999"},
  };
  for (const auto& c : cases) EXPECT_EQ(genericfunctions::hybrid36(c.value, c.width), c.text) << c.value;
}

// Read back, the letter forms give the numbers they were written for (the
// values of the table above, worked out by hand); a decimal number, a mixed
// case or a character that is no base-36 digit is no letter form.
TEST(Hybrid36, LetterFormsReadBackAndNothingElse) {
  struct Case {
    const char* text;
    std::optional<int64_t> value;
  };
  const Case cases[] = {
      {"A0000", 100000},
      {"A000Z", 100035},
      {"A0010", 100036},
      {"B0000", 100000 + 1679616},
      {"ZZZZZ", 100000 + 26 * 1679616 - 1},
      {"a0000", 100000 + 26 * 1679616},
      {"zzzzz", 100000 + 52 * 1679616 - 1},
      {"A000", 10000},
      {"a000", 10000 + 26 * 46656},
      {"A", 10},
      {"z", 61},
      {"99999", std::nullopt},
      {"    1", std::nullopt},
      {"-9999", std::nullopt},
      {"A00a0", std::nullopt},
      {"a00A0", std::nullopt},
      {" A000", std::nullopt},
      {"A000 ", std::nullopt},
      {"A0-00", std::nullopt},
      {"", std::nullopt},
      {"A000000000", std::nullopt},  // ten characters: no field is that wide
  };
  for (const Case& c : cases) EXPECT_EQ(genericfunctions::hybrid36letters(c.text), c.value) << c.text;
}

TEST(Hybrid36, RangeOfAFieldIsWhatItWrites) {
  struct Case {
    int width;
    int64_t lowest, highest;
    const char* lowest_text;  // the lowest number, in decimals
  };
  // 10^w - 1 decimals, then 52 letters of 36^(w-1) numbers: width 1 ends at
  // 9 + 52 = 61 ("z"); negative numbers leave a column for the sign, so the
  // lowest is a minus and w - 1 nines (width 1 holds no sign: 0).
  const Case cases[] = {
      {1, 0, 61, "0"}, {4, -999, 9999 + 52 * 46656, "-999"}, {5, -9999, 99999 + 52 * 1679616, "-9999"}};
  for (const Case& c : cases) {
    EXPECT_EQ(genericfunctions::hybrid36lowest(c.width), c.lowest) << c.width;
    EXPECT_EQ(genericfunctions::hybrid36highest(c.width), c.highest) << c.width;
    const std::string stars(static_cast<size_t>(c.width), '*');
    EXPECT_EQ(genericfunctions::hybrid36(c.highest, c.width), std::string(static_cast<size_t>(c.width), 'z'));
    EXPECT_EQ(genericfunctions::hybrid36(c.highest + 1, c.width), stars) << c.width;
    EXPECT_EQ(genericfunctions::hybrid36(c.lowest, c.width), c.lowest_text) << c.width;
    EXPECT_EQ(genericfunctions::hybrid36(c.lowest - 1, c.width), stars) << c.width;
  }
}

}  // namespace
