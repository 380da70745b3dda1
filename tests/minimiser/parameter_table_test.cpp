// The parameter table: its exact lines, the radians as held, and a file that
// cannot be written.
#include "minimiser/parameter_table.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "minimiser/support.hpp"
#include "runtime/text.hpp"
#include "support/subprocess.hpp"

namespace {

using namespace nrecipes01;

TEST(ParameterTable, OneLinePerEntryBehindABlankLinePerRow) {
  kvtest::TempDir dir;
  kit::MatrixR8 m = mintest::matrix(2, 2, 0.0);
  m(1, 1) = 1.5;
  // Entry (2, 1) is left at zero with its mask true, so a zero is seen to be written like any
  // other value.
  m(1, 2) = -0.2;
  m(2, 2) = 12.0;
  kit::MatrixL mask = mintest::lmatrix(2, 2, false);
  mask(1, 1) = true;
  mask(2, 1) = true;
  writeparametersfile2(m, dir.file("table.dat"), mask);
  // Entries run along each row. A number keeps a column for its sign, has seven decimals and a
  // three-digit exponent, and is followed by its mask letter.
  EXPECT_EQ(dir.read("table.dat"),
            kvtest::join_lines({" ", " 1.5000000E+000 T", "-2.0000000E-001 F", " ", " 0.0000000E+000 T",
                                " 1.2000000E+001 F"}));

  // -90 degrees held in radians stays in radians; no rows, no lines.
  kit::MatrixR8 angle = mintest::matrix(1, 1, -1.5707963705062866);
  // Unlike the parameter-adjustment file, which writes angles in degrees, this table does no
  // conversion; the value is only rounded to seven decimals.
  writeparametersfile2(angle, dir.file("angle.dat"), mintest::lmatrix(1, 1, false));
  EXPECT_EQ(dir.read("angle.dat"), kvtest::join_lines({" ", "-1.5707964E+000 F"}));
  kit::MatrixR8 empty;
  // The matrix has its four columns but no row, so not even a blank line is due.
  empty.allocate(0, 4);
  writeparametersfile2(empty, dir.file("empty.dat"), mintest::lmatrix(0, 4, false));
  EXPECT_EQ(dir.read("empty.dat"), "");
}

TEST(ParameterTable, ANameThatIsADirectoryStopsTheRunAsNotWritten) {
  kvtest::TempDir dir;
  std::filesystem::create_directory(dir.file("table"));
  // The child runs inside the scratch directory because the name is relative. It is padded with
  // blanks to 50 characters, and the message must show it without them.
  const auto res = kvtest::run_child(
      [] { writeparametersfile2(mintest::matrix(1, 1, 1.0), kit::fixed("table", 50), mintest::lmatrix(1, 1, true)); },
      "", dir.path());
  EXPECT_EQ(res.status, 1) << res.err;
  EXPECT_EQ(res.out, " ERROR: File, table, not written: is a directory.\n");
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("table")));
  // The failed write must leave nothing behind inside the directory either.
  EXPECT_TRUE(std::filesystem::is_empty(dir.file("table")));
}

}  // namespace
