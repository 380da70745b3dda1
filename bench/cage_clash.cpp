// The steric clash check on cage-like models: the cell grid against the
// literal double loop, at 10^4 and 10^5 atoms, limits 0.6 and 0.0 with the
// report on, once clean and once with about 100 clashes; and both paths on
// small lists, where the grid's set-up decides the size from which the grid
// is used. The set-up of every grid case checks that flag, minimum,
// last-clash residues and report bytes equal the loop's.
//
// Goal: the grid at least 50 times faster than the loop at 10^5 atoms
// (counter "speedup").
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <benchmark/benchmark.h>

#include "cage/clash.hpp"
#include "cage/residue_model.hpp"
#include "support/silence.hpp"

namespace {

using polyhedra::tlistresatom;

constexpr int kAtomsPerResidue = 20;  // a nucleotide

// Strands of nucleotide-sized residues: atoms 1.6 A apart along straight
// lines with a small sideways wobble, the lines 6 A apart on a square grid.
// With `clashes`, about 100 atoms are moved to 0.3 A from an atom of the
// neighbouring line.
void build_cage(tlistresatom& m, kit::ArrayI4& list, int32_t atoms, bool clashes) {
  const int32_t residues = atoms / kAtomsPerResidue;
  const int32_t per_line = 200;  // atoms per line: 10 residues
  const int32_t lines = (atoms + per_line - 1) / per_line;
  const int32_t side = static_cast<int32_t>(std::ceil(std::sqrt(static_cast<double>(lines))));
  polyhedra::initlistresatom(m, residues);
  list.allocate(residues);
  int32_t k = 0;
  for (int32_t r = 1; r <= residues; ++r) {
    list(r) = r;
    polyhedra::tatom* tail = &m.res_aid(r);
    for (int32_t a = 0; a < kAtomsPerResidue; ++a, ++k) {
      polyhedra::tatom& at = m.new_atom("bench");
      const int32_t line = k / per_line, along = k % per_line;
      at.atom_name = a == 0 ? " P  " : " C  ";
      at.position = {6.0f * static_cast<float>(line % side) + 0.3f * std::sin(0.7f * along),
                     6.0f * static_cast<float>(line / side) + 0.3f * std::cos(0.7f * along),
                     1.6f * static_cast<float>(along)};
      tail->next = &at;
      tail = &at;
    }
    m.n_atoms_in_ares(r) = kAtomsPerResidue;
  }
  if (!clashes) return;
  // About 100 atoms of chosen residues go next to the same atom of the
  // residue on the neighbouring line; the chosen residues lie more than a
  // line apart, so that no target atom is moved itself.
  const int32_t per_res_line = per_line / kAtomsPerResidue;
  const int32_t step = std::max(residues / 100, per_res_line + 1);
  const int32_t chosen = std::max((residues - per_res_line) / step, 1);
  const int32_t per_residue = std::max(100 / chosen, 1);
  for (int32_t r = 1; r + per_res_line <= residues; r += step) {
    polyhedra::tatom* a = m.res_aid(r).next;
    polyhedra::tatom* b = m.res_aid(r + per_res_line).next;
    for (int i = 1; i <= kAtomsPerResidue && i <= 3 * per_residue; ++i, a = a->next, b = b->next) {
      if (i % 3 == 2) a->position = {b->position[0] + 0.3f, b->position[1], b->position[2]};
    }
  }
}


struct Result {
  bool flag = false;
  float dmin = 0.0f;
  int32_t r1 = 0, r2 = 0;
  std::string report;
};

Result run_once(bool grid, const tlistresatom& m, const kit::ArrayI4& list, float limit) {
  Result r;
  {
    kvtest::Silence quiet;  // the report blocks and the progress bars
    if (grid) {
      polyhedra::compareposatoms(m, list, limit, r.flag, &r.dmin, true, &r.r1, &r.r2);
    } else {
      polyhedra::compareposatoms_reference(m, list, limit, r.flag, &r.dmin, true, &r.r1, &r.r2);
    }
  }
  std::ifstream f("steric_clashes.out", std::ios::binary);
  r.report.assign(std::istreambuf_iterator<char>(f), {});
  return r;
}

double seconds_of(bool grid, const tlistresatom& m, const kit::ArrayI4& list, float limit, Result& out) {
  const auto t0 = std::chrono::steady_clock::now();
  out = run_once(grid, m, list, limit);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Each benchmark runs in its own scratch directory (the report file).
struct Scratch {
  Scratch() {
    old = std::filesystem::current_path();
    std::string tmpl = (std::filesystem::temp_directory_path() / "benchclashXXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
    dir = tmpl;
    std::filesystem::current_path(dir);
  }
  ~Scratch() {
    std::filesystem::current_path(old);
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path old, dir;
};

// args: atoms, limit x 10, clashes (0/1)
void BM_ClashGrid(benchmark::State& state) {
  Scratch scratch;
  const auto atoms = static_cast<int32_t>(state.range(0));
  const float limit = static_cast<float>(state.range(1)) / 10.0f;
  tlistresatom m;
  kit::ArrayI4 list;
  build_cage(m, list, atoms, state.range(2) != 0);
  const int64_t old = polyhedra::setclashgridminatoms(0);
  Result ref, grid;
  const double t_ref = seconds_of(false, m, list, limit, ref);
  seconds_of(true, m, list, limit, grid);
  if (ref.flag != grid.flag || std::bit_cast<uint32_t>(ref.dmin) != std::bit_cast<uint32_t>(grid.dmin) ||
      ref.r1 != grid.r1 || ref.r2 != grid.r2 || ref.report != grid.report) {
    state.SkipWithError("the grid and the loop differ");
    polyhedra::setclashgridminatoms(old);
    return;
  }
  double t_grid = 0.0;
  for (auto _ : state) {
    Result r;
    t_grid += seconds_of(true, m, list, limit, r);
    benchmark::DoNotOptimize(r.dmin);
  }
  polyhedra::setclashgridminatoms(old);
  const double per_call = t_grid / static_cast<double>(state.iterations());
  state.counters["reference_s"] = t_ref;
  state.counters["speedup"] = t_ref / per_call;
  state.counters["clashes"] = static_cast<double>(std::count(grid.report.begin(), grid.report.end(), 'D'));
  state.counters["min_dist"] = grid.dmin;
}
BENCHMARK(BM_ClashGrid)
    ->ArgsProduct({{10000, 100000}, {6, 0}, {0, 1}})
    ->ArgNames({"atoms", "limit10", "clashes"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// Small lists: the loop and the grid side by side, to place the size from
// which the grid is used (kClashGridMinAtomsDefault).
void BM_ClashSmall(benchmark::State& state) {
  Scratch scratch;
  const auto atoms = static_cast<int32_t>(state.range(0));
  const bool grid = state.range(1) != 0;
  tlistresatom m;
  kit::ArrayI4 list;
  build_cage(m, list, atoms, false);
  const int64_t old = polyhedra::setclashgridminatoms(0);
  for (auto _ : state) {
    bool flag = false;
    float dmin = 0.0f;
    if (grid) {
      polyhedra::compareposatoms(m, list, 0.6f, flag, &dmin);
    } else {
      polyhedra::compareposatoms_reference(m, list, 0.6f, flag, &dmin);
    }
    benchmark::DoNotOptimize(dmin);
  }
  polyhedra::setclashgridminatoms(old);
}
BENCHMARK(BM_ClashSmall)
    ->ArgsProduct({{40, 100, 200, 400, 800, 1600, 3200}, {0, 1}})
    ->ArgNames({"atoms", "grid"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
