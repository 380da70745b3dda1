// The cage-size scan: the radii it tries, the radius it keeps, its table,
// the record every radius is annealed from, and that the caller's cage is
// never touched. The annealing of each radius is replaced by stand-in costs
// where only the loop is under test.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "geometry/angles.hpp"
#include "minimiser/paramfile.hpp"
#include "minimiser/sizescan.hpp"
#include "runtime/format.hpp"
#include "runtime/text.hpp"
#include "support/generator_start.hpp"
#include "support/subprocess.hpp"

namespace {

using namespace nrecipes01;

// The tests write the file under its plain name and hand the scan this kFileNameLen form, so both
// must lead to the same file.
const std::string kParmIn = kit::fixed("parm_modelage.in", kit::kFileNameLen);
// The loop count of 50 differs on purpose from the 20 the scan forces, so a record passed on
// unchanged would show up in the loops check.
const std::string kAutomaticFile = "n_interactions: 50\nfit_restriction: 0.5\nopt_automatic: 1\n";

// A cage of 12 edges that logs what it is asked; its copies share the log.
struct ScanCage : CageFit {
  // The log is held by reference and must outlive the cage and every copy made from it.
  explicit ScanCage(std::vector<std::string>& log, std::string name = "cage") : log_(log), name_(std::move(name)) {}
  double radius = 60.0;
  double cost = 7.0;
  void get_info_polyhedra(int32_t& num_shape, int32_t& n_edges) const override {
    num_shape = 1;
    n_edges = 12;
  }
  void verifyparameters2polyhedra(int32_t n) const override { log_.push_back(name_ + " verify " + std::to_string(n)); }
  void creatednadssewpolygon() override { log_.push_back(name_ + " strands"); }
  void rotateedgesewpolygonwithdnalinker(const kit::MatrixR8&, int32_t, bool*, std::optional<float>) override {
    log_.push_back(name_ + " placed");
  }
  // A copy is named "copy" whatever its source was called, so one shared log still tells calls on
  // the caller's cage from calls on copies. Radius and cost are carried over, which lets a cost
  // set on the caller's cage come back from a trial run on its copy.
  std::unique_ptr<CageFit> copy_polyhedra() const override {
    auto c = std::make_unique<ScanCage>(log_, "copy");
    c->radius = radius;
    c->cost = cost;
    return c;
  }
  void resize_polyhedra(double r) override {
    radius = r;
    log_.push_back(name_ + " resized " + std::to_string(r));
  }
  // Both fit functions ignore their arguments and return the same cost, so no parameter change
  // made by the annealing can improve or worsen the fit.
  double loadparameters2takefit(const kit::MatrixR8&, const kit::MatrixL&) override { return cost; }
  double loadparametersbestedgefit(const kit::MatrixR8&, const kit::MatrixL&, int32_t, bool) override {
    return cost;
  }

