// Gauss-Jordan elimination, covariance spreading and the Levenberg-Marquardt
// fit: hand-worked systems, the calling protocol, the stops, and agreement
// with numpy and scipy (least_squares_reference.py).
#include "minimiser/least_squares.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "support/least_squares_reference.hpp"
#include "support/subprocess.hpp"

namespace {

using namespace nrecipes01;
using nrutil::MatrixView;

// A single-precision matrix from its rows.
kit::MatrixR4 rows_of(const std::vector<std::vector<float>>& rows, int32_t cols = -1) {
  // A negative cols takes the width from the first row. Every row must have at least that many
  // values, since the fill below indexes them unchecked.
  kit::MatrixR4 m;
  const int32_t n = static_cast<int32_t>(rows.size());
  m.allocate(n, cols >= 0 ? cols : (n > 0 ? static_cast<int32_t>(rows[0].size()) : 0));
  for (int32_t i = 1; i <= m.rows(); ++i)
    for (int32_t j = 1; j <= m.cols(); ++j) m(i, j) = rows[static_cast<size_t>(i - 1)][static_cast<size_t>(j - 1)];
  return m;
}

// ---- Gauss-Jordan -----------------------------------------------------------

TEST(GaussJordan, HandWorkedSystems) {
  // The expected values follow by hand. For ((2, 1), (1, 3)) the determinant is 5 and the inverse
  // is ((3, -1), (-1, 2)) / 5; with the right-hand side (3, 5) this gives 0.6 * 3 - 0.2 * 5 = 0.8
  // and -0.2 * 3 + 0.4 * 5 = 1.4.
  const struct {
    const char* what;
    std::vector<std::vector<float>> a, b;
    int32_t b_cols;
    std::vector<std::vector<double>> inverse, solution;
  } cases[] = {
      {"pivot off the diagonal, rows exchanged", {{1, 3}, {3, 1}}, {{4}, {4}}, 1,
       {{-0.125, 0.375}, {0.375, -0.125}}, {{1}, {1}}},
      {"pivot on the diagonal", {{2, 1}, {1, 3}}, {{3}, {5}}, 1, {{0.6, -0.2}, {-0.2, 0.4}}, {{0.8}, {1.4}}},
      {"one by one", {{4}}, {{2}}, 1, {{0.25}}, {{0.5}}},
      {"no right-hand side", {{2, 1}, {1, 3}}, {{}, {}}, 0, {{0.6, -0.2}, {-0.2, 0.4}}, {{}, {}}},
  };
  for (const auto& c : cases) {
    kit::MatrixR4 a = rows_of(c.a);
    kit::MatrixR4 b = rows_of(c.b, c.b_cols);
    // Both arguments are overwritten: a becomes its inverse and b the solution. With a b of no
    // columns the call only inverts.
    gaussj(MatrixView<float>(a), MatrixView<float>(b));
    for (int32_t i = 1; i <= a.rows(); ++i) {
      for (int32_t j = 1; j <= a.cols(); ++j)
        EXPECT_NEAR(a(i, j), c.inverse[static_cast<size_t>(i - 1)][static_cast<size_t>(j - 1)], 1e-6)
            << c.what << " inverse " << i << "," << j;
      for (int32_t j = 1; j <= b.cols(); ++j)
        EXPECT_NEAR(b(i, j), c.solution[static_cast<size_t>(i - 1)][static_cast<size_t>(j - 1)], 1e-6)
            << c.what << " solution " << i << "," << j;
    }
  }
}

TEST(GaussJordan, SingularMatricesStop) {
  // In the first matrix row 2 is twice row 1, so the elimination with pivot 4 leaves 1 - 2 * 2 / 4
  // = 0 and no second pivot. The zero matrix lacks even the first one.
  const std::vector<std::vector<std::vector<float>>> singular = {{{1, 2}, {2, 4}}, {{0, 0}, {0, 0}}};
  for (const auto& rows : singular) {
    const auto res = kvtest::run_child([&] {
      kit::MatrixR4 a = rows_of(rows);
      kit::MatrixR4 b = rows_of({{1}, {1}});
      gaussj(MatrixView<float>(a), MatrixView<float>(b));
    });
    EXPECT_EQ(res.status, 1);
    EXPECT_EQ(res.out, " nrerror: gaussj: singular matrix (2)\n");
    EXPECT_EQ(res.err, "STOP program terminated by nrerror\n");
  }
  const auto sizes = kvtest::run_child([] {
    kit::MatrixR4 a = rows_of({{1, 2}, {2, 5}});
    // Three rows on the right-hand side do not fit a matrix of two, which must be reported as a
    // size error and not as a singular matrix.
    kit::MatrixR4 b = rows_of({{1}, {1}, {1}});
    gaussj(MatrixView<float>(a), MatrixView<float>(b));
  });
  EXPECT_EQ(sizes.out, " nrerror: an assert_eq failed with this tag:gaussj\n");
  EXPECT_EQ(sizes.err, "STOP program terminated by assert_eq3\n");
}

TEST(Covariance, SpreadByTheMask) {
  // The packed corner ((1, 2), (3, 4)) of parameters 1 and 3; the rest holds 9.
  const auto packed = [] { return rows_of({{1, 2, 9}, {3, 4, 9}, {9, 9, 9}}); };
  const struct {
    const char* what;
    // With T F T the two free parameters are 1 and 3, so packed element (1, 2) moves to (1, 3) and
    // (2, 2) to (3, 3). Row and column 2 become zero, and the nines outside the corner must
    // vanish.
    std::vector<bool> mask;
    std::vector<std::vector<float>> expected;
  } cases[] = {
      {"T F T", {true, false, true}, {{1, 0, 2}, {0, 0, 0}, {3, 0, 4}}},
      {"all free", {true, true, true}, {{1, 2, 9}, {3, 4, 9}, {9, 9, 9}}},
      {"all fixed", {false, false, false}, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
  };
  for (const auto& c : cases) {
    // covsrt works in place, so each case starts from a new copy.
    kit::MatrixR4 m = packed();
    kit::ArrayL mask;
    mask.allocate(3);
    for (int32_t j = 1; j <= 3; ++j) mask(j) = c.mask[static_cast<size_t>(j - 1)];
    covsrt(MatrixView<float>(m), mask);
    for (int32_t i = 1; i <= 3; ++i)
      for (int32_t j = 1; j <= 3; ++j)
        EXPECT_EQ(m(i, j), c.expected[static_cast<size_t>(i - 1)][static_cast<size_t>(j - 1)]) << c.what;
  }
}

// ---- References -------------------------------------------------------------

const std::vector<double>& reference_values(const std::string& name) {
  const auto& all = kvtest::least_squares_reference();
  const auto it = all.find(name);
  if (it == all.end()) {
    // ADD_FAILURE records the failure and goes on, which a function returning a value needs; the
    // fatal ASSERT macros work only in void functions. Callers then see an empty vector and return
    // early.
    ADD_FAILURE() << "no reference value " << name << " from tests/minimiser/least_squares_reference.py";
    // The function returns a reference, so the empty vector has to outlive the call.
    static const std::vector<double> none;
    return none;
  }
  return it->second;
}

// The reference lists a matrix row by row. With two columns, element (3, 1) is at index 2 * 2 + 0
// = 4.
kit::MatrixR4 square_r4(const std::vector<double>& v, int32_t n, int32_t cols) {
  kit::MatrixR4 m;
  m.allocate(n, cols);
  for (int32_t i = 1; i <= n; ++i)
    for (int32_t j = 1; j <= cols; ++j) m(i, j) = static_cast<float>(v[static_cast<size_t>((i - 1) * cols + j - 1)]);
  return m;
}

// Every element within tol times the largest magnitude of the reference.
void expect_close(const kit::MatrixR4& got, const std::vector<double>& want, double tol, const std::string& what) {
  // The sizes are compared first because the loops index `want` by the shape of `got`.
  ASSERT_EQ(static_cast<size_t>(got.size()), want.size()) << what;
  // One scale serves the whole matrix: small elements carry rounding errors of the size of the
  // large ones, so a tolerance relative to each element would be too strict.
  double scale = 0.0;
  for (double w : want) scale = std::max(scale, std::fabs(w));
  for (int32_t i = 1; i <= got.rows(); ++i)
    for (int32_t j = 1; j <= got.cols(); ++j)
      EXPECT_NEAR(got(i, j), want[static_cast<size_t>((i - 1) * got.cols() + j - 1)], tol * scale)
          << what << " " << i << "," << j;
}

TEST(GaussJordan, AgreesWithNumpy) {
  for (const auto& [name, n] : {std::pair<std::string, int32_t>{"gauss3", 3}, {"gauss6", 6}}) {
    if (reference_values(name + "_a").empty()) return;
    kit::MatrixR4 a = square_r4(reference_values(name + "_a"), n, n);
    // Two right-hand sides are solved in one call, which also checks that the columns of b do not
    // mix.
    kit::MatrixR4 b = square_r4(reference_values(name + "_b"), n, 2);
    gaussj(MatrixView<float>(a), MatrixView<float>(b));
    expect_close(a, reference_values(name + "_inv"), 1e-5, name + " inverse");
    expect_close(b, reference_values(name + "_x"), 1e-5, name + " solution");
  }
}

// ---- Levenberg-Marquardt --------------------------------------------------

kit::ArrayR8 array_of(const std::vector<double>& v) {
  kit::ArrayR8 a;
  a.allocate(static_cast<int32_t>(v.size()));
  // The library arrays count from 1 and the vector from 0.
  for (size_t i = 0; i < v.size(); ++i) a(static_cast<int32_t>(i + 1)) = v[i];
  return a;
}

kit::ArrayL mask_of(std::vector<bool> v) {
  kit::ArrayL a;
  a.allocate(static_cast<int32_t>(v.size()));
  for (size_t i = 0; i < v.size(); ++i) a(static_cast<int32_t>(i + 1)) = v[i];
  return a;
}

// y = a1 exp(-a2 x) + a3.
void decay(const kit::ArrayR8& a, const kit::ArrayR8& x, kit::ArrayR8& ymod, kit::MatrixR8& dyda) {
  for (int32_t i = 1; i <= x.length(); ++i) {
    // The exponential is shared by the value and the derivatives: dy/da1 = e and dy/da2 = -a1 x e.
    // All three columns are filled even when the mask holds a parameter fixed.
    const double e = std::exp(-a(2) * x(i));
    ymod(i) = a(1) * e + a(3);
    dyda(i, 1) = e;
    dyda(i, 2) = -a(1) * x(i) * e;
    dyda(i, 3) = 1.0;
  }
}

// y = a1 + a2 x.
void line(const kit::ArrayR8& a, const kit::ArrayR8& x, kit::ArrayR8& ymod, kit::MatrixR8& dyda) {
  for (int32_t i = 1; i <= x.length(); ++i) {
    ymod(i) = a(1) + a(2) * x(i);
    dyda(i, 1) = 1.0;
    dyda(i, 2) = x(i);
  }
}

// One fit with everything that must survive between calls: the parameters, chi-square, the two
// matrices and alamda. The value of alamda steers the next call: negative starts a fit, positive
// continues it and zero finishes it.
struct Fit {
  kit::ArrayR8 x, y, sig, a;
  kit::ArrayL mask;
  kit::MatrixR4 covar, alpha;
  double chisq = 0.0;
  float alamda = -1.0f;
  Fit(kit::ArrayR8 x_, kit::ArrayR8 y_, kit::ArrayR8 sig_, kit::ArrayR8 a_, kit::ArrayL mask_)
      : x(std::move(x_)), y(std::move(y_)), sig(std::move(sig_)), a(std::move(a_)), mask(std::move(mask_)) {
    // The length is read from the member a, because the argument a_ has already been moved from.
    // Both matrices cover all parameters, fixed ones included.
    covar.allocate(a.length(), a.length());
    alpha.allocate(a.length(), a.length());
  }
  void step(const LeastSquaresModel& model, bool second = false) {
    (second ? mrqmin2 : mrqmin)(x, y, sig, covar, alpha, a, mask, chisq, alamda, model);
  }
  // Steps until alamda exceeds 1e6, then finishes.
  void run(const LeastSquaresModel& model, bool second = false) {
    alamda = -1.0f;
    // A refused step raises alamda tenfold and an accepted one lowers it tenfold. Past 1e6 many
    // steps in a row have been refused, which is taken as settled. The negated comparison keeps
    // looping on a NaN, and the count of 2000 bounds the loop.
    for (int k = 0; k < 2000 && !(alamda > 1e6f); ++k) step(model, second);
    ASSERT_GT(alamda, 1e6f) << "the fit did not settle";
    // The finishing call leaves the parameters alone and spreads covar and alpha over all
    // parameters, so covar is compared only after it.
    alamda = 0.0f;
    step(model, second);
  }
};

Fit decay_fit(std::vector<bool> mask) {
  // The third parameter starts at 0, so holding it fixed gives the pure two-parameter decay of the
  // second reference.
  return Fit(array_of(reference_values("lm_x")), array_of(reference_values("lm_y")), array_of(reference_values("lm_sig")), array_of({1.0, 1.0, 0.0}),
             mask_of(std::move(mask)));
}

TEST(LevenbergMarquardt, AgreesWithCurveFit) {
  // The missing reference has already been recorded as a failure; returning here avoids indexing
  // an empty vector.
  if (reference_values("lm_x").empty()) return;
  Fit all = decay_fit({true, true, true});
  all.run(decay);
  for (int32_t i = 1; i <= 3; ++i) EXPECT_NEAR(all.a(i), reference_values("lm3_a")[i - 1], 1e-5 * std::fabs(reference_values("lm3_a")[i - 1]));
  EXPECT_NEAR(all.chisq, reference_values("lm3_chisq")[0], 1e-6 * reference_values("lm3_chisq")[0]);
  const auto& cov3 = reference_values("lm3_cov");
  for (int32_t i = 1; i <= 3; ++i)
    for (int32_t j = 1; j <= 3; ++j) {
      const double w = cov3[static_cast<size_t>((i - 1) * 3 + j - 1)];
      // The covariance is kept in single precision and comes from a matrix inversion, so it gets a
      // wider tolerance than the parameters.
      EXPECT_NEAR(all.covar(i, j), w, 1e-4 * std::fabs(w)) << i << "," << j;
    }

  // a3 held at 0: the two-parameter fit, with row and column 3 zero.
  Fit two = decay_fit({true, true, false});
  two.run(decay);
  for (int32_t i = 1; i <= 2; ++i) EXPECT_NEAR(two.a(i), reference_values("lm2_a")[i - 1], 1e-5 * std::fabs(reference_values("lm2_a")[i - 1]));
  EXPECT_EQ(two.a(3), 0.0);
  EXPECT_NEAR(two.chisq, reference_values("lm2_chisq")[0], 1e-6 * reference_values("lm2_chisq")[0]);
  const auto& cov2 = reference_values("lm2_cov");
  for (int32_t i = 1; i <= 2; ++i)
    for (int32_t j = 1; j <= 2; ++j) {
      // This reference holds only the free parameters, so its rows are two values long although
      // covar is 3 by 3.
      const double w = cov2[static_cast<size_t>((i - 1) * 2 + j - 1)];
      EXPECT_NEAR(two.covar(i, j), w, 1e-4 * std::fabs(w)) << i << "," << j;
    }
  for (int32_t k = 1; k <= 3; ++k) {
    EXPECT_EQ(two.covar(3, k), 0.0f);
    EXPECT_EQ(two.covar(k, 3), 0.0f);
    // The finishing call spreads alpha by the mask just as it does covar.
    EXPECT_EQ(two.alpha(3, k), 0.0f);
    EXPECT_EQ(two.alpha(k, 3), 0.0f);
  }
}

TEST(LevenbergMarquardt, FirstStepSolvesTheDampedSystem) {
  if (reference_values("lm_x").empty()) return;
  Fit fit = decay_fit({true, true, true});
  fit.step(decay);
  // A fit starts with alamda 0.001, and an accepted step multiplies it by 0.1. The number is the
  // single-precision 1e-4 written out in double.
  ASSERT_EQ(static_cast<double>(fit.alamda), 0.00010000000474974513) << "the first step is taken";
  const double a0[] = {1.0, 1.0, 0.0};
  for (int32_t i = 1; i <= 3; ++i) {
    // The reference holds the change of each parameter and not its new value, so the start values
    // are subtracted first.
    const double want = reference_values("lm_step1")[i - 1];
    EXPECT_NEAR(fit.a(i) - a0[i - 1], want, 1e-5 * std::fabs(want)) << i;
  }
  // The fit is finished here so that it does not stay open in mrqmin after the test.
  fit.alamda = 0.0f;
  fit.step(decay);
}

// Points on y = 1 + 2x.
Fit line_fit(std::vector<double> a) {
  // A sigma of 0.5 gives every point the weight 1 / 0.25 = 4, which enters all the hand-worked
  // chi-squares and variances below.
  return Fit(array_of({0.0, 1.0, 2.0, 3.0}), array_of({1.0, 3.0, 5.0, 7.0}), array_of({0.5, 0.5, 0.5, 0.5}),
             array_of(std::move(a)), mask_of({true, true}));
}

TEST(LevenbergMarquardt, DampingFactorProtocol) {
  const struct {
    const char* what;
    // An accepted step leaves 0.001 * 0.1 and a refused one 0.001 * 10. In single precision the
    // second product is 0.010000000707805157, one step above 0.01f, so 0.01f would not compare
    // equal.
    float start;
    std::vector<double> a;
    double alamda_after;
  } cases[] = {
      {"-1, a step that lowers chi-square", -1.0f, {0.0, 0.0}, 0.00010000000474974513},
      {"-1000 starts alike", -1000.0f, {0.0, 0.0}, 0.00010000000474974513},
      {"a start at the optimum: an equal chi-square is refused", -1.0f, {1.0, 2.0}, 0.010000000707805157},
  };
  for (const auto& c : cases) {
    Fit fit = line_fit(c.a);
    fit.alamda = c.start;
    fit.step(line);
    EXPECT_EQ(static_cast<double>(fit.alamda), c.alamda_after) << c.what;
    fit.alamda = 0.0f;
    fit.step(line);
  }
  // A NaN chi-square at the trial is refused; chi-square returns to the
  // start's.
  int calls = 0;
  const LeastSquaresModel nan_trial = [&](const kit::ArrayR8& a, const kit::ArrayR8& x, kit::ArrayR8& ymod,
                                          kit::MatrixR8& dyda) {
    line(a, x, ymod, dyda);
    // The first call evaluates the model at the start parameters and the second at the trial, so
    // only the trial gets the NaN.
    if (++calls == 2) ymod(1) = std::numeric_limits<double>::quiet_NaN();
  };
  Fit fit = line_fit({0.0, 0.0});
  fit.step(nan_trial);
  EXPECT_EQ(static_cast<double>(fit.alamda), 0.010000000707805157);
  // At a = (0, 0) the residuals are the data 1, 3, 5 and 7, and the weight is 4: 4 * 84 = 336.
  EXPECT_EQ(fit.chisq, 4.0 * (1.0 + 9.0 + 25.0 + 49.0));
  EXPECT_EQ(fit.a(1), 0.0);
  EXPECT_EQ(fit.a(2), 0.0);
}

TEST(LevenbergMarquardt, FinishingCallChangesNoParameter) {
  Fit fit = line_fit({0.0, 0.0});
  fit.mask = mask_of({false, true});
  fit.step(line);
  // The values are kept before the finishing call, which must return exactly the same ones.
  const double a1 = fit.a(1), a2 = fit.a(2), chisq = fit.chisq;
  EXPECT_EQ(a1, 0.0) << "a fixed parameter never moves";
  // Negative zero compares equal to zero and is not below it, so it must finish the fit and not
  // start a new one.
  fit.alamda = -0.0f;  // -0 finishes
  fit.step(line);
  EXPECT_EQ(fit.a(1), a1);
  EXPECT_EQ(fit.a(2), a2);
  EXPECT_EQ(fit.chisq, chisq);
  EXPECT_EQ(fit.alamda, 0.0f);
  // Only a2 is free: its variance is 1 / sum(x^2 / sig^2) = 1 / 56.
  EXPECT_NEAR(fit.covar(2, 2), 1.0 / 56.0, 1e-7);
  EXPECT_EQ(fit.covar(1, 1), 0.0f);
  EXPECT_EQ(fit.covar(1, 2), 0.0f);
  // The sum is 4 * (0 + 1 + 4 + 9) = 56, without any damping factor on the diagonal. It was packed
  // at (1, 1) and is spread to (2, 2), the place of the free parameter.
  EXPECT_EQ(fit.alpha(2, 2), 56.0f);
  // The entry is free again: a new fit starts normally.
  fit.alamda = -1.0f;
  fit.step(line);
  EXPECT_EQ(static_cast<double>(fit.alamda), 0.00010000000474974513);
  fit.alamda = 0.0f;
  fit.step(line);
}

TEST(LevenbergMarquardt, TwoEntriesKeepTheirOwnFits) {
  if (reference_values("lm_x").empty()) return;
  // This uninterrupted fit supplies the values that the interrupted one must reproduce.
  Fit alone = decay_fit({true, true, true});
  alone.run(decay);

  // A decay fit through mrqmin, interrupted after three steps by a whole fit
  // through mrqmin2.
  Fit first = decay_fit({true, true, true});
  first.alamda = -1.0f;
  for (int k = 0; k < 3; ++k) first.step(decay);
  Fit other = line_fit({0.0, 0.0});
  other.run(line, true);
  // The loop is written out because run() would set alamda to -1 and start the fit afresh.
  for (int k = 0; k < 2000 && !(first.alamda > 1e6f); ++k) first.step(decay);
  first.alamda = 0.0f;
  first.step(decay);

  Fit other_alone = line_fit({0.0, 0.0});
  // The same line fit goes through mrqmin this time, so the comparison also shows that both
  // entries compute the same numbers.
  other_alone.run(line);
  // Equality is exact: the same steps in the same arithmetic give the same bits, and anything
  // leaking from the other fit would change them.
  for (int32_t i = 1; i <= 3; ++i) EXPECT_EQ(first.a(i), alone.a(i)) << i;
  EXPECT_EQ(first.chisq, alone.chisq);
  for (int32_t i = 1; i <= 3; ++i)
    for (int32_t j = 1; j <= 3; ++j) EXPECT_EQ(first.covar(i, j), alone.covar(i, j));
  for (int32_t i = 1; i <= 2; ++i) EXPECT_EQ(other.a(i), other_alone.a(i));
  EXPECT_EQ(other.chisq, other_alone.chisq);
}

TEST(LevenbergMarquardt, SizeChecksStop) {
  const struct {
    const char* what;
    // The first case has a short mask as well as a short sig. Its message names ndata, so the data
    // lengths are checked before the parameter count.
    std::vector<double> x, y, sig, a;
    std::vector<bool> mask;
    std::string out, err;
  } cases[] = {
      {"data of 5, 5 and 4 points", {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}, {1, 1, 1, 1}, {0, 0}, {true},
       " nrerror: an assert_eq failed with this tag:mrqmin: ndata\n", "STOP program terminated by assert_eq3\n"},
      {"a mask one short", {0, 1}, {0, 1}, {1, 1}, {0, 0}, {true},
       " nrerror: an assert_eq failed with this tag:mrqmin: ma\n", "STOP program terminated by assert_eqn\n"},
  };
  for (const auto& c : cases) {
    const auto res = kvtest::run_child([&] {
      kit::ArrayR8 a = array_of(c.a);
      kit::MatrixR4 covar, alpha;
      covar.allocate(2, 2);
      alpha.allocate(2, 2);
      double chisq = 0.0;
      float alamda = -1.0f;
      // The process ends inside this call, so the test reads only the status and the two output
      // streams.
      mrqmin(array_of(c.x), array_of(c.y), array_of(c.sig), covar, alpha, a, mask_of(c.mask), chisq, alamda, line);
    });
    EXPECT_EQ(res.status, 1) << c.what;
    EXPECT_EQ(res.out, c.out) << c.what;
    EXPECT_EQ(res.err, c.err) << c.what;
  }
  // A step with no fit started.
  const auto res = kvtest::run_child([] {
    Fit fit = line_fit({0.0, 0.0});
    // A positive alamda asks to continue a fit, but mrqmin2 holds none. This ends with status 2,
    // unlike the size errors above, which end with status 1.
    fit.alamda = 0.001f;
    fit.step(line, true);
  });
  EXPECT_EQ(res.status, 2) << res.err;
}

}  // namespace
