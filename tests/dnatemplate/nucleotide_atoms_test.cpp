// The atoms a nucleotide of a linker template must hold: the heavy atoms of
// each deoxynucleotide monophosphate, written out here from its chemistry
// (the phosphate, the sugar and the base), against the built-in template.
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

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

}  // namespace
