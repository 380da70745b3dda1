#pragma once
// The shape-number check of a model shape.
#include <cstdint>

namespace polyhedra {

// A shape number above 116 is asked again through the shape menu until it is
// 116 or less; a number of 116 or below (negative ones included) is left as
// it is, and nothing is written.
void verifynumpolyhedron(int32_t& in_num_polyhedron);

}  // namespace polyhedra
