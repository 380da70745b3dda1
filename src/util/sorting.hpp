#pragma once
// Ordering the rows of a table by one key column, and merging two ordered
// tables. Whole rows move; the key is compared as a double.
//
// The merge reads its second run from the far end, so the order of equal keys
// is fixed by that merge and is not the order of a stable sort: keys 1,1,2,2
// in rows 1..4 end as rows 1, 2, 4, 3. The cage-size search depends on this
// order.
#include <cstdint>
#include <optional>

#include "runtime/array.hpp"

namespace genericfunctions {

// Orders rows n_start..n_end of matrix_in ascending by column col_ref, in
// place. n_start >= n_end changes nothing; other rows are never touched.
void mergesort_min(kit::MatrixR8& matrix_in, int32_t n_start, int32_t n_end, int32_t col_ref);

// Merge step: rows n_start..n_end_new and n_end_new+1..n_end, each ascending,
// become one ascending run in place.
void changepositionms(kit::MatrixR8& matrix_in, int32_t n_start, int32_t n_end, int32_t n_end_new,
                      int32_t col_ref);

// Merges two tables ascending by col_ref and keeps the first n rows of the
// merged order (ties take the row of matrix_1). Without matrix_out, n is the
// row count of matrix_1 and the result replaces its rows; with it, n is
// n_rows_in, matrix_out receives n rows and matrix_1 is left unchanged. Once
// one table is used up the other one's rows follow; an n beyond both tables
// together is a failed run-time check.
void concateneminsorted(kit::MatrixR8& matrix_1, const kit::MatrixR8& matrix_2, int32_t col_ref,
                        kit::MatrixR8* matrix_out = nullptr, std::optional<int32_t> n_rows_in = std::nullopt);

// Leaves the rows as they are (its only caller relies on that).
void mergesort_max(kit::MatrixR8& matrix_in, int32_t n_start, int32_t n_end, int32_t col_ref);

}  // namespace genericfunctions
