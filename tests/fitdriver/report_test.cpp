// The parameter report and the pair matrix file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fitdriver/report.hpp"
#include "fitdriver/support.hpp"
#include "runtime/text.hpp"
#include "support/subprocess.hpp"

namespace {

using fitdata::tallparams;
using fittest::captured;
using kvtest::join_lines;

void set_parameter(tallparams& r, int32_t k, const std::string& name, double value, double uncertainty) {
  r.params(k).cname = kit::fixed(name, 30);
  r.params(k).value = value;
  r.params(k).uncertainty = uncertainty;
}

// The given record G and A, B, C: iindex 1 to 4, linked in that order, G's
// prev being C.
struct Ring {
  tallparams g, a, b, c;
  // The links are addresses of this object's own members, so a copied Ring would still point into
  // the one it came from; each case builds its own in place.
  Ring() {
    tallparams* r[4] = {&g, &a, &b, &c};
    for (int i = 0; i < 4; ++i) {
      r[i]->iindex = i + 1;
      r[i]->next = r[(i + 1) % 4];
      r[i]->prev = r[(i + 3) % 4];
    }
    g.file_modelage = "model.pdb";
    g.file_parameters = "report.txt";
    g.debye = 2;
    g.q_0 = 0.01;
    g.q_max = 0.5;
    g.n_points_profile = 100;
    g.radius = 1.0;
    // The head of the report takes slots 3 and 4 from G, while shape() fills slots 1, 2 and 5.
    // With no slot in common, one record can carry both, as the one-record case needs.
    set_parameter(g, 3, "background", 0.001, 0.0);
    set_parameter(g, 4, "scale_factor", 2.0, 0.5);
    shape(a, 4, 3, true, false, 20.0, 1.0, 1.5);
    shape(b, 6, 2, false, true, 30.0, 2.0, 2.5);
    shape(c, 8, 1, true, true, 40.0, 3.0, 3.5);
  }
  static void shape(tallparams& r, int32_t num, int32_t sew, bool in, bool ex, double g1, double g2, double atom) {
    r.num_shape = num;
    r.sew = sew;
    r.make_interior = in;
    r.make_exterior = ex;
    // n_shapes must not exceed the rows of the Gaussian table: one row goes with one size group,
    // and raising the count alone makes the report stop.
    r.n_shapes = 1;
    r.params(1).gaussian.allocate(1, 2);
    r.params(1).gaussian(1, 1) = g1;
    r.params(1).gaussian(1, 2) = g2;
    set_parameter(r, 2, "atom_radius", atom, 0.0);
    set_parameter(r, 5, "occupation", 1.0, 0.0);
  }
};

// Expected lines before the first block, for the values Ring gives G. FieldsAndTables replaces
// entries 8 (Debye) and 9 (background) by index, so a line added above them would misplace those
// edits.
std::vector<std::string> head_lines() {
  return {" ---- Parameters used --------",
          " ",
          " ---- FILES --------",
          "modelage: model.pdb" + std::string(21, ' '),
          "intensity: " + std::string(30, ' '),
          "histogram: " + std::string(30, ' '),
          " ",
          " ---- INTENSITY --------",
          "Debye: 2 q(0): 0.01 q(max): 0.50 n points 4 profile: 100",
          "background" + std::string(20, ' ') + "0.00100000" + std::string(13, ' ') + "0.000000",
          "scale_factor" + std::string(18, ' ') + "2.00000000" + std::string(13, ' ') + "0.500000",
          " ",
          " ---- Modelage --------",
          "Tip model random: F radius physical:    1.00000"};
}

// Expected lines of one shape. The arguments come in already padded and rounded as printed: three
// columns for num and sew, eight decimals for g1 and atom, six for g2. Entries 3 and 4, the
// size-group count and the Gaussian line, are changed by index in FieldsAndTables.
std::vector<std::string> block(const std::string& num, const std::string& sew, const std::string& flags,
                               const std::string& g1, const std::string& g2, const std::string& atom) {
  return {"------ shape number --------- " + num + "---------------------",
          "shape number: " + num + " sew:" + sew,
          flags,
          "n shapes:  1 std shapes:  0 dispersion expansion: 0.000",
          "gaussian:" + std::string(10, ' ') + g1 + std::string(13, ' ') + g2,
          "atom_radius" + std::string(19, ' ') + atom + std::string(13, ' ') + "0.000000",
          "occupation" + std::string(20, ' ') + "1.00000000" + std::string(13, ' ') + "0.000000",
          " "};
}

std::vector<std::string> block_a() {
  return block("  4", "  3", "Interior: T Exterior:F", "20.00000000", "1.000000", "1.50000000");
}
std::vector<std::string> block_b() {
  return block("  6", "  2", "Interior: F Exterior:T", "30.00000000", "2.000000", "2.50000000");
}

std::vector<std::string> concat(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// The cases fix where the walk starts and ends: the block of G's successor comes first, then the
// walk goes on until it meets a record with the iindex of G's prev, which gets no block of its
// own. With G, A, B, C and prev C, that gives blocks for A and B.
TEST(ParameterReport, RingWalks) {
  {
    kvtest::InDir dir;
    Ring r;
    const std::string out = captured([&] { cinterface::writeparametersfile(r.g); });
    EXPECT_EQ(out, "");
    EXPECT_EQ(dir.dir().read("report.txt"), join_lines(concat({head_lines(), block_a(), block_b()})));
  }
  {
    // One record: its next and prev are itself, and its block comes from it.
    kvtest::InDir dir;
    Ring r;
    Ring::shape(r.g, 4, 3, true, false, 20.0, 1.0, 1.5);
    set_parameter(r.g, 3, "background", 0.001, 0.0);
    // The end test has to come after a block is written: testing first would meet prev's iindex at
    // once and leave the report without a block.
    r.g.next = &r.g;
    r.g.prev = &r.g;
    cinterface::writeparametersfile(r.g);
    EXPECT_EQ(dir.dir().read("report.txt"), join_lines(concat({head_lines(), block_a()})));
  }
  {
    // One shared iindex: the successor's block alone.
    kvtest::InDir dir;
    Ring r;
    // The end is recognised by iindex, not by address: after A's block, B already carries the
    // number of prev, although prev is C.
    for (tallparams* p : {&r.g, &r.a, &r.b, &r.c}) p->iindex = 9;
    cinterface::writeparametersfile(r.g);
    EXPECT_EQ(dir.dir().read("report.txt"), join_lines(concat({head_lines(), block_a()})));
  }
  {
    // A ring that never reaches prev's iindex: each record once, then the report.
    kvtest::InDir dir;
    Ring r;
    r.c.next = &r.a;  // A, B, C, A, ... without G
    // No record on the cycle has iindex 99, and G is off the cycle, so neither prev's number nor a
    // return to G can end the walk. The file still gets its three blocks, and the message goes to
    // standard output.
    tallparams stray;
    stray.iindex = 99;
    r.g.prev = &stray;
    std::vector<std::string> block_c =
        block("  8", "  1", "Interior: T Exterior:T", "40.00000000", "3.000000", "3.50000000");
    const std::string out = captured([&] { cinterface::writeparametersfile(r.g); });
    EXPECT_EQ(dir.dir().read("report.txt"), join_lines(concat({head_lines(), block_a(), block_b(), block_c})));
    EXPECT_EQ(out, fittest::variable_frame("ring of fit records without an end - writeParametersFile"));
  }
}

TEST(ParameterReport, FieldsAndTables) {
  {
    // No size groups: no gaussian line; a wide q_0 is written in full after a
    // blank; a long name is cut.
    kvtest::InDir dir;
    Ring r;
    r.a.n_shapes = 0;
    r.a.params(1).gaussian.release();
    r.g.q_0 = 100.0;
    set_parameter(r.g, 3, "background_of_the_solvent", 0.001, 0.0);  // 25 characters
    r.b.next = &r.c;
    r.g.prev = &r.b;  // blocks of A only
    cinterface::writeparametersfile(r.g);
    std::vector<std::string> head = head_lines();
    head[8] = "Debye: 2 q(0): 100.00 q(max): 0.50 n points 4 profile: 100";
    std::vector<std::string> a = block_a();
    a[3] = "n shapes:  0 std shapes:  0 dispersion expansion: 0.000";
    a.erase(a.begin() + 4);
    // Twenty characters of the name remain and ten blanks follow, so the value starts in the same
    // column as on the other parameter lines.
    head[9] = "background_of_the_so" + std::string(10, ' ') + "0.00100000" + std::string(13, ' ') + "0.000000";
    EXPECT_EQ(dir.dir().read("report.txt"), join_lines(concat({head, a})));
  }
  {
    // A short Gaussian table stops before any file is written.
    kvtest::TempDir dir;
    const kvtest::ChildResult res = kvtest::run_child(
        [] {
          Ring r;
          // The mismatch sits in B, behind a matching A: a check made block by block while writing
          // would already have left a file with the head and A's block.
          r.b.n_shapes = 2;
          cinterface::writeparametersfile(r.g);
        },
        "", dir.path());
    EXPECT_EQ(res.status, 1);
    EXPECT_NE(res.out.find("gaussian: fewer rows than n shapes - writeParametersFile"), std::string::npos) << res.out;
    EXPECT_FALSE(std::filesystem::exists(dir.file("report.txt")));
  }
  {
    // A report file that cannot be opened stops the run, named as not written.
    kvtest::InDir dir;
    // A directory of the same name makes the open fail whatever permissions the user running the
    // test has.
    std::filesystem::create_directory("report.txt");
    Ring r;
    const auto res = kvtest::run_child([&] { cinterface::writeparametersfile(r.g); });
    const std::string stop = "ERROR: File, report.txt, not written: is a directory.";
    EXPECT_EQ(res.out, " " + stop + "\n");
    EXPECT_EQ(res.err, "STOP " + stop + "\n");
    EXPECT_EQ(res.status, 1);
  }
}

TEST(PairMatrixFile, Layout) {
  auto matrix = [](int32_t rows, int32_t cols) {
    kit::MatrixR4 m;
    m.allocate(rows, cols);
    for (int32_t i = 1; i <= rows; ++i)
      for (int32_t j = 1; j <= cols; ++j) m(i, j) = static_cast<float>(3 * (i - 1) + j);
    return m;
  };
  const std::string pair12 = std::string(10, ' ') + "1.00000000" + std::string(13, ' ') + "2.000000 ";
  const std::string pair45 = std::string(10, ' ') + "4.00000000" + std::string(13, ' ') + "5.000000 ";
  struct Case {
    int32_t rows, cols;
    std::string bytes;
  };
  // Each row begins with a line break and none follows the last row. Values go out in pairs of
  // columns, so 3 and 6 of the 2 by 3 matrix do not appear, a single column leaves three bare line
  // breaks, and no rows give an empty file.
  for (const Case& c : std::vector<Case>{{2, 3, "\n" + pair12 + "\n" + pair45}, {3, 1, "\n\n\n"}, {0, 2, ""}}) {
    SCOPED_TRACE(c.rows);
    kvtest::InDir dir;
    // The name arrives padded with blanks to 30 characters, yet the file is read back as
    // pairs.dat, so the padding must not become part of the file name.
    fitdata::writematrixfile(matrix(c.rows, c.cols), kit::fixed("pairs.dat", 30));
    EXPECT_EQ(dir.dir().read("pairs.dat"), c.bytes);
  }
}

}  // namespace

namespace {

// A stand-in "gnuplot" first on PATH that records its arguments and working
// directory in "gnuplot-called.txt".
void fake_gnuplot_on_path(const std::filesystem::path& bin) {
  std::filesystem::create_directories(bin);
  const std::filesystem::path exe = bin / "gnuplot";
  std::FILE* f = std::fopen(exe.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("#!/bin/sh\necho \"$@\" >> gnuplot-called.txt\n", f);
  std::fclose(f);
  std::filesystem::permissions(exe, std::filesystem::perms::owner_all);
  const std::string path = bin.string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "");
  ::setenv("PATH", path.c_str(), 1);
}

}  // namespace

TEST(Plot3D, GnuplotRunsOnThePlotFileOnlyWhenItExists) {
  for (const bool with_file : {false, true}) {
    kvtest::InDir here;
    if (with_file) here.dir().write("plot3D.dat", "splot x*y\n");
    // PATH is changed inside the child, so the test process and the tests after it keep their own.
    const auto r = kvtest::run_child([&] {
      fake_gnuplot_on_path(std::filesystem::current_path() / "bin");
      fitdata::gnuplot3d();
    });
    EXPECT_EQ(r.status, 0);
    const bool called = std::filesystem::exists("gnuplot-called.txt");
    EXPECT_EQ(called, with_file);
    if (called) {
      std::ifstream in("gnuplot-called.txt");
      std::string args;
      std::getline(in, args);
      EXPECT_EQ(args, "plot3D.dat");
    }
  }
}
