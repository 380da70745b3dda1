// One generation of the genetic search with a null objective at E = 30 edges
// and precision 6 (B = 2550 bits per candidate): the selection weights, the
// crossover (4 x 2550 vector deviates), the mutation of every free bit
// position drawn (127 per row), the decoding of the six offspring, their sort
// and the elite merge. Goal: at least 1e4 generations per second. The
// progress line and the file write of a generation are not part of it.
#include <benchmark/benchmark.h>

#include "minimiser/genetic.hpp"

namespace {

using namespace nrecipes01;

struct NullObjective : CoarseObjective {
  void model_simu_minim2(const kit::ArrayR8&, const kit::MatrixR8&, kit::ArrayR8& yfit) override { yfit.fill(0.0); }
  void newstructurepoly(const kit::MatrixR8&, double& score, bool, bool) override { score = 0.0; }
};

// 30 edges with the automatic bounds: +-90 and +-11 degrees in radians and
// +-10 angstrom, every entry free.
tparamadjust record() {
  constexpr int32_t kEdges = 30;
  kit::MatrixR8 lo, hi, t, p;
  kit::MatrixL mask;
  for (auto* m : {&lo, &hi, &t, &p}) m->allocate(kEdges, 4);
  mask.allocate(kEdges, 4);
  mask.fill(true);
  t.fill(1.0);
  const double bound[] = {1.5707963705062866, 0.19198621809482574, 0.19198621809482574, 10.0};
  for (int32_t i = 1; i <= kEdges; ++i)
    for (int32_t j = 1; j <= 4; ++j) {
      lo(i, j) = -bound[j - 1];
      hi(i, j) = bound[j - 1];
    }
  tparamadjust r;
  initparamadjust(r, mask, lo, hi, 6, t, t, p, &p);
  r.n_inter = 1 << 30;
  return r;
}

void BM_GeneticGeneration(benchmark::State& state) {
  tparamadjust r = record();
  NullObjective objective;
  const kit::ArrayR8 x = kit::ArrayR8::of({1.0});
  GeneticSearch search(x, objective, r, program_deviates(), program_vector_deviates());
  search.generatefirstpopulation();
  int32_t g = 0;
  for (auto _ : state) {
    search.breed(++g, r.n_inter);
    search.adopt_offspring();
    benchmark::DoNotOptimize(search.offspring().data());
  }
  state.counters["bits"] = r.n_bits_total;
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GeneticGeneration)->Unit(benchmark::kMicrosecond);

}  // namespace
