// shapedump N [R]: loads shape N, completes it, expands it to radius R when
// R is given, and writes its dump "data_geometry.dat" in the working
// directory. A look at any solid of the catalogue, for people and tests;
// shape 116 is the hull of the "positions.dat" in the working directory.
#include <cstdio>

#include "mesh/shape.hpp"
#include "runtime/read.hpp"

int main(int argc, char** argv) {
  int32_t num_shape = 0;
  double radius = 0.0;
  if ((argc != 2 && argc != 3) || !kit::parse_i4(argv[1], num_shape) ||
      (argc == 3 && !kit::parse_r8(argv[2], radius))) {
    std::fprintf(stderr, "usage: shapedump N [R]\n");
    return 1;
  }
  cshape::tshape shape;
  cshape::load_shape(shape, num_shape);
  cshape::make_shape(shape);
  if (argc == 3) cshape::expand_shape(shape, radius);
  cshape::print_shapes(shape);
  cshape::destroyshape(shape);
  return 0;
}
