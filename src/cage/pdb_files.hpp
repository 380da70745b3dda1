#pragma once
// PDB text as the cage module reads and writes it: residue ATOM lines,
// CONECT lines, bead files of point tables and raw 100-character lines.
//
// File names may come blank-padded to 50 characters; trailing blanks are not
// part of a name. A file that cannot be opened for writing is reported once
// per call (code 1 of the cage reporter, the run goes on) and that call writes
// nothing more. Every writer call keeps one stream open for its whole work.
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>
#include <string_view>

#include "cage/residue_model.hpp"
#include "cage/tpolyhedra.hpp"
#include "runtime/array.hpp"

namespace polyhedra {

// Fills a model from the ATOM lines of a PDB file: chain A into strand A,
// chain B into strand B, the residue of a line at (offset + its residue
// number). With a step of 10, every END line adds 10 to the offset. Each new
// atom goes to the front of its residue's chain. A model that holds residues
// is emptied first. A file that cannot be opened, or an ATOM line of chain A
// or B whose numbers cannot be read or whose residue falls outside the
// counted residues, stops the run.
void readpdbatom(tlistresatom& in_model_atom, std::string_view title, int32_t step);

// The lines of a PDB template file in the working directory, each cut or
// padded to 100 characters. A file that cannot be read gives one code-1
// report and stops the run ("ERROR: File, <name>, with problems to be read.").
std::vector<std::string> dnatemplatelines(const std::string& name);

// One atom record from a 100-character ATOM line (the serial from columns
// 7-11 unless given), put in front of the chain of the residue headed by
// `in_res_id`, a head of `owner`. Counts are the caller's.
void insertatom(tlistresatom& owner, tatom& in_res_id, std::string_view in_buffer,
                std::optional<int32_t> serial_number = std::nullopt);

// Appends the first n_atoms atoms of the residue headed by `in_atom` as ATOM
// lines with residue number i_res; each atom gets the next running serial.
void printresatom(tatom& in_atom, int32_t n_atoms, int32_t i_res, int32_t& i_serial_number, std::string_view title);

// Writes residue ranges of a model as ATOM lines, then (by default) its
// connection list as CONECT lines. Without `in_title` ("teste3.pdb"), or with
// a title but without `serial_atom`, the file is started afresh; otherwise it
// is appended to and `serial_atom` receives the last serial written. A strand
// range is used when both its limits are given (strand B only with the
// strand-A range too), else the whole strand.
void printpdbatom(tlistresatom& in_model_atom, std::optional<std::string_view> in_title = std::nullopt,
                  int32_t* serial_atom = nullptr, std::optional<int32_t> in_res_0_a = std::nullopt,
                  std::optional<int32_t> in_res_end_a = std::nullopt, std::optional<int32_t> in_res_0_b = std::nullopt,
                  std::optional<int32_t> in_res_end_b = std::nullopt,
                  std::optional<bool> in_print_conections = std::nullopt);

// Appends one CONECT line per entry of a connection list (head: the sentinel).
void printconections(const tlistconection* head, std::string_view title);

// Appends a 100-character line unchanged.
void printpdbchar(std::string_view buffer, std::string_view title);

// Appends a 100-character line; an ATOM line gets z' = 1.152 - z.
void printbuffer(std::string_view in_buffer, std::string_view title);

// Writes a table of n rows and 3k columns as k groups of phosphorus beads,
// each group closed by "TER ", from the start of the file ("positions.pdb").
void write_polyhedra_pdb(const kit::MatrixR8& allballs, std::optional<std::string_view> in_title = std::nullopt);

// --- Pieces of the writers, for writers that build on them ---

// The 100-character ATOM line of an atom with residue number i_res.
std::string pdbatomline(const tatom& atom, int32_t i_res);

// The CONECT line of one connection entry.
std::string pdbconectline(const tlistconection& entry);

// The name a code-1 report shows: blank-padded to 50 characters, or whole
// when longer.
std::string pdbreportname(std::string_view name);

// Removes an older file before a writer starts it afresh; a missing file is
// no error. Returns false (after a code-1 report) when the file is there and
// cannot be removed.
bool startpdbfile(std::string_view name);

// One file opened for appending (created when missing) for the length of a
// writer call. A failed open is reported with code 1 at once; a failed write
// or close when the file is closed. Lines written to a file that is not open
// are dropped.
class PdbAppendFile {
 public:
  explicit PdbAppendFile(std::string_view name);
  ~PdbAppendFile();
  PdbAppendFile(const PdbAppendFile&) = delete;
  PdbAppendFile& operator=(const PdbAppendFile&) = delete;

  bool ok() const { return ok_; }
  void line(std::string_view text);

 private:
  std::string name_;
  std::ofstream out_;
  bool ok_ = false;
};

// The stream forms of the residue and connection writers.
void printresatom(tatom& in_atom, int32_t n_atoms, int32_t i_res, int32_t& i_serial_number, PdbAppendFile& file);
void printconections(const tlistconection* head, PdbAppendFile& file);
// Residues first..last of one strand (downwards when first > last; nothing
// when last < 1), empty residues skipped, serials running on from
// i_serial_number.
void printresrange(ArrayAtom& heads, kit::ArrayI4& counts, int32_t first, int32_t last, int32_t& i_serial_number,
                   PdbAppendFile& file);

// Writes the cage face by face, starting the file afresh (default
// "teste3.pdb"): per face the strand-A residues of its segments in order,
// then a TER record numbered one past the last atom with the face's last
// residue; at the end the CONECT records of the cage's residue model. No END
// record.
void printpolypdbatomistic(tpolyhedra& in_polyhedra, std::optional<std::string_view> in_title = std::nullopt);

}  // namespace polyhedra
