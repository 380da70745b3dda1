// Values of "configure.dat" that no run can use as written: a value the
// readers cannot take as written (cut by the value window, or not a value of
// the key's type), a real that is NaN or infinite and an integer beyond the
// range of its type stop while reading, naming their key, and so does a name
// the run could only take changed; a count whose tables the memory cannot
// hold, or a size average that reaches a size of 0, stops before the work
// that would come to use it. Either way nothing is fitted, computed or
// written.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/configurefile.hpp"
#include "driver/readinfileparametersatom.hpp"
#include "cageroad_support.hpp"
#include "driver_support.hpp"
#include "support/address_limit.hpp"
#include "util/allocation.hpp"

namespace {

using drvtest::InDir;
using drvtest::R70;
using drvtest::stopframe;

const std::string kNamePrefix = " ******* ERROR: variable definition. *** Name: ";

using drvtest::lineat;

// ---- The key readers, in a child process each --------------------------------------------

// The numbers of key line k, at most n, into b; how many the line holds.
int32_t readnumbers(const keylines::KeyLine& k, double* b, int32_t n) {
  const keylines::Numbers read = keylines::read_numbers(k, n);
  for (int32_t i = 0; i < read.count; ++i) b[i] = read.values[static_cast<size_t>(i)];
  return read.count;
}

// The run that reading `line` (a key line of a section, width 50) as one
// value of type T, or as three numbers, gives.
template <class T>
kvtest::ChildResult readone(const std::string& line) {
  return kvtest::run_child([line] {
    T v{};
    keylines::read_number(cinterface::configurekeyline(line, cinterface::kSectionWidth), v);
  });
}
kvtest::ChildResult readthree(const std::string& line) {
  return kvtest::run_child([line] {
    double b[3] = {};
    readnumbers(cinterface::configurekeyline(line, cinterface::kSectionWidth), b, 3);
  });
}

// The read of `line` stopped with the code-4 report naming `name` (the key,
// or the key with what is written and why).
void expectkeystop(const kvtest::ChildResult& r, const std::string& name, const std::string& line) {
  EXPECT_EQ(r.status, 1) << line;
  EXPECT_EQ(r.out, stopframe(name)) << line;
  EXPECT_EQ(r.err, drvtest::kBadVariableStop) << line;
}

// What follows the key and the word of a real that is no finite number:
// spelled as NaN or an infinity, or beyond the largest double or float.
const std::string kNotFinite = " is not a finite number";
const std::string kBeyondDouble = " lies beyond the largest number the key holds, 1.7976931348623157e+308";
const std::string kBeyondFloat = " lies beyond the largest number the key holds, 3.4028234663852886e+38";

TEST(KeyReaders, NonFiniteRealsStopNamingTheKey) {
  const struct {
    std::string line, key;
    int kind;  // 0 double, 1 float, 2 three numbers
  } cases[] = {
      {"q_max: nan", "q_max: nan" + kNotFinite, 0},
      {"q_max: NaN", "q_max: NaN" + kNotFinite, 0},
      {"q_max: inf", "q_max: inf" + kNotFinite, 0},
      {"q_max: -Infinity", "q_max: -Infinity" + kNotFinite, 0},
      // Beyond the largest double: the text reads as infinity.
      {"q_max: 1e400", "q_max: 1e400" + kBeyondDouble, 0},
      {"q_max: 1d400", "q_max: 1d400" + kBeyondDouble, 0},
      {"q_max: -1.0E+309", "q_max: -1.0E+309" + kBeyondDouble, 0},
      // Beyond the largest single-precision real (3.4e38).
      {"min_dist_steric: 1e39", "min_dist_steric: 1e39" + kBeyondFloat, 1},
      {"background: 0 nan", "background: nan" + kNotFinite, 2},
      {"rotate: 0 0 1e400", "rotate: 1e400" + kBeyondDouble, 2},
  };
  for (const auto& c : cases)
    expectkeystop(
        c.kind == 0 ? readone<double>(c.line) : (c.kind == 1 ? readone<float>(c.line) : readthree(c.line)), c.key,
        c.line);
}

TEST(KeyReaders, FiniteValuesAreTaken) {
  using cinterface::kSectionWidth;
  using cinterface::configurekeyline;
  double d = 0.0;
  EXPECT_TRUE(keylines::read_number(configurekeyline("q_max: 1e300", kSectionWidth), d).has_value());
  EXPECT_EQ(d, 1e300);
  float f = 0.0f;
  EXPECT_TRUE(keylines::read_number(configurekeyline("min_dist_steric: 3e38", kSectionWidth), f).has_value());
  EXPECT_EQ(f, 3e38f);
  // An integer key does not read "inf" at all: it kept its value, and now
  // stops the run.
  expectkeystop(readone<int32_t>("points_profile: inf"), "points_profile: inf is not a whole number",
                "points_profile: inf");
  double b[3] = {};
  EXPECT_EQ(readnumbers(configurekeyline("im_angle: 0 -1e300 5", kSectionWidth), b, 3), 3);
  EXPECT_EQ(b[1], -1e300);
  EXPECT_EQ(b[2], 5.0);
}

TEST(KeyReaders, IntegersBeyondTheirTypeStopNamingTheKey) {
  // A 32-bit key holds -2147483648 to 2147483647, a 64-bit one (the q
  // points) -9223372036854775808 to 9223372036854775807; a whole number of
  // any length outside them is refused.
  const struct {
    std::string line;
    bool wide;  // read into a 64-bit integer
  } cases[] = {
      {"number_shapes: 2147483648", false},
      {"n_std: -2147483649", false},
      {"len_linkers: +99999999999999999999999", false},
      {"points_profile: 9223372036854775808", true},
      {"points_profile: -9223372036854775809", true},
      // 2^64: a 64-bit reading that wraps round would take 0.
      {"points_profile: 18446744073709551616", true},
  };
  for (const auto& c : cases)
    expectkeystop(c.wide ? readone<int64_t>(c.line) : readone<int32_t>(c.line),
                  c.line + " lies beyond the whole numbers the key holds, " +
                      (c.wide ? "-9223372036854775808 to 9223372036854775807" : "-2147483648 to 2147483647"),
                  c.line);
}

TEST(KeyReaders, IntegersWithinTheirTypeReadAndOtherFormsStop) {
  using cinterface::kSectionWidth;
  using cinterface::configurekeyline;
  // The ends of each range are taken.
  const std::pair<std::string, int32_t> narrow[] = {{"n_std: 2147483647", 2147483647},
                                                     {"n_std: -2147483648", -2147483647 - 1}};
  for (const auto& [line, want] : narrow) {
    int32_t n = 7;
    EXPECT_TRUE(keylines::read_number(configurekeyline(line, kSectionWidth), n).has_value()) << line;
    EXPECT_EQ(n, want) << line;
  }
  int64_t wide = 7;
  EXPECT_TRUE(keylines::read_number(configurekeyline("points_profile: 9223372036854775807", kSectionWidth), wide).has_value());
  EXPECT_EQ(wide, std::numeric_limits<int64_t>::max());
  // A value an integer key cannot read at all, large or not, left it as it
  // was; now it stops the run naming the key and the value.
  for (const std::string value : {"2.0", "1e3", "1e10", "3000000000.0", "abc"})
    expectkeystop(readone<int32_t>("n_std: " + value), "n_std: " + value + " is not a whole number", value);
}

TEST(KeyReaders, ValuesNotReadableAsWrittenStopNamingTheKeyAndTheValue) {
  // Each was read another way, or not at all and the default kept: through
  // the value window ("R_expand:  60.0" gave 6), as the free-format read's
  // first item ("0,5" gave 0) or as no value.
  const std::string zeros40(40, '0');
  const std::string more = " leaves more than one blank between key and value";
  const struct {
    std::string line;
    int kind;  // 0 a real, 1 a single-precision real, 2 an integer, 3 three numbers
    std::string name;
  } cases[] = {
      // The window: two or more blanks before a value of more than one
      // character, a value running to column 50.
      {"R_expand:  60.0", 0, "R_expand:  60.0" + more},
      {"number:  12", 2, "number:  12" + more},
      {"elec_dens:   0.5", 0, "elec_dens:   0.5" + more},
      {"q_max: 0." + zeros40 + "1", 0, "q_max: 0." + zeros40 + "1 runs to column 50, the last column read"},
      // An integer key: an optional sign and digits only.
      {"tip_modelage: 3.0", 2, "tip_modelage: 3.0 is not a whole number"},
      {"number_shapes: 1e3", 2, "number_shapes: 1e3 is not a whole number"},
      {"len_linkers: ,5", 2, "len_linkers: ,5 is not a whole number"},
      {"len_linkers: -", 2, "len_linkers: - is not a whole number"},
      // A real key: one free-format number, the whole word.
      {"elec_dens: abc", 0, "elec_dens: abc is not a number"},
      {"occupation: 95%", 0, "occupation: 95% is not a number"},
      {"elec_dens: 0,5", 0, "elec_dens: 0,5 is not a number"},
      // A comma closing the number is no part of it, as for a key of several
      // numbers; a decimal comma before it, or a second comma, is still
      // refused, quoted as written (it was quoted with one comma less).
      {"R_expand: 60,0,", 0, "R_expand: 60,0, is not a number"},
      {"q_max: 0.5,,", 0, "q_max: 0.5,, is not a number"},
      {"tip_modelage: 3,,", 2, "tip_modelage: 3,, is not a whole number"},
      {"im_angle: 0 90 5,,", 3, "im_angle: 5,, is not a number"},
      {"R_expand: 60.0/", 0, "R_expand: 60.0/ is not a number"},
      {"R_expand: 1.5e", 0, "R_expand: 1.5e is not a number"},
      {"q_max: /", 0, "q_max: / is not a number"},
      // A unit glued to the number parts it (2.0A is 2.0 and A), and what is
      // glued but no unit keeps it from being a number.
      {"min_dist_steric: 2.0Ax", 1, "min_dist_steric: 2.0Ax is not a number"},
      // A sign is no exponent without its letter, nor Q an exponent letter:
      // 2.9e-30, 1500, 0.3, 30 and 0 were read.
      {"R_expand: 29-31", 0, "R_expand: 29-31 is not a number"},
      {"R_expand: 1.5+3", 0, "R_expand: 1.5+3 is not a number"},
      {"min_dist_steric: 3-1", 1, "min_dist_steric: 3-1 is not a number"},
      {"R_expand: 3q1", 0, "R_expand: 3q1 is not a number"},
      {"number: 118-74", 2, "number: 118-74 is not a whole number"},
      {"rotate: 0 0-90 0", 3, "rotate: 0-90 is not a number"},
      // Keys of several numbers: each word up to the count.
      {"rotate: 0 abc 0", 3, "rotate: abc is not a number"},
      {"im_angle: 0,90,5", 3, "im_angle: 0,90,5 is not a number"},
      {"rotate: 0 , 90", 3, "rotate: , is not a number"},
      {"background: 0,5, 1", 3, "background: 0,5, is not a number"},
      {"background: 1 / none", 3, "background: / is not a number"},
      {"step_histogram: 0.05 0 0.05x", 3, "step_histogram: 0.05x is not a number"},
      {"plane_angle:  0 90 4" + std::string(30, '5'),
       3, "plane_angle:  0 90 4" + std::string(30, '5') + " runs to column 50, the last column read"},
  };
  for (const auto& c : cases) {
    const kvtest::ChildResult r = c.kind == 0   ? readone<double>(c.line)
                                  : c.kind == 1 ? readone<float>(c.line)
                                  : c.kind == 2 ? readone<int32_t>(c.line)
                                                : readthree(c.line);
    expectkeystop(r, c.name, c.line);
  }
}

TEST(KeyReaders, AStopNamesTheLineOfItsValue) {
  // A key line read for its value carries its line in the file, which
  // every stop it causes names first.
  const auto lineof = [](const std::string& line, size_t number) {
    return kvtest::run_child([line, number] {
      double b[3] = {};
      const keylines::KeyLine k = cinterface::configurekeyline(line, cinterface::kSectionWidth, number);
      if (k.key == "im_angle:") readnumbers(k, b, 3);
      else keylines::read_number(k, b[0]);
    });
  };
  expectkeystop(lineof("q_max: 0.5-1", 18), "configure.dat line 18: q_max: 0.5-1 is not a number", "0.5-1");
  expectkeystop(lineof("q_max: nan", 3), "configure.dat line 3: q_max: nan" + kNotFinite, "nan");
  expectkeystop(lineof("im_angle: 0 90 5 10", 21),
                "configure.dat line 21: im_angle: 0 90 5 10 gives 4 numbers, and im_angle: takes 3", "four");
  expectkeystop(lineof("R_expand:  60.0", 9),
                "configure.dat line 9: R_expand:  60.0 leaves more than one blank between key and value", "window");
}

TEST(KeyReaders, ValuesWrittenInTheirFormsReadAsBefore) {
  using cinterface::kSectionWidth;
  using cinterface::configurekeyline;
  // One blank and the value, what follows the value word (a unit, a
  // comment) unread; after two blanks a value of one character; every
  // free-format form of a real.
  const std::string zeros39(39, '0');
  const std::pair<std::string, double> reals[] = {
      {"R_expand: 60.0", 60.0},         {"R_expand: 60.0 A", 60.0},   {"R_expand: 60.0 A, the cage", 60.0},
      {"R_expand: 60.0\tA", 60.0},      {"R_expand: 60", 60.0},       {"R_expand: 6e1", 60.0},
      {"R_expand: 6.0d1", 60.0},        {"R_expand: 6.0D+01", 60.0},  {"R_expand: 6.0E1", 60.0},
      {"R_expand: +60.", 60.0},         {"R_expand: -.5", -0.5},      {"R_expand: 1.5D+3", 1500.0},
      {"R_expand:  6", 6.0},            {"q_max: 0." + zeros39 + "1", 1e-40},
      // A comma may close the number of a key of one, as it may each of a
      // key of several.
      {"R_expand: 60.0,", 60.0},        {"q_max: 0.5, # the largest q", 0.5},
  };
  for (const auto& [line, want] : reals) {
    double v = -1.0;
    EXPECT_TRUE(keylines::read_number(configurekeyline(line, kSectionWidth), v).has_value()) << line;
    EXPECT_EQ(v, want) << line;
  }
  const std::pair<std::string, int32_t> integers[] = {
      {"number: 12", 12}, {"number:  1", 1}, {"number: +7", 7}, {"n_std: -3", -3}, {"n_std: 007", 7},
      {"number: 12 the cube", 12}, {"number: 1,", 1}, {"len_linkers: 5,", 5},
  };
  for (const auto& [line, want] : integers) {
    int32_t v = -1;
    EXPECT_TRUE(keylines::read_number(configurekeyline(line, kSectionWidth), v).has_value()) << line;
    EXPECT_EQ(v, want) << line;
  }
  // A value part that is blank keeps the value.
  const std::string blanks[] = {"R_expand:", "R_expand: ", "R_expand:" + std::string(41, ' ')};
  for (const std::string& line : blanks) {
    double v = -1.0;
    EXPECT_FALSE(keylines::read_number(configurekeyline(line, kSectionWidth), v).has_value()) << line;
    EXPECT_EQ(v, -1.0) << line;
  }
  // Keys of several numbers read the words after the key wherever they
  // start, up to their count; the words past it are not read, and a line
  // of fewer numbers leaves the rest as they were.
  const struct {
    std::string line;
    int32_t count;
    std::array<double, 3> numbers;
  } lists[] = {
      {"im_angle: 0 90 5", 3, {0.0, 90.0, 5.0}},
      {"im_angle:   0 90 5", 3, {0.0, 90.0, 5.0}},
      {"im_angle: 0 90 5 degrees", 3, {0.0, 90.0, 5.0}},
      {"im_angle: 0, 90, 5", 3, {0.0, 90.0, 5.0}},
      {"rotate: 10,  20,\t30,", 3, {10.0, 20.0, 30.0}},
      {"background: 0 1e-6", 2, {0.0, 1e-6, 0.0}},
      {"rotate: 90", 1, {90.0, 0.0, 0.0}},
      {"rotate:", 0, {0.0, 0.0, 0.0}},
      // A comment ends the numbers: a line of only a comment gives none.
      {"rotate: # no turn", 0, {0.0, 0.0, 0.0}},
      {"background: 0.5 # no image background", 1, {0.5, 0.0, 0.0}},
      {"im_angle: 0 90 !5", 2, {0.0, 90.0, 0.0}},
      {"im_angle: 0 90 5 # 10", 3, {0.0, 90.0, 5.0}},
  };
  for (const auto& c : lists) {
    double b[3] = {};
    EXPECT_EQ(readnumbers(configurekeyline(c.line, kSectionWidth), b, 3), c.count) << c.line;
    EXPECT_EQ((std::array<double, 3>{b[0], b[1], b[2]}), c.numbers) << c.line;
  }
}

TEST(KeyReaders, ASecondNumberAfterTheValueOfAKeyOfOneStops) {
  // points_profile: 100 200 read 100 and dropped 200 in silence; a key of a
  // unit named 70 as a unit. A number is a word read whole as one (a comma
  // closing it aside, a lone comma between two parting them); the first
  // word that is no number ends the numbers, and what follows is text,
  // unless it may not stand after a number: what carries the last on (an
  // exponent, a factor, a slash and a number, a percent sign), a piece that
  // opens as a number, a sign or symbol with nothing after it.
  const std::string gives2 = " gives 2 numbers, and ";
  const std::string carried =
      ", which the run would not read; write each number as one word in a plain or exponent form (60, 60.0, 6e1, "
      "6.0d1)";
  const std::string note =
      "write each number as one word in a plain or exponent form (60, 60.0, 6e1, 6.0d1): a note that holds a "
      "number, or a letter standing alone, goes behind a comment mark (# or !)";
  const struct {
    std::string line;
    bool integer;
    std::string name;  // "" when the line reads its first number
  } cases[] = {
      {"points_profile: 100 200", true, "points_profile: 100 200" + gives2 + "points_profile: takes 1"},
      {"points_profile: 100 200,", true, "points_profile: 100 200," + gives2 + "points_profile: takes 1"},
      {"points_profile: 100 2.5e2 (q)", true, "points_profile: 100 2.5e2" + gives2 + "points_profile: takes 1"},
      {"number: 1 6 118", true, "number: 1 6 118 gives 3 numbers, and number: takes 1"},
      {"R_expand: 60 70", false, "R_expand: 60 70" + gives2 + "R_expand: takes 1"},
      {"q_max: 0.5 , 6d-1", false, "q_max: 0.5 , 6d-1" + gives2 + "q_max: takes 1"},
      {"q_max: 0.5 inf", false, "q_max: 0.5 inf" + gives2 + "q_max: takes 1"},
      // Words that carry the number on, as a paper or a spreadsheet writes it:
      // the run would read its first part alone.
      {"q_max: 0.5 e5", false, "q_max: 0.5 e5 carries 0.5 on with e5, an exponent standing apart" + carried},
      {"q_max: 5 E-1", false, "q_max: 5 E-1 carries 5 on with E-1, an exponent standing apart" + carried},
      {"q_max: 2.5 x 10^-3", false, "q_max: 2.5 x 10^-3 carries 2.5 on with x 10^-3, a power of ten or a factor" + carried},
      {"q_max: 1.2 \xC3\x97 10\xE2\x81\xBB\xC2\xB3", false,
       "q_max: 1.2 \xC3\x97 10\xE2\x81\xBB\xC2\xB3 carries 1.2 on with \xC3\x97 10\xE2\x81\xBB\xC2\xB3, a power of ten or a factor" +
           carried},
      {"q_max: 5 *10^-1", false, "q_max: 5 *10^-1 carries 5 on with *10^-1, a power of ten or a factor" + carried},
      {"points_profile: 118 / 119", true, "points_profile: 118 / 119 carries 118 on with / 119, a slash and a number" + carried},
      {"q_max: 50 %", false, "q_max: 50 % carries 50 on with %, a percent sign" + carried},
      // A decimal comma, a lone sign and a factor in a note: no number, no
      // word and no note may stand there.
      {"points_profile: 100 200,300", true,
       "points_profile: 100 200,300 carries 100 on with 200,300, a piece that opens as a number (a power of ten whose "
       "times sign was lost, a second number, or a unit the number is not read in)" + carried},
      {"q_max: 0.5 -", false,
       "q_max: 0.5 - has - after 0.5, a sign or operator with nothing after it, which stands for a part of the value "
       "that was lost; " + note},
      {"q_max: 0.5 (x 2)", false,
       "q_max: 0.5 (x 2) has (x 2) after 0.5, a power of ten or a factor, which the run cannot tell from a part of "
       "the value; " + note},
      // A note holds no number, after a word, in brackets or after the unit.
      {"points_profile: 100 points, 200 of them", true,
       "points_profile: 100 points, 200 has points, 200 after 100, a note that holds a number, which the run "
       "cannot tell from a part of the value; " + note},
      {"points_profile: 100 (200 points)", true,
       "points_profile: 100 (200 has (200 after 100, a note that holds a number, which the run cannot tell from a "
       "part of the value; " + note},
      // A unit of another quantity than the key's.
      {"q_max: 0.5 e/A3", false,
       "q_max: 0.5 e/A3 has e/A3 after 0.5, which measures an electron density, and the value is an inverse length "
       "read in 1/angstrom; write it in 1/angstrom, with that unit after it or none"},
      {"R_expand: 60 A 70", false,
       "R_expand: 60 A 70 carries 60 on with A 70, a piece that opens as a number (a power of ten whose times sign "
       "was lost, a second number, or a unit the number is not read in)" + carried},
      // Text after the value: a note in brackets, a comment.
      {"points_profile: 100 (q points)", true, ""},
      {"points_profile: 100 # 200", true, ""},
      {"points_profile: 100 !200", true, ""},
      {"q_max: 0.5 1/A", false, ""},
      // Words or a note carry nothing on after a key without a unit; after
      // one of a unit, only the unit or a comment may stand.
      {"points_profile: 100 x-ray", true, ""},
      {"points_profile: 100 / core", true, ""},
      {"q_max: 0.5 / core", false,
       "q_max: 0.5 / core has / core after 0.5, a word where only the value's unit or a comment may stand: the value "
       "is read in 1/angstrom, and a note goes after its unit, 1/\xC3\x85, or behind a comment mark (# or !)"},
  };
  for (const auto& c : cases) {
    const kvtest::ChildResult r = c.integer ? readone<int32_t>(c.line) : readone<double>(c.line);
    if (c.name.empty()) {
      EXPECT_EQ(r.status, 0) << c.line << "\n" << r.out;
      EXPECT_EQ(r.out, "") << c.line;
    } else {
      expectkeystop(r, c.name, c.line);
    }
  }
}

TEST(KeyReaders, ALineIsJudgedPastTheLastColumnItsValueIsReadIn) {
  // A section line is read for its values to column 50. What stood past it
  // was never judged: a second number, a third angle or a percent sign
  // there ran on the value before it, and a cut in the middle of a
  // character left a byte that read as a superscript digit.
  const std::string to48(48, ' ');
  const std::string form =
      ", which the run would not read; write each number as one word in a plain or exponent form (60, 60.0, 6e1, "
      "6.0d1)";
  expectkeystop(readone<double>("q_max: 0.5" + to48 + "0.6"), "q_max: 0.5 0.6 gives 2 numbers, and q_max: takes 1",
                "a second number past column 50");
  expectkeystop(readthree("rotate: 0 0" + to48 + "90"),
                "rotate: 0 0 90 stands past column 50, the last column a value is read in", "a third angle past it");
  expectkeystop(readone<double>("elec_dens: 50 relative density to the protein core, in %"),
                "elec_dens: 50 relative density to the protein core, in % carries 50 on with relative density to "
                "the protein core, in %, a percent sign" + form,
                "a percent sign past it");
  // A note of a script written without blanks, its tenth character across
  // column 50, is read whole.
  const kvtest::ChildResult r = readone<int32_t>(
      "kind_linker_model: 1 \xE3\x81\xAE\xE3\x82\x8A\xE3\x81\x97\xE3\x82\x8D\xE3\x81\xAF\xE3\x81\x93\xE3\x81\x93"
      "\xE3\x81\xBE\xE3\x81\xA7\xE4\xB9\x97\xE3\x81\x9B\xE3\x82\x8B");  // のりしろはここまで乗せる
  EXPECT_EQ(r.status, 0) << r.out;
}

TEST(KeyReaders, AValueThatIsOnlyACommentIsNone) {
  using cinterface::kSectionWidth;
  using cinterface::configurekeyline;
  // "# the largest q" was read as the value, and refused as no number.
  for (const std::string line : {"q_max: # the largest q", "q_max: !", "R_expand:  # the cube", "q_max:\t#1"}) {
    double v = -1.0;
    EXPECT_FALSE(keylines::read_number(configurekeyline(line, kSectionWidth), v).has_value()) << line;
    EXPECT_EQ(v, -1.0) << line;
  }
  int32_t n = -1;
  EXPECT_FALSE(keylines::read_number(configurekeyline("max_subunits: ! all", kSectionWidth), n).has_value());
  // Keys of several numbers: KeyReaders.ValuesWrittenInTheirFormsReadAsBefore.
  // A name: none, or the name before its comment.
  EXPECT_EQ(keylines::read_name(configurekeyline("file: # a comment", cinterface::kGeneralWidth)), "");
  EXPECT_EQ(keylines::read_name(configurekeyline("file_in: m.pdb !4169 beads", kSectionWidth)), "m.pdb");
  // A # inside a word opens nothing: the word is no number.
  expectkeystop(readone<double>("q_max: 0.5#"), "q_max: 0.5# is not a number", "q_max: 0.5#");
}

TEST(KeyReaders, SizeGroupsTheMemoryCannotHoldStopWhileReading) {
  // 100000001 size groups of three values of 8 bytes are 2.4 GB, on a
  // machine of 1 GB.
  InDir d;
  d.configure("number_shapes: 100000001\n" + drvtest::geometries());
  const auto r = kvtest::run_child([] {
    genericfunctions::machinememory() = [] { return 1e9; };
    auto shelf = std::make_unique<cinterface::tmodelsimu>();
    cinterface::readgeneralkeys(*shelf);
  });
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, stopframe(lineat(1) +
                             "number_shapes: needs tables of 2.4 GB, more than the 1.0 GB of memory of this machine"));
  EXPECT_EQ(r.err, drvtest::kBadVariableStop);
}

// ---- Whole runs on the three examples ---------------------------------------------------

using Files = std::map<std::string, std::string>;

// Every file of a directory with its content.
Files filesof(const kvtest::TempDir& dir) { return cagetest::files_in(dir.path()); }

// configure.dat with its first line of `key` replaced by `line`; a key the
// example does not hold goes in after the line `after` ("" for the top).
std::string withline(const std::string& configure, const std::string& key, const std::string& line,
                     const std::string& after) {
  std::vector<std::string> lines = kvtest::lines_of(configure);
  for (std::string& l : lines)
    if (l.rfind(key + " ", 0) == 0) {
      l = line;
      return drvtest::join(lines);
    }
  auto at = lines.begin();
  if (!after.empty()) {
    while (at != lines.end() && *at != after) ++at;
    EXPECT_NE(at, lines.end()) << after;
    if (at != lines.end()) ++at;
  }
  lines.insert(at, line);
  return drvtest::join(lines);
}

// configure.dat with each of `lines` in place of the first line of its key
// (a key the example lacks goes in at the top).
std::string withlines(std::string configure, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) configure = withline(configure, line.substr(0, line.find(' ')), line, "");
  return configure;
}

// A run of the program in `dir` on the example of `road` with configure.dat
// as `configure` makes it of the example's: the files it started with and
// how it ended.
struct ChangedRun {
  Files files;
  kvtest::ChildResult result;
};
ChangedRun runchanged(const std::string& road, const std::function<std::string(const std::string&)>& configure,
                      const kvtest::TempDir& dir) {
  Files files = cagetest::example_files(road);
  files["configure.dat"] = configure(files.at("configure.dat"));
  for (const auto& [name, text] : files) dir.write(name, text);
  return {files, kvtest::run_program({cagetest::program()}, dir.path())};
}

struct RefusedCase {
  std::string road, key, value;
  std::string name;           // the reported name
  std::string after = "";     // where a key the example lacks goes in
  bool memory = false;        // the name goes on with the machine's memory
  std::string other = "";     // another key line of the example put in its place
};

// Runs the example of `road` with configure.dat changed by `configure` and
// checks the stop: exit status 1, the code-4 report naming `name` (or, with
// `memory`, starting with it and going on with the machine's memory) as the
// last lines of standard output, and every file of the directory as it was,
// no other.
void expectrefusedrun(const std::string& what, const std::string& road,
                      const std::function<std::string(const std::string&)>& configure, const std::string& name,
                      bool memory = false) {
  kvtest::TempDir dir;
  const auto [files, r] = runchanged(road, configure, dir);
  EXPECT_EQ(r.status, 1) << what;
  EXPECT_EQ(r.err, drvtest::kBadVariableStop) << what;
  const std::vector<std::string> out = kvtest::lines_of(r.out);
  ASSERT_GE(out.size(), 4u) << what << "\n" << r.out;
  EXPECT_EQ(out[out.size() - 4], R70) << what;
  EXPECT_EQ(out[out.size() - 3], " ") << what;
  EXPECT_EQ(out[out.size() - 1], " ") << what;
  const std::string& message = out[out.size() - 2];
  if (memory) {
    const std::string tail = " GB of memory of this machine";
    EXPECT_EQ(message.rfind(kNamePrefix + name + ", more than the ", 0), 0u) << what << "\n" << message;
    ASSERT_GT(message.size(), tail.size());
    EXPECT_EQ(message.substr(message.size() - tail.size()), tail) << what;
  } else {
    EXPECT_EQ(message, kNamePrefix + name) << what;
  }
  EXPECT_EQ(r.out.find("END Modeling"), std::string::npos) << what;
  EXPECT_EQ(filesof(dir), files) << what;
}

