// PDB files of the cage module: reading the built-in template back as the
// cage builder does (step 10), and writing a model of 120,000 atoms (a large
// cage) with one open of the file per call.
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "cage/pdb_files.hpp"
#include "cage/tpolyhedra.hpp"
#include "dnatemplate/databasedna.hpp"

namespace {

std::string scratch_dir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "benchpdbXXXXXX").string();
  if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
  return tmpl;
}

void BM_ReadTemplateStepTen(benchmark::State& state) {
  const std::string dir = scratch_dir();
  const std::string file = dir + "/dna_db_0.pdb";
  databasedna::writednadb(file);
  for (auto _ : state) {
    polyhedra::tlistresatom m;
    polyhedra::readpdbatom(m, file, 10);
    benchmark::DoNotOptimize(m.n_total_atoms);
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ReadTemplateStepTen)->Unit(benchmark::kMillisecond);

void BM_WriteLargeModel(benchmark::State& state) {
  const std::string dir = scratch_dir();
  const std::string file = dir + "/large.pdb";
  // 6,000 residues of 20 atoms: copies of the template's T nucleotide.
  polyhedra::tlistresatom templ;
  databasedna::writednadb(dir + "/dna_db_0.pdb");
  polyhedra::readpdbatom(templ, dir + "/dna_db_0.pdb", 10);
  polyhedra::tlistresatom m;
  const int32_t residues = 6000;
  polyhedra::initlistresatom(m, residues);
  for (int32_t i = 1; i <= residues; ++i)
    polyhedra::copy1res(templ, 11, 'A', m, i, 'A', {0.0f, 0.0f, 0.0f, static_cast<float>(i % 100)});
  for (auto _ : state) {
    polyhedra::printpdbatom(m, file, nullptr, std::nullopt, std::nullopt, std::nullopt, std::nullopt, false);
  }
  state.counters["atoms"] = m.n_total_atoms;
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_WriteLargeModel)->Unit(benchmark::kMillisecond);

// The finished cage face by face: 6,000 residues of 20 atoms in 20 faces
// of 300 residues (a double strand and a linker each), with TER records and
// one CONECT pair per residue joint.
void BM_WriteCageAtomistic(benchmark::State& state) {
  const std::string dir = scratch_dir();
  const std::string file = dir + "/cage_atomistic.pdb";
  polyhedra::tlistresatom templ;
  databasedna::writednadb(dir + "/dna_db_0.pdb");
  polyhedra::readpdbatom(templ, dir + "/dna_db_0.pdb", 10);
  polyhedra::tpolyhedra cage;
  polyhedra::tlistresatom& m = cage.res_model;
  const int32_t residues = 6000, faces = 20, per_face = residues / faces;
  polyhedra::initlistresatom(m, residues);
  for (int32_t i = 1; i <= residues; ++i)
    polyhedra::copy1res(templ, 11, 'A', m, i, 'A', {0.0f, 0.0f, 0.0f, static_cast<float>(i % 100)});
  for (int32_t i = 1; i < residues; ++i) polyhedra::insertconections(m, i, " O3'", i + 1, " P  ");
  for (int32_t f = 1; f <= faces; ++f) {
    polyhedra::tstructures_face& face = cage.list_structure_face.insert(f);
    const int32_t r0 = (f - 1) * per_face + 1;
    face.list_ribbons.append(f, 1, r0, r0 + per_face - 6);
    face.list_ribbons.append(f, 2, r0 + per_face - 5, r0 + per_face - 1);
    face.n_ribbons = 2;
  }
  for (auto _ : state) polyhedra::printpolypdbatomistic(cage, file);
  state.counters["atoms"] = m.n_total_atoms;
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_WriteCageAtomistic)->Unit(benchmark::kMillisecond);

}  // namespace