 private:
  std::vector<std::string>& log_;
  std::string name_;
};

// Replaces the annealing of each radius for one test.
struct TrialStandIn {
  std::vector<double> radii;       // radii tried, in order
  std::vector<int32_t> loops;      // the file record's loop count each time
  std::vector<double> costs;       // cost of the k-th radius (last repeated)
  TrialStandIn() {
    sizetrial() = [this](const CageFit&, const tparamadjust& file_record, double radius) {
      radii.push_back(radius);
      loops.push_back(file_record.n_inter);
      const size_t k = radii.size() - 1;
      // The empty check has to come first, because size() - 1 would wrap round on an empty vector.
      // With costs {3, 1} the radii get 3, 1, 1, 1 and so on.
      return costs.empty() ? 1.0 : costs[std::min(k, costs.size() - 1)];
    };
  }
  ~TrialStandIn() { sizetrial() = fitsizetrial; }
};

// One scan of a 12-edge stand-in cage with the given costs per radius, in
// the working directory (which holds the parameter file).
struct ScanOutcome {
  std::vector<double> radii;
  std::vector<int32_t> loops;
  std::vector<std::string> log;
  kit::MatrixR8 table;
  double best = -1.0;
};
ScanOutcome scan_with(double size_min, double size_max, int32_t n, const std::vector<double>& costs = {}) {
  ScanOutcome o;
  // The cage writes straight into o.log, so o is declared before it and outlives it.
  ScanCage cage(o.log);
  TrialStandIn trial;
  trial.costs = costs;
  getminimizationsizepolyhedron(cage, kParmIn, size_min, size_max, n, &o.best, &o.table);
  o.radii = trial.radii;
  o.loops = trial.loops;
  return o;
}

TEST(SizeScan, RadiiRiseFromTheLowerEndByRepeatedSteps) {
  struct Case {
    double size_min, size_max;
    int32_t n;
    std::vector<double> radii;
  };
  // The step is the width of the range over the count, taken as positive: 10 / 5 = 2 for both 20
  // to 30 and 30 to 20, and the last radius is one step short of the far end. A range of no width
  // still gives n rows, all at the same radius.
  const std::vector<Case> cases = {
      {20.0, 30.0, 5, {20.0, 22.0, 24.0, 26.0, 28.0}},  // the upper end is not tried
      {30.0, 20.0, 5, {30.0, 32.0, 34.0, 36.0, 38.0}},  // a reversed range still rises
      {25.0, 25.0, 3, {25.0, 25.0, 25.0}},
  };
  kvtest::InDir d;
  d.dir().write("parm_modelage.in", kAutomaticFile);
  for (const Case& c : cases) {
    const ScanOutcome o = scan_with(c.size_min, c.size_max, c.n);
    EXPECT_EQ(o.radii, c.radii) << c.size_min << " " << c.size_max;
    ASSERT_EQ(o.table.rows(), c.n);
    ASSERT_EQ(o.table.cols(), 2);
    // Exact comparison works because these radii and steps are whole numbers, which repeated
    // addition keeps exact in a double.
    for (int32_t k = 1; k <= c.n; ++k) EXPECT_EQ(o.table(k, 1), c.radii[static_cast<size_t>(k - 1)]);
    EXPECT_EQ(o.loops, std::vector<int32_t>(static_cast<size_t>(c.n), 20)) << "the loop count is forced to 20";
    // The 12 is the edge count the cage reports through get_info_polyhedra. A resize, strand or
    // placing call on the caller's cage would add a further entry and fail the comparison.
    EXPECT_EQ(o.log, std::vector<std::string>{"cage verify 12"}) << "the caller's cage is only checked";
  }
}

TEST(SizeScan, KeepsTheFirstStrictlyLowestCostAndNeverANaN) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    std::vector<double> costs;
    double best_radius;  // radii 10, 11, 12, 13
  };
  // A less-than comparison with NaN is false either way round, so a NaN must neither win nor block
  // a later number. In the third row radius 10 gives NaN and radius 11 gives 5, so 11 is kept even
  // though it was not tried first.
  const std::vector<Case> cases = {
      {"lowest in the middle", {3.0, 1.0, 2.0, 4.0}, 11.0},
      {"equal costs keep the first", {3.0, 1.0, 1.0, 2.0}, 11.0},
      {"a NaN never wins", {nan, 5.0, nan, 6.0}, 11.0},
      {"a NaN after the best", {2.0, nan, 3.0, nan}, 10.0},
  };
  kvtest::InDir d;
  d.dir().write("parm_modelage.in", kAutomaticFile);
  for (const Case& c : cases) {
    // Four steps over 10 to 14 make the step 1, so 14 itself is not tried.
    const ScanOutcome o = scan_with(10.0, 14.0, 4, c.costs);
    EXPECT_EQ(o.best, c.best_radius) << c.what;
    for (int32_t k = 1; k <= 4; ++k) {
      const double want = c.costs[static_cast<size_t>(k - 1)];
      // NaN is unequal even to itself, so it needs its own check. The table must still record it,
      // though it cannot win.
      if (std::isnan(want)) EXPECT_TRUE(std::isnan(o.table(k, 2))) << c.what;
      else EXPECT_EQ(o.table(k, 2), want) << c.what;
    }
  }
}

