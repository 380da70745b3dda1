// The cost of the record lookups the edge-fit objective and the linker
// builder make: every strand end of every edge (4E lookups) and every linker
// (2E lookups), on cages of 6, 30 and 480 edges whose records are generated
// from the mesh. The time per lookup should not grow with the edge count, and
// a lookup allocates nothing (counted on one untimed pass).
//
// The largest cage is the 160-gon prism: its 960 linkers are about the most
// the three-digit columns of the face-sequence section hold (999), and a
// design the section cannot hold stops the run before any record is made.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "assembly/facesequence.hpp"
#include "assembly/queries.hpp"
#include "bench_shapes.hpp"
#include "cage/tpolyhedra.hpp"
#include "support/alloc_counter.hpp"

namespace {

// Generates the records of a cage whose mesh is loaded, in a scratch
// directory.
void generate_records(polyhedra::tpolyhedra& p) {
  namespace fs = std::filesystem;
  const fs::path old = fs::current_path();
  std::string tmpl = (fs::temp_directory_path() / "kv_bench_records_XXXXXX").string();
  if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
  fs::current_path(tmpl);
  std::ofstream("configure.dat") << "FACES_SEQUENCES:\nseq_automatic: 1\n";
  polyhedra::insertoccupationpolyhedra(p, 1.0, 5);
  p.sew = 3;
  polyhedra::readloadsequenceface(p);
  fs::current_path(old);
  fs::remove_all(tmpl);
}

// Catalogue solid (0 tetrahedron, 4 icosahedron) or, for -160, the prism.
void make_cage(polyhedra::tpolyhedra& p, int64_t which) {
  if (which < 0) benchshapes::load_prism(p.o_shape, static_cast<int32_t>(-which));
  else benchshapes::load_catalogue(p.o_shape, static_cast<int32_t>(which));
  generate_records(p);
}

void BM_StrandEndLookups(benchmark::State& state) {
  polyhedra::tpolyhedra p;
  make_cage(p, state.range(0));
  struct End {
    int32_t edge, res;
    polyhedra::tstrandend end;
  };
  std::vector<End> ends;
  p.list_structures_edge.for_each([&](const polyhedra::tstructure_edge& e) {
    for (int32_t r : {e.res_0_a, e.res_0_b}) ends.push_back({e.edge_iindex, r, polyhedra::tstrandend::first});
    for (int32_t r : {e.res_end_a, e.res_end_b}) ends.push_back({e.edge_iindex, r, polyhedra::tstrandend::last});
  });
  std::array<float, 3> pos{};
  auto body = [&] {
    for (const auto& e : ends) {
      polyhedra::getposstruturesedge(p, e.edge, e.res, e.end, pos, true);
      benchmark::DoNotOptimize(pos);
    }
  };
  state.counters["allocs_per_lookup"] =
      static_cast<double>(kvtest::allocations_during(body)) / static_cast<double>(ends.size());
  for (auto _ : state) body();
  state.counters["edges"] = static_cast<double>(p.list_structures_edge.size());
  state.counters["ns_per_lookup"] = benchmark::Counter(static_cast<double>(state.iterations() * ends.size()),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StrandEndLookups)->Arg(0)->Arg(4)->Arg(-160);

void BM_LinkerLookups(benchmark::State& state) {
  polyhedra::tpolyhedra p;
  make_cage(p, state.range(0));
  const int32_t n = p.list_linker.size();
  int32_t r0 = 0, r1 = 0, rp = 0, rn = 0, ep = 0, en = 0;
  auto body = [&] {
    for (int32_t k = 1; k <= n; ++k) {
      polyhedra::getprevnextedges2linker(p, k, r0, r1, rp, rn, &ep, &en);
      benchmark::DoNotOptimize(r0);
      benchmark::DoNotOptimize(en);
    }
  };
  state.counters["allocs_per_lookup"] =
      static_cast<double>(kvtest::allocations_during(body)) / static_cast<double>(n);
  for (auto _ : state) body();
  state.counters["edges"] = static_cast<double>(p.list_structures_edge.size());
  state.counters["ns_per_lookup"] = benchmark::Counter(static_cast<double>(state.iterations() * n),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LinkerLookups)->Arg(0)->Arg(4)->Arg(-160);

}  // namespace
