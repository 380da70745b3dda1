/*
 * Allocates and releases the arrays, matrices and blocks of the numeric code, and judges
 * beforehand whether a run's tables fit in memory. The allocation routines all pass through one
 * template, which turns a refused allocation into a code 2 report under the routine's own name
 * text; the release routines hand straight on to the container. The memory check is separate and
 * allocates nothing: two replaceable probes give the machine's memory and the process limit,
 * runmemory takes the lower, and checktablememory compares a byte count with it and words the
 * stop.
 */
#include "util/allocation.hpp"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "runtime/format.hpp"
#include "runtime/text.hpp"
#include "util/errormensagens.hpp"

namespace genericfunctions {

namespace {
// The number of extents passed must match the rank of the container: one for an array, two for a
// matrix, three or four for a block. `name` serves the report alone and has no effect on the
// allocation.
template <class A, class... E>
void checked_allocate(A& a, const char* name, E... extents) {
  if (!a.try_allocate({static_cast<int32_t>(extents)...})) errormensagens(2, name);
}
}  // namespace

void allocater8array(kit::ArrayR8& array, int32_t col) {
  checked_allocate(array, "allocateR8Array", col);
}
void allocatearr_r8(kit::ArrayR8& array, int32_t col) {
  checked_allocate(array, "allocateArr_R8", col);
}
void allocater4array(kit::ArrayR4& array, int32_t col) {
  checked_allocate(array, "allocateR4Array", col);
}
void allocatearr_r4(kit::ArrayR4& array, int32_t col) {
  checked_allocate(array, "allocateArr_R4", col);
}
void allocateiarray(kit::ArrayI4& array, int32_t col) {
  checked_allocate(array, "allocateIArray", col);
}
void allocatearr_i(kit::ArrayI4& array, int32_t col) {
  checked_allocate(array, "allocateArr_I", col);
}
// An absent `value` leaves the zero-fill of the allocation, so every element is false.
void allocatelarray(kit::ArrayL& array, int32_t col, std::optional<bool> value) {
  checked_allocate(array, "allocateLArray", col);
  // Tests whether a value was given, not what it is: a given false fills too. The fill has to
  // follow the allocation, which would otherwise overwrite it.
  if (value) array.fill(*value);
}
void allocatearr_l(kit::ArrayL& array, int32_t col) {
  checked_allocate(array, "allocateArr_L", col);
}
void allocatecarray(kit::ArrayC& array, int32_t len_, int32_t col) {
  (void)len_;  // the element length is the declared one letter
  checked_allocate(array, "allocateCArray", col);
}
void allocatearr_c(kit::ArrayC& array, int32_t col) {
  checked_allocate(array, "allocateArr_C", col);
}
void allocatematrix(kit::MatrixR8& matrix, int32_t row, int32_t col) {
  checked_allocate(matrix, "allocateMatrix", row, col);
}
void allocatemt_r8(kit::MatrixR8& matrix, int32_t row, int32_t col) {
  checked_allocate(matrix, "allocateMt_R8", row, col);
}
void allocatemt_r4(kit::MatrixR4& matrix, int32_t row, int32_t col) {
  checked_allocate(matrix, "allocateMt_R4", row, col);
}
void allocateimatrix(kit::MatrixI4& matrix, int32_t row, int32_t col) {
  checked_allocate(matrix, "allocateIMatrix", row, col);
}
void allocatemt_i(kit::MatrixI4& matrix, int32_t row, int32_t col) {
  checked_allocate(matrix, "allocateMt_I", row, col);
}
void allocatelmatrix(kit::MatrixL& matrix, int32_t row, int32_t col) {
  checked_allocate(matrix, "allocateLMatrix", row, col);
}
void allocatemt_l(kit::MatrixL& matrix, int32_t row, int32_t col) {
  checked_allocate(matrix, "allocateMt_L", row, col);
}
void allocatecmatrix(kit::MatrixC& matrix, int32_t len_, int32_t row, int32_t col) {
  (void)len_;  // the element length is the declared one letter
  checked_allocate(matrix, "allocateCMatrix", row, col);
}
void allocatemt_c(kit::MatrixC& matrix, int32_t row, int32_t col) {
  checked_allocate(matrix, "allocateMt_C", row, col);
}
// The block routines, of three and four dimensions alike, report under one shared name, so the
// message of a failure does not tell which element type or rank was asked for.
void allocatematrixbloc_r8(kit::BlocR8& matrix, int32_t row, int32_t col, int32_t prof) {
  checked_allocate(matrix, "allocateMatrixBloc", row, col, prof);
}
void allocatematrixbloc_r4(kit::BlocR4& matrix, int32_t row, int32_t col, int32_t prof) {
  checked_allocate(matrix, "allocateMatrixBloc", row, col, prof);
}
void allocatematrixbloc_i4(kit::BlocI4& matrix, int32_t row, int32_t col, int32_t prof) {
  checked_allocate(matrix, "allocateMatrixBloc", row, col, prof);
}
void allocatematrixbloc4_r8(kit::Bloc4R8& matrix, int32_t dim_1, int32_t dim_2, int32_t dim_3, int32_t dim_4) {
  checked_allocate(matrix, "allocateMatrixBloc", dim_1, dim_2, dim_3, dim_4);
}
void allocatematrixbloc4_r4(kit::Bloc4R4& matrix, int32_t dim_1, int32_t dim_2, int32_t dim_3, int32_t dim_4) {
  checked_allocate(matrix, "allocateMatrixBloc", dim_1, dim_2, dim_3, dim_4);
}
// Routines that differ in name but take the same container type do the same work, so an array may
// be released by either one, whichever routine allocated it.
void deallocater8array(kit::ArrayR8& array) { array.release(); }
void deallocatearr_r8(kit::ArrayR8& array) { array.release(); }
void deallocater4array(kit::ArrayR4& array) { array.release(); }
void deallocatearr_r4(kit::ArrayR4& array) { array.release(); }
void deallocateiarray(kit::ArrayI4& array) { array.release(); }
void deallocatearr_i(kit::ArrayI4& matrix) { matrix.release(); }
void deallocatelarray(kit::ArrayL& array) { array.release(); }
void deallocatearr_l(kit::ArrayL& matrix) { matrix.release(); }
void deallocatecarray(kit::ArrayC& array) { array.release(); }
void deallocatearr_c(kit::ArrayC& matrix) { matrix.release(); }
void deallocater8matrix(kit::MatrixR8& in_matrix) { in_matrix.release(); }
void deallocatematrix_r8(kit::MatrixR8& in_matrix) { in_matrix.release(); }
void deallocatemt_r8(kit::MatrixR8& matrix) { matrix.release(); }
void deallocater4matrix(kit::MatrixR4& in_matrix) { in_matrix.release(); }
void deallocatematrix_r4(kit::MatrixR4& in_matrix) { in_matrix.release(); }
void deallocatemt_r4(kit::MatrixR4& matrix) { matrix.release(); }
void deallocateimatrix(kit::MatrixI4& matrix) { matrix.release(); }
void deallocatemt_i4(kit::MatrixI4& matrix) { matrix.release(); }
void deallocatelmatrix(kit::MatrixL& matrix) { matrix.release(); }
void deallocatecmatrix(kit::MatrixC& matrix) { matrix.release(); }
void deallocatematrixbloc(kit::BlocR8& matrix) { matrix.release(); }
void deallocatematrixbloc4_r8(kit::Bloc4R8& matrix) { matrix.release(); }
void deallocatematrixbloc4_r4(kit::Bloc4R4& matrix) { matrix.release(); }

// Returns the probe itself, not its result, hence the double call in runmemory. The static is
// built at the first call and shared by the whole process, so a function assigned through the
// reference stays in force for every later caller until another is assigned.
std::function<double()>& machinememory() {
  static std::function<double()> memory = [] {
    // Counts all physical pages, not the free ones, so the answer does not vary with what other
    // processes hold.
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long page = sysconf(_SC_PAGESIZE);
    // Without an answer the tables are judged against no limit.
    if (pages <= 0 || page <= 0) return std::numeric_limits<double>::infinity();
    // Both factors are converted before multiplying, so the product cannot overflow a long:
    // 4194304 pages of 4096 bytes give 17179869184.
    return static_cast<double>(pages) * static_cast<double>(page);
  };
  return memory;
}

// Held and replaced in the same way as the machine probe. The limits are asked for anew at each
// call, so a limit changed during the run is seen.
std::function<double()>& runmemorylimit() {
  static std::function<double()> limit = [] {
    // Both the address-space and the data limit stop an allocation past
    // them; the lower one binds.
    double bytes = std::numeric_limits<double>::infinity();
    for (const int resource : {RLIMIT_AS, RLIMIT_DATA}) {
      rlimit r{};
      // A limit that cannot be read or is not set is passed over. RLIM_INFINITY has to be tested
      // before the conversion, since as a double it would become a finite number of bytes.
      if (getrlimit(resource, &r) == 0 && r.rlim_cur != RLIM_INFINITY)
        bytes = std::min(bytes, static_cast<double>(r.rlim_cur));
    }
    return bytes;
  };
  return limit;
}

// With 16e9 bytes of machine and a limit of 8e9, gives 8e9 with run_limit true. A tie, two
// infinities included, counts as the machine's.
trunmemory runmemory() {
  const double machine = machinememory()();
  const double limit = runmemorylimit()();
  return trunmemory{.bytes = std::min(machine, limit), .run_limit = limit < machine};
}

std::string memorysize(double bytes) {
  constexpr double kGigabyte = 1e9, kMegabyte = 1e6;
  // Below 1 GB a tenth of a GB would round a size of a few MB to 0.0.
  constexpr int kMegabyteDigits = 3;
  // An infinite size fails this test and is written in GB. A size of 4e6 bytes is written from 4e6
  // / 1e6 = 4 here, where in GB it would be 0.004.
  if (std::isfinite(bytes) && bytes < kGigabyte)
    return kit::fmt::significant_in_sentence(bytes / kMegabyte, kMegabyteDigits) + " MB";
  return kit::fmt::F_in_sentence(bytes / kGigabyte, 1) + " GB";
}

std::string runmemorywords(const trunmemory& memory) {
  return memorysize(memory.bytes) + (memory.run_limit ? " this run may take (its ulimit)" : " of memory of this machine");
}

// Takes the memory once, so the figure compared is the one the message prints. Tables of 24e9
// bytes under a limit of 8e9 stop with "needs tables of 24.0 GB, more than the 8.0 GB this run may
// take (its ulimit)" after the keys.
void checktablememory(std::string_view keys, double bytes) {
  const trunmemory memory = runmemory();
  // Tables of exactly the memory there is pass, and against an infinite limit every size does.
  if (!(bytes > memory.bytes)) return;
  errormensagens(4, std::string(keys) + " needs tables of " + memorysize(bytes) + ", more than the " +
                        runmemorywords(memory));
}

}  // namespace genericfunctions
