// KaviterAtom: the main program. It takes no arguments and reads no
// environment variable of its own; everything comes from "configure.dat" in
// the working directory. An argument stops it before anything is read or
// written (cinterface::refusearguments).
#include <vector>
#include <string>

#include "driver/kaviteratom.hpp"

int main(int argc, char** argv) {
  if (argc > 1) cinterface::refusearguments(std::vector<std::string>(argv + 1, argv + argc));
  cinterface::kaviteratom();
  return 0;
}
