// Binary matrix files: exact bytes, round trips, the count line and the
// header checks that keep a bad file from being read.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "support/subprocess.hpp"
#include "util/binary_files.hpp"

namespace {

using namespace genericfunctions;

// Takes ints because a brace list of char would reject values such as 0xF0 as narrowing where char
// is signed.
std::string bytes(std::initializer_list<int> b) {
  std::string s;
  for (int v : b) s.push_back(static_cast<char>(v));
  return s;
}

// The name is padded to 50 columns, so "two.bin" gets 43 blanks. Names must not exceed 50
// characters, since the subtraction is unsigned.
std::string file_report(const std::string& name) {
  const std::string r70 = kvtest::rule70();
  return r70 + "\n \n *** ERROR: File, " + name + std::string(50 - name.size(), ' ') +
         ", with problems to be read.\n \n" + r70 + "\n";
}

// Runs the body inside dir, so files can be given by bare name. A reader that hangs is killed by
// the alarm after ten seconds, which leaves status at -1 and fails the caller's status check.
kvtest::ChildResult in_child(const kvtest::TempDir& dir, const std::function<void()>& body) {
  return kvtest::run_child(
      [&] {
        alarm(10);
        body();
      },
      "", dir.path());
}

kit::MatrixR8 counting(int rows, int cols) {
  kit::MatrixR8 m;
  m.allocate(rows, cols);
  // Cells (i, j) and (j, i) differ by 7/8 of i - j, so a transposed read shows: (1, 2) is 1.248
  // and (2, 1) is 2.123. Most such fractions have no exact binary form, so comparing with == also
  // catches a loss of precision.
  for (int i = 1; i <= rows; ++i)
    for (int j = 1; j <= cols; ++j) m(i, j) = i + j / 8.0 - 1e-3 * i * j;
  return m;
}

// Pins the layout: a header record as wide as one row, holding the two 4-byte counts and then
// zeros, followed by the rows in order as 8-byte little-endian doubles.
TEST(BinaryMatrixFile, ExactBytes) {
  kvtest::TempDir dir;
  kit::MatrixR8 m;
  m.allocate(2, 2);
  m(1, 1) = 1;
  m(1, 2) = 2;
  m(2, 1) = 3;
  m(2, 2) = 4;
  // The old file is longer than the 48 bytes expected, so a writer that did not truncate would
  // leave z's at the end.
  dir.write("m.bin", std::string(1000, 'z'));
  writematrixinfilebin(m, dir.file("m.bin"));
  const std::string zero8(8, '\0');
  EXPECT_EQ(dir.read("m.bin"), bytes({2, 0, 0, 0, 2, 0, 0, 0}) + zero8 +       //
                                   bytes({0, 0, 0, 0, 0, 0, 0xF0, 0x3F}) +  // 1
                                   bytes({0, 0, 0, 0, 0, 0, 0, 0x40}) +     // 2
                                   bytes({0, 0, 0, 0, 0, 0, 0x08, 0x40}) +  // 3
                                   bytes({0, 0, 0, 0, 0, 0, 0x10, 0x40}));  // 4

  // Without rows only the header is left, still three columns wide: 8 bytes of counts and 16 of
  // zeros make 24.
  m.allocate(0, 3);
  writematrixinfilebin(m, dir.file("e.bin"));
  EXPECT_EQ(dir.read("e.bin"), bytes({0, 0, 0, 0, 3, 0, 0, 0}) + std::string(16, '\0'));

  // With one column the counts fill the 8-byte header record exactly, so no zeros follow.
  m.allocate(2, 1);
  m(1, 1) = -2;
  m(2, 1) = 0.5;
  writematrixinfilebin(m, dir.file("c.bin"));
  EXPECT_EQ(dir.read("c.bin"), bytes({2, 0, 0, 0, 1, 0, 0, 0}) + bytes({0, 0, 0, 0, 0, 0, 0, 0xC0}) +
                                   bytes({0, 0, 0, 0, 0, 0, 0xE0, 0x3F}));
}

// The three readers return the same kind of matrix but differ in what they print: both counts,
// nothing, or the row count after "lines". The reads run in a child so that this output can be
// compared whole.
TEST(BinaryMatrixFile, RoundTripsAndCountLine) {
  kvtest::TempDir dir;
  writematrixinfilebin(counting(120, 2), dir.file("h.bin"));
  writematrixinfilebin(counting(7, 5), dir.file("five.bin"));
  const kvtest::ChildResult r = in_child(dir, [] {
    const kit::MatrixR8 want = counting(120, 2);
    kit::MatrixR8 m;
    kit::check(readmatrixinfilebin(m, "h.bin"), "read");
    kit::check(m.rows() == 120 && m.cols() == 2, "shape");
    for (int i = 1; i <= 120; ++i)
      for (int j = 1; j <= 2; ++j) kit::check(m(i, j) == want(i, j), "value");
  });
  EXPECT_EQ(r.status, 0) << r.err;
  // Each count stands right-aligned in 12 columns.
  EXPECT_EQ(r.out, "         120           2\n");

  const kvtest::ChildResult five = in_child(dir, [] {
    const kit::MatrixR8 want = counting(7, 5);
    // Leaving the last argument out and passing 1 must both bring back all 35 values.
    for (std::optional<int32_t> n : {std::optional<int32_t>(), std::optional<int32_t>(1)}) {
      kit::MatrixR8 m;
      kit::check(readmatrixinfilebin2bin(m, "five.bin", n), "read");
      kit::check(m.rows() == 7 && m.cols() == 5, "shape");
      for (int i = 1; i <= 7; ++i)
        for (int j = 1; j <= 5; ++j) kit::check(m(i, j) == want(i, j), "value");
    }
  });
  EXPECT_EQ(five.status, 0) << five.err;
  EXPECT_EQ(five.out, "");

  const kvtest::ChildResult lines = in_child(dir, [] {
    kit::MatrixR8 m;
    kit::check(readmatrix2dfilebin(m, "h.bin") && m.rows() == 120 && m(120, 2) == counting(120, 2)(120, 2),
               "read");
  });
  EXPECT_EQ(lines.status, 0) << lines.err;
  EXPECT_EQ(lines.out, " lines         120\n");
}

TEST(BinaryMatrixFile, BadFilesReportedAndNothingAllocated) {
  kvtest::TempDir dir;
  writematrixinfilebin(counting(3, 2), dir.file("two.bin"));
  const std::string good = dir.read("two.bin");
  // The full file has 64 bytes, a 16-byte header and three rows of 16; this one ends inside its
  // last value.
  dir.write("short.bin", good.substr(0, good.size() - 1));
  // Both counts are 2147483647 in a 16-byte file, so a reader that allocated before checking the
  // size would ask for an impossible matrix.
  dir.write("absurd.bin", bytes({0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0x7F}) + std::string(8, '\0'));
  // A row count of -1 beside a valid column count.
  dir.write("negative.bin", bytes({0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0}) + std::string(8, '\0'));
  dir.write("nocols.bin", bytes({1, 0, 0, 0, 0, 0, 0, 0}) + std::string(8, '\0'));
  // Three bytes do not even hold the first count.
  dir.write("tiny.bin", bytes({1, 0, 0}));
  // The first two cases read a sound file of two columns but pass 3 or 0 as the last argument,
  // which must be refused like a damaged file.
  const struct {
    const char* file;
    std::function<bool(kit::MatrixR8&)> read;
  } cases[] = {
      {"two.bin", [](kit::MatrixR8& m) { return readmatrixinfilebin(m, "two.bin", 3); }},
      {"two.bin", [](kit::MatrixR8& m) { return readmatrixinfilebin(m, "two.bin", 0); }},
      {"short.bin", [](kit::MatrixR8& m) { return readmatrixinfilebin(m, "short.bin"); }},
      {"short.bin", [](kit::MatrixR8& m) { return readmatrixinfilebin2bin(m, "short.bin"); }},
      {"absurd.bin", [](kit::MatrixR8& m) { return readmatrixinfilebin2bin(m, "absurd.bin"); }},
      {"absurd.bin", [](kit::MatrixR8& m) { return readmatrix2dfilebin(m, "absurd.bin"); }},
      {"negative.bin", [](kit::MatrixR8& m) { return readmatrixinfilebin(m, "negative.bin"); }},
      {"nocols.bin", [](kit::MatrixR8& m) { return readmatrixinfilebin2bin(m, "nocols.bin"); }},
      {"tiny.bin", [](kit::MatrixR8& m) { return readmatrixinfilebin(m, "tiny.bin"); }},
      {"nofile.bin", [](kit::MatrixR8& m) { return readmatrixinfilebin(m, "nofile.bin"); }},
  };
  for (const auto& c : cases) {
    const kvtest::ChildResult r = in_child(dir, [&] {
      kit::MatrixR8 m;
      // Starting from an allocated matrix shows that a refused read also releases what the caller
      // held, rather than leaving old values that could pass for the file's.
      m.allocate(1, 1);
      kit::check(!c.read(m) && !m.allocated(), "nothing read");
    });
    EXPECT_EQ(r.status, 0) << c.file << r.err;
    // The whole output is compared, so a count line printed before the refusal would fail too.
    EXPECT_EQ(r.out, file_report(c.file)) << c.file;
  }
}

// Unlike the readers, which return false, the writer ends the process with status 1 and gives the
// reason on both output streams.
TEST(BinaryMatrixFile, WriterRefusalsStopTheRun) {
  struct Case {
    const char* file;
    int32_t cols;
    const char* reason;
  };
  const Case cases[] = {{"nocols.bin", 0, "a matrix without columns has no records"},
                        {"nodir/a.bin", 1, "no such file or directory"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    kvtest::TempDir dir;
    const kvtest::ChildResult r = in_child(dir, [&c] {
      kit::MatrixR8 m;
      m.allocate(2, c.cols);
      writematrixinfilebin(m, c.file);
    });
    const std::string stop = std::string("ERROR: File, ") + c.file + ", not written: " + c.reason + ".";
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out, " " + stop + "\n") << "told as not written, not as a file that could not be read";
    EXPECT_EQ(r.err, "STOP " + stop + "\n");
    // A refusal must leave no file behind, so the column check has to come before the file is
    // created.
    EXPECT_FALSE(std::filesystem::exists(dir.file(c.file)));
  }
}

TEST(BinaryMatrixFile, LargeTableAcrossWriteBlocks) {
  kvtest::TempDir dir;
  const kit::MatrixR8 big = counting(70001, 2);  // more rows than one write block holds
  writematrixinfilebin(big, dir.file("big.bin"));
  // One header record and 70001 rows, each 16 bytes wide, make 1120032 bytes.
  EXPECT_EQ(dir.read("big.bin").size(), 70002u * 16u);
  kit::MatrixR8 m;
  // ASSERT ends the test here, because the element checks below would index a matrix that was not
  // filled.
  ASSERT_TRUE(readmatrixinfilebin2bin(m, dir.file("big.bin")));
  ASSERT_EQ(m.rows(), 70001);
  // Two cells stand for the table, one far into it and one in the last row; rows lost or repeated
  // between blocks would already change the file size.
  EXPECT_EQ(m(65536, 2), big(65536, 2));
  EXPECT_EQ(m(70001, 1), big(70001, 1));
}

}  // namespace
