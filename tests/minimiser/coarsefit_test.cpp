// The fit driver of the coarse cage on a stand-in cage: each method of the
// parameter file, and the check of the file's row count.
#include "minimiser/coarsefit.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

#include "cage/tpolyhedra.hpp"
#include "minimiser/paramfile.hpp"
#include "minimiser/support.hpp"
#include "runtime/format.hpp"
#include "runtime/text.hpp"
#include "support/generator_start.hpp"
#include "support/subprocess.hpp"

namespace {

using namespace nrecipes01;

struct StandInCoarseCage : CoarseCage {
  explicit StandInCoarseCage(int32_t edges) : edges_(edges) {}
  mintest::CoarseStandIn objective;
  // Left empty, the row check accepts any count; a test that needs the real check installs it
  // here.
  std::function<void(int32_t)> verify;

  void model_simu_minim2(const kit::ArrayR8& x, const kit::MatrixR8& params, kit::ArrayR8& yfit) override {
    objective.model_simu_minim2(x, params, yfit);
  }
  void newstructurepoly(const kit::MatrixR8& params, double& score, bool print_, bool col_4) override {
    objective.newstructurepoly(params, score, print_, col_4);
  }
  void get_info_polyhedra(int32_t& num_shape, int32_t& n_edges) const override {
    num_shape = 0;
    n_edges = edges_;
  }
  void verifyparameters2polyhedra(int32_t n_params) const override {
    if (verify) verify(n_params);
  }

