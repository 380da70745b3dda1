#include "cage/pdb_files.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "cage/clash.hpp"
#include "cage/errormensagenspolyhedra.hpp"
#include "geometry/vec3d.hpp"
#include "runtime/files.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/text.hpp"
#include "util/allocation.hpp"
#include "util/pdb_atoms.hpp"
#include "util/pdb_fields.hpp"

namespace polyhedra {

namespace {

constexpr size_t kLineLen = 100;

// The step of readpdbatom that reads a file of blocks of ten residues, each
// closed by END.
constexpr int32_t kResidueBlockStep = 10;

std::string file_name(std::string_view title) { return std::string(kit::trim_trailing(title)); }

// Columns from..to (1-based, inclusive) of a line already padded to 100.
std::string_view cols(std::string_view line, size_t from, size_t to) { return line.substr(from - 1, to - from + 1); }

// Whether the charge columns of a record hold a charge as it is copied into
// the cage file: blank, or digits and a sign ("1-", "2+"; some writers put
// the sign first). A letter there is an element written a column to the
// right, which the cage would carry as a charge.
bool ischargefield(std::string_view charge) {
  return charge.find_first_not_of("0123456789+- ") == std::string_view::npos;
}

// The atom of a padded ATOM line; returns the fault, or "" when every number
// field holds its number. The serial field is read only when no serial is
// supplied.
std::string parse_atom(std::string_view line, tatom& a, std::optional<int32_t> serial) {
  namespace g = genericfunctions;
  std::string fault;
  // Reads one field; the first field that holds no number of its own is the
  // fault, and the fields after it are not read.
  const auto field = [&](const g::tpdbcolumns& columns, auto& value) {
    if (!fault.empty()) return;
    const g::tpdbfieldcontent content = g::readpdbfield(line, columns, value);
    if (content != g::tpdbfieldcontent::number) fault = g::pdbfieldfault(line, columns, content);
  };
  // The occupancy and the temperature factor are only copied into the files
  // the run writes: a blank one (or a record that ends after z) is written
  // as the value it stands for, so that every field of those files holds a
  // number that every PDB reader reads alike.
  const auto copiedfield = [&](const g::tpdbcolumns& columns, float& value, double blank) {
    if (!fault.empty()) return;
    const g::tpdbfieldcontent content = g::readpdbfield(line, columns, value);
    if (content == g::tpdbfieldcontent::blank)
      value = static_cast<float>(blank);
    else if (content != g::tpdbfieldcontent::number)
      fault = g::pdbfieldfault(line, columns, content);
  };
  a.rec_name = std::string(cols(line, 1, 6));
  if (serial)
    a.serial_number = *serial;
  else
    field(g::kPdbSerialColumns, a.serial_number);
  // The name without its blanks, in the columns the format gives it: a
  // name written from column 13 ("P   ") is the atom the program names
  // " P  ".
  a.atom_name = g::pdbatomnamecolumns(g::pdbatomname(line));
  a.alt_loc = std::string(cols(line, 17, 17));
  a.res_name = std::string(cols(line, 18, 20));
  a.chain_iden = std::string(cols(line, 22, 22));
  field(g::kPdbResidueColumns, a.res_id);
  a.res_icode = std::string(cols(line, 27, 27));
  field(g::kPdbXColumns, a.position[0]);
  field(g::kPdbYColumns, a.position[1]);
  field(g::kPdbZColumns, a.position[2]);
  copiedfield(g::kPdbOccupancyColumns, a.occupancy, g::kPdbBlankOccupancy);
  copiedfield(g::kPdbTempFactorColumns, a.temp_factor, g::kPdbBlankTempFactor);
  a.elem_symbol = std::string(cols(line, 77, 78));
  a.charge = std::string(cols(line, 79, 80));
  if (fault.empty() && !ischargefield(a.charge))
    fault = "charge (columns 79-80) '" + a.charge +
            "' is no charge (a digit and its sign, such as 1-, or blank): the element (columns 77-78) or a field "
            "before it stands a column to the right";
  return fault;
}

void link_in_front(tatom& head, tatom& atom) {
  atom.next = head.next;
  head.next = &atom;
}

// How a template's residues are told apart and numbered: a chain's residues
// are counted where the residue number changes, and numbered 1, 2, 3, ... in
// the order of the file.
constexpr std::string_view kResidueRule =
    "; a residue starts where the residue number changes, and the residues of a chain are numbered 1, 2, 3, ... in "
    "the order of the file";

// Why an ATOM record's residue number (as written) names no residue of its
// chain.
std::string residueoutside(int32_t written, char chain, int32_t residues) {
  const std::string numbered = "residue number " + std::to_string(written) + " (columns 23-26) ";
  const std::string of_chain = "chain " + std::string(1, chain);
  const std::string rule(kResidueRule);
  if (residues < 1)
    return numbered + "opens no residue of " + of_chain + ": it is the number of the ATOM record before it" + rule;
  if (residues == 1) return numbered + "is not 1, the number of the one residue of " + of_chain + " in the file" + rule;
  return numbered + "lies outside 1 to " + std::to_string(residues) + ", the residues of " + of_chain +
         " in the file" + rule;
}

// The text of one PDB file for the length of a writer call: the writer adds
// its lines and then writes them at once, starting the file afresh (through a
// temporary file and a rename, so the old file stays whole until the new one
// is complete) or appending to it. A stop while the lines are made leaves the
// file as it was; a file that cannot be written stops the run.
class PdbFile {
 public:
  enum class Mode { fresh, append };
  PdbFile(std::string_view name, Mode mode) : name_(name), mode_(mode) {}
  PdbFile(const PdbFile&) = delete;
  PdbFile& operator=(const PdbFile&) = delete;

