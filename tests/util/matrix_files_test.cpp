// Text matrix files: exact bytes of every writer, the readers on well-formed,
// unterminated and malformed files, and the single code-1 report.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "support/matrices.hpp"
#include "support/subprocess.hpp"
#include "util/matrix_files.hpp"

namespace {

using namespace genericfunctions;

using kvtest::matrix_of;

// Pins down the text matrix format from both sides: writer output is compared byte for byte, and
// readers are fed small files, their matrices turned into nested vectors for comparison. The files
// live in temporary directories. Calls expected to print, or to stop the program, run in a child
// process started in such a directory, so that output and exit status can be checked. On a missing
// or malformed file a matrix reader returns false, leaves its matrix unallocated and prints one
// report; a writer that cannot create its file ends the run.
std::vector<std::vector<double>> rows_of(const kit::MatrixR8& m) {
  std::vector<std::vector<double>> r;
  for (int i = 1; i <= m.rows(); ++i) {
    r.emplace_back();
    for (int j = 1; j <= m.cols(); ++j) r.back().push_back(m(i, j));
  }
  return r;
}

// The code-1 report of a file name shorter than 50 characters.
std::string file_report(const std::string& name) {
  const std::string r70 = kvtest::rule70();
  // The name is padded on the right to a 50-character field: nofile.dat has 10 characters, so 40
  // blanks come before the comma.
  return r70 + "\n \n *** ERROR: File, " + name + std::string(50 - name.size(), ' ') +
         ", with problems to be read.\n \n" + r70 + "\n";
}

// Runs `body` in a child inside `dir`, killed after 10 s should it hang.
kvtest::ChildResult in_child(const kvtest::TempDir& dir, const std::function<void()>& body) {
  return kvtest::run_child(
      [&] {
        // The default action of SIGALRM ends the process, so a reader stuck in a loop ends the
        // child instead of blocking the whole test run.
        alarm(10);
        body();
      },
      "", dir.path());
}

TEST(TextMatrixWriter, ExactBytes) {
  kvtest::TempDir dir;
  // Each value takes 15 characters and a trailing blank, so a row of three is 48 characters before
  // its line end. The exponent has three digits, and a minus sign costs one decimal: eight for
  // 1.0, seven for -2.0.
  const std::string two_rows =
      "1.00000000E+000 -2.0000000E+000 0.00000000E+000 \n"
      "1.00000000E-300 1.23456789E+002 -5.0000000E-001 \n";
  const kit::MatrixR8 m = matrix_of(2, 3, {1, -2, 0, 1.0E-300, 123.456789, -0.5});
  writematrixinfile(m, dir.file("a.dat"));
  EXPECT_EQ(dir.read("a.dat"), two_rows);
  dir.write("b.dat", std::string(5000, 'x') + "\nmore\nlines\n");
  writematrixinfilees15_r8(m, dir.file("b.dat"));
  EXPECT_EQ(dir.read("b.dat"), two_rows) << "nothing of the older, longer file remains";

  kit::MatrixR8 empty;
  // The two empty shapes differ on disk: no rows give an empty file, while three rows without
  // columns still give three line ends.
  empty.allocate(0, 3);
  writematrixinfile(empty, dir.file("c.dat"));
  EXPECT_EQ(dir.read("c.dat"), "");
  empty.allocate(3, 0);
  writematrixinfile(empty, dir.file("c.dat"));
  EXPECT_EQ(dir.read("c.dat"), "\n\n\n");

  kit::MatrixR4 m4;
  m4.allocate(1, 2);
  // The float nearest to 0.1 is about 0.10000000149. Eight decimals show the difference as
  // 1.00000001, but the negative value has room for seven and prints 1.0000000.
  m4(1, 1) = 0.1f;
  m4(1, 2) = -0.1f;
  writematrixinfilees15_r4(m4, dir.file("d.dat"));
  EXPECT_EQ(dir.read("d.dat"), "1.00000001E-001 -1.0000000E-001 \n");
}

TEST(TextMatrixWriter, SpecialValueFields) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double v;
    const char* field;
  } cases[] = {
      {std::numeric_limits<double>::quiet_NaN(), "            NaN"},
      {inf, "       Infinity"},
      {-inf, "      -Infinity"},
      {-0.0, "-0.0000000E+000"},
      {0.0, "0.00000000E+000"},
      {123.45, "1.23450000E+002"},
      {-0.00012345, "-1.2345000E-004"},
      {0.125, "1.25000000E-001"},
      {9.999999999, "1.00000000E+001"},  // rounding carries into the exponent
  };
  // NaN and the infinities are right-justified in the same 15 characters, so columns stay aligned.
  // Negative zero keeps its sign and, like other negative numbers, gives up a decimal.
  for (const auto& c : cases) EXPECT_EQ(es15_field(c.v), c.field) << c.v;
  kvtest::TempDir dir;
  writematrixinfile(matrix_of(1, 2, {-0.0, inf}), dir.file("s.dat"));
  EXPECT_EQ(dir.read("s.dat"), "-0.0000000E+000        Infinity \n");
}

