// Taking the rows of a 10^6-point table: the allocating row slice against
// the checked row view.
#include <benchmark/benchmark.h>

#include "util/slicing.hpp"

namespace {

constexpr int32_t kRows = 1000000;

// Every row differs, row 1 being 1.5, 2.5, 3.5; indices start at 1.
kit::MatrixR8 points() {
  kit::MatrixR8 m;
  m.allocate(kRows, 3);
  for (int32_t i = 1; i <= kRows; ++i)
    for (int32_t j = 1; j <= 3; ++j) m(i, j) = i * 0.5 + j;
  return m;
}

void BM_RowSliceAllocating(benchmark::State& state) {
  const kit::MatrixR8 m = points();
  for (auto _ : state) {
    double s = 0.0;
    for (int32_t i = 1; i <= kRows; ++i) {
      // A new array is built for each row, so one pass pays for a million of them; this is the
      // cost that BM_RowView is compared with.
      const kit::ArrayR8 p = genericfunctions::mt2ar_r8(m, i);
      s += p(1) + p(2) + p(3);
    }
    // Keeps the sum alive, so the compiler cannot drop the loop.
    benchmark::DoNotOptimize(s);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_RowSliceAllocating)->Unit(benchmark::kMillisecond);

void BM_RowView(benchmark::State& state) {
  const kit::MatrixR8 m = points();
  for (auto _ : state) {
    double s = 0.0;
    for (int32_t i = 1; i <= kRows; ++i) {
      // The loop body is otherwise the same as in BM_RowSliceAllocating; keep both alike, or the
      // two times stop being comparable.
      const kit::View<const double> p = genericfunctions::row_view_r8(m, i);
      s += p(1) + p(2) + p(3);
    }
    benchmark::DoNotOptimize(s);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_RowView)->Unit(benchmark::kMillisecond);

}  // namespace
