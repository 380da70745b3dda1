// Stops: the exit statuses, a stop raised on an OpenMP worker while other
// threads print (standard output holds only whole lines), the end by SIGINT,
// SIGTERM, SIGHUP or SIGQUIT (one during a commit's renames too), a write
// past the file-size limit, and standard output or standard error whose
// reader is gone (SIGPIPE).
#include <fcntl.h>
#include <omp.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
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

// A run's files not yet complete, made in the child that is to end: a
// scratch directory of its own in `tmp` (as $TMPDIR) with a file in it, and
// an open write set holding a new text of `work`'s "kept" and a new file
// "made". Never destroyed: the child ends before their scope would.
void make_unfinished_files(const kvtest::TempDir& work, const kvtest::TempDir& tmp) {
  ::setenv("TMPDIR", tmp.path().c_str(), 1);
  const auto* scratch = new kit::ScratchDirectory("unfinished");
  kit::rewrite_file(scratch->file("scratch file"), "scratch\n");
  new kit::WriteSet;
  kit::rewrite_file(work.file("kept"), "new\n");
  kit::rewrite_file(work.file("made"), "new\n");
}

// The names in `dir`, sorted.
std::vector<std::string> names_in(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Nothing of make_unfinished_files is left: no scratch directory, no
// temporary file, no file of the set, and "kept" as it was ("old").
void expect_nothing_left(const kvtest::TempDir& work, const kvtest::TempDir& tmp) {
  EXPECT_TRUE(std::filesystem::is_empty(tmp.path())) << "the scratch directory is removed";
  EXPECT_EQ(names_in(work.path()), std::vector<std::string>{"kept"}) << "no temporary file, no file of the set";
  EXPECT_EQ(work.read("kept"), "old\n");
}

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
      kit::watch_interrupts();
      make_unfinished_files(work, tmp);
      ::kill(::getpid(), signal);
      // The watching thread ends the process; a run that went on says so.
      for (int waited = 0; waited < 100; ++waited) ::usleep(50000);
      kit::say("the run went on");
    });
    EXPECT_EQ(r.signal, signal);
    EXPECT_EQ(r.out, "");
    expect_nothing_left(work, tmp);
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
// instead of the signal ending the process.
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
}

