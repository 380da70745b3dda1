#include "assembly/template_checks.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <compare>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cage/clash.hpp"
#include "cage/errormensagenspolyhedra.hpp"
#include "cage/pdb_files.hpp"
#include "cage/residue_geometry.hpp"
#include "dnatemplate/backbone_link.hpp"
#include "dnatemplate/linker_templates.hpp"
#include "dnatemplate/nucleotide_atoms.hpp"
#include "dnatemplate/nucleotide_shape.hpp"
#include "geometry/vec3d.hpp"
#include "runtime/files.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/text.hpp"
#include "util/pdb_atoms.hpp"
#include "util/pdb_fields.hpp"
#include "util/pdb_matrix_files.hpp"

namespace polyhedra {

namespace {

constexpr int32_t kBuiltInSew = 3;
constexpr int32_t kNucleotides = 4;  // A, T, C and G: residues 1 to 4 of the built-in linker's template
constexpr std::array<std::string_view, kNucleotides> kNucleotideNames = {"DA", "DT", "DC", "DG"};
constexpr std::string_view kLetters = "ATCG";

std::string trimmed(std::string_view s) { return std::string(kit::trim_trailing(kit::trim_leading(s))); }

[[noreturn]] void templatefault(std::string_view file, const std::string& what) {
  errormensagenspolyhedra(4, "Linker template " + std::string(file) + ": " + what);
  kit::check_failed("code 4 returned");  // not reached: code 4 ends the run
}

// The reader passes over HETATM records, so atoms written as such would be
// left out of the template without a word: the first one stops the run.
// A line that opens with HETATM run into other characters is no record
// (the reader stops on it where it holds x, y and z, and passes it over as
// text where it does not).
void refusehetatm(std::string_view file) {
  const std::vector<std::string> lines = dnatemplatelines(std::string(file));
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!genericfunctions::pdbatomrecord(lines[i]) || genericfunctions::pdbatomrecordname(lines[i]) != "HETATM")
      continue;
    templatefault(file, "line " + std::to_string(i + 1) +
                            " is a HETATM record; a template's atoms are read from ATOM records only.");
  }
}

// Each atom of a residue of chain A, a nucleotide the linkers are built
// from, is written once: a line written twice would set its atom twice, on
// one spot, into every linker built from the residue. The record that gives
// an atom name (columns 13-16, blanks aside) of its residue again stops the
// run naming both lines; a record of the atom at another alternate location
// (column 17) than its first is passed over by the reader
// (furtherlocationrecords), and here too. Residues are those the reader
// numbers, by their residue numbers (readpdbatom has read every field and
// the order of the residues).
void refuserepeatedatoms(std::string_view file) {
  namespace g = genericfunctions;
  struct tatomkey {
    int32_t residue = 0;
    std::string atom;
    auto operator<=>(const tatomkey&) const = default;
  };
  std::map<tatomkey, size_t> line_of;  // each atom: the line of its first record
  const std::vector<std::string> lines = dnatemplatelines(std::string(file));
  const std::vector<bool> further_location = furtherlocationrecords(lines, 1);
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.compare(0, 6, "ATOM  ") != 0 || line[21] != 'A' || further_location[i]) continue;
    tatomkey key{0, g::pdbatomname(line)};
    kit::check(g::readpdbfield(line, g::kPdbResidueColumns, key.residue) == g::tpdbfieldcontent::number,
               "refuserepeatedatoms: a residue number the reader took is no number");
    const auto [first, fresh] = line_of.try_emplace(key, i + 1);
    if (fresh) continue;
    errormensagenspolyhedra(4, std::string(file) + " line " + std::to_string(i + 1) + ": " + key.atom +
                                   " of residue " + std::to_string(key.residue) + " (" + trimmed(line.substr(17, 3)) +
                                   ") again, after line " + std::to_string(first->second) +
                                   "; a template gives each atom of a residue once (of an atom at alternate "
                                   "locations, column 17, the first is read), and one written twice would stand "
                                   "twice in every linker built from it");
  }
}

// The residue name its first atom carries ("DA"), "" for an empty residue.
std::string residuename(const tlistresatom& templ, int32_t res) {
  const tatom* first = templ.res_aid(res).next;
  return first != nullptr && templ.n_atoms_in_ares(res) > 0 ? trimmed(first->res_name) : std::string();
}

