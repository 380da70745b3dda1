// The cage road as a user meets it: whole runs of the program on one core
// (each a child process in a fresh copy of the example working directory,
// since the road ends the process) on the example cube, the same cube at
// R_expand 120 (every linker out of reach), the icosahedron, the tetrahedron,
// the size scan and the cube whose generated design its long linkers leave
// without double strands; and the fit and the linker placement of the
// example cube timed in this process on the same inputs.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "assembly/edge_fit.hpp"
#include "cage/tpolyhedra.hpp"
#include "minimiser/fitdrivers.hpp"
#include "model/cagefit.hpp"
#include "program_runs.hpp"
#include "runtime/text.hpp"
#include "support/silence.hpp"

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A fresh copy of examples/default, its configure.dat replaced when given.
struct Scratch {
  fs::path dir;
  explicit Scratch(const std::string& configure = "") {
    std::string tmpl = (fs::temp_directory_path() / "kvbenchXXXXXX").string();
    dir = ::mkdtemp(tmpl.data());
    fs::copy(fs::path(KV_SOURCE_DIR) / "examples/default", dir, fs::copy_options::recursive);
    if (!configure.empty()) std::ofstream(dir / "configure.dat", std::ios::binary) << configure;
  }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

std::string example_configure() { return slurp(fs::path(KV_SOURCE_DIR) / "examples/default/configure.dat"); }

// The example cube at R_expand 120: every linker's span lies beyond its
// reach, so each backbone search meets a span it cannot close.
std::string wide_cube_configure() {
  std::string c = example_configure();
  const std::string radius = "R_expand: 60.0";
  c.replace(c.find(radius), radius.size(), "R_expand: 120.0");
  return c;
}

// The example with "R_expand: 0" on line 6.
std::string scan_configure() {
  const std::string c = example_configure();
  return "Geometries:\nnumber: 1\nelec_dens: 1.0\nlen_linkers: 5\nkind_linker_model: 1\nR_expand: 0\n"
         "tip_modelage: 2\n" +
         c.substr(c.find("FACES_SEQUENCES:"));
}

// The example's settings on the icosahedron, with generated sequences and
// the clash test at 2.0 A.
std::string icosahedron_configure() {
  return "tip_modelage: 2\nfile: cube_cage\nGeometries:\nnumber: 4\nmin_dist_steric: 2.0\nlen_linkers: 5\n"
         "kind_linker_model: 1\nR_expand: 60.0\nFACES_SEQUENCES:\nseq_automatic: 1\n";
}

std::string tetrahedron_configure() {
  return "tip_modelage: 2\nfile: cube_cage\nGeometries:\nnumber: 0\nelec_dens: 1.0\nlen_linkers: 5\n"
         "kind_linker_model: 1\nR_expand: 60.0\nFACES_SEQUENCES:\nseq_automatic: 1\n";
}

// The example cube at R_expand 60 with a design generated for linkers of
// `linkers` nucleotides: from 20 on, the linkers take every edge whole.
std::string long_linker_cube_configure(int64_t linkers) {
  return "tip_modelage: 2\nfile: cube_cage\nGeometries:\nnumber: 1\nmin_dist_steric: 2.0\nlen_linkers: " +
         std::to_string(linkers) + "\nkind_linker_model: 1\nR_expand: 60.0\nFACES_SEQUENCES:\nseq_automatic: 1\n";
}

void whole_run(benchmark::State& state, const std::string& configure, int expected_status = 0) {
  for (auto _ : state) {
    state.PauseTiming();
    Scratch s(configure);
    state.ResumeTiming();
    const int status = kvbench::run_program(KV_PROGRAM, s.dir, true);
    state.PauseTiming();
    if (status != expected_status) state.SkipWithError("the run did not end with the exit status expected");
    state.ResumeTiming();
  }
}

void BM_ExampleRun(benchmark::State& state) { whole_run(state, ""); }
void BM_WideCubeRun(benchmark::State& state) { whole_run(state, wide_cube_configure()); }
void BM_IcosahedronAutomaticRun(benchmark::State& state) { whole_run(state, icosahedron_configure()); }
void BM_TetrahedronAutomaticRun(benchmark::State& state) { whole_run(state, tetrahedron_configure()); }
void BM_ExampleScanRoadRun(benchmark::State& state) { whole_run(state, scan_configure()); }
// The design is refused before the fit: exit status 1.
void BM_LongLinkerCubeRun(benchmark::State& state) {
  whole_run(state, long_linker_cube_configure(state.range(0)), 1);
}

// The example cube at radius 60, in a scratch copy made the working directory.
struct InProcess {
  Scratch scratch;
  fs::path old = fs::current_path();
  polyhedra::tpolyhedra cage;
  InProcess() {
    fs::current_path(scratch.dir);
    polyhedra::newpolyhedra(cage, 1, 60.0, 1.0, 3);
    polyhedra::insertoccupationpolyhedra(cage, 0.95, 5);
  }
  ~InProcess() { fs::current_path(old); }
};

const std::string kParmIn = kit::fixed("parm_modelage.in", kit::kFileNameLen);

// The example cube fitted in this process; with `place`, the linker
// placement by the fitted matrix is what is timed instead of the fit.
void in_process(benchmark::State& state, bool place) {
  for (auto _ : state) {
    state.PauseTiming();
    auto w = std::make_unique<InProcess>();
    cmodelage2::tcagefit fit(w->cage);
    kit::MatrixR8 params;
    kvtest::Silence quiet;
    if (!place) state.ResumeTiming();
    nrecipes01::startminimizationlenthlinkeratom(fit, kParmIn, kParmIn, params);
    if (place) {
      state.ResumeTiming();
      polyhedra::rotateedgesewpolygonwithdnalinker(w->cage, params, 0, nullptr, 0.0f);
    }
    state.PauseTiming();
    w.reset();
    state.ResumeTiming();
  }
}

void BM_ExampleFit(benchmark::State& state) { in_process(state, false); }
void BM_ExampleLinkerPlacement(benchmark::State& state) { in_process(state, true); }

BENCHMARK(BM_ExampleRun)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_WideCubeRun)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_IcosahedronAutomaticRun)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_TetrahedronAutomaticRun)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_ExampleScanRoadRun)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_LongLinkerCubeRun)->Arg(20)->Arg(40)->Arg(80)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_ExampleFit)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExampleLinkerPlacement)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace
