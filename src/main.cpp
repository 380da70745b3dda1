// KaviterAtom: the main program. It takes no arguments and reads no
// environment variable of its own; everything comes from "configure.dat" in
// the working directory. An argument stops it before anything is read or
// written (cinterface::refusearguments).
#include <vector>
#include <string>

#include "driver/kaviteratom.hpp"
#include "runtime/stop.hpp"

int main(int argc, char** argv) {
  // Before any thread starts: SIGINT and SIGTERM remove the run's scratch.
  kit::watch_interrupts();
  if (argc > 1) cinterface::refusearguments(std::vector<std::string>(argv + 1, argv + argc));
  cinterface::kaviteratom();
  return 0;
}