// Every atom of residue `res` carries one residue name (columns 18-20): a
// residue whose atoms are named apart (its P renamed alone, say) would bring
// atoms of that other name into the cage. The first atom of the file and the
// first after it of another name are named.
void checkoneresiduename(std::string_view file, const tlistresatom& templ, int32_t res) {
  // The residue's chain runs backwards through the file: the last atom met
  // is its first in the file.
  const tatom* first = nullptr;
  for_each_atom(templ.res_aid(res), templ.n_atoms_in_ares(res), [&](const tatom& a) { first = &a; });
  if (first == nullptr) return;
  const std::string name = trimmed(first->res_name);
  const tatom* other = nullptr;
  for_each_atom(templ.res_aid(res), templ.n_atoms_in_ares(res), [&](const tatom& a) {
    if (trimmed(a.res_name) != name) other = &a;
  });
  if (other == nullptr) return;
  templatefault(file, "residue " + std::to_string(res) + " is " + name + " at atom " + trimmed(first->atom_name) +
                          " but " + trimmed(other->res_name) + " at atom " + trimmed(other->atom_name) +
                          "; the atoms of a residue carry one residue name.");
}

// Residue `res` holds every atom of the nucleotide `name` and no other: an
// atom beyond the nucleotide's (a hydrogen, say) would reach the linkers of
// the cage and no residue of its double strands.
void checknucleotideatoms(std::string_view file, const tlistresatom& templ, int32_t res, std::string_view name) {
  const std::vector<std::string>& wanted = databasedna::nucleotideatoms(name);
  for (const std::string& atom : wanted) {
    std::array<float, 3> at{};
    if (getposatoms(templ.res_aid(res), templ.n_atoms_in_ares(res), 3, atom, at)) continue;
    templatefault(file, "residue " + std::to_string(res) + " has no atom " + trimmed(atom) + ".");
  }
  // The residue's chain runs backwards through the file: the last atom
  // outside the list met is the first one the file holds.
  const tatom* first_extra = nullptr;
  for_each_atom(templ.res_aid(res), templ.n_atoms_in_ares(res), [&](const tatom& a) {
    if (std::find(wanted.begin(), wanted.end(), a.atom_name) == wanted.end()) first_extra = &a;
  });
  if (first_extra != nullptr)
    templatefault(file, "residue " + std::to_string(res) + " holds atom " + trimmed(first_extra->atom_name) +
                            ", which is no atom of " + std::string(name) + "; a template holds its nucleotides' " +
                            "atoms only.");
}

// The atoms of residue `res` in the order of the file (the residue's chain
// runs backwards through it).
std::vector<const tatom*> residueatoms(const tlistresatom& templ, int32_t res) {
  std::vector<const tatom*> atoms;
  for_each_atom(templ.res_aid(res), templ.n_atoms_in_ares(res), [&](const tatom& a) { atoms.push_back(&a); });
  return {atoms.rbegin(), atoms.rend()};
}

// The line of the file that holds the record of atom `a` of chain A: its
// serial, atom name and residue number as read. 0 when no record holds them
// (the model is read from the file, so one always does).
size_t recordline(std::string_view file, const tatom& a) {
  namespace g = genericfunctions;
  const std::vector<std::string> lines = dnatemplatelines(std::string(file));
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.compare(0, 6, "ATOM  ") != 0 || line[21] != 'A' || g::pdbatomname(line) != trimmed(a.atom_name)) continue;
    int32_t serial = 0, residue = 0;
    if (g::readpdbfield(line, g::kPdbSerialColumns, serial) == g::tpdbfieldcontent::number &&
        g::readpdbfield(line, g::kPdbResidueColumns, residue) == g::tpdbfieldcontent::number &&
        serial == a.serial_number && residue == a.res_id)
      return i + 1;
  }
  return 0;
}

// An atom for a message: its name and the line of its record.
std::string atomnamed(std::string_view file, const tatom& a) {
  return trimmed(a.atom_name) + " (line " + std::to_string(recordline(file, a)) + ")";
}

// The atom `atom` of residue `res`, the first of that name in the file (the
// residue holds it).
const tatom& residueatom(const tlistresatom& templ, int32_t res, std::string_view atom) {
  const std::vector<const tatom*> atoms = residueatoms(templ, res);
  return **std::find_if(atoms.begin(), atoms.end(), [&](const tatom* a) { return a->atom_name == atom; });
}

// The atoms of residue `res`, the nucleotide `name`, in the built-in
// template's order of its atoms (databasedna::nucleotideatoms).
std::vector<const tatom*> nucleotideorder(const tlistresatom& templ, int32_t res, std::string_view name) {
  std::vector<const tatom*> ordered;
  for (const std::string& atom : databasedna::nucleotideatoms(name)) ordered.push_back(&residueatom(templ, res, atom));
  return ordered;
}

