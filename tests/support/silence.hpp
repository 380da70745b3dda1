#pragma once
// Standard output to /dev/null for the life of the object (benchmarks whose
// code under test writes progress lines or reports).
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "runtime/console.hpp"

namespace kvtest {

class Silence {
 public:
  Silence() {
    kit::flush_out();
    std::fflush(stdout);
    saved_ = ::dup(1);
    const int fd = ::open("/dev/null", O_WRONLY);
    ::dup2(fd, 1);
    ::close(fd);
  }
  ~Silence() {
    kit::flush_out();
    std::fflush(stdout);
    ::dup2(saved_, 1);
    ::close(saved_);
  }
  Silence(const Silence&) = delete;
  Silence& operator=(const Silence&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace kvtest
