#pragma once
// Binary matrix files: fixed-length records of 8 * C bytes, no markers.
//
// Record 1 holds R and C as int32 and zero bytes to its end; record k + 1
// holds row k as IEEE doubles. Everything is little-endian whatever the host;
// the file is (R + 1) * 8 * C bytes. File names and the code-1 report are
// those of the text matrix files; a reader that reports returns false with
// the matrix unallocated.
//
// The writer keeps no state and takes no lock: callers inside a parallel
// region serialise their calls themselves.
#include <cstdint>
#include <optional>
#include <string_view>

#include "runtime/array.hpp"

namespace genericfunctions {

// Replaces the file with `matrix`. A matrix without columns, or a file that
// cannot be written, stops the run.
void writematrixinfilebin(const kit::MatrixR8& matrix, std::string_view title);

// Reads a file of C = in_n_bytes columns (2 when absent). The header must hold
// R >= 0, C >= 1, C = in_n_bytes, and the file at least (R + 1) * 8 * C bytes;
// else the code-1 report. Writes the line " " + I11(R) + " " + I11(C) before
// the rows.
bool readmatrixinfilebin(kit::MatrixR8& matrix, std::string_view title,
                         std::optional<int32_t> in_n_bytes = std::nullopt);

// Reads the header from a record of 8 * in_n_bytes bytes (2 when absent, at
// least 1) and the rows with the file's own C. Writes nothing.
bool readmatrixinfilebin2bin(kit::MatrixR8& matrix, std::string_view title,
                             std::optional<int32_t> in_n_bytes = std::nullopt);

// Reads a two-column file as readmatrixinfilebin does, without the count
// line, then writes " lines" and the number of rows.
bool readmatrix2dfilebin(kit::MatrixR8& matrix, std::string_view title);

}  // namespace genericfunctions
