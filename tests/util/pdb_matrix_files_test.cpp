// PDB matrix files: the exact record columns, hybrid-36 numbers, the column
// count error, a failed write, the atom lines a reader takes, and a reader that leaves its
// input as it was.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "support/matrices.hpp"
#include "support/subprocess.hpp"
#include "util/pdb_matrix_files.hpp"

namespace {

using namespace genericfunctions;

using kvtest::matrix_of;

// A record: its first 30 columns from `head`, blank-padded, then `fields`.
std::string rec(std::string head, const std::string& fields) {
  // Coordinates begin at column 31, so the head must fill exactly 30 columns. "ATOM      1" has 11
  // characters and gets 19 blanks; a head longer than 30 would be cut.
  head.resize(30, ' ');
  return head + fields;
}

TEST(PdbMatrixWriter, RecordColumns) {
  kvtest::TempDir dir;
  const std::string record = "ATOM      1  P       A   1       1.500  -2.250  10.000";
  // 30 columns of head plus three coordinates of 8 columns give 54. This guards the literal
  // itself, since a miscounted blank would make every later comparison misleading.
  ASSERT_EQ(record.size(), 54u);
  writematrixinpdbfile(matrix_of(1, 3, {1.5, -2.25, 10.0}), dir.file("a.pdb"));
  EXPECT_EQ(dir.read("a.pdb"), record + "\n");

  // The old file is longer than one line, so leftovers would show if the writer overwrote in place
  // without replacing the whole content.
  dir.write("b.pdb", "HEADER old contents\nATOM   old\nEND\n");
  writematrixinpdbfile(matrix_of(1, 4, {1.5, -2.25, 10.0, 0.5}), dir.file("b.pdb"));
  // A fourth matrix column adds a field of 6 columns with two decimals: 54 + 6 = 60.
  EXPECT_EQ(dir.read("b.pdb"), record + "  0.50\n") << "60 characters, nothing of the old file";

  // A coordinate too wide for F8.3 stops the run and the older file stays.
  const kvtest::ChildResult wide = kvtest::run_child(
      [&] { writematrixinpdbfile(matrix_of(2, 3, {1.0, 123456.0, 0.0, 0.0, -0.0004, 0.0}), "b.pdb"); }, "",
      dir.path());
  // The refusal ends the process, which is why the call runs in a child. Status 1 marks such a
  // stop, unlike the 2 that the other tests expect from a failed run-time check.
  EXPECT_EQ(wide.status, 1);
  // 123456.000 needs 10 characters and the field has 8. The limits in the message are the widest
  // values that fit: -999.999 and 9999.999 both take exactly 8.
  EXPECT_EQ(wide.err,
            "STOP ERROR: File, b.pdb, not written: the coordinate 123456.000 does not fit its PDB field "
            "(-999.999 to 9999.999).\n");
  EXPECT_EQ(dir.read("b.pdb"), record + "  0.50\n");
}

TEST(PdbMatrixWriter, HybridNumbersOnALargeMatrix) {
  kvtest::TempDir dir;
  kit::MatrixR8 m;
  m.allocate(100000, 3);
  writematrixinpdbfile(m, dir.file("big.pdb"));
  const std::vector<std::string> lines = kvtest::lines_of(dir.read("big.pdb"));
  ASSERT_EQ(lines.size(), 100000u);
  // Serials have 5 columns and residue numbers 4, so they leave decimal at different rows: residue
  // 10000 is already A000, while serial 100000 is the first to need A0000. After A000 the residue
  // counts in base 36: row 99999 is 89999 steps on, 89999 = 1x46656 + 33x1296 + 15x36 + 35, which
  // gives B, X, F, Z. One more step carries into BXG0.
  const struct {
    size_t row;
    std::string serial, residue;
  } cases[] = {
      {9999, " 9999", "9999"}, {10000, "10000", "A000"}, {99999, "99999", "BXFZ"}, {100000, "A0000", "BXG0"}};
  for (const auto& c : cases) {
    // Row numbers count from 1 and the vector from 0. The offsets below are also zero-based: 6 and
    // 22 stand for record columns 7 and 23.
    const std::string& l = lines[c.row - 1];
    EXPECT_EQ(l.substr(6, 5), c.serial) << c.row;
    EXPECT_EQ(l.substr(22, 4), c.residue) << c.row;
    EXPECT_EQ(l.size(), 54u);
  }
}

TEST(PdbMatrixWriter, WrongColumnCountAndUnopenableFile) {
  kvtest::TempDir dir;
  // Two columns are neither of the accepted shapes, 3 or 4. This case is reported but does not
  // stop the run, hence status 0.
  const kvtest::ChildResult r = kvtest::run_child(
      [&] { writematrixinpdbfile(matrix_of(3, 2, {1, 2, 3, 4, 5, 6}), "two.pdb"); }, "", dir.path());
  EXPECT_EQ(r.status, 0);
  const std::string line = " ERROR IN MATRIX SIZE - writeMatrixInPdbFile \n";
  // The message comes once per matrix row, three times here, and the file is still created, though
  // empty.
  EXPECT_EQ(r.out, line + line + line);
  EXPECT_EQ(dir.read("two.pdb"), "");

  // A directory under the target name makes the write fail even for a user with full permissions,
  // so the case does not depend on who runs the tests.
  std::filesystem::create_directory(dir.file("adir"));
  const kvtest::ChildResult d =
      kvtest::run_child([&] { writematrixinpdbfile(matrix_of(1, 3, {1, 2, 3}), "adir"); }, "", dir.path());
  EXPECT_EQ(d.status, 1);
  EXPECT_EQ(d.out, " ERROR: File, adir, not written: is a directory.\n");
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("adir")));
}

