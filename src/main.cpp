// KaviterAtom: the main program. It takes no arguments and reads no
// environment variable of its own; everything comes from "configure.dat" in
// the working directory. Arguments given on the command line are left unread.
#include "driver/kaviteratom.hpp"

int main() {
  cinterface::kaviteratom();
  return 0;
}
