#pragma once
// The line rules of the face-sequence section of "configure.dat", shared by
// the section's reader and writer and by the cage-size scan of the driver.
//
// Key lines: after leading blanks or tabs, the text up to and including the
// line's first ':' is the key (compared exactly, case-sensitive); the value
// is the eight characters after that colon, read as one free-format integer.
//
// Stencil lines: the segments stand between the first and the last '/' of
// the line and are separated by commas; the first segment starts at the
// first '/', every later one at the comma before it, the last ends just
// before the last '/'. In a segment, the kind is the pair of characters 6 and
// 5 places before its first colon ("DS" a double strand, "SS" a linker); the
// first residue is the integer between that colon and the first '-' after
// it, the last residue the integer from that '-' to the segment's end.
#include <array>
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
  std::string_view key;    // with its colon; empty when the line has no colon
  std::string_view value;  // at most eight characters after the colon
};

// The key and value window of one line (views into `line`).
tfacesequencekey splitfacesequencekey(std::string_view line);

// Reads the value window as a free-format integer into v. A window that
// holds no readable integer (blanks, a '/', "1.0", "1abc") leaves v as it
// was, silently.
void readfacesequencevalue(std::string_view value, int32_t& v);

// One integer in free form from `text` into v; false (v unchanged) when
// none can be read: blanks only, a leading '/' or ',', "1.0", "1abc".
bool readfreeinteger(std::string_view text, int32_t& v);

struct tstencilsegment {
  std::string kind;        // the two kind characters; shorter when the colon stands too early
  bool has_range = false;  // a colon, a '-' after it and two readable integers
  int32_t res_0 = 0;
  int32_t res_end = 0;
  int32_t length() const { return res_end - res_0 + 1; }
};

// The segments of a stencil line; false (and no segments) when the line has
// fewer than two '/'.
bool splitstencilline(std::string_view line, std::vector<tstencilsegment>& segments);

}  // namespace polyhedra
