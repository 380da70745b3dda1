// KaviterAtom: the main program. It takes no arguments and reads no
// environment variable of its own; everything comes from "configure.dat" in
// the working directory.
#include <cstdio>

int main() {
  std::fflush(stdout);
  return 0;
}
