// One step of a linker's clearance search on the icosahedron (sew mode 4,
// clash distance 2 A; bonded residues are left out, and the unfitted cage
// still clashes there, so the search runs all 629 steps): the full check of
// the linker's neighbourhood against the probe that measures only the
// moving linker's pairs. Goal: the probe at least 5 times faster per step.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "assembly/clash_lists.hpp"
#include "assembly/edge_fit.hpp"
#include "assembly/edge_strands.hpp"
#include "cage/tpolyhedra.hpp"
#include "dnatemplate/linker_templates.hpp"
#include "runtime/console.hpp"

namespace {

polyhedra::tpolyhedra& icosahedron() {
  static std::unique_ptr<polyhedra::tpolyhedra> c;
  if (c) return *c;
  namespace fs = std::filesystem;
  const fs::path old = fs::current_path();
  std::string tmpl = (fs::temp_directory_path() / "kv_bench_linker_XXXXXX").string();
  if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
  fs::current_path(tmpl);
  std::ofstream("configure.dat") << "FACES_SEQUENCES:\nseq_automatic: 1\n";
  if (!databasedna::make_linker_templates(tmpl, 5).empty()) std::abort();
  c = std::make_unique<polyhedra::tpolyhedra>();
  polyhedra::newpolyhedra(*c, 4, 60.0, std::nullopt, 4);
  polyhedra::insertoccupationpolyhedra(*c, 1.0, 5);
  polyhedra::creatednadssewpolygon(*c);
  kit::MatrixR8 zero;
  zero.allocate(30, 4);
  polyhedra::rotateedgesewpolygonwithdnalinker(*c, zero, 0, nullptr, 0.0f);
  kit::flush_out();
  fs::current_path(old);
  fs::remove_all(tmpl);
  return *c;
}

void BM_LinkerCheckFull(benchmark::State& state) {
  polyhedra::tpolyhedra& p = icosahedron();
  bool clash = false;
  float dist = 0;
  for (auto _ : state) {
    polyhedra::verifylinkerstericclashes(p, p.res_model, 1, clash, 2.0f, dist);
    benchmark::DoNotOptimize(dist);
  }
  state.counters["clash"] = clash;
}

void BM_LinkerCheckProbe(benchmark::State& state) {
  polyhedra::tpolyhedra& p = icosahedron();
  const polyhedra::LinkerClashProbe probe(p, p.res_model, 1, 2.0f);
  bool clash = false;
  float dist = 0;
  for (auto _ : state) {
    probe(p.res_model, clash, dist);
    benchmark::DoNotOptimize(dist);
  }
  state.counters["clash"] = clash;
}

BENCHMARK(BM_LinkerCheckFull);
BENCHMARK(BM_LinkerCheckProbe);

}  // namespace
