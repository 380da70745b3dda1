// Free-format input: separators, slash, quotes, strict integers, continuation
// onto following lines for streams and read errors for texts.
#include <cmath>
#include <limits>
#include <sstream>
#include <utility>

#include <gtest/gtest.h>

#include "runtime/read.hpp"

namespace {

using kit::ListReader;
using kit::ReadStatus;

// Each text gets a fresh reader and one item. Accepted forms must give the exact value; refused
// ones must return false, set the error status and leave the item as it was.
TEST(FreeFormatRead, RealForms) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Ok {
    const char* text;
    double want;
  };
  // An exponent may be given by its sign alone, so 1.5-3 reads as 1.5e-3, or 0.0015. Overflow
  // gives infinity and underflow gives zero, and neither is an error. In the last two rows only
  // the first value is asked for, so the 9 is never reached.
  const Ok good[] = {
      {"1.5D3", 1500.0}, {"1.5d-3", 0.0015}, {"1.5+3", 1500.0}, {"1.5-3", 0.0015},   {".5", 0.5},
      {"5.", 5.0},       {"-.5e-2", -0.005}, {"+7", 7.0},       {"  0.25  ", 0.25},  {"inf", inf},
      {"-Infinity", -inf}, {"1e400", inf},   {"1e-400", 0.0},   {"2.5 9", 2.5},      {"2.5,9", 2.5},
  };
  for (const auto& c : good) {
    // No row expects -1, so a get that returned true without storing a value would fail the
    // comparison below.
    double d = -1;
    ListReader r(c.text);
    EXPECT_TRUE(r.get(d)) << c.text;
    // The comparison is exact, with no tolerance: the reader has to land on the same double as the
    // compiler does for the literal. Infinities compare equal, so they can stay in the table.
    EXPECT_EQ(d, c.want) << c.text;
  }
  // NaN is unequal even to itself, so it cannot go through the table's EXPECT_EQ and is checked
  // with isnan.
  double n = 0;
  ListReader rn("nan");
  EXPECT_TRUE(rn.get(n));
  EXPECT_TRUE(std::isnan(n));
  for (const char* text : {".", "1.0d", "e5", "1e", "3abc", "1.2.3", "--1", "+", "'1.5'", "T", "1;2"}) {
    double d = 7;
    ListReader r(text);
    EXPECT_FALSE(r.get(d)) << text;
    EXPECT_EQ(d, 7.0) << text << ": the item is left unchanged";
    EXPECT_EQ(r.status(), ReadStatus::error) << text;
  }
  float f = 0;
  ListReader rf("  0.1  ");
  EXPECT_TRUE(rf.get(f));
  EXPECT_EQ(f, 0.1f) << "single precision is rounded once, from the decimal";
}

TEST(FreeFormatRead, DataFilesKeepTheirFormsAndKeyLinesTakeTheStrictOnes) {
  // A data file written by another program may give an exponent by its sign
  // alone or by the letter Q: the free-format read and parse_r8 take them.
  // The strict conversions of key lines take E and D only.
  const std::pair<const char*, double> both[] = {
      {"60", 60.0}, {"6.0d1", 60.0}, {"6E1", 60.0}, {"-.5", -0.5}, {"5.", 5.0}, {"1e-400", 0.0}};
  // The digits before the sign are the whole mantissa: 29-31 is 29e-31, hence 2.9e-30, and 0.5-1
  // is 0.5e-1, hence 0.05.
  const std::pair<const char*, double> data_only[] = {
      {"1.5+3", 1500.0}, {"29-31", 2.9e-30}, {"3q1", 30.0}, {"3Q-1", 0.3}, {"0.5-1", 0.05}};
  for (const auto& [text, want] : both) {
    double data = -1.0, key = -1.0;
    float key4 = -1.0f;
    EXPECT_TRUE(kit::parse_r8(text, data)) << text;
    EXPECT_TRUE(kit::parse_written_r8(text, key)) << text;
    EXPECT_TRUE(kit::parse_written_r4(text, key4)) << text;
    EXPECT_EQ(data, want) << text;
    EXPECT_EQ(key, want) << text;
    // Every value in this table is exact in single precision or zero, so the cast adds no rounding
    // that could differ from a direct conversion to float.
    EXPECT_EQ(key4, static_cast<float>(want)) << text;
  }
  for (const auto& [text, want] : data_only) {
    double data = -1.0, key = -1.0;
    float key4 = -1.0f;
    // These forms go through the reader, while the table above goes through parse_r8, so both
    // entry points for data are exercised.
    ListReader r(text);
    EXPECT_TRUE(r.get(data)) << text;
    EXPECT_EQ(data, want) << text;
    EXPECT_FALSE(kit::parse_written_r8(text, key)) << text;
    EXPECT_FALSE(kit::parse_written_r4(text, key4)) << text;
    EXPECT_TRUE(key == -1.0 && key4 == -1.0f) << text << ": left unchanged";
  }
}

