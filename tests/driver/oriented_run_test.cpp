// Bead runs in intensity mode 5 from the outside: a ready model of two
// beads, its histogram, intensity and image files and the picture; the
// intensity table of the bead example; the same bytes for any thread count.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cageroad_support.hpp"
#include "driver_support.hpp"
#include "runtime/files.hpp"
#include "support/on_path.hpp"
#include "support/bead_volume.hpp"

namespace {

const std::string kProgram = std::string(KV_BINARY_DIR) + "/KaviterAtom";

std::string pdbrecord(int n, const std::string& xyz) {
  const std::string s = std::to_string(n);
  return "ATOM  " + std::string(5 - s.size(), ' ') + s + "  P    DA A" + std::string(4 - s.size(), ' ') + s +
         "    " + xyz + "  1.00  1.00           P\n";
}


double le_double(const std::string& bytes, size_t offset) {
  double v = 0.0;
  std::memcpy(&v, bytes.data() + offset, 8);
  return v;
}


class TwoBeadRun : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new kvtest::TempDir();
    dir_->write("configure.dat",
                "tip_modelage: 4\ncalcule_int: 1\nfile: pair\nGeometries:\nnumber: 1\nkind_linker_model: 1\n"
                "len_linkers: 5\nR_expand: 20\nInput_Model\nfile_in: pair.pdb\nrotate: 0 0 0\nInput_Intensity\n"
                "q_max: 1.0\npoints_profile: 10\nscale_factor: 1\nbackground: 0 1e-6\nfi: 1\n"
                "step_histogram: 1 0 0.1\nim_angle: 0 90 90\nplane_angle: 0 90 90\n"
                "range_save_data_degree: 90 90\n");
    dir_->write("pair.pdb", pdbrecord(1, "   0.000   0.000   0.000") + pdbrecord(2, "   0.000   0.000  10.000"));
    dir_->write("H-pair2.dat", "kept\n");
    dir_->write("H-pairX.dat", "kept too\n");
    result_ = new kvtest::ChildResult(kvtest::run_program({kProgram}, dir_->path()));
  }
  static void TearDownTestSuite() {
    delete result_;
    delete dir_;
  }
  static kvtest::TempDir* dir_;
  static kvtest::ChildResult* result_;
};
kvtest::TempDir* TwoBeadRun::dir_ = nullptr;
kvtest::ChildResult* TwoBeadRun::result_ = nullptr;

TEST_F(TwoBeadRun, IntensityTable) {
  ASSERT_EQ(result_->status, 0) << result_->out << result_->err;
  const std::vector<std::string> t = kit::split_lines(dir_->read("I-pair.dat"));
  ASSERT_EQ(t.size(), 12u);
  // q and the 2 x 2 orientations: five columns of 16 characters.
  for (const std::string& l : t) EXPECT_EQ(l.size(), 80u);
  EXPECT_EQ(t[0], "0.00000000E+000 0.00000000E+000 9.00000000E+001 0.00000000E+000 9.00000000E+001 ");
  EXPECT_EQ(t[1], "0.00000000E+000 0.00000000E+000 0.00000000E+000 9.00000000E+001 9.00000000E+001 ");
  // Column 1 from row 3 on: q_i = i q_max / points_profile = i / 10 (1/A).
  for (size_t i = 1; i <= 9; ++i) EXPECT_EQ(t[i + 1].substr(0, 16), std::to_string(i) + ".00000000E-001 ");
  EXPECT_EQ(t[11].substr(0, 16), "1.00000000E+000 ");
  // (1 + cosf(10 q))/2 along z; 1 across it.
  EXPECT_EQ(t[2].substr(16, 32), "7.70151138E-001 7.70151138E-001 ");
  EXPECT_EQ(t[11].substr(16, 32), "8.04642439E-002 8.04642439E-002 ");
  for (size_t r = 2; r < 12; ++r) EXPECT_EQ(t[r].substr(48, 32), "1.00000000E+000 1.00000000E+000 ") << r;
}

