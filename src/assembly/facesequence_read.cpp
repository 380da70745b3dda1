#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "assembly/facesequence.hpp"
#include "assembly/facesequence_lines.hpp"
#include "assembly/records.hpp"
#include "cage/errormensagenspolyhedra.hpp"
#include "mesh/shape.hpp"
#include "runtime/files.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/text.hpp"
#include "util/allocation.hpp"

namespace polyhedra {

namespace {

constexpr std::string_view kWrongNumber =
    "Wrong number of sequence. Please check  value of 'n_sequences:' and number of faces ('face:') ";

[[noreturn]] void badsection(const std::string& text) {
  errormensagenspolyhedra(4, text);
  kit::check_failed("code 4 returned");  // not reached: code 4 ends the run
}

bool isbase(char c) { return c == 'A' || c == 'T' || c == 'C' || c == 'G'; }

// The two kinds of line the design reads by their place, and the layout
// each is asked for.
struct tlinekind {
  const char* name;    // "Face line", "Stencil line"
  const char* noun;    // "face line", "stencil line"
  const char* layout;  // the line as the writer lays it out
  const char* after;   // the key line the lines follow
};
constexpr tlinekind kFaceLines = {"Face line", "face line", "face:, the face number, ': /', the letters, '/'",
                                  "max_residues:"};
constexpr tlinekind kStencilLines = {"Stencil line", "stencil line",
                                     "face:, the face number, ' DNA /', the segments, '/'",
                                     "FACES_STENCIL_SEQUENCES:"};

// A face line or stencil line named by its place among its kind and by its
// line in the file (1-based).
std::string linetext(const tlinekind& kind, int32_t r, size_t line) {
  return std::string(kind.name) + " " + std::to_string(r) + " in 'configure.dat' (line " + std::to_string(line) +
         ")";
}
std::string facelinetext(int32_t r, size_t line) { return linetext(kFaceLines, r, line); }
std::string stenciltext(int32_t i, size_t line) { return linetext(kStencilLines, i, line); }

// A line of the file by its number (1-based) and its text.
std::string filelinetext(const std::vector<std::string>& lines, size_t i) {
  return "configure.dat line " + std::to_string(i + 1) + ": '" + lines[i] + "'";
}

// One reading of the section: the file's lines, the settings read so far and
// the letter table.
struct treading {
  treading(tpolyhedra& c, const std::vector<std::string>& l, const genericfunctions::DeviateSource* d)
      : cage(c), lines(l), draw(d), taken(l.size(), false) {}

  tpolyhedra& cage;
  const std::vector<std::string>& lines;
  const genericfunctions::DeviateSource* draw;
  int32_t n_faces_mesh = 0;
  int32_t n_edges_mesh = 0;
  size_t at = 0;  // the next line to read (0-based)
  tlinekind reading_kind = kFaceLines;
  tlinkertemplatelength template_length;
  tdesignlines design;
  std::vector<bool> taken;  // the lines read as face lines or stencil lines

  // The letter table: row r holds the r-th face line, 'O' where it has none;
  // row_letters(r) is how many letters the line gave, row_line[r - 1] its
  // line in the file.
  kit::MatrixC table;
  kit::ArrayI4 row_letters;
  std::vector<size_t> row_line;
  bool table_made = false;

  // The keys read so far. A value that is no whole number stops the run.
  int32_t option = 0;          // 0 makes the records, 1 measures the stencil lines, else neither
  bool block_open = false;     // after "FACES_SEQUENCES:", until its face lines are read
  bool stencil_armed = true;   // the stencil lines are read once
  bool generated = false;      // a design is generated at most once per reading
  int32_t seq_automatic = 0;   // a missing key counts as 0
  int32_t n_seq = -1;          // no "n_sequences:" yet
  size_t n_seq_line = 0;       // the line that gave it, from 1
  int32_t max_res = -1;        // no "max_residues:" yet; then the table's width