TEST(TextMatrixWriter, Variants) {
  kvtest::TempDir dir;
  // The fit depends on the rounded text: 999.9996 becomes 1000.000, eight characters and too wide,
  // while -99.9994 becomes -99.999 and fills the seven exactly.
  writematrixinfile_i3(matrix_of(1, 6, {0.5, -0.5, 999.9996, 12.3456, -99.9994, -100}), dir.file("i3.dat"));
  // 1000.000 and -100.000 do not fit F7.3: written in full after a blank.
  EXPECT_EQ(dir.read("i3.dat"), "  0.500  -0.500  1000.000  12.346 -99.999  -100.000 \n");

  kit::BlocR8 b;
  b.allocate(1, 2, 3);
  // Only the last element is set; the zero expected in the first line relies on allocate clearing
  // the block.
  b(1, 2, 3) = -1.5;
  writematrix3dindexinfilees15_r8(b, dir.file("ix.dat"));
  const std::vector<std::string> ix = kvtest::lines_of(dir.read("ix.dat"));
  ASSERT_EQ(ix.size(), 6u);
  EXPECT_EQ(ix[0], "   1   1   1 0.00000000E+000 ");
  EXPECT_EQ(ix[5], "   1   2   3 -1.5000000E+000 ");

  kit::BlocR4 b4;
  b4.allocate(2, 2, 2);
  writematrix3dindexinfilees15_r4(b4, dir.file("ix4.dat"));
  std::string order;
  // The first 12 characters are the three indices, four columns each. Joined together they show
  // the line order: the last index runs fastest, the first slowest.
  for (const std::string& l : kvtest::lines_of(dir.read("ix4.dat"))) order += l.substr(0, 12) + "|";
  EXPECT_EQ(order,
            "   1   1   1|   1   1   2|   1   2   1|   1   2   2|"
            "   2   1   1|   2   1   2|   2   2   1|   2   2   2|");

  kit::BlocR8 p;
  p.allocate(2, 3, 4);
  // Each value spells its own indices, 234 being element (2, 3, 4), so a misplaced field shows
  // where it came from. The file has one line per first index, and element (i, j, l) is field 4 *
  // (j - 1) + (l - 1) counted from 0: (2, 2, 1) is field 4.
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 3; ++j)
      for (int l = 1; l <= 4; ++l) p(i, j, l) = 100 * i + 10 * j + l;
  writematrix3dinfilees15_r8(p, dir.file("p.dat"));
  const std::vector<std::string> pl = kvtest::lines_of(dir.read("p.dat"));
  ASSERT_EQ(pl.size(), 2u);
  EXPECT_EQ(pl[0].size(), 12u * 16u);
  EXPECT_EQ(pl[1].substr(0, 64),
            "2.11000000E+002 2.12000000E+002 2.13000000E+002 2.14000000E+002 ");
  EXPECT_EQ(pl[1].substr(4 * 16, 16), "2.21000000E+002 ");
  EXPECT_EQ(pl[1].substr(11 * 16), "2.34000000E+002 ");
}

