#include "runtime/console.hpp"

#include <cerrno>
#include <cstdio>
#include <string>

#include "runtime/stop.hpp"

namespace kit {

std::recursive_mutex& console_mutex() {
  static std::recursive_mutex m;
  return m;
}

// Every write below that fails goes to console_write_failed, which ends the
// run when standard output's reader is gone (SIGPIPE set aside) and leaves
// any other failure to the end of the run, which reports it.

void out(std::string_view line) {
  std::lock_guard<std::recursive_mutex> lock(console_mutex());
  errno = 0;
  if (std::fwrite(line.data(), 1, line.size(), stdout) != line.size() || std::fputc('\n', stdout) == EOF)
    console_write_failed(errno);
}

void out_no_advance(std::string_view text) {
  std::lock_guard<std::recursive_mutex> lock(console_mutex());
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) console_write_failed(errno);
}

void flush_out() {
  std::lock_guard<std::recursive_mutex> lock(console_mutex());
  errno = 0;
  if (std::fflush(stdout) != 0) console_write_failed(errno);
}

}  // namespace kit