  // The r-th line of the kind being read and its line in the file (1-based),
  // or the stop when the file ends first or the line there is none of that
  // kind.
  const std::string& nextline(int32_t r, size_t& line_number);

  void checkdesignplace() const;
  bool stencilcutshort() const;
  [[noreturn]] void refuseafterdesign(size_t i) const;
  void checkuntakenlines() const;
  void readkeys(int32_t* max_res2edges);
  void readmaxresidues(const tfacesequencekey& k, const std::string& lead);
  void readstencilblock(int32_t* max_res2edges);
  void readfacelines();
  void readfaceletters(int32_t r, size_t line_number, const std::string& line);
  void checkreplacedletters() const;
  void readribbonsface();
  void startstencilcounts();
  void checkstencilsyntax(const std::string& where, const std::vector<tstencilsegment>& segs, int32_t& expected) const;
  int32_t takefreeface(const std::string& where, int32_t n_segments, kit::ArrayL& mask) const;
  void checkstencilwidth(const std::string& where, const std::vector<tstencilsegment>& segs) const;
  void checkfaceletters(int32_t face, size_t stencil_line, const std::vector<tstencilsegment>& segs) const;
  void makestencilrecords(int32_t face, size_t line_number, const std::vector<tstencilsegment>& segs);
  int32_t getmaxres2edges();
  void createsequenceribbonsface();
};

// Whether a line is a key line of the design other than a face line that
// gives no value: it keeps every setting as it was.
bool valuelessdesignkey(std::string_view line) {
  const tfacesequencekey k = splitfacesequencekey(line);
  return isdesignkey(k.key) && k.key != kFaceKey && k.key != kDesignHeader && k.key != kStencilHeader &&
         facesequencevalueword(k).empty();
}

const std::string& treading::nextline(int32_t r, size_t& line_number) {
  const tlinekind& kind = reading_kind;
  // Among the face lines, a key line that gives no value changes nothing.
  if (kind.name == kFaceLines.name)
    while (at < lines.size() && valuelessdesignkey(lines[at])) ++at;
  if (at >= lines.size()) {
    badsection(std::string(kind.name) + " " + std::to_string(r) +
               " in 'configure.dat' is missing: the file ends at line " + std::to_string(lines.size()) +
               ", and n_sequences: " + std::to_string(n_seq) + " asks for " + std::to_string(n_seq) + " " + kind.noun +
               "s after " + kind.after + ".");
  }
  line_number = at + 1;
  const std::string& line = lines[at++];
  const std::string where = linetext(kind, r, line_number);
  if (splitfacesequencekey(line).key != kFaceKey) {
    badsection(where + " is missing: that line, '" + line + "', is no " + kind.noun + " (" + kind.layout + ").");
  }
  int32_t face = 0;
  if (const std::string why = readfacenumber(line, face); !why.empty()) badsection(where + ": " + why + ".");
  taken[line_number - 1] = true;
  return line;
}

// The rewrite keeps every line outside the design as it is. So the lines
// that belong to the design alone (face and stencil lines, "max_residues:"
// and the headers) are read only inside it, and after it no key line of the
// section stands, where it would never be read; "seq_automatic:",
// "n_sequences:" and "len_res:" are read wherever they stand before it.
void treading::checkdesignplace() const {
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string_view key = splitfacesequencekey(lines[i]).key;
    if (!isdesignkey(key) || (design.found && i >= design.header && i < design.end)) continue;
    if (design.found && i >= design.end) refuseafterdesign(i);
    const bool design_only = key == kFaceKey || key == "max_residues:" || key == kStencilHeader;
    if (!design_only) continue;
    if (!design.found) {
      badsection(filelinetext(lines, i) +
                 " stands outside the face-sequence part: no line FACES_SEQUENCES: opens one.");
    }
    badsection(filelinetext(lines, i) + " stands before the face-sequence part (FACES_SEQUENCES: on line " +
               std::to_string(design.header + 1) + "); only inside it is it read.");
  }
}

// Whether the stencil lines of a design that reached its stencil header
// stop short: fewer of them than its face lines, or none. A line of another
// kind (a comment, a key) then stands where its stencil lines go on.
bool treading::stencilcutshort() const {
  const tdesignfacelines n = countdesignfacelines(lines, design);
  return n.stencil == 0 || n.stencil < n.letters;
}

// A line of the section at i, after the design's end: it follows the
// design's stencil lines, or a line of another kind ended the design before
// it: before its stencil header, or among its stencil lines (a "face:" line
// after one that cut them short), where a blank line ends it too, since the
// stencil lines follow their header one after another. That line is the one
// named.
void treading::refuseafterdesign(size_t i) const {
  const bool stencil_goes_on =
      design.closed && splitfacesequencekey(lines[i]).key == kFaceKey && stencilcutshort();
  const std::string between = "inside the face-sequence part, between FACES_SEQUENCES: on line " +
                              std::to_string(design.header + 1) + " and its line " + std::to_string(i + 1) + ", '" +
                              lines[i] + "'";
  if (stencil_goes_on && isblankline(lines[design.end])) {
    badsection("configure.dat line " + std::to_string(design.end + 1) + " is blank and stands " + between +
               "; the stencil lines follow FACES_STENCIL_SEQUENCES: one after another, with no blank line among "
               "them.");
  }
  size_t breaker = design.end;
  while (breaker < i && (isblankline(lines[breaker]) || isdesignkey(splitfacesequencekey(lines[breaker]).key)))
    ++breaker;
  if (breaker < i && (!design.closed || stencil_goes_on)) {
    badsection(filelinetext(lines, breaker) + " stands " + between +
               "; the run rewrites that part, so no other line may stand there.");
  }
  badsection(filelinetext(lines, i) + " stands after the face-sequence part (lines " +
             std::to_string(design.header + 1) + " to " + std::to_string(design.end) +
             "); no line of that part is read there.");
}

// Every "face:" line of a design read from the file is one of its face
// lines or stencil lines.
void treading::checkuntakenlines() const {
  for (size_t i = design.header; i < design.end; ++i) {
    if (taken[i] || splitfacesequencekey(lines[i]).key != kFaceKey) continue;
    badsection(filelinetext(lines, i) + " is none of the " + std::to_string(n_seq) + " face lines and " +
               std::to_string(n_seq) + " stencil lines that n_sequences: " + std::to_string(n_seq) + " gives.");
  }
}

// The section's key lines, in file order, each applied as it comes. A value
// that is no whole number (or no switch) stops the run naming its line.
void treading::readkeys(int32_t* max_res2edges) {
  while (at < lines.size()) {
    const tfacesequencekey k = splitfacesequencekey(lines[at++]);
    const std::string lead = kit::configure_line_lead(at);
    if (k.key == kDesignHeader) {
      block_open = true;
    } else if (k.key == "seq_automatic:") {
      if (const std::string why = readseqautomatic(k, seq_automatic); !why.empty()) badsection(lead + why);
      if (seq_automatic == 1 && option == 0 && !generated) {
        if (table_made) checkreplacedletters();
        createsequenceribbonsface();
        generated = true;
      }
    } else if (k.key == "n_sequences:") {
      if (const std::string why = readfacesequencevalue(k, n_seq); !why.empty()) badsection(lead + why);
      if (!facesequencevalueword(k).empty()) n_seq_line = at;
    } else if (k.key == "len_res:") {
      // accepted without effect
    } else if (k.key == "max_residues:") {
      readmaxresidues(k, lead);
    } else if (k.key == kStencilHeader) {
      readstencilblock(max_res2edges);
    }
  }
}

// "max_residues:" of an open block of a design that is read, not generated
// (`lead` names its line): the face count and the width checked, then the
// face lines after it. A face count other than the mesh's names the line of
// n_sequences:.
void treading::readmaxresidues(const tfacesequencekey& k, const std::string& lead) {
  // A key line with nothing after its colon keeps the setting it had: the
  // face lines follow the line that gives the width.
  if (!block_open || seq_automatic != 0 || generated || facesequencevalueword(k).empty()) return;
  if (const std::string why = readfacesequencevalue(k, max_res); !why.empty()) badsection(lead + why);
  if (n_seq < 0) badsection("n_sequences:");
  if (n_seq != n_faces_mesh) badsection(kit::configure_line_lead(n_seq_line) + std::string(kWrongNumber));
  if (max_res < 0) badsection("max_residues:");
  cage.max_res_faces = max_res;
  readfacelines();
  block_open = false;
}

// "FACES_STENCIL_SEQUENCES:" of a design that is read, not generated: the
// stencil lines after it make the records (option 0) or give their longest
// double-strand segment (option 1); once per reading.
void treading::readstencilblock(int32_t* max_res2edges) {
  if (!stencil_armed || seq_automatic != 0 || generated) return;
  stencil_armed = false;
  if (option == 0) {
    if (!table_made) badsection("max_residues:");
    if (n_seq != n_faces_mesh) badsection(kit::configure_line_lead(n_seq_line) + std::string(kWrongNumber));
    readribbonsface();
  } else if (option == 1) {
    const int32_t longest = getmaxres2edges();
    if (max_res2edges != nullptr) *max_res2edges = longest;
  }
}

// Face lines (the table): the characters strictly between the first and the
// last '/' of each line, one per column; n_seq lines.
void treading::readfacelines() {
  genericfunctions::allocatecmatrix(table, 1, n_seq, max_res);
  table.fill('O');
  genericfunctions::allocatearr_i(row_letters, n_seq);
  row_line.assign(static_cast<size_t>(n_seq), 0);
  reading_kind = kFaceLines;
  for (int32_t r = 1; r <= n_seq; ++r) {
    size_t line_number = 0;
    const std::string& line = nextline(r, line_number);
    readfaceletters(r, line_number, line);
  }
  table_made = true;
}

// Face line r's letters into row r: every character between the slashes is
// one residue, so a blank there is refused, not counted.
void treading::readfaceletters(int32_t r, size_t line_number, const std::string& line) {
  const std::string where = facelinetext(r, line_number);
  const size_t first = line.find('/');
  const size_t last = line.rfind('/');
  if (first == std::string::npos || last == first)
    badsection(where + ": its letters need a '/' before and after them.");
  const int32_t n = static_cast<int32_t>(last - first - 1);
  for (int32_t c = 1; c <= n; ++c) {
    const char letter = line[first + static_cast<size_t>(c)];
    if (letter == ' ' || letter == '\t') {
      badsection(where + ": a blank inside the sequence of face " + std::to_string(r) + ", at position " +
                 std::to_string(c) + ".");
    }
  }
  if (n > max_res) {
    badsection(where + " has " + std::to_string(n) + " letters, more than 'max_residues:' " + std::to_string(max_res) +
               ".");
  }
  for (int32_t c = 1; c <= n; ++c) table(r, c) = line[first + static_cast<size_t>(c)];
  row_letters(r) = n;
  row_line[static_cast<size_t>(r - 1)] = line_number;
}

// The letters of the face lines read before a "seq_automatic: 1": with no
// stencil lines read, each is judged alone, a base or the '*' of random
// bases.
void treading::checkreplacedletters() const {
  for (int32_t r = 1; r <= n_seq; ++r) {
    for (int32_t c = 1; c <= row_letters(r); ++c) {
      const char letter = table(r, c);
      if (isbase(letter) || letter == '*') continue;
      badsection(facelinetext(r, row_line[static_cast<size_t>(r - 1)]) + ", position " + std::to_string(c) + ": '" +
                 std::string(1, letter) + "' is not A, T, C, G or *.");
    }
  }
}

// Stencil lines: each is checked whole (syntax, its face, its width, its
// letters) before any record of it is made.
void treading::readribbonsface() {
  kit::ArrayL mask;
  genericfunctions::allocatelarray(mask, n_faces_mesh, true);
  startstencilcounts();
  reading_kind = kStencilLines;
  int32_t expected = 1;  // residues run on by one from 1
  std::vector<tstencilsegment> segs;
  for (int32_t i = 1; i <= n_seq; ++i) {
    size_t line_number = 0;
    const std::string& line = nextline(i, line_number);
    const std::string where = stenciltext(i, line_number);
    if (!splitstencilline(line, segs)) badsection(where + ": it needs two '/'.");
    checkstencilsyntax(where, segs, expected);
    const int32_t face = takefreeface(where, static_cast<int32_t>(segs.size()), mask);
    checkstencilwidth(where, segs);
    checkfaceletters(face, line_number, segs);
    makestencilrecords(face, line_number, segs);
  }
  cage.n_residues = cage.n_residues_ds + cage.n_residues_ss;
}

// The counts the stencil lines add up, from nothing.
void treading::startstencilcounts() {
  tpolyhedra& p = cage;
  p.n_residues = 0;
  p.n_residues_ds = 0;
  p.n_residues_ss = 0;
  p.n_linkers = 0;
  p.max_res2edge = 0;
  p.n_faces = n_seq;
}

// A stencil line's syntax: segments "DS" and "SS" in turn, an even number
// of them, each with a readable range that starts where the one before
// ended (expected, carried from line to line).
void treading::checkstencilsyntax(const std::string& where, const std::vector<tstencilsegment>& segs,
                                  int32_t& expected) const {
  const int32_t s = static_cast<int32_t>(segs.size());
  for (int32_t j = 1; j <= s; ++j) {
    const char* want = j % 2 == 1 ? "DS" : "SS";
    if (segs[j - 1].kind != want) {
      badsection(where + ": segment " + std::to_string(j) + " is '" + segs[j - 1].kind + "', expected '" + want +
                 "'.");
    }
  }
  if (s % 2 != 0) badsection(where + ": it has an odd number of segments (" + std::to_string(s) + ").");
  for (int32_t j = 1; j <= s; ++j) {
    const tstencilsegment& g = segs[j - 1];
    const std::string seg = where + ": segment " + std::to_string(j);
    if (!g.has_range) badsection(seg + ", '" + g.text + "': " + g.fault + ".");
    if (g.res_end < g.res_0) badsection(seg + " ends before it starts.");
    if (g.res_0 != expected) {
      badsection(seg + " starts at residue " + std::to_string(g.res_0) + ", expected " + std::to_string(expected) +
                 ".");
    }
    expected = g.res_end + 1;
  }
}

// A stencil line's face: the first one still free (mask) with one border
// per two segments.
int32_t treading::takefreeface(const std::string& where, int32_t n_segments, kit::ArrayL& mask) const {
  const int32_t n_borders = n_segments / 2;
  int32_t face = 0;
  cshape::get_face4border(cage.o_shape, n_borders, face, mask);
  if (face == 0) {
    badsection(where + " has " + std::to_string(n_segments) +
               " segments, but no remaining face of the polyhedron has " + std::to_string(n_borders) + " borders.");
  }
  return face;
}

// A stencil line's width: its residues fit a face line.
void treading::checkstencilwidth(const std::string& where, const std::vector<tstencilsegment>& segs) const {
  const int32_t total = segs.back().res_end - segs.front().res_0 + 1;
  if (total > max_res) {
    badsection(where + " needs " + std::to_string(total) + " letters, more than 'max_residues:' " +
               std::to_string(max_res) + ".");
  }
}

// The letters of the face's segments, from the row of the face's number: a
// base for each residue, or '*' (random bases) from a segment's first one;
// and no letter beyond the residues of its stencil line, which the rewrite
// would drop.
void treading::checkfaceletters(int32_t face, size_t stencil_line, const std::vector<tstencilsegment>& segs) const {
  const std::string where = facelinetext(face, row_line[static_cast<size_t>(face - 1)]);
  const int32_t f0 = segs.front().res_0;
  for (const auto& g : segs) {
    const bool random = table(face, g.res_0 - f0 + 1) == '*';
    for (int32_t res = g.res_0; res <= g.res_end; ++res) {
      const int32_t col = res - f0 + 1;
      if (col > row_letters(face)) {
        badsection(where + " is too short: no letter for residue " + std::to_string(res) + ".");
      }
      const char c = table(face, col);
      if (c == 'O' || (!random && !isbase(c))) {
        badsection(where + ", residue " + std::to_string(res) + ": '" + std::string(1, c) + "' is not A, T, C or G.");
      }
    }
  }
  const int32_t residues = segs.back().res_end - f0 + 1;
  if (row_letters(face) > residues) {
    badsection(where + " has " + std::to_string(row_letters(face)) + " letters, more than the " +
               std::to_string(residues) + " residues its stencil line (line " + std::to_string(stencil_line) +
               ") gives, " + std::to_string(f0) + " to " + std::to_string(segs.back().res_end) + ".");
  }
}

// The records of a checked stencil line (line_number in the file): each
// double strand on its border edge, each linker at the corner after it, in
// the face's border order. A linker segment of another length than
// len_linkers: stops the run naming the line.
void treading::makestencilrecords(int32_t face, size_t line_number, const std::vector<tstencilsegment>& segs) {
  tpolyhedra& p = cage;
  kit::ArrayI4 edges, vertices;
  cshape::get_list_edges_face(p.o_shape, face, edges);
  cshape::get_list_vertices_face(p.o_shape, face, vertices);
  const int32_t s = static_cast<int32_t>(segs.size());
  const int32_t n = edges.length();
  kit::check(n == s / 2 && vertices.length() == n, "a face's border lists match its border count");
  const int32_t f0 = segs.front().res_0;
  int32_t k = 0;
  int32_t prev = segs.back().res_end;
  for (int32_t j = 1; j <= s; ++j) {
    const tstencilsegment& g = segs[j - 1];
    const int32_t next = j < s ? segs[j].res_0 : segs.front().res_0;
    const int32_t len = g.length();
    kit::ArrayC letters;
    genericfunctions::allocatecarray(letters, 1, len);
    for (int32_t c = 1; c <= len; ++c) letters(c) = table(face, g.res_0 - f0 + c);
    if (j % 2 == 1) {
      ++k;
      p.n_residues_ds += len;
      p.max_res2edge = std::max(p.max_res2edge, len);
      insertinfostructures2edge(p, edges(k), g.res_0, g.res_end, prev, next, letters, face, vertices(k),
                                vertices(k % n + 1), false, draw);
      insert_info2face(p, face, edges(k), 1, len, g.res_0, g.res_end);
    } else {
      p.n_linkers += 1;
      p.n_residues_ss += len;
      if (len != p.num_linkers_def)
        badsection(kit::configure_line_lead(line_number) +
                   " Value of len_linkers: is incompatible with the sequence provided. ");
      int32_t linker = 0;
      insertinfostructures2linker(p, edges(k), edges(k % n + 1), g.res_0, g.res_end, prev, next, letters, &linker,
                                  face, draw, &template_length);
      insert_info2face(p, face, linker, 2, len, g.res_0, g.res_end);
    }
    prev = g.res_end;
  }
}

// The longest double-strand segment of the next n_seq stencil lines (none
// before "n_sequences:").
int32_t treading::getmaxres2edges() {
  int32_t longest = 0;
  std::vector<tstencilsegment> segs;
  reading_kind = kStencilLines;
  for (int32_t i = 1; i <= n_seq; ++i) {
    size_t line_number = 0;
    splitstencilline(nextline(i, line_number), segs);
    for (const auto& g : segs)
      if (g.kind == "DS" && g.has_range) longest = std::max(longest, g.length());
  }
  return longest;
}

// The generated design: face by face, corner by corner, the double strand on
// the border edge and then the linker at the corner after it, with random
// letters; the second face of an edge takes the complement of the first.
void treading::createsequenceribbonsface() {
  tpolyhedra& p = cage;
  p.n_edges = n_edges_mesh;
  p.n_faces = n_faces_mesh;
  p.n_linkers = 2 * n_edges_mesh;
  p.n_residues = 0;
  p.n_residues_ds = 0;
  p.n_residues_ss = 0;
  p.max_res_faces = 0;
  const int32_t nld = p.num_linkers_def;
  int32_t c = 0;
  for (int32_t f = 1; f <= n_faces_mesh; ++f) {
    int32_t n_borders = 0, first_edge = 0, reference = 0;
    cshape::Position normal{};
    cshape::get_info_face(p.o_shape, f, n_borders, first_edge, normal, reference);
    kit::ArrayI4 edges, vertices;
    cshape::get_list_edges_face(p.o_shape, f, edges);
    cshape::get_list_vertices_face(p.o_shape, f, vertices);
    const int32_t n = edges.length();
    int32_t t = 0;
    int32_t f0 = 0;
    for (int32_t k = 1; k <= n; ++k) {
      cshape::Position a{}, b{};
      double length = 0.0;
      cshape::get_info_edge(p.o_shape, edges(k), a, b, length);
      const int32_t n_bp = std::max(1, static_cast<int32_t>(designbasepairs(length, p.factor_occup, nld)));
      t += n_bp;
      const int32_t a_ds = c + 1;
      const int32_t b_ds = c + n_bp;
      const int32_t prev_ds = k == 1 ? -1 : c;
      c = b_ds;
      if (k == 1) f0 = a_ds;
      kit::ArrayC letters;
      genericfunctions::allocatecarray(letters, 1, n_bp);
      letters.fill('*');
      p.n_residues_ds += n_bp;
      insertinfostructures2edge(p, edges(k), a_ds, b_ds, prev_ds, b_ds + 1, letters, f, vertices(k),
                                vertices(k % n + 1), true, draw);
      insert_info2face(p, f, edges(k), 1, n_bp, a_ds, b_ds);

      const int32_t a_ss = b_ds + 1;
      const int32_t b_ss = b_ds + nld;
      const int32_t next_ss = k == n ? f0 : b_ss + 1;
      c = b_ss;
      genericfunctions::allocatecarray(letters, 1, nld);
      letters.fill('*');
      t += nld;
      p.n_residues_ss += nld;
      int32_t linker = 0;
      insertinfostructures2linker(p, edges(k), edges(k % n + 1), a_ss, b_ss, b_ds, next_ss, letters, &linker, f, draw,
                                  &template_length);
      insert_info2face(p, f, linker, 2, nld, a_ss, b_ss);
    }
    if (n > 0) insertinforesstructures2edge(p, edges(1), c);
    p.max_res_faces = std::max(p.max_res_faces, t);
  }
  p.n_residues = p.n_residues_ds + p.n_residues_ss;
}

// The records a reading must leave: a record for every face of the mesh, both
// strands on every edge, a linker at every corner.
void checkcomplete(const tpolyhedra& p, int32_t n_faces, int32_t n_edges) {
  for (int32_t f = 1; f <= n_faces; ++f)
    kit::check(p.list_structure_face.find(f) != nullptr, "every face has its record");
  for (int32_t e = 1; e <= n_edges; ++e) {
    const tstructure_edge* r = p.list_structures_edge.find(e);
    kit::check(r != nullptr && r->e_dna.link_face_bseq != 0.0, "every edge has both strands");
  }
  kit::check(p.n_linkers == 2 * n_edges && p.list_linker.size() == 2 * n_edges, "a linker at every corner");
}

// Stops the run when the section made from the records could not be written
// back: a number too wide for its column (sequencesection reports it). The
// lines themselves are not needed here.
void stop_unless_section_rewritable(const tpolyhedra& p) { (void)sequencesection(p); }

}  // namespace

