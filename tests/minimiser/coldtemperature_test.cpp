// The plain annealing of the coarse cage on a stand-in objective: its random
// start, its score count, its reports and the rebuilds of the best cage.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

#include "minimiser/annealing.hpp"
#include "minimiser/support.hpp"
#include "runtime/format.hpp"
#include "runtime/text.hpp"
#include "support/generator_start.hpp"
#include "support/subprocess.hpp"

namespace {

using namespace nrecipes01;
using mintest::CoarseStandIn;
using mintest::Deviates;

// The plain annealing takes kX alone; kY and kSig are there for the common entry simuanneling.
const kit::ArrayR8 kX = kit::ArrayR8::of({1.0});
const kit::ArrayR8 kY = kit::ArrayR8::of({0.0});
const kit::ArrayR8 kSig = kit::ArrayR8::of({0.5});

// One edge within [-1, 1], column 1 free, levels and trials as given,
// written to "cold.in".
tparamadjust record(int32_t n_inter, int32_t n_inter4temp) {
  tparamadjust r = mintest::coarse_record(mintest::matrix(1, 4, 0.0), -1.0, 1.0, 1);
  r.n_inter = n_inter;
  r.n_inter4temp = n_inter4temp;
  // The name is relative, so tests that may write the file run their child inside a temporary
  // directory.
  r.title_out = kit::fixed("cold.in", 50);
  return r;
}

// The phrase is padded to 33 characters, one more than the longest of them, so the closing dashes
// line up in all reports.
std::string report_line(const std::string& phrase) {
  return "--------------- " + kit::fixed(phrase, 33) + " -----------";
}

TEST(PlainAnnealing, OneLevelKeepsTheRandomStart) {
  tparamadjust r = record(1, 5);
  kvtest::TempDir dir;
  const auto res = kvtest::run_child(
      [&] {
        // All four columns draw a start value although only column 1 is free, hence four deviates.
        // A single level holds no trials, so the five trials per level are not run and the start
        // is scored once. The deviates are binary fractions, which lets the printed values be
        // compared exactly.
        Deviates dev{{0.25f, 0.5f, 0.75f, 0.125f}};
        CoarseStandIn cage;
        cage.cost = [](const kit::MatrixR8& m, int64_t) { return m(1, 1) + m(1, 2) + m(1, 3) + m(1, 4); };
        double best = 0.0;
        cold_temperature(kX, cage, r, &best, dev.source());
        kit::say(static_cast<int32_t>(dev.drawn), static_cast<int32_t>(cage.scores), best);
        kit::say(r.params_ref_r8(1, 1), r.params_ref_r8(1, 2), r.params_ref_r8(1, 3), r.params_ref_r8(1, 4));
      },
      "", dir.path());
  ASSERT_EQ(res.status, 0) << res.err;
  // The start lo + r (hi - lo): (-0.5, 0, 0.5, -0.75), costing -0.75.
  EXPECT_EQ(res.out, kvtest::join_lines({report_line("Minimization Start:"),
                                         "Actual Fit:      -0.7500000000 = Best Fit:     -0.7500000000 n "
                                         "interations :   1(",
                                         kit::Line(4, 1, -0.75).str(), kit::Line(-0.5, 0.0, 0.5, -0.75).str()}));
  EXPECT_TRUE(std::filesystem::exists(dir.file("cold.in")));
}

TEST(PlainAnnealing, ScoresOnePlusLevelsTimesTrials) {
  kvtest::start_generator();
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* what;
    std::function<double(const kit::MatrixR8&, int64_t)> cost;
  } cases[] = {
      {"constant", [](const kit::MatrixR8&, int64_t) { return 1.0; }},
      {"every trial a new best", [](const kit::MatrixR8&, int64_t k) { return 100.0 - static_cast<double>(k); }},
      {"every trial worse", [](const kit::MatrixR8&, int64_t k) { return static_cast<double>(k); }},
      {"not a number", [](const kit::MatrixR8&, int64_t) { return kNaN; }},
  };
  for (const auto& c : cases) {
    tparamadjust r = record(3, 4);
    kvtest::TempDir dir;
    const auto res = kvtest::run_child(
        [&] {
          CoarseStandIn cage;
          cage.cost = c.cost;
          cold_temperature(kX, cage, r);
          kit::say("scores", static_cast<int32_t>(cage.scores));
        },
        "", dir.path());
    ASSERT_EQ(res.status, 0) << c.what << res.err;
    // The first level only scores the start, which gives 1 + (3 - 1) x 4 = 9. A new best does not
    // lengthen a level here, unlike in the staged annealing, so the count is the same for falling,
    // rising, constant and NaN costs.
    EXPECT_EQ(kvtest::lines_of(res.out).back(), kit::Line("scores", 9).str()) << c.what;
  }
}