// The names of atoms of a nucleotide (`atoms`, in the built-in template's
// order), each with the line of its record: "C2 (line 59), N1 (line 55)
// and N3 (line 58)".
std::string atomsnamed(std::string_view file, const std::vector<const tatom*>& atoms,
                       const std::vector<size_t>& which) {
  std::vector<std::string> names;
  for (const size_t k : which) names.push_back(atomnamed(file, *atoms[k]));
  return kit::joined(names);
}

// A length (A) or an angle (degrees) as a message shows it.
std::string angstrom(double v) { return kit::fmt::F_in_sentence(v, 3) + " A"; }
std::string degrees(double v) { return kit::fmt::F_in_sentence(v, 1) + " degrees"; }

// The bond angle of an atom that `off` names: "its bond angle between C4
// (line 56) and C2 (line 60)" at the atom, "its bond angle at C6 (line 16)
// with N1 (line 18)" at a neighbour.
std::string anglewords(std::string_view file, const std::vector<const tatom*>& atoms,
                       const databasedna::tmisplacedatom& off) {
  const size_t first = off.atoms[0], vertex = off.atoms[1], second = off.atoms[2];
  if (vertex == off.atom) return "its bond angle between " + atomsnamed(file, atoms, {first, second});
  return "its bond angle at " + atomnamed(file, *atoms[vertex]) + " with " +
         atomnamed(file, *atoms[first == off.atom ? second : first]);
}

// What the measure `off` shows about its atom, in words, and the rule it
// breaks.
std::string offwords(std::string_view file, const std::vector<const tatom*>& atoms,
                     const databasedna::tmisplacedatom& off) {
  namespace d = databasedna;
  const auto others = [&] {
    std::vector<size_t> rest;
    for (const size_t k : off.atoms)
      if (k != off.atom) rest.push_back(k);
    return rest;
  };
  switch (off.measure) {
    case d::tshapemeasure::bond:
      return "it stands " + angstrom(off.value) + " from " + atomsnamed(file, atoms, others()) +
             ", where real nucleotides hold their bond at " + angstrom(off.standard) +
             " and the built-in template at " + angstrom(off.built_in) +
             "; a template's nucleotide keeps each bond within " + kit::fmt::F_in_sentence(d::kBondTolerance, 2) +
             " A of its length in the one or the other";
    case d::tshapemeasure::angle:
      return anglewords(file, atoms, off) + " is " + degrees(off.value) + ", where real nucleotides hold it at " +
             degrees(off.standard) + " and the built-in template at " + degrees(off.built_in) +
             "; a template's nucleotide keeps each bond angle within " + degrees(d::kAngleTolerance) +
             " of its size in the one or the other";
    case d::tshapemeasure::placement:
      return "it stands " + angstrom(off.standard) + " from where " + atomsnamed(file, atoms, others()) +
             " put it by the geometry of real nucleotides, and " + angstrom(off.built_in) +
             " by the built-in template's; each atom of a template's nucleotide stands within " +
             kit::fmt::F_in_sentence(d::kPlacementTolerance, 2) + " A of where its bonded neighbours put it by the "
             "one or the other";
    case d::tshapemeasure::plane:
      return "it stands " + angstrom(off.value) + " from the plane of " +
             (atoms[off.atom]->atom_name == " C1'" ? std::string("its base") : "the other atoms of its base and C1'") +
             "; each atom of a template's nucleotide's base, and its C1', stands within " +
             kit::fmt::F_in_sentence(d::kPlaneTolerance, 2) + " A of the plane of the others";
  }
  kit::check_failed("offwords: a measure of no kind");
}

// Residue `res`, the nucleotide `name`, keeps the chemistry of a nucleotide:
// its bonds, bond angles, the places its atoms take beside their neighbours
// and the flatness of its base, as real nucleotides or the built-in
// template hold them (databasedna::misplacedatom). A coordinate mistyped or
// moved would put its atom out of place in every linker built from the
// residue: the atom out of place stops the run naming it, its line, and
// what shows it out of place.
void checknucleotidechemistry(std::string_view file, const tlistresatom& templ, int32_t res, std::string_view name) {
  const std::vector<const tatom*> atoms = nucleotideorder(templ, res, name);
  std::vector<math::Vec3d> at;
  for (const tatom* a : atoms) at.push_back(math::widen(a->position));
  const std::optional<databasedna::tmisplacedatom> off = databasedna::misplacedatom(name, at);
  if (!off) return;
  templatefault(file, "residue " + std::to_string(res) + " (" + std::string(name) + "): its " +
                          atomnamed(file, *atoms[off->atom]) + " is out of place: " + offwords(file, atoms, *off) +
                          ", as the nucleotides of real structures do.");
}

