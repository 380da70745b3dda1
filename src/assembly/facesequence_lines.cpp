/*
 * Turns the text lines of the design section of "configure.dat" into keys, numbers and residue
 * segments, and finds which lines belong to the design. Each line is first split at its first
 * colon; the key decides what the line is, and the rest goes to the value, face number or segment
 * readers. Refusals travel as text: a helper returns a fragment such as "is not a whole number",
 * the callers put the key and word in front, and "" means success. Nothing is kept between calls,
 * and the keys and words handed back are views that live only as long as the line they came from.
 */
#include "assembly/facesequence_lines.hpp"

#include <array>
#include <cstdint>
#include <limits>
#include <optional>

#include "keylines/fold.hpp"
#include "keylines/keyline.hpp"
#include "keylines/value.hpp"
#include "runtime/files.hpp"
#include "runtime/read.hpp"
#include "runtime/text.hpp"

namespace polyhedra {

namespace {

bool isblank(char c) { return c == ' ' || c == '\t'; }

// The first word of `text`, parted by blanks and tabs and by any of `ends`.
std::string_view firstword(std::string_view text, std::string_view ends = {}) {
  size_t start = 0;
  while (start < text.size() && isblank(text[start])) ++start;
  // A character of `ends` standing right after the blanks gives an empty word, which is how
  // readfacenumber notices "face: /ACGT/" has no number.
  size_t end = start;
  while (end < text.size() && !isblank(text[end]) && ends.find(text[end]) == std::string_view::npos) ++end;
  return text.substr(start, end - start);
}

// `text` without the blanks and tabs around it.
std::string_view trimmed(std::string_view text) {
  size_t a = 0, b = text.size();
  while (a < b && isblank(text[a])) ++a;
  while (b > a && isblank(text[b - 1])) --b;
  return text.substr(a, b - a);
}

// Why `word` is no whole number of 32 bits: "" when it is one (read into v).
std::string wholenumberfault(std::string_view word, int32_t& v) {
  if (kit::parse_i4(word, v)) return "";
  constexpr int64_t kLowest = std::numeric_limits<int32_t>::min();
  constexpr int64_t kHighest = std::numeric_limits<int32_t>::max();
  // The parse fails for malformed text and for overflow alike, so this second test picks the
  // message: 2147483648 is told the range, "1abc" is not.
  if (kit::integer_beyond(word, kLowest, kHighest))
    return "is beyond the range of a whole number, " + std::to_string(kLowest) + " to " + std::to_string(kHighest);
  return "is not a whole number";
}

// One residue number of a segment, the field between its separators.
std::string readresidue(std::string_view which, std::string_view field, int32_t& v) {
  const std::string_view word = trimmed(field);
  if (word.empty()) return "its " + std::string(which) + " residue is blank";
  const std::string why = wholenumberfault(word, v);
  if (why.empty()) return "";
  return "its " + std::string(which) + " residue '" + std::string(word) + "' " + why;
}

// `seg` runs from its separator ('/' or ',') to the next one.
tstencilsegment splitsegment(std::string_view seg) {
  tstencilsegment s;
  s.text = std::string(trimmed(seg.substr(1)));
  const size_t colon = seg.find(':');
  if (colon == std::string_view::npos) {
    s.fault = "it has no ':'";
    return s;
  }
  // The offset counts back from the colon, with the separator at index 0: in "/DS   1:5-20" the
  // colon is at 7, so the kind is read from index 1 and gives "DS".
  if (colon >= 6) s.kind = std::string(seg.substr(colon - 6, 2));
  else if (colon >= 5) s.kind = std::string(seg.substr(colon - 5, 1));
  // The first '-' after the colon is always taken as the divider, so a first residue written with
  // a minus sign leaves a blank field and is refused.
  const size_t dash = seg.find('-', colon + 1);
  if (dash == std::string_view::npos) {
    s.fault = "it has no '-' after its ':'";
    return s;
  }
  int32_t a = 0, b = 0;
  s.fault = readresidue("first", seg.substr(colon + 1, dash - colon - 1), a);
  if (s.fault.empty()) s.fault = readresidue("last", seg.substr(dash + 1), b);
  if (!s.fault.empty()) return s;
  // The numbers are stored only once both have been read; a segment with a fault keeps 0 and 0 and
  // has_range false.
  s.res_0 = a;
  s.res_end = b;
  s.has_range = true;
  return s;
}

}  // namespace

tfacesequencekey splitfacesequencekey(std::string_view line) {
  tfacesequencekey k;
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos) return k;
  // The search cannot fail, because the colon itself is neither a blank nor a tab; a line starting
  // with ':' gets the key ":".
  const size_t first = line.find_first_not_of(" \t");
  k.key = line.substr(first, colon + 1 - first);
  k.rest = line.substr(colon + 1);
  return k;
}

std::string_view facesequencevalueword(const tfacesequencekey& k) {
  // A no-break or zero-width space glued to the number parts it from what
  // follows, as a blank does.
  const std::string_view rest = keylines::before_comment(k.rest);
  const kit::WordSpan w = keylines::value_word_from(rest, 0);
  return rest.substr(w.start, w.size);
}

std::string readwholenumber(std::string_view what, std::string_view word, int32_t& v) {
  int32_t got = v;
  const std::string why = wholenumberfault(word, got);
  if (!why.empty()) return std::string(what) + " " + std::string(word) + " " + why;
  v = got;
  return "";
}

