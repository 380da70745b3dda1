// The three progress bars: exact standard output over whole loops.
#include <gtest/gtest.h>

#include <string>

#include "runtime/format.hpp"
#include "support/subprocess.hpp"
#include "util/progress.hpp"

namespace {

using namespace genericfunctions;

const std::string kHeader =
    " \n"
    " Please wait, program is working.\n"
    " 0---10---20---30---40---50---60---70---80---90---100\n";

std::string repeat(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

// Output of one loop of `steps` calls to progressbartest.
std::string loop_test(int steps) {
  return kvtest::run_child([steps] {
           for (int i = 1; i <= steps; ++i) progressbartest(i, steps);
         }).out;
}

TEST(Progress, TestBarWholeLoops) {
  const struct {
    int steps;
    int marks;
  } cases[] = {
      {100, 25},  // stride 4
      {10, 10},   // stride 1
      {7, 7},     // counted as 8, stride 1
      {1000, 25}, // stride 39: marks at 39 ... 975
      {1, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(loop_test(c.steps), kHeader + repeat(" >", c.marks)) << c.steps;
}

TEST(Progress, TestBarMarkSteps) {
  // 10 steps: the first mark comes right after the header.
  EXPECT_EQ(kvtest::run_child([] { progressbartest(1, 10); }).out, kHeader + " >");
  // 1000 steps: 975 is the last multiple of 39; 976..1000 print nothing.
  EXPECT_EQ(kvtest::run_child([] { progressbartest(975, 1000); }).out, " >");
  EXPECT_EQ(kvtest::run_child([] {
              for (int i = 976; i <= 1000; ++i) progressbartest(i, 1000);
              progressbartest(38, 1000);
            }).out,
            "");
  // Step 0 counts as step 1; a step beyond the number of steps prints nothing.
  EXPECT_EQ(kvtest::run_child([] { progressbartest(0, 100); }).out, kHeader);
  EXPECT_EQ(kvtest::run_child([] { progressbartest(104, 100); }).out, "");
}

TEST(Progress, NextLineContinuesTheMarks) {
  EXPECT_EQ(kvtest::run_child([] {
              progressbartest(4, 100);
              kit::say("done");
            }).out,
            " > done\n");
}

TEST(Progress, OtherForms) {
  EXPECT_EQ(kvtest::run_child([] {
              for (int i = 1; i <= 100; ++i) progress_barc(i, 100);
            }).out,
            "  0---10---20---30---40---50---60---70---80---90---100 \n\n" + repeat(" >", 25));
  EXPECT_EQ(kvtest::run_child([] {
              for (int i = 1; i <= 100; ++i) progress_bar(i, 100);
            }).out,
            "  0---10---20---30---40---50---60---70---80---90---100 (%)\n  " + repeat(">", 50));
  // Fewer steps than the scale has marks: stride 1, no division by zero.
  const kvtest::ChildResult barc = kvtest::run_child([] {
    for (int i = 1; i <= 10; ++i) progress_barc(i, 10);
  });
  EXPECT_EQ(barc.status, 0);
  EXPECT_EQ(barc.out, "  0---10---20---30---40---50---60---70---80---90---100 \n\n" + repeat(" >", 10));
  const kvtest::ChildResult bar = kvtest::run_child([] {
    for (int i = 1; i <= 10; ++i) progress_bar(i, 10);
  });
  EXPECT_EQ(bar.status, 0);
  EXPECT_EQ(bar.out, "  0---10---20---30---40---50---60---70---80---90---100 (%)\n  " + repeat(">", 10));
}

}  // namespace
