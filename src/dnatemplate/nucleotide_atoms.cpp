#include "dnatemplate/nucleotide_atoms.hpp"

#include <array>
#include <map>
#include <utility>

#include "dnatemplate/databasedna.hpp"
#include "geometry/vec3d.hpp"
#include "runtime/stop.hpp"
#include "runtime/text.hpp"
#include "util/pdb_fields.hpp"

namespace databasedna {

namespace {

// An atom of the built-in template: its name and where it stands.
struct ttemplateatom {
  std::string name;
  math::Vec3d at{};
};

using tnucleotides = std::map<std::string, std::vector<ttemplateatom>, std::less<>>;

// Where the atom of a record of the built-in template stands; the template
// holds a number in each coordinate field.
math::Vec3d recordposition(std::string_view line) {
  namespace g = genericfunctions;
  math::Vec3d at{};
  size_t k = 0;
  for (const g::tpdbcolumns& axis : {g::kPdbXColumns, g::kPdbYColumns, g::kPdbZColumns}) {
    if (g::readpdbfield(line, axis, at[k++]) != g::tpdbfieldcontent::number)
      kit::check_failed("the built-in template holds no " + std::string(axis.name) + " in: " + std::string(line));
  }
  return at;
}

// Every block of the built-in template starts strand A with its own
// nucleotide (A/T, T/A, C/G and G/C): the atoms of each residue numbered 1 of
// chain A, by residue name.
tnucleotides nucleotides_of_template() {
  tnucleotides atoms;
  for (std::string_view line : template_lines()) {
    if (line.substr(0, 6) != "ATOM  " || line.size() < 26 || line[21] != 'A') continue;
    if (kit::trim_leading(line.substr(22, 4)) != "1") continue;
    atoms[std::string(kit::trim_trailing(kit::trim_leading(line.substr(17, 3))))].push_back(
        {std::string(line.substr(12, 4)), recordposition(line)});
  }
  return atoms;
}

const tnucleotides& template_nucleotides() {
  static const tnucleotides atoms = nucleotides_of_template();
  return atoms;
}

// The pairs of a nucleotide's atoms within kBondedAtomsReach, with their
// distances.
std::vector<tatompair> bondedpairs(const std::vector<ttemplateatom>& atoms) {
  std::vector<tatompair> bonds;
  for (size_t i = 0; i < atoms.size(); ++i)
    for (size_t j = i + 1; j < atoms.size(); ++j) {
      const double length = math::norm(math::sub(atoms[i].at, atoms[j].at));
      if (length <= kBondedAtomsReach) bonds.push_back({atoms[i].name, atoms[j].name, length});
    }
  return bonds;
}

std::string nucleotidename(std::string_view res_name) {
  return std::string(kit::trim_trailing(kit::trim_leading(res_name)));
}

template <class T>
using tbynucleotide = std::map<std::string, std::vector<T>, std::less<>>;

// What `table` holds for the nucleotide res_name; empty for any other name.
template <class T>
const std::vector<T>& entryof(const tbynucleotide<T>& table, std::string_view res_name) {
  static const std::vector<T> none;
  const auto it = table.find(nucleotidename(res_name));
  return it != table.end() ? it->second : none;
}

// Each nucleotide's atoms, each one as `of` gives it.
template <class Of>
auto eachatom(Of of) {
  tbynucleotide<decltype(of(std::declval<const ttemplateatom&>()))> table;
  for (const auto& [name, atoms] : template_nucleotides())
    for (const ttemplateatom& a : atoms) table[name].push_back(of(a));
  return table;
}

}  // namespace

const std::vector<std::string>& nucleotideatoms(std::string_view res_name) {
  static const auto names = eachatom([](const ttemplateatom& a) { return a.name; });
  return entryof(names, res_name);
}

const std::vector<math::Vec3d>& nucleotidepositions(std::string_view res_name) {
  static const auto positions = eachatom([](const ttemplateatom& a) { return a.at; });
  return entryof(positions, res_name);
}

const std::vector<tatompair>& nucleotidebonds(std::string_view res_name) {
  static const auto bonds = [] {
    tbynucleotide<tatompair> by_nucleotide;
    for (const auto& [name, atoms] : template_nucleotides()) by_nucleotide[name] = bondedpairs(atoms);
    return by_nucleotide;
  }();
  return entryof(bonds, res_name);
}

}  // namespace databasedna
