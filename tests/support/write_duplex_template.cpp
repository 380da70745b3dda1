// write_duplex_template PATH
//
// Writes the built-in double-strand template (the file the cage builder
// writes as "dna_db_0.pdb" and removes again after reading it) to PATH, so
// that a test can compare a written cage's residues with it.
#include <iostream>
#include <string>

#include "dnatemplate/databasedna.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: write_duplex_template PATH\n";
    return 1;
  }
  databasedna::writednadb(argv[1]);  // a file it cannot write stops it with status 1
  return 0;
}
