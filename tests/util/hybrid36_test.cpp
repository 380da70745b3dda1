// Hybrid-36 fields of large PDB files.
#include "util/hybrid36.hpp"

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

}  // namespace
