// The cage PDB file: faces in ring order, TER records, CONECT records, and
// hybrid-36 numbers in large cages.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cage/pdb_files.hpp"
#include "cage/tpolyhedra.hpp"
#include "runtime/format.hpp"
#include "model_fixture.hpp"
#include "support/subprocess.hpp"

namespace {

using cagetest::add_atom;
using polyhedra::tpolyhedra;

std::string padded(const std::string& s) { return s + std::string(100 - s.size(), ' ') + "\n"; }

// Face 2 (residue 4, a DG) is written first, then face 1 (residues 1, a DA,
// and 2, a DT, then residue 3, which holds no atom). Each TER names the
// residue of the last ATOM record before it: residue 4 DG, then residue 2
// DT (not 3, which wrote nothing). O3' of residue 2 is 1.6 A from P of
// residue 4: a bond, written as a CONECT record each way.
TEST(CagePdb, FacesInRingOrderWithTerAndConect) {
  tpolyhedra cage;
  polyhedra::tlistresatom& m = cage.res_model;
  polyhedra::initlistresatom(m, 4);
  add_atom(m, 1, " P  ", {1, 2, 3}).serial_number = 11;
  add_atom(m, 2, " O3'", {4, 5, 6}).serial_number = 12;
  m.res_aid(2).next->res_name = "DT ";
  add_atom(m, 4, " P  ", {4, 5, 7.6f}).serial_number = 13;
  m.res_aid(4).next->res_name = "DG ";
  polyhedra::tstructures_face& f2 = cage.list_structure_face.insert(2);
  f2.list_ribbons.append(2, 1, 4, 4);
  f2.n_ribbons = 1;
  polyhedra::tstructures_face& f1 = cage.list_structure_face.insert(1);
  f1.list_ribbons.append(1, 1, 1, 2);
  f1.list_ribbons.append(1, 2, 3, 3);
  f1.n_ribbons = 2;
  polyhedra::insertconections(m, 2, " O3'", 4, " P  ");

  kvtest::TempDir dir;
  const std::string name = dir.file("cube_atomistic.pdb");
  dir.write("cube_atomistic.pdb", std::string(2000, 'x') + "\nEND\n");
  polyhedra::printpolypdbatomistic(cage, name);
  const std::string want =
      padded("ATOM      1  P   DG  A   4       4.000   5.000   7.600  1.00  0.00           P") +
      padded("TER       2      DG  A   4") +
      padded("ATOM      3  P   DA  A   1       1.000   2.000   3.000  1.00  0.00           P") +
      padded("ATOM      4  O3' DT  A   2       4.000   5.000   6.000  1.00  0.00           O") +
      padded("TER       5      DT  A   2") + "CONECT    4    1\nCONECT    1    4\n";
  ASSERT_EQ(want.size(), 539u);
  EXPECT_EQ(dir.read("cube_atomistic.pdb"), want);
}

// A face that writes no atom closes nothing: its TER record holds its serial
// alone.
TEST(CagePdb, TerOfAFaceWithoutAtoms) {
  tpolyhedra cage;
  polyhedra::tlistresatom& m = cage.res_model;
  polyhedra::initlistresatom(m, 2);
  add_atom(m, 2, " P  ", {1, 2, 3});
  polyhedra::tstructures_face& f1 = cage.list_structure_face.insert(1);
  f1.list_ribbons.append(1, 1, 1, 1);
  f1.n_ribbons = 1;
  polyhedra::tstructures_face& f2 = cage.list_structure_face.insert(2);
  f2.list_ribbons.append(2, 1, 2, 2);
  f2.n_ribbons = 1;
  kvtest::TempDir dir;
  polyhedra::printpolypdbatomistic(cage, dir.file("cage.pdb"));
  EXPECT_EQ(dir.read("cage.pdb"),
            padded("TER       1") +
                padded("ATOM      2  P   DA  A   2       1.000   2.000   3.000  1.00  0.00           P") +
                padded("TER       3      DA  A   2"));
}

// O3' of residue 1 at the origin, P of residue 2 on the x axis: a CONECT
// record each way only for a link of 1.54-1.78 A as the file writes the two
// atoms (1.53951 is written 1.540, a bond; 1.539 is none).
TEST(CagePdb, ConectOnlyForLinksInTheBondRange) {
  struct Case {
    float link;
    bool bond;
  };
  const Case cases[] = {{1.6f, true},    {1.54f, true},   {1.779f, true}, {1.53951f, true}, {1.539f, false},
                        {0.9f, false},   {1.781f, false}, {6.7f, false}};
  for (const Case& c : cases) {
    tpolyhedra cage;
    polyhedra::tlistresatom& m = cage.res_model;
    polyhedra::initlistresatom(m, 2);
    add_atom(m, 1, " O3'", {0, 0, 0});
    add_atom(m, 2, " P  ", {c.link, 0, 0});
    polyhedra::tstructures_face& f = cage.list_structure_face.insert(1);
    f.list_ribbons.append(1, 1, 1, 2);
    f.n_ribbons = 1;
    polyhedra::insertconections(m, 1, " O3'", 2, " P  ");
    kvtest::TempDir dir;
    polyhedra::printpolypdbatomistic(cage, dir.file("cage.pdb"));
    const std::string text = dir.read("cage.pdb");
    const std::string ter = padded("TER       3      DA  A   2");
    ASSERT_NE(text.find(ter), std::string::npos) << c.link;
    EXPECT_EQ(text.substr(text.find(ter) + ter.size()), c.bond ? "CONECT    1    2\nCONECT    2    1\n" : "")
        << c.link;
  }
}

// A connection to an atom no face writes could name no record of the file:
// a failed run-time check, and no file.
TEST(CagePdb, AConnectionToAnAtomNotWrittenIsAFailedCheck) {
  tpolyhedra cage;
  polyhedra::tlistresatom& m = cage.res_model;
  polyhedra::initlistresatom(m, 3);
  add_atom(m, 1, " O3'", {0, 0, 0});
  add_atom(m, 3, " P  ", {1.6f, 0, 0});
  polyhedra::tstructures_face& f = cage.list_structure_face.insert(1);
  f.list_ribbons.append(1, 1, 1, 2);
  f.n_ribbons = 1;
  polyhedra::insertconections(m, 1, " O3'", 3, " P  ");
  kvtest::TempDir dir;
  const auto r = kvtest::run_child([&] { polyhedra::printpolypdbatomistic(cage, "cage.pdb"); }, "", dir.path());
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("no atom of the file"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir.file("cage.pdb")));
}

