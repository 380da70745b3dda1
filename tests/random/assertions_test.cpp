// The fatal stop and the assertions: the failure line on standard output,
// the stop text on standard error and the exit status of an error stop.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "random/nrutil.hpp"
#include "runtime/format.hpp"
#include "support/subprocess.hpp"

namespace {

using namespace nrutil;

// A failed check ends the process, so every case runs in a child whose two output streams and exit
// status are compared. The failure line starts with nrerror for all routines; it is the stop text
// on standard error that names the routine that failed.
TEST(NrutilStops, FailureLineStopTextAndStatus) {
  // In the numbered assertions the last argument is the one that breaks the check, so a routine
  // that skipped it would return and fail the case. The assert_v case puts its false value in the
  // middle instead.
  const struct {
    const char* what;
    std::function<void()> body;
    std::string out;
    std::string err;
  } cases[] = {
      {"nrerror", [] { nrerror("x"); }, " nrerror: x\n", "STOP program terminated by nrerror\n"},
      {"nrerror, empty text", [] { nrerror(""); }, " nrerror: \n", "STOP program terminated by nrerror\n"},
      {"nrerror keeps trailing blanks", [] { nrerror("ab  "); }, " nrerror: ab  \n",
       "STOP program terminated by nrerror\n"},
      {"assert1", [] { assert1(false, "t"); }, " nrerror: an assertion failed with this tag:t\n",
       "STOP program terminated by assert1\n"},
      {"assert2", [] { assert2(true, false, "t"); }, " nrerror: an assertion failed with this tag:t\n",
       "STOP program terminated by assert2\n"},
      {"assert3", [] { assert3(true, true, false, "t"); }, " nrerror: an assertion failed with this tag:t\n",
       "STOP program terminated by assert3\n"},
      {"assert4", [] { assert4(true, true, true, false, "t"); },
       " nrerror: an assertion failed with this tag:t\n", "STOP program terminated by assert4\n"},
      {"assert_v", [] { assert_v({true, false, true}, "v"); }, " nrerror: an assertion failed with this tag:v\n",
       "STOP program terminated by assert_v\n"},
      {"assert_eq2", [] { assert_eq2(1, 2, "t"); }, " nrerror: an assert_eq failed with this tag:t\n",
       "STOP program terminated by assert_eq2\n"},
      {"assert_eq3", [] { assert_eq3(2, 2, 3, "t"); }, " nrerror: an assert_eq failed with this tag:t\n",
       "STOP program terminated by assert_eq3\n"},
      {"assert_eq4", [] { assert_eq4(4, 4, 4, 5, "t"); }, " nrerror: an assert_eq failed with this tag:t\n",
       "STOP program terminated by assert_eq4\n"},
      {"assert_eqn", [] { assert_eqn({4, 4, 7}, "put_diag_rv"); },
       " nrerror: an assert_eq failed with this tag:put_diag_rv\n", "STOP program terminated by assert_eqn\n"},
      {"assert_eqn keeps trailing blanks", [] { assert_eqn({1, 2}, "ab  "); },
       " nrerror: an assert_eq failed with this tag:ab  \n", "STOP program terminated by assert_eqn\n"},
  };
  for (const auto& c : cases) {
    const auto r = kvtest::run_child(c.body);
    EXPECT_EQ(r.out, c.out) << c.what;
    EXPECT_EQ(r.err, c.err) << c.what;
    // Status 1 marks a deliberate error stop, as opposed to the 2 of a failed run-time check in
    // the empty array test.
    EXPECT_EQ(r.status, 1) << c.what;
  }
}

// Silence is the result under test: a check that holds must write nothing and let the child finish
// with status 0. The equality checks also hand back the common value, which callers can use as the
// agreed size.
TEST(NrutilStops, PassingChecksReturnSilently) {
  const auto r = kvtest::run_child([] {
    // An allocated array of length 0 has no false element, so assert_v accepts it. The same length
    // is an error for assert_eqn, which needs a first element to return.
    const kit::ArrayL none = [] {
      kit::ArrayL a;
      a.allocate(0);
      return a;
    }();
    assert_v(none, "empty");
    assert_v({true, true}, "all true");
    assert1(true, "a");
    assert4(true, true, true, true, "a");
    // A wrong result is reported by printing, which makes the child's output differ from the empty
    // text expected below.
    if (assert_eq2(5, 5, "x") != 5) kit::say("assert_eq2 result wrong");
    if (assert_eq3(-3, -3, -3, "x") != -3) kit::say("assert_eq3 result wrong");
    if (assert_eq4(0, 0, 0, 0, "x") != 0) kit::say("assert_eq4 result wrong");
    // A single element has nothing to disagree with, so the check passes and returns it.
    if (assert_eqn({9}, "x") != 9) kit::say("assert_eqn result wrong");
    if (assert_eqn({6, 6, 6}, "x") != 6) kit::say("assert_eqn result wrong");
  });
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
}

// There is no common value to return for an empty array, so the call ends in the run-time check
// and not in nrerror: status 2, no failure line on standard output and the message on standard
// error.
TEST(NrutilStops, AssertEqnOnEmptyArrayIsAFailedCheck) {
  const auto r = kvtest::run_child([] {
    kit::ArrayI4 none;
    none.allocate(0);
    assert_eqn(none, "empty");
  });
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("run-time check failed"), std::string::npos) << r.err;
}

TEST(NrutilStops, AssertionsReadMatrixSections) {
  // A matrix row is a strided view: (1,1) (1,2) (1,3) of a 2 x 3 matrix.
  kit::MatrixI4 m;
  m.allocate(2, 3);
  m(1, 1) = 3, m(1, 2) = 3, m(1, 3) = 3;
  m(2, 1) = 1, m(2, 2) = 2, m(2, 3) = 4;
  // Storage runs down the columns, so reading neighbours in memory would give 3, 1, 3 and stop the
  // program. The result 3 shows that the stride of the row is respected.
  EXPECT_EQ(assert_eqn(m.row(1), "row"), 3);
  // Row 2 holds 1, 2, 4 and must fail, so it runs in a child to keep the stop away from the test
  // process.
  const auto r = kvtest::run_child([&] { assert_eqn(m.row(2), "row 2"); });
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, " nrerror: an assert_eq failed with this tag:row 2\n");
}

}  // namespace
