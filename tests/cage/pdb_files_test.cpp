// PDB text: the ATOM, CONECT and bead layouts column by column, the residue
// ranges and serial numbers of the model writer, and the two-pass reader.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "cage/pdb_files.hpp"
#include "cage/residue_model.hpp"
#include "support/subprocess.hpp"

namespace {

using polyhedra::tatom;
using polyhedra::tlistresatom;
using P3 = std::array<float, 3>;

std::string blanks(size_t n) { return std::string(n, ' '); }

// An ATOM line laid out by the C library, independently of the writers:
// "ATOM  " serial, name, residue name, chain, residue number, x y z, occupancy,
// temperature factor, element.
std::string atom_line(int serial, const char* name, const char* res, char chain, int resnum, double x, double y,
                      double z, const char* elem = " P", double occ = 1.0, double temp = 0.0) {
  char b[128];
  std::snprintf(b, sizeof b, "ATOM  %5d %-4s %-3s %c%4d    %8.3f%8.3f%8.3f%6.2f%6.2f          %2s", serial, name,
                res, chain, resnum, x, y, z, occ, temp, elem);
  return b;
}

tatom template_first_atom() {
  tatom a;
  a.rec_name = "ATOM  ";
  a.serial_number = 1;
  a.atom_name = " P  ";
  a.res_name = "DA ";
  a.chain_iden = "A";
  a.res_id = 1;
  a.position = {-1.546f, -8.765f, 0.0f};
  a.occupancy = 1.0f;
  a.temp_factor = 0.0f;
  a.elem_symbol = " P";
  a.charge = "  ";
  return a;
}

TEST(PdbLayout, AtomLineColumnByColumn) {
  const tatom a = template_first_atom();
  const std::string line = polyhedra::pdbatomline(a, 1, "t.pdb");
  const std::string expect =
      "ATOM      1  P   DA  A   1      -1.546  -8.765   0.000  1.00  0.00           P" + blanks(22);
  EXPECT_EQ(line, expect);
  ASSERT_EQ(line.size(), 100u);
  EXPECT_EQ(line.substr(0, 6), "ATOM  ");        // 1-6
  EXPECT_EQ(line.substr(6, 5), "    1");         // 7-11
  EXPECT_EQ(line.substr(12, 4), " P  ");         // 13-16
  EXPECT_EQ(line.substr(17, 3), "DA ");          // 18-20
  EXPECT_EQ(line.substr(21, 1), "A");            // 22
  EXPECT_EQ(line.substr(22, 4), "   1");         // 23-26
  EXPECT_EQ(line.substr(30, 8), "  -1.546");     // 31-38
  EXPECT_EQ(line.substr(46, 8), "   0.000");     // 47-54
  EXPECT_EQ(line.substr(54, 6), "  1.00");       // 55-60
  EXPECT_EQ(line.substr(60, 6), "  0.00");       // 61-66
  EXPECT_EQ(line.substr(76, 2), " P");           // 77-78

  // The residue number written is the one passed, not res_id.
  tatom b = a;
  b.res_id = 7;
  EXPECT_EQ(polyhedra::pdbatomline(b, 3, "t.pdb").substr(22, 4), "   3");
  // Serials above 99999 and residue numbers above 9999 go on in hybrid-36;
  // a tiny negative keeps its sign.
  b.serial_number = 100000;
  b.position[2] = -0.0004f;
  b.alt_loc = "x";
  b.res_icode = "i";
  b.charge = "2-";
  const std::string wide = polyhedra::pdbatomline(b, 10000, "t.pdb");
  EXPECT_EQ(wide.substr(6, 5), "A0000");
  EXPECT_EQ(wide.substr(22, 4), "A000");
  EXPECT_EQ(wide.substr(46, 8), "  -0.000");
  EXPECT_EQ(wide.substr(16, 1), "x");
  EXPECT_EQ(wide.substr(26, 1), "i");
  EXPECT_EQ(wide.substr(78, 2), "2-");
  EXPECT_EQ(wide.size(), 100u);
}

TEST(PdbLayout, ConectLinesHoldOneToFourPartners) {
  int32_t s[5] = {12, 13, 14, 15, 16};
  polyhedra::tlistconection e;
  e.serial_number = &s[0];
  e.serial_number_conected_1 = &s[1];
  EXPECT_EQ(polyhedra::pdbconectline(e, "t.pdb"), "CONECT   12   13");
  e.serial_number_conected_2 = &s[2];
  EXPECT_EQ(polyhedra::pdbconectline(e, "t.pdb").size(), 21u);
  e.serial_number_conected_3 = &s[3];
  EXPECT_EQ(polyhedra::pdbconectline(e, "t.pdb"), "CONECT   12   13   14   15");
  e.serial_number_conected_4 = &s[4];
  EXPECT_EQ(polyhedra::pdbconectline(e, "t.pdb"), "CONECT   12   13   14   15   16");
  s[0] = 123456;
  // 123456 = 100000 + 23456, and 23456 = 18 * 36^2 + 3 * 36 + 20.
  EXPECT_EQ(polyhedra::pdbconectline(e, "t.pdb").substr(6, 5), "A0I3K");
}

// A model with residues holding the given atom counts in strand A (and B):
// atoms " P  ", " OP1", ... with serials 900, 901, ...
void make_model(tlistresatom& m, std::vector<int> counts_a, std::vector<int> counts_b = {}) {
  polyhedra::initlistresatom(m, static_cast<int32_t>(counts_a.size()), static_cast<int32_t>(counts_b.size()));
  const char* names[] = {" P  ", " OP1", " OP2", " O5'", " C5'", " O3'"};
  int serial = 900;
  auto fill = [&](polyhedra::ArrayAtom& heads, kit::ArrayI4& n, const std::vector<int>& counts, char chain) {
    for (int r = 1; r <= static_cast<int>(counts.size()); ++r) {
      for (int k = counts[r - 1]; k >= 1; --k) {  // front insertion: build the chain from its end
        tatom& a = m.new_atom("test");
        a = template_first_atom();
        a.atom_name = names[k - 1];
        a.serial_number = serial++;
        a.chain_iden = std::string(1, chain);
        a.position = {float(r), float(k), 0.5f};
        a.next = heads(r).next;
        heads(r).next = &a;
      }
      n(r) = counts[r - 1];
    }
  };
  fill(m.res_aid, m.n_atoms_in_ares, counts_a, 'A');
  fill(m.res_bid, m.n_atoms_in_bres, counts_b, 'B');
}

// (serial, residue number, chain, atom name) of every ATOM line of a text.
struct Atom {
  int serial, res;
  char chain;
  std::string name;
  bool operator==(const Atom&) const = default;
};
std::vector<Atom> atoms_of(const std::string& text) {
  std::vector<Atom> v;
  for (const auto& l : kvtest::lines_of(text))
    if (l.rfind("ATOM  ", 0) == 0) v.push_back({std::stoi(l.substr(6, 5)), std::stoi(l.substr(22, 4)), l[21],
                                                l.substr(12, 4)});
  return v;
}

TEST(PdbModelWriter, RangesDirectionAndEmptyResidues) {
  kvtest::TempDir dir;
  const std::string f = dir.file("m.pdb");
  tlistresatom m;
  make_model(m, {1, 2, 0, 1, 2}, {1});
  // Strand-A range 5..3, downward; residue 3 has no atom and uses no serial.
  polyhedra::printpdbatom(m, f, nullptr, 5, 3, std::nullopt, std::nullopt, false);
  const std::vector<Atom> down{{1, 5, 'A', " P  "}, {2, 5, 'A', " OP1"}, {3, 4, 'A', " P  "}, {4, 1, 'B', " P  "}};
  EXPECT_EQ(atoms_of(dir.read("m.pdb")), down);
  // Every written line is 100 characters.
  for (const auto& l : kvtest::lines_of(dir.read("m.pdb"))) EXPECT_EQ(l.size(), 100u);
  // The atoms now carry the serials they were written with.
  EXPECT_EQ(m.res_aid(5).next->serial_number, 1);
  EXPECT_EQ(m.res_bid(1).next->serial_number, 4);

  // Strand-B range only with the strand-A range; a strand whose last residue
  // is below 1 is not written.
  polyhedra::printpdbatom(m, f, nullptr, 2, 2, 1, 0, false);
  EXPECT_EQ(atoms_of(dir.read("m.pdb")), (std::vector<Atom>{{1, 2, 'A', " P  "}, {2, 2, 'A', " OP1"}}));
  polyhedra::printpdbatom(m, f, nullptr, std::nullopt, std::nullopt, 1, 0, false);
  EXPECT_EQ(atoms_of(dir.read("m.pdb")).size(), 7u);  // both strands whole
}

TEST(PdbModelWriter, AppendReplaceAndDefaultName) {
  kvtest::TempDir dir;
  tlistresatom m;
  make_model(m, {2});
  const std::string f = dir.file("a.pdb");
  dir.write("a.pdb", "OLD LINE\n");
  int32_t serial = 10;
  polyhedra::printpdbatom(m, f, &serial, std::nullopt, std::nullopt, std::nullopt, std::nullopt, false);
  EXPECT_EQ(serial, 12);
  auto lines = kvtest::lines_of(dir.read("a.pdb"));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "OLD LINE");
  EXPECT_EQ(lines[1].substr(6, 5), "   11");
  EXPECT_EQ(lines[2].substr(6, 5), "   12");

