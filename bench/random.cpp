// Throughput of the uniform generator: scalar draws and vector draws of 3
// and 1000 elements. The state is created before timing starts, so the
// timed loops only draw.
#include <benchmark/benchmark.h>

#include "random/ran_state1.hpp"

namespace {

void BM_ScalarDraws(benchmark::State& state) {
  float x = 0.0f;
  ran_state1::ran1_s(x);
  for (auto _ : state) {
    for (int k = 0; k < 10000000; ++k) {
      ran_state1::ran1_s(x);
      benchmark::DoNotOptimize(x);
    }
  }
  state.SetItemsProcessed(state.iterations() * 10000000);
}
BENCHMARK(BM_ScalarDraws)->Unit(benchmark::kMillisecond);

void BM_VectorDraw(benchmark::State& state) {
  kit::ArrayR4 h;
  h.allocate(static_cast<int32_t>(state.range(0)));
  ran_state1::ran1_v_nr(h);
  for (auto _ : state) {
    ran_state1::ran1_v_nr(h);
    benchmark::DoNotOptimize(h.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_VectorDraw)->Arg(3)->Arg(1000);

}  // namespace
