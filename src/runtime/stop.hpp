#pragma once
// Ending the run.
//
// Exit statuses of the whole program:
//   0  normal end (also the stop that ends the atomistic road normally),
//   1  an error stop ("STOP " + its text on standard error),
//   2  a failed run-time check (index, substring bound, allocation state).
// All of them flush standard output first and may be called from any thread.
#include <signal.h>

#include <source_location>
#include <string_view>

namespace kit {

inline constexpr int kExitNormal = 0;
inline constexpr int kExitStop = 1;
inline constexpr int kExitCheck = 2;

// Error stop: writes "STOP " + text on standard error and exits with status 1.
// The reason must already be on standard output (a reporter's code, a file's
// problem line, ...); where nothing has said it, stop_saying stops instead.
[[noreturn]] void stop(std::string_view text);

// Error stop whose text is the reason itself: the text goes to standard
// output as a free-format line, then stops the run as stop does (exit 1).
[[noreturn]] void stop_saying(std::string_view text);

// The stop for memory the run cannot get: `line` as a free-format line on
// standard output and, as it stands (no "STOP "), on standard error; exit
// status 1.
[[noreturn]] void stop_out_of_memory(std::string_view line);

// The line of stop_out_of_memory for an array that cannot be allocated where
// no reporter of the caller's own names it.
inline constexpr std::string_view kAllocationExceedsMemory = "Allocation would exceed memory limit";

// A stop that ends a run that went well: "STOP " + text, exit status 0. A
// run whose messages standard output could not take whole (a full disk, a
// file-size limit on the file it goes to) did not go well: it ends with exit
// status 1 and kStandardOutputCut on standard error instead.
[[noreturn]] void stop_normal(std::string_view text);

inline constexpr std::string_view kStandardOutputCut =
    "STOP ERROR: standard output not written whole: the file or device it goes to refused the run's messages.";

// The end of main after a run that went well: 0, or 1 with
// kStandardOutputCut on standard error when standard output lost messages.
int normal_end();

// A failed run-time check: "<file>:<line>: run-time check failed: <what>" on
// standard error, exit status 2.
[[noreturn]] void check_failed(std::string_view what,
                               std::source_location loc = std::source_location::current());

// Error stop for a file the run cannot write as it should (exit status 1):
// "ERROR: File, <file>, not written: <reason>." is the text of stop_saying.
// Every writer of the program's files stops through here, so a result that is
// not on disk is never reported as a run that went well.
[[noreturn]] void stop_unwritten(std::string_view file, std::string_view reason);

// SIGINT, SIGTERM, SIGHUP (a closed terminal) and SIGQUIT end the run after
// its temporary files and scratch directories are removed
// (discard_unfinished_files), by the same signal, so that the caller sees
// how the run ended. One that comes during a commit of a WriteSet waits for
// its renames to complete (the set lands whole), and a stop or the end of
// main that comes after it was received leaves the end to it; one received
// once a stop has begun to remove the files leaves the end to the stop,
// with its status. Nothing is left behind either way. They are blocked in the calling thread and
// waited for by a thread of their own: call it first in main, before any
// other thread starts, so that every thread inherits the blocked mask (a
// program the run starts gets the normal mask back). A signal ignored at the
// start stays ignored. SIGKILL cannot be caught: it leaves the temporary
// files beside their targets and the scratch directories in the system's
// temporary directory.
void watch_interrupts();

// Sets SIGXFSZ aside (ignored) unless the run was started with it ignored
// already: a write past the file-size limit (ulimit -f) then fails as a
// write, with EFBIG, and stops the run naming the file ("file too large"),
// instead of ending it by the signal with its temporary files left.
void set_aside_file_size_signal();

// Sets SIGPIPE aside (ignored) unless the run was started with it ignored
// already: a write to a pipe whose reader is gone then fails as a write,
// with EPIPE, instead of ending the process by the signal where it stands
// (in whichever thread wrote), with its temporary files and scratch left. A
// file of the run's that is a pipe (written in place) then stops the run
// naming the file ("broken pipe"); standard output or standard error closed
// so (`KaviterAtom | head`) ends the run as SIGTERM does
// (console_write_failed). Call it first in main, with watch_interrupts.
void set_aside_pipe_signal();

// For a write to standard output or standard error that failed with the
// system's error number `error`: EPIPE (its reader is gone), with SIGPIPE
// set aside by set_aside_pipe_signal, ends the run as SIGPIPE would have
// had it not been set aside, after its temporary files and scratch
// directories are removed (discard_unfinished_files): by SIGPIPE raised
// again at its default action (the shell sees status 141). Any other
// failure returns: the end of the run reports it (kStandardOutputCut).
void console_write_failed(int error);

// The signals set_aside_file_size_signal and set_aside_pipe_signal ignored
// that the run was started with at their default action: a program the run
// starts (gnuplot) gets them back at the default
// (posix_spawnattr_setsigdefault).
sigset_t signals_set_aside();

// Writes one line on standard error and exits with `status`, with no frame.
[[noreturn]] void fail_line(std::string_view line, int status);

// Checks `cond`; on failure reports `what` with the caller's location (exit 2).
inline void check(bool cond, std::string_view what,
                  std::source_location loc = std::source_location::current()) {
  if (!cond) [[unlikely]] check_failed(what, loc);
}

}  // namespace kit