// ---- The frame of the built-in linker's nucleotides ------------------------
//
// The kind-1 builder lays each nucleotide of "DNA_SS_DB_Z.pdb" by moving it
// by the point its P is to take, one bond from the O3' before it, and then
// turns it about an axis through that point: it takes the P to stand at the
// origin of the file. Its turns are worked out in the file's axes, in which
// make_linker_templates poses every nucleotide with its P->O3' along +z and
// turns it about z so that each junction's O3' takes the free site of the
// next phosphate (that turn suits the nucleotide's own shape, and is not
// checked here). A nucleotide moved off its frame gives linkers whose O3'-P
// links are stretched by the move (moved 10 A, every linker of the example
// cube stays open at about 10.2 A) or, a few hundred angstrom off, a cage no
// PDB file holds, found only once it is fitted.

// How far a nucleotide's P may stand from the origin, and its O3' from the
// +z axis, in A. The shipped template and make_linker_templates write both
// atoms on the frame to the three decimals of the file (a rounding of at
// most 0.0009 A); a P moved 0.08 A along +y already stretches every O3'-P
// link of the example cube's linkers out of the bond range (1.54 to
// 1.78 A), 0.07 A does not. 0.01 A leaves ten times the rounding and eight
// times less than that.
constexpr double kFrameTolerance = 0.01;

// The distance of a point from the half line of +z: from the axis above the
// origin, from the origin below it.
double offpositivez(const std::array<float, 3>& at) {
  return at[2] >= 0.0f ? std::hypot(static_cast<double>(at[0]), static_cast<double>(at[1]))
                       : math::norm(math::widen(at));
}

// Whether a distance is beyond the tolerance as the message shows it, to
// three decimals: "0.010 A" is never named as a fault.
bool beyondframetolerance(double distance) { return kit::fmt::exceeds_as_shown(distance, kFrameTolerance, 3); }

[[noreturn]] void refuseframe(std::string_view file, int32_t res, const std::string& how_far) {
  const std::string_view name = kNucleotideNames[static_cast<size_t>(res - 1)];
  templatefault(file, "residue " + std::to_string(res) + " (" + std::string(name) +
                          ") stands out of the frame the linker builder lays it from: " + how_far +
                          "; each nucleotide of this file has its P at the origin and its O3' on the +z axis, "
                          "within " +
                          kit::fmt::F_in_sentence(kFrameTolerance, 3) + " A, as make_linker_templates writes it.");
}

// Each of the four nucleotides stands in that frame: its P at the origin and
// its O3' on +z, within kFrameTolerance; the first that does not stops the
// run naming it, the atom off with its line, and how far it is off.
void checknucleotideframes(std::string_view file, const tlistresatom& templ) {
  for (int32_t r = 1; r <= kNucleotides; ++r) {
    const tatom& p = residueatom(templ, r, " P  ");
    const double p_off = math::norm(math::widen(p.position));
    if (beyondframetolerance(p_off))
      refuseframe(file, r, "its " + atomnamed(file, p) + " stands " + kit::fmt::F_in_sentence(p_off, 3) +
                               " A from the origin");
    const tatom& o3 = residueatom(templ, r, " O3'");
    const double o3_off = offpositivez(o3.position);
    if (beyondframetolerance(o3_off))
      refuseframe(file, r, "its " + atomnamed(file, o3) + " stands " + kit::fmt::F_in_sentence(o3_off, 3) +
                               " A off the +z axis");
  }
}

// A template's nucleotides are the residues of its chain A (column 22 of
// an ATOM record); records of chain B fill the second strand, which no
// linker takes, and those of any other chain are not read.
void checkholdsatoms(std::string_view file, const tlistresatom& templ) {
  if (templ.n_ares > 0) return;
  const std::string rule = " A template's nucleotides are read from chain A (column 22) only";
  templatefault(file, "it holds no ATOM record of chain A." + rule +
                          (templ.n_bres > 0 ? "; this file's records are of chain B." : "."));
}

void checkbuiltintemplate(std::string_view file, const tlistresatom& templ) {
  checkholdsatoms(file, templ);
  if (templ.n_ares < kNucleotides)
    templatefault(file, "it holds " + std::to_string(templ.n_ares) +
                            " residues of chain A; the letters A, T, C and G take residues 1 to 4.");
  for (int32_t r = 1; r <= kNucleotides; ++r) {
    const std::string name = residuename(templ, r);
    const std::string_view want = kNucleotideNames[static_cast<size_t>(r - 1)];
    checkoneresiduename(file, templ, r);
    if (name.empty()) templatefault(file, "residue " + std::to_string(r) + " is empty.");
    if (name != want)
      templatefault(file, "residue " + std::to_string(r) + " is " + name + ", not " + std::string(want) +
                              ", the nucleotide of letter " + std::string(1, kLetters[static_cast<size_t>(r - 1)]) +
                              ".");
    checknucleotideatoms(file, templ, r, want);
    checknucleotidechemistry(file, templ, r, want);
  }
}

