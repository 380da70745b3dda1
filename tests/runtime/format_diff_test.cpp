// Differential test of the kit's Fortran-style output against the Fortran run
// time itself: a small Fortran program (format_oracle.f90) prints a few
// thousand values, given to it as exact bit patterns, list-directed and with
// the edit descriptors; the kit prints the same values and the bytes must be
// identical, trailing blanks included.
#include <bit>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/format.hpp"
#include "support/subprocess.hpp"

namespace {

namespace fmt = kit::fmt;

// One record for the reference printer and the lines the kit gives for it.
struct Rec {
  // The record without its newline, which compare adds. It starts with a letter naming the kind of
  // value, followed where the kind needs them by bit patterns in hex, a length or a descriptor.
  std::string in;
  // The lines expected for this record, in output order. Most kinds give one line, but "E" gives
  // two and "M" four, and the number must match what the reference printer writes for the record.
  std::vector<std::string> want;
};

// Sixteen digits, zero-padded, plus the terminator fill the 17 bytes. The fixed width keeps later
// fields of a record in the same columns: 1.0 becomes 3FF0000000000000.
std::string hex64(uint64_t b) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016" PRIX64, b);
  return buf;
}
std::string hex32(uint32_t b) {
  char buf[9];
  std::snprintf(buf, sizeof buf, "%08" PRIX32, b);
  return buf;
}

// A descriptor such as "F10.3", "E12.4E3", "ES15.7E3", "I5.3", "L3", "A5".
struct Desc {
  std::string kind;
  // -1 stands for a part that is absent and is passed on to the formatters as it is. It must stay
  // distinct from 0, which is a real digit count in F8.0 or I3.0.
  int w = -1, d = -1, e = -1;
};

// Reads the letters up to the first digit as the kind, so the E of an exponent width is never
// taken for part of it: "ES15.7E3" gives kind ES, w 15, d 7, e 3, and "F10.3" leaves e at -1.
Desc parse_desc(const std::string& s) {
  Desc r;
  size_t i = 0;
  while (i < s.size() && std::isalpha(static_cast<unsigned char>(s[i]))) r.kind.push_back(s[i++]);
  auto number = [&](int& out) {
    if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) return;
    // The start from 0 is needed because out holds -1 until now, which would otherwise enter the
    // sum. With no digit at hand the lambda has already returned and out keeps its -1.
    out = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) out = out * 10 + (s[i++] - '0');
  };
  number(r.w);
  if (i < s.size() && s[i] == '.') {
    ++i;
    number(r.d);
  }
  if (i < s.size() && s[i] == 'E') {
    ++i;
    number(r.e);
  }
  return r;
}

std::string kit_real(double v, const std::string& desc) {
  const Desc d = parse_desc(desc);
  if (d.kind == "F") return fmt::F(v, d.w, d.d);
  if (d.kind == "E") return fmt::E(v, d.w, d.d, d.e);
  if (d.kind == "ES") return fmt::ES(v, d.w, d.d, d.e);
  // A failure that does not stop the test: the empty string goes into the record as the kit's
  // line, and the remaining descriptors are still tried.
  ADD_FAILURE() << "no real descriptor " << desc;
  return {};
}

std::string kit_int(int64_t v, const std::string& desc) {
  const Desc d = parse_desc(desc);
  return fmt::I(v, d.w, d.d);
}

// Runs the reference printer on the records and compares its lines with the
// kit's; reports the first differences with the record that gave them.
void compare(const std::vector<Rec>& recs) {
  std::string input;
  std::vector<std::string> want;
  // origin[i] is the index of the record that gave want[i]. Line and record numbers drift apart as
  // soon as a record has more than one line.
  std::vector<size_t> origin;
  for (size_t r = 0; r < recs.size(); ++r) {
    input += recs[r].in + "\n";
    for (const auto& l : recs[r].want) {
      want.push_back(l);
      origin.push_back(r);
    }
  }
  // One run of the reference printer takes the whole batch on its standard input, so lines can be
  // matched to records by position only.
  const auto res = kvtest::run_program({KV_FORMAT_ORACLE}, "", input);
  ASSERT_EQ(res.status, 0) << res.err;
  const auto got = kvtest::lines_of(res.out);
  // This check has to come before the loop, which indexes got by the size of want. One line too
  // many or too few would also shift every later comparison.
  ASSERT_EQ(got.size(), want.size()) << "the reference printer gave another number of lines";
  int shown = 0, differ = 0;
  for (size_t i = 0; i < want.size(); ++i) {
    if (got[i] == want[i]) continue;
    ++differ;
    // Only the first 40 differences are printed in full; differ goes on counting, so the last
    // check gives the total.
    if (shown++ < 40)
      ADD_FAILURE() << "record \"" << recs[origin[i]].in << "\"\n  fortran: \"" << got[i] << "\"\n  kit:     \""
                    << want[i] << "\"";
  }
  EXPECT_EQ(differ, 0) << "of " << want.size() << " lines";
}

