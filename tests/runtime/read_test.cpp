// Free-format input: separators, slash, quotes, strict integers, continuation
// onto following lines for streams and read errors for texts.
#include <sstream>

#include <gtest/gtest.h>

#include "runtime/read.hpp"

namespace {

using kit::ListReader;
using kit::ReadStatus;

TEST(FreeFormatRead, NumbersAndSeparators) {
  {
    double d = 0;
    ListReader r("1.5D3");
    EXPECT_TRUE(r.get(d));
    EXPECT_EQ(d, 1500.0);
  }
  {
    int32_t a = -1, b = -1, c = -1;
    ListReader r("2,3/ 9");
    EXPECT_TRUE(r.read(a, b, c));
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 3);
    EXPECT_EQ(c, -1) << "a slash ends the read and leaves the rest unchanged";
  }
  {
    int32_t a = -1, b = -1, c = -1;
    ListReader r("4,,6");
    EXPECT_TRUE(r.read(a, b, c));
    EXPECT_EQ(a, 4);
    EXPECT_EQ(b, -1) << "an empty value between commas leaves the item";
    EXPECT_EQ(c, 6);
  }
  {
    float f = 0;
    ListReader r("  0.1  ");
    EXPECT_TRUE(r.get(f));
    EXPECT_EQ(f, 0.1f) << "single precision is rounded once, from the decimal";
  }
  {
    double d = 0;
    ListReader r("-2.5e-3");
    EXPECT_TRUE(r.get(d));
    EXPECT_EQ(d, -2.5e-3);
  }
  {
    double d = 7;
    ListReader r("1.0d");
    EXPECT_FALSE(r.get(d));
    EXPECT_EQ(d, 7.0);
  }
}

TEST(FreeFormatRead, TextValues) {
  std::string a, b;
  ListReader r("'a b' c");
  EXPECT_TRUE(r.read(a, b));
  EXPECT_EQ(a, "a b");
  EXPECT_EQ(b, "c");
  std::string s;
  ListReader r2("name/rest");
  EXPECT_TRUE(r2.get(s));
  EXPECT_EQ(s, "name");
  ListReader r3("'it''s'");
  EXPECT_TRUE(r3.get(s));
  EXPECT_EQ(s, "it's");
}

TEST(FreeFormatRead, IntegersRefuseOtherForms) {
  for (const char* text : {"3.0", "3abc", "1e2", "", "  "}) {
    int32_t v = 42;
    ListReader r(text);
    EXPECT_FALSE(r.get(v)) << text;
    EXPECT_EQ(v, 42) << text;
    EXPECT_EQ(r.status(), ReadStatus::error) << text;
  }
  int32_t v = 0;
  ListReader big("2147483648");
  EXPECT_FALSE(big.get(v));
  ListReader neg("-2147483648");
  EXPECT_TRUE(neg.get(v));
  EXPECT_EQ(v, -2147483647 - 1);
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
  EXPECT_EQ(r3.status(), ReadStatus::end);
}

}  // namespace
