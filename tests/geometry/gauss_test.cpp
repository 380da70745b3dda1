// Gaussian tables, distributions, quadrature, Legendre polynomials and
// statistics. Expected numbers were worked out by hand or in a short Python
// run of the same steps.
#include "geometry/gauss.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/subprocess.hpp"

namespace {

// Allocates a weight table without filling it. Column 1 holds sizes and column 2 weights; further
// columns, where a test asks for them, must survive the calls.
kit::MatrixR8 table(int rows, int cols = 2) {
  kit::MatrixR8 m;
  m.allocate(rows, cols);
  return m;
}

TEST(MakeNormal, RowOrderSumsBitForBit) {
  kit::MatrixR8 g = table(3);
  // The expected numbers fit a standard deviation of 0.1 for a spread of 20 about mean 1, and a
  // step of 2 * 2 * 0.1 / 3 = 0.1333, so the sizes run from 0.8667 to 1.1333. EXPECT_EQ compares
  // every bit, so reordering the additions can break this test.
  math::make_normal(3, 1.0, 20.0, 2, g);
  EXPECT_EQ(g(1, 1), 0.8666666666666667);
  EXPECT_EQ(g(2, 1), 1.0);
  EXPECT_EQ(g(3, 1), 1.1333333333333333);
  EXPECT_EQ(g(1, 2), 0.22561011128405165);
  EXPECT_EQ(g(2, 2), 0.5487797774318965);
  EXPECT_EQ(g(3, 2), 0.22561011128405165);

  kit::MatrixR8 h = table(5, 3);  // a wider size-group table: columns 1 and 2
  // Here the deviation is 0.05 and the fourth argument 3 widens the range: the step is 2 * 3 *
  // 0.05 / 5 = 0.06, which puts the first size at 1 - 2 * 0.06 = 0.88.
  math::make_normal(5, 1.0, 10.0, 3, h);
  const double values[] = {0.8799999999999999, 0.9399999999999998, 0.9999999999999998, 1.0599999999999998,
                           1.1199999999999999};
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(h(i, 1), values[i - 1]) << i;
  EXPECT_EQ(h(3, 2), 0.47943831976943396);
  // Column 3 belongs to the caller and keeps the zero it had before the call.
  EXPECT_EQ(h(1, 3), 0.0);
}

TEST(MakeNormal, SumCoversEveryRowPassed) {
  kit::MatrixR8 g = table(4);
  g(4, 2) = 1.0;  // a row beyond n_points still enters the sum
  math::make_normal(3, 1.0, 20.0, 2, g);
  // The raw densities are 1.6401, 3.9894 and 1.6401; with the extra 1.0 they sum to 8.2696. Row 2
  // becomes 3.9894 / 8.2696 = 0.4824 and row 4 becomes 1 / 8.2696 = 0.1209.
  EXPECT_EQ(g(1, 2), 0.19832832605097675);
  EXPECT_EQ(g(2, 2), 0.4824188685925684);
  EXPECT_EQ(g(4, 2), 0.12092447930547798);
}

TEST(MakeNormal, SingleRowAndZeroSpread) {
  // Counts below two, negative ones included, share one result: the mean with the full weight,
  // written to row 1, so the table needs at least that row.
  for (int n : {1, 0, -4}) {
    kit::MatrixR8 g = table(1);
    math::make_normal(n, 2.5, 20.0, 3, g);
    EXPECT_EQ(g(1, 1), 2.5);
    EXPECT_EQ(g(1, 2), 1.0);
  }
  kit::MatrixR8 g = table(3);
  math::make_normal(3, 1.0, 0.0, 2, g);  // sigma 0: equal sizes, equal weights
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(g(i, 1), 1.0);
    EXPECT_EQ(g(i, 2), 1.0 / 3.0);
  }
}

TEST(PointNormal, DensityFromFloatDifferences) {
  // A density worked out wholly in double would be 3.98942280..., which differs from the eighth
  // digit on. The expected value therefore pins the single precision steps as well as the formula.
  EXPECT_EQ(math::point_normal(1.0f, 1.0f, 20.0f), 3.989422689059396);
  EXPECT_EQ(math::point_normal(1.5f, 1.0f, 20.0f), 1.4867200257408345e-05);
}

