// Stops: the exit statuses, a stop raised on an OpenMP worker while other
// threads print (standard output holds only whole lines), and the end by
// SIGINT or SIGTERM.
#include <omp.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/console.hpp"
#include "runtime/files.hpp"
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

namespace {

// The run is ended by SIGINT or SIGTERM from outside while a scratch
// directory of its own and a write set's files are there: the process ends
// by that signal, as its caller must see, and neither the scratch directory
// nor a temporary file is left; the file the set held stays as it was. A
// signal the run was started with ignored stays ignored, and the run goes
// on.
TEST(Interrupts, ASignalEndsTheRunWithItsScratchRemoved) {
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    kvtest::TempDir work, tmp;
    work.write("kept", "old\n");
    const auto r = kvtest::run_child([&] {
      ::setenv("TMPDIR", tmp.path().c_str(), 1);
      kit::watch_interrupts();
      const kit::ScratchDirectory scratch("interrupted");
      kit::rewrite_file(scratch.file("scratch file"), "scratch\n");
      kit::WriteSet set;
      kit::rewrite_file(work.file("kept"), "new\n");
      kit::rewrite_file(work.file("made"), "new\n");
      ::kill(::getpid(), signal);
      // The watching thread ends the process; a run that went on says so.
      for (int waited = 0; waited < 100; ++waited) ::usleep(50000);
      kit::say("the run went on");
    });
    EXPECT_EQ(r.signal, signal);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(std::filesystem::is_empty(tmp.path())) << "the scratch directory is removed";
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(work.path())) names.push_back(e.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"kept"}) << "no temporary file, no file of the set";
    EXPECT_EQ(work.read("kept"), "old\n");
  }
  const auto ignored = kvtest::run_child([] {
    ::signal(SIGINT, SIG_IGN);
    kit::watch_interrupts();
    ::kill(::getpid(), SIGINT);
    ::usleep(200000);
    kit::say("the run went on");
  });
  EXPECT_EQ(ignored.signal, 0);
  EXPECT_EQ(ignored.status, 0);
  EXPECT_EQ(ignored.out, " the run went on\n");
}

}  // namespace
