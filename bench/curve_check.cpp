// The measure of a bead run's binned curves against the exact sums: the
// exact curve of every orientation (each bead's phase carried through the q
// grid) and its comparison with a curve of the grid's size, on the bead
// example's grid (19 in-plane angles in each of 3 planes, 60 q points to
// 0.6 1/A), for 4169 beads (the example's count) and 20k beads drawn in a
// ball of 10 A, on 1, 2 and 4 threads (capped at the machine's). Counter:
// bead terms (beads x q points x orientations) per second. The pair
// histogram of the same run takes some N^2 / 2 pairs per orientation; the
// exact sums N x q points.
#include <benchmark/benchmark.h>
#include <omp.h>

#include <cstdint>
#include <map>

#include "angles/pi.hpp"
#include "intensity/beadball.hpp"
#include "intensity/curvecheck.hpp"
#include "intensity/grids.hpp"
#include "intensity/tintensity.hpp"
#include "runtime/array.hpp"

namespace {

using math::kPi;

const kit::MatrixR8& beads(int32_t n) {
  static std::map<int32_t, kit::MatrixR8> made;
  auto it = made.find(n);
  if (it == made.end()) it = made.emplace(n, inttest::ball(n, 10.0, {1.0}, 2024)).first;
  return it->second;
}

// The bead example's orientation and q grids: in-plane angles 0 to 90 by 5,
// planes 0 to 90 by 45, q_i = i 0.6 / 60.
intensity::tintensity examplegrid() {
  intensity::tintensity t;
  t.n_alpha = 19;
  t.alpha_step = 5.0 * kPi / 180.0;
  t.n_beta = 3;
  t.beta_step = 45.0 * kPi / 180.0;
  t.q_max = 0.6;
  t.n_points_profile = 60;
  t.q.allocate(60);
  intensity::fillqgrid(t, t.q);
  return t;
}

void BM_CurveCheck(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  const int threads = static_cast<int>(state.range(1));
  const intensity::tintensity t = examplegrid();
  kit::BlocR8 binned;
  binned.allocate(60, t.n_alpha, t.n_beta);
  const intensity::texactbeads set = intensity::exactbeads(beads(n), n, false, 1.0);
  for (auto _ : state) {
    const intensity::tcurvedeviation d = intensity::measurecurvedeviation(t, binned, set, threads);
    benchmark::DoNotOptimize(d.largest);
  }
  const double terms = static_cast<double>(n) * 60.0 * t.n_alpha * t.n_beta;
  state.counters["terms_per_s"] =
      benchmark::Counter(terms * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void Cases(benchmark::internal::Benchmark* b) {
  const int most = omp_get_max_threads();
  for (int64_t n : {4169, 20000})
    for (int64_t threads : {1, 2, 4})
      if (threads <= most) b->Args({n, threads});
}

BENCHMARK(BM_CurveCheck)->Apply(Cases)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
