#include "runtime/stop.hpp"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include <pthread.h>

#include "runtime/console.hpp"
#include "runtime/files.hpp"

namespace kit {

namespace {
// Whether every message went to standard output: a write past a file-size
// limit, with SIGXFSZ set aside, or onto a full disk fails without ending
// the run.
bool standard_output_whole() { return std::fflush(stdout) == 0 && std::ferror(stdout) == 0; }

[[noreturn]] void finish(std::string_view err_line, int status) {
  // Held until the process ends: no other thread writes a line after this.
  console_mutex().lock();
  // A file half replaced keeps its old text, and its temporary file goes.
  discard_unfinished_files();
  if (!standard_output_whole() && status == kExitNormal) {
    err_line = kStandardOutputCut;
    status = kExitStop;
  }
  std::string line(err_line);
  line.push_back('\n');
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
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
  if (standard_output_whole()) return kExitNormal;
  std::fwrite(kStandardOutputCut.data(), 1, kStandardOutputCut.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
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
  discard_unfinished_files_for_good();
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

void set_aside_file_size_signal() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction before {};
  // A signal the run was started with ignored is its caller's choice, and
  // stays ignored for the programs the run starts too.
  if (::sigaction(SIGXFSZ, &ignore, &before) == 0 && before.sa_handler == SIG_DFL) sigaddset(&set_aside(), SIGXFSZ);
}

sigset_t signals_set_aside() { return set_aside(); }

}  // namespace kit
