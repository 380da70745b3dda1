// Reading a ready bead model of 100,000 beads, as run mode 4 does: the parse,
// the density list (100,000 distinct ratios in the text table), the hand-over
// into the position table, five shuffles and the Shape file. The model's
// size comes from "R_expand:", so no distance is measured.
// Goal: at most 1 s per read on one core.
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "model/readpositions.hpp"
#include "model/shapes.hpp"
#include "runtime/format.hpp"
#include "runtime/text.hpp"
#include "support/silence.hpp"

namespace {

constexpr int kBeads = 100000;

std::string scratch_dir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "benchbeadsXXXXXX").string();
  if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
  return tmpl;
}

// A fixed-seed model: coordinates in a box of 200 A and, in the text table,
// a ratio of its own for every bead.
void writemodels(const std::string& dir) {
  std::mt19937_64 gen(20240611);
  std::uniform_real_distribution<double> coord(-100.0, 100.0);
  std::string dat, pdb;
  for (int i = 1; i <= kBeads; ++i) {
    const double x = coord(gen), y = coord(gen), z = coord(gen);
    dat += kit::fmt::F(x, 12, 5) + " " + kit::fmt::F(y, 12, 5) + " " + kit::fmt::F(z, 12, 5) + " " +
           kit::fmt::F(1.0 + i * 1e-6, 10, 6) + "\n";
    pdb += "ATOM  " + kit::fmt::I(i % 100000, 5) + "  P    DA A" + kit::fmt::I(i % 10000, 4) + "    " +
           kit::fmt::F(x, 8, 3) + kit::fmt::F(y, 8, 3) + kit::fmt::F(z, 8, 3) + "  1.00  1.00           P\n";
  }
  std::FILE* f = std::fopen((dir + "/model.dat").c_str(), "wb");
  std::fwrite(dat.data(), 1, dat.size(), f);
  std::fclose(f);
  f = std::fopen((dir + "/model.pdb").c_str(), "wb");
  std::fwrite(pdb.data(), 1, pdb.size(), f);
  std::fclose(f);
}

void readmodel(benchmark::State& state, const char* name) {
  const std::string dir = scratch_dir();
  writemodels(dir);
  const auto old = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  cmodelage2::tmodel m;
  m.n_shapes_poly = 1;
  m.file_modelage = kit::fixed("bench", kit::kFileNameLen);
  m.file_modeled_in = kit::fixed(name, kit::kFileNameLen);
  cmodelage2::tshape s;
  s.num_shape = 1;
  s.expansion_factor = 150.0;
  cmodelage2::insertshapesatom(s, m, 7);
  m.number_dimensions = 1;
  cmodelage2::makeindexshapes(m);
  kit::MatrixR8 table, groups;
  double max_distance = 0.0, density = 0.0;
  {
    kvtest::Silence quiet;
    for (auto _ : state) {
      cmodelage2::readpositions(m, table, groups, 1, max_distance, density);
      benchmark::DoNotOptimize(table(1, 1));
    }
  }
  state.counters["beads"] = table.rows();
  std::filesystem::current_path(old);
  std::filesystem::remove_all(dir);
}

void BM_ReadDatModel(benchmark::State& state) { readmodel(state, "model.dat"); }
void BM_ReadPdbModel(benchmark::State& state) { readmodel(state, "model.pdb"); }

BENCHMARK(BM_ReadDatModel)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReadPdbModel)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
