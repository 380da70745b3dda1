// Bessel J1 over 10^6 arguments in each branch: the ratio form below 8 and
// the large-argument form from 8 on.
#include <benchmark/benchmark.h>

#include <vector>

#include "random/bessel.hpp"

namespace {

constexpr int kArgs = 1000000;

std::vector<float> arguments(float lo, float hi) {
  std::vector<float> x(kArgs);
  for (int i = 0; i < kArgs; ++i) x[i] = lo + (hi - lo) * static_cast<float>(i) / kArgs;
  return x;
}

void run(benchmark::State& state, const std::vector<float>& x) {
  for (auto _ : state) {
    float sum = 0.0f;
    for (float v : x) sum += nrecipesmath::bessj1_s(v);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kArgs);
}

void BM_J1Ratio(benchmark::State& state) { run(state, arguments(-7.99f, 7.99f)); }
void BM_J1LargeArgument(benchmark::State& state) { run(state, arguments(8.0f, 2000.0f)); }
BENCHMARK(BM_J1Ratio)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_J1LargeArgument)->Unit(benchmark::kMillisecond);

}  // namespace
