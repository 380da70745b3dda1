// A bead run as a user meets it, for information: the whole program (a child
// process in a scratch working directory) in run mode 4 on a ready model of
// 100000 beads drawn uniformly in a ball of radius 50 A, 0.1 A bins, every
// pair counted (max_subunits: 0), one plane angle with 1 or 8 in-plane
// angles, on 1 and 8 threads (num_processors:). It includes the serial work
// of a run: reading and shuffling the model, its bead PDB file, the
// intensity table, the detector image and gnuplot.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "intensity/beadball.hpp"
#include "program_runs.hpp"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kBeads = 100000;

// The in-plane angles run from 0 by 10 degrees; the histograms of the first
// and the last are saved (a save range of the whole span).
std::string configure(int angles, int threads) {
  const std::string span = std::to_string(10 * (angles - 1));
  return "tip_modelage: 4\ncalcule_int: 1\nfile: ball\nGeometries:\nnumber: 1\nkind_linker_model: 1\n"
         "len_linkers: 5\nR_expand: 100\nelec_dens: 1.0\nInput_Model\nfile_in: ball.dat\nrotate: 0 0 0\n"
         "Input_Intensity\nq_max: 0.6\npoints_profile: 100\nscale_factor: 1\nbackground: 0 1e-6\nfi: 1\n"
         "step_histogram: 0.1 0 0.1\nmax_subunits: 0\nim_angle: 0 " + span +
         " 10\nplane_angle: 90 90 1\nrange_save_data_degree: " + span + " 0\nnum_processors: " +
         std::to_string(threads) + "\n";
}

// A scratch working directory with the configuration and the bead file.
struct Scratch {
  fs::path dir;
  Scratch(int angles, int threads) {
    std::string tmpl = (fs::temp_directory_path() / "kvbeadsXXXXXX").string();
    dir = ::mkdtemp(tmpl.data());
    std::ofstream(dir / "configure.dat", std::ios::binary) << configure(angles, threads);
    const kit::MatrixR8 beads = inttest::ball(kBeads, 50.0, {1.0}, 2024);
    std::ofstream out(dir / "ball.dat", std::ios::binary);
    char line[128];
    for (int32_t i = 1; i <= kBeads; ++i) {
      std::snprintf(line, sizeof line, "%.6f %.6f %.6f 1\n", beads(i, 1), beads(i, 2), beads(i, 3));
      out << line;
    }
  }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

void BM_BeadRun(benchmark::State& state) {
  const int angles = static_cast<int>(state.range(0));
  const int threads = static_cast<int>(state.range(1));
  for (auto _ : state) {
    state.PauseTiming();
    Scratch s(angles, threads);
    state.ResumeTiming();
    const int status = kvbench::run_program(KV_PROGRAM, s.dir);
    state.PauseTiming();
    if (status != 0) state.SkipWithError("the run did not end with exit status 0");
    state.ResumeTiming();
  }
}

BENCHMARK(BM_BeadRun)
    ->ArgNames({"angles", "threads"})
    ->ArgsProduct({{1, 8}, {1, 8}})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

}  // namespace