double designbasepairs(double edge_length, double occupation, int32_t linker_length) {
  const double rise = static_cast<double>(kDesignRise);
  return std::floor(edge_length * occupation / rise - linker_length - 1);
}

double soundedgelength(double occupation, int32_t linker_length) {
  return (linker_length + 2) * static_cast<double>(kDesignRise) / occupation;
}

bool generateddesignsound(const cshape::tshape& o_shape, double occupation, int32_t linker_length) {
  double shortest = 0.0;
  cshape::get_min_length_edges(o_shape, shortest);
  return designbasepairs(shortest, occupation, linker_length) >= 1.0;
}

double smallestsoundradius(int32_t num_shape, double occupation, int32_t linker_length) {
  tpolyhedra unit;
  newpolyhedra(unit, num_shape, 1.0);
  double unit_edge = 0.0;
  cshape::get_min_length_edges(unit.o_shape, unit_edge);
  if (!(occupation > 0.0) || !(unit_edge > 0.0)) return 0.0;
  return soundedgelength(occupation, linker_length) / unit_edge;
}

bool facesequencesgenerated() {
  const auto lines = kit::openconfigure();
  if (!lines) return false;
  const kit::ReadingEncoding reading(kit::kConfigureFile, kit::file_encoding_of(*lines));
  // As the reader takes the key: a value that is no switch stops the run.
  std::string why;
  const size_t at = generatingline(*lines, why);
  if (!why.empty()) badsection(why);
  return at != 0;
}