// The example of `c.road` with the case's line (and its other line).
void expectrefused(const RefusedCase& c) {
  expectrefusedrun(
      c.road + " " + c.key + " " + c.value + " " + c.other, c.road,
      [&c](const std::string& configure) {
        const std::string changed = withline(configure, c.key, c.key + " " + c.value, c.after);
        return c.other.empty() ? changed : withlines(changed, {c.other});
      },
      c.name, c.memory);
}

// The cube's largest R_expand: that its PDB file can hold, with 5-nucleotide
// linkers: its vertices stand at (+-1, +-1, +-1) R / sqrt(3) and its atoms
// up to 40 + 5 x 7 = 75 A beyond them, so R = (999.999 - 75) sqrt(3) =
// 1602.13, shown one decimal down.
const std::string kInfiniteCube =
    "R_expand: Infinity would put atoms of the cube cage outside the coordinates of a PDB file (-999.999 to "
    "9999.999 A); the largest R_expand: that fits this shape with len_linkers: 5 is 1602.1";

TEST(RefusedValues, NonFiniteRealsStopWhileReading) {
  const RefusedCase cases[] = {
      // The cage road: parm_modelage.in stays as it was, no clash list and
      // no PDB file are written.
      {"default", "R_expand:", "nan", lineat(8) + "R_expand: nan" + kNotFinite},
      {"default", "R_expand:", "inf", lineat(8) + kInfiniteCube},
      {"default", "R_expand:", "1e400", lineat(8) + kInfiniteCube},
      {"default", "min_dist_steric:", "NaN", lineat(5) + "min_dist_steric: NaN" + kNotFinite},
      {"default", "radius_subunit:", "inf", lineat(1) + "radius_subunit: inf" + kNotFinite},
      {"default", "dispersion_radius:", "-inf", lineat(1) + "dispersion_radius: -inf" + kNotFinite},
      {"default", "make_all_models:", "nan", lineat(1) + "make_all_models: nan" + kNotFinite},
      // The analytic road, its first and its second "Geometries:" section.
      {"analytic-core-shell", "elec_dens:", "nan", lineat(6) + "elec_dens: nan" + kNotFinite},
      {"analytic-core-shell", "R_expand:", "inf", lineat(9) + "R_expand: inf" + kNotFinite},
      {"analytic-core-shell", "R_expand:", "1e400", lineat(9) + "R_expand: 1e400" + kBeyondDouble},
      {"analytic-core-shell", "calcule_int:", "nan", lineat(2) + "calcule_int: nan" + kNotFinite},
      {"analytic-core-shell", "scale_factor:", "inf", lineat(17) + "scale_factor: inf" + kNotFinite},
      {"analytic-core-shell", "q_max:", "nan", lineat(18) + "q_max: nan" + kNotFinite},
      {"analytic-core-shell", "q_0:", "-inf", lineat(17) + "q_0: -inf" + kNotFinite, "Input_Intensity"},
      {"analytic-core-shell", "plane_angle:", "0 nan 0", lineat(20) + "plane_angle: nan" + kNotFinite},
      // The bead road: its model section, "Input_Model" and the intensity.
      {"beads", "elec_dens:", "nan", lineat(9) + "elec_dens: nan" + kNotFinite},
      {"beads", "R_expand:", "inf", lineat(8) + "R_expand: inf" + kNotFinite},
      {"beads", "rotate:", "0 nan 0", lineat(12) + "rotate: nan" + kNotFinite},
      {"beads", "scale_factor:", "nan", lineat(16) + "scale_factor: nan" + kNotFinite},
      {"beads", "q_max:", "inf", lineat(14) + "q_max: inf" + kNotFinite},
      {"beads", "background:", "0 inf", lineat(17) + "background: inf" + kNotFinite},
      {"beads", "step_histogram:", "1e400 0 0", lineat(19) + "step_histogram: 1e400" + kBeyondDouble},
      {"beads", "max_subunits:", "-inf", lineat(20) + "max_subunits: -inf" + kNotFinite},
      // The analytic road does not read the save ranges (keylines_run_test).
      {"beads", "range_save_data_degree:", "1e400 0", lineat(23) + "range_save_data_degree: 1e400" + kBeyondDouble},
      {"beads", "im_angle:", "0 inf 5", lineat(21) + "im_angle: inf" + kNotFinite},
  };
  for (const RefusedCase& c : cases) expectrefused(c);
}

TEST(RefusedValues, SizesBelowZeroStopWhileReading) {
  // No road takes a size below 0: not the cage's radius (run modes -1 to
  // 2), not a bead model's largest distance (4), not a body's dimension
  // (3). Each stops before anything is built, read or written. (Run mode 5
  // stops on its run mode before any section is read.)
  const std::string below = " lies below 0, and no size does";
  const RefusedCase cases[] = {
      {"default", "R_expand:", "-60", lineat(8) + "R_expand: -60" + below},
      {"default", "R_expand:", "-60", lineat(8) + "R_expand: -60" + below, "", false, "tip_modelage: -1"},
      {"default", "R_expand:", "-1e-300", lineat(8) + "R_expand: -1e-300" + below, "", false, "tip_modelage: 1"},
      {"default", "R_expand:", "-inf", lineat(8) + "R_expand: -inf" + below},
      {"beads", "R_expand:", "-11", lineat(8) + "R_expand: -11" + below},
      {"beads", "R_expand:", "-inf", lineat(8) + "R_expand: -inf" + below},
      {"analytic-core-shell", "R_expand:", "-30.0", lineat(9) + "R_expand: -30.0" + below},
  };
  for (const RefusedCase& c : cases) expectrefused(c);
}

// The code-4 message line of the example of `road` run with `lines`, which
// must stop (exit status 1, the code-4 stop) and leave every file as it was.
std::string refusal(const std::string& road, const std::vector<std::string>& lines) {
  kvtest::TempDir dir;
  const auto [files, r] =
      runchanged(road, [&lines](const std::string& configure) { return withlines(configure, lines); }, dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, drvtest::kBadVariableStop);
  EXPECT_EQ(filesof(dir), files);
  const std::vector<std::string> out = kvtest::lines_of(r.out);
  EXPECT_GE(out.size(), 2u) << r.out;
  return out.size() >= 2 ? out[out.size() - 2] : "";
}

