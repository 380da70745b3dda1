#pragma once
// From shape number to catalogue solid: the table of the 116 entries of the
// catalogue and the dispatch that sets the counts, allocates the two arrays
// and calls the solid's catalogue procedure.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "catalogue/catalogue.hpp"
#include "runtime/array.hpp"

namespace cshape {

inline constexpr int32_t kCatalogueSolids = 116;  // shape numbers 0 to 115

struct shape_entry {
  int32_t n_vertexs;            // V
  int32_t n_faces;              // F
  int32_t n_maxvertex_infaces;  // S, the most corners of one face
  std::string_view procedure;   // name of the catalogue procedure
  database::CatalogueProcedure fill;  // the procedure (every entry has one)
};

// Entry k is shape number k.
const std::array<shape_entry, kCatalogueSolids>& shape_table();

// For a number from 0 to 115: sets n_vertexs, n_faces and n_maxvertex_infaces
// (in this order), allocates matrix_vertexs (V x 3) and list_faces
// (F x (S + 1)), both zero-filled and unallocated on entry (a failed run-time
// check otherwise), calls the solid's procedure and returns true. Any other
// number writes " ERROR: wrong number of geometry. Please see geometries
// list." and returns false with nothing changed.
bool readvariablesshape(int32_t num_shape, int32_t& n_vertexs, int32_t& n_faces, int32_t& n_maxvertex_infaces,
                        std::string& poli_name, kit::MatrixI4& list_faces, kit::MatrixR8& matrix_vertexs);

}  // namespace cshape
