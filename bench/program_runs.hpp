#pragma once
// The whole program as a child process, for the benchmarks of whole runs.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace kvbench {

// Runs the program `program` in `dir`, its output discarded, on one core
// (one OpenMP thread) with one_thread; returns the exit status (-1 when a
// signal ended it).
inline int run_program(const char* program, const std::filesystem::path& dir, bool one_thread = false) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(127);
    if (one_thread) ::setenv("OMP_NUM_THREADS", "1", 1);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::execl(program, program, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace kvbench
