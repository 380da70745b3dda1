/*
 * Lists, for each DNA nucleotide, the pairs of its atoms that a clash check compares. The first
 * call takes each nucleotide's atoms and bonds from the built-in template, walks the bonds outward
 * from every atom and keeps the pairs far enough apart; later calls return the same table.
 */
#include "dnatemplate/nucleotide_far_pairs.hpp"

#include <algorithm>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "dnatemplate/nucleotide_atoms.hpp"

namespace databasedna {

namespace {

constexpr std::string_view kNucleotides[] = {"DA", "DT", "DC", "DG"};

// The index of atom `name` among `names`.
int32_t indexof(const std::vector<std::string>& names, std::string_view name) {
  // A missing name would give names.size(), out of range for the caller; bond names come from the
  // same template atoms, so they are found.
  return static_cast<int32_t>(std::find(names.begin(), names.end(), name) - names.begin());
}

// How many bonds apart each atom stands from atom `from` (a breadth-first
// walk along `bonded`); an atom no bond path reaches stays at -1.
std::vector<int32_t> bondsfrom(const std::vector<std::vector<int32_t>>& bonded, int32_t from) {
  std::vector<int32_t> apart(bonded.size(), -1);
  std::deque<int32_t> todo{from};
  apart[static_cast<size_t>(from)] = 0;
  while (!todo.empty()) {
    const int32_t at = todo.front();
    todo.pop_front();
    for (const int32_t next : bonded[static_cast<size_t>(at)]) {
      // The walk reaches nearer atoms first, so the first count is the shortest, also around a
      // ring; -1 marks an atom not yet reached.
      if (apart[static_cast<size_t>(next)] >= 0) continue;
      apart[static_cast<size_t>(next)] = apart[static_cast<size_t>(at)] + 1;
      todo.push_back(next);
    }
  }
  return apart;
}

polyhedra::WithinResiduePairs::Kind farpairsof(std::string_view res_name) {
  polyhedra::WithinResiduePairs::Kind kind;
  kind.atoms = nucleotideatoms(res_name);
  std::vector<std::vector<int32_t>> bonded(kind.atoms.size());
  for (const tatompair& bond : nucleotidebonds(res_name)) {
    const int32_t a = indexof(kind.atoms, bond.first), b = indexof(kind.atoms, bond.second);
    bonded[static_cast<size_t>(a)].push_back(b);
    bonded[static_cast<size_t>(b)].push_back(a);
  }
  const auto n = static_cast<int32_t>(kind.atoms.size());
  for (int32_t a = 0; a < n; ++a) {
    const std::vector<int32_t> apart = bondsfrom(bonded, a);
    // Starting past a takes each pair once and never an atom with itself.
    for (int32_t b = a + 1; b < n; ++b) {
      const int32_t bonds = apart[static_cast<size_t>(b)];
      // OP1 to C5' is 3 bonds and left out; OP1 to C4' is 4 and kept. Unreached atoms need their
      // own test, since -1 is not above 3.
      if (bonds < 0 || bonds > kBondsApartCompared) kind.pairs.push_back({a, b});
    }
  }
  return kind;
}

}  // namespace

const polyhedra::WithinResiduePairs& nucleotidefarpairs() {
  static const polyhedra::WithinResiduePairs table = [] {
    polyhedra::WithinResiduePairs t;
    for (const std::string_view name : kNucleotides) t.add(name, farpairsof(name));
    return t;
  }();
  return table;
}

}  // namespace databasedna
