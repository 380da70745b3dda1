#pragma once
// The steric clash check of a residue list and the placement of one atom by
// three angles.
//
// compareposatoms compares every atom of each listed strand-A residue with
// every atom of every later listed residue: d = powf((dx dx + dy dy) +
// dz dz, 0.5f); d below the limit (strictly) is a clash. The flag, the
// smallest distance and the report cover every pair; the last-clash outputs
// hold the last clash in loop order (list position i, atom of i in chain
// order, later position j, atom of j). Lists of more than 200 residues draw
// the progress bar once per outer position.
//
// Two paths give the same bytes: the literal double loop (the reference,
// used for small lists and for coordinates it alone can order: NaN,
// infinite or beyond 1e6 angstrom) and a cell grid that measures only the
// pairs nearer than a cell edge. A limit of 0 or below cannot clash.
// `n_clashes` (when given) receives the number of clashing pairs, one per
// block of the report.
//
// With the report switch on, "steric_clashes.out" is rewritten from its
// start (a clean check leaves it empty) and every clash block goes to the
// file and then to standard output; a file that cannot be opened, written or
// closed stops the run. A block names its pair by clashpairline.
//
// Bonded residues. Given the links of the model (ResidueLinks), two listed
// residues joined by a link have some or all of their atom pairs left out,
// as the caller's LinkExclusion says: a pair left out counts neither as a
// clash nor for the smallest distance. A link joins the O3' atom of one
// residue to the P atom of another, and is looked at afresh at each call.
// Leaving out the bond's neighbourhood (the check of a built cage), a link
// counts while it is a bond (linkisbond: its O3'-P length, as the cage file
// holds the atoms, within kBondedLinkMin..kBondedLinkMax); leaving out whole
// residues (the linker checks while a linker is placed), while it is no
// longer than a bond (linkjoins). A link that does not count (a gap that
// never closed, two atoms on top of each other, an O3' or P missing) leaves
// the two residues compared like any others.
//
// Pairs inside one residue. Given a table of them (WithinResiduePairs), the
// check also compares the pairs of atoms of each listed residue that the
// table names for the residue's kind, with the same limit, and counts,
// reports and measures them like the pairs of two residues: a block names
// the residue twice, with its two atoms. The blocks keep the loop order,
// a residue's own pair coming at its first atom before that atom's pairs
// with later residues.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cage/residue_model.hpp"
#include "runtime/array.hpp"

namespace polyhedra {

// The clash report the checks with the report switch on rewrite.
inline constexpr std::string_view kClashReportFile = "steric_clashes.out";

// The file those checks write: kClashReportFile, or, while a
// tclashreportaside stands, the file it names. The cage road writes its
// reports aside until the cage is known to fit its PDB file, and then hands
// the last one on to kClashReportFile.
std::string clashreportfile();
class tclashreportaside {
 public:
  explicit tclashreportaside(std::string file);
  tclashreportaside(const tclashreportaside&) = delete;
  tclashreportaside& operator=(const tclashreportaside&) = delete;
  ~tclashreportaside();

 private:
  std::string previous_;
};

// Gathered atoms below which the clash check uses the literal loop. The
// grid overtakes the loop at about 50 atoms (bench/cage_clash.cpp, small
// lists); below that the loop's quadratic cost is a few microseconds.
inline constexpr int64_t kClashGridMinAtomsDefault = 64;
// Sets that count (0: the grid for every list); returns the previous one.
int64_t setclashgridminatoms(int64_t atoms);

// The longest O3'-P link that still counts as a bond (angstrom): an O3'-P
// bond is 1.60 +- 0.05 A; where the strand builder stacks two 10-base-pair
// blocks of the template the link reaches 1.77 A, and 1.78 A leaves room for
// those seams and nothing for a linker that never reached its span.
inline constexpr float kBondedLinkMax = 1.78f;
// The shortest O3'-P link a finished cage counts as a bond (angstrom): 1.60 -
// 0.05 A, and 0.01 A for the rounding of the written coordinates. The
// builders lay no link shorter than 1.6 A.
inline constexpr float kBondedLinkMin = 1.54f;
// Whether an O3'-P link of `length` angstrom is a bond: within
// kBondedLinkMin..kBondedLinkMax (a length that is no number is none).
constexpr bool isbondlength(double length) {
  return length >= static_cast<double>(kBondedLinkMin) && length <= static_cast<double>(kBondedLinkMax);
}

// What a bond between two listed residues leaves out of the check.
enum class LinkExclusion {
  // Every atom pair of the two residues: they are not compared at all.
  kWholeResidues,
  // The bond's own neighbourhood only: O3' and C3' of the residue whose O3'
  // makes the bond, each with P, OP1, OP2 and O5' of the residue whose P
  // does (the atoms one and two bonds away across O3'-P). Every other pair
  // of the two residues is compared: bases or sugars of bonded residues that
  // overlap are found like any others.
  kBondNeighbours,
};

// The pairs of atoms inside one residue that the clash check compares, by
// the residue's kind: for a residue name, the names of its atoms (PDB
// columns 13-16) and the pairs of them compared, each by two indices into
// those names. A residue of a name the table does not hold has none
// compared; of an atom named twice in a residue the first counts.
class WithinResiduePairs {
 public:
  struct Kind {
    std::vector<std::string> atoms;
    std::vector<std::array<int32_t, 2>> pairs;  // indices into atoms
  };
  // Adds the kind of the residues named res_name (blanks around it ignored).
  void add(std::string_view res_name, Kind kind);
  // The kind of a residue named res_name (blanks around it ignored); null
  // when the table holds none.
  const Kind* find(std::string_view res_name) const;
  // The kind of strand-A residue r of a model, by the name its first atom
  // carries; null for a residue without atoms.
  const Kind* find(const tlistresatom& m, int32_t r) const;
  // The atoms of strand-A residue r that stand for the atoms of `kind`: for
  // each index x into kind.atoms, the residue's first atom of that name and
  // its ordinal in the residue's chain (from 1), or null and 0.
  static void match(const tlistresatom& m, int32_t r, const Kind& kind, std::vector<const tatom*>& atom,
                    std::vector<int32_t>& ordinal);

