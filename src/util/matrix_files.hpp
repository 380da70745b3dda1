#pragma once
// Text matrix files: one line per row, each value in a fixed field.
//
// The scientific field is exactly 15 characters: ES15.8E3 for a value that is
// not below 0 (NaN included), ES15.7E3 for a value below 0 and for a negative
// zero. Each field is followed by one blank and each line ends with LF. A
// single-precision value is formatted from its exact value.
//
// `title` names the file: the name without trailing blanks, relative to the
// working directory. A file a writer cannot open or write stops the run. A
// file a reader cannot open is reported once (code 1) and never retried: the
// reader returns false with the matrix unallocated (readlineinfile: the
// buffer unchanged). A
// malformed file (too few numbers, a token that is not a number, an empty
// token, too few lines) gets the same report and result. A last line without
// its line end counts like any other line.
//
// Writers replace the contents of their file.
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/array.hpp"

namespace genericfunctions {

// The 15-character scientific field of one value.
std::string es15_field(double value);
std::string es15_field(float value);

// Text matrix file: 16 * C characters and LF per row.
void writematrixinfile(const kit::MatrixR8& matrix, std::string_view title);
void writematrixinfilees15_r8(const kit::MatrixR8& matrix, std::string_view title);
void writematrixinfilees15_r4(const kit::MatrixR4& matrix, std::string_view title);
// Three decimals: F7.3 and a blank per value.
void writematrixinfile_i3(const kit::MatrixR8& matrix, std::string_view title);
// One line per first index; second index, then third index fastest.
void writematrix3dinfilees15_r8(const kit::BlocR8& matrix, std::string_view title);
void writematrix3dinfilees15_r4(const kit::BlocR4& matrix, std::string_view title);
// One line per element: I4 I4 I4, a blank, the field and a blank.
void writematrix3dindexinfilees15_r8(const kit::BlocR8& matrix, std::string_view title);
void writematrix3dindexinfilees15_r4(const kit::BlocR4& matrix, std::string_view title);

// L x n_columns, L the number of lines: n_columns free-format numbers per row,
// going on to the next line when one holds fewer; the rest of the last line
// used is passed over.
bool readmatrixinfile(kit::MatrixR8& matrix, std::string_view title, int32_t n_columns);

// `lines` rows (taken as a 32-bit count) of `columns` numbers, each row from
// the first n_chars characters of one line (the whole line with kWholeLine);
// a progress line after each row.
inline constexpr int32_t kWholeLine = -1;
bool readmatrixfile(kit::MatrixR8& matrix, std::string_view title, int64_t lines, int32_t columns,
                    int32_t n_chars);

// L x 2 and L x 3: tokens separated by exactly one blank in the first 300
// characters of a line. A line that starts with a blank or has no blank fills
// no row; rows left unfilled stay zero at the end of the matrix.
bool readmatrix2dfile(kit::MatrixR8& matrix, std::string_view title);
bool readmatrix3dfile(kit::MatrixR8& matrix, std::string_view title);

// The first n_character characters of buffer_out := line num_line of the
// file, cut or blank-padded (the buffer grows to n_character when shorter).
// A num_line outside the file leaves the buffer unchanged.
bool readlineinfile(int32_t num_line, int32_t n_character, std::string_view title, std::string& buffer_out);

}  // namespace genericfunctions
