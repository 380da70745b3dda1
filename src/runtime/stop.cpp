#include "runtime/stop.hpp"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "runtime/console.hpp"
#include "runtime/files.hpp"

namespace kit {

namespace {
[[noreturn]] void finish(std::string_view err_line, int status) {
  // Held until the process ends: no other thread writes a line after this.
  console_mutex().lock();
  // A file half replaced keeps its old text, and its temporary file goes.
  discard_unfinished_files();
  std::fflush(stdout);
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

void check_failed(std::string_view what, std::source_location loc) {
  std::string line = std::string(loc.file_name()) + ":" + std::to_string(loc.line()) +
                     ": run-time check failed: " + std::string(what);
  finish(line, kExitCheck);
}

void stop_unwritten(std::string_view file, std::string_view reason) {
  stop_saying("ERROR: File, " + std::string(file) + ", not written: " + std::string(reason) + ".");
}

void fail_line(std::string_view line, int status) { finish(line, status); }

}  // namespace kit
