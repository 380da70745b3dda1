// Simulated annealing with scripted deviates and stand-in objectives: the
// schedule, the neighbour move, the acceptance rule, the progress lines and
// the staged annealing.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "minimiser/annealing.hpp"
#include "minimiser/paramfile.hpp"
#include "minimiser/support.hpp"
#include "support/alloc_counter.hpp"
#include "runtime/format.hpp"
#include "support/generator_start.hpp"
#include "support/subprocess.hpp"

namespace {

using namespace nrecipes01;
using mintest::Deviates;
using mintest::lmatrix;
using mintest::matrix;
using mintest::StandIn;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kM = 0.1745329350233078;   // 10 degrees, single precision
// The staged tests find kM and kBig as the starting temp_min and temp_max of an automatic record,
// so these two must keep the values that record uses.
constexpr double kBig = 1.7453292608261108;  // 100 degrees

const kit::ArrayR8 kX = kit::ArrayR8::of({1.0});
const kit::ArrayR8 kY = kit::ArrayR8::of({0.0});
const kit::ArrayR8 kSig = kit::ArrayR8::of({0.5});

TEST(Schedule, ThreeKinds) {
  double t = 0.0;
  // Exponential: l exp(-1/200) with the exponential in float, whatever h is.
  for (double h : {kBig, 1e6, kNaN}) {
    // Passing NaN as the high temperature shows that kind 2 does not use it: one contaminated
    // operation would make t NaN. The value is 0.17453 * exp(-0.005) = 0.17366.
    calcule_temperature(kM, h, t, 100, 1, 2);
    EXPECT_EQ(t, 0.17366244540191023) << h;
  }
  const struct {
    int32_t kind, n, i;
    double expected;
  } cases[] = {
      {1, 10, 1, 2.0}, {1, 10, 10, 0.5}, {0, 10, 1, 2.0}, {3, 10, 1, 2.0}, {3, 10, 10, 0.5}, {7, 10, 10, 0.5},
      {1, 1, 1, kNaN}, {3, 1, 1, kNaN},
  };
  // In these kinds level 1 gives the high temperature 2.0 and level n the low one 0.5, and the
  // unlisted kind 7 ends at 0.5 as well. With a single level the first and last coincide and the
  // result is NaN, which needs its own branch because NaN never compares equal to itself.
  for (const auto& c : cases) {
    calcule_temperature(0.5, 2.0, t, c.n, c.i, c.kind);
    if (std::isnan(c.expected)) {
      EXPECT_TRUE(std::isnan(t)) << "kind " << c.kind << " with one level";
    } else {
      EXPECT_DOUBLE_EQ(t, c.expected) << "kind " << c.kind << " level " << c.i << " of " << c.n;
    }
  }

  kit::MatrixL mask = lmatrix(1, 2, false);
  mask(1, 1) = true;
  // The fill value -99 lies outside the range of both temperatures, so an entry that still holds
  // it was not written.
  kit::MatrixR8 out = matrix(1, 2, -99.0);
  schedule_temperatures(mask, matrix(1, 2, kM), matrix(1, 2, kBig), out, 100, 1, 2);
  EXPECT_EQ(out(1, 1), 0.17366244540191023);
  EXPECT_EQ(out(1, 2), -99.0) << "an entry outside the mask is not written";
}

struct MoveCase {
  const char* what;
  double current, temperature, lo, hi;
  // Deviates are handed out from script first; once it is used up, rest is returned for every
  // further draw. draws is the number a case must consume in total.
  std::vector<float> script;
  float rest;
  double expected;
  int64_t draws;
};

// The expected values follow current + T (2u - 1): 0.5 with T = 0.5 and u = 0.75 gives 0.75. From
// 0.9 the same deviate gives 1.15, above the bound 1, so u = 0.25 is drawn next and gives 0.9 -
// 0.25 = 0.65. When no draw can satisfy the bounds, the search gives up after 202 draws and takes
// the bound that the last value violates.
TEST(Neighbour, MoveRedrawAndClamp) {
  const MoveCase cases[] = {
      {"u = 0.5 does not move", 0.3, 0.5, -1.0, 1.0, {}, 0.5f, 0.3, 1},
      {"a quarter of the temperature up", 0.5, 0.5, -1.0, 1.0, {0.75f}, 0.5f, 0.75, 1},
      {"a value on the bound stands", 0.75, 0.5, -1.0, 1.0, {0.75f}, 0.5f, 1.0, 1},
      {"a redraw starts from the same current value", 0.9, 0.5, -1.0, 1.0, {0.75f, 0.25f}, 0.5f, 0.65, 2},
      {"bounds reversed, last value below the lower: rest_min", 0.0, 0.5, 1.0, -1.0, {}, 0.25f, 1.0, 202},
      {"bounds reversed, last value above both: rest_max", 2.0, 0.0, 1.0, -1.0, {}, 0.25f, -1.0, 202},
      {"temperature 0 keeps the value", 0.4, 0.0, -1.0, 1.0, {}, 0.9f, 0.4, 1},
      {"temperature 0 outside the bounds: set to the bound", 5.0, 0.0, 0.0, 1.0, {}, 0.9f, 1.0, 202},
      {"a NaN current value is stored without a redraw", kNaN, 0.5, -1.0, 1.0, {}, 0.9f, kNaN, 1},
  };
  for (const auto& c : cases) {
    kit::MatrixL mask = lmatrix(1, 1, true);
    kit::MatrixR8 out = matrix(1, 1, -99.0);
    Deviates dev{c.script, c.rest};
    search_neighbour(matrix(1, 1, c.current), matrix(1, 1, c.temperature), out, matrix(1, 1, c.lo),
                     matrix(1, 1, c.hi), mask, dev.source());
    // NaN fails both bound comparisons, so it counts as inside and costs one draw only.
    if (std::isnan(c.expected)) {
      EXPECT_TRUE(std::isnan(out(1, 1))) << c.what;
    } else {
      EXPECT_EQ(out(1, 1), c.expected) << c.what;
    }
    EXPECT_EQ(dev.drawn, c.draws) << c.what;
  }

  // Three edges, first column free: 12 draws, the fixed entries untouched.
  kit::MatrixL mask = lmatrix(3, 4, false);
  for (int32_t i = 1; i <= 3; ++i) mask(i, 1) = true;
  kit::MatrixR8 out = matrix(3, 4, -99.0);
  Deviates dev{{}, 0.75f};
  search_neighbour(matrix(3, 4, 0.0), matrix(3, 4, 0.5), out, matrix(3, 4, -1.0), matrix(3, 4, 1.0), mask,
                   dev.source());
  // Three rows of four columns take 12 deviates although only three entries are free. A fixed
  // entry uses up its deviate too, so the number drawn per move does not depend on the mask as
  // long as nothing is redrawn.
  EXPECT_EQ(dev.drawn, 12);
  for (int32_t i = 1; i <= 3; ++i) {
    EXPECT_EQ(out(i, 1), 0.25);
    for (int32_t j = 2; j <= 4; ++j) EXPECT_EQ(out(i, j), -99.0);
  }
}

TEST(Acceptance, Rule) {
  kit::MatrixL none = lmatrix(2, 2, false);
  // The mean over no entries is NaN. It is kept for the last three cases below, which show how the
  // acceptance rule copes with it.
  const double t_empty = mean_temperature(matrix(2, 2, 1.0), none);
  EXPECT_TRUE(std::isnan(t_empty));
  kit::MatrixL two = lmatrix(2, 2, false);
  two(1, 2) = two(2, 1) = true;
  kit::MatrixR8 temps = matrix(2, 2, 9.0);
  temps(1, 2) = 1.0;
  temps(2, 1) = 2.0;
  // Only the masked entries count: (1.0 + 2.0) / 2 = 1.5, with the two 9.0 entries left out.
  EXPECT_EQ(mean_temperature(temps, two), 1.5);

  const struct {
    const char* what;
    double e_best, e_current, e_trial, t_mean;
    float u;
    TrialOutcome outcome;
    int64_t draws;
  } cases[] = {
      {"a strict new best draws nothing", 2.0, 2.0, 1.0, 1.0, 0.5f, TrialOutcome::new_best, 0},
      {"equal to the best is no new best", 2.0, 2.0, 2.0, 1.0, 0.5f, TrialOutcome::accepted, 1},
      {"a lower cost than the current is accepted, and draws", 1.0, 3.0, 2.0, 1.0, 0.999f, TrialOutcome::accepted, 1},
      {"p = 1 equal to u rejects", 1.0, 2.0, 2.0, 1.0, 1.0f, TrialOutcome::rejected, 1},
      {"p = exp(-1) above u accepts", 1.0, 2.0, 3.0, 1.0, 0.25f, TrialOutcome::accepted, 1},
      {"p = exp(-1) below u rejects", 1.0, 2.0, 3.0, 1.0, 0.5f, TrialOutcome::rejected, 1},
      {"a NaN trial cost rejects", 1.0, 2.0, kNaN, 1.0, 1e-6f, TrialOutcome::rejected, 1},
      {"empty mask: a lower cost is accepted", 1.0, 3.0, 2.0, t_empty, 0.5f, TrialOutcome::accepted, 1},
      {"empty mask: an equal cost is not", 1.0, 2.0, 2.0, t_empty, 1e-6f, TrialOutcome::rejected, 1},
      {"empty mask: a higher cost is not", 1.0, 2.0, 2.5, t_empty, 1e-6f, TrialOutcome::rejected, 1},
  };
  for (const auto& c : cases) {
    Deviates dev{{c.u}, 0.5f};
    // A trial below the best is taken without a draw. Otherwise one deviate u is drawn and the
    // trial passes if p = exp(-(e_trial - e_current) / t_mean) is strictly above u: a rise of 1 at
    // temperature 1 gives 0.368, which beats 0.25 but not 0.5. A NaN on either side makes that
    // comparison false. A lower cost passes even with a NaN temperature, yet it still uses up its
    // deviate, which keeps the random stream in step.
    EXPECT_EQ(judge_trial(c.e_best, c.e_current, c.e_trial, c.t_mean, dev.source()), c.outcome) << c.what;
    EXPECT_EQ(dev.drawn, c.draws) << c.what;
  }
}

// The report goes to standard output and a bad mini ends the process, so the call runs in a child
// whose output is captured.
std::string report_of(double e_new, double e_other, int32_t inter, int32_t mini, std::optional<int32_t> step) {
  return kvtest::run_child([&] { print_info_temps(e_new, e_other, inter, mini, step); }).out;
}

TEST(Progress, Lines) {
  const std::string tail = " -----------";
  const std::string start = "--------------- Minimization Start:" + std::string(14, ' ') + tail;
  const std::string yes = "--------------- YES Minimized:" + std::string(19, ' ') + tail;
  const std::string proc = "--------------- Procedure to minimize structure: " + tail;
  for (const auto* h : {&start, &yes, &proc}) EXPECT_EQ(h->size(), 61u);
  const std::string example = "Actual Fit:      12.5000000000 > Best Fit:      3.2500000000 n interations :   5(";
  // The staged test below cuts these lines at fixed columns: the sign at 30, the level at 76 and
  // the stage at 81. A change in the width of any field has to be carried over there.
  ASSERT_EQ(example.size(), 81u);
  const struct {
    const char* what;
    double e_new, e_other;
    int32_t inter, mini;
    std::optional<int32_t> step;
    std::string header, data;
  } cases[] = {
      {"the example", 3.25, 12.5, 5, 2, std::nullopt, proc, example},
      {"with a stage", 3.25, 12.5, 5, 2, 2, proc, example + " 2)"},
      {"opening", 7.0, 7.0, 1, 0, std::nullopt, start,
       "Actual Fit:       7.0000000000 = Best Fit:      7.0000000000 n interations :   1("},
      {"new best: the trial first", 1.5, 2.0, 12, 1, 3, yes,
       "Actual Fit:       1.5000000000 < Best Fit:      2.0000000000 n interations :  12( 3)"},
      {"closing: the applied cost first", 2.0, 2.5, 25, 3, std::nullopt, proc,
       "Actual Fit:       2.5000000000 = Best Fit:      2.0000000000 n interations :  25("},
      // A cost too wide for F18.10 is written in full after a blank (F0.10),
      // and so is a level count too wide for I4.
      {"too wide for the field", 1.0e8, 1.0, 2, 1, 1, yes,
       "Actual Fit:  100000000.0000000000 < Best Fit:      1.0000000000 n interations :   2( 1)"},
      {"a level count too wide for its field", 1.0, 1.0, 12345, 1, 1, yes,
       "Actual Fit:       1.0000000000 < Best Fit:      1.0000000000 n interations : 12345( 1)"},
  };
  // mini picks the header, the sign and the order of the costs. The sign is fixed text and not the
  // result of a comparison, which is why 1.0e8 stands before < 1.0. With mini 1 the trial e_new
  // comes first; with 2 and 3 e_other does.
  for (const auto& c : cases) {
    EXPECT_EQ(report_of(c.e_new, c.e_other, c.inter, c.mini, c.step), kvtest::join_lines({c.header, c.data}))
        << c.what;
  }
  // mini runs from 0 to 3; the next value up ends the process with status 2.
  EXPECT_EQ(kvtest::run_child([] { print_info_temps(1.0, 1.0, 1, 4); }).status, 2);
}

// Snapshot of row 1 of the record at each stage start.
struct StageView {
  std::vector<double> tmin, tmax;
  // One letter for each of the four columns, taken from row 2, whereas the temperatures come from
  // row 1.
  std::string mask;
};

TEST(Staged, StagesFollowTheStageRule) {
  tparamadjust r = mintest::automatic_record(2, 1);  // one level: each stage scores its start only
  StandIn obj;
  std::vector<StageView> seen;
  // The callback reads the same record that the annealing changes while it runs, so each view
  // shows the ranges and the mask already set for that stage.
  obj.on_stage_start = [&] {
    StageView v;
    for (int32_t j = 1; j <= 4; ++j) {
      v.tmin.push_back(r.temp_min(1, j));
      v.tmax.push_back(r.temp_max(1, j));
      v.mask += r.mask(2, j) ? 'T' : 'F';
    }
    seen.push_back(v);
  };
  simuanneling(kX, kY, kSig, obj, r, 2, false);
  ASSERT_EQ(seen.size(), 5u);
  const double m = kM, M = kBig;
  // A column opens with the range m to M and drops by a factor of ten at each later stage. Column
  // 1 goes from m to m/10, m/100 and m/1000, but stage 5 lifts it back to m/100. One more column
  // is freed at each stage up to the fourth, and the fifth keeps all four.
  const std::vector<std::vector<double>> tmin = {
      {m, m, m, m}, {m / 10, m, m, m}, {m / 100, m / 10, m, m}, {m / 1000, m / 100, m / 10, m},
      {m / 100, m / 1000, m / 100, m / 10}};
  const std::vector<std::vector<double>> tmax = {
      {M, M, M, M}, {m, M, M, M}, {m / 10, m, M, M}, {m / 100, m / 10, m, M}, {m / 10, m / 100, m / 10, m}};
  const char* masks[] = {"TFFF", "TTFF", "TTTF", "TTTT", "TTTT"};
  for (size_t s = 0; s < 5; ++s) {
    EXPECT_EQ(seen[s].mask, masks[s]) << "stage " << s + 1;
    for (size_t j = 0; j < 4; ++j) {
      EXPECT_DOUBLE_EQ(seen[s].tmin[j], tmin[s][j]) << "stage " << s + 1 << " column " << j + 1;
      EXPECT_DOUBLE_EQ(seen[s].tmax[j], tmax[s][j]) << "stage " << s + 1 << " column " << j + 1;
    }
  }
  // The counter ends one past the last of the five stages.
  EXPECT_EQ(r.step_auto, 6);
  for (int32_t i = 1; i <= 2; ++i)
    for (int32_t j = 1; j <= 4; ++j) EXPECT_TRUE(r.mask(i, j));
  EXPECT_DOUBLE_EQ(r.temp_min(2, 1), m / 100) << "the stage-5 values stay";
}

TEST(Staged, ConstantCostCountsAndPeriodicLines) {
  tparamadjust r = mintest::automatic_record(2, 25, 0.0, 100);
  StandIn obj;  // cost 1.0 everywhere: never a new best
  // A deviate of 0.5 leaves every value where it is, so no move is redrawn and the count of
  // deviates stays exact: eight for the two rows of four columns and one for the acceptance.
  Deviates dev{{}, 0.5f};
  const auto res = kvtest::run_child([&] {
    simuanneling(kX, kY, kSig, obj, r, 2, false, nullptr, dev.source());
    kit::say(std::to_string(obj.scores) + " " + std::to_string(obj.loads_mode1) + " " +
             std::to_string(obj.loads_mode0) + " " + std::to_string(dev.drawn));
  });
  ASSERT_EQ(res.status, 0) << res.err;
  const auto lines = kvtest::lines_of(res.out);
  ASSERT_FALSE(lines.empty());
  // Per stage: one start score and 24 levels of 100 trials; 4 E + 1 deviates
  // per trial (E = 2 edges).
  EXPECT_EQ(lines.back(), " " + std::to_string(5 * 2401) + " 5 1 " + std::to_string(5 * 2400 * 9));
  std::map<std::pair<int, int>, int> periodic;  // (level, stage) -> lines
  int starts = 0;
  // The data line follows its header, so the loop stops one short of the end; the last line is the
  // summary printed by the test.
  for (size_t k = 0; k + 1 < lines.size(); ++k) {
    if (lines[k].find("Minimization Start:") != std::string::npos) ++starts;
    if (lines[k].find("Procedure to minimize structure:") == std::string::npos) continue;
    const std::string& d = lines[k + 1];
    EXPECT_EQ(d.substr(0, 12), "Actual Fit: ");
    EXPECT_EQ(d.substr(30, 3), " > ");
    const int level = std::stoi(d.substr(76, 4));
    const int stage = std::stoi(d.substr(81, 2));
    ++periodic[{level, stage}];
  }
  EXPECT_EQ(starts, 5);
  std::map<std::pair<int, int>, int> expected;
  // A line appears when level times trial is a multiple of 125. Levels 5, 10, 15 and 20 supply one
  // factor of five, so the trial must be a multiple of 25; level 25 supplies two, so every fifth
  // trial will do. The remaining levels would need trial 125, beyond the 100 run here.
  for (int s = 1; s <= 5; ++s) {
    for (int level : {5, 10, 15, 20}) expected[{level, s}] = 4;  // trials 25, 50, 75, 100
    expected[{25, s}] = 20;                                        // every fifth trial
  }
  EXPECT_EQ(periodic, expected);
  EXPECT_EQ(res.out.find("YES Minimized:"), std::string::npos);
}

TEST(Staged, StartBelowThresholdEndsAfterOneTrial) {
  // No source of deviates is passed to the annealing in this test, so the default generator has to
  // be started first.
  kvtest::start_generator();
  tparamadjust r = mintest::automatic_record(2, 10, 10.0);
  StandIn obj;  // cost 1 < 10
  const auto res = kvtest::run_child([&] {
    simuanneling(kX, kY, kSig, obj, r, 2, false);
    kit::say(std::to_string(obj.scores) + " " + std::to_string(r.step_auto) + " " +
             std::to_string(r.params_ref_r8(1, 1)));
  });
  const auto lines = kvtest::lines_of(res.out);
  ASSERT_EQ(lines.size(), 3u) << res.out;
  EXPECT_NE(lines[0].find("Minimization Start:"), std::string::npos);
  // Two scores are the start and a single trial. step_auto has moved from 1 to 2 only, so the
  // stages after the first are not run either.
  EXPECT_EQ(lines[2], " 2 2 0.000000");
}

TEST(Staged, NewBestsRunTheLevelOnAndWriteTheFile) {
  kvtest::start_generator();
  for (bool printing : {false, true}) {
    kvtest::TempDir dir;
    tparamadjust r = mintest::automatic_record(2, 2, 0.0, 3);
    // Starting at stage 5 leaves one stage to run, which keeps the costs few enough to count one
    // by one.
    r.step_auto = 5;
    r.title_out = dir.file("parm_modelage.in");
    StandIn obj;
    std::vector<bool> file_before_score;
    // Start 10, trials 10, 10, 5 (a new best on the last trial), then 10.
    obj.cost = [&](const kit::MatrixR8&) {
      file_before_score.push_back(std::filesystem::exists(dir.file("parm_modelage.in")));
      // scores is already raised when the cost is asked, so the start is 1 and the third trial is
      // 4. Loads ask for a cost as well but do not raise it, hence eight costs for six scores.
      return obj.scores == 4 ? 5.0 : 10.0;
    };
    double best = -1.0;
    const auto res = kvtest::run_child([&] {
      simuanneling(kX, kY, kSig, obj, r, 2, printing, &best);
      std::string s;
      for (bool b : file_before_score) s += b ? "W" : "-";
      kit::say(std::to_string(obj.scores) + " " + s + " " + std::to_string(best));
    });
    ASSERT_EQ(res.status, 0) << res.err;
    const auto lines = kvtest::lines_of(res.out);
    const std::string yes = "Actual Fit:       5.0000000000 < Best Fit:     10.0000000000 n interations :   2( 5)";
    if (!printing) {
      ASSERT_EQ(lines.size(), 5u) << res.out;
      // The new best on the last planned trial lengthens the level by two trials: 1 + 3 + 2 = 6
      // scores.
      EXPECT_EQ(lines[3], yes);
      // Costs asked: the stage-start load, its score, trials 1 to 3 (the new
      // best), two more trials, the final load; the file is never written.
      EXPECT_EQ(lines[4], " 6 -------- 5.000000");
      EXPECT_FALSE(std::filesystem::exists(dir.file("parm_modelage.in")));
    } else {
      ASSERT_EQ(lines.size(), 7u) << res.out;
      EXPECT_EQ(lines[3], yes);
      EXPECT_EQ(lines[4], "--------------- Procedure to minimize structure:  -----------");
      EXPECT_EQ(lines[5], "Actual Fit:      10.0000000000 = Best Fit:      5.0000000000 n interations :   2(");
      // The file appears between the fifth and the sixth cost, so it is on disk before the next
      // trial is scored and not only at the end.
      EXPECT_EQ(lines[6], " 6 -----WWW 5.000000") << "written at the new best";
      // The end rewrite holds the record as it was left.
      tparamadjust back;
      readparamminfile(back, dir.file("parm_modelage.in"), 2);
      EXPECT_EQ(back.n_inter, 2);
      EXPECT_EQ(back.n_params, 2);
    }
  }

  // A record past its stages is reported and gets one stage.
  tparamadjust r = mintest::automatic_record(2, 1);
  // Six is the value a finished run leaves behind. The error block takes five lines and the start
  // report two; one stage still runs, and step_auto is not raised further.
  r.step_auto = 6;
  StandIn obj;
  const auto res = kvtest::run_child([&] {
    simuanneling(kX, kY, kSig, obj, r, 2, false);
    kit::say(std::to_string(obj.loads_mode1) + " " + std::to_string(r.step_auto));
  });
  const auto lines = kvtest::lines_of(res.out);
  ASSERT_EQ(lines.size(), 8u) << res.out;
  EXPECT_EQ(lines[2], " *** ERROR: variable definition. *** Name: step_auto - coldTemperature2AtomModel");
  EXPECT_EQ(lines[4], kvtest::rule70());
  EXPECT_NE(lines[5].find("Minimization Start:"), std::string::npos);
  EXPECT_EQ(lines[7], " 1 6");
}

TEST(Staged, LastStageBestIsReturnedAndApplied) {
  tparamadjust r = mintest::automatic_record(2, 1);
  StandIn obj;
  // Each stage starts one lower: 9, 8, 7, 6, 5.
  obj.cost = [&](const kit::MatrixR8&) { return 10.0 - static_cast<double>(obj.loads_mode1); };
  // With one level no trial takes place, so the best of each stage is its start. The value handed
  // back must be the 5 of the last stage, and the single mode 0 load applies a matrix of two rows.
  double best = -1.0;
  const auto res = kvtest::run_child([&] {
    simuanneling(kX, kY, kSig, obj, r, 2, false, &best);
    kit::say(std::to_string(best) + " " + std::to_string(obj.loads_mode0) + " " +
             std::to_string(obj.last_applied.rows()));
  });
  EXPECT_EQ(kvtest::lines_of(res.out).back(), " 5.000000 1 2");
}

TEST(Staged, DispatcherKinds) {
  tparamadjust r = mintest::automatic_record(2, 5);
  StandIn obj;
  // Kind 1 anneals the coarse cage: handing it the edge-fit objective is a
  // caller's fault.
  const auto one = kvtest::run_child([&] { simuanneling(kX, kY, kSig, obj, r, 1); });
  EXPECT_EQ(one.out, "");
  EXPECT_NE(one.err.find("kind_model 1 anneals the coarse cage"), std::string::npos) << one.err;
  EXPECT_EQ(one.status, 2);
  simuanneling(kX, kY, kSig, obj, r, 3);
  // The sum is zero only if the objective was neither scored nor loaded.
  EXPECT_EQ(obj.scores + obj.loads_mode0 + obj.loads_mode1, 0);
  EXPECT_EQ(r.step_auto, 1);
}

TEST(Staged, TrialsAllocateNothingWithPrintingOff) {
  // Two temperature levels; no periodic line below 125 trials.
  auto allocations = [](int32_t trials) {
    tparamadjust r = mintest::automatic_record(6, 2, 0.0, trials);
    r.step_auto = 5;
    StandIn obj;
    Deviates dev{{}, 0.3f};
    // Counting starts after the record and the objective are built, so only the annealing is
    // measured. Setup costs the same for either number of trials, and equal counts for 50 and 100
    // therefore mean that the extra trials allocate nothing.
    const int64_t before = kvtest::allocation_count();
    simuanneling(kX, kY, kSig, obj, r, 2, false, nullptr, dev.source());
    return kvtest::allocation_count() - before;
  };
  allocations(10);  // the first run also grows the report line's buffer
  EXPECT_EQ(allocations(100), allocations(50));
}

}  // namespace
