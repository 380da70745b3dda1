// Line files: CR handling, the last line without a line end, the rewrite
// through a temporary file, and "writing a line makes it the file's last".
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "runtime/files.hpp"
#include "runtime/format.hpp"
#include "runtime/numeric.hpp"
#include "runtime/stop.hpp"
#include "runtime/text.hpp"
#include "support/subprocess.hpp"

namespace {

TEST(LineFiles, ReadRules) {
  kvtest::TempDir d;
  d.write("a", "one\r\ntwo\n\nlast");
  auto lines = kit::read_lines(d.file("a"));
  ASSERT_TRUE(lines);
  EXPECT_EQ(*lines, (std::vector<std::string>{"one", "two", "", "last"}));
  d.write("b", "x\n");
  EXPECT_EQ(*kit::read_lines(d.file("b")), std::vector<std::string>{"x"});
  EXPECT_FALSE(kit::read_lines(d.file("missing")));
  std::filesystem::create_directory(d.file("dir"));
  EXPECT_FALSE(kit::read_lines(d.file("dir"))) << "a directory cannot be read as a file";
}

// Raw lines keep each line's own end, so the bytes can be put back exactly;
// the text of each is what read_lines gives.
TEST(LineFiles, RawLinesKeepTheirEnds) {
  const struct {
    const char* text;
    std::vector<kit::RawLine> want;
  } cases[] = {
      {"one\r\ntwo\n\nlast", {{"one", "\r\n"}, {"two", "\n"}, {"", "\n"}, {"last", ""}}},
      {"x\n", {{"x", "\n"}}},
      {"", {}},
      {"\r\n", {{"", "\r\n"}}},
      // A CR alone ends a line, as an old Mac writes them; before an LF it
      // is one line end with it.
      {"a\rb\r", {{"a", "\r"}, {"b", "\r"}}},
      {"a\r\r\n", {{"a", "\r"}, {"", "\r\n"}}},
      {"a\rb", {{"a", "\r"}, {"b", ""}}},
      {"a\n\rb\r\n", {{"a", "\n"}, {"", "\r"}, {"b", "\r\n"}}},
      {"\r", {{"", "\r"}}},
  };
  kvtest::TempDir d;
  for (const auto& c : cases) {
    const auto got = kit::split_raw_lines(c.text);
    ASSERT_EQ(got.size(), c.want.size()) << c.text;
    std::string joined;
    std::vector<std::string> texts;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].text, c.want[i].text) << c.text << " line " << i;
      EXPECT_EQ(got[i].end, c.want[i].end) << c.text << " line " << i;
      joined += got[i].text + got[i].end;
      texts.push_back(got[i].text);
    }
    EXPECT_EQ(joined, c.text);
    EXPECT_EQ(kit::split_lines(c.text), texts);
    d.write("f", c.text);
    const auto from_file = kit::read_raw_lines(d.file("f"));
    ASSERT_TRUE(from_file);
    EXPECT_EQ(from_file->size(), got.size());
  }
  std::filesystem::create_directory(d.file("dir"));
  EXPECT_FALSE(kit::read_raw_lines(d.file("dir")));
}

