// The number fields of a PDB atom record: which values each holds (at the
// edges of its range, after rounding), the stop that names the file, the
// bead record built from them, and the reader of a field, which takes one
// number with blanks around it and nothing else.
#include "util/pdb_fields.hpp"

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/pdb_text.hpp"
#include "support/subprocess.hpp"

namespace {

namespace g = genericfunctions;

TEST(PdbFields, RealFieldsHoldTheirRangeAfterRounding) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double value;
    const g::tpdbrealfield& field;
    const char* text;  // nullptr: the field cannot hold it
  };
  const Case cases[] = {
      // F8.3: "-999.999" and "9999.999" are the widest numbers of 8 characters.
      {-999.999, g::kPdbCoordinate, "-999.999"},
      {-999.9994, g::kPdbCoordinate, "-999.999"},  // rounds into the field
      {-999.9996, g::kPdbCoordinate, nullptr},     // rounds to -1000.000
      {-1000.0, g::kPdbCoordinate, nullptr},
      {9999.999, g::kPdbCoordinate, "9999.999"},
      {9999.9996, g::kPdbCoordinate, nullptr},
      {12345.678, g::kPdbCoordinate, nullptr},
      {1.5, g::kPdbCoordinate, "   1.500"},
      {nan, g::kPdbCoordinate, nullptr},
      {-inf, g::kPdbCoordinate, nullptr},
      // F6.2: "-99.99" to "999.99".
      {999.99, g::kPdbOccupancy, "999.99"},
      {999.996, g::kPdbOccupancy, nullptr},
      {-99.99, g::kPdbOccupancy, "-99.99"},
      {-99.996, g::kPdbOccupancy, nullptr},
      {12.5, g::kPdbOccupancy, " 12.50"},
      {1000.0, g::kPdbTempFactor, nullptr},
      {0.0, g::kPdbTempFactor, "  0.00"},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> text = g::pdbfieldtext(c.value, c.field);
    if (c.text == nullptr) {
      EXPECT_FALSE(text.has_value()) << c.value << " gave " << text.value_or("");
    } else {
      ASSERT_TRUE(text.has_value()) << c.value;
      EXPECT_EQ(*text, c.text) << c.value;
    }
    EXPECT_EQ(g::pdbfieldfits(c.value, c.field), c.text != nullptr) << c.value;
  }
  // The coordinate range a cage is checked against is the one F8.3 prints.
  static_assert(g::kPdbCoordinateLow == -999.999 && g::kPdbCoordinateHigh == 9999.999);
  EXPECT_EQ(g::pdbfieldrange(g::kPdbCoordinate), "-999.999 to 9999.999");
  EXPECT_EQ(g::pdbfieldrange(g::kPdbOccupancy), "-99.99 to 999.99");
}

TEST(PdbFields, SerialsAndResidueNumbersEndWithHybrid36) {
  struct Case {
    int64_t value;
    const g::tpdbintegerfield& field;
    const char* text;
  };
  // Width 5: 99999 decimal numbers, then 2 x 26 letters of 36^4 = 1679616
  // numbers each, up to 99999 + 87340032. Width 4: 36^3 = 46656 per letter,
  // up to 9999 + 2426112. Negative numbers stay decimal.
  const Case cases[] = {
      {99999, g::kPdbSerial, "99999"},       {100000, g::kPdbSerial, "A0000"},
      {87440031, g::kPdbSerial, "zzzzz"},    {87440032, g::kPdbSerial, nullptr},
      {-9999, g::kPdbSerial, "-9999"},       {-10000, g::kPdbSerial, nullptr},
      {10000, g::kPdbResidue, "A000"},       {2436111, g::kPdbResidue, "zzzz"},
      {2436112, g::kPdbResidue, nullptr},    {-999, g::kPdbResidue, "-999"},
      {-1000, g::kPdbResidue, nullptr},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> text = g::pdbfieldtext(c.value, c.field);
    if (c.text == nullptr) {
      EXPECT_FALSE(text.has_value()) << c.value;
    } else {
      ASSERT_TRUE(text.has_value()) << c.value;
      EXPECT_EQ(*text, c.text) << c.value;
    }
  }
}

TEST(PdbFields, AValueThatDoesNotFitStopsNamingTheFile) {
  struct Case {
    std::function<void()> body;
    std::string err;
  };
  const Case cases[] = {
      {[] { g::pdbfieldtext(-1000.0, g::kPdbCoordinate, "cube_atomistic.pdb"); },
       "STOP ERROR: File, cube_atomistic.pdb, not written: the coordinate -1000.000 does not fit its PDB field "
       "(-999.999 to 9999.999).\n"},
      {[] { g::pdbfieldtext(1000.0, g::kPdbOccupancy, "Shape_m001.pdb"); },
       "STOP ERROR: File, Shape_m001.pdb, not written: the occupancy 1000.000 does not fit its PDB field "
       "(-99.99 to 999.99).\n"},
      {[] { g::pdbfieldtext(1.0e30, g::kPdbCoordinate, "a.pdb"); },
       "STOP ERROR: File, a.pdb, not written: the coordinate 1.000000E+30 does not fit its PDB field "
       "(-999.999 to 9999.999).\n"},
      {[] { g::pdbfieldtext(int64_t{87440032}, g::kPdbSerial, "a.pdb"); },
       "STOP ERROR: File, a.pdb, not written: the serial number 87440032 does not fit its PDB field "
       "(-9999 to 87440031 in hybrid-36).\n"},
      {[] { g::pdbfieldtext(int64_t{2436112}, g::kPdbResidue, "a.pdb"); },
       "STOP ERROR: File, a.pdb, not written: the residue number 2436112 does not fit its PDB field "
       "(-999 to 2436111 in hybrid-36).\n"},
  };
  for (const Case& c : cases) {
    const kvtest::ChildResult r = kvtest::run_child(c.body);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.err);
  }
  // A value that fits goes on.
  EXPECT_EQ(g::pdbfieldtext(-999.999, g::kPdbCoordinate, "a.pdb"), "-999.999");
}

TEST(PdbFields, BeadRecordColumnByColumn) {
  const std::string line = g::pdbbeadline(10000, 1.5, -999.999, 9999.999, 0.8, "b.pdb");
  EXPECT_EQ(line, "ATOM  10000  P    DA AA000       1.500-999.9999999.999  0.80  1.00           P");
  const struct {
    size_t first, width;  // 1-based columns
    const char* text;
  } fields[] = {{7, 5, "10000"},     {14, 1, "P"},         {19, 2, "DA"},        {22, 1, "A"},
                {23, 4, "A000"},     {31, 8, "   1.500"},  {39, 8, "-999.999"},  {47, 8, "9999.999"},
                {55, 6, "  0.80"},   {61, 6, "  1.00"},    {78, 1, "P"}};
  for (const auto& f : fields) EXPECT_EQ(line.substr(f.first - 1, f.width), f.text) << "column " << f.first;

  const kvtest::ChildResult r = kvtest::run_child([] { g::pdbbeadline(1, 0.0, 0.0, 1.0e4, 1.0, "b.pdb"); });
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "STOP ERROR: File, b.pdb, not written: the coordinate 10000.000 does not fit its PDB field "
            "(-999.999 to 9999.999).\n");
}

TEST(PdbFields, ValuesForMessages) {
  EXPECT_EQ(g::pdbvaluetext(-1234.5678), "-1234.568");
  EXPECT_EQ(g::pdbvaluetext(6000.0), "6000.000");
  EXPECT_EQ(g::pdbvaluetext(99999999999.0), "99999999999.000");
  EXPECT_EQ(g::pdbvaluetext(-2.5e40), "-2.500000E+40");
}

// The record of the bead model, as written and with its x one digit
// too long: every field after x then starts a column late, and y, z and the
// occupancy each hold the last digit of the field before and the start of
// their own number.
const std::string kRecord = "ATOM      2  C   BEA A   1       6.657  -1.843   7.156  1.00  0.00";
const std::string kShifted = "ATOM      2  C   BEA A   1       6.6577  -1.843   7.156  1.00  0.00";