TEST(PlainAnnealing, NewBestReportsRebuildsAndWrites) {
  kvtest::start_generator();
  tparamadjust r = record(2, 1);
  kvtest::TempDir dir;
  const auto res = kvtest::run_child(
      [&] {
        CoarseStandIn cage;
        // k numbers the scores from 1, so the start costs 5 and the only trial 2.5, a certain new
        // best.
        cage.cost = [](const kit::MatrixR8&, int64_t k) { return k == 1 ? 5.0 : 2.5; };
        simuanneling(kX, kY, kSig, cage, r, 1);
        for (const auto& b : cage.rebuilds) kit::say("rebuild", b.print_, b.col_4, b.params(1, 1) == r.params_ref_r8(1, 1));
      },
      "", dir.path());
  ASSERT_EQ(res.status, 0) << res.err;
  const auto lines = kvtest::lines_of(res.out);
  ASSERT_EQ(lines.size(), 5u) << res.out;
  EXPECT_EQ(lines[2], "--------------- YES Minimized:" + std::string(19, ' ') + " -----------");
  // Both figures are 2.5 because the best is updated before the report; the staged annealing
  // prints the former best in that place.
  EXPECT_EQ(lines[3], "Actual Fit:       2.5000000000 < Best Fit:      2.5000000000 n interations :   2(");
  // Exactly one rebuild is recorded, printed with four columns, and its first entry agrees with
  // the record, which therefore holds the best matrix after the run.
  EXPECT_EQ(lines[4], kit::Line("rebuild", true, true, true).str());
  EXPECT_EQ(res.out.find("not available yet"), std::string::npos);
  EXPECT_EQ(res.err.find("not available yet"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(dir.file("cold.in")));
}

TEST(PlainAnnealing, PeriodicReportRebuildsTheBest) {
  kvtest::start_generator();
  // Level 2, trial 125: 2 x 125 is a multiple of 125. No trial beats the start.
  tparamadjust r = record(2, 125);
  kvtest::TempDir dir;
  const auto res = kvtest::run_child(
      [&] {
        CoarseStandIn cage;
        cage.cost = [](const kit::MatrixR8&, int64_t k) { return k == 1 ? 1.0 : 3.0; };
        cold_temperature(kX, cage, r);
        for (const auto& b : cage.rebuilds) kit::say("rebuild", b.print_, b.col_4);
      },
      "", dir.path());
  ASSERT_EQ(res.status, 0) << res.err;
  const auto lines = kvtest::lines_of(res.out);
  ASSERT_EQ(lines.size(), 5u) << res.out;
  EXPECT_EQ(lines[2], report_line("Procedure to minimize structure:"));
  EXPECT_EQ(lines[3], "Actual Fit:       3.0000000000 > Best Fit:      1.0000000000 n interations :   2(");
  // The best cage is rebuilt for the report even though the search found nothing better than its
  // start.
  EXPECT_EQ(lines[4], kit::Line("rebuild", true, true).str());
}

TEST(PlainAnnealing, KindTwoNeedsTheEdgeFitObjective) {
  tparamadjust r = record(2, 1);
  const auto res = kvtest::run_child([&] {
    CoarseStandIn cage;
    // Kind 2 needs the other objective, so a coarse cage ends the process with status 2 and the
    // call needs a child. Kind 3 returns without scoring and runs in the test itself.
    simuanneling(kX, kY, kSig, cage, r, 2);
  });
  EXPECT_EQ(res.status, 2);
  CoarseStandIn cage;
  simuanneling(kX, kY, kSig, cage, r, 3);
  EXPECT_EQ(cage.scores, 0) << "other kinds return at once";
}

}  // namespace
