// Residue turns of the edge fit and the torsion search over 10^5 atoms:
// atoms per second, and heap allocations per call (must stay 0).
#include <benchmark/benchmark.h>

#include "cage/moves.hpp"
#include "cage/residue_model.hpp"
#include "support/alloc_counter.hpp"

namespace {

constexpr int32_t kResidues = 5000;
constexpr int32_t kAtomsPerResidue = 20;

void build(polyhedra::tlistresatom& m) {
  polyhedra::initlistresatom(m, kResidues);
  int32_t k = 0;
  for (int32_t r = 1; r <= kResidues; ++r) {
    polyhedra::tatom* tail = &m.res_aid(r);
    for (int32_t a = 0; a < kAtomsPerResidue; ++a, ++k) {
      polyhedra::tatom& at = m.new_atom("bench");
      at.position = {0.01f * static_cast<float>(k % 97), 0.02f * static_cast<float>(k % 89),
                     0.03f * static_cast<float>(k % 83)};
      tail->next = &at;
      tail = &at;
    }
    m.n_atoms_in_ares(r) = kAtomsPerResidue;
  }
}

volatile float g_angle = 0.001f;
const polyhedra::Vec3R4 kAxis{0.6f, 0.0f, 0.8f}, kThrough{1.0f, 2.0f, 3.0f};

// Times `turn` (both halves of the model as the two ranges), with its
// allocations counted on one untimed call.
template <class Turn>
void run_turn(benchmark::State& state, Turn turn) {
  polyhedra::tlistresatom m;
  build(m);
  const auto call = [&] { turn(m, 1, kResidues / 2, kResidues / 2 + 1, kResidues); };
  state.counters["allocs_per_call"] = static_cast<double>(kvtest::allocations_during(call));
  for (auto _ : state) call();
  state.counters["atoms_per_s"] =
      benchmark::Counter(static_cast<double>(kResidues * kAtomsPerResidue) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}

void BM_rotmanyresaroundaxis_a(benchmark::State& state) {
  run_turn(state, [](polyhedra::tlistresatom& m, int32_t a0, int32_t a1, int32_t b0, int32_t b1) {
    polyhedra::rotmanyresaroundaxis_a(m, a0, a1, b0, b1, kAxis, g_angle, kThrough);
  });
}
BENCHMARK(BM_rotmanyresaroundaxis_a)->Unit(benchmark::kMillisecond);

void BM_rotmanyresxyaroundz_a(benchmark::State& state) {
  run_turn(state, [](polyhedra::tlistresatom& m, int32_t a0, int32_t a1, int32_t b0, int32_t b1) {
    polyhedra::rotmanyresxyaroundz_a(m, a0, a1, b0, b1, kAxis, {g_angle, g_angle}, kThrough);
  });
}
BENCHMARK(BM_rotmanyresxyaroundz_a)->Unit(benchmark::kMillisecond);

}  // namespace
