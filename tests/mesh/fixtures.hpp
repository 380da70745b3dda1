#pragma once
// Small meshes for the mesh tests: hand-made vertex matrices and face tables
// loaded through the same catalogue load as the solids, and helpers to load
// a catalogue solid and to capture standard output.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mesh/dispatch.hpp"
#include "mesh/shape.hpp"
#include "runtime/console.hpp"
#include "runtime/format.hpp"

namespace meshtest {

using Rows = std::vector<std::vector<int32_t>>;
using Points = std::vector<std::array<double, 3>>;

// Loads a hand-made solid: V = points, F = rows, S + 1 columns as given by
// the longest row (rows are padded with zeros to that width).
inline void load_tables(cshape::tshape& s, int32_t num_shape, const Points& points, const Rows& rows) {
  size_t width = 0;
  for (const auto& r : rows) width = std::max(width, r.size());
  kit::MatrixR8 m;
  m.allocate(static_cast<int32_t>(points.size()), 3);
  for (size_t i = 0; i < points.size(); ++i)
    for (int k = 0; k < 3; ++k) m(static_cast<int32_t>(i + 1), k + 1) = points[i][static_cast<size_t>(k)];
  kit::MatrixI4 f;
  f.allocate(static_cast<int32_t>(rows.size()), static_cast<int32_t>(width));
  for (size_t j = 0; j < rows.size(); ++j)
    for (size_t k = 0; k < rows[j].size(); ++k) f(static_cast<int32_t>(j + 1), static_cast<int32_t>(k + 1)) = rows[j][k];
  cshape::allocate_shape(s);
  s.n_vertexs = static_cast<int32_t>(points.size());
  s.n_faces = static_cast<int32_t>(rows.size());
  s.n_maxvertex_infaces = static_cast<int32_t>(width) - 1;
  cshape::load_face_table(s, num_shape, f, m);
}

// The cube of the catalogue, written down here from its rule: vertex
// k = 1 + 4a + 2b + c at (-3.5 + a, -1.5 + b, -2 + c).
inline Points cube_points() {
  Points p;
  for (int a = 0; a < 2; ++a)
    for (int b = 0; b < 2; ++b)
      for (int c = 0; c < 2; ++c) p.push_back({-3.5 + a, -1.5 + b, -2.0 + c});
  return p;
}
inline Rows cube_rows() {
  return {{2, 1, 5, 6, 0}, {4, 2, 6, 8, 0}, {4, 3, 1, 2, 0}, {1, 3, 7, 5, 0}, {6, 5, 7, 8, 0}, {8, 7, 3, 4, 0}};
}

// The tetrahedron of the catalogue (single-precision values widened).
inline Points tetrahedron_points() {
  return {{-1.3333334f, -0.76980036f, -1.0886621f},
          {-0.8333333f, -1.0584755f, -0.27216554f},
          {-0.5f, -0.28867513f, -0.8164966f},
          {-0.44444445f, -1.2188506f, -1.179384f}};
}
inline Rows tetrahedron_rows() { return {{2, 4, 3, 0}, {1, 2, 3, 0}, {2, 1, 4, 0}, {3, 4, 1, 0}}; }

// A right prism over the regular n-gon with unit edges: bottom ring 1..n,
// top ring n+1..2n; faces: bottom, top, then the n squares.
inline void prism_tables(int32_t n, Points& points, Rows& rows) {
  const double pi = 3.14159265358979323846;
  const double r = 0.5 / std::sin(pi / n);
  points.clear();
  rows.clear();
  for (int z = 0; z < 2; ++z)
    for (int32_t k = 0; k < n; ++k)
      points.push_back({r * std::cos(2 * pi * k / n), r * std::sin(2 * pi * k / n), static_cast<double>(z)});
  std::vector<int32_t> bottom, top;
  for (int32_t k = n; k >= 1; --k) bottom.push_back(k);  // clockwise from above: outward is -z
  for (int32_t k = 1; k <= n; ++k) top.push_back(n + k);
  bottom.push_back(0);
  top.push_back(0);
  rows.push_back(bottom);
  rows.push_back(top);
  for (int32_t k = 1; k <= n; ++k) {
    const int32_t k1 = k % n + 1;
    std::vector<int32_t> q{k, k1, n + k1, n + k};
    q.resize(static_cast<size_t>(n) + 1, 0);
    rows.push_back(q);
  }
}

// Loads catalogue shape `n` and completes it.
inline void load_complete(cshape::tshape& s, int32_t n) {
  cshape::load_shape(s, n);
  cshape::make_shape(s);
}

// What `fn` writes on standard output.
inline std::string stdout_of(const std::function<void()>& fn) {
  kit::flush_out();
  testing::internal::CaptureStdout();
  fn();
  kit::flush_out();
  return testing::internal::GetCapturedStdout();
}

// " " + 70 "-" and the other lines of a report.
inline std::string rule() { return " " + std::string(70, '-'); }
inline std::string report9(const std::string& name) {
  return rule() + "\n \n *** ERROR: there isn't list of: " + name + "\n \n" + rule() + "\n";
}

}  // namespace meshtest