TEST_F(TwoBeadRun, MergedHistogramFileByteByByte) {
  ASSERT_EQ(result_->status, 0);
  const std::string h = dir_->read("H-pair.dat");
  ASSERT_EQ(h.size(), 3392u);  // 53 records of 64 bytes
  EXPECT_EQ(h.substr(0, 8), std::string("\x34\0\0\0\x08\0\0\0", 8));
  const double row1[8] = {0, 0, 90, 0, 0, 90, 90, 90};
  for (int k = 0; k < 8; ++k) EXPECT_EQ(le_double(h, 64 + 8 * k), row1[k]) << k;
  // A pair's weight: the square of a bead's volume; point beads take that
  // of a bead of 1 A.
  constexpr double v2 = kvtest::kUnitBeadPairWeight;
  EXPECT_EQ(h.substr(776, 8), std::string("\x56\x95\x7a\x63\xc4\x8b\x31\x40", 8));
  // Every H (the even columns from record 2 on) is 0 except the four pairs.
  for (size_t rec = 2; rec < 53; ++rec)
    for (size_t col = 1; col < 8; col += 2) {
      const size_t off = rec * 64 + col * 8;
      const double want = (off == 776 || off == 792 || off == 168 || off == 184) ? v2 : 0.0;
      EXPECT_EQ(le_double(h, off), want) << off;
    }
  EXPECT_EQ(dir_->read("H-pair2.dat"), "kept\n");
  EXPECT_EQ(dir_->read("H-pairX.dat"), "kept too\n");
  for (const auto& e : std::filesystem::directory_iterator(dir_->path()))
    EXPECT_EQ(e.path().filename().string().find(' '), std::string::npos) << e.path();
  EXPECT_NE(dir_->read("parameters_pair.dat")
                .find(" The total of positions is (       2). The last model was divided into     1 histograms."),
            std::string::npos);
}