TEST(PdbFieldReader, OneNumberWithBlanksAroundItAndNothingElse) {
  using C = g::tpdbfieldcontent;
  // A record whose columns 31 to 60 are the given text.
  const auto record = [](const std::string& fields) { return kRecord.substr(0, 30) + fields; };
  const std::string off = " as the format writes it: a number off its columns reads as other numbers";
  struct Case {
    const char* what;
    std::string line;
    const g::tpdbcolumns& columns;
    C content;
    double value;       // read when content is number, else the sentinel stays
    std::string fault;  // pdbfieldfault, when content is not number
  };
  const Case cases[] = {
      {"x as written", kRecord, g::kPdbXColumns, C::number, 6.657, ""},
      {"y as written", kRecord, g::kPdbYColumns, C::number, -1.843, ""},
      {"occupancy as written", kRecord, g::kPdbOccupancyColumns, C::number, 1.0, ""},
      {"temperature factor as written", kRecord, g::kPdbTempFactorColumns, C::number, 0.0, ""},
      // The shifted line: x still holds one number (6.657, its last digit
      // gone into y); every field after it holds two.
      {"shifted x", kShifted, g::kPdbXColumns, C::number, 6.657, ""},
      {"shifted y", kShifted, g::kPdbYColumns, C::not_one_number, 0.0,
       "y (columns 39-46) '7  -1.84' is not one number"},
      {"shifted z", kShifted, g::kPdbZColumns, C::not_one_number, 0.0,
       "z (columns 47-54) '3   7.15' is not one number"},
      {"shifted occupancy", kShifted, g::kPdbOccupancyColumns, C::not_one_number, 0.0,
       "occupancy (columns 55-60) '6  1.0' is not one number"},
      // Two numbers, or a number and a word, however they are spaced.
      {"two numbers", record("   1   2"), g::kPdbXColumns, C::not_one_number, 0.0,
       "x (columns 31-38) '   1   2' is not one number"},
      {"a number and a word", record("1.5 abc "), g::kPdbXColumns, C::not_one_number, 0.0,
       "x (columns 31-38) '1.5 abc ' is not one number"},
      // One number with its decimal point in the field's column (35 for x,
      // F8.3), wherever its blanks stand, in any form the strict reals take.
      {"centred", record("  -2.25 "), g::kPdbXColumns, C::number, -2.25, ""},
      {"filling the field", record("-999.999"), g::kPdbXColumns, C::number, -999.999, ""},
      {"an exponent", record("   1.5E2"), g::kPdbXColumns, C::number, 150.0, ""},
      {"the line ending inside the field", record("   1.5"), g::kPdbXColumns, C::number, 1.5, ""},
      // A number whose point stands in another column, or that has none.
      {"left-aligned", record("1.5     "), g::kPdbXColumns, C::point_off, 0.0,
       "x (columns 31-38) '1.5     ' has its decimal point in column 32, not in column 35" + off},
      {"an exponent with its point a column early", record("  1.5E+2"), g::kPdbXColumns, C::point_off, 0.0,
       "x (columns 31-38) '  1.5E+2' has its decimal point in column 34, not in column 35" + off},
      {"a whole number", record("      12"), g::kPdbXColumns, C::point_off, 0.0,
       "x (columns 31-38) '      12' has no decimal point, which the format writes in column 35: the number reads "
       "as another"},
      {"the point of x left out", record("   -0591"), g::kPdbXColumns, C::point_off, 0.0,
       "x (columns 31-38) '   -0591' has no decimal point, which the format writes in column 35: the number reads "
       "as another"},
      {"an occupancy a column to the right", kRecord.substr(0, 54) + "   1.0", g::kPdbOccupancyColumns, C::point_off,
       0.0, "occupancy (columns 55-60) '   1.0' has its decimal point in column 59, not in column 58" + off},
      {"a temperature factor of three decimals", kRecord.substr(0, 60) + " 0.000", g::kPdbTempFactorColumns,
       C::point_off, 0.0,
       "temperature factor (columns 61-66) ' 0.000' has its decimal point in column 63, not in column 64" + off},
      // Nothing: blanks alone, or the line ends before the field.
      {"blanks", record("        "), g::kPdbXColumns, C::blank, 0.0, "the record holds no x (columns 31-38)"},
      {"the line ending before the field", kRecord.substr(0, 54), g::kPdbOccupancyColumns, C::blank, 0.0,
       "the record holds no occupancy (columns 55-60)"},
      // One word that is no number the field can hold.
      {"a word", record("     abc"), g::kPdbXColumns, C::not_a_number, 0.0,
       "x (columns 31-38) '     abc' is not a number"},
      {"a decimal comma", record("   1,500"), g::kPdbXColumns, C::not_a_number, 0.0,
       "x (columns 31-38) '   1,500' is not a number"},
      {"a number and a comma", record("  1.500,"), g::kPdbXColumns, C::not_a_number, 0.0,
       "x (columns 31-38) '  1.500,' is not a number"},
      {"nan", record("     nan"), g::kPdbXColumns, C::not_a_number, 0.0,
       "x (columns 31-38) '     nan' is not a number"},
      {"inf", record("    -inf"), g::kPdbXColumns, C::not_a_number, 0.0,
       "x (columns 31-38) '    -inf' is not a number"},
      // A tab is no blank of a fixed-column field (it stands for as many
      // columns as the editor shows, not one): before the blanks it is a
      // word of its own, after the number a part of its word.
      {"a tab before", record("\t   1.50"), g::kPdbXColumns, C::not_one_number, 0.0,
       "x (columns 31-38) '\t   1.50' is not one number"},
      {"a tab after", record("   1.50\t"), g::kPdbXColumns, C::not_a_number, 0.0,
       "x (columns 31-38) '   1.50\t' is not a number"},
  };
  constexpr double kSentinel = 0.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double v = kSentinel;
    const C content = g::readpdbfield(c.line, c.columns, v);
    EXPECT_EQ(content, c.content);
    EXPECT_EQ(v, c.value) << "a field that holds no number leaves the value as it was";
    if (c.content != C::number) {
      EXPECT_EQ(g::pdbfieldfault(c.line, c.columns, content), c.fault);
    }
  }
}

TEST(PdbFieldReader, IntegerAndSinglePrecisionFields) {
  using C = g::tpdbfieldcontent;
  int32_t serial = -7;
  EXPECT_EQ(g::readpdbfield(kRecord, g::kPdbSerialColumns, serial), C::number);
  EXPECT_EQ(serial, 2);
  int32_t residue = -7;
  EXPECT_EQ(g::readpdbfield(kRecord, g::kPdbResidueColumns, residue), C::number);
  EXPECT_EQ(residue, 1);
  // A residue number is whole; two numbers are not one.
  const std::string real_residue = kRecord.substr(0, 22) + " 1.0" + kRecord.substr(26);
  EXPECT_EQ(g::readpdbfield(real_residue, g::kPdbResidueColumns, residue), C::not_a_number);
  const std::string two_residues = kRecord.substr(0, 22) + " 1 2" + kRecord.substr(26);
  EXPECT_EQ(g::readpdbfield(two_residues, g::kPdbResidueColumns, residue), C::not_one_number);
  EXPECT_EQ(g::pdbfieldfault(two_residues, g::kPdbResidueColumns, C::not_one_number),
            "residue number (columns 23-26) ' 1 2' is not one number");
  EXPECT_EQ(residue, 1) << "left as it was";
  // Past its decimals a serial (residue number) fills its field in the
  // letter forms of hybrid-36: A0000 is 100000 (A000 10000), the last
  // lower-case form 99999 + 52 x 36^4. A word of letters that does not fill
  // the field (the line ends inside it) is no number, nor one of mixed case.
  const auto serial_as = [](const std::string& text) { return "ATOM  " + text + kRecord.substr(11); };
  const auto residue_as = [](const std::string& text) { return kRecord.substr(0, 22) + text + kRecord.substr(26); };
  struct Case {
    std::string line;
    const g::tpdbcolumns& columns;
    C content;
    int32_t value;
  };
  const Case hybrid[] = {
      {serial_as("A0000"), g::kPdbSerialColumns, C::number, 100000},
      {serial_as("A0001"), g::kPdbSerialColumns, C::number, 100001},
      {serial_as("zzzzz"), g::kPdbSerialColumns, C::number, 99999 + 52 * 1679616},
      {residue_as("A000"), g::kPdbResidueColumns, C::number, 10000},
      {serial_as("A00a0"), g::kPdbSerialColumns, C::not_a_number, -7},
      {"ATOM  A00", g::kPdbSerialColumns, C::not_a_number, -7},
      {residue_as(" A00"), g::kPdbResidueColumns, C::not_a_number, -7},
  };
  for (const Case& c : hybrid) {
    int32_t v = -7;
    EXPECT_EQ(g::readpdbfield(c.line, c.columns, v), c.content) << c.line;
    EXPECT_EQ(v, c.value) << c.line;
  }
  // A coordinate in single precision is the decimal rounded once to float,
  // as a float reader of the word gives it.
  float y = 0.0f;
  EXPECT_EQ(g::readpdbfield(kRecord, g::kPdbYColumns, y), C::number);
  EXPECT_EQ(y, -1.843f);
  EXPECT_EQ(g::readpdbfield(kShifted, g::kPdbYColumns, y), C::not_one_number);
  EXPECT_EQ(y, -1.843f);
}

