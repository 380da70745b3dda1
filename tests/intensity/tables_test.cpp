// Grids and bin counts, the histogram and intensity tables, the polydisperse
// rebinning and the run report's intensity block.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures.hpp"
#include "intensity/grids.hpp"
#include "intensity/polydisperse.hpp"
#include "intensity/report.hpp"
#include "intensity/tables.hpp"
#include "util/binary_files.hpp"

namespace {

using inttest::InDir;

// The exact values fix how the q grid is formed. It starts one step above zero, and each point is
// index times step: 3 * 0.1 gives 0.30000000000000004, where 3 * 1.0 / 10 would give 0.3, and ten
// additions of 0.1 would end at 0.9999999999999999 instead of 1.0. With the last argument true the
// step is max_distance over the bin count, about 20.3 / 14 = 1.45, and it overwrites
// step_histogram, so the later calls set the step again first.
TEST(Grids, QGridAndBinRules) {
  intensity::tintensity t;
  t.q_max = 1.0;
  t.n_points_profile = 10;
  t.tip_debye = 1;
  intensity::loadintensity(t, 10.0, 7, true);
  EXPECT_EQ(t.q(3), 0.30000000000000004);
  EXPECT_EQ(t.q(10), 1.0);
  EXPECT_EQ(t.max_distance, 2.0299999713897705 * 10.0);
  EXPECT_EQ(t.n_cannals, 14);
  EXPECT_EQ(t.step_histogram, t.max_distance / 14.0);
  EXPECT_EQ(t.n_positions, 7);
  EXPECT_EQ(t.intensity3d.extent(1), 10);
  EXPECT_EQ(t.intensity3d.extent(2), 1);

  // Monte Carlo: the configured step, an exact multiple gives no extra bin.
  t.step_histogram = 2.0299999713897705;
  // The largest distance is now 2.03 * 4 in single-precision 2.03, so dividing by the same 2.03
  // gives exactly 4. A rounder constant in the step would leave a remainder and could add a fifth
  // bin.
  intensity::loadintensity(t, 4.0, 7, false);
  EXPECT_EQ(t.n_cannals, 4);
  EXPECT_EQ(t.step_histogram, 2.0299999713897705);
  // Without a section the step is 0: no bins.
  t.step_histogram = 0.0;
  // Dividing 8.12 by this step would give infinity, which no integer bin count can hold, so a zero
  // step needs its own case.
  intensity::loadintensity(t, 4.0, 7, false);
  EXPECT_EQ(t.n_cannals, 0);
}

TEST(Grids, OrientationCountsByMode) {
  for (int32_t mode : {0, 1, 4, 5, 6, 7, 9}) {
    intensity::tintensity t;
    t.tip_debye = mode;
    t.n_alpha = 3;
    t.n_beta = 2;
    t.n_points_profile = 5;
    intensity::load_intensity_q_mt(t);
    // Modes 5, 7 and 9 get the full 3 x 2 set of orientations; modes 0, 1, 4 and 6 get a single
    // one although the record asks for 3 and 2.
    const bool one = mode <= 4 || mode == 6;
    EXPECT_EQ(t.intensity3d.extent(2), one ? 1 : 3) << mode;
    EXPECT_EQ(t.intensity3d.extent(3), one ? 1 : 2) << mode;
  }
}

// The whole file is compared, so the blank after each number counts too: 15 characters and a blank
// make each column 16 wide.
TEST(Tables, IntensityTableOfModeZeroHoldsTwoRows) {
  InDir d;
  intensity::tintensity t;
  intensity::loadintensity(t, 0.0, 0, false);
  intensity::printfile2d("I-x.dat", t.q, t.intensity3d, t);
  EXPECT_EQ(d.dir().read("I-x.dat"), "0.00000000E+000 0.00000000E+000 \n0.00000000E+000 0.00000000E+000 \n");
}

// The column count is n_alpha * n_beta in the oriented modes 5, 7 and 8, and 1 in the other modes
// tried. It never falls below 1: 19 * 0 is lifted to 1.
TEST(Tables, IntensityColumnsFollowTheOrientations) {
  struct Case {
    const char* label;
    int32_t mode, n_alpha, n_beta;
    int64_t save_alpha;
    int32_t columns;
  };
  const Case cases[] = {
      // im_angle 0 90 5 gives 90 / 5 + 1 = 19 in-plane angles, plane_angle
      // 0 90 45 gives 3 planes: 57 orientations, every one a column.
      {"bead example", 5, 19, 3, 1, 57},
      {"saving every third histogram keeps every column", 5, 19, 3, 3, 57},
      {"one orientation (analytic example)", 5, 1, 1, 1, 1},
      {"oriented image mode", 7, 3, 2, 1, 6},
      {"point-to-point mode", 8, 4, 1, 1, 4},
      {"an unoriented mode: one curve", 1, 19, 3, 1, 1},
      {"the zero record of a run without intensity", 0, 0, 0, 0, 1},
      {"no plane: still a column", 5, 19, 0, 1, 1},
  };
  for (const Case& c : cases) {
    intensity::tintensity t;
    t.tip_debye = c.mode;
    t.n_alpha = c.n_alpha;
    t.n_beta = c.n_beta;
    // Both saving intervals get the same value; the count must ignore them, so 3 still gives 57
    // columns.
    t.save_alpha = t.save_beta = c.save_alpha;
    EXPECT_EQ(intensity::intensitycolumns(t), c.columns) << c.label;
  }
}

TEST(Tables, OrientationColumnsAndTheirAngles) {
  InDir d;
  intensity::tintensity t;
  t.tip_debye = 5;
  t.n_alpha = 3;
  t.n_beta = 2;
  t.alpha_0 = 0.0;
  t.alpha_step = 3.1415927410125732 / 4.0;
  t.beta_0 = 3.1415927410125732 / 2.0;
  t.beta_step = 3.1415927410125732 / 2.0;
  t.n_points_profile = 1;
  t.q_max = 0.5;
  intensity::load_intensity_q_mt(t);
  // Indices are 1-based: q point 1, third alpha, second beta. The angles are 0 + 2 * 45 = 90 and
  // 90 + 1 * 90 = 180 degrees. The other entries are left alone, so a 7 in the last column shows
  // that alpha runs fastest.
  t.intensity3d(1, 3, 2) = 7.0;
  intensity::printfile2d("I-x.dat", t.q, t.intensity3d, t);
  const auto lines = inttest::lines(d, "I-x.dat");
  // q and the 3 x 2 orientations: 7 columns of 16 characters, no more.
  ASSERT_EQ(lines.size(), 3u);
  for (const std::string& line : lines) ASSERT_EQ(line.size(), 7u * 16u);
  // Rows count from 0 and columns from 1: column 7 starts at character 96. Rows 0 and 1 hold alpha
  // and beta in degrees, and the q points start at row 2.
  auto field = [&](size_t row, int col) { return lines[row].substr(static_cast<size_t>(col - 1) * 16, 16); };
  // (a, b) = (2, 1), the last orientation, is column 2 + 2 + 3 = 7: 90 and
  // 180 degrees (pi of single precision, exact here) and its intensity.
  EXPECT_EQ(field(0, 7), "9.00000000E+001 ");
  EXPECT_EQ(field(1, 7), "1.80000000E+002 ");
  EXPECT_EQ(field(2, 7), "7.00000000E+000 ");
  EXPECT_EQ(field(2, 1), "5.00000000E-001 ");
  // An angle of pi in double precision is a little below 180 degrees.
  t.n_alpha = 1;
  t.n_beta = 1;
  // Degrees are formed with the single-precision pi, which is larger by about 2.8 parts in 10^8;
  // 180 times that is 0.000005, hence 179.999995.
  t.beta_0 = 3.141592653589793;
  intensity::printfile2d("I-y.dat", t.q, t.intensity3d, t);
  EXPECT_EQ(inttest::lines(d, "I-y.dat")[1].substr(16, 16), "1.79999995E+002 ");
}

TEST(Tables, TwoColumnTableOptionsAndColumnSampling) {
  InDir d;
  const kit::ArrayR8 x = kit::ArrayR8::of({1.0, 2.0}), y = kit::ArrayR8::of({-0.5, 3.0});
  intensity::printfile("t1.dat", x, y);
  // A negative number gives up one decimal to its sign, -5.0000000E-001, so the columns stay 16
  // wide.
  EXPECT_EQ(d.dir().read("t1.dat"), "1.00000000E+000 -5.0000000E-001 \n2.00000000E+000 3.00000000E+000 \n");
  intensity::printfile("t2.dat", x, y, 2);
  kit::MatrixR8 back;
  // Option 2 writes a binary two-column matrix, x first, so back(2, 2) is y(2). Option 3 writes no
  // file.
  ASSERT_TRUE(genericfunctions::readmatrixinfilebin(back, "t2.dat"));
  EXPECT_EQ(back(2, 2), 3.0);
  intensity::printfile("t3.dat", x, y, 3);
  EXPECT_FALSE(inttest::has(d, "t3.dat"));

  kit::MatrixR8 m;
  m.allocate(1, 59);
  // Each value equals its column number, so the output names the columns picked: every tenth, from
  // 10 to 50. With 59 columns the last, incomplete ten must add nothing.
  for (int32_t j = 1; j <= 59; ++j) m(1, j) = j;
  intensity::printfile2d_step("s.dat", kit::ArrayR8::of({0.5}), m);
  EXPECT_EQ(d.dir().read("s.dat"),
            "5.00000000E-001 1.00000000E+001 2.00000000E+001 3.00000000E+001 4.00000000E+001 5.00000000E+001 \n");
}

TEST(Tables, DataIntensityFileStartsWithAnEmptyLine) {
  InDir d;
  intensity::tintensity t;
  t.n_points_profile = 2;
  t.q_max = 0.2;
  intensity::loadq_arr(t);
  t.intensity(2) = -4.0;
  intensity::printfiledataintensity(t, 1.0f, "d.dat");
  // Unlike in printfile, the sign has a place of its own here, so -4 keeps all eight decimals and
  // positive numbers show an extra blank.
  EXPECT_EQ(d.dir().read("d.dat"), "\n 1.00000000E-001  0.00000000E+000 \n 2.00000000E-001 -4.00000000E+000 \n");
}

// With a scale of 1 the distances stay put and only the grid changes. 5.06 / 0.1 is 50.6, which
// rounding would send to bin 51; truncation puts it with 5.05 in bin 50, where the counts add up
// to 2 + 4 = 6. Distance 0 truncates to 0, below the first index, and is taken into bin 1.
TEST(Polydisperse, BinsMoveOntoTheTenthGrid) {
  intensity::tintensity t;
  t.n_shapes = 1;
  t.max_distance = 11.0;
  t.hist_bins = kit::ArrayR8::of({0.0, 5.05, 5.06, 11.0});
  t.hist_distances = kit::ArrayR8::of({1.0, 2.0, 4.0, 8.0});
  const kit::MatrixR8 one = inttest::groups({{1.0, 0.5, 3.0}});
  intensity::makehistpolydis(t, one, 1);
  EXPECT_EQ(t.step_histogram, 0.10000000149011612);
  EXPECT_EQ(t.max_distance, 1.0299999713897705 * 11.0);
  ASSERT_EQ(t.hist_bins.length(), 114);  // ceil(11.33 / 0.1)
  EXPECT_EQ(t.hist_bins(3), 3 * 0.10000000149011612);
  // 0 -> bin 1; 5.05 and 5.06 truncate to 50; 11.0 / 0.1f = 109.99... -> 109.
  std::vector<double> want(114, 0.0);
  want[0] = 1.0;
  want[49] = 6.0;
  want[108] = 8.0;
  for (int32_t i = 1; i <= 114; ++i) EXPECT_EQ(t.hist_distances(i), want[static_cast<size_t>(i - 1)]) << i;
}

TEST(Polydisperse, TailBeyondTheNewGridIsDroppedWithALine) {
  const auto r = kvtest::run_child([] {
    intensity::tintensity t;
    t.n_shapes = 2;
    t.max_distance = 1.0;
    t.hist_bins = kit::ArrayR8::of({0.5, 3.0, 4.0});
    t.hist_distances = kit::ArrayR8::of({1.0, 5.0, 0.0});
    const kit::MatrixR8 g = inttest::groups({{0.5, 0.5, 1.0}, {1.0, 0.5, 1.0}});
    intensity::makehistpolydis(t, g, 3);
    // The new grid has ceil(1.03 / 0.1) = 11 bins. At scale 0.5 the distance 0.5 becomes 0.25 and
    // truncates to bin 2, which receives its count of 1 at half weight; at scale 1 it falls in bin
    // 4.
    std::printf("bins %d first %g\n", t.hist_bins.length(), t.hist_distances(2));
  });
  ASSERT_EQ(r.status, 0) << r.err;
  // Each class drops one bin that holds a count (3.0 at scale 0.5 and 1;
  // the empty 4.0 is dropped silently): class as I11, count as I20.
  const std::string one11 = " " + std::string(10, ' ') + "1", two11 = " " + std::string(10, ' ') + "2";
  const std::string one20 = " " + std::string(19, ' ') + "1";
  // The two lines are searched for as one string, so they must follow each other in class order
  // with nothing between them.
  EXPECT_NE(r.out.find(" bins beyond the polydisperse grid:" + one11 + one20 + "\n" +
                       " bins beyond the polydisperse grid:" + two11 + one20 + "\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("bins 11 first 0.5"), std::string::npos) << r.out;
}

// ---- The run report's intensity block --------------------------------------

std::vector<std::string> block(const intensity::tintensity& t, int32_t tip, const kit::MatrixR8& m) {
  // Each call works in a new directory, so the block is written without an earlier report to join.
  InDir d;
  intensity::writeintensityparameters(t, "pair" + std::string(46, ' '), m, tip, m, 1);
  return inttest::lines(d, "parameters_pair.dat");
}

TEST(Report, CommonLinesAndNumberLayouts) {
  intensity::tintensity t;
  t.q_0 = 0.01;
  t.q_max = 0.5;
  t.n_points_profile = 200;
  t.background = 1.5;
  t.scale_factor = -2.0;
  t.elect_normal = 1.0;
  const kit::MatrixR8 m = inttest::groups({{1, 1, 2}});
  auto lines = block(t, 3, m);
  const std::vector<std::string> want = {" ", " ", " ", " " + std::string(67, '*'),
                                         " ---- INTENSITY PARAMETERS ---------------------------", "  ",
                                         " q(0): 0.01; q(max): 0.50; n points for profile: 200", "  ",
                                         " Intensity curve: Background =        1.500000; Scale factor =       -2.000000",
                                         "  ", " Intensity Image Background =  0.0000000E+000", "  ",
                                         " Values: Density electronic normalized =  1.0000000E+000", "  ", " ", " ",
                                         " "};
  EXPECT_EQ(lines, want);

  t.q_max = 100.0;
  t.n_points_profile = 10000;
  // Negative zero compares equal to zero, so only the printed sign tells them apart.
  t.background_img = -0.0;
  lines = block(t, 116, m);
  // Too wide for F5.2 and I4: written in full, each after a blank.
  EXPECT_EQ(lines[6], " q(0): 0.01; q(max): 100.00; n points for profile: 10000");
  EXPECT_EQ(lines[10], " Intensity Image Background = -0.0000000E+000");
}

TEST(Report, ModellingRoadPartListsEverySizeGroup) {
  intensity::tintensity t;
  t.max_distance = 40.6;
  t.n_positions = 2;
  t.divide_hist = 3;
  t.num_processors = 8;
  const kit::MatrixR8 m = inttest::groups({{1, 1, 2}, {1, 1, 12345}});
  const auto lines = block(t, 2, m);
  // The first 14 lines are the common ones checked above. The size groups follow, one line each,
  // with the count taken from the third column of the group.
  const std::vector<std::string> tail(lines.begin() + 14, lines.end());
  const std::vector<std::string> want = {
      " ", " The model had:           2. Subunits. ", "  ", " The model had:       12345. Subunits. ", "  ", " ",
      " Maximum ditance:     40.60000", " ",
      " The total of positions is (       2). The last model was divided into     3 histograms.", " ",
      " Number of processors used:   8", " ", " ", " "};
  EXPECT_EQ(tail, want);
}

TEST(Report, BlockReplacesTheLastLineOfAnEarlierReport) {
  InDir d;
  d.dir().write("parameters_pair.dat", "model line\n  \n");
  intensity::tintensity t;
  const kit::MatrixR8 m = inttest::groups({{1, 1, 2}});
  intensity::writeintensityparameters(t, "pair", m, 3, m, 1);
  const auto lines = inttest::lines(d, "parameters_pair.dat");
  // The earlier report has 2 lines and the block 17; with one line replaced, 2 - 1 + 17 = 18. The
  // old last line held two blanks and the block opens with one, which is how the check on lines[1]
  // tells them apart.
  ASSERT_EQ(lines.size(), 18u);
  EXPECT_EQ(lines[0], "model line");
  EXPECT_EQ(lines[1], " ");
}

}  // namespace