TEST_F(TwoBeadRun, ImagesCommandFileAndPicture) {
  ASSERT_EQ(result_->status, 0);
  for (const char* label : {"0000", "0090"}) {
    const std::vector<std::string> v = kit::split_lines(dir_->read(std::string("I-Image2D-pair") + label + "_.dat"));
    const std::vector<std::string> g = kit::split_lines(dir_->read(std::string("I-Image2D-pair") + label + "_log.dat"));
    ASSERT_EQ(v.size(), 20u);
    ASSERT_EQ(g.size(), 20u);
    for (const std::string& l : v) EXPECT_EQ(l.size(), 320u);
    for (const std::string& l : g) EXPECT_EQ(l.size(), 80u);
  }
  EXPECT_EQ(dir_->read("plotIGNU.dat"),
            drvtest::join({"  set autoscale ", "  set palette gray", "  unset key ", "  set xrange [0:  20]",
                           "  set yrange [0:  20]", " ", "  plot  'I-Image2D-pair0090_log.dat' matrix with image  ",
                           "  set terminal png ", "  set output 'I-Image2D-pair0090_log.png' ", "  replot ", "  "}));
  if (!kvtest::on_path("gnuplot")) GTEST_SKIP() << "gnuplot is not installed (Debian package gnuplot-nox): no picture";
  EXPECT_EQ(dir_->read("I-Image2D-pair0090_log.png").substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
}

// The bead example's intensity table: its grid, im_angle 0 90 5 and
// plane_angle 0 90 45, gives 90 / 5 + 1 = 19 in-plane angles in each of
// 90 / 45 + 1 = 3 planes, so q and 57 orientation columns of 16 characters,
// two rows of angles and points_profile 60 rows of q, q_i = i q_max / 60 =
// i x 0.01 (1/A) with q_max 0.6. Every orientation column is headed by its own
// angles and holds intensities.
TEST(BeadExample, IntensityTableHoldsQAndEachOrientation) {
  kvtest::TempDir dir;
  const auto files = cagetest::example_files("beads");
  const std::string& configure = files.at("configure.dat");
  ASSERT_NE(configure.find("\nq_max: 0.6\npoints_profile: 60\n"), std::string::npos) << "the grid of the example";
  for (const auto& [name, text] : files) dir.write(name, text);
  const auto r = kvtest::run_program({kProgram}, dir.path());
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const std::vector<std::string> t = kit::split_lines(dir.read("I-sphere.dat"));
  ASSERT_EQ(t.size(), 62u);
  for (const std::string& l : t) ASSERT_EQ(l.size(), 58u * 16u);
  auto field = [&](size_t row, int col) { return std::stod(t[row].substr(static_cast<size_t>(col - 1) * 16, 16)); };
  EXPECT_EQ(field(0, 1), 0.0);
  EXPECT_EQ(field(1, 1), 0.0);
  // Nine significant digits of q_i: within 1e-12 1/A of i x 0.01.
  for (int i = 1; i <= 60; ++i) EXPECT_NEAR(field(static_cast<size_t>(i) + 1, 1), i * 0.01, 1e-12) << "q_" << i;
  for (int plane = 0; plane < 3; ++plane)
    for (int a = 0; a < 19; ++a) {
      const int col = 2 + a + 19 * plane;
      EXPECT_NEAR(field(0, col), 5.0 * a, 1e-5) << col;
      EXPECT_NEAR(field(1, col), 45.0 * plane, 1e-5) << col;
      EXPECT_GT(field(2, col), 0.0) << "column " << col << " holds no intensity";
    }
}

// ---- The chunk size changes no intensity --------------------------------------------

// The intensity table of a run as numbers: row r (from 0) and column c (from
// 1) at [r][c - 1].
std::vector<std::vector<double>> numbers(const std::string& table) {
  std::vector<std::vector<double>> rows;
  for (const std::string& line : kit::split_lines(table)) {
    std::vector<double> row;
    for (size_t at = 0; at + 16 <= line.size(); at += 16) row.push_back(std::stod(line.substr(at, 16)));
    rows.push_back(row);
  }
  return rows;
}

// Whether two intensities agree to what the table shows: 9 significant
// digits, beside the rounding of the pair sums (about 1e-12 where I(0) is
// 1; sums of many equal weights in another order).
bool agree(double got, double want) { return std::fabs(got - want) <= 1.5e-8 * std::fabs(want) + 1e-12; }

// The curves of reference_bead_intensity.py (numpy) over the beads of the
// file `beads`, at the bead example's bins (0.05 A) and q grid (60 points to
// 0.6 1/A), along z, x and y: (alpha, beta) = (0, 0), (0, 90) and (90, 90).
// Each line holds alpha, beta and the 60 intensities.
std::vector<std::string> axiscurves(const std::string& beads, const std::string& workdir) {
  const std::string src = KV_SOURCE_DIR;
  const auto ref = kvtest::run_program({"/usr/bin/python3", src + "/tests/driver/reference_bead_intensity.py", beads,
                                        "0.05", "0.6", "60", "0,0", "0,90", "90,90"},
                                       workdir);
  EXPECT_EQ(ref.status, 0) << "the reference needs python3-numpy: " << ref.err;
  const std::vector<std::string> lines = kit::split_lines(ref.out);
  EXPECT_EQ(lines.size(), 3u) << ref.out;
  return ref.status == 0 ? lines : std::vector<std::string>{};
}

// Columns `columns` of an intensity table (as numbers() reads it) against
// the three reference curves of axiscurves, in their order: the angles
// exactly, each intensity as `agrees` says.
void expectaxiscurves(const std::vector<std::vector<double>>& table, const std::vector<std::string>& curves,
                      const std::array<size_t, 3>& columns, const std::function<bool(double, double)>& agrees) {
  ASSERT_EQ(curves.size(), 3u);
  ASSERT_EQ(table.size(), 62u);
  for (size_t o = 0; o < 3; ++o) {
    std::istringstream in(curves[o]);
    double alpha = 0.0, beta = 0.0;
    in >> alpha >> beta;
    EXPECT_EQ(table[0][columns[o]], alpha);
    EXPECT_EQ(table[1][columns[o]], beta);
    for (size_t row = 2; row < 62; ++row) {
      double want = 0.0;
      ASSERT_TRUE(in >> want) << curves[o];
      const double got = table[row][columns[o]];
      EXPECT_TRUE(agrees(got, want)) << "orientation " << alpha << ", " << beta << ", q row " << row << ": " << got
                                     << " vs " << want;
    }
  }
}

// The bead example's beads (4169, on a lattice within 10 A of the centre),
// each line "x y z" with the ratio `ratio(k, r2)` gives it, k its place in
// the file from 0 and r2 its squared distance from the centre; only the
// first `count` beads when given.
template <class Ratio>
std::string examplebeads(const std::string& sphere, Ratio ratio, size_t count = SIZE_MAX) {
  std::string beads;
  size_t k = 0;
  for (const std::string& line : kit::split_lines(sphere)) {
    if (k == count) break;
    std::istringstream in(line);
    std::string x, y, z;
    if (!(in >> x >> y >> z)) continue;
    const double r2 = std::stod(x) * std::stod(x) + std::stod(y) * std::stod(y) + std::stod(z) * std::stod(z);
    beads += x + " " + y + " " + z + " " + ratio(k, r2) + "\n";
    ++k;
  }
  return beads;
}

// The bead example's configure.dat at the four orientations along and
// across the axes: in-plane angles 0 and 90, plane angles 0 and 90 (columns
// 2 to 5 of the table: (0, 0), (90, 0), (0, 90), (90, 90)).
std::string fouraxesconfigure(std::string configure) {
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"\nim_angle: 0 90 5\n", "\nim_angle: 0 90 90\n"},
                                 {"\nplane_angle: 0 90 45\n", "\nplane_angle: 0 90 90\n"}}) {
    const size_t at = configure.find(from);
    if (at == std::string::npos) return "";
    configure.replace(at, from.size(), to);
  }
  return configure;
}