std::string readfacesequencevalue(const tfacesequencekey& k, int32_t& v) {
  const std::string_view written = facesequencevalueword(k);
  if (written.empty()) return "";
  // As in the rest of configure.dat, a comma may close the value; a refusal
  // quotes the value as written.
  int32_t got = v;
  const std::string why = wholenumberfault(kit::without_closing_comma(written), got);
  if (!why.empty()) return std::string(k.key) + " " + std::string(written) + " " + why;
  // A second number, or words that carry the number on ("6 x 10^0"), would
  // be passed over.
  if (std::optional<std::string> past = keylines::numbers_past_refusal(k.key, keylines::before_comment(k.rest), 1))
    return *past;
  // Assigned last, after the check for further numbers, so a refused line leaves the caller's
  // setting as it was.
  v = got;
  return "";
}

std::string readseqautomatic(const tfacesequencekey& k, int32_t& v) {
  // With a blank value `got` is still the caller's v, so the test for 0 or 1 then applies to that
  // earlier setting.
  int32_t got = v;
  const std::string why = readfacesequencevalue(k, got);
  if (!why.empty()) return why;
  if (got != 0 && got != 1) {
    return std::string(k.key) + " " + std::string(facesequencevalueword(k)) +
           " is neither 0 (the design read from the file) nor 1 (a design generated)";
  }
  v = got;
  return "";
}

// A return of 0 means either no generating line or a refused value, so `why` must be looked at
// too. It is not touched when no "seq_automatic:" line exists, so it should be passed in empty.
size_t generatingline(const std::vector<std::string>& lines, std::string& why) {
  int32_t seq_automatic = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const tfacesequencekey k = splitfacesequencekey(lines[i]);
    if (k.key != "seq_automatic:") continue;
    why = readseqautomatic(k, seq_automatic);
    if (!why.empty()) {
      why = kit::configure_line_lead(i + 1) + why;
      return 0;
    }
    if (seq_automatic == 1) return i + 1;
  }
  return 0;
}

bool readfreeinteger(std::string_view text, int32_t& v) {
  const size_t p = text.find_first_not_of(' ');
  // In list-directed input a leading '/' ends the reading and a leading ',' stands for a null
  // value; neither supplies a number, so both are turned away before the reader sees them.
  if (p == std::string_view::npos || text[p] == '/' || text[p] == ',') return false;
  kit::ListReader reader(text);
  int32_t got = 0;
  if (!reader.get(got)) return false;
  v = got;
  return true;
}

bool isblankline(std::string_view line) {
  for (char c : line)
    if (!isblank(c)) return false;
  return true;
}

std::string readfacenumber(std::string_view line, int32_t& face) {
  const tfacesequencekey k = splitfacesequencekey(line);
  if (k.key != kFaceKey) return "it does not begin with 'face:'";
  const std::string_view word = firstword(k.rest, ":/");
  if (word.empty()) return "face: is followed by no face number";
  return readwholenumber(kFaceKey, word, face);
}

// True says only that the line has two slashes; each segment carries its own fault, which the
// caller has to check.
bool splitstencilline(std::string_view line, std::vector<tstencilsegment>& segments) {
  segments.clear();
  const size_t p0 = line.find('/');
  const size_t pe = line.rfind('/');
  if (p0 == std::string_view::npos || pe == p0) return false;
  size_t start = p0;
  for (;;) {
    const size_t comma = line.find(',', start + 1);
    // A comma beyond the last '/' is ignored. `end` is always greater than `start`, so each piece
    // holds at least its separator, which splitsegment relies on when it drops the first
    // character.
    const size_t end = (comma == std::string_view::npos || comma > pe) ? pe : comma;
    segments.push_back(splitsegment(line.substr(start, end - start)));
    if (end == pe) break;
    start = end;
  }
  return true;
}

bool isdesignkey(std::string_view key) {
  static constexpr std::array<std::string_view, 7> kKeys = {
      kDesignHeader, "seq_automatic:", "n_sequences:", "len_res:", "max_residues:", kStencilHeader, kFaceKey};
  for (std::string_view k : kKeys)
    if (key == k) return true;
  return false;
}

tdesignlines finddesign(const std::vector<std::string>& lines) {
  tdesignlines d;
  const size_t n = lines.size();
  size_t i = 0;
  while (i < n && splitfacesequencekey(lines[i]).key != kDesignHeader) ++i;
  if (i == n) return d;
  d.found = true;
  d.header = i;
  size_t last = i;  // the design's last line found so far
  for (++i; i < n; ++i) {
    if (isblankline(lines[i])) continue;
    const std::string_view key = splitfacesequencekey(lines[i]).key;
    // A line with text but no colon has an empty key and so ends the design here as well.
    if (!isdesignkey(key)) break;
    // Blank lines never move `last`, so trailing ones stay outside: header at 4, "seq_automatic:"
    // at 5, a blank at 6 and a foreign key at 7 give end 6.
    last = i;
    if (key != kStencilHeader) continue;
    // The stencil lines close the design.
    while (last + 1 < n && splitfacesequencekey(lines[last + 1]).key == kFaceKey) ++last;
    // Set even when no stencil line follows the stencil header.
    d.closed = true;
    break;
  }
  d.end = last + 1;
  return d;
}

tdesignfacelines countdesignfacelines(const std::vector<std::string>& lines, const tdesignlines& design) {
  tdesignfacelines n;
  if (!design.found) return n;
  bool after_stencil_header = false;
  for (size_t i = design.header + 1; i < design.end; ++i) {
    const std::string_view key = splitfacesequencekey(lines[i]).key;
    if (key == kStencilHeader) after_stencil_header = true;
    else if (key == kFaceKey) ++(after_stencil_header ? n.stencil : n.letters);
  }
  return n;
}

}  // namespace polyhedra
