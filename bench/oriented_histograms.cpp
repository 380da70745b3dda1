// The projected pair loop of the oriented histograms: 10^5 beads in a ball
// of radius 100 A, 0.1 A bins, chunks of 10^4 rows (about 5 10^8 pairs per
// orientation), 8 in-plane orientations of one plane on 1, 2, 4 and 8
// threads (capped at the machine's), and the literal projection path alone.
#include <benchmark/benchmark.h>
#include <omp.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#include "intensity/histogram.hpp"
#include "intensity/oriented.hpp"
#include "runtime/array.hpp"

namespace {

constexpr int32_t kBeads = 100000;
constexpr int64_t kChunk = 10000;
constexpr int kOrientations = 8;

const kit::MatrixR8& beads() {
  static kit::MatrixR8 m = [] {
    kit::MatrixR8 t;
    t.allocate(kBeads, 4);
    uint64_t s = 2024;
    auto next = [&s] {
      s = s * 6364136223846793005ull + 1442695040888963407ull;
      return static_cast<double>(s >> 11) * 0x1p-53 * 2.0 - 1.0;
    };
    for (int32_t i = 1; i <= kBeads; ++i) {
      double x, y, z;
      do {
        x = next(), y = next(), z = next();
      } while ((x * x + y * y) + z * z > 1.0);
      t(i, 1) = 100.0 * x, t(i, 2) = 100.0 * y, t(i, 3) = 100.0 * z, t(i, 4) = 1.0;
    }
    return t;
  }();
  return m;
}

// One orientation: the chunks of the group, consecutive chunks sharing a row.
int64_t orientation(const intensity::tbinlayout& L, const math::Vec3R8& u, double* proj, double* hist, bool literal,
                    int64_t rows_per_chunk) {
  int64_t pairs = 0;
  intensity::tbeyond beyond;
  for (int64_t from = 1; from < kBeads;) {
    const int64_t to = std::min<int64_t>(from + rows_per_chunk - 1, kBeads);
    intensity::orientedpairs(L, beads(), from, to, 1, u, 1.0, 1.0, proj, hist, beyond, literal);
    const int64_t n = to - from + 1;
    pairs += n * (n - 1) / 2;
    from = to;
  }
  return pairs;
}

void run(benchmark::State& state, bool literal, int64_t rows_per_chunk, int orientations) {
  const int threads = static_cast<int>(state.range(0));
  const intensity::tbinlayout L = intensity::makebinlayout(0.1, 0.0, 0.0, 0.0, 2.03 * 200.0);
  const int32_t n = static_cast<int32_t>(L.n_cannals);
  std::vector<kit::ArrayR8> proj(static_cast<size_t>(threads)), hist(static_cast<size_t>(threads));
  for (int t = 0; t < threads; ++t) {
    proj[static_cast<size_t>(t)].allocate(kBeads);
    hist[static_cast<size_t>(t)].allocate(n);
  }
  int64_t pairs = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    int64_t total = 0;
#pragma omp parallel for schedule(static) num_threads(threads) reduction(+ : total)
    for (int i = 0; i < orientations; ++i) {
      const double a = i * (3.1415927410125732 / 8.0), b = 0.7;
      const math::Vec3R8 u{std::cos(a) * std::sin(b), std::sin(a) * std::sin(b), std::cos(b)};
      kit::ArrayR8& h = hist[static_cast<size_t>(omp_get_thread_num())];
      h.fill(0.0);
      total += orientation(L, u, proj[static_cast<size_t>(omp_get_thread_num())].data(), h.data(), literal,
                           rows_per_chunk);
    }
    pairs += total;
    benchmark::DoNotOptimize(hist[0].data());
  }
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  state.counters["pairs_per_s_per_thread"] =
      benchmark::Counter(static_cast<double>(pairs) / threads, benchmark::Counter::kIsRate);
  // The efficiency rate(T)/rate(1), from the one-thread run of the same case.
  static double one_thread_rate = 0.0;
  const double rate = static_cast<double>(pairs) / threads / elapsed;
  if (threads == 1 && !literal) one_thread_rate = rate;
  if (!literal && one_thread_rate > 0.0) state.counters["efficiency"] = rate / one_thread_rate;
  state.counters["machine_threads"] = omp_get_num_procs();
}

void BM_OrientedPairs(benchmark::State& state) { run(state, false, kChunk, kOrientations); }
// The literal projection of every pair, on a smaller share of the work.
void BM_OrientedPairsLiteral(benchmark::State& state) { run(state, true, 2000, 1); }

void threadargs(benchmark::internal::Benchmark* b) {
  const int most = std::max(1, omp_get_num_procs());
  for (int t : {1, 2, 4, 8})
    if (t <= most) b->Arg(t);
}

BENCHMARK(BM_OrientedPairs)->Apply(threadargs)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OrientedPairsLiteral)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