TEST(TextMatrixReader, WellFormedFiles) {
  kvtest::TempDir dir;
  const struct {
    const char* text;
    int n_columns;
    std::vector<std::vector<double>> expected;
  } cases[] = {
      {"1 2 3 4 5\n6 7 8 9 10\n11 12 13 14 15\n", 4, {{1, 2, 3, 4}, {6, 7, 8, 9}, {11, 12, 13, 14}}},
      {"", 4, {}},
      {"1.0D-3,2 -2.5 1.23456789E+005\n", 4, {{0.001, 2, -2.5, 123456.789}}},
      {"1 2\n3 4", 2, {{1, 2}, {3, 4}}},  // the last line lacks its line end
      {"1 2\r\n3 4\r\n", 2, {{1, 2}, {3, 4}}},
  };
  for (const auto& c : cases) {
    dir.write("m.dat", c.text);
    kit::MatrixR8 m;
    ASSERT_TRUE(readmatrixinfile(m, dir.file("m.dat"), c.n_columns)) << c.text;
    // Checked apart from the rows, because an empty file gives no rows to compare but must still
    // yield a matrix with the requested number of columns.
    EXPECT_EQ(m.cols(), c.n_columns);
    EXPECT_EQ(rows_of(m), c.expected) << c.text;
  }
}

TEST(TextMatrixReader, TokenReaders) {
  kvtest::TempDir dir;
  kit::MatrixR8 m;
  dir.write("t.dat", "1.0 2.0\n 3.0 4.0\n5.0 6.0\n");
  // The matrix gets one row per line of the file, here 3. The line that starts with a blank is
  // passed over without using up a row, so 5 6 moves up to row 2 and the last row stays zero.
  ASSERT_TRUE(readmatrix2dfile(m, dir.file("t.dat")));
  EXPECT_EQ(rows_of(m), (std::vector<std::vector<double>>{{1, 2}, {5, 6}, {0, 0}}));

  dir.write("t3.dat", "1 2 3 and more\n\n4 5 6");
  // Text after the third value is ignored and the blank line is passed over, but it still counts
  // as a line, which leaves a zero row at the end.
  ASSERT_TRUE(readmatrix3dfile(m, dir.file("t3.dat")));
  EXPECT_EQ(rows_of(m), (std::vector<std::vector<double>>{{1, 2, 3}, {4, 5, 6}, {0, 0, 0}}));

  // A line of more than 300 characters without a blank fills no row.
  dir.write("long.dat", std::string(301, '7') + " 1\n8 9\n");
  ASSERT_TRUE(readmatrix2dfile(m, dir.file("long.dat")));
  EXPECT_EQ(rows_of(m), (std::vector<std::vector<double>>{{8, 9}, {0, 0}}));
}

TEST(TextMatrixReader, ReadLineInFile) {
  kvtest::TempDir dir;
  dir.write("l.dat", "first\nabcdefgh\nab");
  std::string buf;
  EXPECT_TRUE(readlineinfile(2, 5, dir.file("l.dat"), buf));
  EXPECT_EQ(buf, "abcde");
  // Only the first four characters of the buffer are rewritten: ab is padded with two blanks, and
  // the e left by the previous call remains in fifth place.
  EXPECT_TRUE(readlineinfile(3, 4, dir.file("l.dat"), buf));
  EXPECT_EQ(buf, "ab  e") << "an unterminated last line is read; the rest of the buffer stays";
  buf = "keep";
  // Lines count from 1, so 0 and 4 both lie outside this three-line file; either call returns
  // false and leaves the buffer alone.
  EXPECT_FALSE(readlineinfile(0, 5, dir.file("l.dat"), buf));
  EXPECT_FALSE(readlineinfile(4, 5, dir.file("l.dat"), buf));
  EXPECT_EQ(buf, "keep");
}

