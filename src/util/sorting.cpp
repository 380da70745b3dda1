#include "util/sorting.hpp"

#include <algorithm>
#include <vector>

#include "runtime/stop.hpp"
#include "util/allocation.hpp"

namespace genericfunctions {

namespace {

// The middle of a range: the sum as a single-precision real, halved and
// truncated. Beyond 2^24 rows the rounding of the sum could put the middle on
// the last row, which would never end the recursion: it is kept below it.
int32_t middle(int32_t n_start, int32_t n_end) {
  const float sum = static_cast<float>(static_cast<int64_t>(n_start) + n_end);
  int64_t m = static_cast<int64_t>(sum / 2.0f);
  if (m >= n_end) m = n_end - 1;
  if (m < n_start) m = n_start;
  return static_cast<int32_t>(m);
}

// One merge over the n entries of `key`/`idx` from position lo (0-based), the
// first run being the first p of them, through `wk`/`wi`: the first run in
// order, then the second run reversed; the back entry is taken only when its
// key is strictly smaller than the front one.
void merge_runs(std::vector<double>& key, std::vector<int32_t>& idx, std::vector<double>& wk,
                std::vector<int32_t>& wi, size_t lo, size_t p, size_t n) {
  if (n == 0) return;
  const size_t hi = lo + n - 1;
  for (size_t t = 0; t < p; ++t) {
    wk[t] = key[lo + t];
    wi[t] = idx[lo + t];
  }
  for (size_t t = 0; t < n - p; ++t) {
    wk[n - 1 - t] = key[lo + p + t];
    wi[n - 1 - t] = idx[lo + p + t];
  }
  size_t f = 0, b = n - 1;
  for (size_t k = lo; k <= hi; ++k) {
    if (wk[b] < wk[f]) {
      key[k] = wk[b];
      idx[k] = wi[b];
      --b;
    } else {
      key[k] = wk[f];
      idx[k] = wi[f];
      ++f;
    }
  }
}

void sort_range(std::vector<double>& key, std::vector<int32_t>& idx, std::vector<double>& wk,
                std::vector<int32_t>& wi, int32_t n_start, int32_t n_end, int32_t base) {
  if (n_start >= n_end) return;
  const int32_t m = middle(n_start, n_end);
  sort_range(key, idx, wk, wi, n_start, m, base);
  sort_range(key, idx, wk, wi, m + 1, n_end, base);
  merge_runs(key, idx, wk, wi, static_cast<size_t>(n_start - base), static_cast<size_t>(m - n_start + 1),
             static_cast<size_t>(n_end - n_start + 1));
}

// Rows n_start..n_end of `matrix` := the rows idx[0..] of a copy of that range.
void apply_order(kit::MatrixR8& matrix, int32_t n_start, int32_t n_end, const std::vector<int32_t>& idx) {
  const int32_t n = n_end - n_start + 1;
  kit::check(n_start >= 1 && n_end <= matrix.rows(), "apply_order: rows outside the matrix");
  // One column at a time through the column-major storage: the column's
  // rows are copied aside, then put back in the new order.
  std::vector<double> column(static_cast<size_t>(n));
  const int64_t rows = matrix.rows();
  for (int32_t j = 0; j < matrix.cols(); ++j) {
    double* col = matrix.data() + rows * j + (n_start - 1);
    std::copy(col, col + n, column.begin());
    for (int32_t k = 0; k < n; ++k) col[k] = column[static_cast<size_t>(idx[static_cast<size_t>(k)] - n_start)];
  }
}

// Keys and row numbers of rows n_start..n_end.
void load(const kit::MatrixR8& matrix, int32_t n_start, int32_t n_end, int32_t col_ref, std::vector<double>& key,
          std::vector<int32_t>& idx) {
  const size_t n = static_cast<size_t>(n_end - n_start + 1);
  key.resize(n);
  idx.resize(n);
  for (size_t t = 0; t < n; ++t) {
    idx[t] = n_start + static_cast<int32_t>(t);
    key[t] = matrix(idx[t], col_ref);
  }
}

}  // namespace

void mergesort_min(kit::MatrixR8& matrix_in, int32_t n_start, int32_t n_end, int32_t col_ref) {
  if (n_start >= n_end) return;
  // The merges work on the keys and row numbers with one scratch buffer; the
  // rows are moved once at the end. Equal keys end in the order the row-wise
  // merges give.
  std::vector<double> key, wk;
  std::vector<int32_t> idx, wi;
  load(matrix_in, n_start, n_end, col_ref, key, idx);
  wk.resize(key.size());
  wi.resize(idx.size());
  sort_range(key, idx, wk, wi, n_start, n_end, n_start);
  apply_order(matrix_in, n_start, n_end, idx);
}

void changepositionms(kit::MatrixR8& matrix_in, int32_t n_start, int32_t n_end, int32_t n_end_new,
                      int32_t col_ref) {
  if (n_end < n_start) return;
  kit::check(n_end_new >= n_start - 1 && n_end_new <= n_end, "changepositionms: n_end_new within the range");
  std::vector<double> key, wk;
  std::vector<int32_t> idx, wi;
  load(matrix_in, n_start, n_end, col_ref, key, idx);
  wk.resize(key.size());
  wi.resize(idx.size());
  merge_runs(key, idx, wk, wi, 0, static_cast<size_t>(n_end_new - n_start + 1), key.size());
  apply_order(matrix_in, n_start, n_end, idx);
}

void concateneminsorted(kit::MatrixR8& matrix_1, const kit::MatrixR8& matrix_2, int32_t col_ref,
                        kit::MatrixR8* matrix_out, std::optional<int32_t> n_rows_in) {
  const int32_t r1 = matrix_1.rows();
  const int32_t r2 = matrix_2.rows();
  const int32_t n = (matrix_out != nullptr && n_rows_in) ? *n_rows_in : r1;
  const int32_t c = matrix_1.cols();
  kit::check(static_cast<int64_t>(n) <= static_cast<int64_t>(r1) + r2,
             "concateneminsorted: more rows asked for than both tables hold");
  kit::check(matrix_2.cols() >= c || r2 == 0, "concateneminsorted: the second table has fewer columns");
  // The merged order first (row k comes from table from[k], row row[k]),
  // then the copy, one column at a time through the column-major storage.
  std::vector<int32_t> from(static_cast<size_t>(n)), row(static_cast<size_t>(n));
  int32_t i1 = 1, i2 = 1;
  for (int32_t k = 0; k < n; ++k) {
    bool first;
    if (i1 > r1)
      first = false;
    else if (i2 > r2)
      first = true;
    else
      first = matrix_2(i2, col_ref) >= matrix_1(i1, col_ref);
    from[static_cast<size_t>(k)] = first ? 1 : 2;
    row[static_cast<size_t>(k)] = first ? i1++ : i2++;
  }
  kit::MatrixR8 work;
  allocatematrix(work, n, c);
  const double* m1 = r1 > 0 ? matrix_1.data() : nullptr;
  const double* m2 = r2 > 0 ? matrix_2.data() : nullptr;
  for (int32_t j = 0; j < c; ++j) {
    double* w = work.data() + static_cast<int64_t>(n) * j;
    for (int32_t k = 0; k < n; ++k) {
      const size_t t = static_cast<size_t>(k);
      w[k] = from[t] == 1 ? m1[static_cast<int64_t>(r1) * j + row[t] - 1] : m2[static_cast<int64_t>(r2) * j + row[t] - 1];
    }
  }
  if (matrix_out != nullptr) {
    *matrix_out = std::move(work);
  } else {
    for (int32_t j = 0; j < c; ++j)
      std::copy(work.data() + static_cast<int64_t>(n) * j, work.data() + static_cast<int64_t>(n) * (j + 1),
                matrix_1.data() + static_cast<int64_t>(r1) * j);
  }
}

void mergesort_max(kit::MatrixR8& matrix_in, int32_t n_start, int32_t n_end, int32_t col_ref) {
  (void)matrix_in;
  (void)n_start;
  (void)n_end;
  (void)col_ref;
}

}  // namespace genericfunctions
