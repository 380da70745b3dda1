// The console dialogues, with piped answers.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "fitdriver/dialogues.hpp"
#include "fitdriver/support.hpp"
#include "runtime/console.hpp"
#include "support/subprocess.hpp"

namespace {

using kvtest::join_lines;
using kvtest::run_child;

// Compared byte for byte with what the child prints, so spelling, spacing and the empty line at
// the end are all part of the test.
const std::string kPhase =
    join_lines({" Escolha uma fase liquido Cristalina:", "1 - Isotropic  2 - Smetic  3 - Nematic  4 - Colesteric:", ""});
const std::string kOrder = join_lines({"Escolha o parametro de ordem (0.5 < S < 1.0):"});
const std::string kGeometry =
    join_lines({"Escolha uma geometria: 120 - Cylinder, 121 - Elipsoid or  122 - Cube/Paralelpiped:"});

// Stands for a question that is asked n times in a row because answers were refused.
std::string times(const std::string& s, int n) {
  std::string all;
  for (int i = 0; i < n; ++i) all += s;
  return all;
}

// Runs the dialogue in a child with the answers as its standard input, because a question left
// without a usable answer ends the process.
kvtest::ChildResult liquid_crystal(const std::string& answers) {
  return run_child(
      [] {
        cinterface::tmodelsimu s;
        // Starts at 5 so that the 0 printed afterwards shows that the dialogue itself resets the
        // distance.
        s.max_distance = 5.0;
        cinterface::readecranlcparameters(s);
        // Pushes out the prompts before printf writes, so that the two kinds of output keep their
        // order.
        kit::flush_out();
        std::printf("max_distance %g\n", s.max_distance);
      },
      answers);
}

TEST(Dialogues, LiquidCrystalSettings) {
  struct Case {
    const char* what;
    std::string answers;
    std::string out;
  };
  const std::string end = "max_distance 0\n";
  // An S without a decimal point is not read as a whole number: 75000000 is accepted and 1
  // refused, while 1.0 passes. In the second case 12, 123 and the empty line are refused and 3
  // accepted, which makes four phase questions; 0.5 itself is allowed, and only the first three
  // characters of 1215 count.
  const std::vector<Case> cases = {
      {"accepted at once", "3\n75000000\n121\n", kPhase + kOrder + kGeometry + end},
      {"phases 12, 123 and empty asked again; S of 1 asked again; geometry 1215 reads 121",
       "12\n123\n\n3\n1\n0.5\n1215\n", times(kPhase, 4) + times(kOrder, 2) + kGeometry + end},
      {"S of 1.0 accepted; geometry 119 asked again", "1\n1.0\n119\n122\n", kPhase + kOrder + times(kGeometry, 2) + end},
      {"S of 0.75 accepted", "4\n0.75\n120\n", kPhase + kOrder + kGeometry + end},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const kvtest::ChildResult r = liquid_crystal(c.answers);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.out);
  }
  // The answers stop after the phase, so the order question meets the end of the input. The
  // process ends there, and the max_distance line is missing from the output.
  const kvtest::ChildResult r = liquid_crystal("3\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "input error: no real answer to the order parameter question\n");
  EXPECT_EQ(r.out, kPhase + kOrder);
}

kvtest::ChildResult change_parameters(const std::string& answers) {
  return run_child(
      [] {
        kit::ArrayR8 value;
        value.allocate(3);
        value(1) = 1.5;
        value(2) = -2.0;
        value(3) = 0.25;
        kit::ArrayL mask;
        mask.allocate(3);
        // mask(2) is left as allocate made it, and the table shows F for it.
        mask(1) = true;
        mask(3) = true;
        // A value the dialogue would not produce, so the 0 at the end of each expected line proves
        // that n was written.
        int32_t n = -9;
        cinterface::changeparameters(value, mask, n);
        kit::flush_out();
        std::printf("%g %g %g %d %d %d %d\n", value(1), value(2), value(3), mask(1), mask(2), mask(3), n);
      },
      answers);
}

TEST(Dialogues, ChangeParameters) {
  // The count of three parameters appears in the question as a real number, 3.00000000.
  const std::string table = join_lines({" number  value    fix", "           1   1.5000000000000000      T",
                                        "           2  -2.0000000000000000      F",
                                        "           3  0.25000000000000000      T",
                                        " How many parameters you want to change or fix(no = 0 or yes values [1 ,   "
                                        "3.00000000     ]): "});
  // Kept apart from the texts that follow it, because a parameter number out of range repeats this
  // question alone.
  const std::string choose = " Choose the number of parameter to change or fix: \n";
  const std::string change = " The new values is: \n The param is free (= .true.) or fix (= .false.): \n";
  struct Case {
    const char* what;
    std::string answers;
    std::string out;
  };
  // In the last case parameter 3 first becomes 1 and free, then 4 and fixed, which leaves 1.5 -2 4
  // with masks 1 0 0. The leading answer says how many changes follow, and a refused number does
  // not use one up.
  const std::vector<Case> cases = {
      {"one change", "1\n2\n7.5\nF\n", table + choose + change + "1.5 7.5 0.25 1 0 1 0\n"},
      {"a number outside 1 to n is asked again", "1\n4\n2\n7.5\n.true.\n",
       table + choose + choose + change + "1.5 7.5 0.25 1 1 1 0\n"},
      {"no change", "0\n", table + "1.5 -2 0.25 1 0 1 0\n"},
      {"the same parameter twice, the last answer wins", "2\n3\n1\nT\n3\n4\nF\n",
       table + choose + change + choose + change + "1.5 -2 4 1 0 0 0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const kvtest::ChildResult r = change_parameters(c.answers);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.out);
  }
  // A word in place of the new value stops the program, whereas a parameter number out of range is
  // asked again.
  const kvtest::ChildResult r = change_parameters("1\n2\nseven\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "input error: no real answer to the new value question\n");
}

// The curve with x_s (0.01, 1, 2, 3), y_s 10 x_s... as given, both sets alike.
void curve(fitdata::tdata& d, std::vector<double> xs) {
  const int32_t n = static_cast<int32_t>(xs.size());
  // ymod is allocated with the rest but not filled; the interval test looks only at its length.
  for (kit::ArrayR8* a : {&d.x, &d.y, &d.std, &d.ymod, &d.x_s, &d.y_s, &d.std_s}) a->allocate(n);
  d.n_data = d.n_data_s = n;
  for (int32_t i = 1; i <= n; ++i) {
    d.x(i) = d.x_s(i) = xs[static_cast<size_t>(i - 1)];
    // y and std carry the original position, so 2/30/3 in the output is point 3 even after the set
    // has been cut.
    d.y(i) = d.y_s(i) = 10.0 * i;
    d.std(i) = d.std_s(i) = i;
  }
}

kvtest::ChildResult fit_interval(const std::string& answers, std::vector<double> xs = {0.01, 1.0, 2.0, 3.0},
                                 bool empty_second = false) {
  return run_child(
      [xs, empty_second] {
        fitdata::tdata d;
        curve(d, xs);
        // Only the count goes to 0 while the arrays keep their points, so the dialogue has to
        // judge emptiness by the count.
        if (empty_second) d.n_data_s = 0;
        cinterface::changefitinterval(d);
        kit::flush_out();
        std::printf("n %d:", d.n_data);
        for (int32_t i = 1; i <= d.n_data; ++i) std::printf(" %g/%g/%g", d.x(i), d.y(i), d.std(i));
        // ymod must shrink with the fitted set, while the second set keeps its full count so that
        // a later choice can start from it.
        std::printf(" ymod %d s %d\n", d.ymod.length(), d.n_data_s);
      },
      answers);
}

TEST(Dialogues, ChangeFitInterval) {
  const std::string range = "(   1.0000000000000000E-002  -    3.0000000000000000      ) ";
  const std::string head = join_lines({" Last data range was " + range,
                                       " Would you like to change the data range " + range + "to fit (y, no)? "});
  struct Case {
    const char* what;
    std::string answers;
    std::string out;
  };
  // As a float 0.01 is slightly below the double 0.01 of the first point, so it is refused. A
  // value between points takes the earlier one: 1.5 starts at x = 1, and 2.2 ends at x = 2. Start
  // 2 with end 1 puts point 2 after point 3 and leaves nothing.
  const std::vector<Case> cases = {
      {"yes is not y", "yes\n", head + "n 4: 0.01/10/1 1/20/2 2/30/3 3/40/4 ymod 4 s 4\n"},
      {"0.01 lies below the first point in single precision; 1.5 takes the earlier point", "Y\n0.01\n1.5\n3\n",
       head + join_lines({" Choose the INITIAL value: ", " Choose again, the initial value: ", " Choose the END  value: "}) +
           "n 3: 1/20/2 2/30/3 3/40/4 ymod 3 s 4\n"},
      {"an end value beyond the range is asked again; one point", "y\n2\n3.5\n2.2\n",
       head + join_lines({" Choose the INITIAL value: ", " Choose the END  value: ", " Choose again, the END value: "}) +
           "n 1: 2/30/3 ymod 1 s 4\n"},
      {"an end before the start gives an empty set", "Y\n2\n1\n",
       head + join_lines({" Choose the INITIAL value: ", " Choose the END  value: "}) + "n 0: ymod 0 s 4\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const kvtest::ChildResult r = fit_interval(c.answers);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.out);
  }
}

TEST(Dialogues, RefusedCurves) {
  {
    // No prompt appears in the expected output: the curve is checked before the first question,
    // and it comes out unchanged.
    const kvtest::ChildResult r = fit_interval("Y\n", {0.01, 1.0, 2.0}, true);
    EXPECT_EQ(r.out, fittest::variable_frame("data range: empty curve - changeFitInterval") +
                         "n 3: 0.01/10/1 1/20/2 2/30/3 ymod 3 s 0\n");
  }
  {
    // The drop from 3 to 2 breaks the ascending order that the search for the interval ends needs.
    const kvtest::ChildResult r = fit_interval("Y\n", {1.0, 3.0, 2.0});
    EXPECT_EQ(r.out, fittest::variable_frame("data range: abscissae not ascending - changeFitInterval") +
                         "n 3: 1/10/1 3/20/2 2/30/3 ymod 3 s 3\n");
  }
}

}  // namespace
