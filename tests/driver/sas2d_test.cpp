// The readers that no road calls: the two-dimensional model section, the
// settings-only reader and the parameter mask file.
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/readinfilemodelagesas2d.hpp"
#include "driver_support.hpp"
#include "model/shapes.hpp"
#include "runtime/console.hpp"
#include "runtime/format.hpp"

namespace {

using drvtest::InDir;
using drvtest::join;
using drvtest::R70;

// The third value, 10.0, is the one the settings-only reader's test expects back in m.std.
const std::array<double, 3> kDisp{1.0, 2.0, 10.0};

// The section's three lines come in the order file_in, rotate, d_max, and a line ahead of
// Input_Model does not disturb them. The one shape that results gets half of d_max as its size: 40
// gives an expansion_factor of 20.
TEST(Sas2dSection, InputModelLinesAndTheDMaxBody) {
  InDir d;
  d.configure("tip_modelage: 1\nInput_Model\nfile_in: beads.pdb\nrotate: 90 0 0\nd_max: 40\n");
  cmodelage2::tmodel m;
  double normal = -1.0;
  // In each of the three section tests the sixth argument equals the number of lines in the
  // configure text: 5 here, then 4 and 2.
  cmodelage2::readinfilemodelagesas2d(m, kDisp, 2.0, "base", true, 5, 1, normal);
  EXPECT_EQ(m.file_modeled_in, "beads.pdb" + std::string(41, ' '));
  // 90 degrees in radians at single precision, widened to double; the double nearest pi/2 would
  // fail this exact comparison. The density below is likewise 0.01 in single precision.
  EXPECT_EQ(m.angle_rotate, (std::array<double, 3>{1.5707963705062866, 0.0, 0.0}));
  EXPECT_EQ(m.balls_density, 0.009999999776482582);
  EXPECT_EQ(m.number_dimensions, 1);
  const cmodelage2::tshape* s = m.shapes.next;
  ASSERT_NE(s, nullptr);
  // The last shape of the list points to itself rather than to null, so this shows that exactly
  // one was added.
  EXPECT_EQ(s->next, s);
  EXPECT_EQ(s->num_shape, 200);
  EXPECT_EQ(s->expansion_factor, 20.0);
  EXPECT_EQ(s->occupation, 1.0);
  EXPECT_EQ(s->elect_density, 1.0);
  EXPECT_EQ(s->n_linkers, 5);
  EXPECT_EQ(s->sew, 0);
  EXPECT_TRUE(s->make_interior);
  EXPECT_FALSE(s->make_exterior);
  EXPECT_EQ(normal, 1.0);
  EXPECT_EQ(m.elect_normal, 1.0);
  EXPECT_EQ(m.make_mc, true);
  EXPECT_EQ(m.radius_physical, 2.0);
}

// The d_max line is there, but as the first line after Input_Model instead of the third, so it
// counts as missing. The reader ends the process with status 1, hence the child.
TEST(Sas2dSection, DMaxOnlyOnTheThirdLine) {
  InDir d;
  d.configure("Input_Model\nd_max: 40\nfile_in: beads.pdb\nrotate: 90\n");
  const auto r = kvtest::run_child([] {
    cmodelage2::tmodel m;
    double normal = 0.0;
    cmodelage2::readinfilemodelagesas2d(m, kDisp, 1.0, "base", false, 4, 1, normal);
  });
  EXPECT_EQ(r.out, join({R70, " ",
                         " ******* ERROR: variable definition. *** Name: d_max: is missing from the third line "
                         "after Input_Model, and the model's size is half of it",
                         " "}));
  EXPECT_EQ(r.err, drvtest::kBadVariableStop);
  EXPECT_EQ(r.status, 1);
}

TEST(Sas2dSection, NoSectionGivesNoShapeAndGoesOn) {
  InDir d;
  d.configure("d_max: 40\nfile_in: beads.pdb\n");
  const auto r = kvtest::run_child([] {
    cmodelage2::tmodel m;
    double normal = 5.0;
    cmodelage2::readinfilemodelagesas2d(m, kDisp, 1.0, "base", false, 2, 1, normal);
    // A null next and a head that points to itself both count as an empty list. The printed normal
    // is still the 5.0 set before the call.
    kit::say("shapes", m.shapes.next == nullptr || m.shapes.next == &m.shapes ? 0 : 1, "normal", normal);
  });
  EXPECT_EQ(r.out, join({"  Problems for read modelage parameters in file configure.dat ",
                         " shapes           0 normal   5.0000000000000000     "}));
  EXPECT_EQ(r.status, 0);
}

// The two shape counts get nonzero values first, so that a reader that reset them would be
// noticed. The normal, unlike in the run without a section, is set to 0.
TEST(SettingsOnlyReader, CopiesFourSettingsAndLeavesTheRest) {
  cmodelage2::tmodel m;
  m.n_shapes_poly = 7;
  m.std_shapes = 3;
  double normal = 5.0;
  cmodelage2::readmodelageecran2(m, kDisp, 1.5, "run", true, normal);
  EXPECT_TRUE(m.make_mc);
  EXPECT_EQ(m.file_modelage, "run" + std::string(47, ' '));
  EXPECT_EQ(m.radius_physical, 1.5);
  EXPECT_EQ(m.std, 10.0);
  EXPECT_EQ(m.n_shapes_poly, 7);
  EXPECT_EQ(m.std_shapes, 3);
  EXPECT_EQ(m.shapes.next, nullptr);
  EXPECT_EQ(normal, 0.0);
}

TEST(ParameterMaskFile, WritesThirtyThreeColumnsAndReadsThemBack) {
  InDir d;
  kit::MatrixR8 m;
  m.allocate(2, 2);
  m(1, 1) = 1.5;
  m(1, 2) = -2.0;
  m(2, 1) = 0.0;
  m(2, 2) = 3.0;
  kit::ArrayL mask = kit::ArrayL::of({true, false});
  cmodelage2::writeparametersfile(m, "mask.dat" + std::string(42, ' '), mask);
  // Each row takes 15 + 16 + 2 = 33 columns: two numbers, then a blank and the row's mask as T or
  // F.
  EXPECT_EQ(d.dir().read("mask.dat"), join({" 1.5000000E+000 -2.0000000E+000 T", " 0.0000000E+000  3.0000000E+000 F"}));

  kit::MatrixR8 back;
  kit::ArrayL flags;
  // The name is given here without the blanks that padded it to 50 characters for writing; both
  // forms reach the same file.
  ASSERT_TRUE(cmodelage2::readparametersfile(back, "mask.dat", flags));
  ASSERT_EQ(back.rows(), 2);
  ASSERT_EQ(back.cols(), 2);
  EXPECT_EQ(back(1, 1), 1.5);
  EXPECT_EQ(back(1, 2), -2.0);
  EXPECT_EQ(back(2, 1), 0.0);
  EXPECT_EQ(back(2, 2), 3.0);
  ASSERT_EQ(flags.length(), 2);
  EXPECT_TRUE(flags(1));
  EXPECT_FALSE(flags(2));

  // Unreadable fields stay 0 and F.
  d.dir().write("bad.dat", " 2.0 x\n");
  // The matrix and flags still hold the previous file's -2.0 and true at these places, so 0 and F
  // show that old values do not survive a new read.
  ASSERT_TRUE(cmodelage2::readparametersfile(back, "bad.dat", flags));
  EXPECT_EQ(back(1, 1), 2.0);
  EXPECT_EQ(back(1, 2), 0.0);
  EXPECT_FALSE(flags(1));
}

TEST(ParameterMaskFile, EmptyAndMissingFiles) {
  InDir d;
  d.dir().write("empty.dat", "");
  kit::MatrixR8 m;
  kit::ArrayL flags;
  // An empty file is a successful read of 0 rows that keeps its 2 columns, whereas a missing one
  // returns false and allocates nothing.
  ASSERT_TRUE(cmodelage2::readparametersfile(m, "empty.dat", flags));
  EXPECT_EQ(m.rows(), 0);
  EXPECT_EQ(m.cols(), 2);
  EXPECT_EQ(flags.length(), 0);

  const auto r = kvtest::run_child([] {
    kit::MatrixR8 mm;
    kit::ArrayL ff;
    const bool ok = cmodelage2::readparametersfile(mm, "missing.dat" + std::string(39, ' '), ff);
    // std::_Exit runs no destructors or exit handlers, so the report has to be flushed before it.
    // Status 3 means that one of the three conditions failed.
    kit::flush_out();
    std::_Exit(!ok && !mm.allocated() && !ff.allocated() ? 0 : 3);
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, join({R70, " ",
                         " *** ERROR: File, missing.dat" + std::string(39, ' ') + ", with problems to be read.", " ",
                         R70}));
}

}  // namespace
