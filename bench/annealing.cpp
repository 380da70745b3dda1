// The annealing's own cost per trial with a null objective (goal: at least
// 5e5 trials/s at E = 30 edges, and no allocation per trial with printing
// off), and one rewrite of the parameter file of 180 edges, 739 lines,
// rename included (goal: at most 0.5 ms); and the staged fit of the
// icosahedron (30 edges) from the three-line file with the edge-fit
// objective (goal: at least 1e5 trials/s, the objective included).
//
// Each annealing call runs one stage of 23 levels of 24 trials: no periodic
// progress line falls in it, only the two opening lines, which go to
// /dev/null while the clock runs.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "../tests/support/alloc_counter.hpp"
#include "../tests/support/silence.hpp"
#include "cage/tpolyhedra.hpp"
#include "dnatemplate/linker_templates.hpp"
#include "minimiser/annealing.hpp"
#include "model/cagefit.hpp"
#include "minimiser/paramfile.hpp"
#include "runtime/console.hpp"
#include "runtime/text.hpp"

namespace {

using namespace nrecipes01;

struct NullObjective : EdgeFitObjective {
  double loadparameters2takefit(const kit::MatrixR8&, const kit::MatrixL&) override { return 1.0; }
  double loadparametersbestedgefit(const kit::MatrixR8&, const kit::MatrixL&, int32_t, bool) override {
    return 1.0;
  }
};

using kvtest::Silence;

std::string scratch_dir() {
  const auto dir = std::filesystem::temp_directory_path() / ("kv_bench_annealing_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir.string();
}

// An automatic record of `edges` rows at stage 5 (one stage).
tparamadjust record(int32_t edges, int32_t levels, int32_t trials) {
  const std::string file = scratch_dir() + "/parm_modelage.in";
  std::FILE* f = std::fopen(file.c_str(), "w");
  std::fprintf(f, "n_interactions: %d\nfit_restriction: 0.0\nopt_automatic: 1\nn_interactions4temp: %d\n", levels,
               trials);
  std::fclose(f);
  tparamadjust r;
  readparamminfile(r, file, edges);
  return r;
}

int64_t allocations_of_one_run(int32_t edges, int32_t trials) {
  NullObjective obj;
  const kit::ArrayR8 x = kit::ArrayR8::of({1.0}), y = kit::ArrayR8::of({0.0}), sig = kit::ArrayR8::of({0.5});
  tparamadjust r = record(edges, 24, trials);
  r.step_auto = 5;
  Silence quiet;
  const int64_t before = kvtest::allocation_count();
  simuanneling(x, y, sig, obj, r, 2, false);
  return kvtest::allocation_count() - before;
}

void BM_AnnealingNullObjective(benchmark::State& state) {
  const int32_t edges = static_cast<int32_t>(state.range(0));
  constexpr int32_t kTrials = 23 * 24;
  NullObjective obj;
  const kit::ArrayR8 x = kit::ArrayR8::of({1.0}), y = kit::ArrayR8::of({0.0}), sig = kit::ArrayR8::of({0.5});
  const tparamadjust fresh = record(edges, 24, 24);
  // Allocations that grow with the trial count: a run of 24 trials per
  // level against one of 12.
  const double per_trial = static_cast<double>(allocations_of_one_run(edges, 24) - allocations_of_one_run(edges, 12)) /
                           static_cast<double>(23 * 12);
  int64_t trials = 0;
  {
    Silence quiet;
    for (auto _ : state) {
      state.PauseTiming();
      tparamadjust r = fresh;
      r.step_auto = 5;
      state.ResumeTiming();
      simuanneling(x, y, sig, obj, r, 2, false);
      trials += kTrials;
    }
  }
  state.counters["trials/s"] = benchmark::Counter(static_cast<double>(trials), benchmark::Counter::kIsRate);
  state.counters["allocs/trial"] = per_trial;
}
BENCHMARK(BM_AnnealingNullObjective)->Arg(30)->Arg(180)->Unit(benchmark::kMicrosecond);

void BM_RewriteParameterFile(benchmark::State& state) {
  const tparamadjust r = record(180, 50, 100);
  const std::string target = scratch_dir() + "/parm_modelage.in";
  std::string text;
  format_paramminfile(r, text);
  int lines = 0;
  for (char c : text) lines += c == '\n';
  for (auto _ : state) {
    writeparamminfile(r, target);  // a failed rewrite stops the program
  }
  state.counters["lines"] = lines;
  std::filesystem::remove_all(scratch_dir());
}
BENCHMARK(BM_RewriteParameterFile)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// The formatting alone, into the reused buffer.
void BM_FormatParameterFile(benchmark::State& state) {
  const nrecipes01::tparamadjust r = record(180, 50, 100);
  std::string text;
  for (auto _ : state) {
    nrecipes01::format_paramminfile(r, text);
    benchmark::DoNotOptimize(text.data());
  }
  std::filesystem::remove_all(scratch_dir());
}
BENCHMARK(BM_FormatParameterFile)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// The objective of a real cage, its trials counted.
struct CountingFit : nrecipes01::EdgeFitObjective {
  cmodelage2::tcagefit& fit;
  int64_t trials = 0;
  explicit CountingFit(cmodelage2::tcagefit& f) : fit(f) {}
  double loadparameters2takefit(const kit::MatrixR8& p, const kit::MatrixL& m) override {
    ++trials;
    return fit.loadparameters2takefit(p, m);
  }
  double loadparametersbestedgefit(const kit::MatrixR8& p, const kit::MatrixL& m, int32_t mode,
                                   bool print_) override {
    return fit.loadparametersbestedgefit(p, m, mode, print_);
  }
};

// The five stages of 50 levels of 100 trials on the icosahedron with its
// strands built (outside the clock). Argument 1: printing on, as in the
// default job, so the file is rewritten (and synced) at every new best;
// argument 0: printing off, the annealing and the objective alone.
void BM_IcosahedronStagedFit(benchmark::State& state) {
  namespace fs = std::filesystem;
  const bool printing = state.range(0) != 0;
  const fs::path old = fs::current_path();
  const std::string dir = scratch_dir();
  fs::current_path(dir);
  {
    std::FILE* f = std::fopen("configure.dat", "w");
    std::fputs("FACES_SEQUENCES:\nseq_automatic: 1\n", f);
    std::fclose(f);
  }
  if (!databasedna::make_linker_templates(dir, 5).empty()) state.SkipWithError("the linker templates");
  const std::string file = dir + "/parm_modelage.in";
  const kit::ArrayR8 x = kit::ArrayR8::of({1.0}), y = kit::ArrayR8::of({0.0}), sig = kit::ArrayR8::of({0.5});
  int64_t trials = 0;
  {
    Silence quiet;
    for (auto _ : state) {
      state.PauseTiming();
      std::FILE* f = std::fopen(file.c_str(), "w");
      std::fputs("n_interactions: 50\nfit_restriction: 0.0\nopt_automatic: 1\n", f);
      std::fclose(f);
      auto cage = std::make_unique<polyhedra::tpolyhedra>();
      polyhedra::newpolyhedra(*cage, 4, 60.0, std::nullopt, 4);
      polyhedra::insertoccupationpolyhedra(*cage, 1.0, 5);
      cmodelage2::tcagefit fit(*cage);
      fit.creatednadssewpolygon();
      tparamadjust r;
      readparamminfile(r, file, 30);
      r.title_out = kit::fixed(file, kit::kFileNameLen);
      CountingFit counting(fit);
      state.ResumeTiming();
      simuanneling(x, y, sig, counting, r, 2, printing);
      state.PauseTiming();
      trials += counting.trials;
      cage.reset();
      state.ResumeTiming();
    }
  }
  state.counters["trials/s"] = benchmark::Counter(static_cast<double>(trials), benchmark::Counter::kIsRate);
  state.counters["trials"] = static_cast<double>(trials);
  fs::current_path(old);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_IcosahedronStagedFit)->Arg(0)->Arg(1)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
