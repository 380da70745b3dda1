// Size groups of the model shapes, the model's size limits, the bead list,
// the cage file names and the cage step on a bead shape.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/cagestep.hpp"
#include "model/model.hpp"
#include "model/positions.hpp"
#include "model/shapes.hpp"
#include "model/sizegroups.hpp"
#include "support/generator_start.hpp"
#include "support/subprocess.hpp"

namespace {

using cmodelage2::tmodel;
using cmodelage2::tshape;

// The table of the new entry is sized from m.n_shapes_poly during insertion, so the group count
// has to be in place before this is called. The default code 7 asks for no filling.
void addshape(tmodel& m, int32_t num, double factor, int32_t code = 7) {
  tshape s;
  s.num_shape = num;
  s.expansion_factor = factor;
  s.occupation = 0.95;
  s.n_linkers = 5;
  s.elect_density = 1.0;
  cmodelage2::insertshapesatom(s, m, code);
}

// n size groups, 10 % dispersion, one standard deviation each side.
void groups(tmodel& m, int32_t n) {
  m.n_shapes_poly = n;
  m.std = 10.0;
  m.std_shapes = 1;
}

TEST(SizeGroups, OneGroupIsTheConfiguredSize) {
  tmodel m;
  groups(m, 1);
  addshape(m, 1, 60.0);
  cmodelage2::loadshapespolydisp(m);
  const tshape& s = *m.shapes.next;
  EXPECT_EQ(s.expansion_gauss(1, 1), 60.0);
  EXPECT_EQ(s.expansion_gauss(1, 2), 1.0);
  EXPECT_EQ(m.max_distance, 60.0);
  EXPECT_EQ(m.expansionradius_extern, 60.0);
  EXPECT_EQ(m.min_distance, 60.0);

  kit::MatrixR8 groups;
  // The caller provides the table with three columns: size, weight and a third that this call
  // leaves at zero.
  groups.allocate(1, 3);
  cmodelage2::makeshapepolydisperse(groups, 1.0, m.std, 1, m.std_shapes);
  EXPECT_EQ(groups(1, 1), 1.0);
  EXPECT_EQ(groups(1, 2), 1.0);
  EXPECT_EQ(groups(1, 3), 0.0);
}

TEST(SizeGroups, ThreeGroupsFollowTheGaussianAroundTheSize) {
  // sigma = 10/200 x 50 = 2.5; bins of 5/3 over 47.5..52.5.
  tmodel m;
  groups(m, 3);
  addshape(m, 1, 50.0);
  cmodelage2::loadshapespolydisp(m);
  const tshape& s = *m.shapes.next;
  // Sizes are the centres of the three bins, about 48.333, 50 and 51.667, so the ends of the
  // interval, 47.5 and 52.5, do not occur as sizes.
  const double x[3] = {47.5 + 0.5 * 5.0 / 3.0, 50.0, 47.5 + 2.5 * 5.0 / 3.0};
  double w[3], sum = 0.0;
  // The divisor 12.5 is 2 x 2.5 x 2.5. The outer groups get exp(-0.2222), about 0.8007, and the
  // middle one 1; divided by their sum of 2.6015 the weights are about 0.308, 0.384 and 0.308.
  for (int i = 0; i < 3; ++i) sum += (w[i] = std::exp(-(x[i] - 50.0) * (x[i] - 50.0) / 12.5));
  double total = 0.0;
  for (int32_t i = 1; i <= 3; ++i) {
    EXPECT_NEAR(s.expansion_gauss(i, 1), x[i - 1], 1e-9) << i;
    EXPECT_NEAR(s.expansion_gauss(i, 2), w[i - 1] / sum, 1e-9) << i;
    total += s.expansion_gauss(i, 2);
  }
  EXPECT_NEAR(total, 1.0, 1e-12);
  EXPECT_NEAR(m.max_distance, 51.666666666666664, 1e-9);
  EXPECT_NEAR(m.expansionradius_extern, 51.666666666666664, 1e-9);
  // The lower limit is also taken from the last group, so it equals the maximum here and is not
  // the 48.333 of group 1.
  EXPECT_NEAR(m.min_distance, 51.666666666666664, 1e-9) << "the smallest last-group size";

  // Group 1 is the smallest size: the cage of the first group is built at it.
  int32_t n_balls = -1;
  tmodel beads;
  groups(beads, 3);
  addshape(beads, 1, 50.0, 1);  // sew mode 1: beads on the cube
  // The size groups must be loaded before the cage is built, because makepolyhedras takes the size
  // from the table: 48.333 and not the configured 50.0.
  cmodelage2::loadshapespolydisp(beads);
  cmodelage2::makepolyhedras(beads, 1.0, n_balls, 1);
  const tshape& b = *beads.shapes.next;
  EXPECT_NEAR(b.o_polyhedra.expaction_factor, x[0], 1e-9);
  // A cube has eight corners, so a larger count shows that beads were also placed between them.
  EXPECT_GT(b.n_positions, 8);
  EXPECT_EQ(n_balls, b.n_positions);
}

TEST(SizeGroups, LimitsOverSeveralShapes) {
  tmodel m;
  m.n_shapes_poly = 1;
  addshape(m, 1, 70.0);
  addshape(m, 2, 30.0);
  cmodelage2::loadshapespolydisp(m);
  EXPECT_EQ(m.max_distance, 70.0);
  EXPECT_EQ(m.expansionradius_extern, 70.0);
  EXPECT_EQ(m.min_distance, 30.0);

  // The smallest size starts at 1.0E15 in single precision, not above it.
  tmodel huge;
  // The size of 2.0e15 lies above the start value of the minimum search, so it does not replace it
  // and the start value itself comes out. The expected number is 1.0E15 rounded to single
  // precision.
  huge.n_shapes_poly = 1;
  addshape(huge, 1, 2.0e15);
  cmodelage2::loadshapespolydisp(huge);
  EXPECT_EQ(huge.min_distance, 999999986991104.0);
  EXPECT_EQ(huge.max_distance, 2.0e15);
}

TEST(SizeGroups, TheBeadRoadTablesThePolyhedronBeads) {
  kvtest::start_generator();
  // Sew mode 1 without filling: the beads placed on the polyhedron become the
  // model, group 1, with the shape's density.
  kvtest::InDir here;
  tmodel m;
  m.n_shapes_poly = 1;
  m.radius_physical = 1.0;
  // The name is padded with blanks to 50 characters. The blanks must not reach the file names,
  // which are read back below as Shape_bead001.pdb and parameters_bead.dat.
  m.file_modelage = "bead" + std::string(46, ' ');
  addshape(m, 1, 40.0, 1);
  m.number_dimensions = 1;
  cmodelage2::makeindexshapes(m);
  kit::MatrixR8 groups, table;
  double max_distance = 0.0;
  cmodelage2::makeefmodelage(m, groups, table, false, max_distance);
  ASSERT_GT(table.rows(), 0);
  ASSERT_EQ(groups.rows(), 1);
  EXPECT_EQ(groups(1, 1), 1.0);
  EXPECT_EQ(groups(1, 2), 1.0);
  // The third column of the group table now holds the number of beads in the group, which must
  // agree with the rows of the bead table and with the model's own counter.
  EXPECT_EQ(groups(1, 3), static_cast<double>(table.rows()));
  EXPECT_EQ(m.cont_model_balls, table.rows());
  for (int32_t i = 1; i <= table.rows(); ++i) EXPECT_EQ(table(i, 4), 1.0);
  EXPECT_EQ(max_distance, 40.0);
  // The bead file has one line per bead and one more.
  EXPECT_EQ(kvtest::lines_of(here.dir().read("Shape_bead001.pdb")).size(), static_cast<size_t>(table.rows()) + 1);
  EXPECT_EQ(kvtest::lines_of(here.dir().read("parameters_bead.dat")).size(), 25u);
}

// The list has a head node that carries no bead, so an empty list is a head whose next is null and
// not a null pointer. Starting a new list also resets the bead counter and the centre, which would
// otherwise still describe the released beads.
TEST(BeadList, StartsEmptyAndReleasesWhatItHeld) {
  tmodel m;
  cmodelage2::initlistmodelpos(m);
  ASSERT_NE(m.list_model_positions, nullptr);
  // Three beads pushed by hand; a new list releases them.
  for (int i = 0; i < 3; ++i) {
    auto* n = new cmodelage2::tstructpositions();
    n->x = i;
    // New nodes go in directly behind the head. They are created with new and belong to the list
    // from here on, since initlistmodelpos and deleteposlist release them.
    n->next = m.list_model_positions->next;
    m.list_model_positions->next = n;
  }
  m.cont_model_balls = 3;
  m.cm = {1.0, 2.0, 3.0};
  cmodelage2::initlistmodelpos(m);
  ASSERT_NE(m.list_model_positions, nullptr);
  EXPECT_EQ(m.list_model_positions->next, nullptr);
  EXPECT_EQ(m.cont_model_balls, 0);
  EXPECT_EQ(m.cm, (std::array<double, 3>{0.0, 0.0, 0.0}));
  // The pointer is passed so that the call can set it to null, which is what makes the repeated
  // call below harmless.
  cmodelage2::deleteposlist(m.list_model_positions);
  EXPECT_EQ(m.list_model_positions, nullptr);
  cmodelage2::deleteposlist(m.list_model_positions);  // nothing left to release
}

// The cage name is cut at its first blank, so "square pyramid (J1)" becomes "square" and padding
// disappears.
TEST(CageFileName, NameUpToItsFirstBlankNeverCut) {
  const std::string forty_two(42, 'p');
  const struct {
    std::string poli_name, file;
  } cases[] = {
      {"tetrahedron" + std::string(34, ' '), "tetrahedron_atomistic.pdb"},
      {"random_positions" + std::string(29, ' '), "random_positions_atomistic.pdb"},
      {"square pyramid (J1)" + std::string(26, ' '), "square_atomistic.pdb"},
      {forty_two + "   ", forty_two + "_atomistic.pdb"},
  };
  for (const auto& c : cases) EXPECT_EQ(cmodelage2::atomisticfilename(c.poli_name), c.file) << c.poli_name;
  // A name without any blank is used whole: 42 characters plus the 14 of "_atomistic.pdb" make 56.
  EXPECT_EQ(cmodelage2::atomisticfilename(forty_two).size(), 56u);
}

}  // namespace