TEST(TextMatrixReader, ReadMatrixFileCutsLinesAndCountsRows) {
  kvtest::TempDir dir;
  writematrixinfile(matrix_of(1, 2, {1, 2}), dir.file("w.dat"));
  // The values are checked in the child, which reads the file once.
  const kvtest::ChildResult r = in_child(dir, [] {
    kit::MatrixR8 m;
    // The written line is 32 characters long. Its first 17 hold the whole first field, a blank and
    // the leading digit of the second, which still reads as 2.
    kit::check(readmatrixfile(m, "w.dat", 1, 2, 17), "read");
    kit::check(m.rows() == 1 && m.cols() == 2 && m(1, 1) == 1.0 && m(1, 2) == 2.0, "row (1, 2)");
  });
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, " rd            1 of                    1\n");

  std::string text;
  for (int i = 1; i <= 120; ++i) text += std::to_string(i) + " 0.5\n";
  text.pop_back();  // no line end after the last line
  dir.write("h.dat", text);
  const kvtest::ChildResult h = in_child(dir, [] {
    kit::MatrixR8 m;
    kit::check(readmatrixfile(m, "h.dat", 120, 2, 30), "read");
    kit::check(m(120, 1) == 120.0 && m(120, 2) == 0.5, "last row");
  });
  EXPECT_EQ(h.status, 0) << h.err;
  const std::vector<std::string> out = kvtest::lines_of(h.out);
  // One progress line is printed per row, the last, unterminated one included; index 6 is
  // therefore row 7 of 120.
  ASSERT_EQ(out.size(), 120u);
  EXPECT_EQ(out[6], " rd            7 of                  120");
}

TEST(TextMatrixFiles, MissingFileReportedOnceAndNothingRead) {
  kvtest::TempDir dir;
  const std::function<bool(kit::MatrixR8&)> readers[] = {
      [](kit::MatrixR8& m) { return readmatrixinfile(m, "nofile.dat", 4); },
      [](kit::MatrixR8& m) { return readmatrixfile(m, "nofile.dat", 3, 2, 40); },
      [](kit::MatrixR8& m) { return readmatrix2dfile(m, "nofile.dat"); },
      [](kit::MatrixR8& m) { return readmatrix3dfile(m, "nofile.dat"); },
      [](kit::MatrixR8& m) {
        // This reader takes no matrix, so the lambda releases m itself to satisfy the shared check
        // below. A changed buffer is turned into true, which that check treats as a failure.
        m.release();
        std::string b = "same";
        return readlineinfile(1, 4, "nofile.dat", b) || b != "same";
      },
  };
  for (const auto& read : readers) {
    const kvtest::ChildResult r = in_child(dir, [&] {
      kit::MatrixR8 m;
      m.allocate(2, 2);  // an earlier allocation is dropped
      const bool got = read(m);
      kit::check(!got && !m.allocated(), "nothing read");
    });
    EXPECT_EQ(r.status, 0) << r.err;
    // The whole output is compared, so readmatrixfile must print no progress line before it finds
    // that the file is missing.
    EXPECT_EQ(r.out, file_report("nofile.dat"));
  }
}