// The bead example (4169 beads of density 1 on a lattice, bins of 0.05 A, 57
// orientations) at the chunk sizes 5000 (one chunk), 7, 2 and 1: every pair
// is counted in every run, so the tables agree to rounding, the report gives
// the real chunk count floor((1 + 4169) / size) (at least 1), and three
// orientations along the axes agree with the pair sum of
// reference_bead_intensity.py (numpy) over the same beads.
TEST(BeadExample, ChunkSizeChangesNoIntensity) {
  ASSERT_TRUE(std::filesystem::exists("/usr/bin/python3")) << "needs /usr/bin/python3 (Debian package python3)";
  const auto files = cagetest::example_files("beads");
  struct Case {
    const char* size;
    const char* chunks;  // the report's count, in five columns
  } const cases[] = {{"5000", "    1"}, {"7", "  595"}, {"2", " 2085"}, {"1", " 4170"}};
  std::vector<std::vector<std::vector<double>>> tables;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("max_subunits: ") + c.size);
    kvtest::TempDir dir;
    for (const auto& [name, text] : files) dir.write(name, text);
    std::string configure = files.at("configure.dat");
    const size_t at = configure.find("\nmax_subunits: 5000\n");
    ASSERT_NE(at, std::string::npos) << "the example's chunk size";
    configure.replace(at, 20, std::string("\nmax_subunits: ") + c.size + "\n");
    dir.write("configure.dat", configure);
    const auto r = kvtest::run_program({kProgram}, dir.path());
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(dir.read("parameters_sphere.dat")
                  .find(std::string(" The total of positions is (    4169). The last model was divided into ") +
                        c.chunks + " histograms."),
              std::string::npos);
    tables.push_back(numbers(dir.read("I-sphere.dat")));
  }
  const auto& one = tables.front();
  ASSERT_EQ(one.size(), 62u);
  for (size_t t = 1; t < tables.size(); ++t) {
    ASSERT_EQ(tables[t].size(), one.size());
    for (size_t row = 2; row < one.size(); ++row)
      for (size_t col = 1; col < one[row].size(); ++col)
        ASSERT_TRUE(agree(tables[t][row][col], one[row][col]))
            << cases[t].size << ": row " << row << " column " << col + 1 << ": " << tables[t][row][col] << " vs "
            << one[row][col];
  }
  // Orientations (alpha, beta) = (0, 0), (0, 90) and (90, 90): columns 2, 40
  // and 58 of 19 in-plane angles per plane.
  kvtest::TempDir scratch;
  const std::vector<std::string> curves =
      axiscurves(std::string(KV_SOURCE_DIR) + "/examples/beads/sphere.dat", scratch.path());
  for (const auto& table : tables) expectaxiscurves(table, curves, {1, 39, 57}, agree);
}