// ---- values --------------------------------------------------------------

std::vector<double> doubles() {
  std::vector<double> v;
  const double inf = std::numeric_limits<double>::infinity();
  // Adds x and the doubles directly above and below it. At the ends of the range the neighbour is
  // a special value: infinity above the largest double, zero below 5e-324.
  auto with_neighbours = [&](double x) {
    v.push_back(x);
    v.push_back(std::nextafter(x, inf));
    v.push_back(std::nextafter(x, -inf));
  };
  // Zeros, subnormals, extremes, NaN (both signs) and infinities.
  for (double x : {0.0, -0.0, std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::denorm_min(),
                   std::nextafter(std::numeric_limits<double>::min(), 0.0), std::numeric_limits<double>::min(),
                   std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(), inf, -inf, 1.0, -1.0})
    v.push_back(x);
  // Built from bits to fix the sign and payload: a quiet NaN, the same with the sign bit set, and
  // a signaling NaN, whose quiet bit is clear.
  v.push_back(std::bit_cast<double>(uint64_t{0x7FF8000000000000}));
  v.push_back(std::bit_cast<double>(uint64_t{0xFFF8000000000000}));
  v.push_back(std::bit_cast<double>(uint64_t{0x7FF0000000000001}));
  // Powers of ten and their neighbours, both signs.
  for (int k = -30; k <= 30; ++k) {
    const double p = std::strtod(("1e" + std::to_string(k)).c_str(), nullptr);
    with_neighbours(p);
    v.push_back(-p);
  }
  // The switches between fixed and exponent form.
  for (const char* s : {"0.099999999999999999", "0.09999999999999999", "0.0999999999999999", "9.9999999999999999e16",
                        "99999999999999984", "99999999999999992", "99999999999999999", "1.00000000000000001e17",
                        "999999999", "999999999.5", "999999999.99999999", "9.99999999999999999e8", "0.0999999995",
                        "0.09999999995", "0.9999999999999999", "0.99999999999999999", "9.9999999999999998",
                        "99999.999999999999", "1e100", "9.99999e99", "9.9999999e99", "1e-100", "9.9996e-100",
                        "1e99", "1e-99", "9.999999e-100", "1e300", "1e-300", "123456789012345678", "1.2345678901234567",
                        "0.12345678901234567", "1.0005", "2.675", "0.95", "9.95", "99.5", "0.05", "0.005", "0.045",
                        "1.25e-5", "5e-324", "1.7976931348623157e308"}) {
    // Several texts read as the same double. Doubles just below 1e17 are 16 apart, so
    // "99999999999999999" becomes 1e17 itself. Such duplicates only repeat a comparison.
    const double x = std::strtod(s, nullptr);
    with_neighbours(x);
    v.push_back(-x);
  }
  // Values just below a power of ten, that round up across it at some width.
  for (int k = -30; k <= 30; k += 3)
    for (int j = 1; j <= 18; j += 2) {
      // With k = 0 and j = 3 the first value is 1 - 0.0005 = 0.9995, on the edge between 0.999 and
      // 1.000 at three decimals, and the second is the double just below it. At j = 17 the amounts
      // subtracted are too small for a double, so the first and third values are p itself.
      const double p = std::pow(10.0, k);
      v.push_back(p * (1.0 - 5.0 * std::pow(10.0, -j - 1)));
      v.push_back(std::nextafter(p * (1.0 - 5.0 * std::pow(10.0, -j - 1)), 0.0));
      v.push_back(p * (1.0 - std::ldexp(1.0, -20 - 2 * j)));
    }
  // Ties in binary: exact halves at many digit positions.
  for (const char* s : {"0.125", "0.375", "0.625", "0.875", "2.5", "3.5", "0.5", "1.5", "0.0625", "1.25", "12.5",
                        "1e22", "0.03125", "9.5", "0.25", "0.75", "1.125", "1024.5", "1e23", "4.5e15"}) {
    // 0.125 is stored exactly and lies halfway between 0.12 and 0.13, so two decimals show the tie
    // rule itself. A text such as "0.005" is stored slightly off its decimal and cannot test that.
    const double x = std::strtod(s, nullptr);
    v.push_back(x);
    v.push_back(-x);
  }
  // The fixed seed gives the same values on every run, so a difference can be reproduced. An extra
  // draw anywhere below changes all the values after it.
  std::mt19937_64 gen(20240611);
  for (int i = 0; i < 300; ++i) {  // dyadic values k / 2^m
    // m is 0 to 15 and k below 100000, so k / 2^m is exact: k = 5 and m = 3 give 0.625, a tie at
    // two decimals.
    const int m = static_cast<int>(gen() % 16);
    const double k = static_cast<double>(gen() % 100000);
    v.push_back(std::ldexp(k, -m) * ((gen() & 1) ? -1.0 : 1.0));
  }
  for (int i = 0; i < 600; ++i) v.push_back(std::bit_cast<double>(gen()));  // any bit pattern
  for (int i = 0; i < 900; ++i) {  // magnitudes 1e-5 .. 1e20, full mantissa
    // The exponent runs from -17 to 67, and 2^-17 is about 7.6e-6 while 2^67 is about 1.5e20.
    const int e = static_cast<int>(gen() % 85) - 17;
    // The shift leaves 53 bits, which a double holds exactly, and the scaling brings them into [0,
    // 1).
    const double frac = static_cast<double>(gen() >> 11) * 0x1p-53;
    v.push_back(std::ldexp(1.0 + frac, e) * ((gen() & 1) ? -1.0 : 1.0));
  }
  return v;
}

