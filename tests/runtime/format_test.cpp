// Free-format lines and edit descriptors, against layouts derived by hand from
// the Fortran rules (list-directed: double 25 columns / 17 digits, float 16
// columns / 9 digits, int32 11 columns, int64 20 columns).
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "runtime/format.hpp"
#include "runtime/read.hpp"

namespace {

using kit::Line;
namespace fmt = kit::fmt;

struct Case {
  const char* what;
  std::string got;
  std::string want;
};

TEST(FreeFormat, ItemsAndLines) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {"echo line of the angle keys",
       Line("im_angle_0:", 0.0, "im_angle_end:", 180.0, "im_angle_step:", 10.0).str(),
       " im_angle_0:   0.0000000000000000      im_angle_end:   180.00000000000000      im_angle_step:   "
       "10.000000000000000     "},
      {"1.0d0", Line(1.0).str(), "   1.0000000000000000     "},
      {"float 0.95", Line(0.95f).str(), "  0.949999988    "},
      {"float 1.0", Line(1.0f).str(), "   1.00000000    "},
      {"1e17 switches to exponent form", Line(1e17).str(), "   1.0000000000000000E+017"},
      {"just below 1e17 stays fixed", Line(99999999999999984.0).str(), "   99999999999999984.     "},
      {"0.09 in exponent form", Line(0.09).str(), "   8.9999999999999997E-002"},
      {"0.1 fixed", Line(0.1).str(), "  0.10000000000000001     "},
      {"float 1e9 exponent, two digits", Line(1e9f).str(), "   1.00000000E+09"},
      {"float 0.01", Line(0.01f).str(), "   9.99999978E-03"},
      {"negative zero double", Line(-0.0).str(), "  -0.0000000000000000     "},
      {"negative zero float", Line(-0.0f).str(), "  -0.00000000    "},
      {"int32", Line(int32_t{37}).str(), "          37"},
      {"int32 min", Line(int32_t{-2147483647 - 1}).str(), " -2147483648"},
      {"int64", Line(int64_t{-5}).str(), "                   -5"},
      {"logical", Line(true).str(), " T"},
      {"texts join", Line("a ", "b").str(), " a b"},
      {"number then text", Line(int32_t{1}, "x").str(), "           1 x"},
      {"empty text", Line("").str(), " "},
      {"no items", Line().str(), ""},
      {"negative double", Line(-2.5).str(), "  -2.5000000000000000     "},
      {"NaN double", fmt::list_r8(nan), "                      NaN"},
      {"Infinity double", fmt::list_r8(inf), "                 Infinity"},
      {"-Infinity float", fmt::list_r4(-static_cast<float>(inf)), "       -Infinity"},
      {"NaN float", fmt::list_r4(static_cast<float>(nan)), "             NaN"},
      {"subnormal double", Line(4.9406564584124654e-324).str(), "   4.9406564584124654E-324"},
      {"float 999999936 stays fixed", Line(999999936.0f).str(), "   999999936.    "},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(EditDescriptors, Layouts) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {"F5.2 of 100 does not fit", fmt::F(100.0, 5, 2), "*****"},
      {"F6.2 of 100", fmt::F(100.0, 6, 2), "100.00"},
      {"F8.3 of -1.0005 rounds the binary value", fmt::F(-1.0005, 8, 3), "  -1.000"},
      {"F5.2 of 0.5", fmt::F(0.5, 5, 2), " 0.50"},
      {"F3.2 of 0.5 drops the leading zero", fmt::F(0.5, 3, 2), ".50"},
      {"F6.2 of -0.0", fmt::F(-0.0, 6, 2), " -0.00"},
      {"F5.0 of 2.5 (ties to even)", fmt::F(2.5, 5, 0), "   2."},
      {"F5.0 of -0.1 keeps the sign of a zero result", fmt::F(-0.1, 5, 0), "  -0."},
      {"F2.0 of 0.3 needs its zero", fmt::F(0.3, 2, 0), "0."},
      {"F1.0 of 0 has no room for the zero", fmt::F(0.0, 1, 0), "*"},
      {"F2.0 of -0.3 has no room for the zero", fmt::F(-0.3, 2, 0), "**"},
      {"I4 of 10000", fmt::I(10000, 4), "****"},
      {"I4 of -12", fmt::I(-12, 4), " -12"},
      {"I5.3 of 7", fmt::I(7, 5, 3), "  007"},
      {"ES15.7E3 of -0.0", fmt::ES(-0.0, 15, 7, 3), "-0.0000000E+000"},
      {"ES15.7E3 of 12345.678", fmt::ES(12345.678, 15, 7, 3), " 1.2345678E+004"},
      {"ES15.7E3 of 1e-300", fmt::ES(1e-300, 15, 7, 3), " 1.0000000E-300"},
      {"E12.4 of 1234.5", fmt::E(1234.5, 12, 4), "  0.1234E+04"},
      {"E10.3 of 1e-120 drops the E", fmt::E(1e-120, 10, 3), " 0.100-119"},
      {"E12.4E3 of 0", fmt::E(0.0, 12, 4, 3), " 0.0000E+000"},
      {"A5 cuts", fmt::A("abcdefg", 5), "abcde"},
      {"A5 pads left", fmt::A("ab", 5), "   ab"},
      {"3X", fmt::X(3), "   "},
      {"L3", fmt::L(false, 3), "  F"},
      {"F10.3 NaN", fmt::F(nan, 10, 3), "       NaN"},
      {"F10.3 -Infinity", fmt::F(-inf, 10, 3), " -Infinity"},
      {"F4.1 Infinity", fmt::F(inf, 4, 1), " Inf"},
      {"F2.1 NaN has no room", fmt::F(nan, 2, 1), "**"},
      {"F3.1 -Infinity has no room", fmt::F(-inf, 3, 1), "***"},
      {"ES4.1 -Infinity", fmt::ES(-inf, 4, 1), "-Inf"},
      {"E8.1 NaN", fmt::E(nan, 8, 1), "     NaN"},
      {"ES15.7E3 Infinity", fmt::ES(inf, 15, 7, 3), "       Infinity"},
      {"E10.3 of 0.99996 rounds up to the next power of ten", fmt::E(0.99996, 10, 3), " 0.100E+01"},
      {"ES10.3 of 9.9996 rounds up to the next power of ten", fmt::ES(9.9996, 10, 3), " 1.000E+01"},
      {"E10.3E1 of 1e10 has no room for the exponent", fmt::E(1e10, 10, 3, 1), "**********"},
      {"F5.2 of 0.125 (a tie, to even)", fmt::F(0.125, 5, 2), " 0.12"},
      {"F5.2 of 0.375 (a tie, to even)", fmt::F(0.375, 5, 2), " 0.38"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(EditDescriptors, FieldsThatGrowWithTheirValue) {
  // A value that fits is written as Iw and Fw.d write it; a wider one as I0
  // and F0.d write it (the characters gfortran prints for I0 and F0.d), with
  // one blank before it.
  const Case cases[] = {
      {"I4 of 200", fmt::I_widening(200, 4), " 200"},
      {"I4 of 9999", fmt::I_widening(9999, 4), "9999"},
      {"I4 of 100000 in full", fmt::I_widening(100000, 4), " 100000"},
      {"I3 of -100 in full", fmt::I_widening(-100, 3), " -100"},
      {"F5.2 of 0.5", fmt::F_widening(0.5, 5, 2), " 0.50"},
      {"F5.2 of 99.99", fmt::F_widening(99.99, 5, 2), "99.99"},
      {"F5.2 of 99.995 rounds past the field", fmt::F_widening(99.995, 5, 2), " 100.00"},
      {"F12.5 of 1e7 in full", fmt::F_widening(1.0e7, 12, 5), " 10000000.00000"},
      {"F15.6 of -1e30 in full", fmt::F_widening(-1.0e30, 15, 6), " -1000000000000000019884624838656.000000"},
      {"F12.0 of 1234567890123", fmt::F_widening(1234567890123.0, 12, 0), " 1234567890123."},
      {"F6.2 of -1000", fmt::F_widening(-1000.0, 6, 2), " -1000.00"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  EXPECT_EQ(fmt::F_widening(-1.7976931348623157e308, 5, 2).size(), 314u)
      << "the widest double: a blank, a sign, 309 digits, the point and two decimals";
}

TEST(EditDescriptors, BareNumbersForSentences) {
  // Every digit the value needs, rounded to d decimals, and nothing around
  // it; a value wider than any fixed field still in full (2^70 has 22 digits).
  const Case cases[] = {
      {"1602.1 to one decimal", fmt::F_in_sentence(1602.1, 1), "1602.1"},
      {"0.25 keeps its zero", fmt::F_in_sentence(0.25, 2), "0.25"},
      {"-0.5 to three decimals", fmt::F_in_sentence(-0.5, 3), "-0.500"},
      {"77.3474 rounded", fmt::F_in_sentence(77.3474, 3), "77.347"},
      {"2^70 in full", fmt::F_in_sentence(1180591620717411303424.0, 1), "1180591620717411303424.0"},
      {"an infinite value by its name", fmt::F_in_sentence(std::numeric_limits<double>::infinity(), 1), "Infinity"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

// A value exceeds its limit only when the two, shown with d decimals,
// differ: 0.1504 shows as 0.150 and does not exceed 0.15; 0.1505 shows as
// 0.151 and does.
TEST(EditDescriptors, AValueExceedsItsLimitAsBothAreShown) {
  const struct {
    double value, limit;
    int d;
    bool exceeds;
  } cases[] = {
      {0.1504, 0.15, 3, false}, {0.1506, 0.15, 3, true}, {0.149, 0.15, 3, false},
      {0.0104, 0.01, 3, false}, {0.011, 0.01, 3, true},  {0.14, 0.1, 1, false},
      {0.16, 0.1, 1, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(fmt::exceeds_as_shown(c.value, c.limit, c.d), c.exceeds)
        << c.value << " against " << c.limit << " to " << c.d << " decimals";
}

TEST(EditDescriptors, MeasuredValuesInSentencesToTheirSignificantDigits) {
  // Two significant digits, rounded: whole numbers without a point, small
  // values with their leading zeros down to 1e-4, smaller ones in exponent
  // form; the rounding may carry into the next decade.
  const Case cases[] = {
      {"a whole number", fmt::significant_in_sentence(35.4, 2), "35"},
      {"a large one in full", fmt::significant_in_sentence(3456.0, 2), "3500"},
      {"a fraction keeps its trailing zero", fmt::significant_in_sentence(0.0401, 2), "0.040"},
      {"a small fraction", fmt::significant_in_sentence(0.005649, 2), "0.0056"},
      {"rounding carries into the decade above", fmt::significant_in_sentence(0.0996, 2), "0.10"},
      {"1e-4 still fixed", fmt::significant_in_sentence(0.00010, 2), "0.00010"},
      {"rounded up to 1e-4, fixed", fmt::significant_in_sentence(0.000099996, 2), "0.00010"},
      {"below 1e-4 in exponent form", fmt::significant_in_sentence(-9.204e-5, 2), "-9.2e-05"},
      {"a tiny value", fmt::significant_in_sentence(1.25e-120, 3), "1.25e-120"},
      {"one digit", fmt::significant_in_sentence(0.46, 1), "0.5"},
      {"zero", fmt::significant_in_sentence(0.0, 2), "0.0"},
      {"no number", fmt::significant_in_sentence(std::numeric_limits<double>::quiet_NaN(), 2), "NaN"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(EditDescriptors, InputValuesInSentencesAsWritten) {
  // The fewest digits that read back as the same double: a value of
  // configure.dat in a message shows as it was written, whatever its size.
  const Case cases[] = {
      {"a whole number without its point", fmt::shortest(60.0), "60"},
      {"a decimal fraction with no binary tail", fmt::shortest(0.05), "0.05"},
      {"a negative fraction", fmt::shortest(-0.5), "-0.5"},
      {"a small value in exponent form", fmt::shortest(1e-6), "1e-06"},
      {"a large one", fmt::shortest(1e300), "1e+300"},
      {"the single-precision 0.95 widened shows its binary tail", fmt::shortest(static_cast<double>(0.95f)),
       "0.949999988079071"},
      {"an infinite value by its name", fmt::shortest(-std::numeric_limits<double>::infinity()), "-Infinity"},
      {"no number", fmt::shortest(std::numeric_limits<double>::quiet_NaN()), "NaN"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

// A value quoted in a message stands as the user wrote it; where the number
// read is another decimal (too small for a double, or rounded onto a
// neighbour), the message adds what it was read as, so that a rule it
// breaks ("is not above 0") does not contradict the value shown.
// A width the program works out for the user: the decimal of 15 digits
// nearest to it, cut to the digits asked toward 0 or away from it.
TEST(EditDescriptors, WidthsCutToTheirDigits) {
  const Case cases[] = {
      {"a quotient a rounding off its decimal", fmt::decimal_toward(0.05 / 50.0, 15, false), "0.001"},
      {"the same rounded the other way", fmt::decimal_toward(0.05 / 50.0, 15, true), "0.001"},
      {"a short decimal cut to fewer digits than it has", fmt::decimal_toward(0.005, 3, true), "0.005"},
      {"1/810 down to six digits", fmt::decimal_toward(0.001234568, 6, false), "0.00123456"},
      {"1/810 up to three", fmt::decimal_toward(0.001234568, 3, true), "0.00124"},
      {"a carry into a new digit", fmt::decimal_toward(0.0999, 2, true), "0.1"},
      {"a small width in exponent form", fmt::decimal_toward(5.5428e-6, 3, true), "5.55e-06"},
      {"a large width", fmt::decimal_toward(123456.0, 2, false), "120000"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(EditDescriptors, ValuesQuotedAsWrittenAndAsRead) {
  auto quoted = [](std::string_view word) {
    double v = 0.0;
    EXPECT_TRUE(kit::parse_r8(word, v)) << word;
    return fmt::as_written(word, v);
  };
  const Case cases[] = {
      {"a plain value", quoted("0.6"), "0.6"},
      {"a trailing zero", quoted("0.60"), "0.60"},
      {"an exponent form", quoted("6e-1"), "6e-1"},
      {"a Fortran exponent", quoted("6.0d-1"), "6.0d-1"},
      {"a sign and zeros first", quoted("+007.50"), "+007.50"},
      {"zero", quoted("0.000"), "0.000"},
      {"a negative zero", quoted("-0"), "-0"},
      {"a whole number with its point", quoted("60."), "60."},
      {"a value that underflows", quoted("1e-400"), "1e-400 (read as 0)"},
      {"a negative value that underflows", quoted("-1e-400"), "-1e-400 (read as -0)"},
      {"a value rounded onto 100", quoted("99.999999999999999999"), "99.999999999999999999 (read as 100)"},
      {"more digits than a double keeps", quoted("0.30000000000000001"), "0.30000000000000001 (read as 0.3)"},
      {"a subnormal", quoted("5e-324"), "5e-324"},
      {"a key left out: the value it takes", fmt::as_written("", 0.0), "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

}  // namespace