TEST(SizeScan, NoCostBelowTheStartKeepsTheFirstRadiusAndSaysSo) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const auto frame = [](const std::string& text) {
    return kvtest::join_lines(
        {kvtest::rule70(), " ", " *** ERROR: variable definition. *** Name: size scan: " + text, " ", kvtest::rule70()});
  };
  // Radii 40, 41 and 42 (40 to 43 in 3 steps), or 40 alone (in 1). 1.0E32
  // in single precision is the start value itself: not below it.
  const std::string three = "none of the 3 radii tried, R_expand: 40 to 42, gave a fit cost below 1.0E32; the first, "
                            "40, is kept";
  const struct {
    int32_t n;
    std::vector<double> costs;
    std::string text;
  } cases[] = {
      {3, {1.0000000331813535e+32, 2e32, 1e40}, three},
      {3, {nan, nan, nan}, three},
      {1, {nan}, "the one radius tried, R_expand: 40, gave no fit cost below 1.0E32; it is kept"},
  };
  for (const auto& c : cases) {
    kvtest::TempDir dir;
    dir.write("parm_modelage.in", kAutomaticFile);
    // The scan runs in a child process so that its printed message and exit status can be
    // compared. The message is not a stop: the child goes on to print the radius and exits with 0.
    const auto r = kvtest::run_child(
        [&] {
          std::vector<std::string> log;
          ScanCage cage(log);
          TrialStandIn trial;
          trial.costs = c.costs;
          // Starts at a value no case expects, so the printed 40 proves the scan wrote the result
          // even though no cost won.
          double best = -1.0;
          // An upper end of 40 + n keeps the step at 1 for either count: 3 / 3 and 1 / 1.
          getminimizationsizepolyhedron(cage, kParmIn, 40.0, 40.0 + c.n, c.n, &best);
          kit::say("best", best);
        },
        "", dir.path());
    EXPECT_EQ(r.out, frame(c.text) + " best   40.000000000000000     \n") << c.n;
    EXPECT_EQ(r.status, 0);
  }
}

TEST(SizeScan, PrintsItsTableOnlyWhenAskedFor) {
  kvtest::TempDir dir;
  dir.write("parm_modelage.in", kAutomaticFile);
  const std::string rule = " " + std::string(53, '-');
  const auto with_table = kvtest::run_child(
      [] {
        std::vector<std::string> log;
        ScanCage cage(log);
        TrialStandIn trial;
        trial.costs = {1.5};
        kit::MatrixR8 table;
        // The best radius is not asked for here, only the table. Its row prints radius then cost,
        // 20 and 1.5, while the final line prints them the other way round.
        getminimizationsizepolyhedron(cage, kParmIn, 20.0, 30.0, 1, nullptr, &table);
      },
      "", dir.path());
  EXPECT_EQ(with_table.out, kvtest::join_lines({rule, "   20.000000000000000        1.5000000000000000     ", rule,
                                                " final:    1.5000000000000000        20.000000000000000     "}));
  const auto without = kvtest::run_child(
      [] {
        std::vector<std::string> log;
        ScanCage cage(log);
        TrialStandIn trial;
        double best = 0.0;
        // No costs are set, so both radii cost 1.0, which is below the start value. The message
        // about no fit is therefore not due either, and the output must be empty.
        getminimizationsizepolyhedron(cage, kParmIn, 20.0, 30.0, 2, &best);
      },
      "", dir.path());
  EXPECT_EQ(without.out, "");
}

TEST(SizeScan, CountBelowOneAndAMissingFileStop) {
  // The directory stays empty for both runs. A count of 0 must still be reported as a bad count,
  // which shows that it is checked before the file is opened.
  kvtest::TempDir dir;
  const auto run = [&](int32_t n) {
    return kvtest::run_child(
        [n] {
          std::vector<std::string> log;
          ScanCage cage(log);
          TrialStandIn trial;
          double best = 0.0;
          getminimizationsizepolyhedron(cage, kParmIn, 20.0, 30.0, n, &best);
          // Reached only if the scan returns; the exact comparison of the output for n = 0 would
          // then fail on this extra line.
          kit::say("went on");
        },
        "", dir.path());
  };
  const auto none = run(0);
  EXPECT_EQ(none.out, kvtest::join_lines({kvtest::rule70(), " ",
                                          " ******* ERROR: variable definition. *** Name: n_sizes - "
                                          "getMinimizationSizePolyhedron",
                                          " "}));
  EXPECT_EQ(none.err, "STOP -------------- ERROR: bad variable definition. ---------------------\n");
  EXPECT_EQ(none.status, 1);
  const auto missing = run(5);  // no parameter file in the directory
  EXPECT_EQ(missing.err, "STOP -------------- ERROR: parm_modelage.in cannot be opened. ---------------------\n");
  EXPECT_EQ(missing.status, 1);
}

