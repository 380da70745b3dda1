// The simulation driver: the files of a histogram run, the histogram file of
// run mode 5, and the oriented modes that are not built yet.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures.hpp"
#include "intensity/simulation.hpp"
#include "intensity/tables.hpp"
#include "util/binary_files.hpp"

namespace {

using inttest::groups;
using inttest::InDir;
using inttest::table;

const std::string kBase = "pair" + std::string(46, ' ');

TEST(Simulation, HistogramRunWritesItsTables) {
  InDir d;
  intensity::tintensity t;
  t.tip_debye = 1;
  t.step_histogram = 1.0;
  t.radius_ball = 1.0;
  t.q_max = 0.4;
  t.n_points_profile = 4;
  t.scale_factor = 1.0;
  const kit::MatrixR8 pos = table({{0, 0, 0, 1}, {0, 0, 10, 1}});
  int32_t size = 0;
  intensity::makesimulation(t, groups({{1.0, 1.0, 2.0}}), size, kBase, 20.0, true, 3, 4, &pos);
  EXPECT_EQ(size, 1);
  const auto h = inttest::lines(d, "H-pair.dat");
  ASSERT_EQ(h.size(), 51u);
  for (const auto& l : h) EXPECT_EQ(l.size(), 32u);
  EXPECT_EQ(h[10], "1.00000000E+001 1.75459654E+001 ");
  const auto i = inttest::lines(d, "I-pair.dat");
  ASSERT_EQ(i.size(), 6u);
  EXPECT_EQ(i[2], "1.00000000E-001 9.18895585E-001 ");
  EXPECT_EQ(inttest::lines(d, "parameters_pair.dat").size(), 26u);
}

TEST(Simulation, ModeZeroWritesTheEmptyTableAndTheReport) {
  InDir d;
  intensity::tintensity t;
  int32_t size = 0;
  const kit::MatrixR8 pos = table({{0, 0, 0, 1}, {0, 0, 10, 1}});
  intensity::makesimulation(t, groups({{1.0, 1.0, 2.0}}), size, kBase, 20.0, true, 1, 4, &pos);
  EXPECT_EQ(inttest::lines(d, "I-pair.dat"),
            (std::vector<std::string>{"0.00000000E+000 0.00000000E+000 ", "0.00000000E+000 0.00000000E+000 "}));
  EXPECT_FALSE(inttest::has(d, "H-pair.dat"));
  EXPECT_TRUE(inttest::has(d, "parameters_pair.dat"));
}

// Run mode 5 in intensity mode 1: the histogram file must hold 41 lines of
// two numbers (distance 20, step 1).
struct RunModeFive : ::testing::Test {
  // The file as `histogram` says, or as a binary table of the right size,
  // or none at all.
  enum class File { text, binary, none };
  kvtest::ChildResult run(const std::string& histogram, File file = File::text) {
    InDir d;
    if (file == File::binary) {
      kit::MatrixR8 m;
      m.allocate(41, 2);
      genericfunctions::writematrixinfilebin(m, "H-pair.dat");
    } else if (file == File::text) {
      d.dir().write("H-pair.dat", histogram);
    }
    auto r = kvtest::run_child([] {
      intensity::tintensity t;
      t.tip_debye = 1;
      t.step_histogram = 1.0;
      t.radius_ball = 1.0;
      t.q_max = 0.3;
      t.n_points_profile = 3;
      t.n_alpha = 1;
      t.elect_normal = 1.0;
      kit::MatrixR8 pos;
      pos.allocate(1, 4);
      int32_t size = 0;
      intensity::makesimulation(t, groups({{0.0, 1.0, 0.001}}), size, kBase, 20.0, true, 1, 5, &pos);
    });
    wrote_intensity = inttest::has(d, "I-pair.dat");
    return r;
  }
  bool wrote_intensity = false;
};

std::string rows(int n, const std::string& odd = "") {
  std::string s;
  for (int i = 1; i <= n; ++i) s += (i == 7 && !odd.empty()) ? odd : std::to_string(i - 1) + ".0 0.5\n";
  return s;
}

TEST_F(RunModeFive, GoodHistogramFileIsRead) {
  const auto r = run(rows(41));
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find(" cp H "), std::string::npos);
  EXPECT_TRUE(wrote_intensity);
}

