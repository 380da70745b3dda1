#pragma once
// The checked allocation and release family.
//
// Every allocation routine frees an allocated array first, then allocates it
// 1-based with the given extents (0 or below gives an empty dimension) and
// zero-fills it. A failed allocation, an element count that overflows among
// them, is reported with code 2 and the routine's name text and stops the run.
// A release of an unallocated array does nothing.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/array.hpp"

namespace genericfunctions {

void allocater8array(kit::ArrayR8& array, int32_t col);
void allocatearr_r8(kit::ArrayR8& array, int32_t col);
void allocater4array(kit::ArrayR4& array, int32_t col);
void allocatearr_r4(kit::ArrayR4& array, int32_t col);
void allocateiarray(kit::ArrayI4& array, int32_t col);
void allocatearr_i(kit::ArrayI4& array, int32_t col);
void allocatelarray(kit::ArrayL& array, int32_t col, std::optional<bool> value = std::nullopt);
void allocatearr_l(kit::ArrayL& array, int32_t col);
void allocatecarray(kit::ArrayC& array, int32_t len_, int32_t col);
void allocatearr_c(kit::ArrayC& array, int32_t col);
void allocatematrix(kit::MatrixR8& matrix, int32_t row, int32_t col);
void allocatemt_r8(kit::MatrixR8& matrix, int32_t row, int32_t col);
void allocatemt_r4(kit::MatrixR4& matrix, int32_t row, int32_t col);
void allocateimatrix(kit::MatrixI4& matrix, int32_t row, int32_t col);
void allocatemt_i(kit::MatrixI4& matrix, int32_t row, int32_t col);
void allocatelmatrix(kit::MatrixL& matrix, int32_t row, int32_t col);
void allocatemt_l(kit::MatrixL& matrix, int32_t row, int32_t col);
void allocatecmatrix(kit::MatrixC& matrix, int32_t len_, int32_t row, int32_t col);
void allocatemt_c(kit::MatrixC& matrix, int32_t row, int32_t col);
void allocatematrixbloc_r8(kit::BlocR8& matrix, int32_t row, int32_t col, int32_t prof);
void allocatematrixbloc_r4(kit::BlocR4& matrix, int32_t row, int32_t col, int32_t prof);
void allocatematrixbloc_i4(kit::BlocI4& matrix, int32_t row, int32_t col, int32_t prof);
void allocatematrixbloc4_r8(kit::Bloc4R8& matrix, int32_t dim_1, int32_t dim_2, int32_t dim_3, int32_t dim_4);
void allocatematrixbloc4_r4(kit::Bloc4R4& matrix, int32_t dim_1, int32_t dim_2, int32_t dim_3, int32_t dim_4);

void deallocater8array(kit::ArrayR8& array);
void deallocatearr_r8(kit::ArrayR8& array);
void deallocater4array(kit::ArrayR4& array);
void deallocatearr_r4(kit::ArrayR4& array);
void deallocateiarray(kit::ArrayI4& array);
void deallocatearr_i(kit::ArrayI4& matrix);
void deallocatelarray(kit::ArrayL& array);
void deallocatearr_l(kit::ArrayL& matrix);
void deallocatecarray(kit::ArrayC& array);
void deallocatearr_c(kit::ArrayC& matrix);
void deallocater8matrix(kit::MatrixR8& in_matrix);
void deallocatematrix_r8(kit::MatrixR8& in_matrix);
void deallocatemt_r8(kit::MatrixR8& matrix);
void deallocater4matrix(kit::MatrixR4& in_matrix);
void deallocatematrix_r4(kit::MatrixR4& in_matrix);
void deallocatemt_r4(kit::MatrixR4& matrix);
void deallocateimatrix(kit::MatrixI4& matrix);
void deallocatemt_i4(kit::MatrixI4& matrix);
void deallocatelmatrix(kit::MatrixL& matrix);
void deallocatecmatrix(kit::MatrixC& matrix);
void deallocatematrixbloc(kit::BlocR8& matrix);
void deallocatematrixbloc4_r8(kit::Bloc4R8& matrix);
void deallocatematrixbloc4_r4(kit::Bloc4R4& matrix);

// The bytes of memory of this machine (its physical pages): the most that
// the tables of a run can ever take. Replaceable, so that a test can run on
// a machine of a chosen size.
std::function<double()>& machinememory();

// The bytes of memory this process may take by its resource limits (the
// lower of the soft address-space and data limits, `ulimit -v` and
// `ulimit -d`); infinity when neither is set. Replaceable like
// machinememory.
std::function<double()>& runmemorylimit();

// The memory a run may take: the lower of the machine's memory and the run's
// memory limit, and whether the limit is the lower.
struct trunmemory {
  double bytes = 0.0;
  bool run_limit = false;
};
trunmemory runmemory();

// A size of memory as messages write it, true to its last digit at any
// size: from 1 GB on in GB of 10^9 bytes with one decimal ("23.4 GB",
// "Infinity GB"), below it in MB of 10^6 bytes to three significant digits
// ("250 MB", "0.600 MB").
std::string memorysize(double bytes);

// That memory as a message names it: "23.4 GB of memory of this machine",
// or "6.1 GB this run may take (its ulimit)" (its size as memorysize
// writes it).
std::string runmemorywords(const trunmemory& memory);

// Stops the run (code 4 of the reporter) when tables of `bytes` bytes in
// all, sized by the counts of configure.dat that `keys` name, need more
// than the machine's memory or the run's memory limit, whichever is lower:
// such a run could never finish, and would stop (or be killed) only when it
// came to fill them, after all the work before. The message names the keys
// (led by the line of configure.dat that gives the count, "configure.dat
// line 3: number_shapes:", where one does), the size asked and the memory
// there is ("of memory of this machine", or
// "this run may take (its ulimit)" when the limit is the lower). The caller
// counts the bytes in double, so that no product of counts overflows.
void checktablememory(std::string_view keys, double bytes);

}  // namespace genericfunctions