// kRecord with the characters from column `column` on replaced by `text`.
std::string from_column(size_t column, const std::string& text) { return kRecord.substr(0, column - 1) + text; }

// A field of a line, what it holds, and the words of its fault where it
// holds no number.
struct FieldCase {
  const char* what;
  std::string line;
  const g::tpdbcolumns& columns;
  g::tpdbfieldcontent content;
  std::string fault;
};

// Each case's field read: what it holds, a value where that is a number and
// none where it is not, and the fault's words.
template <size_t N>
void expectfieldcases(const FieldCase (&cases)[N]) {
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(c.what);
    double v = -7.0;
    const g::tpdbfieldcontent content = g::readpdbfield(c.line, c.columns, v);
    EXPECT_EQ(content, c.content);
    if (c.content == g::tpdbfieldcontent::number) {
      EXPECT_NE(v, -7.0);
    } else {
      EXPECT_EQ(v, -7.0) << "a field that holds no number of its own gives no value";
      EXPECT_EQ(g::pdbfieldfault(c.line, c.columns, content), c.fault);
    }
  }
}

// A field whose next column belongs to no number field (12 after the
// serial, the insertion code's 27 after the residue number, 67 after the
// temperature factor) holds a number that ends in its own columns: a record
// written a column to the right leaves the number's last digit there, and
// the field alone would read the number cut. Where the next number field
// starts at once (after x, y, z and the occupancy) a digit there is that
// field's.
TEST(PdbFieldReader, ANumberRunningPastItsFieldIntoAColumnNoFieldTakes) {
  using C = g::tpdbfieldcontent;
  const std::string right = ", which no number field takes: the record stands a column to the right of its fields";
  const FieldCase cases[] = {
      {"a temperature factor a column to the right", from_column(55, "  1.00  12.34"), g::kPdbTempFactorColumns,
       C::runs_on, "temperature factor (columns 61-66) '  12.3' runs on into column 67 ('4')" + right},
      {"a temperature factor 0.00 a column to the right", from_column(55, "  1.00   0.00           C"),
       g::kPdbTempFactorColumns, C::runs_on, "temperature factor (columns 61-66) '   0.0' runs on into column 67 ('0')" + right},
      {"a serial a column to the right", "ATOM      25 C   BEA A   1", g::kPdbSerialColumns, C::runs_on,
       "serial number (columns 7-11) '    2' runs on into column 12 ('5')" + right},
      {"a residue number a column to the right", from_column(23, "  120"), g::kPdbResidueColumns, C::runs_on,
       "residue number (columns 23-26) '  12' runs on into column 27 ('0')" + right},
      // Read as written: a blank or a letter after the field, the line
      // ending with it, or a field that ends in a blank.
      {"a temperature factor and the element", from_column(55, "  1.00 12.34           C"), g::kPdbTempFactorColumns,
       C::number, ""},
      {"a temperature factor ending the line", from_column(55, "  1.00 12.34"), g::kPdbTempFactorColumns, C::number, ""},
      {"a temperature factor filling its field", from_column(55, "  1.00100.00           C"),
       g::kPdbTempFactorColumns, C::number, ""},
      {"a residue number and its insertion code", from_column(23, "  12A"), g::kPdbResidueColumns, C::number, ""},
      {"a residue number left in its field", from_column(23, " 12 0"), g::kPdbResidueColumns, C::number, ""},
      // The occupancy runs into the temperature factor's columns, which
      // then hold no number of their own.
      {"an occupancy before a temperature factor of 100", from_column(55, "  1.00100.00"), g::kPdbOccupancyColumns,
       C::number, ""},
  };
  expectfieldcases(cases);
  int32_t serial = -7;
  EXPECT_EQ(g::readpdbfield("ATOM      25 C   BEA A   1", g::kPdbSerialColumns, serial), C::runs_on);
  EXPECT_EQ(serial, -7) << "a field whose number runs on gives no value";
}

// A field that starts at once after another number field's last column (y,
// z, the occupancy, the temperature factor) holds a number that starts in
// its first column only when the number fills it, as a right-aligned number
// does: a word there that stops short of the field's last column has run in
// from the field before, as a record shifted by a column leaves it.
TEST(PdbFieldReader, AWordRunningInFromTheFieldBefore) {
  using C = g::tpdbfieldcontent;
  const std::string rule =
      ": a number stands at the right of its field, so the digits of two fields run together here: the record is "
      "shifted by a column";
  // From kRecord: "... 6.657  -1.843   7.156  1.00  0.00".
  const FieldCase cases[] = {
      // z 7.156 a column to the right in a record that ends after z: z's
      // columns hold "    7.15" and its 6 stands in the occupancy's first
      // column, which read alone would be the occupancy 6.
      {"z a column to the right, the record ending after it", from_column(47, "    7.156"),
       g::kPdbOccupancyColumns, C::runs_in,
       "occupancy (columns 55-60) '6' runs in from column 54 ('5') and stops short of column 60" + rule},
      {"the occupancy a column to the right, the record ending after it", from_column(55, "   1.00"),
       g::kPdbTempFactorColumns, C::runs_in,
       "temperature factor (columns 61-66) '0' runs in from column 60 ('0') and stops short of column 66" + rule},
      {"the occupancy a column to the right before blank columns", from_column(55, "   1.00      "),
       g::kPdbTempFactorColumns, C::runs_in,
       "temperature factor (columns 61-66) '0     ' runs in from column 60 ('0') and stops short of column 66" +
           rule},
      // A y of 2000.000 written a column to the left (a blank short before x):
      // its 2 ends x, and its columns hold the rest.
      {"y of 2000.000 a column to the left", from_column(31, "  6.6572000.000   7.156"), g::kPdbYColumns, C::runs_in,
       "y (columns 39-46) '000.000 ' runs in from column 38 ('2') and stops short of column 46" + rule},
      // Read as written: numbers that fill their fields against the field
      // before, and a field whose column before is blank.
      {"y filling its field", from_column(39, "2000.000   7.156"), g::kPdbYColumns, C::number, ""},
      {"z filling its field", from_column(47, "-100.000  1.00"), g::kPdbZColumns, C::number, ""},
      {"an occupancy filling its field and ending the line", from_column(55, "100.00"), g::kPdbOccupancyColumns,
       C::number, ""},
      {"a temperature factor filling its field", from_column(61, "999.99           C"), g::kPdbTempFactorColumns,
       C::number, ""},
      {"y after an x of two decimals", from_column(31, "   6.65 1000.0    7.156"), g::kPdbYColumns, C::number, ""},
      // x starts after the blank columns 28-30 (pdbrecordlayoutfault), and
      // its number has its point in column 35 wherever it starts.
      {"x left in its field", from_column(31, "6.657   "), g::kPdbXColumns, C::point_off,
       "x (columns 31-38) '6.657   ' has its decimal point in column 32, not in column 35 as the format writes it: a "
       "number off its columns reads as other numbers"},
  };
  expectfieldcases(cases);
}