  const std::string& name() const { return name_; }
  // One line, given without its line end, which is added.
  void line(std::string_view text) {
    text_ += text;
    text_ += '\n';
  }
  // The lines made so far.
  const std::string& text() const { return text_; }
  // Writes the lines made so far.
  void write();

 private:
  std::string name_;
  Mode mode_;
  std::string text_;
};

void PdbFile::write() {
  if (mode_ == Mode::fresh) {
    kit::rewrite_file(name_, text_);
  } else {
    kit::OutFile out(name_, {}, kit::OutFile::Mode::append);
    out.write(text_);
    out.close();
  }
  text_.clear();
}

// Columns 18-26 of an ATOM or TER record, which name the residue: the
// atom's residue name (A3), a blank, its chain (A1) and the residue number
// i_res (I4, hybrid-36 above 9999).
std::string residuefields(const tatom& a, int32_t i_res, std::string_view file) {
  namespace f = kit::fmt;
  namespace g = genericfunctions;
  return f::A(a.res_name, 3) + " " + f::A(a.chain_iden, 1) + g::pdbfieldtext(i_res, g::kPdbResidue, file);
}

}  // namespace

std::string pdbatomline(const tatom& a, int32_t i_res, std::string_view file) {
  namespace f = kit::fmt;
  namespace g = genericfunctions;
  // (A6,I5,1X,A4,A1,A3,1X,A1,I4,A1,3X,3F8.3,2F6.2,10X,A2,A2), blank-padded to
  // 100, the two numbers in hybrid-36
  std::string s;
  s.reserve(kLineLen);
  s += f::A(a.rec_name, 6);
  s += g::pdbfieldtext(a.serial_number, g::kPdbSerial, file);
  s += ' ';
  s += f::A(a.atom_name, 4);
  s += f::A(a.alt_loc, 1);
  s += residuefields(a, i_res, file);
  s += f::A(a.res_icode, 1);
  s += "   ";
  for (float c : a.position) s += g::pdbfieldtext(c, g::kPdbCoordinate, file);
  s += g::pdbfieldtext(a.occupancy, g::kPdbOccupancy, file);
  s += g::pdbfieldtext(a.temp_factor, g::kPdbTempFactor, file);
  s += f::X(10);
  s += f::A(a.elem_symbol, 2);
  s += f::A(a.charge, 2);
  return kit::fixed(s, kLineLen);
}

std::string pdbconectline(const tlistconection& e, std::string_view file) {
  namespace g = genericfunctions;
  std::string s = "CONECT" + g::pdbfieldtext(*e.serial_number, g::kPdbSerial, file);
  for (const int32_t* p : {e.serial_number_conected_1, e.serial_number_conected_2, e.serial_number_conected_3,
                           e.serial_number_conected_4})
    if (p != nullptr) s += g::pdbfieldtext(*p, g::kPdbSerial, file);
  return s;
}

namespace {

// An ATOM record a writer call wrote: the atom and the residue number it
// was written with.
struct WrittenAtom {
  const tatom* atom = nullptr;
  int32_t res = 0;
};
// The records of one writer call by serial (index 0 unused); a serial that
// names no atom (a TER record's) holds none.
using WrittenRecords = std::vector<WrittenAtom>;

// The residue and connection writers, adding their lines to an open file
// (and, when `records` is given, each atom at its serial).
void printresatom(tatom& in_atom, int32_t n_atoms, int32_t i_res, int32_t& i_serial_number, PdbFile& file,
                  WrittenRecords* records = nullptr) {
  int32_t written = 0;
  for (tatom* p = in_atom.next; p != nullptr && written < n_atoms; p = p->next) {
    ++written;
    i_serial_number = i_serial_number + 1;
    p->serial_number = i_serial_number;
    file.line(pdbatomline(*p, i_res, file.name()));
    if (records != nullptr) records->push_back({p, i_res});
  }
}

void printconections(const tlistconection* head, PdbFile& file) {
  if (head == nullptr) return;
  for (const tlistconection* e = head->next; e != nullptr; e = e->next) file.line(pdbconectline(*e, file.name()));
}

// Residues first..last of one strand (downwards when first > last; nothing
// when last < 1), empty residues skipped, serials running on from
// i_serial_number.
void printresrange(ArrayAtom& heads, kit::ArrayI4& counts, int32_t first, int32_t last, int32_t& i_serial_number,
                   PdbFile& file, WrittenRecords* records = nullptr) {
  if (last < 1) return;
  const int32_t dir = first <= last ? 1 : -1;
  for (int32_t i = first;; i += dir) {
    if (counts(i) >= 1) printresatom(heads(i), counts(i), i, i_serial_number, file, records);
    if (i == last) break;
  }
}

// The TER record numbered `serial` that closes the residue of `last`, the
// last ATOM record before it, in the layout of the PDB format: "TER   ",
// serial (columns 7-11), residue name (18-20), chain (22), residue number
// (23-26), as that ATOM record has them (residuefields). A TER that closes
// no ATOM record (`last` holds none: nothing was written since the file's
// start or the previous TER) names no residue.
std::string terline(int32_t serial, const WrittenAtom& last, std::string_view file) {
  namespace g = genericfunctions;
  std::string s = "TER   " + g::pdbfieldtext(serial, g::kPdbSerial, file);
  if (last.atom != nullptr) s += kit::fmt::X(6) + residuefields(*last.atom, last.res, file);
  return kit::fixed(s, kLineLen);
}

// Whether the atoms of serials `a` and `b` were written and stand a bond
// apart in the file (isbondlength of their writtendistance). A serial that
// names no atom of the file is a fault of the caller.
bool writtenbond(const WrittenRecords& records, int32_t a, int32_t b) {
  const auto atom = [&](int32_t serial) {
    const bool written = serial >= 1 && static_cast<size_t>(serial) < records.size() &&
                         records[static_cast<size_t>(serial)].atom != nullptr;
    if (!written)
      kit::check_failed("writtenBond: a connection names serial " + std::to_string(serial) +
                        ", which is no atom of the file");
    return records[static_cast<size_t>(serial)].atom;
  };
  return isbondlength(writtendistance(atom(a)->position, atom(b)->position));
}

// The CONECT records of the connections that are bonds as the file holds
// their atoms: an entry keeps the partners it is bonded to, and one without
// any is not written. A link the run calls open (outside the bond range) is
// drawn as no bond.
void printbondconections(const tlistconection* head, const WrittenRecords& records, PdbFile& file) {
  if (head == nullptr) return;
  for (const tlistconection* e = head->next; e != nullptr; e = e->next) {
    tlistconection bonded = *e;
    bonded.next = nullptr;
    bool any = false;
    for (int32_t** partner : {&bonded.serial_number_conected_1, &bonded.serial_number_conected_2,
                              &bonded.serial_number_conected_3, &bonded.serial_number_conected_4}) {
      if (*partner == nullptr) continue;
      if (writtenbond(records, *bonded.serial_number, **partner))
        any = true;
      else
        *partner = nullptr;
    }
    if (any) file.line(pdbconectline(bonded, file.name()));
  }
}

}  // namespace

std::vector<std::string> dnatemplatelines(const std::string& name) {
  auto raw = kit::read_lines(name);
  if (!raw) {
    errormensagenspolyhedra(1, kit::fixed_file_name(name));
    kit::stop_saying(kit::unreadable_text(name));
  }
  // A text saved as UTF-16 would read as lines of no ATOM record.
  if (const std::optional<std::string> why = kit::not_plain_text(name, *raw))
    errormensagenspolyhedra(4, name + " " + *why);
  std::vector<std::string> lines;
  lines.reserve(raw->size());
  for (const auto& l : *raw) lines.push_back(kit::fixed(l, kLineLen));
  return lines;
}

namespace {

// The residues of chains A and B: a residue starts at the first ATOM record
// and wherever the residue number changes (a first residue numbered 0 is one
// too). A residue number that cannot be read counts as 0 here; the reading
// pass stops at its line.
struct tresiduecounts {
  int32_t chain_a = 0;
  int32_t chain_b = 0;
};
tresiduecounts countresidues(const std::vector<std::string>& lines, const std::vector<bool>& further_location) {
  tresiduecounts counts;
  std::optional<int32_t> prev;
  for (size_t ln = 0; ln < lines.size(); ++ln) {
    const std::string& line = lines[ln];
    if (cols(line, 1, 6) != "ATOM  " || further_location[ln]) continue;
    int32_t r = 0;
    if (genericfunctions::readpdbfield(line, genericfunctions::kPdbResidueColumns, r) !=
        genericfunctions::tpdbfieldcontent::number)
      r = 0;
    if (prev == r) continue;
    prev = r;
    if (line[21] == 'A') ++counts.chain_a;
    if (line[21] == 'B') ++counts.chain_b;
  }
  return counts;
}

// The residues of chains A and B as the reading pass meets them, within a
// block closed by END (the next block numbers its residues anew). A residue
// number that goes back starts another residue where the file's residues
// are counted (countresidues): the atoms a program adds after every
// residue's others (hydrogens numbered 1, 2, 3, ... again), or one record
// moved past the next residue's first, would count as residues of their own
// and the chain would hold more residues than it numbers. The record that
// goes back is named with the residue it follows.
class tresidueorder {
 public:
  // The record on line `line` of chain A or B, whose residue number is
  // `residue`: why it breaks the order, or nothing, the record then the
  // chain's latest.
  std::optional<std::string> follow(char chain, int32_t residue, size_t line) {
    tchain& c = chains_[chain == 'A' ? 0 : 1];
    if (c.latest && residue < c.latest->residue) return goesback(chain, residue, c);
    if (c.latest && residue > c.latest->residue) c.last_line_of[c.latest->residue] = c.latest->line;
    c.latest = {residue, line};
    return std::nullopt;
  }

