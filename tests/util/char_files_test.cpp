// Character and array files: line n replaced with the other lines kept byte
// for byte, the first text value of a line, arrays sized by the line itself,
// and readers that neither create nor retry a missing file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "runtime/files.hpp"
#include "support/subprocess.hpp"
#include "util/char_files.hpp"

namespace {

using namespace genericfunctions;

// The text must hold at most 150 characters: the subtraction is unsigned, and a longer one would
// wrap round to a huge count of blanks.
std::string text150(const std::string& s) { return s + std::string(150 - s.size(), ' '); }

std::vector<double> values(const kit::ArrayR8& a) {
  std::vector<double> v;
  for (int i = 1; i <= a.length(); ++i) v.push_back(a(i));
  return v;
}

TEST(CharFileWriter, ReplacesOneLineAndKeepsTheOthers) {
  kvtest::TempDir dir;
  const std::string tx = text150("new third line");
  dir.write("five.txt", "one\r\ntwo\nthree\r\nfour\nfive");
  writecharfile(dir.file("five.txt"), tx, 3);
  EXPECT_EQ(dir.read("five.txt"), "one\r\ntwo\n " + tx + "\r\nfour\nfive");

  writecharfile(dir.file("new.txt"), tx);
  EXPECT_EQ(dir.read("new.txt"), " " + tx + "\n") << "a missing file is created with the one line";

  dir.write("short.txt", "a");
  writecharfile(dir.file("short.txt"), tx, 4);
  EXPECT_EQ(dir.read("short.txt"), "a\n\n\n " + tx + "\n") << "a short file is extended with empty lines";
}

// Inside a write set a file is read back as the run wrote it, so a second
// line written into a file the set holds, new on disk, keeps the first.
TEST(CharFileWriter, ASecondLineKeepsTheFirstWhileAWriteSetHoldsTheFile) {
  kvtest::TempDir dir;
  const std::string first = text150("first"), second = text150("second");
  {
    kit::WriteSet set;
    writecharfile(dir.file("held.txt"), first, 1);
    writecharfile(dir.file("held.txt"), second, 2);
    // The file reaches the disk with the commit, so the read below has to come after it.
    set.commit();
  }
  EXPECT_EQ(dir.read("held.txt"), " " + first + "\n " + second + "\n");
}

TEST(CharFileReader, FirstTextValueOfTheLine) {
  kvtest::TempDir dir;
  // The lines try the ways a value can end: at a blank after leading ones are skipped, at the
  // closing quote with the blank inside kept, and at a comma, with a doubled quote standing for
  // one.
  dir.write("words.txt", " first second\n 'first second'\n\"it\"\"s\",x\n\nlast");
  const struct {
    int32_t line;
    std::string expected;
  } cases[] = {
      {1, "first"},
      {2, "first second"},
      {3, "it\"s"},
      {4, "unchanged"},  // an empty line holds no value
      {9, "unchanged"},  // past the last line
      {5, "last"},
  };
  for (const auto& c : cases) {
    // The text starts with a known content so that lines without a value can be seen to leave it
    // alone. The reader still returns true for them: the result tells that the file was read, not
    // that a value was found.
    std::string tx = text150("unchanged");
    EXPECT_TRUE(readcharfile(dir.file("words.txt"), tx, c.line));
    EXPECT_EQ(tx, text150(c.expected)) << c.line;
  }
  std::string tx = text150("");
  readcharfile(dir.file("words.txt"), tx, 1, 7);
  readcharfile(dir.file("words.txt"), tx, 1);
  EXPECT_EQ(tx, text150("first")) << "a second call reads the same value";
  EXPECT_EQ(dir.read("words.txt"), " first second\n 'first second'\n\"it\"\"s\",x\n\nlast");
}

TEST(ArrayFileReader, LengthFromTheLine) {
  kvtest::TempDir dir;
  dir.write("arr.txt", "1.0 2.0 3.0\n 1.0 2.0 3.0\n7 8 9\n4.5   -2e1  ");
  // One array serves all the calls, and its length goes 3, 4, 2, 1, so each call has to size it
  // anew.
  kit::ArrayR8 a;
  EXPECT_TRUE(readarrayfile(a, dir.file("arr.txt")));
  EXPECT_EQ(values(a), (std::vector<double>{1, 2, 3}));
  EXPECT_TRUE(readarrayfile(a, dir.file("arr.txt"), 2));
  EXPECT_EQ(values(a), (std::vector<double>{1, 2, 3, 0})) << "the leading blank counts; line 3 is not read";
  EXPECT_TRUE(readarrayfile(a, dir.file("arr.txt"), 4));
  EXPECT_EQ(values(a), (std::vector<double>{4.5, -20.0}));
  EXPECT_TRUE(readarrayfile(a, dir.file("arr.txt"), 5));
  EXPECT_EQ(values(a), (std::vector<double>{0.0})) << "past the last line: one element, 0";
}

TEST(CharAndArrayFiles, MissingFileAndCallerErrors) {
  kvtest::TempDir dir;
  // The name fills 50 columns (8 + 42) and the error number is right-aligned in 12 (11 + 1). The 2
  // is ENOENT.
  const std::string report = " File, gone.txt" + std::string(42, ' ') + ", with problems:  " + std::string(11, ' ') + "2\n";
  const struct {
    const char* what;
    std::function<void()> body;
  } readers[] = {
      {"readcharfile",
       [] {
         // Status 3 marks a wrong result and stays distinct from the 2 of a failed check.
         std::string tx = text150("kept");
         if (readcharfile("gone.txt", tx) || tx != text150("kept")) _exit(3);
       }},
      {"readarrayfile",
       [] {
         kit::ArrayR8 a;
         a.allocate(2);
         // The array comes in with two elements and must go out unallocated, so old values cannot
         // pass for data read. The call stands left of the || and thus runs before the array is
         // looked at.
         if (readarrayfile(a, "gone.txt") || a.allocated()) _exit(3);
       }},
  };
  for (const auto& r : readers) {
    const kvtest::ChildResult c = kvtest::run_child(
        [&] {
          // A reader that kept retrying the missing file would be ended by SIGALRM after ten
          // seconds instead of hanging the tests.
          alarm(10);
          r.body();
        },
        "", dir.path());
    EXPECT_EQ(c.status, 0) << r.what;
    EXPECT_EQ(c.out, report) << r.what;
    EXPECT_FALSE(std::filesystem::exists(dir.file("gone.txt"))) << r.what;
  }

  // A writer that cannot replace its file reports it once, leaves it and
  // stops the run.
  std::filesystem::create_directory(dir.file("adir"));
  // A directory in place of the file makes the write fail whatever rights the user running the
  // tests has.
  const kvtest::ChildResult w = kvtest::run_child([] { writecharfile("adir", text150("x"), 2); }, "", dir.path());
  EXPECT_EQ(w.status, 1);
  EXPECT_EQ(w.out, " File, adir" + std::string(46, ' ') + ", with problems:  " + std::string(10, ' ') +
                       "21\n ERROR: File, adir, not written: is a directory.\n")
      << "EISDIR";
  // Nothing may be left inside the directory by the failed attempt either.
  EXPECT_TRUE(std::filesystem::is_empty(dir.file("adir")));

  // Errors of the caller end in a failed check with status 2, unlike the file that could not be
  // written, which stops the run with status 1.
  const struct {
    const char* what;
    std::function<void()> body;
  } misuse[] = {
      {"short text", [] { writecharfile("x.txt", "short"); }},
      {"line 0", [] { writecharfile("x.txt", text150(""), 0); }},
      {"read into a short text",
       [] {
         std::string tx = "abc";
         readcharfile("x.txt", tx);
       }},
      {"array line -1",
       [] {
         kit::ArrayR8 a;
         readarrayfile(a, "x.txt", -1);
       }},
  };
  for (const auto& m : misuse) {
    const kvtest::ChildResult c = kvtest::run_child(m.body, "", dir.path());
    EXPECT_EQ(c.status, 2) << m.what;
    EXPECT_NE(c.err.find("run-time check failed"), std::string::npos) << m.what << c.err;
  }
}

}  // namespace
