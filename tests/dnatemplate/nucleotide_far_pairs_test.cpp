// The pairs of atoms inside one nucleotide that the clash checks compare:
// those more than three bonds apart along its covalent bonds.
#include <string>
#include <string_view>
#include <utility>

#include <gtest/gtest.h>

#include "dnatemplate/nucleotide_atoms.hpp"
#include "dnatemplate/nucleotide_far_pairs.hpp"

namespace {

// Whether the table compares atoms a and b of the nucleotide res_name, the
// two in either order.
bool compared(std::string_view res_name, std::string_view a, std::string_view b) {
  const polyhedra::WithinResiduePairs::Kind* kind = databasedna::nucleotidefarpairs().find(res_name);
  if (kind == nullptr) return false;
  for (const auto& [x, y] : kind->pairs) {
    const std::string& p = kind->atoms[static_cast<size_t>(x)];
    const std::string& q = kind->atoms[static_cast<size_t>(y)];
    if ((p == a && q == b) || (p == b && q == a)) return true;
  }
  return false;
}

// Pairs counted along the bonds by hand: three bonds apart or fewer is not
// compared, four or more is.
TEST(NucleotideFarPairs, AtomsMoreThanThreeBondsApartAreCompared) {
  const struct {
    const char* res, *a, *b;
    int bonds;
  } cases[] = {
      {"DA", " P  ", " C4'", 3},  // P-O5'-C5'-C4'
      {"DA", " P  ", " C3'", 4},  // ... -C3'
      {"DA", " OP1", " C5'", 3},  // OP1-P-O5'-C5'
      {"DA", " OP1", " C4'", 4},
      {"DA", " P  ", " O3'", 5},  // the nucleotide's own P and O3'
      {"DA", " O5'", " C2'", 4},  // O5'-C5'-C4'-C3'-C2'
      {"DA", " O4'", " C8 ", 3},  // O4'-C1'-N9-C8
      {"DA", " C1'", " C2 ", 4},  // C1'-N9-C4-N3-C2
      {"DA", " O4'", " C2'", 2},  // across the sugar ring
      {"DG", " OP2", " N2 ", 11},
      {"DG", " O6 ", " N2 ", 4},   // O6-C6-N1-C2-N2
      {"DG", " O5'", " N3 ", 7},
      {"DT", " C7 ", " O4 ", 3},   // C7-C5-C4-O4
      {"DT", " C7 ", " C2 ", 4},   // C7-C5-C6-N1-C2
      {"DT", " O2 ", " O5'", 7},   // O2-C2-N1-C1'-O4'-C4'-C5'-O5'
      {"DC", " O2 ", " C1'", 3},   // O2-C2-N1-C1'
      {"DC", " N4 ", " N1 ", 4},   // N4-C4-N3-C2-N1, or round the ring by C5 and C6
      {"DC", " N4 ", " C2 ", 3},   // N4-C4-N3-C2
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.res) + c.a + "-" + c.b);
    EXPECT_EQ(compared(c.res, c.a, c.b), c.bonds > 3);
  }
}

// Every pair of a nucleotide's atoms but those one to three bonds apart,
// each once: 21 atoms of DA make 210 pairs, 87 of them within three bonds
// (counted apart along the bonds of tests/support/cage_check.py).
TEST(NucleotideFarPairs, EachNucleotideHasItsPairsOnce) {
  const std::pair<const char*, size_t> cases[] = {{"DA", 123}, {"DT", 110}, {"DC", 97}, {"DG", 139}};
  for (const auto& [name, count] : cases) {
    SCOPED_TRACE(name);
    const polyhedra::WithinResiduePairs::Kind* kind = databasedna::nucleotidefarpairs().find(name);
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(kind->atoms, databasedna::nucleotideatoms(name));
    EXPECT_EQ(kind->pairs.size(), count);
    for (const auto& [x, y] : kind->pairs) EXPECT_LT(x, y);
    // As PDB columns 18-20 hold the name, blank-padded.
    EXPECT_EQ(databasedna::nucleotidefarpairs().find(std::string(" ") + name + " "), kind);
  }
  for (const char* other : {"DU", "A", "", "DAA"}) EXPECT_EQ(databasedna::nucleotidefarpairs().find(other), nullptr);
}

}  // namespace
