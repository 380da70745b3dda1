#include "runtime/console.hpp"

#include <cstdio>
#include <string>

namespace kit {

std::recursive_mutex& console_mutex() {
  static std::recursive_mutex m;
  return m;
}

void out(std::string_view line) {
  std::lock_guard<std::recursive_mutex> lock(console_mutex());
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
}

void out_no_advance(std::string_view text) {
  std::lock_guard<std::recursive_mutex> lock(console_mutex());
  std::fwrite(text.data(), 1, text.size(), stdout);
}

void flush_out() {
  std::lock_guard<std::recursive_mutex> lock(console_mutex());
  std::fflush(stdout);
}

}  // namespace kit
