// The cage fit drivers on a stand-in cage: what they read and write, which
// cage services they call with what, and the loop count the written file
// keeps.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "minimiser/fitdrivers.hpp"
#include "minimiser/paramfile.hpp"
#include "minimiser/support.hpp"
#include "runtime/files.hpp"
#include "runtime/format.hpp"
#include "runtime/text.hpp"
#include "support/generator_start.hpp"
#include "support/subprocess.hpp"

namespace {

using namespace nrecipes01;

// What the stand-in cages were asked, in order, as short words.
struct CageLog {
  std::vector<std::string> calls;
  // Ends each entry with ";", the last one too, so an empty log gives an empty string. The
  // expected strings below rely on that closing ";".
  std::string text() const {
    std::string s;
    for (const auto& c : calls) s += c + ";";
    return s;
  }
};

// A cage of `edges` edges with a constant cost; its copies log under "copy".
struct StandInCage : CageFit {
  // The log is kept by reference and shared with the copies, so it must outlive them all; each
  // test body therefore declares its CageLog before the cage.
  StandInCage(int32_t shape, int32_t edges, CageLog& log, std::string name = "cage")
      : shape_(shape), edges_(edges), log_(log), name_(std::move(name)) {}
  // Both scoring calls return this value whatever the parameters, so no trial can beat the start.
  // It also decides whether a fit_restriction is met: 1.0 lies under a limit of 1000 but not under
  // 0.0.
  double cost = 1.0;
  kit::MatrixR8 placed;  // the matrix of the last placement

  // Not logged, so the expected call strings leave open how often a driver asks for the shape and
  // the edge count.
  void get_info_polyhedra(int32_t& num_shape, int32_t& n_edges) const override {
    num_shape = shape_;
    n_edges = edges_;
  }
  // Records the row count without comparing it to edges_, so a wrong count shows up only in the
  // log text.
  void verifyparameters2polyhedra(int32_t n_params) const override {
    log_.calls.push_back(name_ + " verify " + std::to_string(n_params));
  }
  void creatednadssewpolygon() override { log_.calls.push_back(name_ + " strands"); }
  // The log shows which optional arguments came along: " flag" for a clash pointer, and the
  // distance as std::to_string prints it, so 0.75f becomes "0.750000". The clash is reported as
  // true each time, which lets a test see that the flag travels back to the caller.
  void rotateedgesewpolygonwithdnalinker(const kit::MatrixR8& params, int32_t option, bool* out_clash,
                                         std::optional<float> min_dist) override {
    log_.calls.push_back(name_ + " place " + std::to_string(option) + (out_clash ? " flag" : "") +
                         (min_dist ? " " + std::to_string(*min_dist) : ""));
    placed = params;
    if (out_clash != nullptr) *out_clash = true;
  }
  // The copy writes to the same log under the name "copy", so one string shows the order of calls
  // across both cages. It starts with the default cost of 1.0 and empty matrices; a cost set on
  // the original is not carried over.
  std::unique_ptr<CageFit> copy_polyhedra() const override {
    log_.calls.push_back(name_ + " copied");
    return std::make_unique<StandInCage>(shape_, edges_, log_, "copy");
  }
  void resize_polyhedra(double r) override { log_.calls.push_back(name_ + " resized " + std::to_string(r)); }
  // Counted rather than logged, so the call strings do not change with the number of trials a fit
  // makes.
  double loadparameters2takefit(const kit::MatrixR8&, const kit::MatrixL&) override {
    ++scores;
    return cost;
  }
  // Returns the cost without raising scores, so that counter holds only the calls of
  // loadparameters2takefit. The mode and the print flag go into the log.
  double loadparametersbestedgefit(const kit::MatrixR8& params, const kit::MatrixL&, int32_t mode,
                                   bool print_) override {
    log_.calls.push_back(name_ + " load " + std::to_string(mode) + (print_ ? " print" : ""));
    loaded = params;
    return cost;
  }
  kit::MatrixR8 loaded;  // the matrix of the last load
  int64_t scores = 0;

