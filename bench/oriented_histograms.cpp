// The oriented histograms as a bead run makes them: the histogram step of
// intensity mode 5 (projected pair loop, the intensity of every orientation,
// the merged histogram file) on beads drawn uniformly in a ball of radius
// 50 A, 0.1 A bins, every pair counted (no chunks), one plane of 1, 4 or 19
// in-plane angles, 20k and 100k beads, on 1, 2, 4 and 8 threads (capped at
// the machine's). Counters: projected pairs per second in all and per
// thread, and the efficiency, the per-thread rate against the one-thread run
// of the same case (run first). On a machine that other work shares, the
// threads do not get whole cores: cpu_share is the process's CPU time over
// threads x wall time, and cpu_efficiency compares pairs per CPU second
// with the one-thread run's, which shows the work the schedule adds (waits
// for a slot show in cpu_share, not here). The thread team is started before
// the timed call, so creating threads is not counted.
#include <benchmark/benchmark.h>
#include <omp.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>

#include "angles/pi.hpp"
#include "intensity/beadball.hpp"
#include "intensity/oriented.hpp"
#include "runtime/array.hpp"
#include "support/silence.hpp"

namespace {

namespace fs = std::filesystem;

// User and system CPU time of the process so far, seconds.
double cputime() {
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         1e-6 * static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

using math::kPi;  // the single-precision pi the run's angle grid is built on
constexpr double kRadius = 50.0;

const kit::MatrixR8& beads(int32_t n) {
  static std::map<int32_t, kit::MatrixR8> made;
  auto it = made.find(n);
  if (it == made.end()) it = made.emplace(n, inttest::ball(n, kRadius, {1.0}, 2024)).first;
  return it->second;
}

// The intensity record of a bead run: one plane at 90 degrees, `angles`
// in-plane angles 10 degrees apart, every orientation's histogram saved,
// 100 q points.
intensity::tintensity record(int32_t n, int32_t angles) {
  intensity::tintensity t;
  t.tip_debye = 5;
  t.step_histogram = 0.1;
  t.max_distance = 2.03 * (2.0 * kRadius);
  t.radius_ball = 1.0;
  t.divisor = 0.0;
  t.n_positions = n;
  t.diagonal = 1;
  t.n_alpha = angles;
  t.alpha_step = 10.0 * kPi / 180.0;
  t.alpha_end = (angles - 1) * t.alpha_step;
  t.n_beta = 1;
  t.beta_0 = kPi / 2.0;
  t.beta_end = t.beta_0;
  t.beta_step = 1.0;
  t.n_points_profile = 100;
  t.q_max = 0.6;
  t.scale_factor = 1.0;
  t.save_alpha = 1;
  t.save_beta = 1;
  return t;
}

// A scratch working directory for the merged histogram file.
struct Scratch {
  fs::path old = fs::current_path();
  fs::path dir;
  Scratch() {
    std::string tmpl = (fs::temp_directory_path() / "kvorientXXXXXX").string();
    dir = ::mkdtemp(tmpl.data());
    fs::current_path(dir);
  }
  ~Scratch() {
    fs::current_path(old);
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

void BM_OrientedHistograms(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  const int32_t angles = static_cast<int32_t>(state.range(1));
  const int threads = static_cast<int>(state.range(2));
  const kit::MatrixR8& pos = beads(n);
  kit::MatrixR8 groups;
  groups.allocate(1, 3);
  groups(1, 1) = 1.0, groups(1, 2) = 1.0, groups(1, 3) = n;
  const double pairs = static_cast<double>(angles) * (static_cast<double>(n) * (n - 1) / 2.0);
  Scratch scratch;
  const int before = omp_get_max_threads();
  omp_set_num_threads(threads);
  // The first parallel region with more threads than any before creates
  // them, which a run does once and not in its histogram step: a region of
  // this size before the timing leaves only their wake-up in it.
#pragma omp parallel
  benchmark::DoNotOptimize(omp_get_thread_num());
  double elapsed = 0.0, cpu = 0.0;
  for (auto _ : state) {
    intensity::tintensity t = record(n, angles);
    kvtest::Silence quiet;
    const double cpu0 = cputime();
    const auto start = std::chrono::steady_clock::now();
    intensity::makeallposhistdistanceorientedopti(t, pos, groups, 3, false, "bench");
    elapsed += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpu += cputime() - cpu0;
    benchmark::DoNotOptimize(t.intensity3d.data());
  }
  omp_set_num_threads(before);
  const double rate = pairs * static_cast<double>(state.iterations()) / elapsed;
  state.counters["pairs_per_s"] = rate;
  state.counters["pairs_per_s_per_thread"] = rate / threads;
  const double cpu_rate = pairs * static_cast<double>(state.iterations()) / cpu;
  state.counters["cpu_share"] = cpu / (elapsed * threads);
  static std::map<std::pair<int32_t, int32_t>, std::pair<double, double>> one_thread;
  if (threads == 1) one_thread[{n, angles}] = {rate, cpu_rate};
  const auto it = one_thread.find({n, angles});
  if (it != one_thread.end()) {
    state.counters["efficiency"] = rate / threads / it->second.first;
    state.counters["cpu_efficiency"] = cpu_rate / it->second.second;
  }
}

void cases(benchmark::internal::Benchmark* b) {
  const int most = std::max(1, omp_get_num_procs());
  for (int n : {20000, 100000})
    for (int angles : {1, 4, 19})
      for (int t : {1, 2, 4, 8})
        if (t <= most) b->Args({n, angles, t});
}

BENCHMARK(BM_OrientedHistograms)
    ->ArgNames({"beads", "angles", "threads"})
    ->Apply(cases)
    ->UseRealTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

}  // namespace