TEST(FreeFormatRead, SeparatorsNullValuesAndSlash) {
  // A slash or an empty value counts as success and leaves its items at -1. Running out of text or
  // meeting a bad value is a failure, but the items stored before it keep their new values.
  struct Case {
    const char* text;
    bool ok;
    int32_t a, b, c;  // items start as -1
  };
  const Case cases[] = {
      {"2,3/", true, 2, 3, -1},    // a slash ends the read, the rest unchanged
      {"2,3/ 9", true, 2, 3, -1},
      {"4,,6", true, 4, -1, 6},    // an empty value between commas leaves its item
      {" , ,4", true, -1, -1, 4},  // so does a leading comma
      {"4 , , 6", true, 4, -1, 6},
      {"/", true, -1, -1, -1},
      {"1\t2\t3", true, 1, 2, 3},
      {"1 2", false, 1, 2, -1},    // the text runs out: earlier values stand
      {"4,", false, 4, -1, -1},
      {"1 3.0 5", false, 1, -1, -1},
  };
  for (const auto& c : cases) {
    int32_t a = -1, b = -1, x = -1;
    ListReader r(c.text);
    // Items are filled from left to right and the read stops at the first failure. For "1 3.0 5",
    // a becomes 1, the integer b refuses 3.0, and the 5 is never tried for x.
    EXPECT_EQ(r.read(a, b, x), c.ok) << c.text;
    EXPECT_EQ(a, c.a) << c.text;
    EXPECT_EQ(b, c.b) << c.text;
    EXPECT_EQ(x, c.c) << c.text;
  }
}

TEST(FreeFormatRead, TextValues) {
  struct Case {
    const char* text;
    const char* a;
    const char* b;
  };
  // An item still holding "zz" was skipped: by the slash in name/rest, or by the empty value
  // before the comma in ",x". An empty quoted text is a real value and does replace it. Inside
  // quotes, commas, slashes and blanks are plain characters, and a doubled quote stands for one.
  const Case cases[] = {
      {"'a b' c", "a b", "c"},        {"\"a,b\" 'c'", "a,b", "c"}, {"name/rest", "name", "zz"},
      {"abc,def", "abc", "def"},      {"'it''s' x", "it's", "x"},    {"'' x", "", "x"},
      {"12abc 3", "12abc", "3"},      {",x", "zz", "x"},             {"'a/b' c", "a/b", "c"},
      {"a.dat\tb.dat", "a.dat", "b.dat"},
  };
  for (const auto& c : cases) {
    std::string a = "zz", b = "zz";
    ListReader r(c.text);
    EXPECT_TRUE(r.read(a, b)) << c.text;
    EXPECT_EQ(a, c.a) << c.text;
    EXPECT_EQ(b, c.b) << c.text;
  }
}

