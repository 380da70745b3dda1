// Stops: the exit statuses, a stop raised on an OpenMP worker while other
// threads print (standard output holds only whole lines), the end by SIGINT,
// SIGTERM, SIGHUP or SIGQUIT, and a write past the file-size limit.
#include <omp.h>
#include <sys/resource.h>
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

// The run is ended by SIGINT, SIGTERM, SIGHUP (a closed terminal) or
// SIGQUIT from outside while a scratch directory of its own and a write
// set's files are there: the process ends by that signal, as its caller must
// see, and neither the scratch directory nor a temporary file is left; the
// file the set held stays as it was. A signal the run was started with
// ignored stays ignored, and the run goes on.
TEST(Interrupts, ASignalEndsTheRunWithItsScratchRemoved) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(signal);
    kvtest::TempDir work, tmp;
    work.write("kept", "old\n");
    const auto r = kvtest::run_child([&] {
      // SIGQUIT's default action dumps core: none is made here.
      const rlimit no_core{0, 0};
      ::setrlimit(RLIMIT_CORE, &no_core);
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

// A write past the file-size limit (ulimit -f) of a run started with
// SIGXFSZ at its default action: the run sets the signal aside, so the
// write fails as a write and stops the run naming the file ("file too
// large", exit status 1), the old file kept and nothing left beside it,
// instead of the signal ending the process. A run started with SIGXFSZ
// ignored leaves it to its caller: a program it starts keeps it ignored;
// one set aside by the run goes back to the default action there.
TEST(Interrupts, AWritePastTheFileSizeLimitFailsAsAWrite) {
  constexpr rlim_t kLimit = 16 << 10;  // bytes a file may hold
  kvtest::TempDir d;
  d.write("kept", "old\n");
  const auto r = kvtest::run_child([&] {
    ::signal(SIGXFSZ, SIG_DFL);
    const rlimit limit{kLimit, kLimit};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    kit::set_aside_file_size_signal();
    kit::rewrite_file(d.file("kept"), std::string(4 * kLimit, 'x'));
    kit::say("the run went on");
  });
  const std::string text = "ERROR: File, " + d.file("kept") + ", not written: file too large.";
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, " " + text + "\n");
  EXPECT_EQ(r.err, "STOP " + text + "\n");
  EXPECT_EQ(d.read("kept"), "old\n");
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(d.path())) names.push_back(e.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"kept"}) << "no temporary file is left";

  for (const bool ignored_at_start : {false, true}) {
    SCOPED_TRACE(ignored_at_start ? "ignored at the start" : "at its default at the start");
    const auto set_aside = kvtest::run_child([&] {
      ::signal(SIGXFSZ, ignored_at_start ? SIG_IGN : SIG_DFL);
      kit::set_aside_file_size_signal();
      struct sigaction now {};
      ::sigaction(SIGXFSZ, nullptr, &now);
      const sigset_t back_to_default = kit::signals_set_aside();
      kit::say(std::string(now.sa_handler == SIG_IGN ? "ignored" : "not ignored") + " " +
               (sigismember(&back_to_default, SIGXFSZ) == 1 ? "given back" : "kept"));
    });
    EXPECT_EQ(set_aside.out, ignored_at_start ? " ignored kept\n" : " ignored given back\n");
  }
}

TEST(Interrupts, ARunWhoseMessagesStandardOutputCouldNotTakeEndsAsAStop) {
  // Standard output sent to a file under a file-size limit, SIGXFSZ set
  // aside: its writes fail without ending the run, which then must not end
  // as a run that went well.
  constexpr rlim_t kLimit = 4 << 10;  // bytes the file may hold
  const std::string line(99, 'm');    // a message of 100 bytes with its line end
  const struct {
    const char* how;
    int messages;  // lines of 100 bytes written
    bool by_stop;  // the run ends by stop_normal, else by returning from main
    int status;
    std::string err;
  } cases[] = {
      {"a stop past the limit", 100, true, 1, std::string(kit::kStandardOutputCut) + "\n"},
      {"main's end past the limit", 100, false, 1, std::string(kit::kStandardOutputCut) + "\n"},
      {"a stop within the limit", 10, true, 0, "STOP done\n"},
      {"main's end within the limit", 10, false, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    kvtest::TempDir d;
    const auto r = kvtest::run_child([&] {
      ::signal(SIGXFSZ, SIG_DFL);
      if (std::freopen(d.file("out.txt").c_str(), "w", stdout) == nullptr) std::_Exit(9);
      const rlimit limit{kLimit, kLimit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      kit::set_aside_file_size_signal();
      for (int k = 0; k < c.messages; ++k) kit::out(line);
      if (c.by_stop) kit::stop_normal("done");
      std::_Exit(kit::normal_end());
    });
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
  }
}

}  // namespace
