/*
 * Sends shape numbers from 117 up, and no others, to selectshape.
 */
#include "cage/verifynumpolyhedron.hpp"

#include "mesh/selectshape.hpp"

namespace polyhedra {

void verifynumpolyhedron(int32_t& in_num_polyhedron) {
  if (in_num_polyhedron > 116) cshape::selectshape(in_num_polyhedron);
}

}  // namespace polyhedra