void readloadsequenceface(tpolyhedra& o_polyhedra, std::optional<int32_t> in_option, int32_t* max_res2edges,
                          const genericfunctions::DeviateSource* draw, tgenerateddesign generated) {
  kit::check(o_polyhedra.list_structures_edge.empty() && o_polyhedra.list_linker.empty() &&
                 o_polyhedra.list_structure_face.empty(),
             "the face sequences are read into a cage without structure records");
  const auto lines = kit::openconfigure();
  if (!lines) {
    errormensagenspolyhedra(1, kit::fixed(kit::kConfigureFile, kit::kFileNameLen));
    kit::stopconfigureunopenable();
  }
  const kit::ReadingEncoding reading(kit::kConfigureFile, kit::file_encoding_of(*lines));
  treading r(o_polyhedra, *lines, draw);
  r.option = in_option.value_or(0);
  int32_t shape = 0, n_vertexs = 0;
  std::string name;
  cshape::get_info_shape(o_polyhedra.o_shape, shape, n_vertexs, r.n_edges_mesh, r.n_faces_mesh, name);
  r.design = finddesign(*lines);
  if (r.option == 0) r.checkdesignplace();
  r.readkeys(max_res2edges);
  if (r.option != 0) return;
  if (r.generated && generated == tgenerateddesign::written) writesequence(o_polyhedra);
  if (o_polyhedra.list_structure_face.empty() && r.table_made && r.n_seq > 0) {
    errormensagenspolyhedra(4, "FACES_STENCIL_SEQUENCES: is missing from 'configure.dat': the " +
                                   std::to_string(r.n_seq) + " face lines (lines " +
                                   std::to_string(r.row_line.front()) + " to " + std::to_string(r.row_line.back()) +
                                   ") have no stencil lines.");
  }
  if (o_polyhedra.list_structure_face.empty()) {
    errormensagenspolyhedra(4,
                            "No face sequences in 'configure.dat': the section 'FACES_SEQUENCES:' is missing or "
                            "describes no face.");
  }
  if (!r.generated) r.checkuntakenlines();
  checkcomplete(o_polyhedra, r.n_faces_mesh, r.n_edges_mesh);
  // The run ends by rewriting the section: a number its columns cannot hold
  // stops the run now, before the fit.
  if (!r.generated) stop_unless_section_rewritable(o_polyhedra);
}

}  // namespace polyhedra
