#include "util/pdb_atoms.hpp"

#include "runtime/text.hpp"

namespace genericfunctions {

namespace {

// Columns of an atom record (1-based): the atom name, the alternate
// location, the chain, and the residue number with the insertion code.
constexpr size_t kNameFirst = 13, kNameWidth = 4;
constexpr size_t kAltLocColumn = 17;
constexpr size_t kChainColumn = 22;
constexpr size_t kResidueFirst = 23, kResidueWidth = 5;  // 23-26 and the insertion code, 27

// Columns first .. first + width - 1 of a line, padded with blanks where the
// line ends before them.
std::string columns(std::string_view line, size_t first, size_t width) {
  std::string text(width, ' ');
  if (line.size() >= first) line.substr(first - 1, width).copy(text.data(), width);
  return text;
}

}  // namespace

std::string pdbatomname(std::string_view line) {
  const std::string name = columns(line, kNameFirst, kNameWidth);
  return std::string(kit::trim_trailing(kit::trim_leading(name)));
}

std::string pdbatomnamecolumns(std::string_view name) {
  const std::string placed = name.size() >= kNameWidth ? std::string(name) : " " + std::string(name);
  return kit::fixed(placed, kNameWidth);
}

bool tpdbatomlocations::takes(std::string_view line) {
  // The chain and the residue fields have fixed widths, so that the name
  // after them is told apart whatever its length.
  const std::string atom =
      columns(line, kChainColumn, 1) + columns(line, kResidueFirst, kResidueWidth) + pdbatomname(line);
  const char location = columns(line, kAltLocColumn, 1)[0];
  const auto [first, fresh] = location_of_.try_emplace(atom, location);
  if (fresh || first->second == location) return true;
  ++passed_over_;
  return false;
}

std::string pdbfurtherlocationswarning(std::string_view file, int64_t passed_over) {
  return "Warning: " + std::string(file) +
         ": the first alternate location of each atom is read; records of further locations passed over: " +
         std::to_string(passed_over);
}

}  // namespace genericfunctions