 private:
  int32_t shape_, edges_;
  // Being a reference, it can still be appended to from the const methods above and through a
  // const cage.
  CageLog& log_;
  std::string name_;
};

const std::string kIn = "parm_modelage.in";
// The file a fit leaves for the next: it may carry one level, which the
// user's file may not.
const std::string kOwn = "parm_modelage.temp";

// Searches the whole text rather than line by line, so a pattern may contain a newline, as "n
// interations :   1(\n" does. The search resumes one character after each match, so overlapping
// matches count too.
int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Runs `body` in a child inside `dir`; returns its output. The child's
// scratch directories go into one of the test's own, removed with it.
kvtest::ChildResult in_dir(const kvtest::TempDir& dir, const std::function<void()>& body) {
  // Created in the test process so that it lasts longer than the child and is removed when this
  // function returns. TMPDIR is set inside the child, before the body runs, and so does not change
  // the environment of the other tests.
  const kvtest::TempDir scratch;
  return kvtest::run_child(
      [&] {
        ::setenv("TMPDIR", scratch.path().c_str(), 1);
        body();
      },
      "", dir.path());
}

// With one level no trial is made, so the test sees the bare frame of an automatic fit: five
// stages that each load and report, one closing load, and a file holding the start values and the
// last stage's settings.
TEST(AtomisticDriver, OneLevelFromTheAutomaticFile) {
  kvtest::TempDir dir;
  dir.write(kOwn, "n_interactions: 1\nfit_restriction: 0.0\nopt_automatic: 1\n");
  const auto res = in_dir(dir, [] {
    CageLog log;
    StandInCage cage(0, 6, log);
    kit::MatrixR8 out;
    kit::MatrixL mask;
    // Both names go through kit::fixed with length 50 here and are passed plain in the tests
    // below, so the driver has to find the files under either form.
    startminimizationlenthlinkeratom(cage, kit::fixed(kOwn, 50), kit::fixed(kIn, 50), out, &mask);
    bool all_true = true;
    for (int64_t k = 0; k < mask.size(); ++k) all_true = all_true && mask.data()[k];
    // The body runs in a child process, so its results can reach the assertions only as printed
    // text or files. Printed last, this line is what back() picks out below, with the leading
    // space that kit::say puts in front.
    kit::say(log.text() + " " + std::to_string(out.rows()) + "x" + std::to_string(out.cols()) +
             (all_true ? " mask all T" : " mask not all T"));
  });
  ASSERT_EQ(res.status, 0) << res.err;
  EXPECT_EQ(count(res.out, "Minimization Start:"), 5);
  EXPECT_EQ(count(res.out, "n interations :   1(\n"), 6) << "five opening reports and the closing one";
  EXPECT_EQ(count(res.out, "YES Minimized:"), 0);
  EXPECT_EQ(count(res.out, "Procedure to minimize structure:"), 1);
  // One load of mode 1 opens each of the five stages, and a single load of mode 0 ends the fit.
  EXPECT_EQ(kvtest::lines_of(res.out).back(),
            " cage verify 6;cage strands;cage load 1;cage load 1;cage load 1;cage load 1;cage load 1;cage load 0; "
            "6x4 mask all T");

  const auto l = kvtest::lines_of(dir.read(kIn));
  // The layout takes 4 lines per edge (parameters, lower bounds, upper bounds, mask) plus 19 fixed
  // ones: 4 x 6 + 19 = 43.
  ASSERT_EQ(l.size(), 43u);
  EXPECT_EQ(l[0], "n_interactions:            1    # number of interaction (n>0) to start model minimization");
  EXPECT_EQ(l[1], "fit_restriction:      0.000    # Value to restrict the fit minimization");
  EXPECT_EQ(l[3], "n_parameters:   6            # number of parameters (same number of edge by geometry) to minimize");
  // The offsets are the indices of the table headers: parameters at 5, lower bounds at 13, mask at
  // 29. Row k follows its header by k lines, so they hold for six edges only.
  for (int k = 1; k <= 6; ++k) {
    const std::string n = "  " + std::to_string(k);
    EXPECT_EQ(l[5 + k], n + "       0.0000000E+000  0.0000000E+000  0.0000000E+000  0.0000000E+000 ");
    EXPECT_EQ(l[13 + k], n + "      -9.0000000E+001 -1.1000001E+001 -1.1000001E+001 -1.0000000E+001 ");
    EXPECT_EQ(l[29 + k], n + "      T T T T ");
  }
  // The temperatures tell which stage was written last. These belong to the fifth; the threshold
  // test below, which stops after the first, finds 1, 10, 10, 10 and 10, 100, 100, 100 in the same
  // two rows.
  EXPECT_EQ(l[38], "  1       1.0000000E-001  1.0000000E-002  1.0000000E-001  1.0000000E+000 ");
  EXPECT_EQ(l[41], "  1       1.0000000E+000  1.0000000E-001  1.0000000E+000  1.0000000E+001 ");
}

// The constant cost of 1.0 is already below the limit of 1000, so the fit stops once the first of
// its five stages is done. Input and output are the same file here.
TEST(AtomisticDriver, ThresholdEndsAfterTheFirstStage) {
  kvtest::start_generator();
  kvtest::TempDir dir;
  dir.write(kIn, "n_interactions: 5\nfit_restriction: 1000\nopt_automatic: 1\n");
  const auto res = in_dir(dir, [] {
    CageLog log;
    StandInCage cage(0, 6, log);
    kit::MatrixR8 out;
    startminimizationlenthlinkeratom(cage, kIn, kIn, out);
  });
  ASSERT_EQ(res.status, 0) << res.err;
  EXPECT_EQ(count(res.out, "Minimization Start:"), 1);
  EXPECT_EQ(count(res.out, "Procedure to minimize structure:"), 1);
  const auto l = kvtest::lines_of(dir.read(kIn));
  ASSERT_EQ(l.size(), 43u);
  EXPECT_EQ(l[1], "fit_restriction:   1000.000    # Value to restrict the fit minimization");
  // The mask of the first stage, with two of the four columns free; a fit that goes through all
  // five stages leaves T T T T.
  EXPECT_EQ(l[30], "  1      T T F F ");
  EXPECT_EQ(l[38], "  1       1.0000000E+000  1.0000000E+001  1.0000000E+001  1.0000000E+001 ");
  EXPECT_EQ(l[41], "  1       1.0000000E+001  9.9999998E+001  9.9999998E+001  9.9999998E+001 ");
}

TEST(AtomisticDriver, MethodsOtherThanAnnealing) {
  // Puts the kind_Min line at index 4, the fifth line, and leaves the rest of the two-edge fixture
  // as it is.
  auto with_line5 = [](const std::string& line) {
    auto l = kvtest::lines_of(mintest::fixture("two_edges.in"));
    l[4] = line;
    return kvtest::join_lines(l);
  };
  const struct {
    const char* what;
    std::string line5;
    // What the driver itself must print ahead of the two lines the body adds; empty where it has
    // to stay silent.
    std::string out;
  } cases[] = {
      {"none", "kind_Min: 1", ""},
      {"the genetic algorithm is not run here", "kind_Min: 3", ""},
      {"unknown", "kind_Min: 0",
       kvtest::join_lines({kvtest::rule70(), " ",
                           " *** ERROR: variable definition. *** Name: kind_Min: 0 chooses no fit of the "
                           "cage: 2 anneals it, 1 and 3 build it from the start values as read; the run goes on "
                           "as with 1",
                           " ", kvtest::rule70()})},
  };
  for (const auto& c : cases) {
    kvtest::TempDir dir;
    const std::string text = with_line5(c.line5);
    dir.write(kIn, text);
    const auto res = in_dir(dir, [] {
      CageLog log;
      StandInCage cage(0, 2, log);
      kit::MatrixR8 out;
      startminimizationlenthlinkeratom(cage, kIn, kIn, out);
      // Matrix indices start at 1. The file's 12 degrees become 12 x 3.1415927410125732 / 180 =
      // 0.209439516 rad; a double precision pi would give 0.209439510, so the nine decimals also
      // pin the constant used.
      kit::say(kit::fmt::F(out(1, 1), 11, 9) + " " + std::to_string(cage.scores));
      kit::say(log.text() + " " + kit::fmt::F(cage.loaded(1, 1), 11, 9));
    });
    // Without a fit the strand ends are still moved by the file's matrix (a
    // load of mode 0, as the annealing ends), so that the linkers are laid
    // where the strands stand.
    EXPECT_EQ(res.out, c.out + " 0.209439516 0\n cage verify 2;cage strands;cage load 0; 0.209439516\n")
        << c.what << ": the file's 12 degrees, nothing scored";
    // Input and output name the same file, so this also shows that no result was written over it.
    EXPECT_EQ(dir.read(kIn), text) << c.what;
  }
}

// A round trip: with one level nothing is fitted, so the angles go from degrees to radians and
// back and must print the same eight digits. The fourth column is in angstroms.
TEST(AtomisticDriver, AFileOfOneLevelComesBackUnchanged) {
  // The file a fit left, of one level, back into the user's file. Six
  // edges, row k holding 10k, -k and k/2 degrees and 0.5k angstrom.
  std::vector<std::string> l = {
      "n_interactions:            1    # number of interaction (n>0) to start model minimization",
      "fit_restriction:      0.000    # Value to restrict the fit minimization",
      "opt_automatic:   0                # flag to automatically start minimization procedure ",
      "n_parameters:   6            # number of parameters (same number of edge by geometry) to minimize",
      "",
      "parameters:  # Value of parameters to minimize, columns 1 to 3  are in degrees and 4 in angstroms",
      "  1       1.0000000E+001 -1.0000000E+000  5.0000000E-001  5.0000000E-001 ",
      "  2       2.0000000E+001 -2.0000000E+000  1.0000000E+000  1.0000000E+000 ",
      "  3       3.0000000E+001 -3.0000000E+000  1.5000000E+000  1.5000000E+000 ",
      "  4       4.0000000E+001 -4.0000000E+000  2.0000000E+000  2.0000000E+000 ",
      "  5       5.0000000E+001 -5.0000000E+000  2.5000000E+000  2.5000000E+000 ",
      "  6       6.0000000E+001 -6.0000000E+000  3.0000000E+000  3.0000000E+000 ",
      " ",
      "restriction_min:  # Value of the minimum allowed of parameters, columns 1 to 3  are in degrees and 4 in "
      "angstroms"};
  // The comparison is made on the exact text, so spacing counts: a positive number has a blank
  // where a negative one has its sign, as the upper bounds below show.
  for (int k = 1; k <= 6; ++k)
    l.push_back("  " + std::to_string(k) + "      -9.0000000E+001 -1.1000000E+001 -1.1000000E+001 -1.0000000E+001 ");
  l.push_back(" ");
  l.push_back(
      "restriction_max:  # Value of the maximum allowed of parameters, columns 1 to 3  are in degrees and 4 in "
      "angstroms");
  for (int k = 1; k <= 6; ++k)
    l.push_back("  " + std::to_string(k) + "       9.0000000E+001  1.1000000E+001  1.1000000E+001  1.0000000E+001 ");
  l.push_back(" ");
  l.push_back("maska:   # mask to minimize or not (T: true and F: false), the parameters (edges) ");
  // This mask, like the temperatures of 10 and 100 below, differs from what the first and the last
  // automatic stage leave, so settings taken from those stages would show up in the comparison.
  for (int k = 1; k <= 6; ++k) l.push_back("  " + std::to_string(k) + "      T F F F ");
  l.push_back(" ");
  l.push_back("temp_min:   # final temperature of cooling used in minimization procedure (Simulated Annealing)");
  l.push_back("  1       1.0000000E+001  1.0000000E+001  1.0000000E+001  1.0000000E+001 ");
  l.push_back(" ");
  l.push_back("temp_max:   # start temperature of cooling used in minimization procedure (Simulated Annealing)");
  l.push_back("  1       1.0000000E+002  1.0000000E+002  1.0000000E+002  1.0000000E+002 ");
  l.push_back("    ");
  // Guards the hand-built text itself: 4 x 6 + 19 lines, as the writer lays out six edges.
  ASSERT_EQ(l.size(), 43u);
  const std::string text = kvtest::join_lines(l);
  kvtest::TempDir dir;
  dir.write(kOwn, text);
  const auto res = in_dir(dir, [] {
    CageLog log;
    StandInCage cage(0, 6, log);
    kit::MatrixR8 out;
    startminimizationlenthlinkeratom(cage, kOwn, kIn, out);
  });
  ASSERT_EQ(res.status, 0) << res.err;
  EXPECT_EQ(count(res.out, "Minimization Start:"), 1) << "a manual file runs one stage";
  EXPECT_EQ(dir.read(kIn), text);
}

// The settings passed in change only what is written. The fit runs with the single level of its
// input file, while the output file gets the 50; running 50 levels would push the score count far
// above five.
TEST(AtomisticDriver, WrittenSettingsKeepTheUsersLoopCount) {
  kvtest::TempDir dir;
  dir.write(kOwn, "n_interactions: 1\nfit_restriction: 0.0\nopt_automatic: 1\n");
  const auto res = in_dir(dir, [] {
    CageLog log;
    StandInCage cage(4, 30, log);
    kit::MatrixR8 out;
    startminimizationlenthlinkeratom(cage, kOwn, kIn, out, nullptr, FitSettings{50, 0.0});
    kit::say(std::to_string(cage.scores));
  });
  ASSERT_EQ(res.status, 0) << res.err;
  EXPECT_EQ(kvtest::lines_of(res.out).back(), " 5") << "one stage-start score per stage, no level";
  EXPECT_EQ(kvtest::lines_of(dir.read(kIn))[0],
            "n_interactions:           50    # number of interaction (n>0) to start model minimization");
}

// The scratch file of the size search, copied where the test can read it
// (it lives in a directory of the child's own, removed when it ends).
void copyscratch() {
  // Has to be called inside the child, while its scratch directory still exists. The copy has a
  // relative name and so lands in the test's working directory. If the scratch file cannot be read
  // nothing is copied, and the line count checked later fails.
  const auto text = kit::read_lines(scratchparamfile());
  if (text) kit::rewrite_lines("scratch-copy", *text);
}

// Not a parameter file at all, and it must survive byte for byte: the drivers' scratch file has
// the same name but belongs in a directory of its own.
const std::string kUsersTemp = "a file of the user's with the scratch file's name\n";

TEST(SizeCandidateFit, WritesTheTempFileAndLeavesTheCageAlone) {
  kvtest::start_generator();
  kvtest::TempDir dir;
  dir.write(kIn, "n_interactions: 3\nfit_restriction: 0.0\nopt_automatic: 1\nn_interactions4temp: 2\n");
  dir.write("parm_modelage.temp", kUsersTemp);
  const auto res = in_dir(dir, [] {
    CageLog log;
    // Declared const, so the fit has to do its work on a copy; the log then shows no call on
    // "cage" but the copying.
    const StandInCage cage(0, 6, log);
    kit::MatrixR8 best;
    bool clash = false;
    createpolyhedrafit_structures2edge(cage, best, 12.5, clash, 0.75f);
    copyscratch();
    kit::say(log.text() + " " + std::to_string(best.rows()) + (clash ? " T" : " F"));
  });
  ASSERT_EQ(res.status, 0) << res.err;
  const auto out = kvtest::lines_of(res.out);
  EXPECT_EQ(count(res.out, "    Polyhedron Radius Test: "), 1);
  EXPECT_EQ(count(res.out, "Procedure to minimize structure:  -----------\nActual Fit:") -
                count(res.out, "> Best Fit:"),
            0)
      << "no closing report with printing off";
  // The flag printed as T starts as false and is set by the copy's placement, so it shows that the
  // clash reaches the caller. No "resized" entry appears, so the radius of 12.5 does not go
  // through resize_polyhedra here.
  EXPECT_EQ(out.back(),
            " cage copied;copy strands;copy load 1;copy load 1;copy load 1;copy load 1;copy load 1;copy load 0;"
            "copy place 1 flag 0.750000; 6 T");
  EXPECT_EQ(dir.read("parm_modelage.temp"), kUsersTemp) << "the user's file is no scratch file";
  const auto temp = kvtest::lines_of(dir.read("scratch-copy"));
  ASSERT_EQ(temp.size(), 43u);
  // The user's file asks for 3 levels, yet the candidate's file carries 1: the size search runs
  // with its own loop count.
  EXPECT_EQ(temp[0], "n_interactions:            1    # number of interaction (n>0) to start model minimization");
  // Still the four lines written above; a rewritten file would have 43.
  EXPECT_EQ(kvtest::lines_of(dir.read(kIn)).size(), 4u) << "the input file is not rewritten";
}

TEST(FinalFits, KeepTheUsersLoopCountAndPlaceTheFittedMatrix) {
  kvtest::TempDir dir;
  // The user's file; the size candidate's result goes to the scratch file.
  dir.write(kIn, "n_interactions: 77\nfit_restriction: 2.5\nopt_automatic: 1\n");
  dir.write("parm_modelage.temp", kUsersTemp);
  const auto res = in_dir(dir, [] {
    // Written inside the child because the scratch path lies in that process's own directory. It
    // stands for the result that an earlier size search would have left.
    kit::rewrite_file(scratchparamfile(), mintest::fixture("two_edges.in"));
    CageLog log;
    StandInCage cage(0, 2, log);
    // Above the 2.5 in the user's file, so meeting that limit cannot be what ends the fit.
    cage.cost = 5.0;
    // Starts as zeros, so the 0.209439516 printed below must have been filled in by the driver,
    // from the 12 degrees in the scratch file.
    kit::MatrixR8 best = mintest::matrix(2, 4, 0.0);
    fit_finalstructures2edge(cage, best);
    // The row count is compared first and the loop stops at the first difference, so a placed
    // matrix with another number of rows is not read. The values must match exactly, as the same
    // matrix is to be returned and placed.
    bool same = cage.placed.rows() == 2;
    for (int64_t k = 0; same && k < best.size(); ++k) same = cage.placed.data()[k] == best.data()[k];
    kit::say(log.text() + (same ? " T " : " F ") + kit::fmt::F(best(1, 1), 11, 9));
  });
  ASSERT_EQ(res.status, 0) << res.err;
  // The caller's own cage is used, not a copy, and it is placed with option 0 and no clash pointer
  // or distance, unlike the size candidate's placement with option 1.
  EXPECT_EQ(kvtest::lines_of(res.out).back(),
            " cage verify 2;cage strands;cage load 1;cage load 0;cage place 0; T 0.209439516");
  auto l = kvtest::lines_of(dir.read(kIn));
  // Two edges give 4 x 2 + 19 = 27 lines. The loop count and the limit come from the user's file,
  // the tables from the scratch file.
  ASSERT_EQ(l.size(), 27u);
  EXPECT_EQ(l[0], "n_interactions:           77    # number of interaction (n>0) to start model minimization");
  EXPECT_EQ(l[1], "fit_restriction:      2.500    # Value to restrict the fit minimization");

  EXPECT_EQ(dir.read("parm_modelage.temp"), kUsersTemp);

  // Loading a given matrix: evaluated three times, written, placed.
  dir.write(kIn, "n_interactions: 40\nfit_restriction: 0.0\nopt_automatic: 1\n");
  const auto load = in_dir(dir, [] {
    // A second child has a scratch directory of its own, so the file from the first run is gone
    // and must be written again.
    kit::rewrite_file(scratchparamfile(), mintest::fixture("two_edges.in"));
    CageLog log;
    StandInCage cage(0, 2, log);
    kit::MatrixR8 sol = mintest::matrix(2, 4, 0.5);
    loadcageatomminimized(cage, sol);
    kit::say(log.text() + " " + std::to_string(cage.scores) + " " + kit::fmt::F(cage.placed(2, 4), 3, 1));
  });
  ASSERT_EQ(load.status, 0) << load.err;
  // The whole output is compared, so an extra report would fail the test. The 1 after the log is
  // the single counted score; the two loads are the other evaluations, and only the first has
  // printing on.
  EXPECT_EQ(load.out, " cage verify 2;cage strands;cage load 1 print;cage load 0;cage place 0; 1 0.5\n");
  l = kvtest::lines_of(dir.read(kIn));
  EXPECT_EQ(l[0], "n_interactions:           40    # number of interaction (n>0) to start model minimization");
  // 0.5 rad is (0.5 * 180) / 3.1415927410125732 = 28.6478889... degrees.
  EXPECT_EQ(l[6], "  1       2.8647889E+001  2.8647889E+001  2.8647889E+001  5.0000000E-001 ");
}

}  // namespace
