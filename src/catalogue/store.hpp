#pragma once
// How a catalogue procedure writes its constants. A solid is held as a name,
// V vertex rows of single-precision x, y, z and F face rows of S + 1 entries
// (the corners, then zeros). Writing widens every coordinate to double and
// fills, in this order, the name, the vertex rows 1..V and the face rows
// 1..F, column 1 to S + 1 of each.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "catalogue/catalogue.hpp"

namespace database::detail {

struct SolidData {
  std::string_view name;
  int32_t n_vertexs;    // V
  int32_t n_faces;      // F
  int32_t maxverface;   // S
  const float* xyz;     // V rows of x, y, z
  const int32_t* rows;  // F rows of S + 1 entries
};

// A solid from its tables: V rows of x, y, z and F rows of S + 1 entries.
template <size_t V, size_t F, size_t C>
constexpr SolidData make_solid(std::string_view name, const float (&xyz)[V][3], const int32_t (&rows)[F][C]) {
  return {name, static_cast<int32_t>(V), static_cast<int32_t>(F), static_cast<int32_t>(C - 1), &xyz[0][0],
          &rows[0][0]};
}

// The Platonic solids' way: the name field must hold at least 45 characters
// on entry, and every store goes through the arrays' bounds checks, so the
// first store outside an array ends the run as a failed run-time check with
// what was written before it kept.
void store_checked(const SolidData& solid, kit::MatrixI4& list_faces, kit::MatrixR8& matrix_vertexs,
                   std::string& poli_name);

// Every other procedure: no check per store. The caller's arrays must hold
// at least V x 3 and F x (S + 1) cells; that is checked once, before any
// store, and the values are then written straight into the column-major
// storage. Cells beyond the solid's rows and columns stay as they were.
void store_unchecked(const SolidData& solid, kit::MatrixI4& list_faces, kit::MatrixR8& matrix_vertexs,
                     std::string& poli_name);

}  // namespace database::detail
