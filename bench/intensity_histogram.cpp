// The pair loop of the distance histogram: pairs per second on one and on
// eight threads, and the parallel efficiency t1 / (8 t8).
//
// The model: fixed-seed uniform beads in a sphere of radius 100 A, ratio 1,
// one size group in one chunk, bins of 0.1 A without a fine zone, largest
// distance 100 (2040 bins). Goals for 100,000 beads: at least 4.6e8 pairs/s
// on one thread and an efficiency of at least 0.8 on eight threads.
#include <omp.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <vector>

#include <benchmark/benchmark.h>

#include "../tests/intensity/beadball.hpp"
#include "geometry/vector.hpp"
#include "intensity/histogram.hpp"

namespace {

std::map<int64_t, double> g_one_thread;    // beads -> seconds on one thread
std::map<int64_t, double> g_eight_threads;  // beads -> seconds on eight threads

intensity::tintensity setup(int64_t beads) {
  intensity::tintensity t;
  t.step_histogram = 0.1;
  t.max_distance = static_cast<double>(2.03f) * 100.0;
  t.radius_ball = 1.0;
  t.n_positions = beads;
  return t;
}

kit::MatrixR8 groupof(int64_t beads) {
  kit::MatrixR8 g;
  g.allocate(1, 3);
  g(1, 1) = 1.0;
  g(1, 2) = 1.0;
  g(1, 3) = static_cast<double>(beads);
  return g;
}

void BM_PairHistogram(benchmark::State& state) {
  const int64_t beads = state.range(0);
  const int threads = static_cast<int>(state.range(1));
  const kit::MatrixR8 pos = inttest::ball(static_cast<int32_t>(beads), 100.0, {1.0});
  const kit::MatrixR8 g = groupof(beads);
  omp_set_num_threads(threads);
  double seconds = 0.0;
  for (auto _ : state) {
    intensity::tintensity t = setup(beads);
    const auto start = std::chrono::steady_clock::now();
    intensity::makeallposhistdistance(t, pos, g, 3);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(t.hist_distances.data());
  }
  (threads == 1 ? g_one_thread : g_eight_threads)[beads] = seconds;
  const double pairs = static_cast<double>(beads) * static_cast<double>(beads - 1) / 2.0;
  state.counters["pairs/s"] = benchmark::Counter(pairs * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
}

// The literal loop: every pair's distance with distance_points_3d_ar8, its
// bin by the index rule, one add.
void BM_LiteralPairHistogram(benchmark::State& state) {
  const int64_t beads = state.range(0);
  kit::MatrixR8 pos = inttest::ball(static_cast<int32_t>(beads), 100.0, {1.0});
  const intensity::tbinlayout L = intensity::makebinlayout(0.1, 0.0, 0.0, 0.0, static_cast<double>(2.03f) * 100.0);
  std::vector<double> h(static_cast<size_t>(L.n_cannals), 0.0);
  for (auto _ : state) {
    for (int32_t i = 1; i <= beads; ++i)
      for (int32_t j = i + 1; j <= beads; ++j) {
        const int64_t k = intensity::binindex(L, genericfunctions::distance_points_3d_ar8(pos.row(i), pos.row(j)));
        if (k <= L.n_cannals) h[static_cast<size_t>(k - 1)] += pos(j, 4) * pos(i, 4);
      }
    benchmark::DoNotOptimize(h.data());
  }
  const double pairs = static_cast<double>(beads) * static_cast<double>(beads - 1) / 2.0;
  state.counters["pairs/s"] = benchmark::Counter(pairs * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
}

// t1 / (8 t8) of the runs above.
void BM_ParallelEfficiency(benchmark::State& state) {
  const int64_t beads = state.range(0);
  for (auto _ : state) benchmark::DoNotOptimize(beads);
  const double t1 = g_one_thread[beads], t8 = g_eight_threads[beads];
  state.counters["efficiency"] = t8 > 0.0 ? t1 / (8.0 * t8) : 0.0;
}

BENCHMARK(BM_LiteralPairHistogram)->Arg(20000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_PairHistogram)
    ->Args({20000, 1})
    ->Args({20000, 8})
    ->Args({100000, 1})
    ->Args({100000, 8})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
BENCHMARK(BM_ParallelEfficiency)->Arg(20000)->Arg(100000)->Iterations(1);

}  // namespace