TEST(TextMatrixFiles, MalformedFilesReportedOnce) {
  kvtest::TempDir dir;
  // What counts as malformed depends on the reader: a blank line is an error for readmatrixinfile
  // though readmatrix3dfile passes over it, and two blanks between values are an error for
  // readmatrix2dfile.
  dir.write("x.dat", "1 2\n3 x\n");
  dir.write("short.dat", "1 2\n3\n");
  dir.write("blank.dat", "1 2\n\n3 4\n");
  dir.write("two.dat", "1.0  2.0\n");
  dir.write("lines.dat", "1 2\n");
  const struct {
    const char* file;
    std::function<bool(kit::MatrixR8&)> read;
  } cases[] = {
      {"x.dat", [](kit::MatrixR8& m) { return readmatrixinfile(m, "x.dat", 2); }},
      {"short.dat", [](kit::MatrixR8& m) { return readmatrixinfile(m, "short.dat", 2); }},
      {"blank.dat", [](kit::MatrixR8& m) { return readmatrixinfile(m, "blank.dat", 2); }},
      {"x.dat", [](kit::MatrixR8& m) { return readmatrix2dfile(m, "x.dat"); }},
      {"two.dat", [](kit::MatrixR8& m) { return readmatrix2dfile(m, "two.dat"); }},
      {"lines.dat", [](kit::MatrixR8& m) { return readmatrix3dfile(m, "lines.dat"); }},
      {"x.dat", [](kit::MatrixR8& m) { return readmatrixfile(m, "x.dat", 2, 2, 10); }},
  };
  for (const auto& c : cases) {
    const kvtest::ChildResult r = in_child(dir, [&] {
      kit::MatrixR8 m;
      const bool got = c.read(m);
      kit::check(!got && !m.allocated(), "nothing read");
    });
    EXPECT_EQ(r.status, 0) << c.file << r.err;
    const std::string report = file_report(c.file);
    // Must come before the substr below: with shorter output the unsigned subtraction would wrap
    // round and substr would throw. The tail is compared because readmatrixfile may print progress
    // lines before its report.
    ASSERT_GE(r.out.size(), report.size()) << c.file;
    EXPECT_EQ(r.out.substr(r.out.size() - report.size()), report) << c.file;
    EXPECT_EQ(r.out.find(kvtest::rule70()), r.out.size() - report.size()) << "one report only: " << c.file;
  }
  // readmatrixfile: a file with fewer lines than asked for.
  const kvtest::ChildResult r = in_child(dir, [] {
    kit::MatrixR8 m;
    // The single row is read and its progress line printed before the second turns out to be
    // missing; the matrix is then dropped, not returned half filled.
    kit::check(!readmatrixfile(m, "lines.dat", 2, 2, 10) && !m.allocated(), "nothing read");
  });
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, " rd            1 of                    2\n" + file_report("lines.dat"));
}

TEST(TextMatrixFiles, WriterIntoMissingDirectoryStopsTheRun) {
  const std::function<void()> writers[] = {
      [] { writematrixinfile(matrix_of(1, 1, {1}), "nodir/a.dat"); },
      [] {
        kit::BlocR8 b;
        b.allocate(1, 1, 1);
        writematrix3dinfilees15_r8(b, "nodir/a.dat");
      },
  };
  for (const auto& write : writers) {
    // A fresh directory for each writer keeps the final check independent: neither writer may
    // create nodir on its own.
    kvtest::TempDir dir;
    const kvtest::ChildResult r = in_child(dir, write);
    const std::string stop = "ERROR: File, nodir/a.dat, not written: no such file or directory.";
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out, " " + stop + "\n") << "told as not written, not as a file that could not be read";
    EXPECT_EQ(r.err, "STOP " + stop + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("nodir")));
  }
}

TEST(TextMatrixFiles, LongNameUsedAndReportedWhole) {
  kvtest::TempDir dir;
  const std::string name = std::string(60, 'n') + ".dat";
  writematrixinfile(matrix_of(1, 1, {3}), dir.file(name));
  EXPECT_EQ(dir.read(name), "3.00000000E+000 \n");
  // With its prefix the name has 71 characters, beyond the 50-character field, so it must appear
  // uncut with the comma directly after it.
  const kvtest::ChildResult r = in_child(dir, [&] {
    kit::MatrixR8 m;
    readmatrixinfile(m, "missing" + name, 1);
  });
  EXPECT_NE(r.out.find("File, missing" + name + ", with problems"), std::string::npos) << r.out;
}

}  // namespace