TEST_F(RunModeFive, MissingShortOrSpoiltHistogramFilesStopTheRun) {
  const std::string stop = "STOP *** ERROR: H-pair.dat is not a text distance histogram - readHistDistance() ***\n";
  // The file's report on standard output says why.
  for (const auto& [text, file] : std::vector<std::pair<std::string, File>>{
           {rows(40), File::text}, {rows(41, "6.0 x\n"), File::text}, {"", File::binary}, {"", File::none}}) {
    const auto r = run(text, file);
    EXPECT_EQ(r.status, 1) << text;
    EXPECT_EQ(r.err, stop);
    EXPECT_NE(r.out.find("*** ERROR: File, H-pair.dat"), std::string::npos) << r.out;
    EXPECT_FALSE(wrote_intensity);
  }
}

TEST(Simulation, HistogramFileLinesAreReadWhole) {
  // Lines of the program's own table, 32 characters: the second number
  // lies beyond the first 17.
  InDir d;
  std::string text;
  for (int i = 1; i <= 3; ++i) text += "1.00000000E+00" + std::to_string(i) + " 2.50000000E+000 \n";
  d.dir().write("H-pair.dat", text);
  intensity::tintensity t;
  t.tip_debye = 1;
  t.n_cannals = 3;
  t.n_alpha = 1;
  intensity::readhistdistance(t, kBase);
  ASSERT_EQ(t.vector_matrix.rows(), 3);
  EXPECT_EQ(t.hist_bins(3), 1000.0);
  EXPECT_EQ(t.vector_matrix(3, 1), 2.5);
}

TEST(Simulation, PointImageModeWritesItsImagesUnderTheBaseName) {
  InDir d;
  const auto r = kvtest::run_child([] {
    intensity::tintensity t;
    t.tip_debye = 9;
    t.step_histogram = 1.0;
    t.n_alpha = t.n_beta = 1;
    t.n_points_profile = 4;
    t.q_max = 0.2;
    t.radius_ball = 1.0;
    t.scale_factor = 1.0;
    t.background = 1e-6;
    const kit::MatrixR8 pos = table({{0, 0, 0, 1}, {0, 0, 10, 1}});
    int32_t size = 0;
    intensity::makesimulation(t, groups({{1.0, 1.0, 2.0}}), size, kBase, 20.0, true, 1, 4, &pos);
  });
  EXPECT_EQ(r.status, 0) << r.err;
  // Four rows of four values: 16 characters each.
  EXPECT_EQ(d.dir().read("pair.dat").size(), 4u * (4u * 16u + 1u));
  EXPECT_EQ(d.dir().read("pairlog.dat").size(), 4u * (4u * 4u + 1u));
  EXPECT_TRUE(inttest::has(d, "I-pair.dat"));
}

// The files a simulation writes, which a road checks before it writes the
// first: the histogram table in the histogram modes unless run mode 5 reads
// it, the intensity table and the run report always, each detector image of
// mode 5 with its picture and the command file, the point image of mode 9.
TEST(Simulation, TheFilesItWritesByMode) {
  const std::string h = "H-pair.dat", i = "I-pair.dat", report = "parameters_pair.dat";
  const struct Case {
    int32_t mode, run_mode;
    std::vector<std::string> files;
  } cases[] = {
      {0, 4, {i, report}},
      {1, 4, {h, i, report}},
      {3, 5, {i, report}},
      {9, 4, {h, i, report, "pairlog.dat", "pair.dat"}},
      // Planes at 0 and 90 degrees (pi / 2 in single precision).
      {5,
       4,
       {h, i, report, "plotIGNU.dat", "I-Image2D-pair0000_.dat", "I-Image2D-pair0000_log.dat",
        "I-Image2D-pair0000_log.png", "I-Image2D-pair0090_.dat", "I-Image2D-pair0090_log.dat",
        "I-Image2D-pair0090_log.png"}},
      {5, 5, {i, report, "plotIGNU.dat", "I-Image2D-pair0000_.dat", "I-Image2D-pair0000_log.dat",
              "I-Image2D-pair0000_log.png", "I-Image2D-pair0090_.dat", "I-Image2D-pair0090_log.dat",
              "I-Image2D-pair0090_log.png"}},
  };
  for (const Case& c : cases) {
    intensity::tintensity t;
    t.tip_debye = c.mode;
    t.n_beta = 2;
    t.beta_0 = 0.0;
    t.beta_step = static_cast<double>(1.5707963705062866);
    EXPECT_EQ(intensity::simulationfiles(t, kBase, c.run_mode), c.files) << c.mode << " " << c.run_mode;
  }
}

}  // namespace