 private:
  struct trecord {
    int32_t residue = 0;
    size_t line = 0;
  };
  struct tchain {
    std::optional<trecord> latest;
    std::map<int32_t, size_t> last_line_of;  // each residue left behind: the line of its last record
  };

  static std::string goesback(char chain, int32_t residue, const tchain& c) {
    const std::string number = std::to_string(residue);
    const std::string follows = " after residue " + std::to_string(c.latest->residue) + " of chain " +
                                std::string(1, chain) + " (line " + std::to_string(c.latest->line) + ")";
    const auto left = c.last_line_of.find(residue);
    if (left == c.last_line_of.end())
      return "residue number " + number + " (columns 23-26) goes back" + follows + std::string(kResidueRule);
    return "residue number " + number + " (columns 23-26) comes again" + follows + "; residue " + number +
           " ended at line " + std::to_string(left->second) + ", and the records of a residue stand together" +
           std::string(kResidueRule);
  }

  std::array<tchain, 2> chains_;  // A, B
};

// The insertion code of an ATOM record (column 27): the reader tells a
// template's residues apart by their numbers alone, so that a residue "16B"
// would join residue 16, and the cage built from it would carry the code on
// the residue numbers it gives.
std::optional<std::string> insertioncodefault(std::string_view line) {
  constexpr size_t kInsertionCode = 27;
  const char code = line[kInsertionCode - 1];
  if (code == ' ') return std::nullopt;
  return "column 27 holds the insertion code '" + std::string(1, code) + "' of residue " +
         std::string(kit::trim_leading(cols(line, 23, 26))) +
         "; a template's residues are told apart by their residue numbers (columns 23-26) alone, and the cage numbers "
         "its residues itself: leave column 27 blank";
}

// The residue heads and atom counts of the model, for `counts` residues.
void allocateresidues(tlistresatom& m, const tresiduecounts& counts) {
  if (!m.res_aid.try_allocate({counts.chain_a}) || !m.res_bid.try_allocate({counts.chain_b}))
    kit::check_failed("allocation of residue heads failed");
  genericfunctions::allocateiarray(m.n_atoms_in_ares, counts.chain_a);
  genericfunctions::allocateiarray(m.n_atoms_in_bres, counts.chain_b);
  m.n_ares = counts.chain_a;
  m.n_bres = counts.chain_b;
  m.n_total_atoms = 0;
}

}  // namespace

std::vector<bool> furtherlocationrecords(const std::vector<std::string>& lines, int32_t step) {
  std::vector<bool> further(lines.size(), false);
  genericfunctions::tpdbatomlocations locations;
  for (size_t ln = 0; ln < lines.size(); ++ln) {
    const std::string& line = lines[ln];
    // A block of ten residues closed by END holds other atoms than the one
    // before it.
    if (cols(line, 1, 6) == "END   " && step == kResidueBlockStep) locations = {};
    if (cols(line, 1, 6) != "ATOM  " || (line[21] != 'A' && line[21] != 'B')) continue;
    further[ln] = !locations.takes(line);
  }
  return further;
}

int64_t readpdbatom(tlistresatom& in_model_atom, std::string_view title, int32_t step) {
  tlistresatom& m = in_model_atom;
  const std::string name = file_name(title);
  const std::vector<std::string> lines = dnatemplatelines(name);
  const std::vector<bool> further_location = furtherlocationrecords(lines, step);

  if (m.res_aid.allocated() || m.res_bid.allocated()) destroylistresatom(m);
  allocateresidues(m, countresidues(lines, further_location));

  // Reading pass.
  int32_t offset = 0;
  tresidueorder order;
  for (size_t ln = 0; ln < lines.size(); ++ln) {
    const std::string& line = lines[ln];
    const std::string_view rec = cols(line, 1, 6);
    if (rec == "END   ") {
      if (step == kResidueBlockStep) offset += step;
      order = {};
      continue;
    }
    auto fault = [&](const std::string& what) {
      errormensagenspolyhedra(4, name + " line " + std::to_string(ln + 1) + ": " + what);
    };
    if (const std::optional<std::string> misplaced =
            genericfunctions::pdbrecordlayoutfault(line, genericfunctions::tpdbserialuse::read))
      fault(*misplaced);
    if (rec != "ATOM  ") continue;
    // The record's fields, then its insertion code: a residue number written
    // a column to the right runs on into column 27, named as such.
    const auto readrecord = [&](tatom& atom) {
      if (const std::string bad = parse_atom(line, atom, std::nullopt); !bad.empty()) fault(bad);
      if (const std::optional<std::string> code = insertioncodefault(line)) fault(*code);
    };
    if (line[21] != 'A' && line[21] != 'B') {
      // A record of another chain gives the model no atom, but its fields
      // are read all the same: a record written a column to the right has
      // its chain letter in column 23 and would be passed over as one of no
      // chain, its atom then missing from its residue without its line.
      tatom other_chain;
      readrecord(other_chain);
      continue;
    }
    if (further_location[ln]) {
      // Another location of an atom read at its first: passed over, its
      // fields read all the same, as a record the file holds whole.
      tatom passed_over;
      readrecord(passed_over);
      continue;
    }
    const bool strand_a = line[21] == 'A';
    tatom& atom = m.new_atom("insertAtom");
    readrecord(atom);
    const int64_t index = static_cast<int64_t>(offset) + atom.res_id;
    if (const std::optional<std::string> back = order.follow(line[21], atom.res_id, ln + 1)) fault(*back);
    const int32_t residues = strand_a ? m.n_ares : m.n_bres;
    if (index < 1 || index > residues) fault(residueoutside(atom.res_id, line[21], residues));
    const int32_t i = static_cast<int32_t>(index);
    link_in_front(strand_a ? m.res_aid(i) : m.res_bid(i), atom);
    int32_t& count = strand_a ? m.n_atoms_in_ares(i) : m.n_atoms_in_bres(i);
    count = count + 1;
    m.n_total_atoms = m.n_total_atoms + 1;
  }
  return std::count(further_location.begin(), further_location.end(), true);
}

void insertatom(tlistresatom& owner, tatom& in_res_id, std::string_view in_buffer,
                std::optional<int32_t> serial_number) {
  tatom& atom = owner.new_atom("insertAtom");
  const std::string bad = parse_atom(kit::fixed(in_buffer, kLineLen), atom, serial_number);
  if (!bad.empty()) errormensagenspolyhedra(4, "insertAtom - " + bad);
  link_in_front(in_res_id, atom);
}

void printresatom(tatom& in_atom, int32_t n_atoms, int32_t i_res, int32_t& i_serial_number, std::string_view title) {
  PdbFile file(file_name(title), PdbFile::Mode::append);
  printresatom(in_atom, n_atoms, i_res, i_serial_number, file);
  file.write();
}

void printconections(const tlistconection* head, std::string_view title) {
  PdbFile file(file_name(title), PdbFile::Mode::append);
  printconections(head, file);
  file.write();
}

void printpdbatom(tlistresatom& in_model_atom, std::optional<std::string_view> in_title, int32_t* serial_atom,
                  std::optional<int32_t> in_res_0_a, std::optional<int32_t> in_res_end_a,
                  std::optional<int32_t> in_res_0_b, std::optional<int32_t> in_res_end_b,
                  std::optional<bool> in_print_conections) {
  tlistresatom& m = in_model_atom;
  const std::string name = in_title ? file_name(*in_title) : std::string("teste3.pdb");
  const bool fresh = !in_title || serial_atom == nullptr;
  PdbFile file(name, fresh ? PdbFile::Mode::fresh : PdbFile::Mode::append);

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
  file.write();
}

void printpdbchar(std::string_view buffer, std::string_view title) {
  PdbFile file(file_name(title), PdbFile::Mode::append);
  file.line(kit::fixed(buffer, kLineLen));
  file.write();
}

void printbuffer(std::string_view in_buffer, std::string_view title) {
  const std::string line = kit::fixed(in_buffer, kLineLen);
  PdbFile file(file_name(title), PdbFile::Mode::append);
  if (cols(line, 1, 6) != "ATOM  ") {
    file.line(line);
  } else {
    float z = 0.0f;
    kit::check(genericfunctions::readpdbfield(line, genericfunctions::kPdbZColumns, z) ==
                   genericfunctions::tpdbfieldcontent::number,
               "printbuffer: z of an ATOM line is not a number");
    const float mirrored = 1.152f - z;
    file.line(std::string(cols(line, 1, 46)) +
              genericfunctions::pdbfieldtext(mirrored, genericfunctions::kPdbCoordinate, file.name()) +
              std::string(cols(line, 55, 100)));
  }
  file.write();
}

void write_polyhedra_pdb(const kit::MatrixR8& allballs, std::optional<std::string_view> in_title) {
  const std::string name = in_title ? file_name(*in_title) : std::string("positions.pdb");
  const int32_t n_cols = allballs.cols();
  kit::check(n_cols % 3 == 0, "write_polyhedra_pdb: the number of columns must be a multiple of 3");
  PdbFile file(name, PdbFile::Mode::fresh);
  constexpr double kBeadOccupancy = 1.0;
  for (int32_t j = 1; j <= n_cols; j += 3) {
    for (int32_t i = 1; i <= allballs.rows(); ++i)
      file.line(genericfunctions::pdbbeadline(i, allballs(i, j), allballs(i, j + 1), allballs(i, j + 2),
                                              kBeadOccupancy, name));
    file.line("TER ");
  }
  file.write();
}

std::string polypdbatomistictext(tpolyhedra& in_polyhedra, std::string_view name) {
  PdbFile file(name, PdbFile::Mode::fresh);
  tlistresatom& m = in_polyhedra.res_model;
  int32_t serial = 0;
  WrittenRecords records(1);
  kit::MatrixI4 ribbons;
  in_polyhedra.list_structure_face.for_each([&](tstructures_face& face) {
    getliststructuresfaceribbons(face, ribbons);
    for (int32_t r = 1; r <= face.n_ribbons; ++r)
      printresrange(m.res_aid, m.n_atoms_in_ares, ribbons(r, 3), ribbons(r, 4), serial, file, &records);
    serial = serial + 1;
    file.line(terline(serial, records.back(), file.name()));
    records.push_back({});
  });
  printbondconections(m.listconections, records, file);
  return file.text();
}

void printpolypdbatomistic(tpolyhedra& in_polyhedra, std::optional<std::string_view> in_title) {
  const std::string name = in_title ? file_name(*in_title) : std::string("teste3.pdb");
  kit::rewrite_file(name, polypdbatomistictext(in_polyhedra, name));
}

namespace {

// A coordinate as a PDB file holds it: rounded to the three decimals of its
// field; one the field cannot hold, as it stands.
double written_coordinate(float x) {
  namespace g = genericfunctions;
  const auto text = g::pdbfieldtext(static_cast<double>(x), g::kPdbCoordinate);
  return text ? std::stod(*text) : static_cast<double>(x);
}

}  // namespace

double writtendistance(const std::array<float, 3>& a, const std::array<float, 3>& b) {
  math::Vec3d at_a{}, at_b{};
  for (size_t k = 0; k < 3; ++k) {
    at_a[k] = written_coordinate(a[k]);
    at_b[k] = written_coordinate(b[k]);
  }
  return math::norm(math::sub(at_a, at_b));
}

namespace {

// The least and greatest x, y and z of the polyhedron's vertices at radius 1.
struct tvertexbox {
  std::array<double, 3> low{}, high{};
};

tvertexbox unitvertexbox(int32_t num_shape) {
  tpolyhedra unit;
  newpolyhedra(unit, num_shape, 1.0);
  tvertexbox box;
  for (int32_t v = 1; v <= unit.o_shape.n_vertexs; ++v) {
    const cshape::Position p = cshape::get_position_vertex(unit.o_shape, v);
    for (size_t k = 0; k < 3; ++k) {
      box.low[k] = v == 1 ? p[k] : std::min(box.low[k], p[k]);
      box.high[k] = v == 1 ? p[k] : std::max(box.high[k], p[k]);
    }
  }
  return box;
}

}  // namespace

double cageatommargin(int32_t linker_length) {
  return kDuplexReach + kLinkerReachPerNucleotide * static_cast<double>(std::max(linker_length, 0));
}

bool cagefitspdb(int32_t num_shape, double r_expand, int32_t linker_length) {
  // A cage at a radius that is no finite number has no coordinates at all.
  if (!std::isfinite(r_expand)) return false;
  const tvertexbox box = unitvertexbox(num_shape);
  const double margin = cageatommargin(linker_length);
  for (size_t k = 0; k < 3; ++k) {
    // A radius below 0 turns the polyhedron inside out.
    const double a = box.low[k] * r_expand, b = box.high[k] * r_expand;
    if (std::min(a, b) - margin < genericfunctions::kPdbCoordinateLow) return false;
    if (std::max(a, b) + margin > genericfunctions::kPdbCoordinateHigh) return false;
  }
  return true;
}

double largestpdbcageradius(int32_t num_shape, int32_t linker_length) {
  const tvertexbox box = unitvertexbox(num_shape);
  const double margin = cageatommargin(linker_length);
  const double room_below = -genericfunctions::kPdbCoordinateLow - margin;
  const double room_above = genericfunctions::kPdbCoordinateHigh - margin;
  if (room_below <= 0.0 || room_above <= 0.0) return 0.0;
  double largest = std::numeric_limits<double>::infinity();
  for (size_t k = 0; k < 3; ++k) {
    if (box.low[k] < 0.0) largest = std::min(largest, room_below / -box.low[k]);
    if (box.high[k] > 0.0) largest = std::min(largest, room_above / box.high[k]);
  }
  return largest;
}

}  // namespace polyhedra