TEST(FreeFormatRead, IntegersRefuseOtherForms) {
  for (const char* text : {"3.0", "3abc", "1e2", "", "  "}) {
    int32_t v = 42;
    ListReader r(text);
    EXPECT_FALSE(r.get(v)) << text;
    EXPECT_EQ(v, 42) << text;
    // Even an empty or blank text gives error here, not end; the end status is seen below only for
    // readers on a stream.
    EXPECT_EQ(r.status(), ReadStatus::error) << text;
  }
  int32_t v = 0;
  ListReader big("2147483648");
  EXPECT_FALSE(big.get(v));
  ListReader neg("-2147483648");
  EXPECT_TRUE(neg.get(v));
  // The least 32-bit value is written as a difference because 2147483648 alone does not fit an int
  // literal.
  EXPECT_EQ(v, -2147483647 - 1);
}

TEST(FreeFormatRead, IntegersBeyondTheirRangeAreToldFromOtherForms) {
  // The 32-bit limits are widened to int64_t so that one table can hold the bounds of both integer
  // sizes.
  constexpr int64_t kLow32 = std::numeric_limits<int32_t>::min(), kHigh32 = std::numeric_limits<int32_t>::max();
  constexpr int64_t kLow64 = std::numeric_limits<int64_t>::min(), kHigh64 = std::numeric_limits<int64_t>::max();
  const struct {
    const char* tok;
    int64_t low, high;
    bool beyond;
  } cases[] = {
      {"2147483647", kLow32, kHigh32, false},
      {"2147483648", kLow32, kHigh32, true},
      {"-2147483648", kLow32, kHigh32, false},
      {"-2147483649", kLow32, kHigh32, true},
      {"+2147483648", kLow32, kHigh32, true},
      {"00000000002147483647", kLow32, kHigh32, false},
      {"9223372036854775807", kLow64, kHigh64, false},
      {"9223372036854775808", kLow64, kHigh64, true},
      {"-9223372036854775808", kLow64, kHigh64, false},
      {"-9223372036854775809", kLow64, kHigh64, true},
      // 2^64 and 10 x 2^63 would wrap round to 0 in 64 bits.
      {"18446744073709551616", kLow64, kHigh64, true},
      {"92233720368547758080", kLow64, kHigh64, true},
      {"123456789012345678901234567890", kLow32, kHigh32, true},
      // Not whole numbers at all, whatever their size.
      {"3.0", kLow32, kHigh32, false},
      {"1e10", kLow32, kHigh32, false},
      {"99999999999x", kLow32, kHigh32, false},
      {"-", kLow32, kHigh32, false},
      {"", kLow32, kHigh32, false},
  };
  // The answer is true only for a well-formed whole number outside the bounds. 99999999999x has
  // too many digits for 32 bits but is not a number, so it gives false, as does a lone sign.
  for (const auto& c : cases) EXPECT_EQ(kit::integer_beyond(c.tok, c.low, c.high), c.beyond) << c.tok;

  // The conversions refuse them, and no longer take a wrapped value.
  for (const char* tok : {"18446744073709551616", "92233720368547758080", "-92233720368547758080"}) {
    int64_t v = 42;
    EXPECT_FALSE(kit::parse_i8(tok, v)) << tok;
    EXPECT_EQ(v, 42) << tok;
  }
  int32_t v = 42;
  // This is 2^64 + 1, which would wrap to 1 in 64 bits and then pass a 32-bit range check, so the
  // overflow has to be caught while the digits are read.
  EXPECT_FALSE(kit::parse_i4("18446744073709551617", v));
  EXPECT_EQ(v, 42);
}

// How finely a number is written: the power of ten of its last digit.
TEST(FreeFormatRead, LastPlaceWritten) {
  // The place is the exponent minus the count of digits after the point: 2.5d2 has one decimal and
  // exponent 2, giving 1, and .5E+1 gives 0. Trailing zeros count as written, so 0.30 gives -2.
  const struct {
    const char* word;
    int64_t place;
  } cases[] = {{"0.037037", -6}, {"0.30", -2}, {"10", 0}, {"1e-3", -3}, {"2.5d2", 1},
               {"-0.00123457", -8}, {"60.", 0}, {"0", 0}, {".5E+1", 0}};
  for (const auto& c : cases) {
    const std::optional<int64_t> place = kit::last_written_place(c.word);
    // The fatal assertion leaves the test here, since dereferencing an empty optional below would
    // be undefined.
    ASSERT_TRUE(place.has_value()) << c.word;
    EXPECT_EQ(*place, c.place) << c.word;
  }
  for (const char* word : {"abc", "", "inf", "nan", "1,5"}) EXPECT_FALSE(kit::last_written_place(word)) << word;
}