// The line end a rewrite gives its lines: that of the file's first line
// that has one.
TEST(LineFiles, RewrittenLinesTakeTheFilesOwnLineEnd) {
  const struct {
    const char* text;
    std::string_view end;
  } cases[] = {
      {"a\nb\r\n", "\n"}, {"a\r\nb\n", "\r\n"}, {"a\rb\r", "\r"}, {"a", "\n"}, {"", "\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(kit::line_end_of(kit::split_raw_lines(c.text)), c.end) << c.text;
}

// "configure.dat" is created empty when missing; a directory of that name
// cannot be opened.
TEST(LineFiles, ConfigureFileOpening) {
  kvtest::TempDir d;
  auto r = kvtest::run_child(
      [] {
        const auto lines = kit::openconfigure();
        const auto raw = kit::openconfigure_raw();
        if (!lines || !lines->empty() || !raw || !raw->empty()) kit::stop("not opened empty");
        if (!std::filesystem::is_regular_file("configure.dat")) kit::stop("not created");
      },
      "", d.path());
  EXPECT_EQ(r.status, 0) << r.err;
  kvtest::TempDir e;
  std::filesystem::create_directory(e.file("configure.dat"));
  r = kvtest::run_child(
      [] {
        if (kit::openconfigure() || kit::openconfigure_raw()) kit::stop("a directory was opened");
        kit::stopconfigureunopenable();
      },
      "", e.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "STOP -------------- ERROR: configure.dat cannot be opened. ---------------------\n");
  EXPECT_EQ(r.out, " ERROR: File, configure.dat, with problems to be read: is a directory.\n");
}

// Why a file cannot be read, in the system's words, for each way a user
// meets: no file, a directory, a link that leads nowhere or round in a
// circle, a pipe, and (for a user other than root, whom file modes do not stop) a
// file without read permission.
TEST(LineFiles, AFileThatCannotBeReadIsNamedWithItsCause) {
  kvtest::TempDir d;
  std::filesystem::create_directory(d.file("dir"));
  std::filesystem::create_symlink(d.file("nowhere"), d.file("dangling"));
  std::filesystem::create_symlink(d.file("circle"), d.file("circle"));
  // A pipe would hold the open until some writer came: it is never opened.
  ASSERT_EQ(::mkfifo(d.file("pipe").c_str(), 0644), 0);
  const std::pair<std::string, std::string> cases[] = {
      {"missing", "no such file or directory"},
      {"dir", "is a directory"},
      {"dangling", "no such file or directory"},
      {"circle", "too many levels of symbolic links"},
      {"pipe", "is not a regular file (a pipe, a socket or a device)"},
  };
  for (const auto& [name, reason] : cases) {
    EXPECT_FALSE(kit::read_lines(d.file(name))) << name;
    EXPECT_EQ(kit::unreadable_text(d.file(name)),
              "ERROR: File, " + d.file(name) + ", with problems to be read: " + reason + ".");
  }
  if (::geteuid() == 0) GTEST_SKIP() << "root reads a file without read permission: that case is not tried";
  d.write("closed", "x\n");
  std::filesystem::permissions(d.file("closed"), std::filesystem::perms::none);
  EXPECT_FALSE(kit::read_lines(d.file("closed")));
  EXPECT_EQ(kit::unreadable_text(d.file("closed")),
            "ERROR: File, " + d.file("closed") + ", with problems to be read: permission denied.");
}

TEST(LineFiles, RewriteAndLastLine) {
  kvtest::TempDir d;
  d.write("r", "1\n2\n3\n4\n");
  kit::replace_last_line(d.file("r"), "time");
  EXPECT_EQ(d.read("r"), "1\n2\n3\ntime\n");
  kit::replace_last_line(d.file("new"), "first\n ");
  EXPECT_EQ(d.read("new"), "first\n \n");
  kit::rewrite_file(d.file("r"), "new");
  EXPECT_EQ(d.read("r"), "new");
  size_t entries = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(d.path())) ++entries;
  EXPECT_EQ(entries, 2u) << "no temporary file is left behind";
}

TEST(LineFiles, AFileThatCannotBeWrittenStopsTheRun) {
  // Each failure: the writer's own report first (told that the file could
  // not be opened at all), then the line naming the file and the reason on
  // standard output, the same text as the stop, exit status 1.
  using Write = std::function<void(const std::string& dir, const kit::WriteFailureReport&)>;
  struct Case {
    const char* name;
    Write write;
    std::string file;  // as the message names it, below the directory
    std::string reason;
  };
  const Case cases[] = {
      {"rewrite over a directory",
       [](const std::string& d, const kit::WriteFailureReport& r) { kit::rewrite_file(d + "/sub", "x", r); }, "sub",
       "is a directory"},
      {"rewrite in a missing directory",
       [](const std::string& d, const kit::WriteFailureReport& r) { kit::rewrite_file(d + "/no/f", "x", r); },
       "no/f", "no such file or directory"},
      {"last line of a directory",
       [](const std::string& d, const kit::WriteFailureReport& r) { kit::replace_last_line(d + "/sub", "x", r); },
       "sub", "is a directory"},
      {"stream into a directory",
       [](const std::string& d, const kit::WriteFailureReport& r) { kit::OutFile f(d + "/sub", r); }, "sub",
       "is a directory"},
  };
  const kit::WriteFailureReport report = [](const kit::WriteFailure& f) {
    kit::say(std::string("report ") + (f.not_in_place ? "opening" : "writing"));
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kvtest::TempDir d;
    std::filesystem::create_directory(d.file("sub"));
    const auto r = kvtest::run_child([&] {
      c.write(d.path(), report);
      kit::say("the run went on");
    });
    const std::string text = "ERROR: File, " + d.file(c.file) + ", not written: " + c.reason + ".";
    EXPECT_EQ(r.out, " report opening\n " + text + "\n");
    EXPECT_EQ(r.err, "STOP " + text + "\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(std::filesystem::is_directory(d.file("sub"))) << "nothing is put in the directory's place";
  }
  // A write that fails after the file opened (a full device).
  if (std::filesystem::exists("/dev/full")) {
    const auto r = kvtest::run_child([&report] {
      kit::OutFile f("/dev/full", report);
      f.write("x");
      f.close();
    });
    EXPECT_EQ(r.out, " report writing\n ERROR: File, /dev/full, not written: no space left on device.\n");
    EXPECT_EQ(r.status, 1);
  }
}

// A file whose mode gives no one write permission is kept, byte for byte and
// with its mode, by every writer, whoever runs the test (root included).
TEST(LineFiles, AFileWithoutWritePermissionIsNeverReplaced) {
  using Write = std::function<void(const std::string& path)>;
  const struct Case {
    const char* name;
    Write write;
  } cases[] = {
      {"rewrite", [](const std::string& p) { kit::rewrite_file(p, "new\n"); }},
      {"last line", [](const std::string& p) { kit::replace_last_line(p, "new"); }},
      {"stream", [](const std::string& p) { kit::OutFile f(p); f.write("new\n"); }},
      {"append", [](const std::string& p) { kit::OutFile f(p, {}, kit::OutFile::Mode::append); f.write("new\n"); }},
  };
  for (const auto mode : {std::filesystem::perms::owner_read | std::filesystem::perms::group_read,
                          std::filesystem::perms::none})
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      kvtest::TempDir d;
      d.write("kept", "old\n");
      std::filesystem::permissions(d.file("kept"), mode);
      const auto r = kvtest::run_child([&] {
        c.write(d.file("kept"));
        kit::say("the run went on");
      });
      const std::string text = "ERROR: File, " + d.file("kept") + ", not written: permission denied.";
      EXPECT_EQ(r.out, " " + text + "\n");
      EXPECT_EQ(r.err, "STOP " + text + "\n");
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(std::filesystem::status(d.file("kept")).permissions(), mode);
      std::filesystem::permissions(d.file("kept"), std::filesystem::perms::owner_all);
      EXPECT_EQ(d.read("kept"), "old\n");
      size_t entries = 0;
      for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(d.path())) ++entries;
      EXPECT_EQ(entries, 1u) << "no temporary file is left behind";
    }
}