// The bead example with its 895 beads within 6 A of the centre at ratio 0.5:
// each bead's own scattering counts once, with its own ratio squared, whether
// the histograms leave the self pairs out (fi: 1) or hold them in their first
// bin (no fi: line, 0); three orientations along the axes agree with the pair
// sum of reference_bead_intensity.py (numpy) over the same beads.
TEST(BeadExample, BeadsOfTwoRatiosCountTheirOwnScatteringOnceWhateverFi) {
  ASSERT_TRUE(std::filesystem::exists("/usr/bin/python3")) << "needs /usr/bin/python3 (Debian package python3)";
  const auto files = cagetest::example_files("beads");
  int inner = 0;
  const std::string beads = examplebeads(files.at("sphere.dat"), [&inner](size_t, double r2) {
    inner += r2 < 36.0;
    return r2 < 36.0 ? "0.5" : "1";
  });
  ASSERT_EQ(inner, 895);
  kvtest::TempDir scratch;
  scratch.write("core.dat", beads);
  const std::vector<std::string> curves = axiscurves(scratch.file("core.dat"), scratch.path());
  for (const bool self_pairs_left_out : {true, false}) {
    SCOPED_TRACE(self_pairs_left_out ? "fi: 1" : "no fi: line");
    kvtest::TempDir dir;
    for (const auto& [name, text] : files) dir.write(name, text);
    dir.write("sphere.dat", beads);
    if (!self_pairs_left_out) {
      std::string configure = files.at("configure.dat");
      const size_t at = configure.find("\nfi: 1\n");
      ASSERT_NE(at, std::string::npos) << "the example's fi: line";
      configure.erase(at, 6);
      dir.write("configure.dat", configure);
    }
    const auto r = kvtest::run_program({kProgram}, dir.path());
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    // (0, 0), (0, 90) and (90, 90): columns 2, 40 and 58.
    expectaxiscurves(numbers(dir.read("I-sphere.dat")), curves, {1, 39, 57}, agree);
  }
}

// ---- Models of densities of either sign -------------------------------------------

// Models of ratios +1 and -1 and one of ratio 1, made from the bead example:
// each runs, and its curves along z, x and y, (alpha, beta) = (0, 0), (0,
// 90) and (90, 90), agree with the pair sum of reference_bead_intensity.py
// (numpy), |sum rho e^(iq.r)|^2 / (sum rho)^2 over the same beads. The
// distinct ratios +1 and -1 sum to 0, which once refused every such model.
// The terms of both pair sums are at most (sum |rho| / sum rho)^2 each,
// (M / S)^2: their roundings, of a few thousand bins in double precision,
// stay below 1e-12 of it; the table shows 9 significant digits.
TEST(BeadContrast, ModelsOfEitherSignAgreeWithTheirPairSum) {
  ASSERT_TRUE(std::filesystem::exists("/usr/bin/python3")) << "needs /usr/bin/python3 (Debian package python3)";
  const auto files = cagetest::example_files("beads");
  const std::string sphere = files.at("sphere.dat");
  const std::string configure = fouraxesconfigure(files.at("configure.dat"));
  ASSERT_FALSE(configure.empty()) << "the example's im_angle: and plane_angle: lines";
  struct Case {
    const char* name;
    std::string beads;
    double m_over_s;  // sum |rho| / |sum rho|
  } const cases[] = {
      {"-1 core within 6 A, +1 shell (895 and 3274)",
       examplebeads(sphere, [](size_t, double r2) { return r2 < 36.0 ? "-1" : "1"; }), 4169.0 / 2379.0},
      {"+1 core within 6 A, -1 shell: the sum below 0",
       examplebeads(sphere, [](size_t, double r2) { return r2 < 36.0 ? "1" : "-1"; }), 4169.0 / 2379.0},
      {"+1 and -1 alternating in file order, 1000 and 999",
       examplebeads(sphere, [](size_t k, double) { return k % 2 == 0 ? "1" : "-1"; }, 1999), 1999.0},
      {"one ratio: the example", sphere, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kvtest::TempDir dir;
    dir.write("configure.dat", configure);
    dir.write("sphere.dat", c.beads);
    const auto r = kvtest::run_program({kProgram}, dir.path());
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
      const std::string name = e.path().filename().string();
      if (name.ends_with(".dat") && name.starts_with("I-")) {
        const std::string text = dir.read(name);
        EXPECT_EQ(text.find("Infinity"), std::string::npos) << name;
        EXPECT_EQ(text.find("NaN"), std::string::npos) << name;
      }
    }
    const double scale = c.m_over_s * c.m_over_s;
    // (0, 0), (0, 90) and (90, 90): columns 2, 4 and 5.
    expectaxiscurves(numbers(dir.read("I-sphere.dat")), axiscurves(dir.file("sphere.dat"), dir.path()), {1, 3, 4},
                     [scale](double got, double want) {
                       return std::fabs(got - want) <= 1.5e-8 * std::fabs(want) + 1e-12 * scale;
                     });
  }
}

