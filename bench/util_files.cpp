// Matrix files at the sizes the roads use: a bead table of 10^5 x 4 in text
// form, and a two-column histogram table of 2 x 10^6 rows in binary form,
// against one raw write of the same bytes.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "util/binary_files.hpp"
#include "util/matrix_files.hpp"

namespace {

// The process id in the folder name keeps two benchmark runs at the same time from writing over
// each other's files. Calling it again in one run is harmless, since create_directories accepts a
// folder that exists.
std::string scratch(const std::string& name) {
  const auto dir = std::filesystem::temp_directory_path() / ("kv_bench_util_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}

kit::MatrixR8 table(int32_t rows, int32_t cols) {
  kit::MatrixR8 m;
  m.allocate(rows, cols);
  for (int32_t j = 1; j <= cols; ++j)
    for (int32_t i = 1; i <= rows; ++i) m(i, j) = (i * 0.731 - j * 17.25) / (j + 0.5);
  return m;
}

void BM_TextWrite(benchmark::State& state) {
  const kit::MatrixR8 m = table(100000, 4);
  const std::string path = scratch("beads.dat");
  for (auto _ : state) genericfunctions::writematrixinfile(m, path);
  // The rate counts a nominal 16 bytes of text for each of the 400,000 values, 6.4 MB per pass; it
  // is not measured from the file, so a change of number format does not show in it.
  state.SetBytesProcessed(state.iterations() * 100000 * 4 * 16);
}
BENCHMARK(BM_TextWrite)->Unit(benchmark::kMillisecond);

void BM_TextRead(benchmark::State& state) {
  const std::string path = scratch("beads_in.dat");
  // The input is written before the loop, under a name of its own, so the timing covers reading
  // only and does not depend on BM_TextWrite having run.
  genericfunctions::writematrixinfile(table(100000, 4), path);
  kit::MatrixR8 m;
  for (auto _ : state) {
    genericfunctions::readmatrixinfile(m, path, 4);
    benchmark::DoNotOptimize(m.data());
  }
  state.SetBytesProcessed(state.iterations() * 100000 * 4 * 16);
}
BENCHMARK(BM_TextRead)->Unit(benchmark::kMillisecond);

constexpr int32_t kHistRows = 2000000;

void BM_BinaryWrite(benchmark::State& state) {
  const kit::MatrixR8 m = table(kHistRows, 2);
  const std::string path = scratch("hist.bin");
  for (auto _ : state) genericfunctions::writematrixinfilebin(m, path);
  // Two 8-byte values make 16 bytes a row, and one row more is counted than the table has:
  // 2,000,001 x 16 = 32,000,016 bytes. BM_RawWriteSameBytes sizes its buffer with the same
  // formula, so change both together.
  state.SetBytesProcessed(state.iterations() * (kHistRows + 1) * 16);
}
BENCHMARK(BM_BinaryWrite)->Unit(benchmark::kMillisecond);

// The yardstick of the binary writer: the same number of bytes in one write.
void BM_RawWriteSameBytes(benchmark::State& state) {
  const std::string bytes(static_cast<size_t>(kHistRows + 1) * 16, '\x01');
  const std::string path = scratch("raw.bin");
  for (auto _ : state) {
    // Opening and closing stay inside the timed loop.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_RawWriteSameBytes)->Unit(benchmark::kMillisecond);

void BM_BinaryRead(benchmark::State& state) {
  const std::string path = scratch("hist_in.bin");
  genericfunctions::writematrixinfilebin(table(kHistRows, 2), path);
  kit::MatrixR8 m;
  for (auto _ : state) {
    genericfunctions::readmatrixinfilebin2bin(m, path);
    benchmark::DoNotOptimize(m.data());
  }
  state.SetBytesProcessed(state.iterations() * (kHistRows + 1) * 16);
}
BENCHMARK(BM_BinaryRead)->Unit(benchmark::kMillisecond);

}  // namespace
