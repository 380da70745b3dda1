#include "cage/pdb_files.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "cage/errormensagenspolyhedra.hpp"
#include "runtime/files.hpp"
#include "runtime/format.hpp"
#include "runtime/read.hpp"
#include "runtime/stop.hpp"
#include "runtime/text.hpp"
#include "util/allocation.hpp"
#include "util/hybrid36.hpp"

namespace polyhedra {

namespace {

constexpr size_t kLineLen = 100;

std::string file_name(std::string_view title) { return std::string(kit::trim_trailing(title)); }

// Columns from..to (1-based, inclusive) of a line already padded to 100.
std::string_view cols(std::string_view line, size_t from, size_t to) { return line.substr(from - 1, to - from + 1); }

// One free-form number from a column window.
bool read_window(std::string_view window, int32_t& v) {
  kit::ListReader r(window);
  return r.get(v);
}
bool read_window(std::string_view window, float& v) {
  kit::ListReader r(window);
  return r.get(v);
}

// The atom of a padded ATOM line; returns the fault, or "" when every window
// reads. The serial window is read only when no serial is supplied.
std::string parse_atom(std::string_view line, tatom& a, std::optional<int32_t> serial) {
  a.rec_name = std::string(cols(line, 1, 6));
  if (serial)
    a.serial_number = *serial;
  else if (!read_window(cols(line, 7, 11), a.serial_number))
    return "serial number is not a number";
  a.atom_name = std::string(cols(line, 13, 16));
  a.alt_loc = std::string(cols(line, 17, 17));
  a.res_name = std::string(cols(line, 18, 20));
  a.chain_iden = std::string(cols(line, 22, 22));
  if (!read_window(cols(line, 23, 26), a.res_id)) return "residue number is not a number";
  a.res_icode = std::string(cols(line, 27, 27));
  if (!read_window(cols(line, 31, 38), a.position[0])) return "x is not a number";
  if (!read_window(cols(line, 39, 46), a.position[1])) return "y is not a number";
  if (!read_window(cols(line, 47, 54), a.position[2])) return "z is not a number";
  if (!read_window(cols(line, 55, 60), a.occupancy)) return "occupancy is not a number";
  if (!read_window(cols(line, 61, 66), a.temp_factor)) return "temperature factor is not a number";
  a.elem_symbol = std::string(cols(line, 77, 78));
  a.charge = std::string(cols(line, 79, 80));
  return "";
}

void link_in_front(tatom& head, tatom& atom) {
  atom.next = head.next;
  head.next = &atom;
}

}  // namespace

std::string pdbreportname(std::string_view name) {
  return name.size() < kit::kFileNameLen ? kit::fixed(name, kit::kFileNameLen) : std::string(name);
}

bool startpdbfile(std::string_view name) {
  const std::filesystem::path path{std::string(name)};
  std::error_code ec;
  // A directory of that name is never removed (an empty one would be).
  if (std::filesystem::is_directory(path, ec) || (std::filesystem::remove(path, ec), ec)) {
    errormensagenspolyhedra(1, pdbreportname(name));
    return false;
  }
  return true;
}

PdbAppendFile::PdbAppendFile(std::string_view name) : name_(name) {
  std::error_code ec;
  if (!std::filesystem::is_directory(name_, ec)) out_.open(name_, std::ios::out | std::ios::app | std::ios::binary);
  ok_ = out_.is_open() && out_.good();
  if (!ok_) errormensagenspolyhedra(1, pdbreportname(name_));
}

PdbAppendFile::~PdbAppendFile() {
  if (!out_.is_open()) return;
  out_.close();
  if (ok_ && out_.fail()) errormensagenspolyhedra(1, pdbreportname(name_));
}

void PdbAppendFile::line(std::string_view text) {
  if (!ok_) return;
  out_ << text << '\n';
}

std::string pdbatomline(const tatom& a, int32_t i_res) {
  namespace f = kit::fmt;
  // (A6,I5,1X,A4,A1,A3,1X,A1,I4,A1,3X,3F8.3,2F6.2,10X,A2,A2), blank-padded to 100
  std::string s;
  s.reserve(kLineLen);
  s += f::A(a.rec_name, 6);
  s += genericfunctions::hybrid36(a.serial_number, 5);
  s += ' ';
  s += f::A(a.atom_name, 4);
  s += f::A(a.alt_loc, 1);
  s += f::A(a.res_name, 3);
  s += ' ';
  s += f::A(a.chain_iden, 1);
  s += genericfunctions::hybrid36(i_res, 4);
  s += f::A(a.res_icode, 1);
  s += "   ";
  for (float c : a.position) s += f::F(c, 8, 3);
  s += f::F(a.occupancy, 6, 2);
  s += f::F(a.temp_factor, 6, 2);
  s += f::X(10);
  s += f::A(a.elem_symbol, 2);
  s += f::A(a.charge, 2);
  return kit::fixed(s, kLineLen);
}

std::string pdbconectline(const tlistconection& e) {
  std::string s = "CONECT" + genericfunctions::hybrid36(*e.serial_number, 5);
  for (const int32_t* p : {e.serial_number_conected_1, e.serial_number_conected_2, e.serial_number_conected_3,
                           e.serial_number_conected_4})
    if (p != nullptr) s += genericfunctions::hybrid36(*p, 5);
  return s;
}

std::vector<std::string> dnatemplatelines(const std::string& name) {
  auto raw = kit::read_lines(name);
  if (!raw) {
    errormensagenspolyhedra(1, pdbreportname(name));
    kit::stop("ERROR: File, " + name + ", with problems to be read.");
  }
  std::vector<std::string> lines;
  lines.reserve(raw->size());
  for (const auto& l : *raw) lines.push_back(kit::fixed(l, kLineLen));
  return lines;
}

void readpdbatom(tlistresatom& in_model_atom, std::string_view title, int32_t step) {
  tlistresatom& m = in_model_atom;
  const std::string name = file_name(title);
  const std::vector<std::string> lines = dnatemplatelines(name);

  if (m.res_aid.allocated() || m.res_bid.allocated()) destroylistresatom(m);

  // Count pass: a residue starts wherever the residue number changes.
  int32_t prev = 0, count_a = 0, count_b = 0;
  for (const auto& line : lines) {
    if (cols(line, 1, 6) != "ATOM  ") continue;
    const std::string_view window = cols(line, 23, 26);
    int32_t r = 0;
    if (!kit::trim_trailing(window).empty() && !read_window(window, r)) r = 0;
    if (r == prev) continue;
    prev = r;
    if (line[21] == 'A') ++count_a;
    if (line[21] == 'B') ++count_b;
  }

  if (!m.res_aid.try_allocate({count_a}) || !m.res_bid.try_allocate({count_b}))
    kit::check_failed("allocation of residue heads failed");
  genericfunctions::allocateiarray(m.n_atoms_in_ares, count_a);
  genericfunctions::allocateiarray(m.n_atoms_in_bres, count_b);
  m.n_ares = count_a;
  m.n_bres = count_b;
  m.n_total_atoms = 0;

  // Reading pass.
  int32_t offset = 0;
  for (size_t ln = 0; ln < lines.size(); ++ln) {
    const std::string& line = lines[ln];
    const std::string_view rec = cols(line, 1, 6);
    if (rec == "END   ") {
      if (step == 10) offset += step;
      continue;
    }
    if (rec != "ATOM  " || (line[21] != 'A' && line[21] != 'B')) continue;
    const bool strand_a = line[21] == 'A';
    auto fault = [&](const std::string& what) {
      errormensagenspolyhedra(4, "readPDBAtom - " + name + ", line " + std::to_string(ln + 1) + ": " + what);
    };
    tatom& atom = m.new_atom("insertAtom");
    const std::string bad = parse_atom(line, atom, std::nullopt);
    if (!bad.empty()) fault(bad);
    const int64_t index = static_cast<int64_t>(offset) + atom.res_id;
    if (index < 1 || index > (strand_a ? m.n_ares : m.n_bres)) fault("residue number out of range");
    const int32_t i = static_cast<int32_t>(index);
    link_in_front(strand_a ? m.res_aid(i) : m.res_bid(i), atom);
    int32_t& count = strand_a ? m.n_atoms_in_ares(i) : m.n_atoms_in_bres(i);
    count = count + 1;
    m.n_total_atoms = m.n_total_atoms + 1;
  }
}

void insertatom(tlistresatom& owner, tatom& in_res_id, std::string_view in_buffer,
                std::optional<int32_t> serial_number) {
  tatom& atom = owner.new_atom("insertAtom");
  const std::string bad = parse_atom(kit::fixed(in_buffer, kLineLen), atom, serial_number);
  if (!bad.empty()) errormensagenspolyhedra(4, "insertAtom - " + bad);
  link_in_front(in_res_id, atom);
}

void printresatom(tatom& in_atom, int32_t n_atoms, int32_t i_res, int32_t& i_serial_number, PdbAppendFile& file) {
  int32_t written = 0;
  for (tatom* p = in_atom.next; p != nullptr && written < n_atoms; p = p->next) {
    ++written;
    i_serial_number = i_serial_number + 1;
    p->serial_number = i_serial_number;
    file.line(pdbatomline(*p, i_res));
  }
}

void printresatom(tatom& in_atom, int32_t n_atoms, int32_t i_res, int32_t& i_serial_number, std::string_view title) {
  PdbAppendFile file(file_name(title));
  if (!file.ok()) return;
  printresatom(in_atom, n_atoms, i_res, i_serial_number, file);
}

void printconections(const tlistconection* head, PdbAppendFile& file) {
  if (head == nullptr) return;
  for (const tlistconection* e = head->next; e != nullptr; e = e->next) file.line(pdbconectline(*e));
}

void printconections(const tlistconection* head, std::string_view title) {
  PdbAppendFile file(file_name(title));
  if (!file.ok()) return;
  printconections(head, file);
}

void printresrange(ArrayAtom& heads, kit::ArrayI4& counts, int32_t first, int32_t last, int32_t& i_serial_number,
                   PdbAppendFile& file) {
  if (last < 1) return;
  const int32_t dir = first <= last ? 1 : -1;
  for (int32_t i = first;; i += dir) {
    if (counts(i) >= 1) printresatom(heads(i), counts(i), i, i_serial_number, file);
    if (i == last) break;
  }
}

void printpdbatom(tlistresatom& in_model_atom, std::optional<std::string_view> in_title, int32_t* serial_atom,
                  std::optional<int32_t> in_res_0_a, std::optional<int32_t> in_res_end_a,
                  std::optional<int32_t> in_res_0_b, std::optional<int32_t> in_res_end_b,
                  std::optional<bool> in_print_conections) {
  tlistresatom& m = in_model_atom;
  const std::string name = in_title ? file_name(*in_title) : std::string("teste3.pdb");
  if (!in_title || serial_atom == nullptr) {
    if (!startpdbfile(name)) return;
  }
  PdbAppendFile file(name);
  if (!file.ok()) return;

  int32_t serial = serial_atom != nullptr ? *serial_atom : 0;
  const bool range_a = in_res_0_a && in_res_end_a;
  const bool range_b = range_a && in_res_0_b && in_res_end_b;
  const int32_t a0 = range_a ? *in_res_0_a : 1;
  const int32_t a_end = range_a ? *in_res_end_a : m.n_ares;
  const int32_t b0 = range_b ? *in_res_0_b : 1;
  const int32_t b_end = range_b ? *in_res_end_b : m.n_bres;

  printresrange(m.res_aid, m.n_atoms_in_ares, a0, a_end, serial, file);
  printresrange(m.res_bid, m.n_atoms_in_bres, b0, b_end, serial, file);

  if (serial_atom != nullptr) *serial_atom = serial;
  if (in_print_conections.value_or(true)) printconections(m.listconections, file);
}

void printpdbchar(std::string_view buffer, std::string_view title) {
  PdbAppendFile file(file_name(title));
  file.line(kit::fixed(buffer, kLineLen));
}

void printbuffer(std::string_view in_buffer, std::string_view title) {
  const std::string line = kit::fixed(in_buffer, kLineLen);
  PdbAppendFile file(file_name(title));
  if (cols(line, 1, 6) != "ATOM  ") {
    file.line(line);
    return;
  }
  float z = 0.0f;
  kit::check(read_window(cols(line, 47, 54), z), "printbuffer: z of an ATOM line is not a number");
  const float mirrored = 1.152f - z;
  file.line(std::string(cols(line, 1, 46)) + kit::fmt::F(mirrored, 8, 3) + std::string(cols(line, 55, 100)));
}

void write_polyhedra_pdb(const kit::MatrixR8& allballs, std::optional<std::string_view> in_title) {
  const std::string name = in_title ? file_name(*in_title) : std::string("positions.pdb");
  const int32_t n_cols = allballs.cols();
  kit::check(n_cols % 3 == 0, "write_polyhedra_pdb: the number of columns must be a multiple of 3");
  std::error_code ec;
  std::ofstream out;
  if (!std::filesystem::is_directory(name, ec))
    out.open(name, std::ios::out | std::ios::trunc | std::ios::binary);
  if (!out.is_open()) {
    errormensagenspolyhedra(1, pdbreportname(name));
    return;
  }
  namespace f = kit::fmt;
  const int32_t rows = std::min(allballs.rows(), 99999);
  for (int32_t j = 1; j <= n_cols; j += 3) {
    for (int32_t i = 1; i <= rows; ++i) {
      out << "ATOM  " << f::I(i, 5) << "  P    DA A" << f::I(i, 4) << "    " << f::F(allballs(i, j), 8, 3)
          << f::F(allballs(i, j + 1), 8, 3) << f::F(allballs(i, j + 2), 8, 3) << "  1.00  1.00           P\n";
    }
    out << "TER \n";
  }
  out.close();
  if (out.fail()) errormensagenspolyhedra(1, pdbreportname(name));
}

void printpolypdbatomistic(tpolyhedra& in_polyhedra, std::optional<std::string_view> in_title) {
  const std::string name = in_title ? file_name(*in_title) : std::string("teste3.pdb");
  if (!startpdbfile(name)) return;
  PdbAppendFile file(name);
  if (!file.ok()) return;
  tlistresatom& m = in_polyhedra.res_model;
  int32_t serial = 0;
  kit::MatrixI4 ribbons;
  in_polyhedra.list_structure_face.for_each([&](tstructures_face& face) {
    getliststructuresfaceribbons(face, ribbons);
    for (int32_t r = 1; r <= face.n_ribbons; ++r)
      printresrange(m.res_aid, m.n_atoms_in_ares, ribbons(r, 3), ribbons(r, 4), serial, file);
    serial = serial + 1;
    const int32_t last_res = face.n_ribbons >= 1 ? ribbons(face.n_ribbons, 4) : 0;
    file.line(kit::fixed("TER   " + genericfunctions::hybrid36(serial, 5) + "      DA  A" +
                             genericfunctions::hybrid36(last_res, 4),
                         kLineLen));
  });
  printconections(m.listconections, file);
}

}  // namespace polyhedra