// A model whose ratios sum to 0, a third of the example's beads at 1.0 and
// the rest at -0.5 (the first 4167 of them), has no curve normalised to its
// value at q = 0: the run stops, saying so, and writes nothing. It once ran
// to the end with Infinity in every row of the table and every image.
TEST(BeadContrast, RatiosThatSumToZeroStopBeforeAnyFile) {
  const auto files = cagetest::example_files("beads");
  kvtest::TempDir dir;
  dir.write("configure.dat", files.at("configure.dat"));
  dir.write("sphere.dat",
            examplebeads(files.at("sphere.dat"), [](size_t k, double) { return k % 3 == 0 ? "1.0" : "-0.5"; }, 4167));
  const auto r = kvtest::run_program({kProgram}, dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, drvtest::kBadVariableStop);
  EXPECT_TRUE(r.out.ends_with(drvtest::stopframe(
      "file_in: sphere.dat: the density ratios of its 4167 beads sum to 0, so the intensity at q = 0 is 0 and the "
      "curve, normalised to its value there, is undefined")))
      << r.out;
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"configure.dat", "sphere.dat"}));
}

// ---- radius_subunit: in a bead run -------------------------------------------------

// The beads of a ready model scatter as points: the bead example gives the
// same files with radius_subunit: 3 or 1000 as without the key (the report
// but for its time line), and says on standard output that the key is not
// used.
TEST(BeadExample, RadiusSubunitIsNotUsedAndSaysSo) {
  const auto files = cagetest::example_files("beads");
  auto run = [&files](const std::string& first_line) {
    kvtest::TempDir dir;
    for (const auto& [name, text] : files) dir.write(name, text);
    dir.write("configure.dat", first_line + files.at("configure.dat"));
    const auto r = kvtest::run_program({kProgram}, dir.path());
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    std::map<std::string, std::string> out{{"stdout", r.out}};
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
      const std::string name = e.path().filename().string();
      if (name.find(".png") != std::string::npos) continue;
      std::string bytes = dir.read(name);
      if (name == "parameters_sphere.dat") bytes = bytes.substr(0, bytes.find(" Simulation time"));
      out[name] = bytes;
    }
    return out;
  };
  const auto plain = run("");
  EXPECT_EQ(plain.at("stdout").find("radius_subunit:"), std::string::npos);
  for (const char* radius : {"3", "1000"}) {
    SCOPED_TRACE(radius);
    const auto given = run(std::string("radius_subunit: ") + radius + "\n");
    EXPECT_NE(given.at("stdout").find("\n Warning: radius_subunit: " + std::string(radius) +
                                      " is not used: the beads of a ready bead model scatter as points, and no "
                                      "number of run mode 4 depends on their radius\n"),
              std::string::npos)
        << given.at("stdout");
    ASSERT_EQ(given.size(), plain.size());
    for (const auto& [name, bytes] : plain) {
      if (name == "stdout" || name == "configure.dat") continue;
      EXPECT_TRUE(given.at(name) == bytes) << name;
    }
  }
}

// ---- Bins that cannot hold the model stop the run ----------------------------------