// The layout of an atom record, checked before any field is read: in column
// 1, no tab among columns 1-80, and nothing in the blank columns 28-30
// before x. The columns other writers fill stay free.
TEST(PdbRecordLayout, ATabOrACharacterBeforeXIsNamed) {
  const std::string record = "ATOM      4  C   BEA A   1       6.657  -1.843   7.156  1.00  0.00           C";
  // `record` with its text from column `column` on overwritten by `text`.
  const auto put = [&record](size_t column, const std::string& text) {
    std::string line = record;
    line.replace(column - 1, text.size(), text);
    return line;
  };
  const std::string no_field =
      ", which no field reads: a field written a column off its place leaves a character there and is read without "
      "it";
  const std::string tab =
      "; the fields of a record are read from fixed columns, one character each, so a tab in place of blanks moves "
      "every field after it: write blanks";
  const std::string passed_over = ", and this line would be passed over as a record of no atom";
  const std::string from_column_1 =
      "; the record name stands from column 1, and every field of the record in its fixed columns counted from there";
  using S = g::tpdbserialuse;
  struct Case {
    const char* what;
    std::string line;
    std::optional<std::string> fault;
    S serial = S::passed_over;
  };
  const Case cases[] = {
      {"as written", record, std::nullopt},
      {"as written, its serial read", record, std::nullopt, S::read},
      // The record: x -100.000 one blank short before it.
      {"x of -100.000 a column to the left",
       "ATOM      4  C   BEA A   1   -100.000   2.000   1.000  1.00  0.00           C",
       "column 30, which the format leaves blank before x (columns 31-38), holds '-'" + no_field},
      {"x of 1000.000 a column to the left", put(30, "1000.000 "),
       "column 30, which the format leaves blank before x (columns 31-38), holds '1'" + no_field},
      {"an insertion code a column to the right", put(27, " A"),
       "column 28, which the format leaves blank before x (columns 31-38), holds 'A'" + no_field},
      {"a HETATM record", ("HETATM" + put(29, "9").substr(6)),
       "column 29, which the format leaves blank before x (columns 31-38), holds '9'" + no_field},
      // A tab for the two blanks after the record name: every field after it
      // a column to the left.
      {"a tab after ATOM", "ATOM	    4  C   BEA A   1    -100.000   2.000   1.000  1.00  0.00           C",
       "the ATOM record holds a tab (column 5)" + tab},
      {"a tab before x in a HETATM record", "HETATM    4  O   HOH A   1	  6.657  -1.843   7.156",
       "the HETATM record holds a tab (column 27)" + tab},
      {"a tab after column 80", record + "   	end", std::nullopt},
      // A serial that fills columns 6-11: passed over where no serial is
      // read, named where it is.
      {"a serial of six digits", "ATOM 100000" + record.substr(11), std::nullopt},
      {"a serial of six digits, read", "ATOM 100000" + record.substr(11),
       "columns 1-6 hold 'ATOM 1', not the record name ATOM and two blanks; the fields of a record are read from "
       "fixed columns, the serial number from 7-11",
       S::read},
      {"a HETATM serial of five digits, read", "HETATM12345" + record.substr(11), std::nullopt, S::read},
      // The layout checked in order: the tab before the record name's
      // blanks, these before column 30.
      {"a tab after ATOM, the serial read", "ATOM\t12345" + record.substr(11),
       "the ATOM record holds a tab (column 5)" + tab, S::read},
      {"ATOM and one blank, and x a column to the left", "ATOM 12345  C   BEA A   1  -100.000",
       "columns 1-6 hold 'ATOM 1', not the record name ATOM and two blanks; the fields of a record are read from "
       "fixed columns, the serial number from 7-11",
       S::read},
      {"a record off column 1", " " + record,
       "the ATOM record starts in column 2, after a blank, not in column 1; the fields of a record are read from "
       "fixed columns counted from column 1"},
      // The columns the check leaves free: a four-letter residue name
      // through column 21, the chain, the insertion
      // code (27), columns 67-72, the segment identifier (73-76), the element
      // and the charge.
      {"the columns left free", put(18, "LIGXB   1A").replace(66, 14, "  0 2 SEG1CL1-"), std::nullopt},
      {"a record that ends inside columns 28-30", record.substr(0, 28), std::nullopt},
      // Lines that open no atom record, whatever their columns hold.
      {"an ANISOU record", "ANISOU    4  C   BEA A   1     100    100    100      0      0      0       C",
       std::nullopt},
      {"a REMARK", "REMARK   1 ATOM 4 IS SHIFTED -100.000", std::nullopt},
      {"a TER record with a tab", "TER	5", std::nullopt},
      // An atom record whose name would have it passed over as another
      // record, its atom lost: the record a column or two to the left, or its
      // name in small letters.
      {"ATOM a column to the left", record.substr(1),
       "columns 1-6 hold 'TOM   ', the record name ATOM without its first letter" + passed_over + from_column_1},
      {"HETATM two columns to the left", ("HETATM" + record.substr(6)).substr(2),
       "columns 1-6 hold 'TATM  ', the record name HETATM without its first 2 letters" + passed_over +
           from_column_1},
      {"HETATM of serial 10000 a column to the left", ("HETATM10000" + record.substr(11)).substr(1),
       "columns 1-6 hold 'ETATM1', the record name HETATM without its first letter" + passed_over + from_column_1},
      {"TOM typed for ATOM, its fields in place", "TOM " + record.substr(4),
       "columns 1-6 hold 'TOM   ', the record name ATOM without its first letter" + passed_over + from_column_1},
      // Cut by two columns ATOM keeps two letters, as common a start as any;
      // the coordinates in their columns tell the record from other lines.
      {"ATOM two columns to the left", record.substr(2),
       "columns 1-6 hold 'OM    ', the record name ATOM without its first 2 letters" + passed_over + from_column_1},
      {"ATOM without its first two columns, its fields in place", "OM  " + record.substr(4),
       "columns 1-6 hold 'OM    ', the record name ATOM without its first 2 letters" + passed_over + from_column_1},
      {"HETATM without its first column, its fields in place", "ETATM " + record.substr(6),
       "columns 1-6 hold 'ETATM ', the record name HETATM without its first letter" + passed_over + from_column_1},
      {"HETATM without its first two columns, its fields in place", "TATM  " + record.substr(6),
       "columns 1-6 hold 'TATM  ', the record name HETATM without its first 2 letters" + passed_over +
           from_column_1},
      // Cut by three columns or more: ATOM keeps its M, or no letter at all
      // and the line opens with the blanks before its serial; HETATM keeps
      // ATM, or its serial opens the line.
      {"ATOM three columns to the left", record.substr(3),
       "columns 1-6 hold 'M     ', the record name ATOM without its first 3 letters" + passed_over + from_column_1},
      {"ATOM four columns to the left", record.substr(4),
       "columns 1-6 hold '      ', the record name ATOM cut off whole" + passed_over + from_column_1},
      {"ATOM without its first four columns, its fields in place", "    " + record.substr(4),
       "columns 1-6 hold '      ', the record name ATOM cut off whole" + passed_over + from_column_1},
      {"HETATM three columns to the left", ("HETATM" + record.substr(6)).substr(3),
       "columns 1-6 hold 'ATM   ', the record name HETATM without its first 3 letters" + passed_over +
           from_column_1},
      {"HETATM of serial 10000 six columns to the left", ("HETATM10000" + record.substr(11)).substr(6),
       "columns 1-6 hold '10000 ', the record name HETATM cut off whole" + passed_over + from_column_1},
      {"HETATM of serial 100000 (hybrid-36 A0000) a column to the left",
       ("HETATMA0000" + record.substr(11)).substr(1),
       "columns 1-6 hold 'ETATMA', the record name HETATM without its first letter" + passed_over + from_column_1},
      // The record name run into other characters is no record name: a
      // line that holds x, y and z in their columns under it would be
      // passed over, and is named; HETATM followed directly by its serial
      // stands as the format writes it.
      {"ATOMS over ATOM and its first blank", "ATOMS " + record.substr(6),
       "columns 1-6 hold 'ATOMS ', " + kvtest::runintorecordwords("ATOM", "S")},
      {"ATOMS over ATOM and its first blank, the serial read", "ATOMS " + record.substr(6),
       "columns 1-6 hold 'ATOMS ', " + kvtest::runintorecordwords("ATOM", "S"), S::read},
      {"a serial of seven digits run into ATOM", "ATOM1234567" + record.substr(11),
       "columns 1-6 hold 'ATOM12', " + kvtest::runintorecordwords("ATOM", "1234567")},
      {"ATOM1 before a serial", "ATOM1" + record.substr(5),
       "columns 1-6 hold 'ATOM1 ', " + kvtest::runintorecordwords("ATOM", "1"), S::read},
      {"HETATMX", "HETATMX" + record.substr(7),
       "columns 1-6 hold 'HETATM', " + kvtest::runintorecordwords("HETATM", "X")},
      {"atoms in small letters", "atoms " + record.substr(6),
       "columns 1-6 hold 'atoms ', " + kvtest::runintorecordwords("ATOM", "s")},
      {"a line of text after ATOMS", "ATOMS: 298 beads", std::nullopt},
      {"a line of text after ATOM1", "ATOM1 is the tip of the model, at 1.0 2.0 3.0", std::nullopt},
      {"a line of text after HETATMS", "HETATMS: 2, the ions", std::nullopt},
      {"atom in small letters", "atom" + record.substr(4),
       "columns 1-6 hold 'atom  ', the record name ATOM in other letters; the format's record names are capitals, and "
       "this line would be passed over as a record of no atom: write ATOM"},
      {"Hetatm", "Hetatm" + record.substr(6),
       "columns 1-6 hold 'Hetatm', the record name HETATM in other letters; the format's record names are capitals, "
       "and this line would be passed over as a record of no atom: write HETATM"},
      // Text that opens with such a word holds no coordinates in their
      // columns, and other records keep their names.
      {"a line of text", "Atom positions of the sphere, radius 11 A, 4169 beads in all", std::nullopt},
      {"a line of text after TOM", "TOM 12 is the tip of the model, at 1.0 2.0 3.0", std::nullopt},
      {"a line of text after OM", "OM 12 is the tip of the model, at 1.0 2.0 3.0", std::nullopt},
      {"a line of text after M", "M 12 is the tip of the model, at 1.0 2.0 3.0", std::nullopt},
      {"a line of text after blanks", "   12 beads, the tip of the model at 1.0 2.0 3.0", std::nullopt},
      {"a blank line", "", std::nullopt},
      {"an ANISOU record a column to the left",
       "NISOU    4  C   BEA A   1     100    100    100      0      0      0       C", std::nullopt},
      // Records that hold numbers in the columns of x, y and z under names
      // of their own, and a word that only opens with a cut name.
      {"a SIGATM record", "SIGATM    4  C   BEA A   1       0.012   0.010   0.011  0.01  0.02           C",
       std::nullopt},
      {"a word that opens with OM", "OMEGA " + record.substr(6), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(g::pdbrecordlayoutfault(c.line, c.serial), c.fault);
  }
}

// A record cut by its first columns, x, y and z shifted with it: a line that
// holds them so is an atom record, which opens with ATOM or HETATM from
// column 1 or stops the run, whatever the cut (1 to 30 columns, through the
// record name, the serial and on up to x). The message quotes columns 1-6
// and tells what the line's first word shows of the cut: the rest of the
// record name, or the name cut off whole (blanks or the serial's digits
// first) where the cut took all of ATOM or HETATM; at any other cut, how
// many columns the record lacks and where x, y and z then stand. Lines that
// hold no coordinates at any such place, records of other names among them,
// stay free.
TEST(PdbRecordLayout, ARecordCutByItsFirstColumnsIsNamedAtEveryCut) {
  const std::string atom = "ATOM      4  C   BEA A   1       6.657  -1.843   7.156  1.00  0.00           C";
  const std::string hetatm = "HETATM   17  O   HOH A   2      10.000 -20.500   0.125  1.00  0.00           O";
  const std::string passed_over =
      ", and this line would be passed over as a record of no atom; the record name stands from column 1, and every "
      "field of the record in its fixed columns counted from there";
  // A cut the line's first word does not show: x, y and z stand `cut`
  // columns to the left of 31-54.
  const auto lacks = [](int cut, int first, int last) {
    return "an atom record (ATOM or HETATM) without its first " + std::to_string(cut) +
           " columns, its x, y and z in columns " + std::to_string(first) + "-" + std::to_string(last);
  };
  const struct {
    const char* what;
    std::string line;
    std::optional<std::string> fault;  // after "columns 1-6 hold '...', "
  } cases[] = {
      {"ATOM cut by 1", atom.substr(1), "'TOM   ', the record name ATOM without its first letter"},
      {"ATOM cut by 2", atom.substr(2), "'OM    ', the record name ATOM without its first 2 letters"},
      {"ATOM cut by 3", atom.substr(3), "'M     ', the record name ATOM without its first 3 letters"},
      {"ATOM cut by 4", atom.substr(4), "'      ', the record name ATOM cut off whole"},
      // The cut: ATOM and the blank after it gone, the line opening
      // with the blanks before the serial, x, y and z 5 columns to the left.
      {"ATOM cut by 5", atom.substr(5), "'     4', " + lacks(5, 26, 49)},
      // Six columns gone are those of HETATM as much as of ATOM and its two
      // blanks.
      {"ATOM cut by 6", atom.substr(6), "'    4 ', the record name HETATM cut off whole"},
      {"ATOM cut by 7, into its serial", atom.substr(7), "'   4  ', " + lacks(7, 24, 47)},
      {"ATOM cut by 11, its serial gone", atom.substr(11), "'  C   ', " + lacks(11, 20, 43)},
      {"ATOM cut by 20", atom.substr(20), "' A   1', " + lacks(20, 11, 34)},
      {"ATOM cut by 30, x from column 1", atom.substr(30), "'   6.6', " + lacks(30, 1, 24)},
      {"HETATM cut by 1", hetatm.substr(1), "'ETATM ', the record name HETATM without its first letter"},
      {"HETATM cut by 2", hetatm.substr(2), "'TATM  ', the record name HETATM without its first 2 letters"},
      {"HETATM cut by 3", hetatm.substr(3), "'ATM   ', the record name HETATM without its first 3 letters"},
      {"HETATM cut by 4", hetatm.substr(4), "'TM   1', the record name HETATM without its first 4 letters"},
      {"HETATM cut by 5", hetatm.substr(5), "'M   17', the record name HETATM without its first 5 letters"},
      {"HETATM cut by 6", hetatm.substr(6), "'   17 ', the record name HETATM cut off whole"},
      {"HETATM cut by 8, into its serial", hetatm.substr(8), "' 17  O', " + lacks(8, 23, 46)},
      // A first word that reads as a cut name, the coordinates at another
      // cut: TOM typed for ATOM with a blank lost after it.
      {"TOM with its fields two columns to the left", "TOM" + atom.substr(5), "'TOM   ', " + lacks(2, 29, 52)},
      // Records of other names that hold decimal numbers, and text.
      {"a CRYST1 record", "CRYST1   52.000   58.600   61.900  90.00  90.00  90.00 P 21 21 21    8", std::nullopt},
      {"a SCALE1 record", "SCALE1      0.019231  0.000000  0.000000        0.00000", std::nullopt},
      {"an ORIGX2 record", "ORIGX2      0.000000  1.000000  0.000000        0.00000", std::nullopt},
      {"a REMARK 350 record", "REMARK 350   BIOMT1   1  1.000000  0.000000  0.000000        0.00000", std::nullopt},
      {"a line of coordinates a column apart", "  6.657  -1.843  7.156", std::nullopt},
      {"a TER record", "TER       5      BEA A   1", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<std::string> fault =
        c.fault ? std::optional<std::string>("columns 1-6 hold " + *c.fault + passed_over) : std::nullopt;
    EXPECT_EQ(g::pdbrecordlayoutfault(c.line, g::tpdbserialuse::passed_over), fault);
    EXPECT_EQ(g::pdbrecordlayoutfault(c.line, g::tpdbserialuse::read), fault);
  }
}

// ---- A record shifted by a column ------------------------------------------
//
// Each number field of a record written a column to the left or to the
// right, with everything after it, as one blank too few or too many before it
// leaves it: read as a bead model's reader reads it (x, y, z, occupancy and
// temperature factor) and as a template's (the serial and residue number
// too), the record is refused, naming the first field read that the shift
// leaves without its own number: a coordinate, occupancy or temperature
// factor whose point no longer stands in its column, or a field that holds
// more or less than one number.

// What a reader of atom records finds: the record's layout, then its number
// fields in order, each holding one number; the occupancy and the
// temperature factor may be blank (or the record end before them).
struct ReadRecord {
  std::optional<std::string> fault;
  std::vector<std::optional<double>> values;  // nothing for a blank field
};

ReadRecord readrecord(const std::string& line, g::tpdbserialuse serial,
                      std::initializer_list<const g::tpdbcolumns*> fields) {
  ReadRecord read;
  read.fault = g::pdbrecordlayoutfault(line, serial);
  if (read.fault) return read;
  for (const g::tpdbcolumns* field : fields) {
    const bool may_be_blank = field == &g::kPdbOccupancyColumns || field == &g::kPdbTempFactorColumns;
    const bool whole = field == &g::kPdbSerialColumns || field == &g::kPdbResidueColumns;
    double v = 0.0;
    int32_t n = 0;
    const g::tpdbfieldcontent content = whole ? g::readpdbfield(line, *field, n) : g::readpdbfield(line, *field, v);
    if (whole) v = n;
    if (content == g::tpdbfieldcontent::number) {
      read.values.emplace_back(v);
    } else if (content == g::tpdbfieldcontent::blank && may_be_blank) {
      read.values.emplace_back(std::nullopt);
    } else {
      read.fault = g::pdbfieldfault(line, *field, content);
      return read;
    }
  }
  return read;
}

ReadRecord readasbead(const std::string& line) {
  return readrecord(line, g::tpdbserialuse::passed_over,
                    {&g::kPdbXColumns, &g::kPdbYColumns, &g::kPdbZColumns, &g::kPdbOccupancyColumns,
                     &g::kPdbTempFactorColumns});
}

ReadRecord readastemplate(const std::string& line) {
  return readrecord(line, g::tpdbserialuse::read,
                    {&g::kPdbSerialColumns, &g::kPdbResidueColumns, &g::kPdbXColumns, &g::kPdbYColumns,
                     &g::kPdbZColumns, &g::kPdbOccupancyColumns, &g::kPdbTempFactorColumns});
}

const std::string kShiftRecord = "ATOM      4  C   BEA A   1       6.657  -1.843   7.156  1.00  0.00           C";

TEST(PdbRecordShift, TheRecordAsWrittenReadsItsNumbers) {
  const ReadRecord bead = readasbead(kShiftRecord), templ = readastemplate(kShiftRecord);
  EXPECT_EQ(bead.fault, std::nullopt);
  EXPECT_EQ(bead.values, (std::vector<std::optional<double>>{6.657, -1.843, 7.156, 1.0, 0.0}));
  EXPECT_EQ(templ.fault, std::nullopt);
  EXPECT_EQ(templ.values, (std::vector<std::optional<double>>{4.0, 1.0, 6.657, -1.843, 7.156, 1.0, 0.0}));
}

TEST(PdbRecordShift, EveryFieldAColumnLeftOrRightIsRefused) {
  // `line` with its text from column `column` on overwritten by `text`.
  const auto put = [](std::string line, size_t column, const std::string& text) {
    return line.replace(column - 1, text.size(), text);
  };
  // S::right: one blank more before column `column`, the text from there a
  // column to the right. S::left: the blank of column `column` taken out,
  // the text after it a column to the left; a field that fills its columns
  // has no blank of its own before its number, and moves with the field
  // before it.
  enum class S { left, right };
  const auto shifted = [](std::string line, S shift, size_t column) {
    if (shift == S::right) return line.insert(column - 1, " ");
    EXPECT_EQ(line.at(column - 1), ' ') << line;
    return line.erase(column - 1, 1);
  };
  const std::string& r = kShiftRecord;
  const std::string to_z = r.substr(0, 54), to_occupancy = r.substr(0, 60);
  const std::string no_field =
      ", which no field reads: a field written a column off its place leaves a character there and is read without "
      "it";
  struct Case {
    const char* what;
    std::string written;
    S shift;
    size_t column;
    std::optional<std::string> bead;  // the fault; nothing: every number as written
    std::optional<std::string> templ = bead;
  };
  // "x (columns 31-38) '    6.65' has its decimal point in column 36, not in
  // column 35" and its rule.
  const auto point = [](const std::string& field, const std::string& text, size_t found, size_t format) {
    return field + " '" + text + "' has its decimal point in column " + std::to_string(found) + ", not in column " +
           std::to_string(format) + " as the format writes it: a number off its columns reads as other numbers";
  };
  const Case cases[] = {
      // A column to the right: each number of the field and after it has its
      // point a column late, the first field read named. The field's last
      // digit leaves its columns: into a column no field takes (12, 27, 67)
      // it is a number that runs on, read before its point. The bead reader
      // reads no serial or residue number, and finds x's point off.
      {"the serial a column to the right", r, S::right, 7, point("x (columns 31-38)", "    6.65", 36, 35),
       "the record holds no serial number (columns 7-11)"},
      {"the residue number a column to the right", r, S::right, 23, point("x (columns 31-38)", "    6.65", 36, 35),
       "the record holds no residue number (columns 23-26)"},
      {"x a column to the right", r, S::right, 31, point("x (columns 31-38)", "    6.65", 36, 35)},
      {"y a column to the right", r, S::right, 39, point("y (columns 39-46)", "   -1.84", 44, 43)},
      {"z a column to the right", r, S::right, 47, point("z (columns 47-54)", "    7.15", 52, 51)},
      {"the occupancy a column to the right", r, S::right, 55, point("occupancy (columns 55-60)", "   1.0", 59, 58)},
      {"the temperature factor a column to the right", r, S::right, 61,
       "temperature factor (columns 61-66) '   0.0' runs on into column 67 ('0'), which no number field takes: the "
       "record stands a column to the right of its fields"},
      {"z a column to the right, the record ending after z", to_z, S::right, 47,
       point("z (columns 47-54)", "    7.15", 52, 51)},
      {"the occupancy a column to the right, the record ending after it", to_occupancy, S::right, 55,
       point("occupancy (columns 55-60)", "   1.0", 59, 58)},
      // A column to the left: a number that leaves a blank first in its
      // field stays in it, its point a column early; the serial and the
      // residue number hold no point and are read as written, the field
      // after them named.
      {"the serial a column to the left", r, S::left, 6, point("x (columns 31-38)", "  6.657 ", 34, 35)},
      // A serial that fills its field leaves its first digit in column 6,
      // which a bead model's reader passes over with the serial.
      {"a serial of 12345 a column to the left", put(r, 7, "12345"), S::left, 6,
       point("x (columns 31-38)", "  6.657 ", 34, 35),
       "columns 1-6 hold 'ATOM 1', not the record name ATOM and two blanks; the fields of a record are read from "
       "fixed columns, the serial number from 7-11"},
      {"the residue number a column to the left", r, S::left, 23, point("x (columns 31-38)", "  6.657 ", 34, 35)},
      {"x a column to the left", r, S::left, 30, point("x (columns 31-38)", "  6.657 ", 34, 35)},
      {"y a column to the left", r, S::left, 39, point("y (columns 39-46)", " -1.843 ", 42, 43)},
      {"z a column to the left", r, S::left, 47, point("z (columns 47-54)", "  7.156 ", 50, 51)},
      {"the occupancy a column to the left", r, S::left, 55, point("occupancy (columns 55-60)", " 1.00 ", 57, 58)},
      {"the temperature factor a column to the left", r, S::left, 61,
       point("temperature factor (columns 61-66)", " 0.00 ", 63, 64)},
      {"z a column to the left, the record ending after z", to_z, S::left, 47,
       point("z (columns 47-54)", "  7.156", 50, 51)},
      // A number that fills its field leaves its first character in the
      // column before: for x the blank column 30, for the others the last
      // column of the field before, whose number then ends in a sign (no
      // number) or a digit (a number whose point stands a column early).
      {"x of -100.000 a column to the left", put(r, 31, "-100.000"), S::left, 30,
       "column 30, which the format leaves blank before x (columns 31-38), holds '-'" + no_field},
      {"x of 1000.000 a column to the left", put(r, 31, "1000.000"), S::left, 30,
       "column 30, which the format leaves blank before x (columns 31-38), holds '1'" + no_field},
      {"y of -100.000 a column to the left", put(r, 39, "-100.000"), S::left, 31,
       "x (columns 31-38) '  6.657-' is not a number"},
      {"y of 2000.000 a column to the left", put(r, 39, "2000.000"), S::left, 31,
       point("x (columns 31-38)", "  6.6572", 34, 35)},
      {"z of -100.000 a column to the left", put(r, 47, "-100.000"), S::left, 39,
       "y (columns 39-46) ' -1.843-' is not a number"},
      {"z of 3000.000 a column to the left", put(r, 47, "3000.000"), S::left, 39,
       point("y (columns 39-46)", " -1.8433", 42, 43)},
      {"z of 3000.000 a column to the left, the record ending after z", put(to_z, 47, "3000.000"), S::left, 39,
       point("y (columns 39-46)", " -1.8433", 42, 43)},
      {"an occupancy of -10.00 a column to the left", put(r, 55, "-10.00"), S::left, 47,
       "z (columns 47-54) '  7.156-' is not a number"},
      {"an occupancy of 100.00 a column to the left", put(r, 55, "100.00"), S::left, 47,
       point("z (columns 47-54)", "  7.1561", 50, 51)},
      {"a temperature factor of -10.00 a column to the left", put(r, 61, "-10.00"), S::left, 55,
       "occupancy (columns 55-60) ' 1.00-' is not a number"},
      {"a temperature factor of 100.00 a column to the left", put(r, 61, "100.00"), S::left, 55,
       point("occupancy (columns 55-60)", " 1.001", 57, 58)},
      // Not in the table: a residue number of four digits a column to the
      // left leaves its first digit in the chain's column 22. A bead model's
      // reader reads neither; a template's residues are numbered 1, 2, 3,
      // ... as the file runs, and the record of another chain that such a
      // shift makes leaves its atom missing from its residue.
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ReadRecord written_bead = readasbead(c.written), written_templ = readastemplate(c.written);
    ASSERT_EQ(written_bead.fault, std::nullopt) << c.written;
    ASSERT_EQ(written_templ.fault, std::nullopt) << c.written;
    const std::string line = shifted(c.written, c.shift, c.column);
    const ReadRecord bead = readasbead(line), templ = readastemplate(line);
    EXPECT_EQ(bead.fault, c.bead) << line;
    EXPECT_EQ(templ.fault, c.templ) << line;
    if (!c.bead) {
      EXPECT_EQ(bead.values, written_bead.values) << line;
    }
    if (!c.templ) {
      EXPECT_EQ(templ.values, written_templ.values) << line;
    }
  }
}

// ---- Records of other writers and of the program ---------------------------
//
// The checks refuse only what no writer of the format leaves: the records
// three PDB libraries write, with numbers that fill their fields against each
// other, insertion codes and a segment identifier, each decimal point in its
// column, and the program's own bead records, read as written. (One of them writes a four-letter residue
// name by moving every field after it a column to the right, a record that
// no reader of columns takes.)

struct WriterAtom {
  const char* record;  // ATOM or HETATM
  const char* residue;
  int32_t number;
  const char* icode;
  const char* name;
  const char* element;
  double x, y, z, occupancy, b;
};
const WriterAtom kWriterAtoms[] = {
    {"ATOM", "DA", 1, " ", "P", "P", -999.999, 9999.999, -100.0, 1.0, 0.0},
    {"ATOM", "DA", 2, " ", "O5'", "O", 1000.0, -100.5, 2000.25, 100.0, 100.0},
    {"HETATM", "HOH", 9999, "A", "O", "O", -0.001, 0.0, 12.5, 0.5, 999.99},
    {"HETATM", "LIG", -999, " ", "CL1", "Cl", 1.5, -2.5, 3.5, -9.99, -99.99},
    {"ATOM", "ALA", 1234, "Z", "HB21", "H", 123.456, 0.0, 9.0, 999.99, 50.0},
};

// The atoms as a Python list of tuples.
std::string pythonatoms() {
  std::string list = "atoms = [\n";
  for (const WriterAtom& a : kWriterAtoms) {
    char row[256];
    std::snprintf(row, sizeof row, "  ('%s', '%s', %d, '%s', \"%s\", '%s', %.3f, %.3f, %.3f, %.2f, %.2f),\n", a.record,
                  a.residue, a.number, a.icode, a.name, a.element, a.x, a.y, a.z, a.occupancy, a.b);
    list += row;
  }
  return list + "]\n";
}

// What a writer keeps of an atom: its occupancy and temperature factor, or
// the whole atom (1.00) and none given (0.00) for every atom.
enum class WriterKeeps { occupancy_and_b, neither };

// Writes "w.pdb" in a fresh directory with a writer's script and reads its
// atom records back: each in its columns, its fields the numbers written,
// serials numbered from 1.
void expectwriterrecordsread(const std::string& module, const std::string& package, const std::string& writer,
                             WriterKeeps keeps = WriterKeeps::occupancy_and_b) {
  kvtest::TempDir dir;
  const kvtest::ChildResult found = kvtest::run_program({"/usr/bin/python3", "-c", "import " + module}, dir.path());
  if (found.status != 0) GTEST_SKIP() << "this check needs Debian's " << package << " (scripts/install-deps.sh)";
  const kvtest::ChildResult wrote =
      kvtest::run_program({"/usr/bin/python3", "-c", pythonatoms() + writer}, dir.path());
  ASSERT_EQ(wrote.status, 0) << wrote.err;
  std::vector<std::string> records;
  for (const std::string& line : kvtest::lines_of(dir.read("w.pdb")))
    if (!g::pdbatomrecordname(line).empty()) records.push_back(line);
  ASSERT_EQ(records.size(), std::size(kWriterAtoms)) << dir.read("w.pdb");
  // No line of the file, of whatever record, is refused as a record off its
  // columns.
  for (const std::string& line : kvtest::lines_of(dir.read("w.pdb")))
    EXPECT_EQ(g::pdbrecordlayoutfault(line, g::tpdbserialuse::read), std::nullopt) << line;
  for (size_t k = 0; k < records.size(); ++k) {
    const WriterAtom& a = kWriterAtoms[k];
    SCOPED_TRACE(records[k]);
    EXPECT_EQ(g::pdbatomrecordname(records[k]), a.record);
    const ReadRecord read = readastemplate(records[k]);
    EXPECT_EQ(read.fault, std::nullopt);
    const bool kept = keeps == WriterKeeps::occupancy_and_b;
    EXPECT_EQ(read.values, (std::vector<std::optional<double>>{static_cast<double>(k + 1), a.number, a.x, a.y, a.z,
                                                                kept ? a.occupancy : 1.0, kept ? a.b : 0.0}));
  }
}

TEST(PdbRecordLayout, GemmiRecordsReadAsWritten) {
  expectwriterrecordsread("gemmi", "python3-gemmi",
                          "import gemmi\n"
                          "st = gemmi.Structure(); m = gemmi.Model('1'); ch = gemmi.Chain('A')\n"
                          "for rec, rn, num, ic, an, el, x, y, z, occ, b in atoms:\n"
                          "    r = gemmi.Residue(); r.name = rn; r.seqid = gemmi.SeqId(num, ic)\n"
                          "    r.het_flag = 'H' if rec == 'HETATM' else 'A'; r.segment = 'SEG1'\n"
                          "    a = gemmi.Atom(); a.name = an; a.element = gemmi.Element(el)\n"
                          "    a.pos = gemmi.Position(x, y, z); a.occ = occ; a.b_iso = b\n"
                          "    r.add_atom(a); ch.add_residue(r)\n"
                          "m.add_chain(ch); st.add_model(m); st.write_pdb('w.pdb')\n");
}

TEST(PdbRecordLayout, BiopythonRecordsReadAsWritten) {
  expectwriterrecordsread("Bio.PDB", "python3-biopython",
                          "from Bio.PDB.StructureBuilder import StructureBuilder\n"
                          "from Bio.PDB import PDBIO\n"
                          "sb = StructureBuilder(); sb.init_structure('s'); sb.init_model(0)\n"
                          "sb.init_chain('A'); sb.init_seg('SEG1')\n"
                          "for rec, rn, num, ic, an, el, x, y, z, occ, b in atoms:\n"
                          "    sb.init_residue(rn, 'H_' + rn if rec == 'HETATM' else ' ', num, ic)\n"
                          "    sb.init_atom(an, (x, y, z), b, occ, ' ', an if len(an) == 4 else ' ' + an.ljust(3),\n"
                          "                 element=el.upper())\n"
                          "io = PDBIO(); io.set_structure(sb.get_structure()); io.save('w.pdb')\n");
}

// Open Babel writes every atom whole (occupancy 1.00) with no temperature
// factor given (0.00). Its residues are those given: without the chains
// marked as perceived it would find residues of its own.
TEST(PdbRecordLayout, OpenBabelRecordsReadAsWritten) {
  expectwriterrecordsread("openbabel", "python3-openbabel",
                          "from openbabel import openbabel as ob\n"
                          "m = ob.OBMol()\n"
                          "for rec, rn, num, ic, an, el, x, y, z, occ, b in atoms:\n"
                          "    a = m.NewAtom(); a.SetAtomicNum(ob.GetAtomicNum(el)); a.SetVector(x, y, z)\n"
                          "    r = m.NewResidue(); r.SetName(rn); r.SetNum(str(num)); r.SetChain('A')\n"
                          "    r.SetInsertionCode(ic); r.AddAtom(a); r.SetAtomID(a, an)\n"
                          "    r.SetHetAtom(a, rec == 'HETATM')\n"
                          "m.SetChainsPerceived()\n"
                          "c = ob.OBConversion(); c.SetOutFormat('pdb'); c.WriteFile(m, 'w.pdb')\n",
                          WriterKeeps::neither);
}

// From residue 10000 on Open Babel writes the residue number's five digits
// into columns 23-27 and every field after it a column to the right, and
// the record is refused where the record of residue 9999 before it reads as
// written: as a bead, x's columns (31-38) hold "    1.50" of an x of 1.500,
// its point in column 36; as a template record, whose residue number is
// read, the number's last digit stands in column 27.
TEST(PdbRecordLayout, OpenBabelRecordsFromResidue10000AreRefused) {
  kvtest::TempDir dir;
  if (kvtest::run_program({"/usr/bin/python3", "-c", "import openbabel"}, dir.path()).status != 0)
    GTEST_SKIP() << "this check needs Debian's python3-openbabel (scripts/install-deps.sh)";
  const kvtest::ChildResult wrote = kvtest::run_program(
      {"/usr/bin/python3", "-c",
       "from openbabel import openbabel as ob\n"
       "m = ob.OBMol()\n"
       "for num in (9999, 10000):\n"
       "    a = m.NewAtom(); a.SetAtomicNum(6); a.SetVector(1.5, -2.25, 3.125)\n"
       "    r = m.NewResidue(); r.SetName('BEA'); r.SetNum(str(num)); r.SetChain('A')\n"
       "    r.AddAtom(a); r.SetAtomID(a, 'C'); r.SetHetAtom(a, False)\n"
       "m.SetChainsPerceived()\n"
       "c = ob.OBConversion(); c.SetOutFormat('pdb'); c.WriteFile(m, 'w.pdb')\n"},
      dir.path());
  ASSERT_EQ(wrote.status, 0) << wrote.err;
  std::vector<std::string> records;
  for (const std::string& line : kvtest::lines_of(dir.read("w.pdb")))
    if (!g::pdbatomrecordname(line).empty()) records.push_back(line);
  ASSERT_EQ(records.size(), 2u) << dir.read("w.pdb");
  EXPECT_EQ(readasbead(records[0]).values, (std::vector<std::optional<double>>{1.5, -2.25, 3.125, 1.0, 0.0}));
  const struct {
    ReadRecord read;
    std::string fault;
  } reads[] = {
      {readasbead(records[1]), "x (columns 31-38) '    1.50' has its decimal point in column 36, not in column 35"},
      {readastemplate(records[1]), "residue number (columns 23-26) '1000' runs on into column 27 ('0')"},
  };
  for (const auto& r : reads) {
    ASSERT_TRUE(r.read.fault.has_value()) << records[1];
    EXPECT_NE(r.read.fault->find(r.fault), std::string::npos) << *r.read.fault;
  }
}

TEST(PdbRecordLayout, TheProgramsBeadRecordsReadAsWritten) {
  const struct {
    int64_t n;
    double x, y, z, occupancy;
  } beads[] = {{1, 0.0, 0.0, 0.0, 1.0},
               {99999, -999.999, 9999.999, -999.999, 999.99},
               {100000, 9999.999, -100.0, 1000.0, -99.99},
               {2436111, -0.001, 0.001, 12.5, 0.5}};
  for (const auto& b : beads) {
    const std::string line = g::pdbbeadline(b.n, b.x, b.y, b.z, b.occupancy, "b.pdb");
    SCOPED_TRACE(line);
    const ReadRecord read = readasbead(line);
    EXPECT_EQ(read.fault, std::nullopt);
    EXPECT_EQ(read.values, (std::vector<std::optional<double>>{b.x, b.y, b.z, b.occupancy, 1.0}));
  }
}

// A line that opens an atom record names it by its first word, after any
// blanks or tabs: the record name alone or followed directly by its serial.
// Moved off column 1, such a record is named with where it starts; any other
// line, whatever words it holds, is no record.
TEST(PdbRecordPlace, AnAtomRecordOffColumnOneIsToldFromEveryOtherLine) {
  const std::string fields = "      3  C   BEA A   1       0.000   7.000   0.000  1.00  0.00";
  const std::string rule = ", not in column 1; the fields of a record are read from fixed columns counted from column 1";
  struct Case {
    std::string line;
    std::string_view name;
    std::optional<std::string> fault;
  };
  const Case cases[] = {
      {"ATOM" + fields, "ATOM", std::nullopt},
      {"HETATM    4  P    DA A   4", "HETATM", std::nullopt},
      {"HETATM12345  O   HOH A   1", "HETATM", std::nullopt},
      {" ATOM" + fields, "ATOM", "the ATOM record starts in column 2, after a blank" + rule},
      {"   HETATM    4  P", "HETATM", "the HETATM record starts in column 4, after 3 blanks" + rule},
      {"\tATOM" + fields, "ATOM", "the ATOM record starts after a tab" + rule},
      {"\t\tATOM", "ATOM", "the ATOM record starts after 2 tabs" + rule},
      {"  \tATOM" + fields, "ATOM", "the ATOM record starts after 2 blanks and a tab" + rule},
      {" HETATM12345  O   HOH", "HETATM", "the HETATM record starts in column 2, after a blank" + rule},
      {" HETATMA0000  O   HOH", "HETATM", "the HETATM record starts in column 2, after a blank" + rule},
      // Lines of a careful user's file that open no atom record, and ATOM
      // run into other characters, the blanks of columns 5-6 lost.
      {"  ATOM1234567  C", "", std::nullopt},
      {"ATOMS: 298 beads", "", std::nullopt},
      {"ATOM1 is the first", "", std::nullopt},
      {"REMARK   1 ATOM 3 IS A BEAD", "", std::nullopt},
      {"REMARK 465   ATOM", "", std::nullopt},
      {"HEADER    BEADS", "", std::nullopt},
      {"TITLE     ATOM BY ATOM", "", std::nullopt},
      {"ANISOU    3  C   BEA A   1", "", std::nullopt},
      {"TER       4", "", std::nullopt},
      {"  TER", "", std::nullopt},
      {"CONECT    1    2", "", std::nullopt},
      {"MODEL        1", "", std::nullopt},
      {"", "", std::nullopt},
      {" \t ", "", std::nullopt},
      {"  ATOMS 3", "", std::nullopt},
      {" HETATMX", "", std::nullopt},
      {" ATOMA00", "", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(g::pdbatomrecordname(c.line), c.name);
    EXPECT_EQ(g::pdbindentedrecordfault(c.line), c.fault);
  }
}

}  // namespace