std::vector<float> floats() {
  std::vector<float> v;
  // This must be a float: with a double infinity, nextafter would step in double precision, and
  // the tiny step would be lost on conversion back to float, giving x again.
  const float inf = std::numeric_limits<float>::infinity();
  auto with_neighbours = [&](float x) {
    v.push_back(x);
    v.push_back(std::nextafter(x, inf));
    v.push_back(std::nextafter(x, -inf));
  };
  for (float x : {0.0f, -0.0f, std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::min(),
                  std::nextafter(std::numeric_limits<float>::min(), 0.0f), std::numeric_limits<float>::max(),
                  -std::numeric_limits<float>::max(), inf, -inf, 1.0f, -1.0f})
    v.push_back(x);
  v.push_back(std::bit_cast<float>(uint32_t{0x7FC00000}));
  v.push_back(std::bit_cast<float>(uint32_t{0xFFC00000}));
  for (int k = -30; k <= 30; ++k) {
    // Read directly as a float, so the decimal is not first rounded to a double and then a second
    // time to a float.
    const float p = std::strtof(("1e" + std::to_string(k)).c_str(), nullptr);
    with_neighbours(p);
    v.push_back(-p);
  }
  for (const char* s : {"999999936", "999999999", "0.0999999999", "0.09999999", "0.0999999", "0.95", "0.949999988",
                        "9.9999999", "99999999.9", "0.99999999", "1e38", "3.4e38", "1.17549435e-38", "1.4e-45",
                        "0.125", "2.5", "0.375", "1.5", "12.5", "0.0625", "1.0005", "0.05", "123456789"}) {
    const float x = std::strtof(s, nullptr);
    with_neighbours(x);
    v.push_back(-x);
  }
  std::mt19937 gen(7031);
  // The generator's result type may be wider than 32 bits, and bit_cast needs operands of equal
  // size, hence the cast.
  for (int i = 0; i < 500; ++i) v.push_back(std::bit_cast<float>(static_cast<uint32_t>(gen())));
  for (int i = 0; i < 500; ++i) {
    const int e = static_cast<int>(gen() % 50) - 17;
    // The shift leaves 23 bits, the stored fraction of a float, so 1 + frac is exact and every
    // mantissa can occur.
    const float frac = static_cast<float>(gen() >> 9) * 0x1p-23f;
    v.push_back(std::ldexp(1.0f + frac, e) * ((gen() & 1) ? -1.0f : 1.0f));
  }
  return v;
}

std::vector<int64_t> integers() {
  std::vector<int64_t> v = {0,          1,           -1,         9,          -9,          10,
                            -10,        99,          -99,        100,        999,         -999,
                            1000,       9999,        10000,      -10000,     99999,       123456,
                            2147483647, -2147483647, -2147483648LL, 1000000000, -1000000000, 999999999};
  std::mt19937_64 gen(99);
  for (int i = 0; i < 300; ++i) {
    // The random shift of 0 to 63 spreads the values over all lengths; without it nearly all would
    // have 18 to 20 digits. The left operand is drawn first, an order C++ guarantees for shifts
    // since C++17.
    const int64_t x = static_cast<int64_t>(gen() >> (gen() % 64));
    v.push_back((gen() & 1) ? x : -x);
  }
  return v;
}

