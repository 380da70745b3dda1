// The hull of a point file: load_shape + make_shape of shape 116 over
// 10^3, 10^4 and 10^5 points on a sphere of radius 10, and, for scale, 200
// expansions of the completed hull of 10^4 points. The wrap should cost
// close to N log N: the 10^5 case at most 15 times the 10^4 case, and the
// 10^4 hull at most 100 times the 200 expansions.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>

#include "mesh/shape.hpp"
#include "random/ran_state1.hpp"

namespace {

namespace fs = std::filesystem;

// A folder holding "positions.dat" with n points on the sphere, written
// once per size with 17 significant digits.
const std::string& sphere_folder(int n) {
  static std::map<int, std::string> made;
  auto it = made.find(n);
  if (it != made.end()) return it->second;
  const fs::path dir = fs::temp_directory_path() / ("kv_bench_hull_" + std::to_string(getpid()) + "_" + std::to_string(n));
  fs::create_directories(dir);
  ran_state1::ran_seed(0);
  std::FILE* f = std::fopen((dir / "positions.dat").c_str(), "w");
  for (int i = 0; i < n; ++i) {
    double p[3];
    double r = 0.0;
    do {
      r = 0.0;
      for (double& x : p) {
        float h = 0.0f;
        ran_state1::ran1_s(h);
        x = 2.0 * h - 1.0;
        r += x * x;
      }
    } while (r > 1.0 || r < 1e-6);
    r = std::sqrt(r);
    std::fprintf(f, "%.17g, %.17g, %.17g\n", 10 * p[0] / r, 10 * p[1] / r, 10 * p[2] / r);
  }
  std::fclose(f);
  return made.emplace(n, dir.string()).first->second;
}

struct InFolder {
  fs::path back;
  explicit InFolder(const std::string& d) : back(fs::current_path()) { fs::current_path(d); }
  ~InFolder() { fs::current_path(back); }
};

void BM_HullSphere(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  InFolder here(sphere_folder(n));
  int32_t triangles = 0, faces = 0;
  for (auto _ : state) {
    cshape::tshape s;
    int32_t shape = 116;
    cshape::load_shape(s, shape);
    triangles = s.n_faces;
    cshape::make_shape(s);
    faces = s.n_faces;
    benchmark::DoNotOptimize(s.n_edges);
  }
  state.counters["triangles"] = triangles;
  state.counters["faces"] = faces;
  state.counters["per_point"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HullSphere)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ExpandHull(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  cshape::tshape s;
  {
    InFolder here(sphere_folder(n));
    int32_t shape = 116;
    cshape::load_shape(s, shape);
    cshape::make_shape(s);
  }
  for (auto _ : state) {
    // R = 2 with factor 1 keeps the normals' size; the positions double each
    // time, so a fixed count keeps them finite.
    for (int k = 0; k < 200; ++k) cshape::expand_shape(s, 2.0);
    state.PauseTiming();
    for (int k = 0; k < 200; ++k) cshape::expand_shape(s, 0.5);
    state.ResumeTiming();
  }
  state.counters["faces"] = s.n_faces;
}
BENCHMARK(BM_ExpandHull)->Arg(10000)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
