// The number fields of a PDB atom record: which values each holds (at the
// edges of its range, after rounding), the stop that names the file, the
// bead record built from them, and the reader of a field, which takes one
// number with blanks around it and nothing else.
#include "util/pdb_fields.hpp"

#include <functional>
#include <limits>
#include <optional>
#include <string>

#include <gtest/gtest.h>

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
      // One number, wherever its blanks stand, in any form the strict reals
      // take.
      {"left-aligned", record("1.5     "), g::kPdbXColumns, C::number, 1.5, ""},
      {"centred", record("  -2.25 "), g::kPdbXColumns, C::number, -2.25, ""},
      {"filling the field", record("-999.999"), g::kPdbXColumns, C::number, -999.999, ""},
      {"an exponent", record("  1.5E+2"), g::kPdbXColumns, C::number, 150.0, ""},
      {"a whole number", record("      12"), g::kPdbXColumns, C::number, 12.0, ""},
      {"the line ending inside the field", record("   1.5"), g::kPdbXColumns, C::number, 1.5, ""},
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

// A field whose next column belongs to no number field (12 after the
// serial, the insertion code's 27 after the residue number, 67 after the
// temperature factor) holds a number that ends in its own columns: a record
// written a column to the right leaves the number's last digit there, and
// the field alone would read the number cut. Where the next number field
// starts at once (after x, y, z and the occupancy) a digit there is that
// field's.
TEST(PdbFieldReader, ANumberRunningPastItsFieldIntoAColumnNoFieldTakes) {
  using C = g::tpdbfieldcontent;
  // kRecord with the characters from column `column` on replaced by `text`.
  const auto from_column = [](size_t column, const std::string& text) { return kRecord.substr(0, column - 1) + text; };
  const std::string right = ", which no number field takes: the record stands a column to the right of its fields";
  struct Case {
    const char* what;
    std::string line;
    const g::tpdbcolumns& columns;
    C content;
    std::string fault;
  };
  const Case cases[] = {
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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double v = -7.0;
    const C content = g::readpdbfield(c.line, c.columns, v);
    EXPECT_EQ(content, c.content);
    if (c.content == C::number)
      EXPECT_NE(v, -7.0);
    else
      EXPECT_EQ(g::pdbfieldfault(c.line, c.columns, content), c.fault);
  }
  int32_t serial = -7;
  EXPECT_EQ(g::readpdbfield("ATOM      25 C   BEA A   1", g::kPdbSerialColumns, serial), C::runs_on);
  EXPECT_EQ(serial, -7) << "a field whose number runs on gives no value";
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
      {"  ATOM1234567  C", "ATOM", "the ATOM record starts in column 3, after 2 blanks" + rule},
      // Lines of a careful user's file that open no atom record.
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
