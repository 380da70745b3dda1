// The edge-fit objective as the annealing calls it: loadparameters2takefit
// with fixed-seed random matrices and all-true masks on cages with their
// strands built (tetrahedron, icosahedron, hexakisoctahedron,
// hexakisicosahedron), and the literal path (ring walks, mesh lookups, one
// call per point) as the baseline. Goals: at least 1e5 evaluations per
// second on the icosahedron, a flat cost per edge up to 180 edges, and no
// allocation per evaluation.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "assembly/edge_fit.hpp"
#include "assembly/edge_strands.hpp"
#include "cage/tpolyhedra.hpp"
#include "runtime/console.hpp"
#include "support/alloc_counter.hpp"

namespace {

// A cage of catalogue shape `shape` with its strands, built once in a
// scratch directory.
polyhedra::tpolyhedra& cage(int32_t shape) {
  static std::map<int32_t, std::unique_ptr<polyhedra::tpolyhedra>> cages;
  auto& c = cages[shape];
  if (c) return *c;
  namespace fs = std::filesystem;
  const fs::path old = fs::current_path();
  std::string tmpl = (fs::temp_directory_path() / "kv_bench_edgefit_XXXXXX").string();
  if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
  fs::current_path(tmpl);
  std::ofstream("configure.dat") << "FACES_SEQUENCES:\nseq_automatic: 1\n";
  c = std::make_unique<polyhedra::tpolyhedra>();
  const double radius = shape == 0 ? 40.0 : shape == 4 ? 60.0 : 150.0;
  polyhedra::newpolyhedra(*c, shape, radius, std::nullopt, 3);
  polyhedra::insertoccupationpolyhedra(*c, 1.0, 5);
  polyhedra::creatednadssewpolygon(*c);
  kit::flush_out();
  fs::current_path(old);
  fs::remove_all(tmpl);
  return *c;
}

struct Trials {
  std::vector<kit::MatrixR8> params;
  kit::MatrixL mask;
};

Trials trials(int32_t rows) {
  Trials t;
  std::mt19937 g(20261212u);
  std::uniform_real_distribution<double> ang(-0.3, 0.3), sh(-5.0, 5.0);
  for (int k = 0; k < 64; ++k) {
    kit::MatrixR8 m;
    m.allocate(rows, 4);
    for (int32_t r = 1; r <= rows; ++r) {
      for (int32_t c = 1; c <= 3; ++c) m(r, c) = ang(g);
      m(r, 4) = sh(g);
    }
    t.params.push_back(std::move(m));
  }
  t.mask.allocate(rows, 4);
  for (int32_t r = 1; r <= rows; ++r)
    for (int32_t c = 1; c <= 4; ++c) t.mask(r, c) = true;
  return t;
}

void counters(benchmark::State& state, const polyhedra::tpolyhedra& p, long allocations) {
  const double edges = p.list_structures_edge.size();
  state.counters["edges"] = edges;
  state.counters["evals_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  // seconds / (evaluations * edges * 1e-9): nanoseconds per edge.
  state.counters["ns_per_edge"] = benchmark::Counter(double(state.iterations()) * edges * 1e-9,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_eval"] = double(allocations) / double(state.iterations());
}

void BM_EdgeFitObjective(benchmark::State& state) {
  polyhedra::tpolyhedra& p = cage(int32_t(state.range(0)));
  const Trials t = trials(p.list_structures_edge.size());
  kit::ArrayR8 y;
  y.allocate(1);
  polyhedra::loadparameters2takefit(p, t.params[0], y, t.mask);
  size_t k = 0;
  const long allocations = kvtest::allocations_during([&] {
    for (auto _ : state) {
      polyhedra::loadparameters2takefit(p, t.params[k++ % t.params.size()], y, t.mask);
      benchmark::DoNotOptimize(y(1));
    }
  });
  counters(state, p, allocations);
}

// The literal path: per-edge mesh lookups and per-point turns, then the
// ring walk with a lookup per linker end.
void BM_EdgeFitLiteral(benchmark::State& state) {
  polyhedra::tpolyhedra& p = cage(int32_t(state.range(0)));
  const Trials t = trials(p.list_structures_edge.size());
  std::vector<kit::MatrixR4> params4;
  for (const auto& m : t.params) {
    kit::MatrixR4 f;
    f.allocate(m.rows(), 4);
    for (int32_t r = 1; r <= m.rows(); ++r)
      for (int32_t c = 1; c <= 4; ++c) f(r, c) = float(m(r, c));
    params4.push_back(std::move(f));
  }
  kit::ArrayL edge_mask;
  edge_mask.allocate(p.list_structures_edge.size());
  for (int32_t e = 1; e <= edge_mask.length(); ++e) edge_mask(e) = true;
  kit::ArrayR4 len, ideal, diff;
  kit::ArrayR8 y;
  y.allocate(1);
  size_t k = 0;
  const long allocations = kvtest::allocations_during([&] {
    for (auto _ : state) {
      polyhedra::rotateexpandendposbyedge(p, params4[k++ % params4.size()]);
      polyhedra::calculelensalllinkersatomsbyedge(p, len, &ideal, &edge_mask, &diff);
      for (int32_t i = 1; i <= diff.length(); ++i) diff(i) = std::fabs(diff(i));
      polyhedra::calculeyfit(len, diff, ideal, y);
      benchmark::DoNotOptimize(y(1));
    }
  });
  counters(state, p, allocations);
}

BENCHMARK(BM_EdgeFitObjective)->Arg(0)->Arg(4)->Arg(19)->Arg(25);
BENCHMARK(BM_EdgeFitLiteral)->Arg(0)->Arg(4)->Arg(19)->Arg(25);

}  // namespace