TEST(RefusedValues, APolydisperseSizeGroupBelowZeroStopsBeforeTheCage) {
  // Three size groups around 600 A, 100% wide (sigma 300 A), 4 standard
  // deviations each side: bins of 2 x 4 x 300 / 3 = 800 A from -600 A, so
  // the groups stand at -200, 600 and 1400 A. The cage is built at the
  // first: a mirrored cage, were it not refused.
  EXPECT_EQ(refusal("default", {"R_expand: 600", "make_all_models: 1", "number_shapes: 3", "n_std: 4",
                                "dispersion_radius: 100"}),
            kNamePrefix + lineat(12) +
                "R_expand: 600.000 with dispersion_radius: 100.000 and n_std: 4 makes a size group of -200.000 A; "
                "no size lies below 0");
}

TEST(RefusedValues, AHugeSizeOfAPolydisperseCageNamesTheLargestThatFits) {
  // Three size groups two standard deviations of 10% wide: the groups of
  // 1.7e308 overflow to no number. The cage is refused before the fit, and
  // the largest size named is the cage's at R_expand: itself.
  const std::string message = refusal(
      "default", {"R_expand: 1.7e308", "make_all_models: 1", "number_shapes: 3", "n_std: 2", "dispersion_radius: 10"});
  const std::string tail = kInfiniteCube.substr(std::string("R_expand: Infinity").size());
  EXPECT_EQ(message.rfind(kNamePrefix + lineat(12) + "R_expand: ", 0), 0u) << message;
  ASSERT_GT(message.size(), tail.size());
  EXPECT_EQ(message.substr(message.size() - tail.size()), tail) << message;
}

