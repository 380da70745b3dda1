// The cost of asking an expanded mesh for every edge, as one objective
// evaluation of the cage fit does, from 6 to 1500 edges; the time per query
// should not grow with the edge count. Also the cost of one trial radius of
// resize_shape.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "mesh/shape.hpp"

namespace {

void load_catalogue(cshape::tshape& s, int32_t n) {
  cshape::load_shape(s, n);
  cshape::make_shape(s);
  cshape::expand_shape(s, 40.0);
}

// A right prism over the regular 500-gon with unit edges: 1000 vertices,
// 502 faces, 1500 edges.
void load_prism(cshape::tshape& s, int32_t n) {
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

void every_edge(benchmark::State& state, cshape::tshape& s) {
  int32_t edges = 0;
  cshape::get_info_num_edges(s, edges);
  cshape::Position a{}, b{};
  double length = 0.0;
  for (auto _ : state) {
    for (int32_t e = 1; e <= edges; ++e) {
      cshape::get_info_edge(s, e, a, b, length);
      benchmark::DoNotOptimize(a);
      benchmark::DoNotOptimize(b);
      benchmark::DoNotOptimize(length);
    }
  }
  state.SetItemsProcessed(state.iterations() * edges);
  state.counters["edges"] = edges;
  state.counters["ns_per_query"] =
      benchmark::Counter(static_cast<double>(state.iterations() * edges), benchmark::Counter::kIsRate |
                                                                              benchmark::Counter::kInvert);
}

// Catalogue solids: 0 (6 edges), 14 (40 edges), 25 (180 edges, the largest
// edge count of the catalogue).
void BM_EdgeQueries_Catalogue(benchmark::State& state) {
  cshape::tshape s;
  load_catalogue(s, static_cast<int32_t>(state.range(0)));
  every_edge(state, s);
}
BENCHMARK(BM_EdgeQueries_Catalogue)->Arg(0)->Arg(14)->Arg(25);

void BM_EdgeQueries_Prism500(benchmark::State& state) {
  cshape::tshape s;
  load_prism(s, 500);
  every_edge(state, s);
}
BENCHMARK(BM_EdgeQueries_Prism500);

void BM_ResizeTrialRadius(benchmark::State& state) {
  cshape::tshape s;
  load_catalogue(s, static_cast<int32_t>(state.range(0)));
  double r = 40.0;
  for (auto _ : state) {
    r += 0.5;
    cshape::resize_shape(s, r);
  }
}
BENCHMARK(BM_ResizeTrialRadius)->Arg(0)->Arg(14)->Arg(26);

}  // namespace
