#pragma once
// Moving data between matrices and one-dimensional arrays, and exact searches.
//
// Slices return new 1-based arrays allocated through the checked allocation
// family (any old contents dropped). A range is used only when both of its
// bounds are given; a range whose last bound lies below the first gives an
// allocated, empty result. Copies into the caller's data do not allocate.
//
// Every comparison is exact equality of doubles: a NaN matches nothing and
// 0.0 equals -0.0. Every index is checked; an index outside the arrays is a
// failed run-time check (exit 2).
#include <cstdint>
#include <optional>
#include <source_location>
#include <string_view>

#include "runtime/array.hpp"

namespace genericfunctions {

// --- Slices into a new array -------------------------------------------------

// Row `line` of `in_matrix`, columns in_start_column..in_end_column (all
// columns unless both are given).
kit::ArrayR8 mt2ar_r8(const kit::MatrixR8& in_matrix, int32_t line,
                      std::optional<int32_t> in_start_column = std::nullopt,
                      std::optional<int32_t> in_end_column = std::nullopt);
kit::ArrayR4 mt2ar_r4(const kit::MatrixR4& in_matrix, int32_t line,
                      std::optional<int32_t> in_start_column = std::nullopt,
                      std::optional<int32_t> in_end_column = std::nullopt);
kit::ArrayL mt2ar_l(const kit::MatrixL& in_matrix, int32_t line,
                    std::optional<int32_t> in_start_column = std::nullopt,
                    std::optional<int32_t> in_end_column = std::nullopt);
kit::ArrayC mt2ar_ch(const kit::MatrixC& in_matrix, int32_t line,
                     std::optional<int32_t> in_start_column = std::nullopt,
                     std::optional<int32_t> in_end_column = std::nullopt);

// Column `in_column` of `in_matrix`, rows in_start_line..in_end_line (all rows
// unless both are given).
kit::ArrayR8 mt2arline_r8(const kit::MatrixR8& in_matrix, int32_t in_column,
                          std::optional<int32_t> in_start_line = std::nullopt,
                          std::optional<int32_t> in_end_line = std::nullopt);
kit::ArrayL mt2arline_l(const kit::MatrixL& in_matrix, int32_t in_column,
                        std::optional<int32_t> in_start_line = std::nullopt,
                        std::optional<int32_t> in_end_line = std::nullopt);

// array := the whole row `row` / column `col` of `matrix`.
void copyrow2array(const kit::MatrixR8& matrix, kit::ArrayR8& array, int32_t row);
void copycolarray(const kit::MatrixR8& matrix, kit::ArrayR8& array, int32_t col);

// matrix := n x 2 with array1 in column 1 and array2 in column 2, n the
// length of array1.
void copy2arrayinmatrix(kit::MatrixR8& matrix, const kit::ArrayR8& array1, const kit::ArrayR8& array2);

// --- Row access without allocation ------------------------------------------

// Row `line` of `in_matrix` as a checked strided view: the row index is checked
// once, and the view checks each column index. No heap allocation; the view
// must not outlive the matrix. For hot loops over the rows of a point table.
kit::View<const double> row_view_r8(const kit::MatrixR8& in_matrix, int32_t line,
                                    std::source_location loc = std::source_location::current());

// --- Copies into the caller's data -------------------------------------------

// out_matrix(i, in_column) := in_array(i), i over in_start_line..in_end_line
// (1..length of in_array unless both are given).
void ar2mtcol_r8(const kit::ArrayR8& in_array, kit::MatrixR8& out_matrix, int32_t in_column,
                 std::optional<int32_t> in_start_line = std::nullopt,
                 std::optional<int32_t> in_end_line = std::nullopt);
void ar2mtcol_r4(const kit::ArrayR4& in_array, kit::MatrixR4& out_matrix, int32_t in_column,
                 std::optional<int32_t> in_start_line = std::nullopt,
                 std::optional<int32_t> in_end_line = std::nullopt);

// matrix(row, c) := array(c), c over in_col_0..in_col_end; each bound defaults
// by itself (1, and the length of array).
void copyar2mtrow_r8(kit::MatrixR8& matrix, const kit::ArrayR8& array, int64_t row,
                     std::optional<int32_t> in_col_0 = std::nullopt,
                     std::optional<int32_t> in_col_end = std::nullopt);
void copyar2mtrow_r4(kit::MatrixR4& matrix, const kit::ArrayR4& array, int32_t row,
                     std::optional<int32_t> in_col_0 = std::nullopt,
                     std::optional<int32_t> in_col_end = std::nullopt);

// out_array(i) := character i of in_char, i = 1..len_.
void copychar2array(std::string_view in_char, int32_t len_, kit::ArrayC& out_array);

// --- Searches -----------------------------------------------------------------

// First index holding `value`; 0 when none does.
int32_t compare_value2array_get_pos(double value, const kit::ArrayR8& array);
// First index NOT holding `value`; 0 when every element equals it.
int32_t compare_value2array_get_pos_r8(double value, const kit::ArrayR8& array);
// First row whose column `in_col` holds `value`; 0 when none does.
int32_t compare_value2matrix_col_get_pos_r8(double value, const kit::MatrixR8& in_matrix, int32_t in_col);
// True when some element differs from `value`.
bool compare_value2array(double value, const kit::ArrayR8& array);
// True when array_1(i) == array_2(i) for every index of array_1.
bool compare_array(const kit::ArrayR8& array_1, const kit::ArrayR8& array_2);
// equal := `num` equals some element of `array`.
void searchnumberinarray(const kit::ArrayR8& array, double num, bool& equal);
// number := how many of the 150 characters of char_arr equal char_compare.
void contcharinarr(std::string_view char_arr, char char_compare, int32_t& number);

// --- Block join ----------------------------------------------------------------

// Block-diagonal join of two sections: (r1 + r2) x (c1 + c2), section 1 of
// matrix1 at the top left, section 2 of matrix2 at the bottom right, zeros
// elsewhere.
kit::MatrixR8 join2matrix(const kit::MatrixR8& matrix1, int32_t row1_0, int32_t col1_0, int32_t row1_end,
                          int32_t col1_end, const kit::MatrixR8& matrix2, int32_t row2_0, int32_t col2_0,
                          int32_t row2_end, int32_t col2_end);

}  // namespace genericfunctions
