#pragma once
// Meshes shared by the benchmarks: a catalogue solid expanded to radius 40,
// and the right prism over a regular n-gon (n = 500: 1000 vertices, 502
// faces, 1500 edges), the largest edge count the benchmarks measure.
#include <cmath>

#include "mesh/shape.hpp"
#include "runtime/array.hpp"

namespace benchshapes {

inline void load_catalogue(cshape::tshape& s, int32_t n) {
  cshape::load_shape(s, n);
  cshape::make_shape(s);
  cshape::expand_shape(s, 40.0);
}

// A right prism over the regular 500-gon with unit edges: 1000 vertices,
// 502 faces, 1500 edges.
inline void load_prism(cshape::tshape& s, int32_t n) {
  const double pi = 3.14159265358979323846;
  const double r = 0.5 / std::sin(pi / n);
  kit::MatrixR8 vertices;
  vertices.allocate(2 * n, 3);
  for (int32_t z = 0; z < 2; ++z)
    for (int32_t k = 0; k < n; ++k) {
      vertices(z * n + k + 1, 1) = r * std::cos(2 * pi * k / n);
      vertices(z * n + k + 1, 2) = r * std::sin(2 * pi * k / n);
      vertices(z * n + k + 1, 3) = z;
    }
  kit::MatrixI4 faces;
  faces.allocate(n + 2, n + 1);
  for (int32_t k = 1; k <= n; ++k) {
    faces(1, k) = n + 1 - k;  // the bottom, seen from below
    faces(2, k) = n + k;
    const int32_t k1 = k % n + 1;
    faces(2 + k, 1) = k;
    faces(2 + k, 2) = k1;
    faces(2 + k, 3) = n + k1;
    faces(2 + k, 4) = n + k;
  }
  cshape::allocate_shape(s);
  s.n_vertexs = 2 * n;
  s.n_faces = n + 2;
  s.n_maxvertex_infaces = n;
  cshape::load_face_table(s, 0, faces, vertices);
  cshape::make_shape(s);
  cshape::expand_shape(s, 40.0);
}

}  // namespace benchshapes