 private:
  int32_t edges_;
};

const std::string kIn = "parm_modelage.in";
const std::string kOut = "parm_fitted.in";

std::string with_method(const std::string& line) {
  // The method stands on the fifth line of the fixture, so index 4 is replaced and all other lines
  // stay as they are.
  auto l = kvtest::lines_of(mintest::fixture("two_edges.in"));
  l[4] = line;
  return kvtest::join_lines(l);
}

TEST(CoarseDriver, EachMethodOfTheFile) {
  kvtest::start_generator();
  const std::string r70 = kvtest::rule70();
  // The file: 50 levels or generations, threshold 0.5, row 1 at 12 degrees
  // (0.209439516 rad), row 2 at -8 (-0.139626344, single precision); a constant cost of 1 never reaches the
  // threshold.
  const struct {
    // An unknown method prints an error but does not stop: it goes on like method 1, with no
    // scores and the matrix of the file handed back.
    const char* what;
    std::string line5;
    std::string before;  // what is printed before the summary
    bool kept;           // the file's matrix comes back
    int32_t scores;
  } cases[] = {
      {"none", "kind_Min: 1", "", true, 0},
      {"plain annealing: 1 + 49 x 100 scores", "kind_Min: 2", "Minimization Start:", false, 4901},
      {"genetic search: 14 + 6 x 50 scores", "kind_Min: 3", "           1", false, 314},
      {"unknown", "kind_Min: 0",
       kvtest::join_lines({r70, " ",
                           " *** ERROR: variable definition. *** Name: kind_min, minization - "
                           "startMinimizationLenthLinkerCG",
                           " ", r70}),
       true, 0},
  };
  for (const auto& c : cases) {
    kvtest::TempDir dir;
    const std::string text = with_method(c.line5);
    dir.write(kIn, text);
    // The child works in the temporary directory, so the bare file names given to the driver
    // resolve there.
    const auto res = kvtest::run_child(
        [&] {
          StandInCoarseCage cage(2);
          cage.objective.keep_scored = false;
          kit::MatrixR8 out;
          startminimizationlenthlinkercg(cage, kIn, kOut, out);
          // Within the file's bounds?
          tparamadjust bounds;
          readparamminfile(bounds, kIn, 2);
          bool inside = out.rows() == 2 && out.cols() == 4;
          for (int32_t i = 1; inside && i <= 2; ++i)
            for (int32_t j = 1; j <= 4; ++j)
              inside = inside && out(i, j) >= bounds.rest_min(i, j) && out(i, j) <= bounds.rest_max(i, j);
          // Only the first and the last rebuild are looked at, because a search may add others
          // between them. The last one must carry the very matrix that is returned.
          const auto& rb = cage.objective.rebuilds;
          kit::say(kit::fmt::F(out(1, 1), 13, 9) + " " + kit::fmt::F(out(2, 1), 13, 9), inside,
                   static_cast<int32_t>(cage.objective.scores), static_cast<int32_t>(rb.size()),
                   rb.front().print_, rb.front().col_4, rb.back().print_, rb.back().col_4,
                   rb.back().params(1, 1) == out(1, 1));
        },
        "", dir.path());
    ASSERT_EQ(res.status, 0) << c.what << "\n" << res.err;
    const auto lines = kvtest::lines_of(res.out);
    const std::string summary = lines.back();
    std::istringstream in(summary);
    std::string v11, v21, inside, scores, rebuilds, p1, c1, p2, c2, same;
    in >> v11 >> v21 >> inside >> scores >> rebuilds >> p1 >> c1 >> p2 >> c2 >> same;
    EXPECT_EQ(inside, "T") << c.what;
    EXPECT_EQ(scores, std::to_string(c.scores)) << c.what;
    EXPECT_EQ(p1 + c1 + p2 + c2 + same, "FFTTT") << c.what << ": first rebuild plain, last printed with four columns";
    if (c.kept) {
      EXPECT_EQ(v11, "0.209439516") << c.what;
      EXPECT_EQ(v21, "-0.139626344") << c.what;
      // Without a search there is nothing between the opening rebuild and the closing one.
      EXPECT_EQ(rebuilds, "2") << c.what;
      // The writer leaves the method line blank, as the fixture has it.
      EXPECT_EQ(dir.read(kOut), mintest::fixture("two_edges.in")) << c.what << ": the matrix as read is written";
      EXPECT_EQ(res.out, (c.before.empty() ? "" : c.before) + summary + "\n") << c.what;
    } else {
      EXPECT_NE(v11, "0.209439516") << c.what << ": the file's start is not kept";
      EXPECT_NE(res.out.find(c.before), std::string::npos) << c.what << "\n" << res.out.substr(0, 200);
      tparamadjust written;
      readparamminfile(written, dir.file(kOut), 2);
      // The tolerance allows for rounding: the value has passed through the text of the file on
      // one side and a print of nine decimals on the other.
      EXPECT_NEAR(written.params_ref_r8(1, 1), std::stod(v11), 1e-6) << c.what << ": the result is written";
    }
  }
}

TEST(CoarseDriver, AFileOfTwoRowsOnTheTetrahedronStops) {
  kvtest::TempDir dir;
  dir.write(kIn, with_method("kind_Min: 1"));
  const auto res = kvtest::run_child(
      [&] {
        polyhedra::tpolyhedra tetrahedron;
        polyhedra::newpolyhedra(tetrahedron, 0);
        StandInCoarseCage cage(6);
        // The real check of a tetrahedron, which has six edges, meets a file with two rows.
        cage.verify = [&](int32_t n) { polyhedra::verifyparameters2polyhedra(tetrahedron, n); };
        kit::MatrixR8 out;
        startminimizationlenthlinkercg(cage, kIn, kOut, out);
        // This line must not be reached: the stop comes before control returns from the driver,
        // and before an output file is written.
        kit::say("rebuilt", static_cast<int32_t>(cage.objective.rebuilds.size()));
      },
      "", dir.path());
  EXPECT_EQ(res.status, 1);
  EXPECT_NE(res.out.find("Number of parameter in file parm_modelage.in."), std::string::npos) << res.out;
  EXPECT_EQ(res.out.find("rebuilt"), std::string::npos);
  EXPECT_EQ(res.err, "STOP -------------- ERROR: bad variable definition. ---------------------\n");
  EXPECT_FALSE(std::filesystem::exists(dir.file(kOut)));
}

}  // namespace