TEST(CagePdb, AnAtomOutsideThePdbRangeStopsAndLeavesTheOldFile) {
  tpolyhedra cage;
  polyhedra::tlistresatom& m = cage.res_model;
  polyhedra::initlistresatom(m, 2);
  add_atom(m, 1, " P  ", {1, 2, 3});
  add_atom(m, 2, " P  ", {-1000, 2, 3});
  polyhedra::tstructures_face& f = cage.list_structure_face.insert(1);
  f.list_ribbons.append(1, 1, 1, 2);
  f.n_ribbons = 1;
  kvtest::TempDir dir;
  const std::string old = "ATOM      1  P   DA  A   1    (an older cage)\n";
  dir.write("cube_atomistic.pdb", old);
  const auto r = kvtest::run_child([&] { polyhedra::printpolypdbatomistic(cage, "cube_atomistic.pdb"); }, "",
                                   dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "STOP ERROR: File, cube_atomistic.pdb, not written: the coordinate -1000.000 does not fit its PDB "
            "field (-999.999 to 9999.999).\n");
  EXPECT_EQ(dir.read("cube_atomistic.pdb"), old);
  // Without an older file none is left.
  std::filesystem::remove(dir.file("cube_atomistic.pdb"));
  EXPECT_EQ(kvtest::run_child([&] { polyhedra::printpolypdbatomistic(cage, "cube_atomistic.pdb"); }, "", dir.path())
                .status,
            1);
  EXPECT_FALSE(std::filesystem::exists(dir.file("cube_atomistic.pdb")));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()),
            0);
}

TEST(CagePdb, UnopenableFileStopsTheRunNamingItAsNotWritten) {
  tpolyhedra cage;
  polyhedra::initlistresatom(cage.res_model, 1);
  kvtest::TempDir dir;
  std::filesystem::create_directory(dir.file("sub"));
  const std::string name = dir.file("sub/none/x.pdb");
  const auto r = kvtest::run_child([&] {
    polyhedra::printpolypdbatomistic(cage, name);
    kit::say("the run went on");
  });
  EXPECT_EQ(r.status, 1);
  const std::string stop = "ERROR: File, " + name + ", not written: no such file or directory.";
  EXPECT_EQ(r.out, " " + stop + "\n") << "no report of a file that could not be read";
  EXPECT_EQ(r.err, "STOP " + stop + "\n");
}

TEST(CagePdb, LargeCagesUseHybrid36) {
  tpolyhedra cage;
  polyhedra::tlistresatom& m = cage.res_model;
  polyhedra::initlistresatom(m, 10000);
  // Residue 1 holds 100,001 atoms, linked in order; atom 99,999 is " O3'"
  // and atom 100,001 " P  ".
  constexpr int32_t n = 100001;
  polyhedra::tatom* tail = &m.res_aid(1);
  for (int32_t k = 1; k <= n; ++k) {
    polyhedra::tatom& a = m.new_atom("test");
    a.rec_name = "ATOM  ";
    a.atom_name = k == 99999 ? " O3'" : (k == n ? " P  " : " C  ");
    a.res_name = "DA ";
    a.chain_iden = "A";
    a.serial_number = k;
    tail->next = &a;
    tail = &a;
  }
  m.n_atoms_in_ares(1) = n;
  // The P 1.6 A from the O3' it is linked to: a bond, written as CONECT.
  tail->position = {1.6f, 0, 0};
  add_atom(m, 9999, " P  ", {0, 0, 0}).serial_number = n + 1;
  add_atom(m, 10000, " P  ", {0, 0, 0}).serial_number = n + 2;
  polyhedra::insertconections(m, 1, " O3'", 1, " P  ");
  polyhedra::tstructures_face& f = cage.list_structure_face.insert(1);
  f.list_ribbons.append(1, 1, 1, 1);
  f.list_ribbons.append(2, 1, 9999, 10000);
  f.n_ribbons = 2;

  kvtest::TempDir dir;
  polyhedra::printpolypdbatomistic(cage, dir.file("big.pdb"));
  const auto lines = kvtest::lines_of(dir.read("big.pdb"));
  ASSERT_EQ(lines.size(), static_cast<size_t>(n + 2 + 1 + 2));
  EXPECT_EQ(lines[99998].substr(6, 5), "99999");
  EXPECT_EQ(lines[99999].substr(6, 5), "A0000");
  EXPECT_EQ(lines[100000].substr(6, 5), "A0001");
  EXPECT_EQ(lines[100000].substr(22, 4), "   1");
  EXPECT_EQ(lines[100001].substr(22, 4), "9999");
  EXPECT_EQ(lines[100002].substr(22, 4), "A000");
  EXPECT_EQ(lines[100002].substr(6, 5), "A0003");
  EXPECT_EQ(lines[100003].substr(0, 26), "TER   A0004      DA  AA000");
  EXPECT_EQ(lines[100004], "CONECT99999A0001");
  EXPECT_EQ(lines[100005], "CONECTA000199999");
}

}  // namespace