TEST(RefusedValues, AnIntensitySizeAverageFromAFactorOfZeroOrBelowStops) {
  // The analytic body's intensity is averaged over the size factors from
  // 1 - n_std x dispersion_radius / 200 to 1 + n_std x dispersion_radius /
  // 200 (number_shapes: above 1 turns the average on). A factor of 0 or
  // below is a body of no size or a negative one: refused before anything
  // is written, naming both keys and the smallest factor.
  const struct {
    std::vector<std::string> lines;
    std::string dispersion, factor;
  } cases[] = {
      // 1 - 4 x 100 / 200 = -1.
      {{"number_shapes: 3", "n_std: 4", "dispersion_radius: 100"}, "dispersion_radius: 100.000 and n_std: 4", "-1.000"},
      // 1 - 4 x 50 / 200 = 0 exactly.
      {{"number_shapes: 3", "n_std: 4", "dispersion_radius: 50"}, "dispersion_radius: 50.000 and n_std: 4", "0.000"},
      // 10 / 200 is no exact binary fraction, but 20 times it rounds to 1.
      {{"number_shapes: 5", "n_std: 20", "dispersion_radius: 10"}, "dispersion_radius: 10.000 and n_std: 20",
       "0.000"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(refusal("analytic-core-shell", c.lines),
              kNamePrefix + lineat(1) + c.dispersion + " make a smallest size factor of " + c.factor +
                  " (1 - n_std x dispersion_radius / 200) in the intensity's size average; no size lies at or below 0");
}

// What a size average takes: all three keys, each asking for it.
const std::string kSizeAverageRule =
    ", which takes number_shapes: above 1, dispersion_radius: above 0 and n_std: above 0";

TEST(RefusedValues, ASizeAverageWithAKeyMissingStopsNamingIt) {
  // Without the missing key the run computed one size and its report gave
  // the dispersion and the span written, or 3 size groups, as if averaged.
  const struct {
    std::string road;
    std::vector<std::string> lines;
    std::string message;
  } cases[] = {
      {"analytic-core-shell", {"dispersion_radius: 10", "n_std: 3"},
       "number_shapes: is missing, and dispersion_radius: 10 and n_std: 3 ask for a size average"},
      {"analytic-core-shell", {"number_shapes: 2"},
       "dispersion_radius: and n_std: are missing, and number_shapes: 2 asks for a size average"},
      {"analytic-core-shell", {"number_shapes: 5", "dispersion_radius: 10"},
       "n_std: is missing, and number_shapes: 5 and dispersion_radius: 10 ask for a size average"},
      {"analytic-core-shell", {"n_std: 3"},
       "number_shapes: and dispersion_radius: are missing, and n_std: 3 asks for a size average"},
      // The size groups of a cage's model: the cage is not built.
      {"default", {"make_all_models: 1", "number_shapes: 3", "n_std: 2"},
       "dispersion_radius: is missing, and number_shapes: 3 and n_std: 2 ask for a size average"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(refusal(c.road, c.lines), kNamePrefix + c.message + kSizeAverageRule + " (number_shapes: 1 for one size)")
        << c.lines.front();
}

TEST(RefusedValues, ASizeAverageTurnedOffByAKeyComputesOneSizeWithANotice) {
  // A key written as one size (number_shapes: 1 or 0, dispersion_radius: 0,
  // n_std: 0) beside others that ask for an average: the run computes the
  // curve of the example's single size, says so, and its report shows one
  // size group without dispersion.
  kvtest::TempDir plain_dir;
  const auto plain = runchanged("analytic-core-shell", [](const std::string& c) { return c; }, plain_dir);
  ASSERT_EQ(plain.result.status, 0) << plain.result.out;
  const std::string single_curve = plain_dir.read("I-cs118.dat");
  const struct {
    std::vector<std::string> lines;
    std::string notice;
  } cases[] = {
      {{"number_shapes: 1", "dispersion_radius: 10", "n_std: 3"},
       "number_shapes: 1 makes one size, and dispersion_radius: 10 and n_std: 3 ask for a size average"},
      {{"number_shapes: 3", "dispersion_radius: 0", "n_std: 3"},
       "dispersion_radius: 0 makes one size, and number_shapes: 3 and n_std: 3 ask for a size average"},
      {{"number_shapes: 0", "dispersion_radius: 10", "n_std: 0"},
       "number_shapes: 0 and n_std: 0 make one size, and dispersion_radius: 10 asks for a size average"},
  };
  for (const auto& c : cases) {
    kvtest::TempDir dir;
    const auto [files, r] =
        runchanged("analytic-core-shell", [&c](const std::string& conf) { return withlines(conf, c.lines); }, dir);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const std::vector<std::string> out = kvtest::lines_of(r.out);
    const std::string notice = " Notice: " + c.notice + kSizeAverageRule + "; the run computes one size.";
    EXPECT_NE(std::find(out.begin(), out.end(), notice), out.end()) << notice << "\n" << r.out;
    EXPECT_EQ(dir.read("I-cs118.dat"), single_curve) << c.notice;
    const std::vector<std::string> report = kvtest::lines_of(dir.read("parameters_cs118.dat"));
    for (const std::string line : {"Number of histograms polydisperse :   1", "Standard Deviation (std) :    0.00000",
                                   "Points generated by the interval gaussian :   0 (std)"})
      EXPECT_NE(std::find(report.begin(), report.end(), line), report.end()) << line << "\n" << c.notice;
  }
}

TEST(RefusedValues, ACagesSizeGroupsWithoutAnAverageAreOneCageWithANotice) {
  // make_all_models: 1 asks for size groups; without a key that asks for an
  // average too (none given, or number_shapes: 1) the example cube was
  // built at R_expand: 60.0, one group, without a word. It still is, and a
  // notice says so; one size written beside keys that ask for an average is
  // said in a cage's words.
  const cagetest::Run& plain = cagetest::kept_run("example", cagetest::example_files());
  ASSERT_EQ(plain.result.status, 0) << plain.result.out;
  const std::string groups =
      "make_all_models: 1 asks for size groups, which take number_shapes: above 1, dispersion_radius: above 0 and "
      "n_std: above 0; ";
  const std::string cage = "; the run builds one cage at R_expand:, one size group.";
  const struct {
    std::vector<std::string> lines;
    std::string notice;
  } cases[] = {
      {{"make_all_models: 1"}, groups + "number_shapes: and dispersion_radius: and n_std: are missing" + cage},
      {{"make_all_models: 1", "number_shapes: 1"},
       groups + "number_shapes: 1 makes one size, and dispersion_radius: and n_std: are missing" + cage},
      {{"make_all_models: 1", "number_shapes: 0", "dispersion_radius: 0", "n_std: 0"},
       groups + "number_shapes: 0 and dispersion_radius: 0 and n_std: 0 make one size" + cage},
      {{"make_all_models: 1", "number_shapes: 1", "dispersion_radius: 10", "n_std: 2"},
       "number_shapes: 1 makes one size, and dispersion_radius: 10 and n_std: 2 ask for a size average" +
           kSizeAverageRule + cage},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.notice);
    kvtest::TempDir dir;
    const auto [files, r] =
        runchanged("default", [&c](const std::string& conf) { return withlines(conf, c.lines); }, dir);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const std::vector<std::string> out = kvtest::lines_of(r.out);
    EXPECT_EQ(std::count(out.begin(), out.end(), " Notice: " + c.notice), 1) << r.out;
    EXPECT_EQ(dir.read("cube_atomistic.pdb"), plain.read("cube_atomistic.pdb"));
  }
}

TEST(RefusedValues, AnIntensitySizeAverageFromAFactorJustAboveZeroRuns) {
  // The double nearest 199.99999999999997 over 200 is 1 - 2^-53, so the
  // smallest factor is 2^-53, about 1.1e-16: tiny, but a size. So is every
  // factor of a single size (number_shapes: 1), however wide the dispersion.
  const std::vector<std::string> cases[] = {
      {"number_shapes: 3", "n_std: 1", "dispersion_radius: 199.99999999999997"},
      {"number_shapes: 1", "n_std: 4", "dispersion_radius: 100"},
  };
  for (const auto& lines : cases) {
    kvtest::TempDir dir;
    const auto [files, r] =
        runchanged("analytic-core-shell", [&lines](const std::string& c) { return withlines(c, lines); }, dir);
    EXPECT_EQ(r.status, 0) << lines.back() << "\n" << r.out << r.err;
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.file("I-cs118.dat"))) << lines.back();
  }
}

TEST(RefusedValues, IntegersBeyondTheirTypeStopWhileReading) {
  // Read as no value, each would leave its default and the run go on: one
  // size group in place of 2147483648, the default run mode, all threads.
  const std::string narrow = " lies beyond the whole numbers the key holds, -2147483648 to 2147483647";
  const RefusedCase cases[] = {
      {"analytic-core-shell", "number_shapes:", "2147483648", lineat(1) + "number_shapes: 2147483648" + narrow},
      {"analytic-core-shell", "n_std:", "-2147483649", lineat(1) + "n_std: -2147483649" + narrow},
      {"default", "tip_modelage:", "-2147483649", lineat(1) + "tip_modelage: -2147483649" + narrow},
      {"beads", "num_processors:", "2147483648", lineat(24) + "num_processors: 2147483648" + narrow},
      {"beads", "fi:", "99999999999999999999", lineat(18) + "fi: 99999999999999999999" + narrow},
      {"beads", "start_histogram:", "2147483648", lineat(14) + "start_histogram: 2147483648" + narrow,
       "Input_Intensity"},
      // Past the 64 bits of the q points' count.
      {"beads", "points_profile:", "9223372036854775808",
       lineat(15) + "points_profile: 9223372036854775808 lies beyond the whole numbers the key holds, "
       "-9223372036854775808 to "
       "9223372036854775807"},
  };
  for (const RefusedCase& c : cases) expectrefused(c);
}

TEST(RefusedValues, ValuesNotReadableAsWrittenStopWhileReading) {
  // Read another way, each gave the run another value or kept a default,
  // and the run went on: a cage of R_expand: 6, run mode 2 in place of 2.0,
  // no rotation, an intensity left off. Each section, on every road.
  const std::string more = " leaves more than one blank between key and value";
  const RefusedCase cases[] = {
      {"default", "R_expand:", " 60.0", lineat(8) + "R_expand:  60.0" + more},
      {"default", "tip_modelage:", "2.0", lineat(1) + "tip_modelage: 2.0 is not a whole number"},
      {"default", "min_dist_steric:", "2,0", lineat(5) + "min_dist_steric: 2,0 is not a number"},
      {"beads", "calcule_int:", "2", lineat(2) + "calcule_int: 2 is neither 0 nor 1"},
      {"beads", "elec_dens:", "abc", lineat(9) + "elec_dens: abc is not a number"},
      {"beads", "rotate:", "0 0 x", lineat(12) + "rotate: x is not a number"},
      {"beads", "im_angle:", "0 90 5x", lineat(21) + "im_angle: 5x is not a number"},
      {"beads", "num_processors:", "2.5", lineat(24) + "num_processors: 2.5 is not a whole number"},
      {"analytic-core-shell", "number_shapes:", "1e3", lineat(1) + "number_shapes: 1e3 is not a whole number"},
      {"analytic-core-shell", "make_all_models:", "2", lineat(1) + "make_all_models: 2 is neither 0 nor 1"},
      {"analytic-core-shell", "elec_dens:", " 0.5", lineat(6) + "elec_dens:  0.5" + more},
      {"analytic-core-shell", "q_max:", "0,5", lineat(18) + "q_max: 0,5 is not a number"},
  };
  for (const RefusedCase& c : cases) expectrefused(c);
}

TEST(RefusedValues, NamesTheRunCouldOnlyTakeChangedStopWhileReading) {
  // The output files carry the base name of file: exactly as written, and
  // the ready model is the file file_in: names as written; a name that
  // could only be cut, or taken from its first letter, is refused.
  const std::string longer = " takes a name of at most ";
  const RefusedCase cases[] = {
      {"analytic-core-shell", "file:", std::string(60, 'a'),
       lineat(3) + "file: " + std::string(60, 'a') + longer + "50 characters, one blank after the key"},
      // The name as the line's 100 columns hold it.
      {"analytic-core-shell", "file:", std::string(120, 'a'),
       lineat(3) + "file: " + std::string(94, 'a') + longer + "50 characters, one blank after the key"},
      {"analytic-core-shell", "file:", "nodir/sphere",
       lineat(3) + "file: nodir/sphere holds a character other than letters, digits, . _ + and -"},
      {"beads", "file:", " sphere", lineat(3) + "file:  sphere" + longer + "50 characters, one blank after the key"},
      // In the 50 columns of the section "file_in: " leaves 41, the last
      // for the name's closing blank.
      {"beads", "file_in:", std::string(37, 's') + ".dat",
       lineat(11) + "file_in: " + std::string(37, 's') + ".dat" + longer + "40 characters, one blank after the key"},
  };
  for (const RefusedCase& c : cases) expectrefused(c);
}

TEST(RefusedValues, AMissingIntensitySectionIsNamed) {
  // calcule_int: 1 asks for the section; without it the run stops while
  // reading, naming it, after the section reader's line. (Its keys without
  // their header stand outside the section and stop the run at their line.)
  for (const std::string road : {"beads", "analytic-core-shell"}) {
    expectrefusedrun(
        road + " without Input_Intensity", road,
        [](const std::string& configure) {
          std::vector<std::string> lines = kvtest::lines_of(configure);
          const auto header = std::find(lines.begin(), lines.end(), std::string("Input_Intensity"));
          EXPECT_NE(header, lines.end());
          lines.erase(header, lines.end());  // the section ends the example's file
          return drvtest::join(lines);
        },
        "Input_Intensity: the section is missing from configure.dat, and calcule_int: 1 asks for it");
  }
}

TEST(RefusedValues, CountsTheMemoryCannotHoldStopAtOnce) {
  const std::string kMostPoints =
      " is more than the 1073741823 q points a detector image holds (2 x points_profile pixels a side)";
  const std::string kMostAngles = " makes 1000000000001 angles, more than the 2147483647 a count holds";
  const RefusedCase cases[] = {
      // More q points than the images' 32-bit sides hold (1073741823).
      {"analytic-core-shell", "points_profile:", "2147483647", lineat(19) + "points_profile: 2147483647" + kMostPoints},
      {"beads", "points_profile:", "2147483647", lineat(15) + "points_profile: 2147483647" + kMostPoints},
      // 1e12 degrees in steps of 1: more angles than a count holds.
      {"analytic-core-shell", "im_angle:", "0 1e12 1", lineat(17) + "im_angle: 0 1e12 1" + kMostAngles,
       "Input_Intensity"},
      {"beads", "im_angle:", "0 1e12 1", lineat(21) + "im_angle: 0 1e12 1" + kMostAngles},
      // 1e9 + 1 in-plane angles (0 to 1e9 degrees by 1) of the bead
      // example's 3 planes: 3000000003 orientations, more columns than a
      // 32-bit count of the intensity table holds (2147483647, one for q).
      {"beads", "im_angle:", "0 1e9 1",
       lineat(21) + "im_angle: with plane_angle: give 1000000001 x 3 orientations, more than the 2147483646 columns a "
       "count of the intensity table holds"},
      // Tables no machine holds, whatever its memory. "im_angle: 0
      // 333333332 1" gives 333333333 in-plane angles, of the bead example's
      // 3 planes (0 to 90 by 45), 999999999 orientations. With 1000000000 q
      // points the q grid and an intensity at each point of each
      // orientation take 8 x 1e9 x (1 + 999999999) = 8e18 bytes, and the
      // table the intensity file is written from, with its two rows of
      // angles, 8 x (1e9 + 2) x 1e9 = 8.000000016e18 more: 16000000016.0 GB.
      {"beads", "points_profile:", "1000000000",
       lineat(15) + "points_profile: with im_angle: and plane_angle: needs tables of 16000000016.0 GB", "", true,
       "im_angle: 0 333333332 1"},
      // Two in-plane angles ("0 90 90") of the 3 planes and 10000000 q
      // points: the q grid, the intensities and the file's table take
      // 8 x 1e7 x 7 + 8 x (1e7 + 2) x 7 bytes, 1.1 GB, which any machine
      // holds; beside the q grid and the intensities (0.56e9 bytes), the
      // images of 20000000 x 20000000 pixels, a value and a mask each for 3
      // planes and the picture and its logarithm of the plane written, take
      // 8 x (2e7)^2 x (2 x 3 + 2) = 2.56e16 bytes: 25600000.6 GB.
      {"beads", "points_profile:", "10000000",
       lineat(15) + "points_profile: with plane_angle: needs tables of 25600000.6 GB", "", true, "im_angle: 0 90 90"},
  };
  for (const RefusedCase& c : cases) expectrefused(c);
}

TEST(RefusedValues, AGridBeyondTheRunsMemoryLimitStopsBeforeAnyFile) {
  if (!kvtest::kAddressLimitWorks) GTEST_SKIP() << kvtest::kNoAddressLimit;
  // The analytic example's single curve at 1073741823 q points holds the q
  // grid and the intensity (8 bytes a point each) and the table the
  // intensity file is written from (q and intensity, with two rows of
  // angles): 8 x 1073741823 x 2 + 8 x 1073741825 x 2 = 34359738368 bytes,
  // 34.4 GB. Under `ulimit -v 4000000` (4000000 KiB, 4096000000 bytes) the
  // run stops before it writes anything, naming the key and both sizes,
  // instead of being killed once it came to fill the tables.
  kvtest::TempDir dir;
  Files files = cagetest::example_files("analytic-core-shell");
  files["configure.dat"] = withlines(files.at("configure.dat"), {"points_profile: 1073741823"});
  for (const auto& [name, text] : files) dir.write(name, text);
  const auto r = kvtest::run_program({"/bin/sh", "-c", "ulimit -v 4000000 && exec \"$0\"", cagetest::program()},
                                     dir.path());
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_EQ(r.err, drvtest::kBadVariableStop);
  const std::vector<std::string> out = kvtest::lines_of(r.out);
  ASSERT_GE(out.size(), 2u) << r.out;
  EXPECT_EQ(out[out.size() - 2], kNamePrefix + lineat(19) +
                                     "points_profile: needs tables of 34.4 GB, more than the 4.1 GB this run may "
                                     "take (its ulimit)");
  EXPECT_EQ(filesof(dir), files);
}

// configure.dat with its line `from` (which the example must hold) replaced
// by `to`.
std::function<std::string(const std::string&)> replacing(const std::string& from, const std::string& to) {
  return [from, to](const std::string& configure) {
    std::vector<std::string> lines = kvtest::lines_of(configure);
    const auto at = std::find(lines.begin(), lines.end(), from);
    EXPECT_NE(at, lines.end()) << from;
    if (at != lines.end()) *at = to;
    return drvtest::join(lines);
  };
}

TEST(RefusedValues, ValuesThatMeanNothingStopWhileReading) {
  // Each ran to exit status 0 with a result nobody asked for: the cage at
  // the occupation 1.0, a stencil of empty linkers, the clash test off, a
  // cage for an unknown run mode, a curve turned over or sunk below 0, every
  // orientation saved, 4.7 million orientations of a step of 1e-6 rad, one
  // angle past the end. Now each stops while reading, naming the key, the
  // value and the rule, and leaves the directory as it was.
  const std::string occupation = " lies outside (0, 1]: it is the fraction of an edge the DNA fills, 0.95 for 95 %";
  const std::string noroad =
      " is no run mode: 2 (or -1, 0, 1) builds a DNA cage, 3 the intensity of an analytic body, 4 that of a bead "
      "model";
  const std::string kinds = " is no kind of size weight: 1 (the square of the volume), 2 (the volume) or 3 (none)";
  const std::string backgrounds = " holds a background below 0: both the curve's and the image's are intensities";
  const struct {
    std::string road;
    int line;  // of the changed line, which the stop names
    std::string from, to, name;
  } cases[] = {
      {"default", 5, "min_dist_steric: 2.0", "occupation: 95", "occupation: 95" + occupation},
      {"default", 5, "min_dist_steric: 2.0", "occupation: 0", "occupation: 0" + occupation},
      {"default", 5, "min_dist_steric: 2.0", "occupation: 1.5", "occupation: 1.5" + occupation},
      {"default", 5, "min_dist_steric: 2.0", "occupation: -0.5", "occupation: -0.5" + occupation},
      {"default", 5, "min_dist_steric: 2.0", "min_dist_steric: -2.0",
       "min_dist_steric: -2.0 lies below 0: it is a distance, and 0 turns the clash test off"},
      {"default", 6, "len_linkers: 5", "len_linkers: 0",
       "len_linkers: 0 lies below 1: a linker holds at least one nucleotide"},
      {"default", 6, "len_linkers: 5", "len_linkers: -3",
       "len_linkers: -3 lies below 1: a linker holds at least one nucleotide"},
      {"default", 1, "tip_modelage: 2", "tip_modelage: -2", "tip_modelage: -2" + noroad},
      {"default", 1, "tip_modelage: 2", "tip_modelage: -100", "tip_modelage: -100" + noroad},
      {"beads", 1, "tip_modelage: 4", "tip_modelage: 6", "tip_modelage: 6" + noroad},
      {"default", 2, "file: cube_cage", "n_std: -1",
       "n_std: -1 lies below 0: it counts the standard deviations the size groups span"},
      {"default", 2, "file: cube_cage", "dispersion_radius: -5",
       "dispersion_radius: -5 lies below 0: it is the width of the size dispersion (0 for one size)"},
      {"analytic-core-shell", 3, "file: cs118", "tip_poly: 4", "tip_poly: 4" + kinds},
      {"analytic-core-shell", 17, "scale_factor: 1.0", "scale_factor: -1.0",
       "scale_factor: -1.0 lies below 0: it multiplies the intensity"},
      {"analytic-core-shell", 21, "range_save_data_degree: 0 0", "background: -0.1", "background: -0.1" + backgrounds},
      {"beads", 17, "background: 0 1e-6", "background: -1 1e-6", "background: -1 1e-6" + backgrounds},
      {"beads", 23, "range_save_data_degree: 90 90", "range_save_data_degree: -90 -90",
       "range_save_data_degree: -90 -90: the in-plane save range -90 lies below 0"},
      {"beads", 21, "im_angle: 0 90 5", "im_angle: 0 90",
       "im_angle: 0 90 has no step; the range from 0 to 90 degrees needs one above 0"},
      {"beads", 21, "im_angle: 0 90 5", "im_angle: 0 90 0",
       "im_angle: 0 90 0 has a step of 0; the range from 0 to 90 degrees needs one above 0"},
      {"beads", 21, "im_angle: 0 90 5", "im_angle: 0 90 7",
       "im_angle: 0 90 7 has a step that does not divide the range from 0 to 90 degrees (12.857 steps)"},
      {"beads", 22, "plane_angle: 0 90 45", "plane_angle: 0 90 0",
       "plane_angle: 0 90 0 has a step of 0; the range from 0 to 90 degrees needs one above 0"},
      {"beads", 22, "plane_angle: 0 90 45", "plane_angle: 90 0 45",
       "plane_angle: 90 0 45 runs backward: its end lies below its start"},
  };
  for (const auto& c : cases)
    expectrefusedrun(c.road + " " + c.to, c.road, replacing(c.from, c.to), lineat(c.line) + c.name);
}

TEST(RefusedValues, WordsAndNumbersTheRunWouldDropStopWhileReading) {
  // Each ran to exit status 0 on part of what was written: the files named
  // "my", the model file "my", the fourth angle or the third background
  // dropped. Now each stops while reading, naming the key, what is written
  // and the rule, and leaves the directory as it was.
  const std::string blank =
      "; a name is taken exactly as written and holds no blank (a comment after it opens with # or !)";
  const struct {
    std::string road;
    int line;  // of the changed line, which the stop names
    std::string from, to, name;
  } cases[] = {
      {"beads", 3, "file: sphere", "file: my body", "file: my body has a blank after my" + blank},
      {"analytic-core-shell", 3, "file: cs118", "file: cs 118", "file: cs 118 has a blank after cs" + blank},
      {"beads", 11, "file_in: sphere.dat", "file_in: my sphere.dat",
       "file_in: my sphere.dat has a blank after my" + blank},
      {"beads", 21, "im_angle: 0 90 5", "im_angle: 0 90 5 10",
       "im_angle: 0 90 5 10 gives 4 numbers, and im_angle: takes 3"},
      {"beads", 22, "plane_angle: 0 90 45", "plane_angle: 0, 90, 45, 90",
       "plane_angle: 0, 90, 45, 90 gives 4 numbers, and plane_angle: takes 3"},
      {"analytic-core-shell", 20, "plane_angle: 0 0 0", "plane_angle: 0 0 0 0",
       "plane_angle: 0 0 0 0 gives 4 numbers, and plane_angle: takes 3"},
      {"beads", 12, "rotate: 0 0 0", "rotate: 0 0 0 90", "rotate: 0 0 0 90 gives 4 numbers, and rotate: takes 3"},
      {"beads", 17, "background: 0 1e-6", "background: 0 1e-6 1",
       "background: 0 1e-6 1 gives 3 numbers, and background: takes 2"},
      {"beads", 19, "step_histogram: 0.05 0 0.05", "step_histogram: 0.05 0 0.05 0.05",
       "step_histogram: 0.05 0 0.05 0.05 gives 4 numbers, and step_histogram: takes 3"},
      {"beads", 23, "range_save_data_degree: 90 90", "range_save_data_degree: 90 90 90",
       "range_save_data_degree: 90 90 90 gives 3 numbers, and range_save_data_degree: takes 2"},
      // A lone comma after the count parts the numbers too.
      {"beads", 21, "im_angle: 0 90 5", "im_angle: 0 90 5 , 10",
       "im_angle: 0 90 5 , 10 gives 4 numbers, and im_angle: takes 3"},
      // A key of one number: the second was dropped, or named as a unit.
      {"analytic-core-shell", 19, "points_profile: 100", "points_profile: 100 200",
       "points_profile: 100 200 gives 2 numbers, and points_profile: takes 1"},
      {"analytic-core-shell", 5, "number: 118", "number: 118 117",
       "number: 118 117 gives 2 numbers, and number: takes 1"},
      {"analytic-core-shell", 18, "q_max: 0.5", "q_max: 0.5 0.6,",
       "q_max: 0.5 0.6, gives 2 numbers, and q_max: takes 1"},
      {"default", 8, "R_expand: 60.0", "R_expand: 60 70", "R_expand: 60 70 gives 2 numbers, and R_expand: takes 1"},
      {"default", 1, "tip_modelage: 2", "tip_modelage: 2 4",
       "tip_modelage: 2 4 gives 2 numbers, and tip_modelage: takes 1"},
      {"beads", 18, "fi: 1", "fi: 1 , 0", "fi: 1 , 0 gives 2 numbers, and fi: takes 1"},
      {"beads", 24, "num_processors: 0", "num_processors: 4 8",
       "num_processors: 4 8 gives 2 numbers, and num_processors: takes 1"},
  };
  for (const auto& c : cases)
    expectrefusedrun(c.road + " " + c.to, c.road, replacing(c.from, c.to), lineat(c.line) + c.name);
}

// The header of a binary matrix file: its row and column counts.
std::pair<uint32_t, uint32_t> matrixsize(const std::string& bytes) {
  uint32_t rows = 0, cols = 0;
  EXPECT_GE(bytes.size(), 8u);
  if (bytes.size() < 8) return {0, 0};
  std::memcpy(&rows, bytes.data(), 4);
  std::memcpy(&cols, bytes.data() + 4, 4);
  return {rows, cols};
}

TEST(OrientationGrids, ARangeItsStepDividesGivesExactlyItsAngles) {
  // Planes from 10 to 70 degrees by 20: 10, 30, 50 and 70, no fifth at 90,
  // and 70 labelled 0070 (a cut took 69.99999999999999 to 0069). The save
  // line stands above the angle lines and is read as it would be below them:
  // in-plane steps of 90 / 5 = 18, plane steps of 60 / 20 = 3.
  kvtest::TempDir dir;
  const auto [files, r] = runchanged(
      "beads",
      [](const std::string& configure) {
        std::vector<std::string> lines = kvtest::lines_of(configure);
        std::erase(lines, std::string("range_save_data_degree: 90 90"));
        const auto at = std::find(lines.begin(), lines.end(), std::string("im_angle: 0 90 5"));
        EXPECT_NE(at, lines.end());
        lines.insert(at, "range_save_data_degree: 90 60");
        std::replace(lines.begin(), lines.end(), std::string("plane_angle: 0 90 45"),
                     std::string("plane_angle: 10 70 20"));
        return drvtest::join(lines);
      },
      dir);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  for (const std::string label : {"0010", "0030", "0050", "0070"})
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.file("I-Image2D-sphere" + label + "_log.dat"))) << label;
  for (const std::string label : {"0069", "0090"})
    EXPECT_FALSE(std::filesystem::exists(dir.file("I-Image2D-sphere" + label + "_log.dat"))) << label;
  // Saved: the first in-plane angle of all 4 planes, and the last (90
  // degrees, index 18) of planes 0 and 3, the multiples of 3: 6
  // orientations, 2 columns each.
  const std::string histogram = dir.read("H-sphere.dat");
  const auto [rows, cols] = matrixsize(histogram);
  EXPECT_EQ(cols, 12u);
  ASSERT_EQ(histogram.size(), 8u * cols * (rows + 1u));
  // Row 1: each saved orientation's in-plane and plane angle in degrees,
  // plane outer, in-plane inner.
  const double angles[6][2] = {{0, 10}, {90, 10}, {0, 30}, {0, 50}, {0, 70}, {90, 70}};
  for (int s = 0; s < 6; ++s)
    for (int a = 0; a < 2; ++a) {
      double v = 0.0;
      std::memcpy(&v, histogram.data() + 8 * cols + 8 * (2 * s + a), 8);
      EXPECT_NEAR(v, angles[s][a], 1e-9) << s << " " << a;
    }
}

