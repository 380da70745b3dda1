// The encoding a file a user writes is read in, what chose it, and the
// sentence a stop in a file read as Windows-1252 ends with.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/files.hpp"
#include "runtime/text.hpp"

namespace {

using Lines = std::vector<std::string>;

TEST(FileEncodings, TheFirstByteNoUtf8TextHoldsChoosesWindows1252AndIsNamedWithItsLine) {
  const struct {
    const char* what;
    Lines lines;
    kit::FileEncoding expected;
  } cases[] = {
      {"UTF-8 beyond ASCII", {"# caf\xC3\xA9", "R_expand: 60 \xC3\x85"}, {kit::TextEncoding::utf8, 0, 0}},
      {"no line at all", {}, {kit::TextEncoding::utf8, 0, 0}},
      {"a stray byte on line 1", {"# caf\xE9", "R_expand: 60"}, {kit::TextEncoding::windows_1252, 1, 0xE9}},
      // The UTF-8 "\xC5\xB3" before it is no byte outside UTF-8: the stray
      // "\x9C" of "c\x9Cur" is.
      {"after a character UTF-8 has", {"a", "e/\xC5\xB3 c\x9Cur"}, {kit::TextEncoding::windows_1252, 2, 0x9C}},
      {"a sequence cut at the line's end", {"x \xC3", "y \xE9"}, {kit::TextEncoding::windows_1252, 1, 0xC3}},
      {"a stray byte on line 7, another after it",
       {"tip_modelage: 1", "", "# \xC3\x85ngstr\xC3\xB6m", "Geometries:", "number: 1", "len_linkers: 5",
        "# caf\xE9 cr\xE8me", "# \xB0"},
       {kit::TextEncoding::windows_1252, 7, 0xE9}},
  };
  for (const auto& c : cases) {
    const kit::FileEncoding got = kit::file_encoding_of(c.lines);
    EXPECT_EQ(got.encoding, c.expected.encoding) << c.what;
    EXPECT_EQ(got.line, c.expected.line) << c.what;
    EXPECT_EQ(got.byte, c.expected.byte) << c.what;
    EXPECT_EQ(kit::encoding_of(c.lines), c.expected.encoding) << c.what;
  }
}

TEST(FileEncodings, TheLineIsCountedAsTheFileIsSplitIntoLines) {
  // A byte-order mark is no part of line 1; a CR alone, CRLF and LF each
  // end a line.
  const Lines lines = kit::split_lines("\xEF\xBB\xBFone\rtwo\r\nthree\nfour \xE9\n");
  EXPECT_EQ(kit::file_encoding_of(lines).line, 4u);
}

// The sentence for configure.dat whose line 7 holds 0xE9, written out by
// hand.
const std::string kLine7Note =
    "; configure.dat is read as Windows-1252 throughout, since its line 7 holds \\xE9, which no UTF-8 text holds";

const kit::FileEncoding kLine7 = {kit::TextEncoding::windows_1252, 7, 0xE9};

TEST(FileEncodings, AFileReadAsWindows1252NamesItsLineAndByteInTheNote) {
  EXPECT_EQ(kit::encoding_note(), "") << "no file is being read";
  {
    const kit::ReadingEncoding reading("configure.dat", kLine7);
    EXPECT_EQ(kit::reading_encoding(), kit::TextEncoding::windows_1252);
    EXPECT_EQ(kit::encoding_note(), kLine7Note);
  }
  EXPECT_EQ(kit::encoding_note(), "") << "the reading has ended";
  {
    const kit::ReadingEncoding reading("parm_modelage.in", kit::file_encoding_of({"# \xC3\xA9t\xC3\xA9"}));
    EXPECT_EQ(kit::encoding_note(), "") << "a file of UTF-8";
  }
  const kit::ReadingEncoding reading("positions.dat", {kit::TextEncoding::windows_1252, 2, 0x81});
  EXPECT_EQ(kit::encoding_note(),
            "; positions.dat is read as Windows-1252 throughout, since its line 2 holds \\x81, which no UTF-8 text "
            "holds");
}

TEST(FileEncodings, TheNoteIsTheFilesWhileAPieceOfItIsReadEitherWay) {
  const kit::ReadingEncoding file("configure.dat", kLine7);
  {
    const kit::ReadingEncoding as_utf8(kit::TextEncoding::utf8);
    EXPECT_EQ(kit::reading_encoding(), kit::TextEncoding::utf8);
    EXPECT_EQ(kit::encoding_note(), kLine7Note);
    const kit::ReadingEncoding as_western(kit::TextEncoding::windows_1252);
    EXPECT_EQ(kit::encoding_note(), kLine7Note);
  }
  EXPECT_EQ(kit::reading_encoding(), kit::TextEncoding::windows_1252);
  {
    // A file read while another is being read (positions.dat while
    // configure.dat is) gives its own note, here none, and the outer
    // file's comes back after it.
    const kit::ReadingEncoding inner(kit::kConfigureFile, kit::FileEncoding{});
    EXPECT_EQ(kit::reading_encoding(), kit::TextEncoding::utf8);
    EXPECT_EQ(kit::encoding_note(), "");
    const kit::ReadingEncoding piece(kit::TextEncoding::windows_1252);
    EXPECT_EQ(kit::encoding_note(), "");
  }
  EXPECT_EQ(kit::encoding_note(), kLine7Note);
}

}  // namespace
