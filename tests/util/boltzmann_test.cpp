// The Boltzmann weight of the genetic selection.
#include "util/boltzmann.hpp"

#include <gtest/gtest.h>

#include "support/subprocess.hpp"

namespace {

using genericfunctions::boltzmann_selection;

// Costs lying one temperature above the best must weigh e, since the weight is exp((cost - best) /
// T).
constexpr double kE = 2.718281828459045;
// (1 - 0.05f) * 5 and (1 - 0.05f)^101 * 5, the single-precision difference
// widened: the selection's temperatures.
constexpr double kT = 4.749999940395355;
// 0.95^101 is about 0.00562, times 5 gives 0.0281, so the last generation is some 169 times colder
// than the ones before it. A row computed with the wrong one of the two temperatures misses its
// weight by far.
constexpr double kTLast = 0.028122478154613835;

TEST(Boltzmann, WeightsAtTheSelectionsTemperatures) {
  const struct {
    const char* what;
    double cost, best;
    int32_t g, g_max;
    double weight;
  } cases[] = {
      {"a cost at the best", 3.25, 3.25, 1, 10, 1.0},
      {"one temperature above a best of 0", kT, 0.0, 1, 10, kE},
      {"generation 9 of 10 still cools once", kT, 0.0, 9, 10, kE},
      {"the last generation", kTLast, 0.0, 10, 10, kE},
      {"one generation only is the last", kTLast, 0.0, 1, 1, kE},
      {"a cost below the best", -kT, 0.0, 1, 10, 1.0 / kE},
  };
  for (const auto& c : cases) {
    int draws = 0;
    // The source would hand out 0.5 if asked, so a draw made although a factor was given shows in
    // the counter.
    const genericfunctions::DeviateSource count = [&](float& u) {
      ++draws;
      u = 0.5f;
    };
    // An exponential is never negative, so -1 left in p would mean that no weight was written.
    double p = -1.0;
    // The factor is the widened 0.05f, as in kT. The double 0.05 would give T = 4.75, off by about
    // one part in 10^8, which is more than EXPECT_DOUBLE_EQ lets pass.
    boltzmann_selection(c.cost, c.best, c.g, c.g_max, p, 5.0, static_cast<double>(0.05f), count);
    EXPECT_DOUBLE_EQ(p, c.weight) << c.what;
    EXPECT_EQ(draws, 0) << c.what << ": a cooling factor given draws nothing";
  }
}

TEST(Boltzmann, DefaultsDrawTheCoolingFactor) {
  int draws = 0;
  const genericfunctions::DeviateSource source = [&](float& u) {
    ++draws;
    u = 0.5f;
  };
  // T0 = 10 and a = 0.5: T = 5 before the last generation.
  double p = 0.0;
  // With neither a start temperature nor a factor given, the one draw of 0.5 is the factor.
  // Generation 2 of 3 is not the last, so T = 10 * (1 - 0.5) = 5 and the weight is exp(5 / 5).
  boltzmann_selection(5.0, 0.0, 2, 3, p, std::nullopt, std::nullopt, source);
  EXPECT_DOUBLE_EQ(p, kE);
  EXPECT_EQ(draws, 1);
}

TEST(Boltzmann, NoGenerationsIsAFailedCheck) {
  // A failed check ends the process, so the call runs in a child and the test reads its status and
  // standard error.
  const auto res = kvtest::run_child([] {
    double p = 0.0;
    boltzmann_selection(1.0, 0.0, 0, 0, p, 5.0, 0.05, [](float& u) { u = 0.5f; });
  });
  EXPECT_EQ(res.status, 2);
  EXPECT_NE(res.err.find("generation_max below 1"), std::string::npos) << res.err;
}

}  // namespace
