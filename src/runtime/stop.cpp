#include "runtime/stop.hpp"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include <pthread.h>
#include <unistd.h>

#include "runtime/console.hpp"
#include "runtime/files.hpp"

namespace kit {

namespace {
// Whether every message went to standard output: a write past a file-size
// limit, with SIGXFSZ set aside, or onto a full disk fails without ending
// the run. A reader gone (SIGPIPE set aside) ends it here.
bool standard_output_whole() {
  errno = 0;
  if (std::fflush(stdout) != 0) {
    console_write_failed(errno);
    return false;
  }
  return std::ferror(stdout) == 0;
}

// Writes `line` and a line end on standard error.
void error_line(std::string_view line) {
  std::string text(line);
  text.push_back('\n');
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), stderr) != text.size() || std::fflush(stderr) != 0)
    console_write_failed(errno);
}

// Set once a signal is to end the run (end_by), before it removes the run's
// files: a stop or main's end that comes after it leaves the end to it.
std::atomic<bool> ending_by_signal{false};

// Waits for the signal that is ending the run to end it, when one is: a
// thread that holds the kit's lock, which the signal's thread needs, never
// waits for it.
void leave_the_end_to_a_signal() {
  if (!ending_by_signal.load() || unfinished_files_locked_here()) return;
  for (;;) ::pause();
}

[[noreturn]] void finish(std::string_view err_line, int status) {
  // Held until the process ends: no other thread writes a line after this.
  console_mutex().lock();
  // A signal received first (one that came during a commit's renames and
  // waited for them) ends the run; a stop first ends it with its status.
  leave_the_end_to_a_signal();
  // A file half replaced keeps its old text, and its temporary file goes.
  discard_unfinished_files();
  if (!standard_output_whole() && status == kExitNormal) {
    err_line = kStandardOutputCut;
    status = kExitStop;
  }
  error_line(err_line);
  std::_Exit(status);
}
}  // namespace

void stop(std::string_view text) { finish(std::string("STOP ") + std::string(text), kExitStop); }

void stop_saying(std::string_view text) {
  out(" " + std::string(text));
  stop(text);
}

void stop_out_of_memory(std::string_view line) {
  out(" " + std::string(line));
  finish(line, kExitStop);
}

void stop_normal(std::string_view text) {
  finish(std::string("STOP ") + std::string(text), kExitNormal);
}

int normal_end() {
  const std::lock_guard<std::recursive_mutex> lock(console_mutex());
  leave_the_end_to_a_signal();
  if (standard_output_whole()) return kExitNormal;
  error_line(kStandardOutputCut);
  return kExitStop;
}

void check_failed(std::string_view what, std::source_location loc) {
  std::string line = std::string(loc.file_name()) + ":" + std::to_string(loc.line()) +
                     ": run-time check failed: " + std::string(what);
  finish(line, kExitCheck);
}

void stop_unwritten(std::string_view file, std::string_view reason) {
  stop_saying("ERROR: File, " + shown_file_name(file) + ", not written: " + std::string(reason) + ".");
}

void fail_line(std::string_view line, int status) { finish(line, status); }

namespace {

// The signals that end a run with its scratch removed: Ctrl-C, kill's
// default, a closed terminal, and Ctrl-\.
constexpr int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// The signals the run set aside that its caller had left at their default:
// set in main before any other thread starts, read afterwards.
sigset_t& set_aside() {
  static sigset_t signals = [] {
    sigset_t none;
    sigemptyset(&none);
    return none;
  }();
  return signals;
}

// Ends the process by `signal` as its default action would, after the run's
// temporary files and scratch directories are removed.
[[noreturn]] void end_by(int signal) {
  ending_by_signal.store(true);
  discard_unfinished_files();
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  ::sigaction(signal, &default_action, nullptr);
  sigset_t one;
  sigemptyset(&one);
  sigaddset(&one, signal);
  ::pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
  ::raise(signal);
  std::_Exit(128 + signal);  // not reached: the signal ends the process
}

}  // namespace

void watch_interrupts() {
  sigset_t watched;
  sigemptyset(&watched);
  for (const int signal : kInterrupts) {
    // A signal the run was started with ignored (nohup, a background job of
    // a shell) stays ignored.
    struct sigaction current {};
    if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
    sigaddset(&watched, signal);
  }
  ::pthread_sigmask(SIG_BLOCK, &watched, nullptr);
  std::thread([watched] {
    int signal = 0;
    while (::sigwait(&watched, &signal) != 0) {
    }
    end_by(signal);
  }).detach();
}

namespace {

// Ignores `signal`, and notes it set aside when the run was started with it
// at its default action. A signal the run was started with ignored is its
// caller's choice, and stays ignored for the programs the run starts too.
void set_aside_signal(int signal) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction before {};
  if (::sigaction(signal, &ignore, &before) == 0 && before.sa_handler == SIG_DFL) sigaddset(&set_aside(), signal);
}

}  // namespace

void set_aside_file_size_signal() { set_aside_signal(SIGXFSZ); }

void set_aside_pipe_signal() { set_aside_signal(SIGPIPE); }

void console_write_failed(int error) {
  // The reader of standard output or standard error is gone: the run ends
  // as the signal set aside would have ended it, its scratch removed.
  if (error == EPIPE && sigismember(&set_aside(), SIGPIPE) == 1) end_by(SIGPIPE);
}

sigset_t signals_set_aside() { return set_aside(); }

}  // namespace kit