// A decimal times a whole number, exactly, as the shortest text of the
// product.
TEST(FreeFormatRead, DecimalTimesAWholeNumber) {
  const struct {
    const char* word;
    int64_t m;
    const char* product;
  } cases[] = {{"0.00123456", 30, "0.0370368"},  {"0.00123457", 30, "0.0370371"}, {"0.1", 3, "0.3"},
               {"0.0233333333", 9, "0.2099999997"}, {"5e-06", 600, "0.003"},    {"-0.25", 4, "-1"},
               {"1.5", 0, "0"},                    {"12345678901234", 1000, "12345678901234000"}};
  // Trailing zeros of the product are dropped: 0.00123456 x 30 is 0.03703680 and comes back as
  // 0.0370368, and -0.25 x 4 comes back as -1.
  for (const auto& c : cases) EXPECT_EQ(kit::decimal_times(c.word, c.m), c.product) << c.word << " x " << c.m;
  // More significant digits than a double holds, or no number.
  EXPECT_EQ(kit::decimal_times("1.23456789012345", 1234567), "");
  EXPECT_EQ(kit::decimal_times("abc", 3), "");
  EXPECT_EQ(kit::decimal_times("inf", 3), "");
}

TEST(FreeFormatRead, TextRunningOutKeepsEarlierValues) {
  double a = 0, b = 0, c = 9;
  ListReader r("1 2");
  EXPECT_FALSE(r.read(a, b, c));
  EXPECT_EQ(a, 1.0);
  EXPECT_EQ(b, 2.0);
  EXPECT_EQ(c, 9.0);
  EXPECT_EQ(r.status(), ReadStatus::error);
}

TEST(FreeFormatRead, StreamContinuesOntoFollowingLines) {
  // The carriage return must not spoil the 2, and the blank line must not count as a value. The
  // third item therefore comes from the line "3 4 5".
  std::istringstream in("1 2\r\n\n3 4 5\n6\n");
  int32_t a = 0, b = 0, c = 0;
  {
    ListReader r(in);
    EXPECT_TRUE(r.read(a, b, c));
  }
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(c, 3);
  // The rest of the last line used ("4 5") is passed over by the next read.
  int32_t d = 0;
  ListReader r2(in);
  EXPECT_TRUE(r2.get(d));
  EXPECT_EQ(d, 6);
  ListReader r3(in);
  EXPECT_FALSE(r3.get(d));
  // A stream with no lines left reports end, which lets a caller tell the end of the file from a
  // bad value.
  EXPECT_EQ(r3.status(), ReadStatus::end);
}

TEST(FreeFormatRead, StreamEndingInsideARead) {
  std::istringstream in("1\n\n2\n");
  int32_t a = -1, b = -1, c = -1;
  ListReader r(in);
  EXPECT_FALSE(r.read(a, b, c));
  EXPECT_EQ(r.status(), ReadStatus::end);
  EXPECT_EQ(a, 1);
  // The blank line between the two values is passed over; the stream then ends before the third
  // item, which stays at -1.
  EXPECT_EQ(b, 2);
  EXPECT_EQ(c, -1);
}

TEST(FreeFormatRead, StreamErrorPassesOverTheRestOfItsLine) {
  std::istringstream in("3.0 7\n4\n");
  int32_t a = -1;
  ListReader r(in);
  EXPECT_FALSE(r.get(a));
  EXPECT_EQ(r.status(), ReadStatus::error);
  EXPECT_EQ(a, -1);
  // The first reader is still alive here, so the rest of its line, the 7, must be out of the way
  // without waiting for its destructor.
  ListReader r2(in);
  EXPECT_TRUE(r2.get(a));
  EXPECT_EQ(a, 4);
}

}  // namespace