  // A title alone starts the file afresh.
  polyhedra::printpdbatom(m, f, nullptr, std::nullopt, std::nullopt, std::nullopt, std::nullopt, false);
  lines = kvtest::lines_of(dir.read("a.pdb"));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].substr(6, 5), "    1");

  // No title: "teste3.pdb" in the working directory, a missing file is no error.
  auto r = kvtest::run_child([&] { polyhedra::printpdbatom(m); }, "", dir.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(atoms_of(dir.read("teste3.pdb")).size(), 2u);
}

TEST(PdbModelWriter, ConectLinesFollowWithTheNewSerials) {
  kvtest::TempDir dir;
  tlistresatom m;
  make_model(m, {2, 6});
  polyhedra::insertconections(m, 1, " OP1", 2, " P  ");
  const std::string f = dir.file("c.pdb");
  int32_t serial = 100;
  polyhedra::printpdbatom(m, f, &serial);
  auto lines = kvtest::lines_of(dir.read("c.pdb"));
  ASSERT_EQ(lines.size(), 10u);
  // residue 1: P 101, OP1 102; residue 2: P 103 ...
  EXPECT_EQ(lines[1].substr(12, 4), " OP1");
  EXPECT_EQ(lines[1].substr(6, 5), "  102");
  EXPECT_EQ(lines[2].substr(12, 4), " P  ");
  EXPECT_EQ(lines[2].substr(6, 5), "  103");
  EXPECT_EQ(lines[8], "CONECT  102  103");
  EXPECT_EQ(lines[9], "CONECT  103  102");

  polyhedra::printpdbatom(m, f, nullptr, std::nullopt, std::nullopt, std::nullopt, std::nullopt, false);
  EXPECT_EQ(kvtest::lines_of(dir.read("c.pdb")).size(), 8u);
}

TEST(PdbModelWriter, UnwritableFileIsReportedAndStopsTheRun) {
  kvtest::TempDir dir;
  std::filesystem::create_directory(dir.file("d.pdb"));
  std::filesystem::create_directory(dir.file("d.pdb/inside"));  // a directory that cannot be removed
  tlistresatom m;
  make_model(m, {2, 2, 2});
  // The stop naming the file as not written and the reason, and no report
  // of a file that could not be read.
  auto failed = [](const std::string& name) {
    return " ERROR: File, " + name + ", not written: is a directory.\n";
  };
  auto fresh = kvtest::run_child([&] { polyhedra::printpdbatom(m, "d.pdb"); }, "", dir.path());
  EXPECT_EQ(fresh.out, failed("d.pdb"));
  EXPECT_EQ(fresh.err, "STOP ERROR: File, d.pdb, not written: is a directory.\n");
  EXPECT_EQ(fresh.status, 1);
  // Starting afresh never removes a directory, not even an empty one.
  std::filesystem::create_directory(dir.file("e.pdb"));
  auto empty_dir = kvtest::run_child([&] { polyhedra::printpdbatom(m, "e.pdb"); }, "", dir.path());
  EXPECT_EQ(empty_dir.out, failed("e.pdb"));
  EXPECT_EQ(empty_dir.status, 1);
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("e.pdb")));
  auto append = kvtest::run_child(
      [&] {
        int32_t s = 0;
        polyhedra::printpdbatom(m, "d.pdb", &s);
      },
      "", dir.path());
  EXPECT_EQ(append.out, failed("d.pdb"));
  EXPECT_EQ(append.status, 1);
  auto beads = kvtest::run_child(
      [&] {
        kit::MatrixR8 t;
        t.allocate(1, 3);
        polyhedra::write_polyhedra_pdb(t, "d.pdb");
      },
      "", dir.path());
  EXPECT_EQ(beads.out, failed("d.pdb"));
  EXPECT_EQ(beads.status, 1);
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("d.pdb/inside")));
}

