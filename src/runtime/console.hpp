#pragma once
// Console output of the whole program.
//
// Every line goes out whole, in one locked write, so lines written by worker
// threads never interleave inside a line. Standard output stays buffered; it is
// flushed before any stop and before the program reads standard input. A
// write whose reader is gone (`KaviterAtom | head`, SIGPIPE set aside) ends
// the run with its scratch removed, by SIGPIPE (console_write_failed).
#include <mutex>
#include <string_view>

namespace kit {

// Writes `line` and a line end on standard output as one write.
void out(std::string_view line);

// Writes `text` on standard output without a line end, leaving the line
// open: the next write continues it (a stop flushes it first).
void out_no_advance(std::string_view text);

// Flushes standard output (under the console lock).
void flush_out();

// The console lock; the stop routines take it too, so a stop waits for a line
// that is being written and then flushes it.
std::recursive_mutex& console_mutex();

}  // namespace kit