// The files a run left in `dir` but its configure.dat, the time line of the
// run report left out.
Files runfiles(const kvtest::TempDir& dir) {
  Files files;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = e.path().filename().string();
    if (name == "configure.dat") continue;
    std::string text = dir.read(name);
    if (name.starts_with("parameters_")) {
      const size_t at = text.find(" Simulation time:");
      if (at != std::string::npos) text.erase(at, text.find('\n', at) - at);
    }
    files[name] = text;
  }
  return files;
}

TEST(OrientationGrids, ASaveRangeBeyondItsAnglesRunsAsItsSpan) {
  // The bead example's "range_save_data_degree: 90 90" with a narrower grid
  // stopped the run. Beyond the span a save step keeps the histograms of the
  // first and the last angle, as the span does: the run gives the files of
  // the range cut to the span.
  const struct {
    std::string from, to, plain;  // an angle line changed, and the save line of the span
  } cases[] = {
      {"im_angle: 0 90 5", "im_angle: 0 45 5", "range_save_data_degree: 45 90"},
      {"im_angle: 0 90 5", "im_angle: 0 0 0", "range_save_data_degree: 0 90"},
      {"im_angle: 0 90 5", "im_angle: 10 30 10", "range_save_data_degree: 20 90"},
      {"im_angle: 0 90 5", "", "range_save_data_degree: 0 90"},  // no line: one in-plane angle
      {"plane_angle: 0 90 45", "plane_angle: 0 0 0", "range_save_data_degree: 90 0"},
      {"plane_angle: 0 90 45", "plane_angle: 30 60 15", "range_save_data_degree: 90 30"},
  };
  for (const auto& c : cases) {
    const auto lines = [&c](bool plain) {
      return [&c, plain](const std::string& configure) {
        std::vector<std::string> lines = kvtest::lines_of(configure);
        std::replace(lines.begin(), lines.end(), c.from, c.to);
        if (plain)
          std::replace(lines.begin(), lines.end(), std::string("range_save_data_degree: 90 90"), c.plain);
        return drvtest::join(lines);
      };
    };
    kvtest::TempDir beyond_dir, plain_dir;
    const auto beyond = runchanged("beads", lines(false), beyond_dir);
    const auto plain = runchanged("beads", lines(true), plain_dir);
    ASSERT_EQ(plain.result.status, 0) << c.to << plain.result.out;
    EXPECT_EQ(beyond.result.status, 0) << c.to << beyond.result.out;
    EXPECT_EQ(runfiles(beyond_dir), runfiles(plain_dir)) << c.to;
  }
  // 0 45 5 by planes 0 90 45: in-plane angles 0 and 45 (index 9) of the
  // first and the last plane, and the first angle of the middle one, five
  // orientations of two columns each.
  kvtest::TempDir dir;
  const auto r = runchanged("beads", [](const std::string& configure) {
    std::vector<std::string> lines = kvtest::lines_of(configure);
    std::replace(lines.begin(), lines.end(), std::string("im_angle: 0 90 5"), std::string("im_angle: 0 45 5"));
    return drvtest::join(lines);
  }, dir);
  ASSERT_EQ(r.result.status, 0) << r.result.out;
  EXPECT_EQ(matrixsize(dir.read("H-sphere.dat")).second, 10u);
}