// The bead example (largest distance 20 A, from -10 to 10 on x; bins of
// 0.05 A, 2.03 R_expand: of them and ten more) with one key changed. Its
// largest pair, d / 0.05 = 400, needs bin 401: ceil(2.03 R / 0.05) + 10 >=
// 401, so 40.6 R > 390 (2.03 in single precision), R above 9.60591. At 9.5
// the bins are ceil(385.69999) + 10 = 396, holding d / 0.05 below 395.5; at
// 5, 203 + 10 = 213 bins, below 212.5. A step of 100 A rounds every
// distance below 50 A to the first bin. Each stop names the line of its key
// in the example: R_expand: on line 8, step_histogram: on line 19.
TEST(BeadExample, BinsThatCannotHoldThePairsStopBeforeAnyFile) {
  struct Case {
    std::string key, value;
    std::string named;  // empty: the run ends normally
  } const cases[] = {
      {"R_expand:", "9.5",
       "configure.dat line 8: R_expand: 9.500 gives histogram bins that hold distances below 19.775 A, short of the "
       "model's largest distance, 20.000 A; the smallest R_expand: that holds every pair is 9.606"},
      {"R_expand:", "5",
       "configure.dat line 8: R_expand: 5.000 gives histogram bins that hold distances below 10.625 A, short of the "
       "model's largest distance, 20.000 A; the smallest R_expand: that holds every pair is 9.606"},
      {"R_expand:", "9.605",
       "configure.dat line 8: R_expand: 9.605 gives histogram bins that hold distances below 19.975 A, short of the "
       "model's largest distance, 20.000 A; the smallest R_expand: that holds every pair is 9.606"},
      {"R_expand:", "9.606", ""},
      {"step_histogram:", "100 0 0",
       "configure.dat line 19: step_histogram: a step of 100.000 A puts every pair of the model in the first bin: its "
       "largest distance, 20.000 A, is below half the step, and the intensity would be 1 at every q"},
  };
  const auto files = cagetest::example_files("beads");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key + " " + c.value);
    kvtest::TempDir dir;
    for (const auto& [name, text] : files) dir.write(name, text);
    std::string configure = files.at("configure.dat");
    const size_t at = configure.find("\n" + c.key + " ");
    ASSERT_NE(at, std::string::npos);
    configure.replace(at, configure.find('\n', at + 1) - at, "\n" + c.key + " " + c.value);
    dir.write("configure.dat", configure);
    const auto r = kvtest::run_program({kProgram}, dir.path());
    if (c.named.empty()) {
      EXPECT_EQ(r.status, 0) << r.out << r.err;
      EXPECT_EQ(r.out.find("kbin > n_cannals"), std::string::npos) << "no pair beyond the bins";
      continue;
    }
    EXPECT_EQ(r.status, 1);
    const std::string frame = drvtest::stopframe(c.named);
    ASSERT_GE(r.out.size(), frame.size());
    EXPECT_EQ(r.out.substr(r.out.size() - frame.size()), frame) << r.out;
    EXPECT_EQ(r.err, drvtest::kBadVariableStop);
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) left.push_back(e.path().filename());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"configure.dat", "sphere.dat"})) << "nothing written";
  }
}

// Beads that all stand at one point, their largest distance measured
// (R_expand: 0): every pair lies at distance 0, in the first bin, and that
// is right, so the run goes on. Along every orientation the intensity is
// |sum of e^(iq.r)|^2 / (sum of ratios)^2 with one r for all, exactly 1 at
// every q; no distance of 0 is divided by, and no file holds a NaN.
TEST(BeadExample, BeadsAtOnePointGiveOneAtEveryQ) {
  auto files = cagetest::example_files("beads");
  files["sphere.dat"] = "1.5 -2 3 1\n1.5 -2 3 1\n1.5 -2 3 1\n1.5 -2 3 1\n";
  files["configure.dat"] = drvtest::replaced(files.at("configure.dat"), "R_expand: 11\n", "R_expand: 0\n");
  kvtest::TempDir dir;
  for (const auto& [name, text] : files) dir.write(name, text);
  const auto r = kvtest::run_program({kProgram}, dir.path());
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.err, "");
  // q from 0.01 to 0.6, 19 in-plane angles by 3 planes: 57 columns of 1.
  const std::vector<std::vector<double>> table = numbers(dir.read("I-sphere.dat"));
  ASSERT_EQ(table.size(), 62u);
  for (size_t row = 2; row < table.size(); ++row) {
    ASSERT_EQ(table[row].size(), 58u) << row;
    for (size_t col = 1; col < table[row].size(); ++col) EXPECT_EQ(table[row][col], 1.0) << row << " " << col;
  }
  // The image tables hold 1 where drawn and the image background 1e-6
  // elsewhere; the log tables and the histogram file finite numbers only.
  for (const std::string plane : {"0000", "0045", "0090"}) {
    std::istringstream image(dir.read("I-Image2D-sphere" + plane + "_.dat"));
    for (std::string word; image >> word;) EXPECT_TRUE(word == "1.00000000E+000" || word == "1.00000000E-006") << word;
    std::istringstream grey(dir.read("I-Image2D-sphere" + plane + "_log.dat"));
    for (std::string word; grey >> word;) EXPECT_TRUE(std::isfinite(std::stod(word))) << word;
  }
  const std::string histogram = dir.read("H-sphere.dat");
  ASSERT_EQ(histogram.size() % 8, 0u);
  for (size_t at = 8; at < histogram.size(); at += 8) EXPECT_TRUE(std::isfinite(le_double(histogram, at))) << at;
}