TEST(PdbMatrixWriter, AFailedWriteIsReportedKeepsTheOlderFileAndStops) {
  // Files of this process (its captured output among them) may grow to 1000
  // bytes only: the 100 records (5500 bytes) cannot all be written.
  kvtest::TempDir dir;
  const std::string older = "HEADER the older file\n";
  dir.write("full.pdb", older);
  const kvtest::ChildResult r = kvtest::run_child(
      [] {
        kit::MatrixR8 m;
        m.allocate(100, 3);
        // Soft and hard limits are equal. They are set inside the child, so the test process keeps
        // its own limits.
        const rlimit small{1000, 1000};
        // By default SIGXFSZ terminates the process. Ignored, it lets the write return EFBIG, the
        // "file too large" in the expected messages. It has to be in place before the writer
        // reaches the limit.
        std::signal(SIGXFSZ, SIG_IGN);  // the write fails instead of ending the process
        // Status 3 tells a failed setup apart from the status 1 expected of the writer.
        if (setrlimit(RLIMIT_FSIZE, &small) != 0) _exit(3);
        writematrixinpdbfile(m, "full.pdb");
      },
      "", dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, " ERROR: File, full.pdb, not written: file too large.\n");
  EXPECT_EQ(r.err, "STOP ERROR: File, full.pdb, not written: file too large.\n");
  EXPECT_EQ(dir.read("full.pdb"), older) << "no part of the new text";
  // The one entry left in the directory is full.pdb itself.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1)
      << "no temporary file left";
}