TEST(RefusedValues, HistogramBinsBeyondAnyIndexStopBeforeThePairs) {
  // R_expand: 11 is the bead model's largest distance, and the bins cover
  // 2.03 (single precision, 2.0299999713897705) times it: 22.329999685...
  // A. Bins of s A: ceil(22.33 / s) of them and 10 more, and a 32-bit
  // index with the pair loop's 16 spare cells holds 2147483647 - 16 =
  // 2147483631. The bead model is made first (its largest distance sets the
  // count), and its Shape file with it, but a stop leaves every file as it
  // was: no Shape file, histogram, intensity, image or report is written.
  const struct {
    std::string step, asked;
  } cases[] = {
      {"1e-12", "22329999685298"},
      {"1e-8 0 0", "2232999979"},
      // The layout counts no more than 10^15 regular bins.
      {"1e-20", "at least 1000000000000000"},
  };
  for (const auto& c : cases) {
    kvtest::TempDir dir;
    const auto [files, r] = runchanged(
        "beads", [&c](const std::string& configure) { return withlines(configure, {"step_histogram: " + c.step}); },
        dir);
    EXPECT_EQ(r.status, 1) << c.step;
    EXPECT_EQ(r.err, drvtest::kBadVariableStop) << c.step;
    const std::string frame = stopframe(lineat(19) + "step_histogram: asks for " + c.asked +
                                        " bins over 22.33 A, 2.03 times the model's size of 11.00 A (R_expand: "
                                        "above 0, or the largest distance between its beads measured when it is 0); "
                                        "the most there can be is 2147483631");
    EXPECT_TRUE(r.out.ends_with(frame)) << c.step << "\n" << r.out;
    EXPECT_EQ(filesof(dir), files) << "the inputs unchanged and nothing written, the Shape file neither";
  }
}

}  // namespace