// ---- tests ---------------------------------------------------------------

TEST(FormatAgainstFortran, DoubleListDirected) {
  std::vector<Rec> recs;
  // A record with nothing after the bits asks for list-directed output. Fortran begins such a line
  // with a blank, which list_r8 leaves out, so it is added here.
  for (double x : doubles())
    recs.push_back({"D " + hex64(std::bit_cast<uint64_t>(x)) + " ", {" " + fmt::list_r8(x)}});
  compare(recs);
}

TEST(FormatAgainstFortran, DoubleDescriptors) {
  // Includes fields too narrow for many of the values, such as F1.0 and E6.1E1, so the filling
  // with asterisks is compared as well.
  const char* descs[] = {"F10.3",  "F25.17",  "F8.0",    "F5.2",     "F4.1",      "F3.1",    "F2.1",
                         "F1.0",   "F2.0",    "F12.6",   "F60.5",    "F50.30",    "F6.0",    "F9.4",
                         "E12.4",  "E10.3",   "E25.17",  "E15.7",    "E9.2",      "E8.3",    "E7.1",
                         "E12.4E3", "E15.7E3", "E10.3E1", "E14.6E2", "E24.16E3",  "E11.4E4", "E6.1E1",
                         "ES15.7E3", "ES12.4E2", "ES10.3", "ES25.17E3", "ES9.2",   "ES8.1E1", "ES24.16",
                         "ES6.0",   "ES10.0E3", "ES4.1",  "ES14.6"};
  // Wide fields with every digit of the binary value, on every fourth value.
  const char* wide[] = {"F400.340", "E90.75E3", "ES90.75", "F700.330"};
  std::vector<Rec> recs;
  const auto values = doubles();
  for (size_t k = 0; k < values.size(); ++k) {
    const double x = values[k];
    for (const char* d : descs)
      recs.push_back({"D " + hex64(std::bit_cast<uint64_t>(x)) + " " + d, {kit_real(x, d)}});
    if (k % 4 == 0)
      for (const char* d : wide)
        recs.push_back({"D " + hex64(std::bit_cast<uint64_t>(x)) + " " + d, {kit_real(x, d)}});
  }
  compare(recs);
}

// Descriptors of random width, digits and exponent width over the same values.
TEST(FormatAgainstFortran, DoubleRandomDescriptors) {
  std::mt19937 gen(4242);
  std::vector<Rec> recs;
  const auto values = doubles();
  for (size_t k = 0; k < values.size(); k += 2) {
    const double x = values[k];
    for (int j = 0; j < 8; ++j) {
      std::string d;
      switch (gen() % 3) {
        case 0: {
          const int w = 1 + static_cast<int>(gen() % 45);
          // The digits run from 0 to the smaller of w and 30, so they can fill the whole width:
          // F5.5 has no room left for its point.
          d = "F" + std::to_string(w) + "." + std::to_string(gen() % static_cast<unsigned>(std::min(w, 30) + 1));
          break;
        }
        default: {
          const bool es = gen() % 2 == 0;
          const int w = 1 + static_cast<int>(gen() % 30);
          // E needs at least one decimal, since the digit before its point is only a zero; ES has
          // a significant digit there, so it may have none, as in ES6.0.
          const int dd = (es ? 0 : 1) + static_cast<int>(gen() % 20);
          d = (es ? "ES" : "E") + std::to_string(w) + "." + std::to_string(dd);
          if (gen() % 2) d += "E" + std::to_string(1 + gen() % 4);
        }
      }
      recs.push_back({"D " + hex64(std::bit_cast<uint64_t>(x)) + " " + d, {kit_real(x, d)}});
    }
  }
  compare(recs);
}

TEST(FormatAgainstFortran, FloatListDirectedAndDescriptors) {
  // The empty descriptor stands for list-directed output, which needs list_r4 because a float
  // shows fewer digits there than a double. For the others the float is widened, which is exact,
  // so kit_real serves both types.
  const char* descs[] = {"", "F10.3", "F40.30", "F12.0", "F4.1", "F3.1", "E14.6E2", "E12.4",
                         "ES15.7E3", "ES16.8E2", "E10.3", "ES9.2", "F15.9"};
  std::vector<Rec> recs;
  for (float x : floats())
    for (const std::string d : descs)
      recs.push_back({"S " + hex32(std::bit_cast<uint32_t>(x)) + " " + d,
                      {d.empty() ? " " + fmt::list_r4(x) : kit_real(static_cast<double>(x), d)}});
  compare(recs);
}