 private:
  std::vector<std::pair<std::string, Kind>> kinds_;
};

// The line of a clash block that names its pair:
//   "Residue:" 1X A4 " Atom: " A4 " and Residue:" 1X A4 " Atom: " A4
// each residue (its strand-A slot, the residue number of the cage file) in
// the residue field of the cage file, hybrid-36 above 9999 ("A0SC" for
// 11020), so that the pair is found there as written. A residue number the
// field cannot hold stops the run naming "steric_clashes.out".
std::string clashpairline(int32_t res_1, std::string_view atom_1, int32_t res_2, std::string_view atom_2);

// The links of a residue model by strand-A slot: the O3' atom of slot r is
// linked to the P atom of slot next(r). A slot links to at most one slot
// and is linked from at most one (a nucleotide has one O3' and one P): a
// link that would give a slot a second partner is not taken, so that pair
// stays compared.
class ResidueLinks {
 public:
  ResidueLinks() = default;
  // Slots 1..n_slots, no links.
  explicit ResidueLinks(int32_t n_slots);
  // O3' of `from` to P of `to`; false when not taken (slot outside 1..n,
  // from == to, or either end already has a partner other than this one).
  bool add(int32_t from, int32_t to);
  // The slot that r's O3' is linked to / that is linked to r's P; 0: none
  // (also for slots outside 1..n).
  int32_t next(int32_t r) const { return r >= 1 && r < size() ? next_[static_cast<size_t>(r)] : 0; }
  int32_t prev(int32_t r) const { return r >= 1 && r < size() ? prev_[static_cast<size_t>(r)] : 0; }

 private:
  int32_t size() const { return static_cast<int32_t>(next_.size()); }
  std::vector<int32_t> next_, prev_;  // index 0 unused
};

// Whether slot r's link to links.next(r) is a bond as the atoms stand now:
// both atoms present and O3'(r)-P(next), as the cage file holds them
// (writtendistance, pdb_files.hpp), within the bond range (isbondlength).
// The same measure judges a linker open and writes the CONECT records, so
// the clash list, the closing lines and the file agree on every link.
bool linkisbond(const tlistresatom& in_model_res, const ResidueLinks& links, int32_t r);
// Whether slot r's link to links.next(r) holds its residues together for the
// linker checks while a linker is placed: both atoms present and
// O3'(r)-P(next), as the atoms stand now, at most kBondedLinkMax, a bond or
// shorter. Those checks leave such residues out whole. A linker is turned
// about the chord from its first P to its last O3', which keeps the length
// of both its junctions: a junction too short for a bond would clash at
// every turn and leave the search nothing to choose by. The check of the
// built cage (linkisbond) lists what such a junction overlaps.
bool linkjoins(const tlistresatom& in_model_res, const ResidueLinks& links, int32_t r);

void compareposatoms(const tlistresatom& in_model_res, const kit::ArrayI4& list_res, float in_min_dist,
                     bool& steric_clashes, float* dist_min = nullptr, std::optional<bool> print_report = std::nullopt,
                     int32_t* res_1 = nullptr, int32_t* res_2 = nullptr, const ResidueLinks* links = nullptr,
                     int64_t* n_clashes = nullptr, LinkExclusion exclusion = LinkExclusion::kWholeResidues,
                     const WithinResiduePairs* within = nullptr);

// The literal double loop alone (reference of the grid, for tests and
// benchmarks); same arguments and output.
void compareposatoms_reference(const tlistresatom& in_model_res, const kit::ArrayI4& list_res, float in_min_dist,
                               bool& steric_clashes, float* dist_min = nullptr,
                               std::optional<bool> print_report = std::nullopt, int32_t* res_1 = nullptr,
                               int32_t* res_2 = nullptr, const ResidueLinks* links = nullptr,
                               int64_t* n_clashes = nullptr,
                               LinkExclusion exclusion = LinkExclusion::kWholeResidues,
                               const WithinResiduePairs* within = nullptr);

// The point at in_distance from atom in_atom_name_ref of residue in_res that
// makes angle_1 (degrees) with atom 1 and comes within 0.2 rad of angle_2
// with atom 2 and within 0.009 rad of angle_3 with atom 3 (angles at the
// reference atom). Turns the start point about the axis from atom 1 to the
// reference atom in steps of 0.001 rad until it fits; the last point tried
// when none does. The model is not changed. A missing atom, or atom 1 on the
// reference atom, stops the run (code 4).
void findbestposby3angpos(const tlistresatom& in_model_res, int32_t in_res, std::string_view in_atom_name_ref,
                          float in_distance, std::string_view in_name_atom_1, float in_angle_1,
                          std::string_view in_name_atom_2, float in_angle_2, std::string_view in_name_atom_3,
                          float in_angle_3, std::array<float, 3>& out_position);

}  // namespace polyhedra