// A symbolic link is written through: the file it points to (across a chain
// of links, relative to each link's own directory) gets the new text and
// keeps its mode; the links stay links.
TEST(LineFiles, ARewriteGoesThroughSymbolicLinks) {
  namespace fs = std::filesystem;
  kvtest::TempDir d;
  fs::create_directory(d.file("store"));
  d.write("store/real", "old\n");
  fs::permissions(d.file("store/real"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
  fs::create_symlink("real", d.file("store/inner"));
  fs::create_symlink("store/inner", d.file("outer"));
  kit::rewrite_file(d.file("outer"), "one\n");
  EXPECT_EQ(d.read("store/real"), "one\n");
  kit::replace_last_line(d.file("outer"), "two");
  EXPECT_EQ(d.read("store/real"), "two\n");
  EXPECT_TRUE(fs::is_symlink(d.file("outer")));
  EXPECT_TRUE(fs::is_symlink(d.file("store/inner")));
  EXPECT_EQ(fs::status(d.file("store/real")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
  // A link to no file yet makes the file it names.
  fs::create_symlink("store/later", d.file("dangling"));
  kit::rewrite_file(d.file("dangling"), "made\n");
  EXPECT_EQ(d.read("store/later"), "made\n");
  EXPECT_TRUE(fs::is_symlink(d.file("dangling")));
}

// A file written as a stream replaces the old one only when it is complete:
// until the close the old text stands (a run killed meanwhile leaves it
// whole), and a stop on the way leaves it and nothing beside it.
TEST(LineFiles, AStreamedFileReplacesTheOldOneWhenComplete) {
  namespace fs = std::filesystem;
  // More than one block, so that the stream has written to disk on the way.
  const std::string body(3 << 20, 'x');
  kvtest::TempDir d;
  d.write("table", "old\n");
  fs::create_symlink("table", d.file("link"));
  {
    kit::OutFile out(d.file("link"));
    out.write(body);
    out.write("\n");
    EXPECT_EQ(d.read("table"), "old\n") << "the old file stands while the new one is written";
    out.close();
  }
  EXPECT_EQ(d.read("table"), body + "\n");
  EXPECT_TRUE(fs::is_symlink(d.file("link"))) << "a link is written through and stays a link";

  const auto r = kvtest::run_child([&] {
    kit::OutFile out(d.file("table"));
    out.write("new\n");
    out.write(body);
    kit::stop("midway");
  });
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(d.read("table"), body + "\n") << "the stopped write leaves the old file";
  size_t entries = 0;
  for ([[maybe_unused]] auto& e : fs::directory_iterator(d.path())) ++entries;
  EXPECT_EQ(entries, 2u) << "no temporary file is left behind";
}

// write_status tells beforehand what a write would meet; require_writable
// stops on it, naming the file as given and the reason.
TEST(LineFiles, WriteStatusBeforeAnyWrite) {
  namespace fs = std::filesystem;
  kvtest::TempDir d;
  d.write("plain", "x");
  d.write("locked", "x");
  fs::permissions(d.file("locked"), fs::perms::owner_read);
  fs::create_directory(d.file("dir"));
  fs::create_symlink("locked", d.file("to_locked"));
  fs::create_symlink("plain", d.file("to_plain"));
  fs::create_symlink("loop_b", d.file("loop_a"));
  fs::create_symlink("loop_a", d.file("loop_b"));
  const struct {
    const char* name;
    int status;
  } cases[] = {
      {"plain", 0},         {"new", 0},           {"to_plain", 0},    {"dir", EISDIR},
      {"locked", EACCES},   {"to_locked", EACCES}, {"no/f", ENOENT},  {"loop_a", ELOOP},
  };
  for (const auto& c : cases) EXPECT_EQ(kit::write_status(d.file(c.name)), c.status) << c.name;
  EXPECT_FALSE(fs::exists(d.file("new"))) << "the check writes nothing";

  const auto r = kvtest::run_child([&d] {
    kit::require_writable(d.file("plain"));
    kit::require_writable(d.file("to_locked"));
    kit::say("the run went on");
  });
  const std::string text = "ERROR: File, " + d.file("to_locked") + ", not written: permission denied.";
  EXPECT_EQ(r.out, " " + text + "\n");
  EXPECT_EQ(r.err, "STOP " + text + "\n");
  EXPECT_EQ(r.status, 1);
}

TEST(Texts, FixedLengthAndShortening) {
  EXPECT_EQ(kit::fixed("abc", 5), "abc  ");
  EXPECT_EQ(kit::fixed("abcdef", 3), "abc");
  // A file name fills its 50 characters, and is never cut.
  EXPECT_EQ(kit::fixed_file_name("cs118.dat"), "cs118.dat" + std::string(41, ' '));
  const std::string long_name = "/tmp/" + std::string(50, 'd') + "/parm_modelage.in";
  EXPECT_EQ(kit::fixed_file_name(long_name), long_name);
  EXPECT_EQ(kit::upto_first_blank("Cube shape  "), "Cube");
  EXPECT_EQ(kit::trim_trailing("Cube shape  "), "Cube shape");
  EXPECT_EQ(kit::trim_trailing("   "), "");
  EXPECT_EQ(kit::trim_leading("  -1.5 0"), "-1.5 0");
  EXPECT_EQ(kit::trim_leading("   "), "");
  EXPECT_EQ(kit::substr("abcdef", 2, 4), "bcd");
  EXPECT_EQ(kit::substr("abc", 3, 2), "");
  auto r = kvtest::run_child([] { (void)kit::substr("abc", 2, 4); });
  EXPECT_EQ(r.status, 2);
}

TEST(Texts, AMessageNamesTheBytesNoOneCanRead) {
  // Each byte of a character that is no valid UTF-8, a control character
  // or one that shows as a blank or as nothing is written as \xHH; any
  // other character, of any script, as it is.
  const struct {
    std::string text, shown;
  } cases[] = {
      {"R_expand: 60.0 nm", "R_expand: 60.0 nm"},
      {"R_expand: 60.0 \xC5", "R_expand: 60.0 \\xC5"},                     // a Latin-1 A-ring
      {"R_expand: 60.0 \xC3\x85", "R_expand: 60.0 \xC3\x85"},               // the A-ring in UTF-8
      {"60\xC2\xA0nm", "60\\xC2\\xA0nm"},                                // a no-break space
      {"q\xE2\x80\x8B_max:", "q\\xE2\\x80\\x8B_max:"},                   // a zero-width space
      {"\xEF\xBB\xBFq", "\\xEF\\xBB\\xBFq"},                              // a byte-order mark
      {"a\tb\x7F", "a\\x09b\\x7F"},                                     // controls
      {"\xC2\x85", "\\xC2\\x85"},                                       // a control of Latin-1's upper half
      {"\xE2\x84\xAB 1/\xC3\x85 \xC2\xB0", "\xE2\x84\xAB 1/\xC3\x85 \xC2\xB0"},  // the angstrom sign, degrees
      {"\xC3", "\\xC3"},                                               // a sequence cut short
      {"\xC3(", "\\xC3("},                                             // a lead without its continuation
      {"\x85" "A", "\\x85A"},                                             // a continuation without its lead
      {"\xC0\xAF", "\\xC0\\xAF"},                                       // an overlong "/"
      {"\xED\xA0\x80", "\\xED\\xA0\\x80"},                              // a surrogate
      {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},                     // beyond U+10FFFF
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},                           // U+1F600, four bytes
  };
  for (const auto& c : cases) EXPECT_EQ(kit::visible(c.text), c.shown) << c.shown;
}

TEST(LineFiles, TextsSavedAsUtf16OrUtf32OrNoTextAreNamed) {
  const std::string save = "), and the program reads plain text: save it as ASCII or UTF-8";
  const std::string nul = " holds a NUL byte, which no text holds, and the program reads plain text (ASCII or UTF-8)";
  const struct {
    std::string bytes, why;  // "" for a text
  } cases[] = {
      {"q_max: 0.5\n", ""},
      {"", ""},
      {"\xEF\xBB\xBFq_max: 0.5\n", ""},
      {std::string("\xFF\xFEq\0:\0\n\0", 8), "is a UTF-16 text (it opens with a UTF-16 byte-order mark" + save},
      {std::string("\xFE\xFF\0q\0:\0\n", 8), "is a UTF-16 text (it opens with a UTF-16 byte-order mark" + save},
      // Little- and big-endian without the mark: NULs at one parity only.
      {std::string("q\0:\0 \0\n\0", 8), "is a UTF-16 text (line 1 holds NUL bytes" + save},
      {std::string("\0q\0:\0\n\0x", 8), "is a UTF-16 text (line 1 holds NUL bytes" + save},
      // UTF-32 of either byte order, with and without its mark: NULs at
      // both parities, and the little-endian mark opens with the UTF-16 one.
      {std::string("\xFF\xFE\0\0q\0\0\0:\0\0\0\n\0\0\0", 16),
       "is a UTF-32 text (it opens with a UTF-32 byte-order mark" + save},
      {std::string("\0\0\xFE\xFF\0\0\0q\0\0\0:\0\0\0\n", 16),
       "is a UTF-32 text (it opens with a UTF-32 byte-order mark" + save},
      {std::string("q\0\0\0:\0\0\0\n\0\0\0x\0\0\0", 16), "is a UTF-32 text (line 1 holds NUL bytes" + save},
      {std::string("\0\0\0q\0\0\0:\0\0\0\n\0\0\0x", 16), "is a UTF-32 text (line 1 holds NUL bytes" + save},
      // U+00C5 and U+1F600 in UTF-32 without the mark; U+4E2D U+6587 in
      // UTF-16, whose bytes make no UTF-32 character.
      {std::string("\xC5\0\0\0\0\xF6\x01\0\n\0\0\0", 12), "is a UTF-32 text (line 1 holds NUL bytes" + save},
      {std::string("\x2D\x4E\x87\x65\n\0a\0", 8), "is a UTF-16 text (line 2 holds NUL bytes" + save},
      // One NUL in a text, and NULs at both parities.
      {std::string("a\nb\nc\0\n", 7), "is not text: line 3" + nul},
      // Units of four NULs, or a last unit cut short, are no UTF-32.
      {std::string("q\0\0\0\0\0\0\0", 8), "is not text: line 1" + nul},
      {std::string("q\0\0\0:\0\0", 7), "is not text: line 1" + nul},
      {std::string("\x7F" "ELF\x02\x01\x01\0\0\0\n", 11), "is not text: line 1" + nul},
  };
  for (const auto& c : cases) {
    kvtest::TempDir d;
    d.write("f", c.bytes);
    const auto lines = kit::read_lines(d.file("f"));
    ASSERT_TRUE(lines);
    EXPECT_EQ(kit::not_plain_text(d.file("f"), *lines).value_or(""), c.why) << c.why;
  }
}

TEST(Numeric, RealToIntAndWrapping) {
  const struct {
    double x;
    int32_t want;
  } conv[] = {{2.9, 2},
              {-2.9, -2},
              {2147483647.0, 2147483647},
              {2147483648.0, -2147483647 - 1},
              {-2147483648.0, -2147483647 - 1},
              {-2147483649.0, -2147483647 - 1},
              {std::numeric_limits<double>::quiet_NaN(), -2147483647 - 1},
              {std::numeric_limits<double>::infinity(), -2147483647 - 1}};
  for (const auto& c : conv) EXPECT_EQ(kit::real_to_i4(c.x), c.want) << c.x;
  EXPECT_EQ(kit::wrap_add(2147483647, 1), -2147483647 - 1);
  EXPECT_EQ(kit::wrap_mul(65536, 65536), 0);
  EXPECT_EQ(kit::wrap_mul(-2147483647 - 1, -1), -2147483647 - 1);
}

// ---- write sets ------------------------------------------------------------------

// The names in a directory, sorted: the files a test expects and nothing
// beside them (no temporary file, no second name of an old file).
std::vector<std::string> names_in(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A rewrite that would give a file the text it holds already leaves it as
// it is: nothing is written or renamed (the file keeps its inode and mode),
// so a file the run may not write passes, as a read-only configure.dat whose
// design is written back as it stands must. Inside a write set the text the
// set held of it, or its removal, is let go: the file is no part of the
// commit and stands as it was after it.
TEST(LineFiles, ARewriteThatChangesNothingLeavesTheFileAsItIs) {
  namespace fs = std::filesystem;
  using Write = std::function<void(const kvtest::TempDir&)>;
  const struct Case {
    const char* name;
    Write write;
  } cases[] = {
      {"rewrite",
       [](const kvtest::TempDir& d) {
         kit::rewrite_file(d.file("read_only"), "old\n");
         kit::rewrite_file(d.file("writable"), "old\n");
       }},
      {"through a link", [](const kvtest::TempDir& d) { kit::rewrite_file(d.file("link"), "old\n"); }},
      {"last line", [](const kvtest::TempDir& d) { kit::replace_last_line(d.file("read_only"), "old"); }},
      {"in a set, after a text that differs",
       [](const kvtest::TempDir& d) {
         kit::WriteSet set;
         kit::rewrite_file(d.file("writable"), "new\n");
         kit::rewrite_file(d.file("read_only"), "old\n");
         kit::rewrite_file(d.file("writable"), "old\n");
         if (kit::read_whole(d.file("writable")) != "old\n") std::exit(3);
         set.commit();
       }},
      {"in a set, after its removal",
       [](const kvtest::TempDir& d) {
         kit::WriteSet set;
         kit::remove_on_commit(d.file("writable"));
         kit::rewrite_file(d.file("writable"), "old\n");
         set.commit();
       }},
  };
  const fs::perms read_only = fs::perms::owner_read | fs::perms::group_read;
  const fs::perms writable = read_only | fs::perms::owner_write;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kvtest::TempDir d;
    d.write("read_only", "old\n");
    d.write("writable", "old\n");
    fs::permissions(d.file("read_only"), read_only);
    fs::permissions(d.file("writable"), writable);
    fs::create_symlink("read_only", d.file("link"));
    struct stat before_read_only {}, before_writable {};
    ASSERT_EQ(::stat(d.file("read_only").c_str(), &before_read_only), 0);
    ASSERT_EQ(::stat(d.file("writable").c_str(), &before_writable), 0);
    const auto r = kvtest::run_child([&] {
      c.write(d);
      kit::say("the run went on");
    });
    EXPECT_EQ(r.out, " the run went on\n");
    EXPECT_EQ(r.status, 0);
    struct stat after_read_only {}, after_writable {};
    ASSERT_EQ(::stat(d.file("read_only").c_str(), &after_read_only), 0);
    ASSERT_EQ(::stat(d.file("writable").c_str(), &after_writable), 0);
    EXPECT_EQ(after_read_only.st_ino, before_read_only.st_ino) << "not renamed over";
    EXPECT_EQ(after_writable.st_ino, before_writable.st_ino) << "not renamed over";
    EXPECT_EQ(fs::status(d.file("read_only")).permissions(), read_only);
    EXPECT_EQ(fs::status(d.file("writable")).permissions(), writable);
    EXPECT_EQ(d.read("read_only"), "old\n");
    EXPECT_EQ(d.read("writable"), "old\n");
    EXPECT_TRUE(fs::is_symlink(d.file("link")));
    EXPECT_EQ(names_in(d.path()), (std::vector<std::string>{"link", "read_only", "writable"}))
        << "no temporary file is left behind";
  }
}

// While a set is open nothing lands: the old files stand and a new one is
// not there, yet the run reads back what it wrote (the run report's time
// line is put after its pending text). The commit lands every file with its
// last text and leaves nothing beside them.
TEST(WriteSets, TheFilesLandTogetherAtTheCommit) {
  kvtest::TempDir d;
  d.write("table", "old table\n");
  d.write("report", "old report\n");
  {
    kit::WriteSet set;
    kit::rewrite_file(d.file("table"), "first\n");
    kit::rewrite_file(d.file("table"), "second\n");
    {
      kit::OutFile out(d.file("new"));
      out.write("streamed\n");
    }
    kit::rewrite_file(d.file("report"), "one\ntwo\n");
    kit::replace_last_line(d.file("report"), "time");
    EXPECT_EQ(d.read("table"), "old table\n");
    EXPECT_EQ(d.read("report"), "old report\n");
    EXPECT_FALSE(std::filesystem::exists(d.file("new")));
    EXPECT_TRUE(kit::file_exists(d.file("new")));
    EXPECT_EQ(kit::read_whole(d.file("table")), "second\n");
    EXPECT_EQ(kit::read_lines(d.file("report")), (std::vector<std::string>{"one", "time"}));
    EXPECT_NE(kit::current_text_path(d.file("new")), d.file("new"));
    set.commit();
  }
  EXPECT_EQ(d.read("table"), "second\n");
  EXPECT_EQ(d.read("new"), "streamed\n");
  EXPECT_EQ(d.read("report"), "one\ntime\n");
  EXPECT_EQ(names_in(d.path()), (std::vector<std::string>{"new", "report", "table"}));
  EXPECT_EQ(kit::current_text_path(d.file("new")), d.file("new")) << "after the commit a file is read in place";
}

// A set joined by a second one (a road inside a road) is one set: the
// commit of the inner one lands every file, those written before it too.
// A set left without a commit lands nothing, and removes what it held.
TEST(WriteSets, AJoinedSetCommitsEveryFileAndOneLeftUncommittedNone) {
  kvtest::TempDir d;
  d.write("kept", "old\n");
  {
    kit::WriteSet outer;
    kit::rewrite_file(d.file("outer"), "outer\n");
    kit::WriteSet inner;
    kit::rewrite_file(d.file("inner"), "inner\n");
    inner.commit();
    EXPECT_EQ(d.read("outer"), "outer\n");
    EXPECT_EQ(d.read("inner"), "inner\n");
  }
  {
    kit::WriteSet set;
    kit::rewrite_file(d.file("kept"), "new\n");
    kit::rewrite_file(d.file("never"), "new\n");
  }
  EXPECT_EQ(d.read("kept"), "old\n");
  EXPECT_EQ(names_in(d.path()), (std::vector<std::string>{"inner", "kept", "outer"}));
}

// A file written inside a scratch directory of the run lands at once, set
// or no set (the fit reads its scratch files back through other readers).
// A stand-in for a user's file that cannot be written is named as the
// user's file, never by its scratch path.
TEST(WriteSets, ScratchFilesLandAtOnceAndAStandInIsNamedAsTheUsersFile) {
  kvtest::TempDir d, tmp;
  const auto r = kvtest::run_child([&] {
    ::setenv("TMPDIR", tmp.path().c_str(), 1);
    kit::WriteSet set;
    const kit::ScratchDirectory scratch("writesets");
    kit::rewrite_file(scratch.file("held"), "held\n");
    std::ifstream in(scratch.file("held"));
    std::string line;
    std::getline(in, line);
    kit::say(line);
    const std::string stand_in = scratch.stand_in("steric_clashes.out");
    std::filesystem::create_directory(stand_in);
    kit::rewrite_file(stand_in, "a clash\n");
  });
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, " held\n ERROR: File, steric_clashes.out, not written: is a directory.\n");
  EXPECT_TRUE(std::filesystem::is_empty(tmp.path())) << "the stop removes the scratch directory";
}

// A file of the run's own in a scratch directory, one that stands for no
// file of the user's (the built-in DNA template), is named by its path and
// what it is when it cannot be written, and when its directory cannot be
// made (a name too long for the system, whoever runs the test).
TEST(WriteSets, AFileOfTheRunsOwnIsNamedByItsPathAndWhatItIs) {
  const std::string what = "the run's own copy of the built-in DNA template";
  const std::string where = " in the temporary directory ($TMPDIR, else /tmp)";
  kvtest::TempDir tmp;
  auto r = kvtest::run_child([&] {
    ::setenv("TMPDIR", tmp.path().c_str(), 1);
    const kit::ScratchDirectory scratch("own", "dna_db_0.pdb", what);
    const std::string copy = scratch.file("dna_db_0.pdb");
    kit::say(copy);
    std::filesystem::create_directory(copy);
    kit::rewrite_file(copy, "ATOM\n");
  });
  const std::vector<std::string> lines = kvtest::lines_of(r.out);
  ASSERT_EQ(lines.size(), 2u) << r.out;
  const std::string copy = lines[0].substr(1);
  EXPECT_TRUE(copy.starts_with(tmp.path() + "/own")) << copy;
  EXPECT_EQ(lines[1], " ERROR: File, " + copy + ", " + what + where + ", not written: is a directory.");
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(std::filesystem::is_empty(tmp.path())) << "the stop removes the scratch directory";

  const std::string stem(250, 's');  // with six characters more, past the longest name of a file
  r = kvtest::run_child([&] {
    ::setenv("TMPDIR", tmp.path().c_str(), 1);
    const kit::ScratchDirectory scratch(stem, "dna_db_0.pdb", what);
  });
  EXPECT_EQ(r.out, " ERROR: File, " + tmp.path() + "/" + stem + "XXXXXX/dna_db_0.pdb, " + what + where +
                       ", not written: file name too long.\n");
  EXPECT_EQ(r.status, 1);
}

// How a set ends when a write fails: a file larger than the process may
// write (a full disk's stand-in, the limit set in the child alone), a stop
// of the run on the way, or a rename of the commit that fails. The stop
// names the file, and every file of the directory is as it was, with
// nothing beside it: the files held are removed, and those the commit
// landed before a failed rename are put back (the old text, or no file
// where there was none).
TEST(WriteSets, AFailedWriteOrAStopLeavesEveryFileAsItWas) {
  const std::string big(64 << 10, 'x');  // above the limit below
  constexpr rlim_t kLimit = 16 << 10;    // bytes a file may hold
  using Body = std::function<void(const kvtest::TempDir&)>;
  const struct Case {
    const char* name;
    Body body;
    std::string out;  // the stop's line, after the directory's path
  } cases[] = {
      {"a file too large",
       [&](const kvtest::TempDir& d) {
         const rlimit limit{kLimit, kLimit};
         ::setrlimit(RLIMIT_FSIZE, &limit);
         ::signal(SIGXFSZ, SIG_IGN);
         kit::WriteSet set;
         kit::rewrite_file(d.file("a"), "new a\n");
         kit::rewrite_file(d.file("fresh"), "new fresh\n");
         kit::OutFile out(d.file("b"));
         out.write(big);
         out.close();
         set.commit();
       },
       "/b, not written: file too large."},
      {"a stop",
       [](const kvtest::TempDir& d) {
         kit::WriteSet set;
         kit::rewrite_file(d.file("a"), "new a\n");
         kit::rewrite_file(d.file("fresh"), "new fresh\n");
         kit::stop_unwritten(d.file("b"), "the coordinate 10000.000 does not fit its PDB field");
       },
       "/b, not written: the coordinate 10000.000 does not fit its PDB field."},
      {"a rename of the commit",
       [](const kvtest::TempDir& d) {
         kit::WriteSet set;
         kit::rewrite_file(d.file("a"), "new a\n");
         kit::rewrite_file(d.file("fresh"), "new fresh\n");
         kit::rewrite_file(d.file("c"), "new c\n");
         kit::rewrite_file(d.file("b"), "new b\n");
         std::filesystem::create_directory(d.file("c"));  // the rename of c meets it
         set.commit();
       },
       "/c, not written: is a directory."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kvtest::TempDir d;
    d.write("a", "old a\n");
    d.write("b", "old b\n");
    const auto r = kvtest::run_child([&] { c.body(d); });
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, " ERROR: File, " + d.path() + c.out + "\n");
    EXPECT_EQ(d.read("a"), "old a\n");
    EXPECT_EQ(d.read("b"), "old b\n");
    std::vector<std::string> want{"a", "b"};
    if (std::filesystem::exists(d.file("c"))) want.push_back("c");
    EXPECT_EQ(names_in(d.path()), want) << "no new file, no temporary file";
  }
}

// A file the set is to remove (an older picture not drawn again) stays until
// the commit and goes with it; a symbolic link of that name stays. Without a
// set the file goes at once.
TEST(WriteSets, AFileRemovedWithTheSetGoesAtTheCommit) {
  kvtest::TempDir d;
  d.write("picture", "older\n");
  d.write("target", "kept\n");
  std::filesystem::create_symlink("target", d.file("link"));
  {
    kit::WriteSet set;
    kit::rewrite_file(d.file("picture"), "drawn, then not drawn again\n");
    kit::remove_on_commit(d.file("picture"));
    kit::remove_on_commit(d.file("link"));
    EXPECT_EQ(d.read("picture"), "older\n");
    EXPECT_FALSE(kit::file_exists(d.file("picture")));
    set.commit();
  }
  EXPECT_EQ(names_in(d.path()), (std::vector<std::string>{"link", "target"}));
  d.write("picture", "older\n");
  kit::remove_on_commit(d.file("picture"));
  EXPECT_FALSE(std::filesystem::exists(d.file("picture")));
}

}  // namespace