TEST(PdbBeadsAndRawLines, BeadTableAndMirroredLines) {
  kvtest::TempDir dir;
  kit::MatrixR8 t;
  t.allocate(2, 6);
  const double v[2][6] = {{1, 2, 3, 4, 5, 6}, {-0.0004, 10.5, -100.25, 0, -999.999, 9999.999}};
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 6; ++j) t(i, j) = v[i - 1][j - 1];
  dir.write("b.pdb", std::string(5000, 'x') + "\n");
  polyhedra::write_polyhedra_pdb(t, dir.file("b.pdb"));
  const std::string expect =
      "ATOM      1  P    DA A   1       1.000   2.000   3.000  1.00  1.00           P\n"
      "ATOM      2  P    DA A   2      -0.000  10.500-100.250  1.00  1.00           P\n"
      "TER \n"
      "ATOM      1  P    DA A   1       4.000   5.000   6.000  1.00  1.00           P\n"
      "ATOM      2  P    DA A   2       0.000-999.9999999.999  1.00  1.00           P\n"  // the widest numbers
      "TER \n";
  EXPECT_EQ(dir.read("b.pdb"), expect);
  EXPECT_EQ(kvtest::lines_of(expect)[0].size(), 78u);

  auto r = kvtest::run_child([&] { polyhedra::write_polyhedra_pdb(t); }, "", dir.path());
  EXPECT_EQ(dir.read("positions.pdb"), expect);
  auto bad = kvtest::run_child(
      [&] {
        kit::MatrixR8 u;
        u.allocate(2, 4);
        polyhedra::write_polyhedra_pdb(u, "x.pdb");
      },
      "", dir.path());
  EXPECT_EQ(bad.status, 2);

  const std::string f = dir.file("raw.pdb");
  const std::string seqres = "SEQRES   1 A   10   DA  DA  DA  DA  DA  DA  DA  DA  DA  DA" + blanks(42);
  polyhedra::printbuffer(atom_line(1, " P", "DA", 'A', 1, -1.546, -8.765, 0.576), f);
  polyhedra::printbuffer(atom_line(2, " P", "DA", 'A', 1, -1.546, -8.765, 1.0), f);
  polyhedra::printbuffer(seqres, f);
  polyhedra::printpdbchar("REMARK", f);
  const auto lines = kvtest::lines_of(dir.read("raw.pdb"));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], atom_line(1, " P", "DA", 'A', 1, -1.546, -8.765, 0.576) + blanks(22));
  EXPECT_EQ(lines[1].substr(46, 8), "   0.152");
  EXPECT_EQ(lines[1].substr(0, 46), atom_line(2, " P", "DA", 'A', 1, -1.546, -8.765, 1.0).substr(0, 46));
  EXPECT_EQ(lines[1].size(), 100u);
  EXPECT_EQ(lines[2], seqres);
  EXPECT_EQ(lines[3], "REMARK" + blanks(94));
}

TEST(PdbBeadsAndRawLines, EveryRowPastTheDecimalNumbersInHybrid36) {
  kvtest::TempDir dir;
  kit::MatrixR8 t;
  t.allocate(100001, 3);
  polyhedra::write_polyhedra_pdb(t, dir.file("many.pdb"));
  const std::vector<std::string> lines = kvtest::lines_of(dir.read("many.pdb"));
  ASSERT_EQ(lines.size(), 100002u);  // every row, then TER
  EXPECT_EQ(lines.back(), "TER ");
  // A residue number n from 10000 on is n - 10000 + 10 * 36^3 in base 36
  // (digits 0-9A-Z): 100000 gives 556560 = 11 * 36^3 + 33 * 36^2 + 16 * 36 + 0,
  // "BXG0". Serials go on from "A0000" at 100000.
  const struct {
    size_t row;
    std::string serial, residue;
  } cases[] = {{9999, " 9999", "9999"},
               {10000, "10000", "A000"},
               {99999, "99999", "BXFZ"},
               {100000, "A0000", "BXG0"},
               {100001, "A0001", "BXG1"}};
  for (const auto& c : cases) {
    const std::string& l = lines[c.row - 1];
    EXPECT_EQ(l.substr(6, 5), c.serial) << c.row;
    EXPECT_EQ(l.substr(22, 4), c.residue) << c.row;
  }
}

// A model of one residue holding one atom, at `position`, with the given
// occupancy.
void one_atom_model(tlistresatom& m, P3 position, float occupancy = 1.0f) {
  polyhedra::initlistresatom(m, 1);
  tatom& a = m.new_atom("test");
  a = template_first_atom();
  a.position = position;
  a.occupancy = occupancy;
  m.res_aid(1).next = &a;
  m.n_atoms_in_ares(1) = 1;
}

TEST(PdbWriters, AValueOutsideItsFieldStopsAndLeavesTheFileAsItWas) {
  const std::string coordinate_range = " does not fit its PDB field (-999.999 to 9999.999).\n";
  struct Case {
    std::string what, name, old;  // old: the file before; "" for no file
    std::function<void(const std::string&)> write;
    std::string err;
  };
  kit::MatrixR8 beads;
  beads.allocate(2, 3);
  beads(2, 3) = -1000.0;
  const std::vector<Case> cases = {
      {"bead table over an old file", "beads.pdb", "OLD\n",
       [&](const std::string& f) { polyhedra::write_polyhedra_pdb(beads, f); },
       "STOP ERROR: File, beads.pdb, not written: the coordinate -1000.000" + coordinate_range},
      {"bead table, no file before", "beads.pdb", "",
       [&](const std::string& f) { polyhedra::write_polyhedra_pdb(beads, f); },
       "STOP ERROR: File, beads.pdb, not written: the coordinate -1000.000" + coordinate_range},
      {"model started afresh", "m.pdb", "OLD\n",
       [](const std::string& f) {
         tlistresatom m;
         one_atom_model(m, {12345.678f, 0.0f, 0.0f});
         polyhedra::printpdbatom(m, f);
       },
       "STOP ERROR: File, m.pdb, not written: the coordinate 12345.678" + coordinate_range},
      {"model appended", "m.pdb", "OLD\n",
       [](const std::string& f) {
         tlistresatom m;
         one_atom_model(m, {0.0f, 0.0f, -1000.0f});
         int32_t serial = 10;
         polyhedra::printpdbatom(m, f, &serial);
       },
       "STOP ERROR: File, m.pdb, not written: the coordinate -1000.000" + coordinate_range},
      {"occupancy", "m.pdb", "",
       [](const std::string& f) {
         tlistresatom m;
         one_atom_model(m, {0.0f, 0.0f, 0.0f}, 1000.0f);
         polyhedra::printpdbatom(m, f);
       },
       "STOP ERROR: File, m.pdb, not written: the occupancy 1000.000 does not fit its PDB field "
       "(-99.99 to 999.99).\n"},
      {"mirrored line", "raw.pdb", "OLD\n",
       [](const std::string& f) { polyhedra::printbuffer(atom_line(1, " P", "DA", 'A', 1, 0.0, 0.0, 5000.0), f); },
       "STOP ERROR: File, raw.pdb, not written: the coordinate -4998.848" + coordinate_range},
  };
  for (const Case& c : cases) {
    kvtest::TempDir dir;
    if (!c.old.empty()) dir.write(c.name, c.old);
    const kvtest::ChildResult r = kvtest::run_child([&] { c.write(c.name); }, "", dir.path());
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_EQ(r.err, c.err) << c.what;
    if (c.old.empty()) {
      EXPECT_FALSE(std::filesystem::exists(dir.file(c.name))) << c.what;
    } else {
      EXPECT_EQ(dir.read(c.name), c.old) << c.what;
    }
  }
}

