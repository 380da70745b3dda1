// KaviterAtom: the main program. It takes no arguments and reads no
// environment variable of its own; everything comes from "configure.dat" in
// the working directory. An argument stops it before anything is read or
// written (cinterface::refusearguments).
#include <vector>
#include <string>

#include "driver/kaviteratom.hpp"
#include "runtime/stop.hpp"

int main(int argc, char** argv) {
  // Before any thread starts: SIGINT, SIGTERM, SIGHUP and SIGQUIT remove the
  // run's scratch, a write past `ulimit -f` fails as a write, and so does a
  // write to a pipe whose reader is gone (standard output's ends the run as
  // SIGTERM does, by SIGPIPE).
  kit::watch_interrupts();
  kit::set_aside_file_size_signal();
  kit::set_aside_pipe_signal();
  if (argc > 1) cinterface::refusearguments(std::vector<std::string>(argv + 1, argv + argc));
  cinterface::kaviteratom();
  return kit::normal_end();
}
