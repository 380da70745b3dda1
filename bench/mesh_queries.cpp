// The cost of asking an expanded mesh for every edge, as one objective
// evaluation of the cage fit does, from 6 to 1500 edges; the time per query
// should not grow with the edge count. Also the cost of one trial radius of
// resize_shape.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench_shapes.hpp"
#include "mesh/shape.hpp"

namespace {

using benchshapes::load_catalogue;
using benchshapes::load_prism;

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