TEST(PdbMatrixReader, AtomLinesRowsAndResult) {
  kvtest::TempDir dir;
  const std::string text = "REMARK a model\n" + rec("ATOM      1", "   1.500  -2.250  10.000  0.75") + "\n" +
                           rec(" ATOM     2", "   9.000   9.000   9.000  9.00") + "\n" +
                           rec("HETATM    3", "  -1.000   2.000   3.500") + "\r\nEND";
  dir.write("in.pdb", text);
  kit::MatrixR8 t;
  // The result counts the accepted atom lines, ATOM and HETATM starting in column 1. " ATOM" is
  // shifted by one blank and is skipped, which leaves 2.
  EXPECT_EQ(readpdbfile(dir.file("in.pdb"), t), 2);
  ASSERT_EQ(t.rows(), 5) << "one row per line, the unterminated last line included";
  ASSERT_EQ(t.cols(), 4);
  // Accepted atoms are packed at the top in file order, and the rows of the other lines stay zero.
  // The HETATM record has no fourth field, so its last value is 0.
  const double expected[5][4] = {
      {1.5, -2.25, 10.0, 0.75}, {-1.0, 2.0, 3.5, 0.0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
  for (int i = 1; i <= 5; ++i)
    for (int j = 1; j <= 4; ++j) EXPECT_EQ(t(i, j), expected[i - 1][j - 1]) << i << "," << j;
  EXPECT_EQ(dir.read("in.pdb"), text) << "the input stays byte for byte";

  // Fields that hold no number give 0; a field the line ends inside holds
  // its number, its point in the field's column; the rest of the record is
  // still used.
  dir.write("odd.pdb", rec("ATOM      1", "   abcde   2.000   7.5") + "\nATOM  short\n");
  // The matrix still has its five rows from the first read. "ATOM  short" ends before the
  // coordinate columns, yet counts as an atom with zeros.
  EXPECT_EQ(readpdbfile(dir.file("odd.pdb"), t), 2);
  EXPECT_EQ(t(1, 1), 0.0);
  EXPECT_EQ(t(1, 2), 2.0);
  EXPECT_EQ(t(1, 3), 7.5);
  EXPECT_EQ(t(1, 4), 0.0);
  EXPECT_EQ(t(2, 1), 0.0);
}

TEST(PdbMatrixReader, RoundTripOfFourColumns) {
  kvtest::TempDir dir;
  const kit::MatrixR8 m =
      matrix_of(3, 4, {1.23456, -7.8912, 100.0004, 0.994, -999.9994, 0.0, 3.14159, 1.0, 42.0, 0.5, -0.25, 0.126});
  writematrixinpdbfile(m, dir.file("rt.pdb"));
  kit::MatrixR8 t;
  ASSERT_EQ(readpdbfile(dir.file("rt.pdb"), t), 3);
  for (int i = 1; i <= 3; ++i) {
    // Three decimals are written, so rounding moves a coordinate by at most half of 0.001: 1.23456
    // comes back as 1.235. The fourth column has two decimals, hence 0.005 below.
    for (int j = 1; j <= 3; ++j) EXPECT_NEAR(t(i, j), m(i, j), 0.0005) << i << "," << j;
    EXPECT_NEAR(t(i, 4), m(i, 4), 0.005) << i;
  }
}

TEST(PdbMatrixReader, MissingFileReportsOnceAndCreatesNothing) {
  kvtest::TempDir dir;
  const kvtest::ChildResult r = kvtest::run_child(
      [] {
        // Should the reader keep retrying the missing file, the alarm ends the child after 10
        // seconds and the test fails instead of hanging.
        alarm(10);
        kit::MatrixR8 t;
        // The matrix starts allocated so that the check below shows the reader releasing it on
        // failure.
        t.allocate(2, 2);
        const int32_t n = readpdbfile("missing.pdb", t);
        if (n != 0 || t.allocated()) _exit(3);
      },
      "", dir.path());
  EXPECT_EQ(r.status, 0);
  // The 11 characters of the name plus 39 blanks make a field of 50, and the status takes 12
  // columns: 11 blanks and the digit.
  EXPECT_EQ(r.out, " File, missing.pdb" + std::string(39, ' ') + ", with problems:  " + std::string(11, ' ') + "2\n")
      << "the status of the failed open, ENOENT, as a free-format integer";
  EXPECT_FALSE(std::filesystem::exists(dir.file("missing.pdb")));
}

}  // namespace
