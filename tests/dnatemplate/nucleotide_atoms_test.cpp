// The atoms a nucleotide of a linker template must hold, and the bonds it
// must keep: the heavy atoms of each deoxynucleotide monophosphate and their
// covalent bonds, written out here from its chemistry (the phosphate, the
// sugar and the base), against the built-in template.
#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "dnatemplate/databasedna.hpp"
#include "dnatemplate/nucleotide_atoms.hpp"

namespace {

TEST(NucleotideAtoms, EveryHeavyAtomOfTheFourNucleotides) {
  const std::vector<std::string> backbone = {" P  ", " OP1", " OP2", " O5'", " C5'", " C4'",
                                             " O4'", " C3'", " O3'", " C2'", " C1'"};
  const struct {
    const char* name;
    std::vector<std::string> base;
  } cases[] = {
      {"DA", {" N9 ", " C8 ", " N7 ", " C5 ", " C6 ", " N6 ", " N1 ", " C2 ", " N3 ", " C4 "}},
      {"DT", {" N1 ", " C2 ", " O2 ", " N3 ", " C4 ", " O4 ", " C5 ", " C7 ", " C6 "}},
      {"DC", {" N1 ", " C2 ", " O2 ", " N3 ", " C4 ", " N4 ", " C5 ", " C6 "}},
      {"DG", {" N9 ", " C8 ", " N7 ", " C5 ", " C6 ", " O6 ", " N1 ", " C2 ", " N2 ", " N3 ", " C4 "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::set<std::string> want(backbone.begin(), backbone.end());
    want.insert(c.base.begin(), c.base.end());
    const std::vector<std::string>& got = databasedna::nucleotideatoms(c.name);
    EXPECT_EQ(got.size(), want.size()) << "each atom once";
    EXPECT_EQ(std::set<std::string>(got.begin(), got.end()), want);
    // The residue name as PDB columns 18-20 hold it, blank-padded.
    EXPECT_EQ(databasedna::nucleotideatoms(std::string(c.name) + " "), got);
  }
  for (const char* other : {"DU", "A", "", "DAA"}) EXPECT_TRUE(databasedna::nucleotideatoms(other).empty()) << other;
}

// A bond as a pair of atom names, the two in either order.
using Bond = std::set<std::string>;

// The covalent bonds of each nucleotide's heavy atoms: the phosphate and the
// sugar ring with its 3' and 5' carbons, the glycosidic bond from C1' to the
// base's N9 (purines) or N1 (pyrimidines), and the base's rings with their
// exocyclic atoms.
std::map<std::string, std::set<Bond>> chemistrybonds() {
  const std::vector<Bond> backbone = {{" P  ", " OP1"}, {" P  ", " OP2"}, {" P  ", " O5'"}, {" O5'", " C5'"},
                                      {" C5'", " C4'"}, {" C4'", " O4'"}, {" C4'", " C3'"}, {" C3'", " O3'"},
                                      {" C3'", " C2'"}, {" C2'", " C1'"}, {" C1'", " O4'"}};
  const std::map<std::string, std::vector<Bond>> base = {
      {"DA",
       {{" C1'", " N9 "}, {" N9 ", " C8 "}, {" C8 ", " N7 "}, {" N7 ", " C5 "}, {" C5 ", " C6 "}, {" C6 ", " N6 "},
        {" C6 ", " N1 "}, {" N1 ", " C2 "}, {" C2 ", " N3 "}, {" N3 ", " C4 "}, {" C4 ", " C5 "}, {" C4 ", " N9 "}}},
      {"DG",
       {{" C1'", " N9 "}, {" N9 ", " C8 "}, {" C8 ", " N7 "}, {" N7 ", " C5 "}, {" C5 ", " C6 "}, {" C6 ", " O6 "},
        {" C6 ", " N1 "}, {" N1 ", " C2 "}, {" C2 ", " N2 "}, {" C2 ", " N3 "}, {" N3 ", " C4 "}, {" C4 ", " C5 "},
        {" C4 ", " N9 "}}},
      {"DT",
       {{" C1'", " N1 "}, {" N1 ", " C2 "}, {" C2 ", " O2 "}, {" C2 ", " N3 "}, {" N3 ", " C4 "}, {" C4 ", " O4 "},
        {" C4 ", " C5 "}, {" C5 ", " C7 "}, {" C5 ", " C6 "}, {" C6 ", " N1 "}}},
      {"DC",
       {{" C1'", " N1 "}, {" N1 ", " C2 "}, {" C2 ", " O2 "}, {" C2 ", " N3 "}, {" N3 ", " C4 "}, {" C4 ", " N4 "},
        {" C4 ", " C5 "}, {" C5 ", " C6 "}, {" C6 ", " N1 "}}},
  };
  std::map<std::string, std::set<Bond>> bonds;
  for (const auto& [name, ring] : base) {
    bonds[name].insert(backbone.begin(), backbone.end());
    bonds[name].insert(ring.begin(), ring.end());
  }
  return bonds;
}

// The bonds a linker template's nucleotide must keep are its chemistry's,
// each once, its first atom before its second in the nucleotide's atoms.
TEST(NucleotideBonds, TheCovalentBondsOfTheFourNucleotides) {
  const std::map<std::string, std::set<Bond>> want = chemistrybonds();
  for (const auto& [name, bonds] : want) {
    SCOPED_TRACE(name);
    const std::vector<databasedna::tatompair>& got = databasedna::nucleotidebonds(name);
    std::set<Bond> found;
    const std::vector<std::string>& atoms = databasedna::nucleotideatoms(name);
    const auto at = [&atoms](const std::string& atom) {
      return std::distance(atoms.begin(), std::find(atoms.begin(), atoms.end(), atom));
    };
    for (const databasedna::tatompair& b : got) {
      found.insert({b.first, b.second});
      EXPECT_LT(at(b.first), at(b.second)) << b.first << "-" << b.second;
    }
    EXPECT_EQ(got.size(), bonds.size()) << "each bond once";
    EXPECT_EQ(found, bonds);
    EXPECT_EQ(databasedna::nucleotidebonds(name + " ").size(), got.size());
  }
  for (const char* other : {"DU", "A", ""}) EXPECT_TRUE(databasedna::nucleotidebonds(other).empty()) << other;
}

// In each of the built-in template's 80 residues (four blocks of ten base
// pairs, both strands) the atoms within the bond reach are the bonded ones
// of its nucleotide and no others: the reach tells bonds from the atoms two
// bonds apart in every residue, not in the one the bonds are taken from
// alone. Each bond has the length given for it within 0.003 A in every
// residue, a fiftieth of what a template's nucleotide may differ by: no
// residue of the built-in template, nor a template written from any of
// them, comes near the tolerance.
TEST(NucleotideBonds, TheReachTellsBondsApartInEveryResidueOfTheTemplate) {
  const std::map<std::string, std::set<Bond>> want = chemistrybonds();
  struct Atom {
    std::string name;
    std::array<double, 3> at;
  };
  // The residues in file order: a residue starts where the residue name,
  // chain or number (columns 18-26) changes.
  std::vector<std::pair<std::string, std::vector<Atom>>> residues;
  std::string key;
  for (std::string_view line : databasedna::template_lines()) {
    if (line.substr(0, 6) != "ATOM  ") continue;
    if (std::string(line.substr(17, 9)) != key) {
      key = std::string(line.substr(17, 9));
      residues.push_back({std::string(line.substr(17, 2)), {}});
    }
    Atom a{std::string(line.substr(12, 4)), {}};
    for (size_t k = 0; k < 3; ++k) a.at[k] = std::stod(std::string(line.substr(30 + 8 * k, 8)));
    residues.back().second.push_back(a);
  }
  ASSERT_EQ(residues.size(), 80u);
  for (const auto& [name, atoms] : residues) {
    SCOPED_TRACE(name);
    std::set<Bond> within;
    for (size_t i = 0; i < atoms.size(); ++i)
      for (size_t j = i + 1; j < atoms.size(); ++j) {
        const double d = std::hypot(atoms[i].at[0] - atoms[j].at[0], atoms[i].at[1] - atoms[j].at[1],
                                    atoms[i].at[2] - atoms[j].at[2]);
        if (d > databasedna::kBondedAtomsReach) continue;
        within.insert({atoms[i].name, atoms[j].name});
        for (const databasedna::tatompair& b : databasedna::nucleotidebonds(name)) {
          if (Bond{b.first, b.second} != Bond{atoms[i].name, atoms[j].name}) continue;
          EXPECT_NEAR(d, b.length, 0.003) << atoms[i].name << "-" << atoms[j].name;
        }
      }
    EXPECT_EQ(within, want.at(name));
  }
}

}  // namespace