// ---- Same bytes for any thread count ----------------------------------------------

TEST(OrientedRun, SameBytesForAnyProcessorCount) {
  // 500 beads in a ball of radius 30 (fixed sequence), ratios 1 and 0.5; two
  // chunks; save steps 2 and 3; 7 in-plane angles and 10 planes.
  std::string beads;
  uint64_t s = 4242;
  auto next = [&s] {
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>(s >> 11) * 0x1p-53 * 2.0 - 1.0;
  };
  for (int i = 0; i < 500;) {
    const double x = next(), y = next(), z = next();
    if ((x * x + y * y) + z * z > 1.0) continue;
    char line[128];
    std::snprintf(line, sizeof line, "%.6f %.6f %.6f %s\n", 30 * x, 30 * y, 30 * z, i % 2 ? "0.5" : "1.0");
    beads += line;
    ++i;
  }
  ::setenv("OMP_NUM_THREADS", "8", 1);
  std::vector<std::map<std::string, std::string>> runs;
  std::vector<std::string> reports;
  for (const char* processors : {"1", "3", "8"}) {
    kvtest::TempDir dir;
    dir.write("configure.dat",
              "tip_modelage: 4\ncalcule_int: 1\nfile: thr\nGeometries:\nnumber: 1\nkind_linker_model: 1\n"
              "len_linkers: 5\nR_expand: 30\nInput_Model\nfile_in: beads.dat\nrotate: 0 0 0\nInput_Intensity\n"
              "q_max: 0.6\npoints_profile: 12\nscale_factor: 1\nbackground: 0 1e-6\nfi: 1\n"
              "step_histogram: 0.5 4 0.25\nmax_subunits: 250\nim_angle: 0 60 10\nplane_angle: 0 90 10\n"
              "range_save_data_degree: 20.5 30.5\nnum_processors: " +
                  std::string(processors) + "\n");
    dir.write("beads.dat", beads);
    const auto r = kvtest::run_program({kProgram}, dir.path());
    ASSERT_EQ(r.status, 0) << processors << r.out << r.err;
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
      const std::string name = e.path().filename().string();
      if (name == "configure.dat" || name == "beads.dat" || name.find(".png") != std::string::npos) continue;
      files[name] = dir.read(name);
    }
    runs.push_back(files);
  }
  ::unsetenv("OMP_NUM_THREADS");
  int images = 0;
  for (const auto& [name, bytes] : runs[0]) images += name.rfind("I-Image2D-thr", 0) == 0;
  EXPECT_EQ(images, 20);
  for (const char* name : {"H-thr.dat", "I-thr.dat", "Shape_thr001.pdb", "plotIGNU.dat"})
    EXPECT_TRUE(runs[0].count(name)) << name;
  for (size_t r = 1; r < runs.size(); ++r) {
    ASSERT_EQ(runs[r].size(), runs[0].size());
    for (const auto& [name, bytes] : runs[0]) {
      if (name == "parameters_thr.dat") {
        // Only the processor line and the time line may differ.
        const std::vector<std::string> a = kit::split_lines(bytes), b = kit::split_lines(runs[r].at(name));
        ASSERT_EQ(a.size(), b.size());
        int differ = 0;
        for (size_t k = 0; k < a.size(); ++k)
          if (a[k] != b[k]) {
            ++differ;
            EXPECT_TRUE(a[k].find("rocessor") != std::string::npos || a[k].find("Simulation time") != std::string::npos)
                << a[k];
          }
        EXPECT_LE(differ, 2);
        continue;
      }
      EXPECT_TRUE(runs[r].at(name) == bytes) << name;
    }
  }
}

}  // namespace