TEST(FormatAgainstFortran, Integers) {
  // I3.0 and I1.0 ask for no digits at all, and Fortran then prints the value zero as blanks only.
  const char* d4[] = {"", "I1", "I2", "I4", "I6", "I11", "I12", "I5.3", "I6.6", "I3.0", "I1.0", "I12.11", "I11.10"};
  const char* d8[] = {"", "I20", "I21", "I10", "I5.5", "I22.20", "I3"};
  std::vector<Rec> recs;
  for (int64_t x : integers()) {
    for (const std::string d : d8)
      recs.push_back({"J " + hex64(static_cast<uint64_t>(x)) + " " + d,
                      {d.empty() ? " " + fmt::list_i8(x) : kit_int(x, d)}});
    // Keeps the low 32 bits, so values beyond the 32-bit range turn into other test values instead
    // of being left out.
    const auto x4 = static_cast<int32_t>(x);
    for (const std::string d : d4)
      recs.push_back({"I " + hex32(static_cast<uint32_t>(x4)) + " " + d,
                      {d.empty() ? " " + fmt::list_i4(x4) : kit_int(x4, d)}});
  }
  compare(recs);
}

TEST(FormatAgainstFortran, LogicalTextBlanksAndMixedLines) {
  std::vector<Rec> recs;
  for (bool b : {true, false}) {
    recs.push_back({std::string("L ") + (b ? "T" : "F") + " ", {" " + fmt::list_l(b)}});
    for (int w : {1, 2, 5})
      recs.push_back({std::string("L ") + (b ? "T" : "F") + " L" + std::to_string(w), {fmt::L(b, w)}});
  }
  for (const std::string s : {"", "a", "abc", "hello world", "abc   ", "  x  "}) {
    char len[3];
    std::snprintf(len, sizeof len, "%02d", static_cast<int>(s.size()));
    // The length is given apart because trailing blanks belong to the text: "abc   " is sent as
    // 06. The ten blanks stand where the other records have a blank, the eight-column descriptor
    // and a blank, so the text always starts in the same column.
    recs.push_back({std::string("A ") + len + "          " + s, {fmt::A(s)}});
    for (int w : {1, 3, 5, 12}) {
      std::string d = "A" + std::to_string(w);
      d.resize(8, ' ');
      recs.push_back({std::string("A ") + len + " " + d + " " + s, {fmt::A(s, w)}});
    }
  }
  for (int n : {1, 2, 5, 13}) {
    char num[3];
    std::snprintf(num, sizeof num, "%02d", n);
    // The letters on both sides make the number of blanks visible: n = 2 gives "a  b".
    recs.push_back({std::string("X ") + num, {"a" + fmt::X(n) + "b"}});
  }
  // A line without items is empty, while a line with one empty text still has the leading blank,
  // so the two must not come out alike.
  recs.push_back({"E", {kit::Line().str(), kit::Line("").str()}});
  const auto ds = doubles();
  const auto fs = floats();
  const auto is = integers();
  // The different strides move through the lists at different rates, so the values meet in
  // changing combinations; the remainder wraps around the shorter lists.
  for (size_t k = 0; k < 200; ++k) {
    const double d = ds[(k * 7) % ds.size()];
    const float f = fs[(k * 5) % fs.size()];
    const int64_t j = is[(k * 3) % is.size()];
    const auto i = static_cast<int32_t>(is[(k * 11) % is.size()]);
    // The record carries only the four numbers, in the order d, f, i, j. The texts and logicals in
    // the four lines are not sent, so they must agree with those the reference printer writes
    // itself.
    recs.push_back({"M " + hex64(std::bit_cast<uint64_t>(d)) + " " + hex32(std::bit_cast<uint32_t>(f)) + " " +
                        hex32(static_cast<uint32_t>(i)) + " " + hex64(static_cast<uint64_t>(j)),
                    {kit::Line("im_angle_0:", d, "im_angle_end:", d, "x:").str(),
                     kit::Line(i, "txt", f, true, "a ", "b", j).str(),
                     kit::Line(d, f, i, j, false, d, f).str(),
                     kit::Line("value", " ", f, "", "end  ").str()}});
  }
  compare(recs);
}

}  // namespace
