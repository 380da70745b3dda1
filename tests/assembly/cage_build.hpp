#pragma once
// Cages with their edge strands built, for the strand, fit and linker
// tests: a catalogue solid whose edges are about `edge` angstrom long, an
// automatic design with linkers of `linkers` bases, built in the current
// working directory.
#include <cmath>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "assembly/edge_strands.hpp"
#include "cage/residue_geometry.hpp"
#include "runtime/console.hpp"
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

// The position of a named atom (the run stops when it is missing).
inline std::array<float, 3> at(const polyhedra::tlistresatom& m, int32_t res, std::string_view name) {
  return polyhedra::requireposatom(m, res, name, "test");
}

// What `body` writes on standard output.
template <class F>
std::string captured(F&& body) {
  testing::internal::CaptureStdout();
  body();
  kit::flush_out();
  return testing::internal::GetCapturedStdout();
}

}  // namespace asmtest
