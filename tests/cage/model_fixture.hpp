#pragma once
// Small residue models for the cage tests: residues filled atom by atom.
#include <array>
#include <string>
#include <vector>

#include "cage/residue_model.hpp"

namespace cagetest {

struct AtomSpec {
  std::string name;  // 4 characters, e.g. " P  "
  std::array<float, 3> position;
};

// Appends an ATOM record to the end of strand-A (or strand-B) residue `res`
// and raises the residue's atom count.
inline polyhedra::tatom& add_atom(polyhedra::tlistresatom& m, int32_t res, const std::string& name,
                                  const std::array<float, 3>& position, char chain = 'A') {
  polyhedra::tatom& a = m.new_atom("test");
  a.rec_name = "ATOM  ";
  a.atom_name = name;
  a.res_name = "DA ";
  a.chain_iden = std::string(1, chain);
  a.res_id = res;
  a.occupancy = 1.0f;
  a.elem_symbol = " " + name.substr(1, 1);
  a.position = position;
  polyhedra::ArrayAtom& heads = chain == 'B' ? m.res_bid : m.res_aid;
  kit::ArrayI4& counts = chain == 'B' ? m.n_atoms_in_bres : m.n_atoms_in_ares;
  polyhedra::tatom* last = &heads(res);
  while (last->next != nullptr) last = last->next;
  last->next = &a;
  counts(res) += 1;
  return a;
}

// A strand-A model whose residue i holds the atoms residues[i - 1].
inline void make_model(polyhedra::tlistresatom& m, const std::vector<std::vector<AtomSpec>>& residues) {
  polyhedra::initlistresatom(m, static_cast<int32_t>(residues.size()));
  for (size_t i = 0; i < residues.size(); ++i)
    for (const auto& a : residues[i]) add_atom(m, static_cast<int32_t>(i + 1), a.name, a.position);
}

}  // namespace cagetest
