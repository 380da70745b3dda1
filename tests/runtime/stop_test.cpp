// Stops: the exit statuses, and a stop raised on an OpenMP worker while other
// threads print: standard output holds only whole lines.
#include <omp.h>

#include <gtest/gtest.h>

#include "runtime/console.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "support/subprocess.hpp"

namespace {

TEST(Stop, StatusesAndTexts) {
  auto r = kvtest::run_child([] {
    kit::say("before");
    kit::stop("some text");
  });
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, " before\n") << "standard output is flushed before the stop";
  EXPECT_EQ(r.err, "STOP some text\n");

  r = kvtest::run_child([] { kit::stop_normal("-------------------------------------"); });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "STOP -------------------------------------\n");

  r = kvtest::run_child([] { kit::check(1 + 1 == 3, "arithmetic"); });
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("stop_test.cpp:"), std::string::npos);
  EXPECT_NE(r.err.find("arithmetic"), std::string::npos);
}

TEST(Stop, TheStopsThatSayTheirReason) {
  // The reason as a free-format line (one blank first), the stop text as
  // given, inner blanks kept.
  auto r = kvtest::run_child([] {
    kit::say("before");
    kit::stop_saying("*** reason  ***");
  });
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, " before\n *** reason  ***\n");
  EXPECT_EQ(r.err, "STOP *** reason  ***\n");

  // Memory the run cannot get: the line on both streams, no "STOP ".
  r = kvtest::run_child([] { kit::stop_out_of_memory("Allocation would exceed memory limit"); });
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, " Allocation would exceed memory limit\n");
  EXPECT_EQ(r.err, "Allocation would exceed memory limit\n");
}

TEST(Stop, FromAWorkerWhileOthersPrint) {
  auto r = kvtest::run_child([] {
    omp_set_num_threads(4);
#pragma omp parallel
    {
      const int t = omp_get_thread_num();
      for (int i = 0; i < 2000; ++i) {
        kit::say("thread", t, "line", i, "of a longer text that makes interleaving visible");
        if (t == 1 && i == 500) kit::stop("worker stop");
      }
    }
  });
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "STOP worker stop\n");
  ASSERT_FALSE(r.out.empty());
  EXPECT_EQ(r.out.back(), '\n') << "the last line is whole";
  for (const auto& line : kvtest::lines_of(r.out)) {
    EXPECT_EQ(line.rfind(" thread", 0), 0u) << line;
    EXPECT_NE(line.find("makes interleaving visible"), std::string::npos) << line;
  }
}

}  // namespace
