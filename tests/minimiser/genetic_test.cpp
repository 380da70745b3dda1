// The genetic search: its operators on scripted deviates, its first
// generation, its generation loop and its stop, on a stand-in coarse cage.
#include "minimiser/genetic.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "minimiser/support.hpp"
#include "random/ran_state1.hpp"
#include "runtime/format.hpp"
#include "runtime/text.hpp"
#include "support/generator_start.hpp"
#include "support/subprocess.hpp"

namespace {

using namespace nrecipes01;
using mintest::CoarseStandIn;
using mintest::Deviates;
using mintest::VectorDeviates;

// The digits are those of the single-precision 0.05f carried into double. A plain 4.75 would be
// off by about 1e-8 relative, far more than EXPECT_DOUBLE_EQ allows for the weights e and e^2.
constexpr double kT = 4.749999940395355;             // (1 - 0.05f) * 5
constexpr double kTLast = 0.028122478154613835;      // (1 - 0.05f)^101 * 5
// Five digits give the 32 levels 0 to 31, so there are 31 steps and level 31 is 3.0 itself.
constexpr double kStep = 3.0 / 31.0;                 // one level of [0, 3] in 5 digits
const kit::ArrayR8 kX = kit::ArrayR8::of({1.0});
const kit::ArrayR8 kY = kit::ArrayR8::of({0.0});
const kit::ArrayR8 kSig = kit::ArrayR8::of({0.5});

// n rows of `bits` digits; row p costs p and holds bit value f(p, b).
kit::MatrixR8 population(int32_t n, int32_t bits, const std::function<double(int32_t, int32_t)>& f) {
  kit::MatrixR8 m;
  // Two columns come before the digits: the cost, and the weight that sortbestparents writes into
  // column 2. Bit b therefore sits in column b + 2 throughout these tests.
  m.allocate(n, bits + 2);
  for (int32_t p = 1; p <= n; ++p) {
    m(p, 1) = p;
    for (int32_t b = 1; b <= bits; ++b) m(p, b + 2) = f(p, b);
  }
  return m;
}

// In this mask true marks a digit that a mutation may change; makemutation redraws positions whose
// entry is false, up to a limit.
kit::ArrayL all_bits(int32_t bits, bool free) {
  kit::ArrayL a;
  a.allocate(bits);
  a.fill(free);
  return a;
}

// ---- Operators ----------------------------------------------------------------

TEST(Operators, SelectionWeighsAndKeepsTheOrder) {
  // Generations 1 and 2 of 3 share one temperature and only the last one uses the far lower
  // kTLast, so both sides of the switch are covered.
  const struct {
    const char* what;
    int32_t g, g_max;
    double t;
  } cases[] = {{"generation 1 of 3", 1, 3, kT}, {"generation 2 of 3", 2, 3, kT}, {"the last generation", 3, 3, kTLast}};
  for (const auto& c : cases) {
    // Costs 0, T and 2T against a best of 0: weights 1, e and e^2.
    kit::MatrixR8 parents = population(3, 2, [](int32_t p, int32_t) { return p; });
    parents(1, 1) = 0.0;
    // The costs are multiples of the temperature of the case, which makes the expected weights the
    // same for all three cases: exp(T / T) = e and exp(2T / T) = e^2.
    parents(2, 1) = c.t;
    parents(3, 1) = 2.0 * c.t;
    sortbestparents(parents, 0.0, c.g, c.g_max, 1);
    EXPECT_EQ(parents(1, 2), 1.0) << c.what;
    EXPECT_DOUBLE_EQ(parents(2, 2), 2.718281828459045) << c.what;
    EXPECT_DOUBLE_EQ(parents(3, 2), 2.718281828459045 * 2.718281828459045) << c.what;
    // population() stored the row number as every digit, so column 3 tells which parent a row came
    // from and an exchange of rows would show here.
    for (int32_t p = 1; p <= 3; ++p) EXPECT_EQ(parents(p, 3), p) << c.what << ": row " << p << " stays";
  }
}

TEST(Operators, CrossoverKeepsTheEliteAndMixesNeighbours) {
  // Parents alternate all ones (odd rows) and all zeros (even rows); every
  // child draws 0.5 (parent c) for odd bits and 0.2 (parent c + 1) for even
  // ones. B = 19 leaves the mutation out.
  constexpr int32_t kBits = 19;
  // Neighbouring parents differ in every digit, so taking a digit from the wrong one of the two
  // always changes the child.
  kit::MatrixR8 parents = population(6, kBits, [](int32_t p, int32_t) { return p % 2 == 1 ? 1.0 : 0.0; });
  std::vector<float> lanes;
  // For child 1 this gives digit 1 at odd bits from parent 1 and digit 0 at even bits from parent
  // 2; for child 2 the pattern is reversed, from parents 2 and 3.
  for (int32_t b = 1; b <= kBits; ++b) lanes.push_back(b % 2 == 1 ? 0.5f : 0.2f);
  VectorDeviates vdev{{}, {lanes, lanes, lanes, lanes}};
  Deviates dev;
  kit::MatrixR8 offspring;
  generatenewpopulation(parents, 1.0, 1, 5, all_bits(kBits, true), 1, 1, offspring, dev.source(), vdev.source());
  ASSERT_EQ(offspring.rows(), 6);
  ASSERT_EQ(offspring.cols(), kBits + 2);
  EXPECT_EQ(vdev.calls, 4) << "one draw per child";
  EXPECT_EQ(vdev.drawn, 4 * kBits);
  EXPECT_EQ(dev.drawn, 0) << "19 bits: no mutation";
  for (int32_t b = 1; b <= kBits; ++b) {
    EXPECT_EQ(offspring(1, b + 2), 1.0) << "elite row 1, bit " << b;
    EXPECT_EQ(offspring(2, b + 2), 0.0) << "elite row 2, bit " << b;
    for (int32_t c = 1; c <= 4; ++c) {
      // Child c is stored in row c + 2, behind the two elite rows, and mixes parents c and c + 1.
      // The last child, in row 6, thus uses parents 4 and 5.
      const int32_t parent = b % 2 == 1 ? c : c + 1;
      EXPECT_EQ(offspring(c + 2, b + 2), parents(parent, b + 2)) << "child " << c << ", bit " << b;
    }
  }
  for (int32_t i = 1; i <= 6; ++i) {
    // The parents carry costs 1 to 6, so zeros here show that not even the elite rows keep their
    // old cost. The new rows have to be scored before they can be compared.
    EXPECT_EQ(offspring(i, 1), 0.0);
    EXPECT_EQ(offspring(i, 2), 0.0);
  }
}

TEST(Operators, TooManyChildrenIsAFailedCheck) {
  kit::MatrixR8 parents = population(6, 4, [](int32_t, int32_t) { return 0.0; });
  kit::MatrixR8 offspring = population(6, 4, [](int32_t, int32_t) { return 0.0; });
  // Two elite rows and four children fill the six rows; a fifth child would need row 7. The failed
  // check ends the process, so the call runs in a child and is recognised by its status 2.
  const auto res = kvtest::run_child([&] { makecrossover(parents, 1, offspring, 5); });
  EXPECT_EQ(res.status, 2) << res.err;
}

TEST(Operators, MutationsPerRow) {
  // u = 0.5 picks column floor(B / 2) + 3, bit B / 2 + 1, every time: two
  // mutations of a row (B = 40) put it back.
  const struct {
    // The cases fit B / 20 mutations per row in integer division: 19 digits give 0, 20 give 1 and
    // 40 give 2. With one draw each for six rows that makes 0, 6 and 12 draws.
    int32_t bits;
    int64_t draws;
    int32_t hits;
  } cases[] = {{19, 0, 0}, {20, 6, 1}, {40, 12, 2}};
  for (const auto& c : cases) {
    kit::MatrixR8 rows = population(6, c.bits, [](int32_t, int32_t) { return 0.0; });
    // The script is empty, so every draw returns the fallback value 0.5.
    Deviates dev{{}, 0.5f};
    makemutation(rows, 1, all_bits(c.bits, true), std::nullopt, dev.source());
    EXPECT_EQ(dev.drawn, c.draws) << c.bits << " bits";
    for (int32_t p = 1; p <= 6; ++p) {
      for (int32_t b = 1; b <= c.bits; ++b) {
        // An odd number of hits leaves the digit flipped. For B = 20 the position is bit 11,
        // stored in column 13; for B = 40 bit 21 is flipped to 1 and back to 0.
        const double flipped = (c.hits % 2 == 1 && b == c.bits / 2 + 1) ? 1.0 : 0.0;
        EXPECT_EQ(rows(p, b + 2), flipped) << c.bits << " bits, row " << p << ", bit " << b;
      }
    }
  }
}

TEST(Operators, MutationWithoutAFreeBitTakesThe502ndDraw) {
  // 501 draws of 0.1 (bit 3) hit fixed bits; the 502nd, 0.95 (bit 20), is
  // taken unchecked.
  kit::MatrixR8 row = population(1, 20, [](int32_t, int32_t) { return 0.0; });
  // 0.95f lies slightly below 0.95. Its product with 20 is exactly 19 only after rounding to
  // single precision, which gives bit 20; worked out in double it would be cut to 18 and give bit
  // 19.
  Deviates dev{std::vector<float>(501, 0.1f), 0.95f};
  makemutation(row, 1, all_bits(20, false), std::nullopt, dev.source());
  // The limit on redraws is what lets the call return when the mask has no free digit at all.
  EXPECT_EQ(dev.drawn, 502);
  // Bit 3 must still be 0: a draw that lands on a fixed digit is dropped without a flip.
  for (int32_t b = 1; b <= 20; ++b) EXPECT_EQ(row(1, b + 2), b == 20 ? 1.0 : 0.0) << "bit " << b;
}

TEST(Operators, MutationOfOddDigits) {
  // Bit 11 of each row is hit once.
  const struct {
    // A digit counts as 0 when its magnitude is strictly below 1e-15 taken in single precision,
    // which is 1.0000000036274937e-15 in double. So 1e-15 still becomes 1, while the limit itself
    // stays. Values near neither 0 nor 1, such as 0.5 and -1, are left alone.
    double before, after;
  } cases[] = {{1.0, 0.0}, {0.0, 1.0}, {0.5, 0.5}, {1e-16, 1.0}, {1e-15, 1.0},
               {1.0000000036274937e-15, 1.0000000036274937e-15}, {-1.0, -1.0}};
  for (const auto& c : cases) {
    kit::MatrixR8 row = population(1, 20, [](int32_t, int32_t) { return 0.0; });
    // Column 13 is bit 11, the one that u = 0.5 selects among 20 digits. Twenty digits also mean
    // exactly one mutation, so the result is not flipped back.
    row(1, 13) = c.before;
    Deviates dev{{}, 0.5f};
    makemutation(row, 1, all_bits(20, true), std::nullopt, dev.source());
    EXPECT_EQ(row(1, 13), c.after) << c.before;
  }
}

TEST(Operators, UnknownSelectionKindLeavesTheOffspringZero) {
  // The parents are all ones, so any digit copied into the offspring would make the sum below
  // nonzero.
  kit::MatrixR8 parents = population(6, 20, [](int32_t, int32_t) { return 1.0; });
  const auto res = kvtest::run_child([&] {
    kit::MatrixR8 offspring;
    generatenewpopulation(parents, 1.0, 1, 5, all_bits(20, true), 2, 1, offspring);
    double sum = 0.0;
    // Magnitudes are summed so that values of opposite sign cannot cancel. A mutation would show
    // as well, since it turns a 0 into a 1.
    for (int64_t k = 0; k < offspring.size(); ++k) sum += std::fabs(offspring.data()[k]);
    kit::say(offspring.rows(), offspring.cols(), sum);
  });
  // Status 0 means that the unknown kind only prints its message; the call returns and the
  // offspring keeps its full 6 by 22 shape.
  ASSERT_EQ(res.status, 0) << res.err;
  const std::string r70 = kvtest::rule70();
  EXPECT_EQ(res.out, kvtest::join_lines({r70, " ",
                                         " *** ERROR: variable definition. *** Name: kind_selection - "
                                         "GenerateNewPopulation",
                                         " ", r70, kit::Line(6, 22, 0.0).str()}));
}

// ---- The search -------------------------------------------------------------

// One edge of [0, 3] at precision 1: four entries of 5 digits, B = 20, only
// the first free.
tparamadjust one_edge(double v11, double v12, double v13, double v14) {
  // The values may lie outside [0, 3]; the search clamps them when it turns the matrix into
  // digits, as 5.0 and -2.0 show in the first test.
  kit::MatrixR8 start = mintest::matrix(1, 4, 0.0);
  start(1, 1) = v11;
  start(1, 2) = v12;
  start(1, 3) = v13;
  start(1, 4) = v14;
  return mintest::coarse_record(start, 0.0, 3.0, 1);
}

// The level of v nearest to it on [0, 3] in 5 digits.
double level(double v) { return std::round(v / kStep) * kStep; }

TEST(Search, FirstGenerationIsSevenSeedsAndTheirMirrors) {
  kvtest::start_generator();
  tparamadjust r = one_edge(1.0, 5.0, -2.0, 2.9);
  ASSERT_EQ(r.n_bits_total, 20);
  // With no generations the run ends after the first 14 scores, so cage.scored holds the seeds and
  // their mirrors and nothing else.
  r.n_inter = 0;
  kvtest::TempDir dir;
  r.title_out = dir.file("ga.in");

  // The six random matrices the program's generator is about to give.
  float u = 0.0f;
  // This draw comes before the state is saved, so both the matrices drawn below and those of the
  // search continue from the point just after it.
  ran_state1::ran1_s(u);
  int32_t size = 0;
  // The length of the state is asked for first, because the array that receives it must be
  // allocated to that size.
  ran_state1::ran_seed(std::nullopt, &size);
  kit::ArrayI4 saved;
  saved.allocate(size);
  ran_state1::ran_seed(std::nullopt, nullptr, std::nullopt, saved.view());
  std::vector<kit::MatrixR8> random(6, mintest::matrix(1, 4, 0.0));
  for (auto& m : random) genericfunctions::makerandmatrixrestr8(m, r.rest_min, r.rest_max);
  // Putting the state back makes ag_ draw the same six matrices again. Without this it would
  // continue with later numbers and no random seed would match.
  ran_state1::ran_seed(std::nullopt, nullptr, nrutil::ConstView<int32_t>(saved));

  CoarseStandIn cage;
  // Scores are numbered from 1. Only the fifth is cheap, so the matrix taken over at the end can
  // be told from the first and the last one.
  cage.cost = [](const kit::MatrixR8&, int64_t k) { return k == 5 ? 0.5 : 10.0 + static_cast<double>(k); };
  ag_(kX, kY, kSig, cage, r);
  ASSERT_EQ(cage.scored.size(), 14u);
  // The start matrix clamped: (1.0, 3.0, 0.0, 2.9) at levels 10, 31, 0, 30.
  const double seed7[] = {10 * kStep, 3.0, 0.0, 30 * kStep};
  for (int32_t k = 1; k <= 7; ++k) {
    const kit::MatrixR8& row = cage.scored[static_cast<size_t>(k - 1)];
    // The mirrors are scored in reverse order: seed 1 is mirrored by score 14 and seed 7 by score
    // 8, hence index 14 - k from zero.
    const kit::MatrixR8& mirror = cage.scored[static_cast<size_t>(14 - k)];
    for (int32_t j = 1; j <= 4; ++j) {
      // The first six seeds are the random matrices moved to their nearest level, the seventh is
      // the start matrix. A free entry at level 10 is mirrored to level 21, because 3 - 30/31 =
      // 63/31.
      const double expected = k <= 6 ? level(random[static_cast<size_t>(k - 1)](1, j)) : seed7[j - 1];
      EXPECT_NEAR(row(1, j), expected, 1e-13) << "seed " << k << ", column " << j;
      // Only the free entry is mirrored: level 31 - k.
      EXPECT_NEAR(mirror(1, j), j == 1 ? 3.0 - expected : expected, 1e-13) << "mirror of seed " << k << ", " << j;
    }
  }
  // No generation: the cheapest of the 14 (score 5) is taken over, and the
  // file is not written.
  for (int32_t j = 1; j <= 4; ++j) EXPECT_EQ(r.params_ref_r8(1, j), cage.scored[4](1, j));
  EXPECT_FALSE(std::filesystem::exists(dir.file("ga.in")));
}

TEST(Search, ZeroGenerationsPrintNothing) {
  kvtest::start_generator();
  tparamadjust r = one_edge(1.0, 1.0, 1.0, 1.0);
  r.n_inter = 0;
  const auto res = kvtest::run_child([&] {
    CoarseStandIn cage;
    ag_(kX, kY, kSig, cage, r);
  });
  EXPECT_EQ(res.status, 0) << res.err;
  EXPECT_EQ(res.out, "");
}

// Runs the search in a child inside `dir` and returns its output; the last
// line holds the score count.
kvtest::ChildResult run_search(tparamadjust& r, const kvtest::TempDir& dir,
                               const std::function<double(const kit::MatrixR8&, int64_t)>& cost) {
  // The name is relative and the child runs inside `dir`, so the file lands in the temporary
  // directory of the test.
  r.title_out = kit::fixed("ga.in", 50);
  return kvtest::run_child(
      [&] {
        CoarseStandIn cage;
        cage.keep_scored = false;
        cage.cost = cost;
        ag_(kX, kY, kSig, cage, r);
        // The cage lives in the child, so its count can reach the test only through the printed
        // output.
        kit::say("scores", static_cast<int32_t>(cage.scores));
      },
      "", dir.path());
}

TEST(Search, GenerationsScoreSixEach) {
  kvtest::start_generator();
  for (int32_t g : {1, 3}) {
    tparamadjust r = one_edge(1.0, 1.0, 1.0, 1.0);
    r.n_inter = g;
    // The costs are never negative, so a threshold of -1 cannot end the run and all g generations
    // take place.
    r.fit_rest = -1.0;
    kvtest::TempDir dir;
    const auto res = run_search(r, dir, [](const kit::MatrixR8&, int64_t) { return 1.0; });
    ASSERT_EQ(res.status, 0) << res.err;
    const auto lines = kvtest::lines_of(res.out);
    // Each generation prints one line, and run_search adds the line with the count. For g = 3 that
    // is 4 lines and 14 + 18 = 32 scores.
    ASSERT_EQ(lines.size(), static_cast<size_t>(g + 1)) << res.out;
    EXPECT_EQ(lines.back(), kit::Line("scores", 14 + 6 * g).str());
    EXPECT_TRUE(std::filesystem::exists(dir.file("ga.in"))) << "written after every generation";
  }
}

TEST(Search, ProgressLineShowsTheBestBeforeAndTheCheapestOffspring) {
  kvtest::start_generator();
  tparamadjust r = one_edge(1.0, 1.0, 1.0, 1.0);
  r.n_inter = 1;
  r.fit_rest = -1.0;
  kvtest::TempDir dir;
  const auto res = run_search(r, dir, [](const kit::MatrixR8&, int64_t k) {
    // The first generation costs 14 down to 1, so its best is the last score. The offspring at 2.5
    // are worse, which keeps the two numbers on the line apart.
    return k <= 14 ? static_cast<double>(15 - k) : 2.5;
  });
  ASSERT_EQ(res.status, 0) << res.err;
  const auto lines = kvtest::lines_of(res.out);
  ASSERT_EQ(lines.size(), 2u) << res.out;
  EXPECT_EQ(lines[0], "           1   1.0000000000000000        2.5000000000000000     ");
}

TEST(Search, ThresholdAboveEveryCostStopsAfterOneGeneration) {
  kvtest::start_generator();
  tparamadjust r = one_edge(1.0, 1.0, 1.0, 1.0);
  r.n_inter = 5;
  r.fit_rest = 100.0;
  kvtest::TempDir dir;
  const auto res = run_search(r, dir, [](const kit::MatrixR8&, int64_t) { return 7.0; });
  ASSERT_EQ(res.status, 0) << res.err;
  const auto lines = kvtest::lines_of(res.out);
  ASSERT_EQ(lines.size(), 2u) << res.out;
  // 14 + 6 = 20 scores: the seeds at cost 7 are already below the threshold, yet one generation is
  // run before the search stops.
  EXPECT_EQ(lines[1], kit::Line("scores", 20).str());
}

TEST(Search, FindsAKnownGridLevelFromTheStartState) {
  // Cost (v(1,1) - 30/31)^2: zero exactly at level 10, which the threshold
  // 0.0 accepts.
  tparamadjust r = one_edge(0.0, 0.0, 0.0, 0.0);
  r.n_inter = 200;
  r.fit_rest = 0.0;
  kvtest::TempDir dir;
  r.title_out = kit::fixed("ga.in", 50);
  const auto res = kvtest::run_child(
      [&] {
        // The generator is started inside the child, so the path of the search does not depend on
        // draws made by earlier tests.
        kvtest::start_generator();
        CoarseStandIn cage;
        cage.keep_scored = false;
        cage.cost = [](const kit::MatrixR8& m, int64_t) {
          const double d = m(1, 1) - 10.0 * 3.0 / 31.0;
          return d * d;
        };
        ag_(kX, kY, kSig, cage, r);
        // The comparison is exact and made in the child, since the changes to r stay there.
        kit::say(r.params_ref_r8(1, 1) == 0.967741935483871 ? "exact" : "off");
      },
      "", dir.path());
  ASSERT_EQ(res.status, 0) << res.err;
  const auto lines = kvtest::lines_of(res.out);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_LT(lines.size() - 1, 200u) << "the threshold ends the run early";
  EXPECT_EQ(lines.back(), " exact");
  double previous = 1e300;
  // The last line is the verdict, so the loop stops one short of it.
  for (size_t k = 0; k + 1 < lines.size(); ++k) {
    std::istringstream in(lines[k]);
    int32_t g = 0;
    double best = 0.0, offspring = 0.0;
    in >> g >> best >> offspring;
    EXPECT_EQ(g, static_cast<int32_t>(k + 1));
    // The best cost may stand still from one generation to the next, but it must not rise.
    EXPECT_LE(best, previous) << "line " << k + 1;
    previous = best;
  }
}

TEST(CandidateList, ReadByHand) {
  tparamadjust r = one_edge(1.0, 1.0, 1.0, 1.0);
  kit::MatrixI4 bits;
  // The list is empty: no rows, or rows left zero.
  getbinparams(r, bits);
  EXPECT_EQ(bits.rows(), 0);
  EXPECT_EQ(bits.cols(), 20);
  // An index list sets the number of rows by its length, here 2, even though there is no node to
  // fill them.
  kit::ArrayI4 two = kit::ArrayI4::of({1, 1});
  getbinparams(r, bits, &two);
  ASSERT_EQ(bits.rows(), 2);

  // Head, then nodes 1 (digits 1 0 1 ...) and 2 (digits 0.9: truncated to 0).
  tlistparam head, first, second;
  // The head only anchors the list: it holds no digits and is not counted in n_list, so row 1
  // comes from the node after it.
  head.next = &first;
  first.prev = &head;
  first.next = &second;
  second.prev = &first;
  first.iindex = 1;
  second.iindex = 2;
  first.params_bin.allocate(20);
  second.params_bin.allocate(20);
  for (int32_t b = 1; b <= 20; ++b) {
    first.params_bin(b) = b % 2;
    second.params_bin(b) = 0.9;
  }
  r.list_param = &head;
  r.n_list = 2;
  getbinparams(r, bits);
  ASSERT_EQ(bits.rows(), 2);
  for (int32_t b = 1; b <= 20; ++b) {
    EXPECT_EQ(bits(1, b), b % 2);
    EXPECT_EQ(bits(2, b), 0);
  }
  // Index (1, 1): node 1 fills both rows.
  getbinparams(r, bits, &two);
  for (int32_t b = 1; b <= 20; ++b) EXPECT_EQ(bits(2, b), b % 2);
  // Index (2, 5): node 2 fills row 1, row 2 stays zero.
  kit::ArrayI4 other = kit::ArrayI4::of({2, 5});
  // Both nodes now hold ones, so a row filled from either of them by mistake for the absent index
  // 5 could not pass as zero.
  for (int32_t b = 1; b <= 20; ++b) first.params_bin(b) = 1.0;
  second.params_bin.fill(1.0);
  getbinparams(r, bits, &other);
  for (int32_t b = 1; b <= 20; ++b) {
    EXPECT_EQ(bits(1, b), 1);
    EXPECT_EQ(bits(2, b), 0);
  }
  r.list_param = nullptr;  // the nodes are the test's
}

}  // namespace
