#pragma once
// The line rules of the face-sequence section of "configure.dat", shared by
// the section's reader and writer and by the cage-size scan of the driver.
//
// Key lines: after leading blanks or tabs, the text up to and including the
// line's first ':' is the key (compared exactly, case-sensitive). The value is
// the first word after the colon, however many blanks stand before it (the
// section's own layout right-aligns its numbers in five columns); words are
// parted by blanks and tabs, and a word after the value is not read. A whole
// number is an optional sign and digits, read in full ("1.0", "1abc" and
// "1,x" are none); as in the rest of "configure.dat", one comma may close
// the value ("n_sequences: 6,"). A value that is no whole number stops the
// run, naming the line, the key, the value as written and why (the readers
// lead the reasons below with kit::configure_line_lead). A key line with
// nothing after its colon, or only a
// comment (a word that starts with "#" or "!", keylines::before_comment), keeps
// the setting it had.
//
// Face lines and stencil lines begin with the key "face:" and the face
// number, a whole number. A face line's letters stand between its first and
// its last '/'.
//
// Stencil lines: the segments stand between the first and the last '/' of
// the line and are separated by commas; the first segment starts at the
// first '/', every later one at the comma before it, the last ends just
// before the last '/'. In a segment, the kind is the pair of characters 6 and
// 5 places before its first colon ("DS" a double strand, "SS" a linker); the
// first residue is the whole number between that colon and the first '-'
// after it, the last residue the whole number from that '-' to the segment's
// end (blanks around each number aside).
//
// The design: the header "FACES_SEQUENCES:" and the lines of the section
// after it (finddesign).
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace polyhedra {

// The keys of the section's lines, in the order its writer writes them:
// "face:" starts the face lines and the stencil lines.
inline constexpr std::array<std::string_view, 7> kFaceSequenceKeys = {
    "FACES_SEQUENCES:", "seq_automatic:", "n_sequences:", "max_residues:", "len_res:", "face:",
    "FACES_STENCIL_SEQUENCES:"};

struct tfacesequencekey {
  std::string_view key;   // with its colon; empty when the line has no colon
  std::string_view rest;  // the line after the colon
};

// The key and the rest of one line (views into `line`).
tfacesequencekey splitfacesequencekey(std::string_view line);

// The value word of a key line: its first word after the colon; empty when
// nothing but blanks, or a comment, follows the colon.
std::string_view facesequencevalueword(const tfacesequencekey& k);

// Reads the value of a key line as a whole number into v, a comma closing
// it set aside. Returns why it cannot ("seq_automatic: 1.0 is not a whole
// number", "n_sequences: 6,, is not a whole number", a second number or
// words that carry it on: keylines::numbers_past), or "" when it was read
// or is blank (v then keeps its value).
std::string readfacesequencevalue(const tfacesequencekey& k, int32_t& v);

// The same for "seq_automatic:", a switch: 0 reads the design from the
// file, 1 generates it; any other whole number is refused too.
std::string readseqautomatic(const tfacesequencekey& k, int32_t& v);

// `word`, written as `what`, read in full as a whole number into v; why it
// cannot ("<what> <word> is not a whole number"), or "" when it was read.
std::string readwholenumber(std::string_view what, std::string_view word, int32_t& v);

// One integer in free form from `text` into v; false (v unchanged) when
// none can be read: blanks only, a leading '/' or ',', "1.0", "1abc". The
// counts of the geometry data file take it.
bool readfreeinteger(std::string_view text, int32_t& v);

// The line (1-based) of the first "seq_automatic:" line whose value reads 1:
// the line at which a reading of `lines` generates the design; 0 when none
// does. A value that is no switch ends the search with 0, and why in `why`,
// led by its line ("configure.dat line 12: seq_automatic: 2 is neither ...").
size_t generatingline(const std::vector<std::string>& lines, std::string& why);

// Whether a line holds only blanks (and tabs), or nothing.
bool isblankline(std::string_view line);

// The face number of a face line or stencil line: the first word after its
// key "face:", ended by a blank, a tab, ':' or '/'. Returns why the line is
// no such line (its key is not "face:") or why its number cannot be read,
// "" when it was read into `face`.
std::string readfacenumber(std::string_view line, int32_t& face);

struct tstencilsegment {
  std::string text;        // the segment as written, without its separators
  std::string kind;        // the two kind characters; shorter when the colon stands too early
  bool has_range = false;  // a colon, a '-' after it and two whole numbers
  std::string fault;       // why the range cannot be read; "" when it can
  int32_t res_0 = 0;
  int32_t res_end = 0;
  int32_t length() const { return res_end - res_0 + 1; }
};

// The segments of a stencil line; false (and no segments) when the line has
// fewer than two '/'.
bool splitstencilline(std::string_view line, std::vector<tstencilsegment>& segments);

// Where the design stands among the lines of "configure.dat" (0-based): the
// header, the first line whose key is "FACES_SEQUENCES:", and the lines of
// the section that follow it one after another: its key lines, its face and
// stencil lines and the blank lines between them. It ends with the stencil
// lines that follow its "FACES_STENCIL_SEQUENCES:" line one after another (a
// blank line among them ends it there); a section without
// that line (a design still to be generated) ends with its last line that is
// not blank. The first line of any other kind ends it too; what follows the
// design is no part of it.
struct tdesignlines {
  bool found = false;  // the file has a header
  size_t header = 0;
  size_t end = 0;       // one past the design's last line
  bool closed = false;  // it ends with its stencil header and stencil lines
};
tdesignlines finddesign(const std::vector<std::string>& lines);

// The "face:" lines of a design that finddesign found in `lines`: its face
// lines of letters, before its stencil header, and its stencil lines, after
// it. None for a file without a design.
struct tdesignfacelines {
  int32_t letters = 0;
  int32_t stencil = 0;
};
tdesignfacelines countdesignfacelines(const std::vector<std::string>& lines, const tdesignlines& design);

// The keys of the design's own lines.
inline constexpr std::string_view kDesignHeader = "FACES_SEQUENCES:";
inline constexpr std::string_view kStencilHeader = "FACES_STENCIL_SEQUENCES:";
inline constexpr std::string_view kFaceKey = "face:";

// Whether the key is one of the design's: its header, its key lines, the
// stencil header or "face:".
bool isdesignkey(std::string_view key);

}  // namespace polyhedra