// The cube of radius R has its vertices at (+-1, +-1, +-1) R / sqrt(3); its
// cage needs 40 A around the edges and 7 A per linker nucleotide, so with
// 5-nucleotide linkers its lowest atom may stand at -R / sqrt(3) - 75 A.
TEST(CageInPdbRange, TheCubeFitsUpToItsLargestRadius) {
  EXPECT_EQ(polyhedra::cageatommargin(0), 40.0);
  EXPECT_EQ(polyhedra::cageatommargin(5), 75.0);
  EXPECT_EQ(polyhedra::cageatommargin(20), 180.0);
  const double largest = (999.999 - 75.0) * std::sqrt(3.0);  // 1602.13...
  EXPECT_NEAR(polyhedra::largestpdbcageradius(1, 5), largest, 1e-3);
  struct Case {
    double radius;
    int32_t linker_length;
    bool fits;
  };
  const Case cases[] = {
      {60.0, 5, true},     {1300.0, 5, true},  {1602.1, 5, true},    {1602.2, 5, false},
      {-1602.1, 5, true},  {-1602.2, 5, false},  // turned inside out: the same box
      {1602.1, 6, false},  {6000.0, 5, false}, {99999999999.0, 5, false},
      {0.0, 5, true},      {1.0, 137, true},     // 40 + 7 * 137 = 999 A of margin
      {1.0, 138, false},
      // No finite radius gives coordinates: NaN compares false with every bound.
      {std::numeric_limits<double>::quiet_NaN(), 5, false},
      {std::numeric_limits<double>::infinity(), 5, false},
      {-std::numeric_limits<double>::infinity(), 5, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(polyhedra::cagefitspdb(1, c.radius, c.linker_length), c.fits) << c.radius << " " << c.linker_length;
  EXPECT_EQ(polyhedra::largestpdbcageradius(1, 138), 0.0);
}

TEST(CageInPdbRange, EverySolidFitsAtItsLargestRadiusAndNotAbove) {
  // Tetrahedron, cube, octahedron, dodecahedron, icosahedron, pentagonal
  // prism. Their vertices reach -999.999 A long before 9999.999 A, so the
  // largest radius is the room below the range's low end over the lowest
  // vertex at radius 1: it shrinks with the margin in that proportion.
  for (int32_t shape : {0, 1, 2, 3, 4, 6}) {
    for (int32_t linker_length : {1, 5, 20}) {
      const double largest = polyhedra::largestpdbcageradius(shape, linker_length);
      EXPECT_TRUE(polyhedra::cagefitspdb(shape, largest * (1.0 - 1e-9), linker_length)) << shape;
      EXPECT_FALSE(polyhedra::cagefitspdb(shape, largest * (1.0 + 1e-6), linker_length)) << shape;
      const double room = 999.999 - polyhedra::cageatommargin(linker_length);
      EXPECT_NEAR(largest / polyhedra::largestpdbcageradius(shape, 0), room / (999.999 - 40.0), 1e-12) << shape;
    }
  }
}

// --- Reader ---

std::vector<std::string> names_of(const tatom& head) {
  std::vector<std::string> v;
  for (const tatom* p = head.next; p != nullptr; p = p->next) v.push_back(p->atom_name);
  return v;
}

TEST(PdbReader, ChainOrderFieldsAndLineEnds) {
  kvtest::TempDir dir;
  // Lines end in CRLF, are not padded, and a chain-C line sits between.
  const std::string text = atom_line(7, " P", "DG", 'A', 1, 1.25, -2.5, 3.0) + "\r\n" +
                           atom_line(8, " OP1", "DG", 'A', 1, 0.1, 0.2, 0.3, " O", 0.5, 12.25) + "\r\n" +
                           atom_line(10, " OP2", "DG", 'A', 1, 0.001, -0.0, 99.999, " O") + "\r\n" +
                           atom_line(9, " N1", "DC", 'C', 2, 0, 0, 0, " N") + "\n" +
                           atom_line(11, " P", "DT", 'B', 1, 4, 5, 6) + "\n" + "HETATM    1  O   HOH A   1\n" +
                           "CONECT    7    8\n";
  dir.write("t.pdb", text);
  tlistresatom m;
  polyhedra::readpdbatom(m, dir.file("t.pdb") + blanks(10), 1);
  EXPECT_EQ(m.n_ares, 1);
  EXPECT_EQ(m.n_bres, 1);
  EXPECT_EQ(m.n_total_atoms, 4);
  EXPECT_EQ(m.n_atoms_in_ares(1), 3);
  EXPECT_EQ(names_of(m.res_aid(1)), (std::vector<std::string>{" OP2", " OP1", " P  "}));
  EXPECT_EQ(names_of(m.res_bid(1)), (std::vector<std::string>{" P  "}));
  const tatom& op1 = *m.res_aid(1).next->next;
  EXPECT_EQ(op1.rec_name, "ATOM  ");
  EXPECT_EQ(op1.serial_number, 8);
  EXPECT_EQ(op1.res_name, "DG ");
  EXPECT_EQ(op1.chain_iden, "A");
  EXPECT_EQ(op1.res_id, 1);
  EXPECT_EQ(op1.position, (P3{0.1f, 0.2f, 0.3f}));  // correctly rounded floats
  EXPECT_EQ(op1.occupancy, 0.5f);
  EXPECT_EQ(op1.temp_factor, 12.25f);
  EXPECT_EQ(op1.elem_symbol, " O");
  EXPECT_EQ(op1.charge, "  ");

  // Reading again empties the model first.
  polyhedra::readpdbatom(m, dir.file("t.pdb"), 1);
  EXPECT_EQ(m.n_total_atoms, 4);
  EXPECT_EQ(names_of(m.res_aid(1)).size(), 3u);
}

// The occupancy and the temperature factor are only copied: blank, or with
// the record ending after z, they are the whole atom (1.00) and the PDB's
// temperature factor of none given (0.00), which the written record then
// holds. A serial past 99999 is read in hybrid-36.
TEST(PdbReader, BlankCopiedFieldsAndHybrid36Serials) {
  kvtest::TempDir dir;
  std::string blank_occupancy = atom_line(1, " P", "DA", 'A', 1, 1, 2, 3, " P", 0.5, 7.5);
  blank_occupancy.replace(54, 6, blanks(6));
  std::string blank_temp = atom_line(2, " OP1", "DA", 'A', 1, 1, 2, 3, " O", 0.5, 7.5);
  blank_temp.replace(60, 6, blanks(6));
  const std::string ends_after_z = atom_line(3, " OP2", "DA", 'A', 1, 1, 2, 3).substr(0, 54);
  std::string hybrid = atom_line(4, " O5'", "DA", 'A', 1, 1, 2, 3, " O", 0.5, 7.5);
  hybrid.replace(6, 5, "A0000");
  dir.write("t.pdb", blank_occupancy + "\n" + blank_temp + "\n" + ends_after_z + "\n" + hybrid + "\n");
  tlistresatom m;
  polyhedra::readpdbatom(m, dir.file("t.pdb"), 1);
  ASSERT_EQ(m.n_atoms_in_ares(1), 4);
  // The chain runs backwards through the file.
  struct Want {
    int32_t serial;
    float occupancy, temp_factor;
    const char* element;
  };
  const Want want[] = {{100000, 0.5f, 7.5f, " O"}, {3, 1.0f, 0.0f, "  "}, {2, 0.5f, 0.0f, " O"}, {1, 1.0f, 7.5f, " P"}};
  const tatom* a = m.res_aid(1).next;
  for (const Want& w : want) {
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->serial_number, w.serial);
    EXPECT_EQ(a->occupancy, w.occupancy) << w.serial;
    EXPECT_EQ(a->temp_factor, w.temp_factor) << w.serial;
    EXPECT_EQ(a->elem_symbol, w.element) << w.serial;
    EXPECT_EQ(a->position, (P3{1.0f, 2.0f, 3.0f})) << w.serial;
    a = a->next;
  }
  EXPECT_EQ(polyhedra::pdbatomline(*m.res_aid(1).next->next, 1, "cage.pdb").substr(54, 12), "  1.00  0.00");
}

// A charge as writers put it, its sign after or before its digit, is read and
// copied as written.
TEST(PdbReader, ChargesAreCopiedAsWritten) {
  kvtest::TempDir dir;
  const std::string p = atom_line(1, " P", "DA", 'A', 1, 1, 2, 3) + "1-";
  const std::string op1 = atom_line(2, " OP1", "DA", 'A', 1, 1, 2, 3, " O") + "+1";
  dir.write("t.pdb", p + "\n" + op1 + "\n");
  tlistresatom m;
  polyhedra::readpdbatom(m, dir.file("t.pdb"), 1);
  ASSERT_EQ(m.n_atoms_in_ares(1), 2);
  // The chain runs backwards through the file.
  const tatom& second = *m.res_aid(1).next;
  EXPECT_EQ(second.charge, "+1");
  EXPECT_EQ(second.next->charge, "1-");
  EXPECT_EQ(polyhedra::pdbatomline(*second.next, 1, "cage.pdb").substr(76, 4), " P1-");
}

// Each block closed by END numbers its residues from 1: with a step of 10
// each END moves the next block's residues on by 10; without a step the
// blocks fill the same residues.
TEST(PdbReader, BlocksClosedByEnd) {
  kvtest::TempDir dir;
  std::string text;
  int serial = 0;
  for (int block = 1; block <= 4; ++block) {
    for (int r = 1; r <= 10; ++r) text += atom_line(++serial, " P", "DA", 'A', r, block, r, 0) + "\n";
    text += "END\n";
  }
  dir.write("blocks.pdb", text);
  tlistresatom ten;
  polyhedra::readpdbatom(ten, dir.file("blocks.pdb"), 10);
  ASSERT_EQ(ten.n_ares, 40);
  EXPECT_EQ(ten.n_bres, 0);
  for (int i = 1; i <= 40; ++i) {
    ASSERT_EQ(ten.n_atoms_in_ares(i), 1) << i;
    EXPECT_EQ(ten.res_aid(i).next->position[0], float((i - 1) / 10 + 1)) << i;  // block by block
    EXPECT_EQ(ten.res_aid(i).next->position[1], float((i - 1) % 10 + 1)) << i;
    EXPECT_EQ(ten.res_aid(i).next->res_id, (i - 1) % 10 + 1) << i;  // the number as read
  }
  tlistresatom one;
  polyhedra::readpdbatom(one, dir.file("blocks.pdb"), 1);
  ASSERT_EQ(one.n_ares, 40);  // the count pass still finds 40 residues
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(one.n_atoms_in_ares(i), 4) << i;
  for (int i = 11; i <= 40; ++i) {
    EXPECT_EQ(one.n_atoms_in_ares(i), 0) << i;
    EXPECT_EQ(one.res_aid(i).next, nullptr) << i;
  }
  EXPECT_EQ(one.n_total_atoms, 40);
}

// `line` with its alternate location (column 17) `location`.
std::string at(std::string line, char location) {
  line[16] = location;
  return line;
}

// Each atom is read at the location of its first record; a record of it at
// another location is passed over, wherever it stands (after the next
// residue's records, it does not go back in the residue order), and
// counted. An atom is told by its name without blanks, its chain and its
// residue number; a record at the first location again is read (the
// template checks stop on it).
TEST(PdbReader, EachAtomIsReadAtTheLocationOfItsFirstRecord) {
  kvtest::TempDir dir;
  const std::vector<std::string> lines = {
      at(atom_line(1, " P", "DA", 'A', 1, 0, 0, 0), 'A'),
      at(atom_line(2, " P", "DA", 'A', 1, 0.3, 0, 0), 'B'),          // passed over
      at(atom_line(3, " P", "DA", 'A', 1, 0.1, 0, 0), 'A'),          // the first location again: read
      atom_line(4, " OP1", "DA", 'A', 1, 1, 0, 0, " O"),
      at(atom_line(5, " OP1", "DA", 'A', 1, 1.3, 0, 0, " O"), 'B'),  // passed over: the first record had none
      at(atom_line(6, " O5'", "DA", 'A', 1, 2.3, 0, 0, " O"), 'B'),
      at(atom_line(7, " O5'", "DA", 'A', 1, 2, 0, 0, " O"), 'A'),    // passed over: B came first
      at(atom_line(8, " P", "DT", 'A', 2, 4, 0, 0), 'B'),            // another residue: another atom
      at(atom_line(9, " P", "DT", 'B', 1, 3, 0, 0), 'B'),            // another chain: another atom
      at(atom_line(10, "P", "DA", 'A', 1, 0.6, 0, 0), 'C'),          // P from column 13, of residue 1: passed over
  };
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  dir.write("t.pdb", text);
  tlistresatom m;
  EXPECT_EQ(polyhedra::readpdbatom(m, dir.file("t.pdb"), 1), 4);
  ASSERT_EQ(m.n_ares, 2);
  ASSERT_EQ(m.n_bres, 1);
  EXPECT_EQ(m.n_total_atoms, 6);
  // Each atom read: its serial and x. The chain runs backwards through the
  // file.
  const auto read = [](const tatom& head) {
    std::vector<std::pair<int32_t, float>> v;
    for (const tatom* p = head.next; p != nullptr; p = p->next) v.emplace_back(p->serial_number, p->position[0]);
    return v;
  };
  EXPECT_EQ(read(m.res_aid(1)), (std::vector<std::pair<int32_t, float>>{{6, 2.3f}, {4, 1.0f}, {3, 0.1f}, {1, 0.0f}}));
  EXPECT_EQ(read(m.res_aid(2)), (std::vector<std::pair<int32_t, float>>{{8, 4.0f}}));
  EXPECT_EQ(read(m.res_bid(1)), (std::vector<std::pair<int32_t, float>>{{9, 3.0f}}));
}

// A block closed by END holds other atoms with a step of 10 (its ten
// residues are others), the same atoms without one: the P of residue 1 at
// A in the first block and at B in the second.
TEST(PdbReader, ALocationInTheNextBlockIsAnotherAtomWithAStepOf10) {
  kvtest::TempDir dir;
  std::string text;
  int serial = 0;
  for (const char location : {'A', 'B'}) {
    for (int r = 1; r <= 10; ++r) {
      ++serial;
      const std::string line = atom_line(serial, " P", "DA", 'A', r, serial, 0, 0);
      text += (r == 1 ? at(line, location) : line) + "\n";
    }
    text += "END\n";
  }
  dir.write("t.pdb", text);
  tlistresatom ten, one;
  EXPECT_EQ(polyhedra::readpdbatom(ten, dir.file("t.pdb"), 10), 0);
  ASSERT_EQ(ten.n_ares, 20);
  EXPECT_EQ(ten.n_atoms_in_ares(11), 1);
  EXPECT_EQ(ten.res_aid(11).next->position[0], 11.0f);
  EXPECT_EQ(polyhedra::readpdbatom(one, dir.file("t.pdb"), 1), 1);
  EXPECT_EQ(one.n_atoms_in_ares(1), 1);
  EXPECT_EQ(one.res_aid(1).next->position[0], 1.0f);
  EXPECT_EQ(one.n_total_atoms, 19);
}

// An atom name is read without its blanks and kept, and written, in the
// columns the format gives it: a name written from column 13 is the atom
// the program names from column 14; a name of four characters fills the
// four columns.
TEST(PdbReader, AnAtomNameIsReadWithoutItsBlanks) {
  kvtest::TempDir dir;
  const struct {
    std::string columns;  // 13-16 as written
    std::string name;     // as read and written
  } cases[] = {{" P  ", " P  "}, {"P   ", " P  "}, {"  P ", " P  "}, {"OP1 ", " OP1"}, {"C5' ", " C5'"},
               {"H5''", "H5''"}};
  std::string text;
  int serial = 0;
  for (const auto& c : cases) {
    ++serial;
    std::string line = atom_line(serial, " P", "DA", 'A', serial, 0, 0, 0);
    line.replace(12, 4, c.columns);
    text += line + "\n";
  }
  dir.write("t.pdb", text);
  tlistresatom m;
  polyhedra::readpdbatom(m, dir.file("t.pdb"), 1);
  ASSERT_EQ(m.n_ares, static_cast<int32_t>(std::size(cases)));
  for (int32_t r = 1; r <= m.n_ares; ++r) {
    const auto& c = cases[r - 1];
    SCOPED_TRACE("'" + c.columns + "'");
    EXPECT_EQ(m.res_aid(r).next->atom_name, c.name);
    EXPECT_EQ(polyhedra::pdbatomline(*m.res_aid(r).next, r, "cage.pdb").substr(12, 4), c.name);
  }
}

TEST(PdbReader, AMissingFileStops) {
  kvtest::TempDir dir;
  const std::string R = kvtest::rule70();
  auto missing = kvtest::run_child(
      [&] {
        tlistresatom m;
        polyhedra::readpdbatom(m, "DNA_SS_DB_Z.pdb", 1);
      },
      "", dir.path());
  const std::string cause = "ERROR: File, DNA_SS_DB_Z.pdb, with problems to be read: no such file or directory.";
  EXPECT_EQ(missing.out, " \n" + R + "\n \n *** ERROR: File, DNA_SS_DB_Z.pdb" + blanks(35) +
                             ", with problems to be read.\n \n" + R + "\n \n " + cause + "\n");
  EXPECT_EQ(missing.err, "STOP " + cause + "\n");
  EXPECT_EQ(missing.status, 1);
}

// A file whose reading must stop, and the name of the code-4 report.
struct BadLineCase {
  std::string file, text, name;
};

// The reading of c.file holding c.text stops with the code-4 report of
// c.name.
void expect_bad_line_stops(const BadLineCase& c) {
  kvtest::TempDir dir;
  dir.write(c.file, c.text);
  auto r = kvtest::run_child(
      [&] {
        tlistresatom m;
        polyhedra::readpdbatom(m, c.file, 1);
      },
      "", dir.path());
  const std::string report = " ******* ERROR: variable definition. *** Name: " + c.name;
  EXPECT_EQ(r.out, " \n" + kvtest::rule70() + "\n \n" + report + "\n \n") << c.file;
  EXPECT_EQ(r.err, "STOP -------------- ERROR: bad variable definition. ---------------------\n") << c.file;
  EXPECT_EQ(r.status, 1) << c.file;
}

TEST(PdbReader, BadFieldsAndResidueNumbersStop) {
  std::string from5;
  for (int r = 5; r <= 9; ++r) from5 += atom_line(r, " P", "DA", 'A', r, 0, 0, 0) + "\n";
  std::string blank_x = atom_line(1, " P", "DA", 'A', 1, 0, 0, 0) + "\n" + atom_line(2, " P", "DA", 'A', 2, 0, 0, 0);
  blank_x.replace(blank_x.rfind('\n') + 1 + 30, 8, blanks(8));
  std::string chain_b_on = atom_line(1, " P", "DA", 'A', 1, 0, 0, 0) + "\n" + atom_line(2, " P", "DT", 'B', 2, 0, 0, 0) +
                           "\n";
  // z written one digit too long ("10.0000"): the occupancy's columns then
  // hold its last digit and the occupancy cut short.
  std::string shifted =
      atom_line(1, " P", "DA", 'A', 1, 0, 0, 0) + "\n" + atom_line(2, " P", "DA", 'A', 2, 0, 0, 10.0);
  shifted.insert(shifted.rfind('\n') + 1 + 54, "0");
  // A temperature factor may be blank, never a word.
  std::string worded_temp = atom_line(1, " P", "DA", 'A', 1, 0, 0, 0);
  worded_temp.replace(60, 6, "   abc");
  // Chain B's residue given the number of chain A's before it: a residue
  // starts where the number changes, so chain B counts none.
  std::string chain_b_same = atom_line(1, " P", "DA", 'A', 1, 0, 0, 0) + "\n" + atom_line(2, " P", "DT", 'B', 1, 0, 0, 0) +
                             "\n";
  std::string from0;
  for (int r = 0; r <= 4; ++r) from0 += atom_line(r + 1, " P", "DA", 'A', r, 0, 0, 0) + "\n";
  const std::string numbering = "; a residue starts where the residue number changes, and the residues of a chain "
                                "are numbered 1, 2, 3, ... in the order of the file";
  // Residues 5 to 9 count 5: the 5 of line 1 is the fifth, the 6 of line 2 none.
  const BadLineCase cases[] = {
      {"linker_input.pdb", from5, "linker_input.pdb line 2: residue number 6 (columns 23-26) lies outside 1 to 5, the "
                                  "residues of chain A in the file" + numbering},
      {"x.pdb", blank_x, "x.pdb line 2: the record holds no x (columns 31-38)"},
      {"shifted.pdb", shifted, "shifted.pdb line 2: occupancy (columns 55-60) '0  1.0' is not one number"},
      {"b.pdb", chain_b_on, "b.pdb line 2: residue number 2 (columns 23-26) is not 1, the number of the one residue of "
                            "chain B in the file" + numbering},
      // Residues 0 to 4 are five residues, the 0 of line 1 none of 1 to 5.
      {"zero.pdb", from0, "zero.pdb line 1: residue number 0 (columns 23-26) lies outside 1 to 5, the residues of "
                          "chain A in the file" + numbering},
      {"b1.pdb", chain_b_same, "b1.pdb line 2: residue number 1 (columns 23-26) opens no residue of chain B: it is the "
                               "number of the ATOM record before it" + numbering},
      {"worded.pdb", worded_temp, "worded.pdb line 1: temperature factor (columns 61-66) '   abc' is not a number"},
  };
  for (const BadLineCase& c : cases) expect_bad_line_stops(c);
}

// A residue number that goes back within a chain starts another residue
// where the residues are counted, and the atoms after it would fill residues
// the chain numbers twice: the atoms a program adds after every residue's
// others (hydrogens numbered from 1 again), an atom moved past the next
// residue's first, or residues written in another order. The record is
// named with the residue it follows; a residue left before is named with
// the line it ended at. Each chain keeps its own numbers, and each block
// closed by END (BlocksClosedByEnd).
TEST(PdbReader, AResidueNumberThatGoesBackStops) {
  const std::string rule = "; a residue starts where the residue number changes, and the residues of a chain are "
                           "numbered 1, 2, 3, ... in the order of the file";
  const std::string together = ", and the records of a residue stand together" + rule;
  const auto line = [](int serial, const char* name, char chain, int residue) {
    return atom_line(serial, name, "DA", chain, residue, serial, 0, 0) + "\n";
  };
  // Residues 1 and 2 of chain A, two atoms each: lines 1-4.
  const std::string two_residues = line(1, " P", 'A', 1) + line(2, " OP1", 'A', 1) + line(3, " P", 'A', 2) +
                                   line(4, " OP1", 'A', 2);
  // Two blocks closed by END, the second going back within itself.
  const std::string blocks = line(1, " P", 'A', 1) + line(2, " P", 'A', 2) + "END\n" + line(3, " P", 'A', 1) +
                             line(4, " P", 'A', 2) + line(5, " OP1", 'A', 1);
  const BadLineCase cases[] = {
      {"hydrogens.pdb", two_residues + line(5, " H5'", 'A', 1) + line(6, " H5'", 'A', 2),
       "hydrogens.pdb line 5: residue number 1 (columns 23-26) comes again after residue 2 of chain A (line 4); "
       "residue 1 ended at line 2" + together},
      // The OP1 of residue 1 written after the P of residue 2.
      {"moved.pdb", line(1, " P", 'A', 1) + line(3, " P", 'A', 2) + line(2, " OP1", 'A', 1) + line(4, " OP1", 'A', 2),
       "moved.pdb line 3: residue number 1 (columns 23-26) comes again after residue 2 of chain A (line 2); residue 1 "
       "ended at line 1" + together},
      {"order.pdb", line(1, " P", 'A', 1) + line(2, " P", 'A', 3) + line(3, " P", 'A', 2),
       "order.pdb line 3: residue number 2 (columns 23-26) goes back after residue 3 of chain A (line 2)" + rule},
      // Chain B's numbers from 1 after chain A's 1 and 2 are its own; its 1
      // after its 2 goes back.
      {"chain_b.pdb", two_residues + line(5, " P", 'B', 1) + line(6, " P", 'B', 2) + line(7, " OP1", 'B', 1),
       "chain_b.pdb line 7: residue number 1 (columns 23-26) comes again after residue 2 of chain B (line 6); residue "
       "1 ended at line 5" + together},
      {"blocks.pdb", blocks,
       "blocks.pdb line 6: residue number 1 (columns 23-26) comes again after residue 2 of chain A (line 5); residue "
       "1 ended at line 4" + together},
  };
  for (const BadLineCase& c : cases) expect_bad_line_stops(c);
}

// Residue numbers that run on in each chain are read: chain B's from 1
// after chain A's, and chain A's on after chain B's.
TEST(PdbReader, EachChainNumbersItsOwnResidues) {
  kvtest::TempDir dir;
  std::string text;
  int serial = 0;
  for (const auto& [chain, residue] : std::vector<std::pair<char, int>>{{'A', 1}, {'A', 2}, {'B', 1}, {'B', 2}, {'A', 3}})
    for (const char* name : {" P", " OP1"}) {
      ++serial;
      text += atom_line(serial, name, "DA", chain, residue, serial, 0, 0) + "\n";
    }
  dir.write("chains.pdb", text);
  tlistresatom m;
  polyhedra::readpdbatom(m, dir.file("chains.pdb"), 1);
  ASSERT_EQ(m.n_ares, 3);
  ASSERT_EQ(m.n_bres, 2);
  for (int r = 1; r <= 3; ++r) EXPECT_EQ(m.n_atoms_in_ares(r), 2) << r;
  for (int r = 1; r <= 2; ++r) EXPECT_EQ(m.n_atoms_in_bres(r), 2) << r;
  // Residue 3 of chain A holds the last two records, serials 9 and 10 as x.
  EXPECT_EQ(m.res_aid(3).next->position[0], 10.0f);
  EXPECT_EQ(m.res_aid(3).next->next->position[0], 9.0f);
}

// A record whose fields do not stand in their columns: every field would be
// read from the wrong columns, and the line was passed over as no ATOM
// record.
TEST(PdbReader, RecordsOffTheirColumnsStop) {
  const std::string first = atom_line(1, " P", "DA", 'A', 1, 0, 0, 0) + "\n";
  const std::string fixed_columns = "the fields of a record are read from fixed columns";
  std::string late_temp = atom_line(1, " P", "DA", 'A', 1, 0, 0, 0, " P", 1.0, 12.25);
  late_temp.insert(60, " ");
  std::string late_serial = atom_line(25, " P", "DA", 'A', 1, 0, 0, 0);
  late_serial.replace(6, 6, "    25");
  std::string late_record = first + atom_line(25, " OP1", "DA", 'A', 1, 0, 0, 0) + "\n";
  late_record.insert(first.size() + 6, " ");
  std::string late_element = atom_line(1, " P", "DA", 'A', 1, 0, 0, 0);
  late_element.insert(76, " ");
  const BadLineCase cases[] = {
      // Line 2 moved off column 1 by a blank.
      {"indented.pdb", first + " " + atom_line(2, " OP1", "DA", 'A', 1, 0, 0, 0) + "\n",
       "indented.pdb line 2: the ATOM record starts in column 2, after a blank, not in column 1; " + fixed_columns +
           " counted from column 1"},
      // Line 2 with tabs between its fields, as a spreadsheet saves it.
      {"tabbed.pdb", first + "ATOM\t2\tOP1\tDA\tA\t1\t1.108\t-0.911\t0.345\t1.00\t0.00\tO\n",
       "tabbed.pdb line 2: the ATOM record holds a tab (column 5); " + fixed_columns +
           ", one character each, so a tab in place of blanks moves every field after it: write blanks"},
      // Line 2 with its fields parted by one blank each.
      {"single.pdb", first + "ATOM 2 OP1 DA A 1 1.108 -0.911 0.345 1.00 0.00 O\n",
       "single.pdb line 2: columns 1-6 hold 'ATOM 2', not the record name ATOM and two blanks; " + fixed_columns +
           ", the serial number from 7-11"},
      // The temperature factor 12.25 written a column to the right: its own
      // columns hold 12.2, and its 5 stands in the blank column 67. It was
      // copied into the cage as 12.20, the element a column off.
      {"late_temp.pdb", late_temp,
       "late_temp.pdb line 1: temperature factor (columns 61-66) '  12.2' runs on into column 67 ('5'), which no "
       "number field takes: the record stands a column to the right of its fields"},
      // The serial 25 written a column to the right, into the blank column 12.
      {"late_serial.pdb", late_serial,
       "late_serial.pdb line 1: serial number (columns 7-11) '    2' runs on into column 12 ('5'), which no number "
       "field takes: the record stands a column to the right of its fields"},
      // Line 2 written a column to the right from its serial on: its chain
      // letter stands in column 23, and it was passed over as a record of no
      // chain.
      // The element P written a column to the right: it stands in the
      // charge columns and was copied into the cage as a charge.
      {"late_element.pdb", late_element,
       "late_element.pdb line 1: charge (columns 79-80) 'P ' is no charge (a digit and its sign, such as 1-, or "
       "blank): the element (columns 77-78) or a field before it stands a column to the right"},
      {"late_record.pdb", late_record,
       "late_record.pdb line 2: serial number (columns 7-11) '    2' runs on into column 12 ('5'), which no number "
       "field takes: the record stands a column to the right of its fields"},
      // Line 2's x -0.591 with its point deleted and the rest of the line a
      // column to the left: x's columns hold -0591, read as -591 A.
      {"no_point.pdb", first + atom_line(2, " O5'", "DA", 'A', 1, -0.591, 0.666, 1.323).erase(34, 1) + "\n",
       "no_point.pdb line 2: x (columns 31-38) '  -0591 ' has no decimal point, which the format writes in column "
       "35: the number reads as another"},
  };
  for (const BadLineCase& c : cases) expect_bad_line_stops(c);
}

// A template's residues are told apart by their residue numbers: a record
// with an insertion code (column 27) is named at its line, in any chain; a
// digit there is the last of a residue number written a column to the
// right, named as such.
TEST(PdbReader, AnInsertionCodeStopsNamingItsLine) {
  const std::string first = atom_line(1, " P", "DA", 'A', 1, 0, 0, 0) + "\n";
  const auto coded = [](std::string line, char code) {
    line[26] = code;
    return line + "\n";
  };
  std::string late_residue = atom_line(2, " P", "DA", 'A', 12, 0, 0, 0);
  late_residue.replace(22, 5, "   12");
  const std::string rule = "; a template's residues are told apart by their residue numbers (columns 23-26) alone, "
                           "and the cage numbers its residues itself: leave column 27 blank";
  const BadLineCase cases[] = {
      {"icode.pdb", first + coded(atom_line(2, " OP1", "DA", 'A', 16, 0, 0, 0), 'B'),
       "icode.pdb line 2: column 27 holds the insertion code 'B' of residue 16" + rule},
      {"icode_c.pdb", first + coded(atom_line(2, " N1", "DC", 'C', 2, 0, 0, 0), 'A'),
       "icode_c.pdb line 2: column 27 holds the insertion code 'A' of residue 2" + rule},
      {"late_residue.pdb", first + late_residue + "\n",
       "late_residue.pdb line 2: residue number (columns 23-26) '   1' runs on into column 27 ('2'), which no "
       "number field takes: the record stands a column to the right of its fields"},
  };
  for (const BadLineCase& c : cases) expect_bad_line_stops(c);
}

}  // namespace
