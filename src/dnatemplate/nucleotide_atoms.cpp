#include "dnatemplate/nucleotide_atoms.hpp"

#include <map>

#include "dnatemplate/databasedna.hpp"
#include "runtime/text.hpp"

namespace databasedna {

namespace {

// Every block of the built-in template starts strand A with its own
// nucleotide (A/T, T/A, C/G and G/C): the atoms of each residue numbered 1 of
// chain A, by residue name.
std::map<std::string, std::vector<std::string>, std::less<>> nucleotides_of_template() {
  std::map<std::string, std::vector<std::string>, std::less<>> atoms;
  for (std::string_view line : template_lines()) {
    if (line.substr(0, 6) != "ATOM  " || line.size() < 26 || line[21] != 'A') continue;
    if (kit::trim_leading(line.substr(22, 4)) != "1") continue;
    atoms[std::string(kit::trim_trailing(kit::trim_leading(line.substr(17, 3))))].push_back(std::string(line.substr(12, 4)));
  }
  return atoms;
}

}  // namespace

const std::vector<std::string>& nucleotideatoms(std::string_view res_name) {
  static const auto atoms = nucleotides_of_template();
  static const std::vector<std::string> none;
  const auto it = atoms.find(kit::trim_trailing(kit::trim_leading(res_name)));
  return it != atoms.end() ? it->second : none;
}

}  // namespace databasedna