TEST(SizeScan, EveryRadiusStartsFromTheAutomaticDefaults) {
  kvtest::TempDir dir;
  dir.write("parm_modelage.in",
            "n_interactions: 50\nfit_restriction: 0.5\nopt_automatic: 1\nn_interactions4temp: 30\n");
  tparamadjust file_record;
  readparamminfile(file_record, dir.file("parm_modelage.in"), 12);
  // Sets the count as the scan does before its trials, so the copy is expected to carry 20 and not
  // the file's 50.
  file_record.n_inter = 20;
  file_record.params_ref_r8(3, 2) = 0.25;  // the file's values are not taken
  tparamadjust a;
  copyautoparamminfile(file_record, a);
  EXPECT_EQ(a.n_params, 12);
  EXPECT_EQ(a.n_dim, 4);
  EXPECT_EQ(a.kind_min, file_record.kind_min);
  EXPECT_EQ(a.n_inter, 20);
  EXPECT_EQ(a.n_inter4temp, 30);
  EXPECT_EQ(a.fit_rest, 0.5);
  EXPECT_EQ(a.step_auto, 5);
  EXPECT_EQ(a.precision_, 6);
  EXPECT_EQ(a.title_out, std::string(kit::kFileNameLen, ' ')) << "the scan's annealing writes no file";
  // The angles are worked out in single precision and then widened, so they carry float rounding:
  // 90 degrees becomes about 1.5708.
  const double d90 = static_cast<double>(3.1415927f * 90.0f / 180.0f);
  const double d11 = static_cast<double>(3.1415927f * 11.0f / 180.0f);
  const double d10 = static_cast<double>(3.1415927f * 10.0f / 180.0f);
  const double d100 = static_cast<double>(3.1415927f * 100.0f / 180.0f);
  ASSERT_EQ(a.mask.rows(), 12);
  for (int32_t i = 1; i <= 12; ++i) {
    EXPECT_TRUE(a.mask(i, 1));
    for (int32_t j = 2; j <= 4; ++j) EXPECT_FALSE(a.mask(i, j));
    for (int32_t j = 1; j <= 4; ++j) {
      EXPECT_EQ(a.params_ref_r8(i, j), 0.0);
      EXPECT_EQ(a.params_ref_0_r8(i, j), 0.0);
      EXPECT_NEAR(a.temp_min(i, j), d10, 1e-7);
      // Floats near 1.745 lie about 1.2e-7 apart, so the 1e-7 used for the smaller angles would
      // allow no rounding difference here.
      EXPECT_NEAR(a.temp_max(i, j), d100, 1e-6);
    }
    EXPECT_NEAR(a.rest_min(i, 1), -d90, 1e-7);
    EXPECT_NEAR(a.rest_max(i, 1), d90, 1e-7);
    EXPECT_NEAR(a.rest_min(i, 2), -d11, 1e-7);
    EXPECT_NEAR(a.rest_max(i, 3), d11, 1e-7);
    // Column 4 is compared with plain 10, with no conversion from degrees as in the first three
    // columns.
    EXPECT_EQ(a.rest_min(i, 4), -10.0);
    EXPECT_EQ(a.rest_max(i, 4), 10.0);
  }
}

TEST(SizeScan, TheTrialAnnealsACopyAndLeavesTheCallersCage) {
  kvtest::start_generator();
  kvtest::InDir d;
  d.dir().write("parm_modelage.in",
                "n_interactions: 3\nfit_restriction: 0.0\nopt_automatic: 1\nn_interactions4temp: 4\n");
  std::vector<std::string> log;
  ScanCage cage(log);
  cage.radius = 60.0;
  cage.cost = 7.25;
  tparamadjust file_record;
  readparamminfile(file_record, kParmIn, 12);
  const double cost = fitsizetrial(cage, file_record, 55.5);
  EXPECT_EQ(cost, 7.25) << "a constant objective is its own best cost";
  EXPECT_EQ(cage.radius, 60.0);
  ASSERT_GE(log.size(), 2u);
  // The order matters: the copy gets its new radius before its strands are built.
  EXPECT_EQ(log[0], "copy resized " + std::to_string(55.5));
  EXPECT_EQ(log[1], "copy strands");
  // rfind with position 0 tests for a prefix, so an entry starting with "cage" would mean the
  // caller's cage was used.
  for (const std::string& s : log) EXPECT_EQ(s.rfind("copy", 0), 0u) << s;
}

}  // namespace
