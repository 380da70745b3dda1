// Which atom a PDB atom record gives: its name without blanks, the columns
// the format writes a name in, and one location of each atom, the first the
// file gives.
#include "util/pdb_atoms.hpp"

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace g = genericfunctions;

// An atom record up to z: name (columns 13-16 as given), alternate location
// (17), residue number (23-26) and chain (22), the rest as a template holds
// it.
std::string record(const std::string& name, char location, int residue, char chain = 'A') {
  char line[96];
  std::snprintf(line, sizeof line, "ATOM      1 %-4s%cDA  %c%4d       0.000   0.000   0.000", name.c_str(), location,
                chain, residue);
  return line;
}

TEST(PdbAtomName, ReadWithoutItsBlanksAndWrittenWhereTheFormatPutsIt) {
  const struct {
    std::string columns;  // columns 13-16 as written
    std::string name;     // read
    std::string written;  // columns 13-16 as the program writes the name
  } cases[] = {
      {" P  ", "P", " P  "},  {"P   ", "P", " P  "}, {"  P ", "P", " P  "}, {"   P", "P", " P  "},
      {" OP1", "OP1", " OP1"}, {"OP1 ", "OP1", " OP1"}, {" C5'", "C5'", " C5'"}, {"H5''", "H5''", "H5''"},
      {"    ", "", "    "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("'" + c.columns + "'");
    EXPECT_EQ(g::pdbatomname(record(c.columns, ' ', 1)), c.name);
    EXPECT_EQ(g::pdbatomnamecolumns(c.name), c.written);
  }
  // A line that ends inside the name, or before it.
  EXPECT_EQ(g::pdbatomname("ATOM      1  P"), "P");
  EXPECT_EQ(g::pdbatomname("ATOM      1"), "");
}

// Each record in turn: whether it is taken. The first record of an atom
// sets its location; a blank in column 17 is a location as well.
TEST(PdbAtomLocations, EachAtomKeepsTheLocationOfItsFirstRecord) {
  struct Step {
    std::string line;
    bool taken;
  };
  const struct {
    const char* what;
    std::vector<Step> records;
  } cases[] = {
      {"A then B", {{record(" P", 'A', 1), true}, {record(" P", 'B', 1), false}}},
      {"B then A", {{record(" P", 'B', 1), true}, {record(" P", 'A', 1), false}}},
      {"A, B and C", {{record(" P", 'A', 1), true}, {record(" P", 'B', 1), false}, {record(" P", 'C', 1), false}}},
      {"no location then B", {{record(" P", ' ', 1), true}, {record(" P", 'B', 1), false}}},
      // A record at the first location again is taken: a reader that gives
      // each atom once stops on it.
      {"A, B, then A again",
       {{record(" P", 'A', 1), true}, {record(" P", 'B', 1), false}, {record(" P", 'A', 1), true}}},
      {"no location twice", {{record(" P", ' ', 1), true}, {record(" P", ' ', 1), true}}},
      // The name is compared without its blanks.
      {"P from column 14 at A, from column 13 at B", {{record(" P", 'A', 1), true}, {record("P", 'B', 1), false}}},
      // Other atoms: another name, residue or chain.
      {"other atoms at B",
       {{record(" P", 'A', 1), true},
        {record(" OP1", 'B', 1), true},
        {record(" P", 'B', 2), true},
        {record(" P", 'B', 1, 'B'), true},
        {record(" P", 'B', 1), false}}},
      // A location after the first of each atom, wherever the file puts it.
      {"the B records after every A record",
       {{record(" P", 'A', 1), true},
        {record(" OP1", 'A', 1), true},
        {record(" P", 'A', 2), true},
        {record(" P", 'B', 1), false},
        {record(" OP1", 'B', 1), false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    g::tpdbatomlocations locations;
    int64_t passed_over = 0;
    for (size_t k = 0; k < c.records.size(); ++k) {
      EXPECT_EQ(locations.takes(c.records[k].line), c.records[k].taken) << "record " << k + 1;
      if (!c.records[k].taken) ++passed_over;
    }
    EXPECT_EQ(locations.passed_over(), passed_over);
  }
}

// A residue given in two forms at two locations keeps the form of its
// first: the residue name is no part of the atom.
TEST(PdbAtomLocations, AResidueInTwoFormsKeepsItsFirst) {
  g::tpdbatomlocations locations;
  std::string a = record(" P", 'A', 1), b = record(" P", 'B', 1);
  b.replace(17, 3, "DG ");
  EXPECT_TRUE(locations.takes(a));
  EXPECT_FALSE(locations.takes(b));
}

TEST(PdbAtomLocations, TheWarningNamesTheFileAndTheCount) {
  EXPECT_EQ(g::pdbfurtherlocationswarning("DNA_SS_DB_Z.pdb", 4),
            "Warning: DNA_SS_DB_Z.pdb: the first alternate location of each atom is read; records of further "
            "locations passed over: 4");
  EXPECT_EQ(g::pdbfurtherlocationswarning("file_in: beads.pdb", 1),
            "Warning: file_in: beads.pdb: the first alternate location of each atom is read; records of further "
            "locations passed over: 1");
}

}  // namespace