// The two counts a copied linker's template must match.
std::string lengthcounts(int32_t linker_length, int32_t residues) {
  return "len_linkers: " + std::to_string(linker_length) + ", the file's residues of chain A: " +
         std::to_string(residues) + ".";
}

void checkstrandtemplate(std::string_view file, const tlistresatom& templ, int32_t linker_length,
                         size_t len_linkers_line) {
  checkholdsatoms(file, templ);
  if (templ.n_ares != linker_length)
    errormensagenspolyhedra(4, kit::configure_line_lead(len_linkers_line) +
                                   "Value of 'len_linkers:' is incompatible with the number of residues in file: "
                                   "'linker_input.pdb'. " +
                                   lengthcounts(linker_length, templ.n_ares));
  for (int32_t r = 1; r <= templ.n_ares; ++r) {
    const std::string name = residuename(templ, r);
    checkoneresiduename(file, templ, r);
    if (name.empty()) templatefault(file, "residue " + std::to_string(r) + " is empty.");
    if (databasedna::nucleotideatoms(name).empty())
      templatefault(file, "residue " + std::to_string(r) + " is " + name +
                              ", which is none of the nucleotides DA, DT, DC and DG.");
    checknucleotideatoms(file, templ, r, name);
    checknucleotidechemistry(file, templ, r, name);
  }
  // The links the copied linker keeps as they stand in the file.
  for (int32_t r = 1; r < templ.n_ares; ++r) {
    const float link = calculedistanceatoms(templ, r, " O3'", r + 1, " P  ");
    if (isbondlength(link)) continue;
    templatefault(file, "the O3'-P link of residues " + std::to_string(r) + " and " + std::to_string(r + 1) + " is " +
                            kit::fmt::F_in_sentence(link, 3) + " A, outside the bond range of " +
                            kit::fmt::F_in_sentence(kBondedLinkMin, 2) + " to " +
                            kit::fmt::F_in_sentence(kBondedLinkMax, 2) + " A.");
  }
}

// The P-O3' distance of residue `res` of the template.
double nucleotidespan(const tlistresatom& templ, int32_t res) {
  return static_cast<double>(calculedistanceatoms(templ, res, " P  ", res, " O3'"));
}

}  // namespace

std::string_view linkertemplatefile(int32_t sew) {
  return sew == kBuiltInSew ? kLinkerTemplateMode3 : kLinkerTemplateFile;
}

int64_t readlinkertemplate(int32_t sew, int32_t linker_length, tlistresatom& templ, size_t len_linkers_line) {
  const std::string_view file = linkertemplatefile(sew);
  refusehetatm(file);
  const int64_t passed_over = readpdbatom(templ, file, 1);
  refuserepeatedatoms(file);
  if (sew == kBuiltInSew) {
    checkbuiltintemplate(file, templ);
    checknucleotideframes(file, templ);
  } else {
    checkstrandtemplate(file, templ, linker_length, len_linkers_line);
  }
  return passed_over;
}

void sayfurtherlocations(int32_t sew, int64_t passed_over) {
  if (passed_over > 0)
    kit::say_message(genericfunctions::pdbfurtherlocationswarning(linkertemplatefile(sew), passed_over));
}

double linkerreach(int32_t sew, const tlistresatom& templ, const kit::ArrayC& letters, int32_t n_nucleotides) {
  double reach = 0.0;
  if (sew == kBuiltInSew) {
    int32_t res = 1;  // the first letter selects a residue (the design's letters are bases)
    for (int32_t k = 1; k <= n_nucleotides; ++k) {
      const int32_t chosen = k <= letters.length() ? databasedna::nucleotide_residue(letters(k)) : 0;
      if (chosen != 0) res = chosen;
      reach += nucleotidespan(templ, res);
      if (k < n_nucleotides) reach += static_cast<double>(databasedna::kBondO3PR4);
    }
    return reach;
  }
  for (int32_t r = 1; r <= n_nucleotides; ++r) {
    reach += nucleotidespan(templ, r);
    if (r < n_nucleotides) reach += static_cast<double>(calculedistanceatoms(templ, r, " O3'", r + 1, " P  "));
  }
  return reach;
}

}  // namespace polyhedra