TEST(AngleDistributions, UniformAndGaussianTables) {
  kit::MatrixR8 w;
  // Four intervals make five points, 20 / 4 = 5 apart. Each weight is 1 / 4, so the five rows add
  // up to 1.25 and not to 1.
  math::calculeuniformdistr(-10, 10, 4, w);
  ASSERT_EQ(w.rows(), 5);
  const double xs[] = {-10, -5, 0, 5, 10};
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(w(i, 1), xs[i - 1]);
    EXPECT_EQ(w(i, 2), 0.25);
  }
  kit::MatrixR8 g;
  // Kind 1 selects the Gaussian table. Unlike the uniform weights these are normalised over the
  // rows: exp(-0.5) = 0.6065 at both ends and 1 in the middle sum to 2.2131, which gives 0.2741
  // and 0.4519.
  math::getdistribution(1, -1, 1, 2, g, 0.0, 1.0);
  ASSERT_EQ(g.rows(), 3);
  EXPECT_EQ(g(1, 1), -1.0);
  EXPECT_EQ(g(1, 2), 0.27406861906119695);
  EXPECT_EQ(g(2, 2), 0.451862761877606);
  EXPECT_EQ(g(3, 1), 1.0);
  // Fewer than two points: row 1 computed, the other row (0, 0).
  math::calculenormaldistr(-1, 1, 1, 0.5, 1.0, g);
  ASSERT_EQ(g.rows(), 2);
  EXPECT_EQ(g(1, 1), 0.5);
  EXPECT_EQ(g(1, 2), 1.0);
  EXPECT_EQ(g(2, 1), 0.0);
  EXPECT_EQ(g(2, 2), 0.0);
  // With one interval the uniform table puts the start of the range in row 1, whereas the normal
  // table above puts the mean there.
  math::calculeuniformdistr(-3, 1, 1, w);
  EXPECT_EQ(w(1, 1), -3.0);
  EXPECT_EQ(w(2, 2), 0.0);
  // Any other kind leaves the table as it was.
  math::getdistribution(3, -1, 1, 8, w, 0.0, 1.0);
  // Two rows are left from the previous call; the 8 intervals requested must not cause a new
  // allocation.
  EXPECT_EQ(w.rows(), 2);
  EXPECT_EQ(w(1, 1), -3.0);
}

TEST(Quadrature, GaussLegendre) {
  const kit::ArrayR4 params = kit::ArrayR4::of({2.0f});
  const float r = math::qgaus1d([](float x, const kit::ArrayR4&) { return x * x; }, 0.0f, 1.0f, params);
  // The result may miss 1/3 by at most one step of float at that value.
  EXPECT_LE(std::fabs(r - 1.0f / 3.0f), std::nextafter(1.0f / 3.0f, 1.0f) - 1.0f / 3.0f);
  // params pass through unchanged; xm + dx is evaluated before xm - dx.
  std::vector<float> seen;
  (void)math::qgaus1d(
      [&seen](float x, const kit::ArrayR4& p) {
        seen.push_back(x);
        return p(1);
      },
      -1.0f, 1.0f, params);
  // Ten calls are five pairs placed evenly about the midpoint. On [-1, 1] the midpoint is 0 and
  // the half width 1, so the arguments are the abscissae themselves.
  ASSERT_EQ(seen.size(), 10u);
  EXPECT_EQ(seen[0], 0.1488743389816312f);
  EXPECT_EQ(seen[1], -0.1488743389816312f);
  const float area = math::qgaus2d([](float x2, float x1, const kit::ArrayR4&) { return x2 * x1; }, 0.0f, 1.0f, 0.0f,
                                   2.0f, params);
  EXPECT_NEAR(area, 1.0f, 1e-6f);
  // The outer variable is the first argument.
  const float outer = math::qgaus2d([](float x2, float, const kit::ArrayR4&) { return x2; }, 0.0f, 2.0f, 0.0f, 1.0f,
                                    params);
  // The ranges tell the variables apart: x2 over [0, 2] times a width of 1 gives 2, while swapped
  // ranges would give 0.5 * 2 = 1.
  EXPECT_NEAR(outer, 2.0f, 1e-6f);
}

