// The row merge sort on a table of 10^4 candidates with 3 columns, keys with
// many ties as in the size scans.
#include <benchmark/benchmark.h>

#include "util/sorting.hpp"

namespace {

void BM_MergeSortMin(benchmark::State& state) {
  constexpr int32_t n = 10000;
  kit::MatrixR8 source;
  source.allocate(n, 3);
  uint32_t x = 12345;
  for (int32_t i = 1; i <= n; ++i) {
    x = x * 1664525u + 1013904223u;
    source(i, 1) = i;
    source(i, 2) = static_cast<double>(x % 997);
    source(i, 3) = -i;
  }
  for (auto _ : state) {
    state.PauseTiming();
    kit::MatrixR8 m = source;
    state.ResumeTiming();
    genericfunctions::mergesort_min(m, 1, n, 2);
    benchmark::DoNotOptimize(m.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_MergeSortMin)->Unit(benchmark::kMicrosecond);

}  // namespace
