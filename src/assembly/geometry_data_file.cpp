#include "assembly/geometry_data_file.hpp"

#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

#include "assembly/facesequence_lines.hpp"
#include "assembly/queries.hpp"
#include "cage/errormensagenspolyhedra.hpp"
#include "cage/pdb_files.hpp"
#include "mesh/shape.hpp"
#include "runtime/files.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/text.hpp"
#include "util/allocation.hpp"

namespace polyhedra {

namespace {

using kit::fmt::I;

// What the blocks can hold and still be read back: three-column counts,
// and sequence lines within the reader's 500 columns.
constexpr int32_t kMaxCount3 = 999;
constexpr int32_t kMaxEdges = kMaxCount3 / 2;
constexpr size_t kKeyColumns = 50;
// A count is read from the eight characters after its key's colon.
constexpr size_t kValueWindow = 8;
constexpr size_t kSequenceColumns = 500;
constexpr int32_t kEdgeFirstLetter = 25;
constexpr int32_t kLinkerFirstLetter = 27;
constexpr int32_t kMaxEdgeLetters = static_cast<int32_t>(kSequenceColumns) - (kEdgeFirstLetter - 1);
constexpr int32_t kMaxLinkerLetters = static_cast<int32_t>(kSequenceColumns) - (kLinkerFirstLetter - 1);

[[noreturn]] void badwrite(const std::string& what) {
  errormensagenspolyhedra(4, "write_data_structure - " + std::string(kGeometryDataFile) + ": " + what);
  kit::check_failed("code 4 returned");  // not reached: code 4 ends the run
}

[[noreturn]] void badread(size_t line_no, const std::string& what) {
  errormensagenspolyhedra(
      4, "readsequence - " + std::string(kGeometryDataFile) + ", line " + std::to_string(line_no) + ": " + what);
  kit::check_failed("code 4 returned");  // not reached: code 4 ends the run
}

// The letters of a sequence without its fillers.
std::string lettersof(const kit::ArrayC& seq) {
  std::string s;
  for (int32_t i = 1; i <= seq.length(); ++i)
    if (seq(i) != 'O') s.push_back(seq(i));
  return s;
}

// Strand B's letters at the places where strand A has a letter.
std::string partnerletters(const kit::ArrayC& seq_a, const kit::ArrayC& seq_b) {
  std::string s;
  for (int32_t i = 1; i <= seq_a.length(); ++i)
    if (seq_a(i) != 'O' && i <= seq_b.length()) s.push_back(seq_b(i));
  return s;
}

void appendrows(kit::MatrixR8& table, int32_t& row, const kit::MatrixR8& rows) {
  for (int32_t i = 1; i <= rows.rows(); ++i) {
    ++row;
    for (int c = 1; c <= 3; ++c) table(row, c) = rows(i, c);
  }
}

// The file's lines and the next one to read.
struct tdatalines {
  std::vector<std::string> lines;
  size_t at = 0;
};

// Where a block's sequence lines keep "DNA A", the letter count and the
// first letter (1-based columns).
struct tsequencecolumns {
  size_t dna_a;
  size_t count;
  size_t first_letter;
};

// Rows 1 to n_seq of in_matrix from the next n_seq lines: 'O' everywhere,
// then each line with "DNA A" in its place gives its letters from column 1
// on. The file may end first; the remaining rows keep their fillers.
void readsequencelines(tdatalines& file, kit::MatrixC& in_matrix, int32_t n_seq, const tsequencecolumns& cols,
                       std::string_view width_key) {
  in_matrix.fill('O');
  const int32_t width = in_matrix.cols();
  for (int32_t k = 1; k <= n_seq && file.at < file.lines.size(); ++k) {
    const size_t line_no = file.at + 1;
    const std::string line = kit::fixed(file.lines[file.at++], kSequenceColumns);
    if (line.compare(cols.dna_a - 1, 5, "DNA A") != 0) continue;
    int32_t n = 0;
    if (!readfreeinteger(std::string_view(line).substr(cols.count - 1, 4), n))
      badread(line_no, "the letter count is not an integer.");
    if (n < 0) badread(line_no, "the letter count " + std::to_string(n) + " is negative.");
    if (n > width)
      badread(line_no,
              std::to_string(n) + " letters; " + std::string(width_key) + " allows " + std::to_string(width) + ".");
    if (cols.first_letter - 1 + static_cast<size_t>(n) > kSequenceColumns)
      badread(line_no, std::to_string(n) + " letters from column " + std::to_string(cols.first_letter) +
                           " pass column " + std::to_string(kSequenceColumns) + ".");
    for (int32_t j = 1; j <= n; ++j) in_matrix(k, j) = line[cols.first_letter - 2 + static_cast<size_t>(j)];
  }
}

void readdssequence(tdatalines& file, kit::MatrixC& in_matrix, int32_t n_seq) {
  readsequencelines(file, in_matrix, n_seq, {12, 18, kEdgeFirstLetter}, "max_residues_ds:");
}

void readsssequence(tdatalines& file, kit::MatrixC& in_matrix, int32_t n_seq) {
  readsequencelines(file, in_matrix, n_seq, {14, 20, kLinkerFirstLetter}, "max_residues_ss:");
}

// One block's keys and state while the file is read.
struct tblockreading {
  const char* flag_key;
  const char* rows_key;
  const char* width_key;
  void (*readlines)(tdatalines&, kit::MatrixC&, int32_t);
  kit::MatrixC& table;
  int32_t& width;
  bool flag = false;
  std::optional<int32_t> rows;
};

int32_t readcount(std::string_view value, size_t line_no, std::string_view key) {
  int32_t v = 0;
  if (!readfreeinteger(value, v)) badread(line_no, "the value of " + std::string(key) + " is not an integer.");
  if (v < 0) badread(line_no, "the value of " + std::string(key) + " is negative.");
  return v;
}

int32_t lettercount(const kit::MatrixC& m) {
  int32_t n = 0;
  for (int32_t i = 1; i <= m.rows(); ++i)
    for (int32_t j = 1; j <= m.cols(); ++j)
      if (m(i, j) != 'O') ++n;
  return n;
}

}  // namespace

void get_structures4edge(const tpolyhedra& o_polyhedra, int32_t num_edge, kit::MatrixR8& abase, kit::MatrixR8& bbase,
                         kit::ArrayC* seq_a, kit::ArrayC* seq_b) {
  const tstructure_edge* e = o_polyhedra.list_structures_edge.find(num_edge);
  if (e == nullptr) return;
  const kit::MatrixR8& a = e->e_dna.abase;
  const kit::MatrixR8& b = e->e_dna.bbase;
  const int32_t n = a.rows();
  if (!abase.try_allocate({n, 3}) || !bbase.try_allocate({n, 3}))
    kit::stop_saying("*** Not enough memory - aux:  get_structures4edge  ***");
  for (int32_t i = 1; i <= n; ++i)
    for (int c = 1; c <= 3; ++c) {
      abase(i, c) = a(i, c);
      bbase(i, c) = b(i, c);
    }
  if (seq_a == nullptr || seq_b == nullptr) return;
  const kit::ArrayC& sa = e->e_dna.asequence;
  const kit::ArrayC& sb = e->e_dna.bsequence;
  if (!seq_a->try_allocate({sa.length()}) || !seq_b->try_allocate({sa.length()}))
    errormensagenspolyhedra(2, "get_structures4edge");
  for (int32_t i = 1; i <= sa.length(); ++i) {
    (*seq_a)(i) = sa(i);
    (*seq_b)(i) = i <= sb.length() ? sb(i) : ' ';
  }
}

namespace {

// The counts the blocks' three columns must hold: the edges (and twice as
// many linkers) and both widths.
void check_block_counts(const tpolyhedra& p, int32_t n_edges) {
  if (n_edges > kMaxEdges)
    badwrite(std::to_string(n_edges) + " edges; the blocks hold at most " + std::to_string(kMaxEdges) + ".");
  if (p.max_res_edges > kMaxCount3)
    badwrite("max_residues_ds: " + std::to_string(p.max_res_edges) + " is wider than " + std::to_string(kMaxCount3) +
             ".");
  if (p.max_res_linkers > kMaxCount3)
    badwrite("max_residues_ss: " + std::to_string(p.max_res_linkers) + " is wider than " +
             std::to_string(kMaxCount3) + ".");
}

// The DS block's line of every edge, and the strand beads of every edge
// (edge e at e - 1) for the bead file.
struct tedgeblock {
  std::vector<std::string> lines;
  std::vector<kit::MatrixR8> abases, bbases;
  int32_t strand_beads = 0;
};

tedgeblock edge_block(const tpolyhedra& p, int32_t n_edges) {
  tedgeblock block;
  block.abases.resize(static_cast<size_t>(n_edges));
  block.bbases.resize(static_cast<size_t>(n_edges));
  for (int32_t e = 1; e <= n_edges; ++e) {
    kit::ArrayC seq_a, seq_b;
    kit::MatrixR8& ab = block.abases[static_cast<size_t>(e - 1)];
    kit::MatrixR8& bb = block.bbases[static_cast<size_t>(e - 1)];
    get_structures4edge(p, e, ab, bb, &seq_a, &seq_b);
    block.strand_beads += ab.rows() + bb.rows();
    const std::string a = lettersof(seq_a);
    if (static_cast<int32_t>(a.size()) > kMaxEdgeLetters)
      badwrite("edge " + std::to_string(e) + " has " + std::to_string(a.size()) + " letters; an edge line holds " +
               std::to_string(kMaxEdgeLetters) + ".");
    const std::string b = partnerletters(seq_a, seq_b);
    const int32_t n = static_cast<int32_t>(a.size());
    block.lines.push_back("edge: " + I(e, 4) + " DNA A(" + I(n, 4) + ") /" + a + "/ DNA B(" + I(n, 4) + ") /" + b +
                          "/");
  }
  return block;
}

// The SS block's line of every linker, two at each edge.
std::vector<std::string> linker_block(const tpolyhedra& p, int32_t n_edges) {
  std::vector<std::string> lines;
  for (int32_t k = 1; k <= 2 * n_edges; ++k) {
    kit::ArrayC seq;
    getsequencelinkers(p, k, seq);
    const std::string a = lettersof(seq);
    if (static_cast<int32_t>(a.size()) > kMaxLinkerLetters)
      badwrite("linker " + std::to_string(k) + " has " + std::to_string(a.size()) + " letters; a linker line holds " +
               std::to_string(kMaxLinkerLetters) + ".");
    lines.push_back("linker: " + I(k, 4) + " DNA A(" + I(static_cast<int32_t>(a.size()), 4) + ") /" + a + "/");
  }
  return lines;
}

// The bead file: strand beads edge by edge, then the balls front first
// (taken off the ball list). `title` receives its name padded.
void write_bead_file(tpolyhedra& p, const tedgeblock& edges, std::string& title) {
  kit::MatrixR8 position3d_linkers, position3d_pdb;
  const int32_t n_balls = p.list_balls.size();
  genericfunctions::allocatematrix(position3d_linkers, n_balls, 3);
  genericfunctions::allocatematrix(position3d_pdb, edges.strand_beads + n_balls, 3);
  int32_t row = 0;
  for (size_t e = 0; e < edges.abases.size(); ++e) {
    appendrows(position3d_pdb, row, edges.abases[e]);
    appendrows(position3d_pdb, row, edges.bbases[e]);
  }
  getdelete_position_ball(p, position3d_linkers);
  appendrows(position3d_pdb, row, position3d_linkers);
  title = kit::fixed(kShapeControlFile, kit::kFileNameLen);
  write_polyhedra_pdb(position3d_pdb, title);
}

// The mesh dump and the two blocks, written once. `title` receives the
// file's name padded.
void write_geometry_file(const tpolyhedra& p, int32_t n_edges, const std::vector<std::string>& edge_lines,
                         const std::vector<std::string>& linker_lines, std::string& title) {
  title = kit::fixed(kGeometryDataFile, kit::kFileNameLen);
  std::ostringstream text;
  cshape::print_shapes(p.o_shape, text);
  auto line = [&text](const std::string& s) { text << s << '\n'; };
  line(" ");
  line("DS_SEQUENCES:");
  line("n_sequences_ds:" + I(n_edges, 3));
  line("len_res_ds:  1");
  line("max_residues_ds:" + I(p.max_res_edges, 3));
  for (const std::string& s : edge_lines) line(s);
  line(" ");
  line("SS_SEQUENCES:");
  line("n_sequences_ss:" + I(2 * n_edges, 3));
  line("len_res_ss:  1");
  line("max_residues_ss:" + I(p.max_res_linkers, 3));
  for (const std::string& s : linker_lines) line(s);
  line(" ");
  line(" ");
  kit::rewrite_file(kGeometryDataFile, text.str());
}

}  // namespace

void write_data_structure(tpolyhedra& in_polyhedra, std::string& title) {
  int32_t iindex = 0, n_vertexs = 0, n_edges = 0, n_faces = 0;
  std::string name;
  cshape::get_info_shape(in_polyhedra.o_shape, iindex, n_vertexs, n_edges, n_faces, name);
  // Everything that must read back is checked before any file is written.
  check_block_counts(in_polyhedra, n_edges);
  const tedgeblock edges = edge_block(in_polyhedra, n_edges);
  const std::vector<std::string> linker_lines = linker_block(in_polyhedra, n_edges);
  write_bead_file(in_polyhedra, edges, title);
  write_geometry_file(in_polyhedra, n_edges, edges.lines, linker_lines, title);
}

void readsequence(tpolyhedra& o_polyhedra, kit::MatrixC& seq_ds, kit::MatrixC& seq_ss, int32_t* n_res_ds,
                  int32_t* n_res_ss) {
  std::optional<std::vector<std::string>> lines = kit::read_lines(kGeometryDataFile);
  if (!lines) {
    // Nothing to read; the file is not made.
    errormensagenspolyhedra(1, kit::fixed(kGeometryDataFile, kit::kFileNameLen));
    return;
  }
  tdatalines file{std::move(*lines), 0};
  tblockreading blocks[2] = {
      {"DS_SEQUENCES:", "n_sequences_ds:", "max_residues_ds:", readdssequence, seq_ds, o_polyhedra.max_res_edges, false,
       std::nullopt},
      {"SS_SEQUENCES:", "n_sequences_ss:", "max_residues_ss:", readsssequence, seq_ss, o_polyhedra.max_res_linkers,
       false, std::nullopt},
  };
  while (file.at < file.lines.size()) {
    const size_t line_no = file.at + 1;
    const std::string head = file.lines[file.at++].substr(0, kKeyColumns);
    const tfacesequencekey k = splitfacesequencekey(head);
    if (k.key.empty()) continue;
    const std::string_view key = k.key.substr(0, k.key.find_first_of(" ,/"));
    for (tblockreading& b : blocks) {
      if (key == b.flag_key) {
        b.flag = true;
      } else if (key == b.rows_key) {
        b.rows = readcount(k.rest.substr(0, kValueWindow), line_no, key);
      } else if (key == b.width_key && b.flag) {
        if (!b.rows) badread(line_no, std::string(key) + " comes without a readable " + b.rows_key + " before it.");
        const int32_t width = readcount(k.rest.substr(0, kValueWindow), line_no, key);
        b.width = width;
        genericfunctions::allocatecmatrix(b.table, 1, *b.rows, width);
        b.readlines(file, b.table, *b.rows);
        b.flag = false;
      }
    }
  }
  if (n_res_ds != nullptr) *n_res_ds = lettercount(seq_ds);
  if (n_res_ss != nullptr) *n_res_ss = lettercount(seq_ss);
}

}  // namespace polyhedra
