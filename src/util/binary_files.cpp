#include "util/binary_files.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "util/allocation.hpp"
#include "util/matrix_file_names.hpp"

namespace genericfunctions {

namespace {

void put_u32(unsigned char* p, uint32_t v) {
  for (int b = 0; b < 4; ++b) p[b] = static_cast<unsigned char>(v >> (8 * b));
}
void put_f64(unsigned char* p, double d) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(p, &d, 8);
  } else {
    const uint64_t v = std::bit_cast<uint64_t>(d);
    for (int b = 0; b < 8; ++b) p[b] = static_cast<unsigned char>(v >> (8 * b));
  }
}
int32_t get_i32(const unsigned char* p) {
  uint32_t v = 0;
  for (int b = 0; b < 4; ++b) v |= static_cast<uint32_t>(p[b]) << (8 * b);
  return static_cast<int32_t>(v);
}
double get_f64(const unsigned char* p) {
  if constexpr (std::endian::native == std::endian::little) {
    double d;
    std::memcpy(&d, p, 8);
    return d;
  }
  uint64_t v = 0;
  for (int b = 0; b < 8; ++b) v |= static_cast<uint64_t>(p[b]) << (8 * b);
  return std::bit_cast<double>(v);
}

// One binary matrix file opened for reading, with its size known.
struct BinIn {
  std::ifstream in;
  int64_t size = -1;
};

bool open_in(std::string_view title, BinIn& f) {
  const std::string path = matrix_file_path(title);
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return false;
  f.in.open(path, std::ios::binary);
  if (!f.in) return false;
  const auto sz = std::filesystem::file_size(path, ec);
  if (ec) return false;
  f.size = static_cast<int64_t>(sz);
  return true;
}

bool fail(kit::MatrixR8& matrix, std::string_view title) {
  matrix.release();
  report_matrix_file_problem(title);
  return false;
}

// Reads the header and checks it against the file before anything is
// allocated: R >= 0, C >= 1, C equal to `want_c` when given, and a file long
// enough for every row.
bool read_header(BinIn& f, int32_t& rows, int32_t& cols, std::optional<int32_t> want_c) {
  if (f.size < 8) return false;
  unsigned char h[8];
  if (!f.in.read(reinterpret_cast<char*>(h), 8)) return false;
  rows = get_i32(h);
  cols = get_i32(h + 4);
  if (rows < 0 || cols < 1) return false;
  if (want_c && cols != *want_c) return false;
  const int64_t record = 8 * static_cast<int64_t>(cols);
  return static_cast<int64_t>(rows) + 1 <= f.size / record;  // no overflow for any header
}

// Rows 1..R from records 2..R+1 into `matrix` (allocated R x C).
bool read_rows(BinIn& f, kit::MatrixR8& matrix, int32_t rows, int32_t cols) {
  if (rows == 0) return true;
  const size_t record = 8 * static_cast<size_t>(cols);
  f.in.seekg(static_cast<std::streamoff>(record));
  // The extents were checked at allocation: element (k, j) is at
  // (k - 1) + (j - 1) * rows of the column-major storage.
  double* m = matrix.data();
  constexpr size_t kChunk = 1 << 20;
  const size_t rows_per_chunk = std::max<size_t>(1, kChunk / record);
  std::vector<unsigned char> buf(std::min<size_t>(rows_per_chunk, static_cast<size_t>(rows)) * record);
  for (size_t k0 = 0; k0 < static_cast<size_t>(rows); k0 += rows_per_chunk) {
    const size_t nk = std::min(rows_per_chunk, static_cast<size_t>(rows) - k0);
    if (!f.in.read(reinterpret_cast<char*>(buf.data()), static_cast<std::streamsize>(nk * record))) return false;
    for (size_t k = 0; k < nk; ++k)
      for (size_t j = 0; j < static_cast<size_t>(cols); ++j)
        m[k0 + k + j * static_cast<size_t>(rows)] = get_f64(buf.data() + k * record + 8 * j);
  }
  return true;
}

bool read_bin(kit::MatrixR8& matrix, std::string_view title, std::optional<int32_t> want_c, bool count_line) {
  BinIn f;
  int32_t rows = 0, cols = 0;
  if (!open_in(title, f) || !read_header(f, rows, cols, want_c)) return fail(matrix, title);
  allocatematrix(matrix, rows, cols);
  if (count_line) kit::say(rows, cols);
  if (!read_rows(f, matrix, rows, cols)) return fail(matrix, title);
  return true;
}

}  // namespace

void writematrixinfilebin(const kit::MatrixR8& matrix, std::string_view title) {
  const int32_t rows = matrix.rows();
  const int32_t cols = matrix.cols();
  if (cols < 1)  // a record of 0 bytes cannot be written
    kit::stop_unwritten(matrix_file_path(title), "a matrix without columns has no records");
  kit::OutFile out(matrix_file_path(title));
  const size_t record = 8 * static_cast<size_t>(cols);
  constexpr size_t kChunk = 1 << 20;
  const size_t rows_per_chunk = std::max<size_t>(1, kChunk / record);
  std::vector<unsigned char> buf(std::min<size_t>(rows_per_chunk, static_cast<size_t>(rows) + 1) * record);
  put_u32(buf.data(), static_cast<uint32_t>(rows));
  put_u32(buf.data() + 4, static_cast<uint32_t>(cols));  // the rest of record 1 stays zero
  size_t used = 1;                                        // records in the buffer
  // The extents are the matrix's own: element (k, j) is at (k - 1) + (j - 1) * rows.
  const double* m = rows > 0 ? matrix.data() : nullptr;
  for (size_t k = 0; k < static_cast<size_t>(rows); ++k) {
    if (used == rows_per_chunk) {
      out.write(std::string_view(reinterpret_cast<const char*>(buf.data()), used * record));
      used = 0;
    }
    unsigned char* rec = buf.data() + used * record;
    for (size_t j = 0; j < static_cast<size_t>(cols); ++j) put_f64(rec + 8 * j, m[k + j * static_cast<size_t>(rows)]);
    ++used;
  }
  out.write(std::string_view(reinterpret_cast<const char*>(buf.data()), used * record));
  out.close();
}

bool readmatrixinfilebin(kit::MatrixR8& matrix, std::string_view title, std::optional<int32_t> in_n_bytes) {
  return read_bin(matrix, title, in_n_bytes.value_or(2), true);
}

bool readmatrixinfilebin2bin(kit::MatrixR8& matrix, std::string_view title, std::optional<int32_t> in_n_bytes) {
  // The header record is read with 8 * n bytes; only its first 8 matter.
  if (in_n_bytes.value_or(2) < 1) return fail(matrix, title);
  return read_bin(matrix, title, std::nullopt, false);
}

bool readmatrix2dfilebin(kit::MatrixR8& matrix, std::string_view title) {
  if (!read_bin(matrix, title, 2, false)) return false;
  kit::say("lines", matrix.rows());
  return true;
}

}  // namespace genericfunctions
