// Copies between the parameter sets, steps from the cache and the fit
// callbacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "fitdriver/callbacks.hpp"
#include "fitdriver/copies.hpp"
#include "fitdriver/support.hpp"
#include "minimiser/least_squares.hpp"
#include "runtime/text.hpp"
#include "support/least_squares_reference.hpp"
#include "support/subprocess.hpp"

namespace {

using cinterface::tmodelsimu;
using fittest::captured;

// Allocates exactly v.size() elements before writing through data(), so an empty vector gives an
// allocated array of length 0. Kit arrays count from 1: v[0] is read back as a(1).
kit::ArrayR8 to_array(const std::vector<double>& v) {
  kit::ArrayR8 a;
  a.allocate(static_cast<int32_t>(v.size()));
  std::copy(v.begin(), v.end(), a.data());
  return a;
}

// A run record whose three sets hold n parameters: working values 1, 2, ...,
// stored 10, 20, ..., cached 100, 200, ...; names and masks on the cache.
void shelf(tmodelsimu& s, int32_t n) {
  // Gives all three sets the same length, which the whole-set copies need; cases that want unequal
  // sets reallocate one of them afterwards.
  for (cinterface::ArrayParams* set : {&s.params, &s.store_params, &s.cache_params}) set->allocate(n);
  for (int32_t k = 1; k <= n; ++k) {
    // The factors 1, 10 and 100 let a value tell both its set and its position: with n = 3 a 200
    // can only come from cached element 2.
    s.params(k).value = k;
    s.store_params(k).value = 10.0 * k;
    s.cache_params(k).value = 100.0 * k;
    s.cache_params(k).cname = "cached" + std::to_string(k);
    // Odd positions are true, so n = 3 gives true, false, true, and the tests can look at a kept
    // true in element 1 and a kept false in element 2.
    s.cache_params(k).mask = k % 2 == 1;
  }
}

// Takes the values alone, in order, so that a whole set compares in one line; names and masks have
// to be checked separately.
std::vector<double> values(const cinterface::ArrayParams& set) {
  std::vector<double> v;
  for (int32_t k = 1; k <= set.length(); ++k) v.push_back(set(k).value);
  return v;
}

TEST(ParameterCopies, WholeSetsByPosition) {
  struct Case {
    const char* what;
    void (*copy)(tmodelsimu&);
    // What every set must hold after the copy, not just the target, so a copy that also writes its
    // source or the third set fails.
    std::vector<double> params, store, cache;
  };
  // In each name the source stands before "down" and the target after it: storedowncache puts the
  // stored 10, 20, 30 into the cache and leaves the working 1, 2, 3 alone.
  const std::vector<Case> cases = {
      {"paramdownstore", cinterface::paramdownstore, {1, 2, 3}, {1, 2, 3}, {100, 200, 300}},
      {"cachedownstore", cinterface::cachedownstore, {1, 2, 3}, {100, 200, 300}, {100, 200, 300}},
      {"storedowncache", cinterface::storedowncache, {1, 2, 3}, {10, 20, 30}, {10, 20, 30}},
      {"cachedownparams", cinterface::cachedownparams, {100, 200, 300}, {10, 20, 30}, {100, 200, 300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh record for each case, since a copy destroys the values the next one would start
    // from.
    tmodelsimu s;
    shelf(s, 3);
    c.copy(s);
    EXPECT_EQ(values(s.params), c.params);
    EXPECT_EQ(values(s.store_params), c.store);
    EXPECT_EQ(values(s.cache_params), c.cache);
    // This matters most for storedowncache, the one case that writes the cache: only the numbers
    // may move, although the stored set was given no names or masks.
    EXPECT_EQ(s.cache_params(2).cname, "cached2") << "names stay";
    EXPECT_FALSE(s.cache_params(2).mask) << "masks stay";
  }
  // A round trip through the stored set leaves the cache as it was.
  tmodelsimu s;
    shelf(s, 3);
  // A mark that the first copy must overwrite. If cachedownstore missed element 1, storedowncache
  // would carry the -5 into the cache and the comparison below would fail.
  s.store_params(1).value = -5.0;
  cinterface::cachedownstore(s);
  cinterface::storedowncache(s);
  EXPECT_EQ(values(s.cache_params), (std::vector<double>{100, 200, 300}));
  EXPECT_EQ(s.cache_params(1).cname, "cached1");
  EXPECT_TRUE(s.cache_params(1).mask);
  // Two empty sets copy nothing.
  tmodelsimu e;
    // Length 0 is still an allocated set, so the copy passes its checks, unlike the released set
    // in FailedChecksChangeNothing.
    shelf(e, 0);
  cinterface::paramdownstore(e);
  EXPECT_EQ(e.store_params.length(), 0);
}

TEST(ParameterCopies, StepsFromTheCache) {
  tmodelsimu s;
    shelf(s, 3);
  // The step is a float widened to double, so the sum uses 0.10000000149011612 and not 0.1; at 200
  // a double tells the two apart, and the comparison is exact.
  cinterface::cacheaddparams(s, 0.1f, 2);
  EXPECT_EQ(s.params(2).value, 200.0 + 0.10000000149011612);
  // The working value is set to cache plus step, not increased by the step: working element 2
  // would otherwise reach about 200.2 here.
  cinterface::cacheaddparams(s, 0.1f, 2);
  EXPECT_EQ(s.params(2).value, 200.0 + 0.10000000149011612) << "a second call gives the same";
  // A step of 0 amounts to copying one cached value: working element 3 goes from 3 to 300.
  cinterface::cacheaddparams(s, 0.0f, 3);
  EXPECT_EQ(s.params(3).value, 300.0);
  // Here the cache is both source and target, so calls add up: 100, 99.5, 99. The step -0.5 is
  // exact in binary, which allows the exact comparison.
  cinterface::cacheaddcache(s, -0.5f, 1);
  cinterface::cacheaddcache(s, -0.5f, 1);
  EXPECT_EQ(s.cache_params(1).value, 99.0) << "the cache moves twice";
  EXPECT_EQ(s.params(1).value, 1.0);
}

TEST(ParameterCopies, FailedChecksChangeNothing) {
  struct Case {
    const char* what;
    std::function<void(tmodelsimu&)> body;
  };
  const std::vector<Case> cases = {
      {"sets of 3 and 4 elements", [](tmodelsimu& s) {
         // The target is now one element longer than the source; the copy must refuse rather than
         // fill the first three.
         s.store_params.allocate(4);
         cinterface::paramdownstore(s);
       }},
      {"an unallocated target", [](tmodelsimu& s) {
         s.params.release();
         cinterface::cachedownparams(s);
       }},
      {"an index above the working set", [](tmodelsimu& s) {
         // Only the cache grows to 4, so reading cached element 4 is in range and the refusal has
         // to come from the working set of 3.
         s.cache_params.allocate(4);
         cinterface::cacheaddparams(s, 1.0f, 4);
       }},
      {"an index of 0 in the cache", [](tmodelsimu& s) { cinterface::cacheaddcache(s, 1.0f, 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A failed check ends the process, so each body runs in a child and the test looks at its exit
    // status.
    const kvtest::ChildResult r = kvtest::run_child([&] {
      tmodelsimu s;
    shelf(s, 3);
      c.body(s);
      // Reached only when the check did not fire.
      std::printf("copied\n");
    });
    // Status 2 marks the failed run-time check, and the empty output shows that "copied" was not
    // reached.
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
  }
}

TEST(ParameterCopies, RecordCopy) {
  for (int32_t n : {4, 5, 0, -2}) {
    SCOPED_TRACE(n);
    fitdata::tallparams in;
    fitdata::tallparams out;
    in.n_shapes = n;
    in.iindex = 7;
    in.sew = 3;
    in.q_max = 0.5;
    // Set in the source and still expected false in the target: this flag is not part of the copy.
    // The data file name, chi square and cached set are held back in the same way.
    in.make_out_sphere = true;
    in.file_data = "in.dat";
    in.chi_square = 2.0;
    in.params(2).value = 1.5;
    in.params(2).mask = true;
    // Value, mask and name of a parameter are copied but its uncertainty is not: the target must
    // keep its own 0.25 and not take this 9.
    in.params(2).uncertainty = 9.0;
    in.cache_params(1).value = 4.0;
    // The target gets values unlike the source's in the fields that must survive, so an unwanted
    // copy shows up.
    out.file_data = "out.dat";
    out.chi_square = 3.0;
    out.cache_params(1).value = 8.0;
    out.params(1).cname = "old name";
    out.params(2).uncertainty = 0.25;
    cinterface::copyparams(in, out);
    // An even count goes up by one and an odd one stays: 4 gives 5, 5 stays 5, 0 gives 1. For -2
    // the result is -1, so the step is upwards and not away from zero.
    const int32_t expected = n == 4 ? 5 : n == 5 ? 5 : n == 0 ? 1 : -1;
    EXPECT_EQ(out.n_shapes, expected);
    EXPECT_EQ(out.iindex, 7);
    EXPECT_EQ(out.sew, 3);
    EXPECT_EQ(out.q_max, 0.5);
    EXPECT_EQ(out.params(2).value, 1.5);
    EXPECT_TRUE(out.params(2).mask);
    EXPECT_EQ(out.params(1).cname, "") << "blank names are copied too";
    EXPECT_EQ(out.params(2).uncertainty, 0.25);
    EXPECT_FALSE(out.make_out_sphere);
    EXPECT_EQ(out.file_data, "out.dat");
    EXPECT_EQ(out.chi_square, 3.0);
    EXPECT_EQ(out.cache_params(1).value, 8.0);
  }
}

// The values each model call saw, to read the steps off.
struct Recorder {
  // One entry for each model call, in call order; the steps test relies on that order to find the
  // plus and minus curves.
  std::vector<std::vector<double>> calls;
  // The returned function holds a pointer to this recorder, so the recorder must stay in place and
  // outlive the model.
  fitdata::tcurvemodel model() {
    return [this](const kit::ArrayR8&, const kit::ArrayR8& p, kit::ArrayR8& curve) {
      std::vector<double> v;
      // Copies the numbers at the time of the call, so later changes to p do not alter what was
      // recorded.
      for (int32_t k = 1; k <= p.length(); ++k) v.push_back(p(k));
      calls.push_back(v);
      curve.fill(0.0);
    };
  }
};

TEST(FitCallbacks, StepsAreTenPercentInSinglePrecision) {
  const std::vector<double> a = {1.0, 3.0, 10.0, -1.0, 0.0};
  // The step is a tenth of the value, rounded to float as a product: 10 gives exactly 1.0, whereas
  // 10 times the widened 0.1f would be 1.0000000149. The sign follows the parameter, so for -1 the
  // plus curve lies lower, and 0 gives no step.
  const double steps[5] = {0.10000000149011612, 0.30000001192092896, 1.0, -0.10000000149011612, 0.0};
  Recorder rec;
  kit::ArrayR8 x = kit::ArrayR8::of({0.0, 1.0});
  kit::ArrayR8 p = to_array(a);
  kit::ArrayR8 yfit = kit::ArrayR8::of({0.0, 0.0});
  kit::MatrixR8 dyda;
  dyda.allocate(2, 5);
  fitdata::funcs(x, p, yfit, dyda, kit::ArrayL::of({true, true, true, true, true}), 0, 0, 0, rec.model());
  // The call at x, then the plus and minus curves of each parameter.
  ASSERT_EQ(rec.calls.size(), 11u);
  // Eleven calls are 1 + 2 * 5. The size is asserted first because the indices below would
  // otherwise run past the recorded calls.
  for (int32_t i = 0; i < 5; ++i) {
    std::vector<double> plus = a, minus = a;
    // Only element i differs from the start values, which also proves that the step of the
    // previous parameter was undone.
    plus[i] = a[i] + steps[i];
    minus[i] = a[i] - steps[i];
    // Call 0 is the unshifted curve; for i = 2 the pair is calls 5 and 6.
    EXPECT_EQ(rec.calls[1 + 2 * i], plus) << i;
    EXPECT_EQ(rec.calls[2 + 2 * i], minus) << i;
  }
}

TEST(FitCallbacks, DerivativeColumns) {
  // y = a1 + a2 x: the columns are 1 and x.
  const fitdata::tcurvemodel line = [](const kit::ArrayR8& x, const kit::ArrayR8& a, kit::ArrayR8& curve) {
    for (int32_t j = 1; j <= curve.length(); ++j) curve(j) = a(1) + a(2) * x(j);
  };
  kit::ArrayR8 x = kit::ArrayR8::of({0.5, 2.0, -3.0});
  kit::ArrayR8 p = kit::ArrayR8::of({1.5, 2.5});
  {
    kit::ArrayR8 yfit = kit::ArrayR8::of({9, 9, 9});
    kit::MatrixR8 dyda;
    dyda.allocate(3, 2);
    fitdata::funcs(x, p, yfit, dyda, kit::ArrayL::of({true, true}), 1, 2, 3, line);
    for (int32_t j = 1; j <= 3; ++j) {
      EXPECT_NEAR(yfit(j), 1.5 + 2.5 * x(j), 1e-12);
      EXPECT_NEAR(dyda(j, 1), 1.0, 1e-12);
      // A central difference is exact for a straight line apart from rounding, hence 1e-12. At x =
      // -3 with a2 = 2.5 and step 0.25 the curves are -6.75 and -5.25, and -1.5 / 0.5 gives -3.
      EXPECT_NEAR(dyda(j, 2), x(j), 1e-12);
    }
  }
  {
    // A fixed parameter gets a zero column.
    kit::ArrayR8 yfit = kit::ArrayR8::of({9, 9, 9});
    kit::MatrixR8 dyda;
    dyda.allocate(3, 2);
    // The 7 marks untouched elements: the column of the fixed parameter must be written as 0, not
    // merely skipped.
    dyda.fill(7.0);
    fitdata::funcs(x, p, yfit, dyda, kit::ArrayL::of({false, true}), 0, 0, 0, line);
    for (int32_t j = 1; j <= 3; ++j) {
      EXPECT_EQ(dyda(j, 1), 0.0);
      EXPECT_NEAR(dyda(j, 2), x(j), 1e-12);
    }
  }
  {
    // Without a model every column is 0 and yfit keeps its contents.
    kit::ArrayR8 yfit = kit::ArrayR8::of({9, 8, 7});
    kit::MatrixR8 dyda;
    // One row and one column more than the three points and two parameters need, to show where the
    // writing stops.
    dyda.allocate(4, 3);
    dyda.fill(7.0);
    fitdata::funcs(x, p, yfit, dyda, kit::ArrayL::of({true, false, true}), 0, 0, 0);
    EXPECT_EQ(yfit(1), 9.0);
    EXPECT_EQ(yfit(3), 7.0);
    for (int32_t j = 1; j <= 3; ++j)
      for (int32_t i = 1; i <= 2; ++i) EXPECT_EQ(dyda(j, i), 0.0);
    EXPECT_EQ(dyda(4, 1), 7.0) << "rows beyond m are not touched";
    EXPECT_EQ(dyda(1, 3), 7.0) << "columns beyond np are not touched";
  }
  {
    // m = 0 or np = 0: nothing is written.
    kit::ArrayR8 empty = kit::ArrayR8::of({});
    kit::ArrayR8 yfit = kit::ArrayR8::of({1.0});
    kit::MatrixR8 dyda;
    dyda.allocate(2, 2);
    dyda.fill(7.0);
    // A model is passed on purpose: without one funcs would write zeros, so the remaining 7s can
    // be put down to the empty sizes.
    const fitdata::tcurvemodel ones = [](const kit::ArrayR8&, const kit::ArrayR8&, kit::ArrayR8& curve) {
      curve.fill(1.0);
    };
    fitdata::funcs(x, empty, yfit, dyda, kit::ArrayL::of({true, true}), 0, 0, 0, ones);
    // x still has three points here, so it is the empty yfit that makes m 0.
    fitdata::funcs(x, p, empty, dyda, kit::ArrayL::of({true, true}), 0, 0, 0, ones);
    for (int32_t j = 1; j <= 2; ++j)
      for (int32_t i = 1; i <= 2; ++i) EXPECT_EQ(dyda(j, i), 7.0);
  }
  {
    // Index 0 shifts the abscissae: the column is the slope a2.
    kit::ArrayR8 y = kit::ArrayR8::of({0, 0, 0});
    // Moving x by 0.25 changes the line by 2.5 * 0.25; divided by the shift again this is 2.5 at
    // every point, whatever x is.
    fitdata::diffpolyhedra(x, p, 0, 0.25f, y, 0, 0, 0, line);
    for (int32_t j = 1; j <= 3; ++j) EXPECT_NEAR(y(j), 2.5, 1e-12);
  }
}

TEST(FitCallbacks, BadIndexOfTheDifferenceRoutine) {
  const kvtest::ChildResult r = kvtest::run_child([] {
    kit::ArrayR8 x = kit::ArrayR8::of({1.0});
    kit::ArrayR8 p = kit::ArrayR8::of({1.0, 2.0});
    kit::ArrayR8 y = kit::ArrayR8::of({0.0});
    // Index -1 ends the process, hence the child. No model is passed, and the index is refused all
    // the same.
    fitdata::diffpolyhedra(x, p, -1, 0.1f, y, 0, 0, 0);
  });
  EXPECT_EQ(r.out, "  Error bad definition of the parameters \n");
  EXPECT_EQ(r.status, 2);
  // Index 0 and 1..n print nothing.
  const std::string out = captured([] {
    kit::ArrayR8 x = kit::ArrayR8::of({1.0});
    kit::ArrayR8 p = kit::ArrayR8::of({1.0, 2.0});
    kit::ArrayR8 y = kit::ArrayR8::of({0.0});
    // With two parameters 0, 1 and 2 are the whole legal range; these calls return, so no child is
    // needed.
    for (int32_t k : {0, 1, 2}) fitdata::diffpolyhedra(x, p, k, 0.1f, y, 0, 0, 0);
  });
  EXPECT_EQ(out, "");
}

TEST(FitCallbacks, RunRecordPair) {
  kit::ArrayR8 x = kit::ArrayR8::of({1.0, 2.0});
  kit::ArrayR8 y = kit::ArrayR8::of({5.0, 6.0});
  // Its length, 3, bounds the index in the calls below, while its zeros do not show up in any
  // result.
  kit::ArrayR8 p3 = kit::ArrayR8::of({0.0, 0.0, 0.0});
  {
    tmodelsimu s;
    shelf(s, 3);
    s.cache_params(1).value = 2.0;
    // The steps start from the cached 2.0, and the working value is left at the minus step: 2.0 -
    // 0.5 = 1.5. Neither the cache nor y changes.
    cinterface::diffpolyhedra2(x, p3, 1, 0.5f, y, s);
    EXPECT_EQ(s.params(1).value, 1.5);
    EXPECT_EQ(values(s.params), (std::vector<double>{1.5, 2, 3}));
    EXPECT_EQ(values(s.cache_params), (std::vector<double>{2, 200, 300}));
    EXPECT_EQ(y(1), 5.0);
    cinterface::diffpolyhedra2(x, p3, 0, 0.5f, y, s);
    EXPECT_EQ(values(s.params), (std::vector<double>{1.5, 2, 3}));
  }
  {
    tmodelsimu s;
    shelf(s, 4);
    // The record has a fourth parameter but p3 does not, so index 4 is refused. Unlike
    // diffpolyhedra this routine reports and returns, so the output can be captured in the same
    // process.
    std::string out = captured([&] { cinterface::diffpolyhedra2(x, p3, 4, 0.5f, y, s); });
    EXPECT_EQ(out, fittest::variable_frame(" iindex, parameters_epsilon - diffPolyhedra2"));
    EXPECT_EQ(values(s.params), (std::vector<double>{1, 2, 3, 4})) << "nothing is stepped";
  }
  {
    // funcs2 restores the working values and leaves dyda and yfit alone.
    tmodelsimu s;
    shelf(s, 3);
    kit::ArrayR8 yfit = kit::ArrayR8::of({9.0, 8.0});
    kit::MatrixR8 dyda;
    dyda.allocate(2, 3);
    dyda.fill(7.0);
    cinterface::funcs2(x, p3, yfit, dyda, kit::ArrayL::of({true, false, true}), s);
    // The working set ends with the cached 100, 200, 300 and not with the 1, 2, 3 it held before
    // the call; the fixed second parameter is set as well.
    EXPECT_EQ(values(s.params), (std::vector<double>{100, 200, 300}));
    EXPECT_EQ(yfit(1), 9.0);
    EXPECT_EQ(dyda(2, 2), 7.0);
  }
}

TEST(FitCallbacks, DriveTheLevenbergMarquardtFit) {
  const auto& ref = kvtest::least_squares_reference();
  // Checked before the at() calls, which would throw on a missing name without saying where the
  // values come from.
  for (const char* name : {"lm_x", "lm_y", "lm_sig", "line_a"})
    ASSERT_TRUE(ref.count(name)) << "no reference value " << name << " from tests/minimiser/least_squares_reference.py";
  const kit::ArrayR8 x = to_array(ref.at("lm_x"));
  const kit::ArrayR8 y = to_array(ref.at("lm_y"));
  const kit::ArrayR8 sig = to_array(ref.at("lm_sig"));
  kit::ArrayR8 a = kit::ArrayR8::of({1.0, 1.0});
  const kit::ArrayL mask = kit::ArrayL::of({true, true});
  const fitdata::tcurvemodel line = [](const kit::ArrayR8& xs, const kit::ArrayR8& p, kit::ArrayR8& curve) {
    for (int32_t j = 1; j <= curve.length(); ++j) curve(j) = p(1) + p(2) * xs(j);
  };
  // Adapts the argument order: the minimiser passes parameters first, funcs takes the abscissae
  // first. It captures by reference, so mask and line must outlive the fit.
  const nrecipes01::LeastSquaresModel model = [&](const kit::ArrayR8& p, const kit::ArrayR8& xs,
                                                  kit::ArrayR8& ymod, kit::MatrixR8& dyda) {
    fitdata::funcs(xs, p, ymod, dyda, mask, 0, 0, 0, line);
  };
  kit::MatrixR4 covar, alpha;
  covar.allocate(2, 2);
  alpha.allocate(2, 2);
  double chisq = 0.0;
  // A negative alamda tells mrqmin to initialise itself on the first call; later calls depend on
  // the value it leaves here.
  float alamda = -1.0f;
  // alamda grows when a trial step is refused and shrinks when one is accepted, so a value above
  // 1e6 means no step improves the fit any more. Written with a negation, the condition also keeps
  // going on a NaN, and the assertion below then fails.
  for (int k = 0; k < 200 && !(alamda > 1e6f); ++k)
    nrecipes01::mrqmin(x, y, sig, covar, alpha, a, mask, chisq, alamda, model);
  ASSERT_GT(alamda, 1e6f) << "the fit did not settle";
  // A value of 0 asks mrqmin for its closing call, which works out the covariances from the
  // settled parameters.
  alamda = 0.0f;
  nrecipes01::mrqmin(x, y, sig, covar, alpha, a, mask, chisq, alamda, model);
  for (int32_t i = 1; i <= 2; ++i) {
    const double r = ref.at("line_a")[static_cast<size_t>(i - 1)];
    // The tolerance is relative to the reference value, as the derivatives come from differences
    // and the matrices are single precision.
    EXPECT_NEAR(a(i), r, 1e-6 * std::fabs(r)) << i;
  }
}

}  // namespace