TEST(Quadrature, MidpointAndChebyshev) {
  std::vector<float> seen;
  const float r = math::integralret(
      [&seen](float x, int) {
        seen.push_back(x);
        return x;
      },
      0.0f, 1.0f, 0, 4);
  // Each sample is the middle of a strip 0.25 wide. The samples add up to 2 and 2 * 0.25 = 0.5;
  // all of these are exact in binary, so equality is fair.
  EXPECT_EQ(seen, (std::vector<float>{0.125f, 0.375f, 0.625f, 0.875f}));
  EXPECT_EQ(r, 0.5f);
  // The weight 1/sqrt((y - a)(b - y)) integrates to pi over [a, b].
  const float c = math::intquadgausschebyshev([](float) { return 1.0f; }, -2.0f, 5.0f, 16);
  EXPECT_NEAR(c, math::kPiR4, 4e-6f);
  const float cy = math::intquadgausschebyshev([](float y) { return y; }, 0.0f, 2.0f, 9);
  // For f(y) = y the integral is pi times the interval's midpoint, here 1.
  EXPECT_NEAR(cy, math::kPiR4, 4e-6f);
}

TEST(Legendre, Recurrence) {
  struct Case {
    int n;
    double x;
    double expected;
  };
  // By the recurrence P2(0.5) = (3 * 0.5 * 0.5 - 1) / 2 = -0.125 and P3(0.5) = (5 * 0.5 * -0.125 -
  // 2 * 0.5) / 3 = -0.4375. A negative order is treated like order 0.
  const Case cases[] = {{2, 0.5, -0.125}, {3, 0.5, -0.4375}, {0, 0.3, 1.0}, {-2, 0.3, 1.0}, {1, 0.3, 0.3},
                        {4, 1.0, 1.0}};
  for (const auto& c : cases) EXPECT_EQ(math::polynomiallegendre(c.n, c.x), c.expected) << c.n;
}

TEST(SumsOfProducts, AllPairsAndSizeReport) {
  // Both forms return a square root. All pairs give (1 + 2) * (3 + 4) = 21, while matching
  // elements give 3 + 8 = 11.
  EXPECT_EQ(math::calculesumprodallarray(kit::ArrayR8::of({1, 2}), kit::ArrayR8::of({3, 4})), 4.58257569495584);
  EXPECT_EQ(math::calculesumprodarray(kit::ArrayR8::of({1, 2}), kit::ArrayR8::of({3, 4})), 3.3166247903554);
  EXPECT_EQ(math::calculesumprodallarray(kit::ArrayR8::of({}), kit::ArrayR8::of({})), 0.0);
  auto r = kvtest::run_child([] {
    const double v = math::calculesumprodallarray(kit::ArrayR8::of({1, 2}), kit::ArrayR8::of({3, 4, 5}));
    // The size report does not stop the calculation: every element still counts, and (1 + 2) * (3
    // + 4 + 5) = 36 has the root 6. The exit status carries the check out of the child.
    std::exit(v == 6.0 ? 0 : 9);
  });
  EXPECT_EQ(r.status, 0);
  const std::string r70 = kvtest::rule70();
  EXPECT_EQ(r.out, r70 + "\n \n *** ERROR: array (variable) not same size. *** Name: calculeSumProdAllArray\n \n" +
                       r70 + "\n");
  auto r2 = kvtest::run_child([] {
    (void)math::calculesumprodarray(kit::ArrayR8::of({1, 2}), kit::ArrayR8::of({3, 4, 5}));
  });
  EXPECT_EQ(r2.status, 0);
  EXPECT_NE(r2.out.find("*** Name: calculeSumProdArray\n"), std::string::npos);
}

TEST(Statistics, MeanAndSampleDeviation) {
  double mean = 0, sd = 0;
  math::calcule_mean_std_r8(kit::ArrayR8::of({1, 2, 3, 4}), mean, sd);
  EXPECT_EQ(mean, 2.5);
  // The squared deviations sum to 5 and are divided by n - 1 = 3, not by 4.
  EXPECT_EQ(sd, 1.2909944487358056);
  float m4 = 0, s4 = 0;
  math::calcule_mean_std_r4(kit::ArrayR4::of({1, 2, 3, 4}), m4, s4);
  EXPECT_EQ(m4, 2.5f);
  EXPECT_EQ(s4, std::sqrt(5.0f / 3.0f));
}

}  // namespace
