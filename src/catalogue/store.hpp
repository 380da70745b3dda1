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

// The way of the Platonic and the regular star solids: the name field must
// hold at least 45 characters on entry, and every store is checked against
// the arrays' bounds just before it is made (column, then row), so the first
// store outside an array ends the run as a failed run-time check naming the
// index, the dimension, the array and the bound, with what was written
// before it kept.
void store_checked(const SolidData& solid, kit::MatrixI4& list_faces, kit::MatrixR8& matrix_vertexs,
                   std::string& poli_name);

// Every other procedure: no check per store. Before anything is written, a
// name field shorter than 45 characters or an array smaller than the solid
// ends the run as a failed run-time check naming the solid and the short
// argument; the values are then written straight into the column-major
// storage.
void store_unchecked(const SolidData& solid, kit::MatrixI4& list_faces, kit::MatrixR8& matrix_vertexs,
                     std::string& poli_name);

}  // namespace database::detail
