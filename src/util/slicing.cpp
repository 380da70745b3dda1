/*
 * Copies rows, columns and ranges between matrices and 1-based arrays, searches by exact
 * comparison and joins two matrix sections. A slice first turns its optional bounds into a Range,
 * then allocates a result of that count, then fills it through row_slice or col_slice, which rely
 * on that allocation. Copies into a caller's matrix write in place, and row_view_r8 points
 * straight into the matrix storage. compare_value2array and searchnumberinarray rest on the
 * position searches, where 0 can mean "none" because indices start at 1.
 */
#include "util/slicing.hpp"

#include <algorithm>

#include "runtime/text.hpp"
#include "util/allocation.hpp"

namespace genericfunctions {

namespace {

// The range first..last: the given bounds when both are there, else 1..whole.
struct Range {
  int32_t first;
  int32_t count;  // 0 when last < first
};

// A single bound given alone is ignored, and the whole range is used. Bounds 3 and 7 give first 3,
// count 5; bounds 5 and 2 give -2, raised to 0; a whole of 0 gives 1..0, also count 0.
Range both_or_whole(std::optional<int32_t> from, std::optional<int32_t> to, int32_t whole) {
  int64_t first = 1;
  int64_t last = whole;
  if (from && to) {
    first = *from;
    last = *to;
  }
  // Taken in 64 bits because the difference of two 32-bit bounds can overflow 32 bits.
  const int64_t n = last - first + 1;
  return {static_cast<int32_t>(first), static_cast<int32_t>(std::clamp<int64_t>(n, 0, INT32_MAX))};
}

// The result is numbered from 1 whatever the range: with r.first = 3, out(1) takes column 3 and
// out(2) column 4. `out` must already hold r.count elements. With a count of 0 no element is read,
// so `line` is not looked at.
template <class M, class A>
void row_slice(const M& m, int32_t line, Range r, A& out) {
  for (int32_t k = 1; k <= r.count; ++k) out(k) = m(line, r.first + k - 1);
}

// The counterpart of row_slice with the row index moving and the column fixed.
template <class M, class A>
void col_slice(const M& m, int32_t column, Range r, A& out) {
  for (int32_t k = 1; k <= r.count; ++k) out(k) = m(r.first + k - 1, column);
}

}  // namespace

// Columns 2..4 of a row give an array of length 3 with indices 1..3, not 2..4.
kit::ArrayR8 mt2ar_r8(const kit::MatrixR8& in_matrix, int32_t line, std::optional<int32_t> in_start_column,
                      std::optional<int32_t> in_end_column) {
  const Range r = both_or_whole(in_start_column, in_end_column, in_matrix.cols());
  kit::ArrayR8 out_array;
  allocater8array(out_array, r.count);
  row_slice(in_matrix, line, r, out_array);
  return out_array;
}

kit::ArrayR4 mt2ar_r4(const kit::MatrixR4& in_matrix, int32_t line, std::optional<int32_t> in_start_column,
                      std::optional<int32_t> in_end_column) {
  const Range r = both_or_whole(in_start_column, in_end_column, in_matrix.cols());
  kit::ArrayR4 out_array;
  allocater4array(out_array, r.count);
  row_slice(in_matrix, line, r, out_array);
  return out_array;
}

kit::ArrayL mt2ar_l(const kit::MatrixL& in_matrix, int32_t line, std::optional<int32_t> in_start_column,
                    std::optional<int32_t> in_end_column) {
  const Range r = both_or_whole(in_start_column, in_end_column, in_matrix.cols());
  kit::ArrayL out_array;
  allocatelarray(out_array, r.count);
  row_slice(in_matrix, line, r, out_array);
  return out_array;
}

kit::ArrayC mt2ar_ch(const kit::MatrixC& in_matrix, int32_t line, std::optional<int32_t> in_start_column,
                     std::optional<int32_t> in_end_column) {
  const Range r = both_or_whole(in_start_column, in_end_column, in_matrix.cols());
  kit::ArrayC out_array;
  allocatecarray(out_array, 1, r.count);
  row_slice(in_matrix, line, r, out_array);
  return out_array;
}

kit::ArrayR8 mt2arline_r8(const kit::MatrixR8& in_matrix, int32_t in_column, std::optional<int32_t> in_start_line,
                          std::optional<int32_t> in_end_line) {
  const Range r = both_or_whole(in_start_line, in_end_line, in_matrix.rows());
  kit::ArrayR8 out_array;
  allocater8array(out_array, r.count);
  col_slice(in_matrix, in_column, r, out_array);
  return out_array;
}

kit::ArrayL mt2arline_l(const kit::MatrixL& in_matrix, int32_t in_column, std::optional<int32_t> in_start_line,
                        std::optional<int32_t> in_end_line) {
  const Range r = both_or_whole(in_start_line, in_end_line, in_matrix.rows());
  kit::ArrayL out_array;
  allocatelarray(out_array, r.count);
  col_slice(in_matrix, in_column, r, out_array);
  return out_array;
}

// The caller's array is allocated anew to the matrix width, so its earlier length does not matter.
void copyrow2array(const kit::MatrixR8& matrix, kit::ArrayR8& array, int32_t row) {
  const Range r{1, matrix.cols()};
  allocater8array(array, r.count);
  row_slice(matrix, row, r, array);
}

void copycolarray(const kit::MatrixR8& matrix, kit::ArrayR8& array, int32_t col) {
  const Range r{1, matrix.rows()};
  allocater8array(array, r.count);
  col_slice(matrix, col, r, array);
}

void copy2arrayinmatrix(kit::MatrixR8& matrix, const kit::ArrayR8& array1, const kit::ArrayR8& array2) {
  // array1 alone sets the row count: array2 needs at least as many elements, and extra ones are
  // left out.
  const int32_t n = array1.length();
  allocatematrix(matrix, n, 2);
  for (int32_t i = 1; i <= n; ++i) {
    matrix(i, 1) = array1(i);
    matrix(i, 2) = array2(i);
  }
}

kit::View<const double> row_view_r8(const kit::MatrixR8& in_matrix, int32_t line, std::source_location loc) {
  // `loc` is handed on so that a failed check can point to the caller instead of this function.
  const int32_t rows = in_matrix.extent(1, loc);
  if (line < 1 || line > rows) [[unlikely]] kit::array_index_failed(1, line, rows, loc);
  // The row index is checked above; the view checks every column index.
  return kit::View<const double>(in_matrix.data(loc) + (line - 1), in_matrix.cols(), rows);
}

void ar2mtcol_r8(const kit::ArrayR8& in_array, kit::MatrixR8& out_matrix, int32_t in_column,
                 std::optional<int32_t> in_start_line, std::optional<int32_t> in_end_line) {
  const Range r = both_or_whole(in_start_line, in_end_line, in_array.length());
  // The same index is used on both sides: a range 3..5 copies elements 3..5 into rows 3..5, not
  // into rows 1..3.
  for (int32_t k = 0; k < r.count; ++k) out_matrix(r.first + k, in_column) = in_array(r.first + k);
}

void ar2mtcol_r4(const kit::ArrayR4& in_array, kit::MatrixR4& out_matrix, int32_t in_column,
                 std::optional<int32_t> in_start_line, std::optional<int32_t> in_end_line) {
  const Range r = both_or_whole(in_start_line, in_end_line, in_array.length());
  for (int32_t k = 0; k < r.count; ++k) out_matrix(r.first + k, in_column) = in_array(r.first + k);
}

namespace {
// Shared by both row copies; Row is a type parameter so that a 64-bit row number arrives here
// unshortened and is tested before it is narrowed. Otherwise 4294967297 could turn into row 1.
template <class M, class A, class Row>
void row_from_array(M& matrix, const A& array, Row row, std::optional<int32_t> in_col_0,
                    std::optional<int32_t> in_col_end) {
  // Unlike both_or_whole, a single given bound counts here: with only in_col_0 = 3 and an array of
  // length 5, columns 3..5 are written.
  const int64_t first = in_col_0.value_or(1);
  const int64_t last = in_col_end.value_or(array.length());
  // A row number beyond 32 bits cannot be an index of the matrix.
  if (row < INT32_MIN || row > INT32_MAX) [[unlikely]]
    kit::array_index_failed(1, row, matrix.rows(), std::source_location::current());
  const int32_t r = static_cast<int32_t>(row);
  // The 64-bit counter can step past a last column of INT32_MAX, so the loop ends.
  for (int64_t c = first; c <= last; ++c)
    matrix(r, static_cast<int32_t>(c)) = array(static_cast<int32_t>(c));
}
}  // namespace

void copyar2mtrow_r8(kit::MatrixR8& matrix, const kit::ArrayR8& array, int64_t row, std::optional<int32_t> in_col_0,
                     std::optional<int32_t> in_col_end) {
  row_from_array(matrix, array, row, in_col_0, in_col_end);
}

void copyar2mtrow_r4(kit::MatrixR4& matrix, const kit::ArrayR4& array, int32_t row, std::optional<int32_t> in_col_0,
                     std::optional<int32_t> in_col_end) {
  row_from_array(matrix, array, row, in_col_0, in_col_end);
}

void copychar2array(std::string_view in_char, int32_t len_, kit::ArrayC& out_array) {
  const std::string_view letters = kit::substr(in_char, 1, len_);
  // The text counts from 0 and the array from 1. out_array must already hold len_ elements, as
  // nothing is allocated here.
  for (int32_t i = 1; i <= len_; ++i) out_array(i) = letters[static_cast<size_t>(i - 1)];
}

int32_t compare_value2array_get_pos(double value, const kit::ArrayR8& array) {
  for (int32_t i = 1; i <= array.length(); ++i)
    if (array(i) == value) return i;
  return 0;
}

// The opposite test to compare_value2array_get_pos, despite the similar name: value 2 in {2, 2, 5}
// gives 3 here and 1 there. A NaN value differs from everything, so it gives 1 for an array that
// is not empty. An empty array gives 0.
int32_t compare_value2array_get_pos_r8(double value, const kit::ArrayR8& array) {
  for (int32_t i = 1; i <= array.length(); ++i)
    if (array(i) != value) return i;
  return 0;
}

int32_t compare_value2matrix_col_get_pos_r8(double value, const kit::MatrixR8& in_matrix, int32_t in_col) {
  for (int32_t i = 1; i <= in_matrix.rows(); ++i)
    if (in_matrix(i, in_col) == value) return i;
  return 0;
}

// True reports a difference, not a match; an empty array gives false.
bool compare_value2array(double value, const kit::ArrayR8& array) {
  return compare_value2array_get_pos_r8(value, array) != 0;
}

// The length of array_1 sets how far the comparison goes: further elements of array_2 are not
// looked at, and an empty array_1 gives true. A NaN reached in either array gives false.
bool compare_array(const kit::ArrayR8& array_1, const kit::ArrayR8& array_2) {
  for (int32_t i = 1; i <= array_1.length(); ++i)
    if (array_1(i) != array_2(i)) return false;
  return true;
}

void searchnumberinarray(const kit::ArrayR8& array, double num, bool& equal) {
  // This needs the search for a match; the _r8 variant would report a difference instead.
  equal = compare_value2array_get_pos(num, array) != 0;
}

void contcharinarr(std::string_view char_arr, char char_compare, int32_t& number) {
  // The text is a 150-character field: a shorter one is blank-padded.
  const std::string field = kit::fixed(char_arr, 150);
  // The padding counts too: for "ab" and a blank, the result is 148.
  number = static_cast<int32_t>(std::count(field.begin(), field.end(), char_compare));
}

kit::MatrixR8 join2matrix(const kit::MatrixR8& matrix1, int32_t row1_0, int32_t col1_0, int32_t row1_end,
                          int32_t col1_end, const kit::MatrixR8& matrix2, int32_t row2_0, int32_t col2_0,
                          int32_t row2_end, int32_t col2_end) {
  // Both bounds are present for each of these ranges, so the fallback length 0 is not used.
  const Range r1 = both_or_whole(row1_0, row1_end, 0);
  const Range c1 = both_or_whole(col1_0, col1_end, 0);
  const Range r2 = both_or_whole(row2_0, row2_end, 0);
  const Range c2 = both_or_whole(col2_0, col2_end, 0);
  kit::MatrixR8 joined;
  // The loops below write just the two blocks, so the zeros elsewhere come from this allocation. A
  // 2 x 3 and a 1 x 2 section give 3 x 5, the second starting at row 3, column 4. A section with
  // no rows still adds its columns.
  allocatematrix(joined, r1.count + r2.count, c1.count + c2.count);
  for (int32_t j = 0; j < c1.count; ++j)
    for (int32_t i = 0; i < r1.count; ++i) joined(1 + i, 1 + j) = matrix1(r1.first + i, c1.first + j);
  for (int32_t j = 0; j < c2.count; ++j)
    for (int32_t i = 0; i < r2.count; ++i)
      joined(r1.count + 1 + i, c1.count + 1 + j) = matrix2(r2.first + i, c2.first + j);
  return joined;
}

}  // namespace genericfunctions
