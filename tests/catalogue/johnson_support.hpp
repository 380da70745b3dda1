#pragma once
// Small helpers shared by the Johnson solid tests: printed decimals as
// stored, whole face rows, faces by their shared edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/catalogue_validator.h"
#include "support/subprocess.hpp"

namespace catalogue_check::johnson {

using Row = std::vector<int32_t>;

// The single-precision value of a printed decimal, widened.
inline double f32(const char* text) { return static_cast<double>(std::strtof(text, nullptr)); }

// Row j with all its columns, zeros included.
inline Row row_of(const SolidArrays& s, int32_t j) {
  Row r;
  for (int32_t k = 1; k <= s.list_faces.cols(); ++k) r.push_back(s.list_faces(j, k));
  return r;
}

// Vertex i equals the printed decimals bit for bit.
inline void expect_vertex(const SolidArrays& s, int32_t i, const std::array<const char*, 3>& want) {
  for (int32_t k = 1; k <= 3; ++k)
    EXPECT_EQ(s.matrix_vertexs(i, k), f32(want[static_cast<size_t>(k - 1)]))
        << "vertex " << i << " coordinate " << k << " printed " << want[static_cast<size_t>(k - 1)];
}

// Vertex 1, vertex V, face row 1 and face row F of a solid as printed.
inline void expect_hand_rows(const CatalogueEntry& e, const std::array<const char*, 3>& first,
                             const std::array<const char*, 3>& last, const Row& row1, const Row& row_f) {
  const SolidArrays s = call(e);
  expect_vertex(s, 1, first);
  expect_vertex(s, e.v, last);
  EXPECT_EQ(row_of(s, 1), row1);
  EXPECT_EQ(row_of(s, e.f), row_f);
}

inline int32_t sides(const SolidArrays& s, int32_t j) { return static_cast<int32_t>(corners(s, j).size()); }

// The faces on each edge (a < b).
using EdgeFaces = std::map<std::pair<int32_t, int32_t>, std::vector<int32_t>>;
inline EdgeFaces faces_of_edges(const SolidArrays& s) {
  EdgeFaces m;
  for (int32_t j = 1; j <= s.list_faces.rows(); ++j) {
    const auto cs = corners(s, j);
    for (size_t k = 0; k < cs.size(); ++k) {
      const int32_t a = cs[k], b = cs[(k + 1) % cs.size()];
      m[{std::min(a, b), std::max(a, b)}].push_back(j);
    }
  }
  return m;
}

// The face across edge a-b from face j (0 when there is none).
inline int32_t across(const EdgeFaces& m, int32_t a, int32_t b, int32_t j) {
  const auto it = m.find({std::min(a, b), std::max(a, b)});
  if (it == m.end()) return 0;
  for (int32_t f : it->second)
    if (f != j) return f;
  return 0;
}

// The rows' vertex sets, each sorted, in sorted order (to compare with
// hull_planes).
inline std::vector<Row> sorted_rows(const SolidArrays& s) {
  std::vector<Row> rows;
  for (int32_t j = 1; j <= s.list_faces.rows(); ++j) {
    Row r = corners(s, j);
    std::sort(r.begin(), r.end());
    rows.push_back(r);
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

// Calls `fill` in a child process on fresh arrays of the given sizes (a
// vertex matrix of `vertex_rows` x 3), for the writer's size check.
inline kvtest::ChildResult call_with_sizes(database::CatalogueProcedure fill, int32_t face_rows, int32_t face_cols,
                                           int32_t vertex_rows) {
  return kvtest::run_child([=] {
    kit::MatrixI4 faces;
    kit::MatrixR8 vertices;
    std::string name(database::kPoliNameLen, ' ');
    faces.allocate(face_rows, face_cols);
    vertices.allocate(vertex_rows, 3);
    fill(faces, vertices, name);
  });
}

}  // namespace catalogue_check::johnson