// SIGXFSZ and SIGPIPE, each set aside by its own call: a run started with
// the signal ignored leaves it to its caller, and a program it starts keeps
// it ignored; one set aside by the run goes back to the default action
// there.
TEST(Interrupts, ASignalSetAsideGoesBackToItsDefaultOnlyWhereTheRunSetItAside) {
  const struct {
    const char* name;
    int signal;
    void (*set_aside)();
  } signals[] = {{"SIGXFSZ", SIGXFSZ, kit::set_aside_file_size_signal}, {"SIGPIPE", SIGPIPE, kit::set_aside_pipe_signal}};
  for (const auto& s : signals) {
    for (const bool ignored_at_start : {false, true}) {
      SCOPED_TRACE(std::string(s.name) + (ignored_at_start ? " ignored at the start" : " at its default at the start"));
      const auto set_aside = kvtest::run_child([&] {
        ::signal(s.signal, ignored_at_start ? SIG_IGN : SIG_DFL);
        s.set_aside();
        struct sigaction now {};
        ::sigaction(s.signal, nullptr, &now);
        const sigset_t back_to_default = kit::signals_set_aside();
        kit::say(std::string(now.sa_handler == SIG_IGN ? "ignored" : "not ignored") + " " +
                 (sigismember(&back_to_default, s.signal) == 1 ? "given back" : "kept"));
      });
      EXPECT_EQ(set_aside.out, ignored_at_start ? " ignored kept\n" : " ignored given back\n");
    }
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

// SIGTERM or SIGHUP sent while a commit renames a write set's files into
// place, with a scratch directory of many files beside it, and the run's
// thread ending by a stop (stop_normal) right after the commit: the signal
// waits for the renames to complete (the set lands whole, never by half),
// and then either the signal ends the run (received before the stop began:
// the stop leaves the end to it) or the stop does, with status 0 (received
// after); the scratch is removed either way, and never is the run ended
// with status 0 while the signal's thread is removing it. The signal is
// sent from within the run once the first file of the set has landed; the
// set is large, so that the commit mostly goes on well after it.
TEST(Interrupts, ASignalDuringACommitWaitsForItsRenamesAndLeavesNoScratch) {
  constexpr int kFiles = 200;
  for (const int signal : {SIGTERM, SIGHUP}) {
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(std::to_string(signal) + " round " + std::to_string(round));
      kvtest::TempDir work, tmp;
      for (int k = 0; k < kFiles; ++k) work.write("f" + std::to_string(k), "old\n");
      const auto r = kvtest::run_child([&] {
        ::setenv("TMPDIR", tmp.path().c_str(), 1);
        kit::watch_interrupts();
        // Never destroyed, as the fit's scratch directory.
        const auto* scratch = new kit::ScratchDirectory("interrupted");
        for (int k = 0; k < kFiles; ++k) std::ofstream(scratch->file("s" + std::to_string(k))) << "scratch\n";
        kit::WriteSet set;
        for (int k = 0; k < kFiles; ++k) kit::rewrite_file(work.file("f" + std::to_string(k)), "new\n");
        // The first file of the set lands first; it is read on disk, past
        // the kit (whose readers wait for the commit).
        std::thread([first = work.file("f0"), signal] {
          for (;;) {
            std::ifstream in(first);
            std::string text;
            std::getline(in, text);
            if (text == "new") break;
            std::this_thread::yield();
          }
          ::kill(::getpid(), signal);
        }).detach();
        set.commit();
        kit::say("committed");
        kit::stop_normal("done");
      });
      EXPECT_TRUE(r.signal == signal || (r.signal == 0 && r.status == 0))
          << "signal " << r.signal << ", status " << r.status << ": " << r.err;
      EXPECT_TRUE(std::filesystem::is_empty(tmp.path())) << "the scratch directory is removed";
      const std::vector<std::string> names = names_in(work.path());
      EXPECT_EQ(names.size(), static_cast<size_t>(kFiles)) << "no temporary file is left";
      int landed = 0;
      for (int k = 0; k < kFiles; ++k) landed += work.read("f" + std::to_string(k)) == "new\n" ? 1 : 0;
      EXPECT_EQ(landed, kFiles) << "the set lands whole";
    }
  }
}

// Standard output whose reader is gone (`KaviterAtom | head`) with SIGPIPE
// set aside: the failed write ends the run as SIGTERM would, its scratch
// directory and a write set's temporary files removed and the set's files
// as they were, by SIGPIPE at its default action, whichever thread wrote
// (the main thread, a worker, a stop's flush, or standard error's line of a
// stop). Started with SIGPIPE ignored, the run leaves it ignored: it goes
// on, and ends as a run whose messages standard output could not take.
TEST(Interrupts, StandardOutputWhoseReaderIsGoneEndsTheRunBySigpipe) {
  enum class How { say, worker, stop_flush, error_line };
  const struct {
    const char* label;
    How how;
  } cases[] = {
      {"a line of the run", How::say},
      {"a line of a worker thread", How::worker},
      {"a stop's flush", How::stop_flush},
      {"a stop's line on standard error", How::error_line},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    kvtest::TempDir work, tmp;
    work.write("kept", "old\n");
    const auto r = kvtest::run_child([&] {
      ::signal(SIGPIPE, SIG_DFL);
      kit::watch_interrupts();
      kit::set_aside_pipe_signal();
      make_unfinished_files(work, tmp);
      // A pipe whose reader is gone, in place of standard output (or
      // standard error).
      int ends[2];
      if (::pipe(ends) != 0) std::_Exit(9);
      ::close(ends[0]);
      ::dup2(ends[1], c.how == How::error_line ? STDERR_FILENO : STDOUT_FILENO);
      ::close(ends[1]);
      switch (c.how) {
        case How::say:
          for (int k = 0; k < 1000; ++k) kit::say("a line of the run that nobody reads any more");
          break;
        case How::worker:
          std::thread([] {
            for (int k = 0; k < 1000; ++k) kit::say("a line of a worker that nobody reads any more");
          }).join();
          break;
        case How::stop_flush:
          kit::say("one line, held in the buffer");
          kit::stop_normal("done");
        case How::error_line:
          kit::stop("an error");
      }
      std::_Exit(7);  // the run went on
    });
    EXPECT_EQ(r.signal, SIGPIPE) << "status " << r.status;
    expect_nothing_left(work, tmp);
  }

  const auto ignored = kvtest::run_child([] {
    ::signal(SIGPIPE, SIG_IGN);
    kit::set_aside_pipe_signal();
    int ends[2];
    if (::pipe(ends) != 0) std::_Exit(9);
    ::close(ends[0]);
    ::dup2(ends[1], STDOUT_FILENO);
    ::close(ends[1]);
    for (int k = 0; k < 1000; ++k) kit::say("a line that nobody reads");
    std::fputs("the run went on\n", stderr);
    std::_Exit(kit::normal_end());
  });
  EXPECT_EQ(ignored.signal, 0);
  EXPECT_EQ(ignored.status, 1);
  EXPECT_EQ(ignored.err, "the run went on\n" + std::string(kit::kStandardOutputCut) + "\n");

  // A file of the run's that is a pipe (written in place) whose reader is
  // gone: the write fails as a write and stops the run naming the file.
  kvtest::TempDir fifo_dir;
  const std::string fifo = fifo_dir.file("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const auto to_fifo = kvtest::run_child([&] {
    ::signal(SIGPIPE, SIG_DFL);
    kit::set_aside_pipe_signal();
    // A reader while the file opens, gone before the write.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    if (reader < 0) std::_Exit(9);
    kit::OutFile file(fifo);
    ::close(reader);
    file.write(std::string(2 << 20, 'x'));
    kit::say("the run went on");
  });
  const std::string text = "ERROR: File, " + fifo + ", not written: broken pipe.";
  EXPECT_EQ(to_fifo.signal, 0);
  EXPECT_EQ(to_fifo.status, 1);
  EXPECT_EQ(to_fifo.out, " " + text + "\n");
  EXPECT_EQ(to_fifo.err, "STOP " + text + "\n");
}

}  // namespace
