#pragma once
// Cages with their edge strands built, for the strand, fit and linker
// tests: a catalogue solid whose edges are about `edge` angstrom long, an
// automatic design with linkers of `linkers` bases, built in the current
// working directory.
#include <cmath>
#include <cstdint>
#include <string>

#include "assembly/edge_strands.hpp"
#include "assembly_fixtures.hpp"
#include "cage/tpolyhedra.hpp"
#include "mesh/shape.hpp"

namespace asmtest {

inline const std::string kAutomatic = "FACES_SEQUENCES:\nseq_automatic:    1\n";

// Builds shape `shape` expanded to `radius`; the caller's directory must
// hold "configure.dat".
inline void build_strands(polyhedra::tpolyhedra& p, int32_t shape, double radius, int32_t linkers = 2,
                          int32_t sew = 3) {
  make_cage(p, shape, radius, linkers, 1.0, sew);
  polyhedra::creatednadssewpolygon(p);
}

// Radius of the tetrahedron whose edges are 100 A: edge = radius * sqrt(8/3).
inline double tetra_radius_for_edge(double edge) { return edge / std::sqrt(8.0 / 3.0); }

}  // namespace asmtest
