// The bead PDB files of the size groups and the model block of the run
// report.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/beadfiles.hpp"
#include "model/shapes.hpp"
#include "support/subprocess.hpp"

namespace {

using kvtest::InDir;
using kvtest::join_lines;

// The width comes from the first row, or is 3 for an empty list, so no later row may be longer
// than the first one. The braces count from 0 and the matrix from 1, hence the shift by one in
// both indices.
kit::MatrixR8 matrix(const std::vector<std::vector<double>>& r) {
  kit::MatrixR8 m;
  m.allocate(static_cast<int32_t>(r.size()), static_cast<int32_t>(r.empty() ? 3 : r[0].size()));
  for (size_t i = 0; i < r.size(); ++i)
    for (size_t j = 0; j < r[i].size(); ++j) m(static_cast<int32_t>(i + 1), static_cast<int32_t>(j + 1)) = r[i][j];
  return m;
}

// Five letters and 45 blanks give a base of 50 characters, padded like a fixed-length string. File
// names drop the blanks, while the message about a failed open prints them.
const std::string kBase = "model" + std::string(45, ' ');

// The third column of the group table is the number of beads of the group. Counts 2, 0 and 1 hand
// out the three bead rows in order: rows 1 and 2 to file 001, none to file 002, row 3 to file 003.
TEST(ShapeFiles, RecordLayoutAndOneFilePerGroup) {
  InDir here;
  // The fourth column lands in the two-decimal field after the coordinates, so 0.8 is expected as
  // 0.80 and 12.5 as 12.50.
  const kit::MatrixR8 beads = matrix({{1.5, -2.25, 10.0, 0.8}, {0, 0, 0, 1}, {-999.999, 9999.999, 0.5, 12.5}});
  cmodelage2::writepolyshapespdb(beads, kBase, matrix({{1, 1, 2}, {1, 1, 0}, {1, 1, 1}}));
  EXPECT_EQ(here.dir().read("Shape_model001.pdb"),
            join_lines({"ATOM      1  P    DA A   1       1.500  -2.250  10.000  0.80  1.00           P",
                        "ATOM      2  P    DA A   2       0.000   0.000   0.000  1.00  1.00           P", "TER "}));
  // A group without beads still gets its file, holding just the closing record with its trailing
  // blank.
  EXPECT_EQ(here.dir().read("Shape_model002.pdb"), "TER \n");
  // Record 1 of its own file; the widest numbers of F8.3.
  EXPECT_EQ(here.dir().read("Shape_model003.pdb"),
            join_lines({"ATOM      1  P    DA A   1    -999.9999999.999   0.500 12.50  1.00           P", "TER "}));

  // A second, shorter write leaves nothing of the first.
  cmodelage2::writepolyshapespdb(beads, kBase, matrix({{1, 1, 1}}));
  EXPECT_EQ(here.dir().read("Shape_model001.pdb"),
            join_lines({"ATOM      1  P    DA A   1       1.500  -2.250  10.000  0.80  1.00           P", "TER "}));
}

// The stop ends the process, so the call runs in a child whose working directory is the scratch
// directory; the parent then inspects the status, the error text and the files.
TEST(ShapeFiles, ABeadOutsideItsFieldsStopsBeforeAnyFileIsWritten) {
  // Group 1 fits, group 2 holds a bead 1000 A below the origin: neither file
  // is written, and the older file of group 1 stays as it was.
  kvtest::TempDir dir;
  // The marker text would be replaced if group 1 were written before group 2 is checked.
  dir.write("Shape_model001.pdb", "OLD\n");
  const auto r = kvtest::run_child(
      [] {
        // Written with three decimals, -1000 becomes -1000.000, nine characters for a field of
        // eight; -999.999 is the lowest value that fits.
        cmodelage2::writepolyshapespdb(matrix({{1, 2, 3, 1}, {4, 5, -1000, 1}}), kBase,
                                       matrix({{1, 1, 1}, {1, 1, 1}}));
      },
      "", dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "STOP ERROR: File, Shape_model002.pdb, not written: the coordinate -1000.000 does not fit its PDB field "
            "(-999.999 to 9999.999).\n");
  EXPECT_EQ(dir.read("Shape_model001.pdb"), "OLD\n");
  EXPECT_FALSE(std::filesystem::exists(dir.file("Shape_model002.pdb")));
}

TEST(ShapeFiles, AGroupWhoseFileCannotBeWrittenIsReportedAndStopsTheRun) {
  kvtest::TempDir dir;
  // A directory that already bears the name of the file makes the open fail without relying on
  // file permissions.
  std::filesystem::create_directory(dir.file("Shape_model001.pdb"));
  const auto r = kvtest::run_child(
      [] { cmodelage2::writepolyshapespdb(matrix({{1, 2, 3, 1}, {4, 5, 6, 1}}), kBase, matrix({{1, 1, 1}, {1, 1, 1}})); },
      "", dir.path());
  // The line that names the base (with the status, 21 for a directory),
  // then the stop that names the file.
  const std::string stop = "ERROR: File, Shape_model001.pdb, not written: is a directory.";
  EXPECT_EQ(r.out, join_lines({" File ," + kBase + " with problems for open -           21", " " + stop}));
  // The same stop text is expected on both streams: indented by one blank on standard output,
  // after STOP on standard error.
  EXPECT_EQ(r.err, "STOP " + stop + "\n");
  EXPECT_EQ(r.status, 1);
  // The failure at group 1 ends the run, so group 2 gets no file although its bead is valid.
  EXPECT_FALSE(std::filesystem::exists(dir.file("Shape_model002.pdb")));
}

TEST(ShapeFiles, NamesOfGroupsAndBases) {
  struct Case {
    std::string base;
    int32_t group;
    std::string name;
  };
  // The group number is padded with zeros to three digits and grows beyond that, so 1000 keeps its
  // four digits. The base is cut at its first blank, which turns "two words" into "two"; a base of
  // 50 letters has no blank and is used whole.
  const std::vector<Case> cases = {
      {kBase, 9, "Shape_model009.pdb"},
      {kBase, 10, "Shape_model010.pdb"},
      {kBase, 99, "Shape_model099.pdb"},
      {kBase, 100, "Shape_model100.pdb"},
      {kBase, 1000, "Shape_model1000.pdb"},
      {"two words" + std::string(41, ' '), 1, "Shape_two001.pdb"},
      {std::string(50, 'b'), 1, "Shape_" + std::string(50, 'b') + "001.pdb"},
  };
  for (const Case& c : cases) EXPECT_EQ(cmodelage2::shapefilename(c.base, c.group), c.name);
}

TEST(ShapeFiles, LargeCountersUseHybrid36) {
  InDir here;
  kit::MatrixR8 beads;
  // No coordinate is set: the zeros in the expected tail rely on allocate leaving the matrix at
  // zero.
  beads.allocate(100000, 4);
  cmodelage2::writepolyshapespdb(beads, kBase, matrix({{1, 1, 100000}}));
  const std::vector<std::string> lines = kvtest::lines_of(here.dir().read("Shape_model001.pdb"));
  // 100000 bead records and the closing one. Index k holds bead k + 1, so lines[9998] is bead
  // 9999.
  ASSERT_EQ(lines.size(), 100001u);
  const std::string tail = "       0.000   0.000   0.000  0.00  1.00           P";
  // The residue field has four places and the serial field five, so they leave plain decimals at
  // different beads: the residue at 10000 (A000), the serial at 100000 (A0000).
  EXPECT_EQ(lines[9998], "ATOM   9999  P    DA A9999" + tail);
  EXPECT_EQ(lines[9999], "ATOM  10000  P    DA AA000" + tail);
  // The residue of bead 100000 lies 90000 past A000. In base 36 that is 1 x 46656 + 33 x 1296 + 16
  // x 36 + 0, which moves A to B and gives the digits X, G and 0: BXG0.
  EXPECT_EQ(lines[99999], "ATOM  A0000  P    DA ABXG0" + tail);
  EXPECT_EQ(lines[100000], "TER ");
}

// The model of the model block: one shape 117 of three size groups.
void blockmodel(cmodelage2::tmodel& m) {
  m.file_modelage = kBase;
  m.radius_physical = 1.0;
  m.n_shapes_poly = 3;
  m.std = 10.0;
  m.std_shapes = 1;
  m.balls_density = static_cast<double>(0.001f);
  cmodelage2::tshape s;
  s.num_shape = 117;
  s.occupation = 1.0;
  s.elect_density = 1.0;
  s.expansion_factor = 10.0;
  cmodelage2::insertshapesatom(s, m, 3);
  m.number_dimensions = 1;
  cmodelage2::makeindexshapes(m);
  // The reference goes to the table of the shape stored in the ring, not to that of the local s,
  // so the shape has to be inserted before this point. The rows hold a radius and its weight; the
  // radii are 0.95, 1.05 and 1.0 times the expansion factor of 10.
  kit::MatrixR8& g = m.shapes.next->expansion_gauss;
  const double t[3][2] = {{9.5, 0.25}, {10.5, 0.25}, {10.0, 0.5}};
  for (int32_t i = 1; i <= 3; ++i) {
    g(i, 1) = t[i - 1][0];
    g(i, 2) = t[i - 1][1];
  }
}

// This part of the block does not depend on the size group table, so both expectations share it.
// "Interior: T Exterior:F" follows from the model code 3 given to insertshapesatom.
std::vector<std::string> shapelines() {
  return {"  1------ SHAPES NUMBER 117-----------",
          "shape number: 117 sew:  1",
          "Interior: T Exterior:F",
          "shape occupation: 1.000 density electronic ball:  1.000",
          " Values of the Gaussian expansion radius:",
          "      9.50000     10.50000     10.00000  ",
          " Values of the Gaussians:",
          "      0.25000      0.25000      0.50000  ",
          "  "};
}

TEST(ModelBlock, WithAndWithoutTheSizeGroupTable) {
  InDir here;
  // The old content is far longer than the new block, so a write that did not truncate the file
  // would leave a visible rest.
  here.dir().write("parameters_model.dat", std::string(5000, 'x') + "\nold\n");
  cmodelage2::tmodel m;
  blockmodel(m);
  // Columns are relative size, Gaussian weight and bead count; the block prints them in that
  // order, one line per row.
  const kit::MatrixR8 groups = matrix({{0.95, 0.25, 100}, {1.05, 0.25, 120}, {1.0, 0.5, 80}});
  cmodelage2::writemodelageparameters(m, &groups);
  const std::string stars = " " + std::string(67, '*');
  std::vector<std::string> head = {stars,
                                   stars,
                                   " ---- MODELAGE PARAMETERS ---------------------------------",
                                   " ",
                                   "Radius Physical:    1.00000",
                                   "  ",
                                   " ---- POLYDISPERSITY ---------------------",
                                   "Number of shapes polydisperse :   3",
                                   "Standard Deviation (std) :   10.00000",
                                   "Shapes generated by the interval until :   1 (std)",
                                   " "};
  std::vector<std::string> with = head;
  for (const std::string& l :
       {std::string("Density of balls in search Space (number balls / volume ) :    0.00100"), std::string(" "),
        std::string("MODEL NUMBER :   1 of dimension  0.950 BALLS WIHT GAUSSIAN WEIGHT OF   0.25000 HAS     100.000 BALLS."),
        std::string("MODEL NUMBER :   2 of dimension  1.050 BALLS WIHT GAUSSIAN WEIGHT OF   0.25000 HAS     120.000 BALLS."),
        std::string("MODEL NUMBER :   3 of dimension  1.000 BALLS WIHT GAUSSIAN WEIGHT OF   0.50000 HAS      80.000 BALLS."),
        std::string(" ")})
    with.push_back(l);
  for (const std::string& l : shapelines()) with.push_back(l);
  with.push_back("  ");
  // 11 lines of head, 6 for the density and the table, 9 for the shape and 1 closing line.
  ASSERT_EQ(with.size(), 27u);
  EXPECT_EQ(here.dir().read("parameters_model.dat"), join_lines(with));

  // Without a table the density line goes too, not just the group lines: 11 + 1 + 9 + 1 = 22 lines
  // remain.
  cmodelage2::writemodelageparameters(m);
  std::vector<std::string> without = head;
  without.push_back(" ");
  for (const std::string& l : shapelines()) without.push_back(l);
  without.push_back("  ");
  ASSERT_EQ(without.size(), 22u);
  EXPECT_EQ(here.dir().read("parameters_model.dat"), join_lines(without));

  // An unallocated table counts as none.
  const kit::MatrixR8 none;
  cmodelage2::writemodelageparameters(m, &none);
  EXPECT_EQ(here.dir().read("parameters_model.dat"), join_lines(without));
}

}  // namespace
