#pragma once
// Grey-level image files: real matrices written as integer grey levels for
// gnuplot, the readers of square images and selected table columns, and the
// radial cuts of an image.
//
// Grey level of an element v: trunc(v f) + c with f = (-c as a single value,
// widened) / b, c the contrast (511 when absent) and b the background (the
// smallest element when absent, elements that are not numbers passed over):
// the background gets 0 and the value 0, the logarithm of a unit intensity,
// gets c. With no background given and the smallest element 0 or above
// (which would turn the picture over or leave no factor), or with a level
// outside the writer's field (an image scaled far above a unit intensity, an
// element that is not finite, a background of 0), the matrix's own finite
// range is mapped instead, its smallest value to 0 and its largest to c (NaN
// and anything below to 0, anything above to c). A level is never written as
// asterisks: only a contrast wider than the field gives levels wider than it,
// and they are written in full.
//
// Every writer prints " MAX_VALUE" with the largest and smallest grey level
// (I11 each) on standard output. A file that cannot be written stops the
// run. File names are those of the text matrix files.
#include <cstdint>
#include <optional>
#include <string_view>

#include "runtime/array.hpp"

namespace genericfunctions {

// One line per row, each level in 3 characters and a blank.
void writematrixinfile_gray_r8(const kit::MatrixR8& in_matrix, std::string_view title,
                               std::optional<int32_t> in_level_contrast = std::nullopt,
                               std::optional<double> in_background = std::nullopt);
void writematrixinfile_gray_r4(const kit::MatrixR4& in_matrix, std::string_view title,
                               std::optional<int32_t> in_level_contrast = std::nullopt,
                               std::optional<double> in_background = std::nullopt);

// One line per element, first index slowest: I4 I4 I4 I3 and a blank.
void writematrix3dindexininfile_gray_r8(const kit::BlocR8& in_matrix, std::string_view title,
                                        std::optional<int32_t> in_level_contrast = std::nullopt,
                                        std::optional<double> in_background = std::nullopt);
// I4, a blank, I4, a blank, I4, a blank, the level in I3 (I4 when negative)
// and a blank.
void writematrix3dindexininfile_gray_r4(const kit::BlocR4& in_matrix, std::string_view title,
                                        std::optional<int32_t> in_level_contrast = std::nullopt,
                                        std::optional<double> in_background = std::nullopt);

// A square image of n x n values from a file of n lines. A file that cannot
// be opened is reported with the open-failure line, is not created, and
// leaves the matrix unallocated.
void readfileimage_es15(kit::MatrixR8& matrix, std::string_view title);

// Column 1 of a table, then every column whose first value equals a key of
// in_selec (keys in their order for each column), the k-th one found scaled
// by in_multiply^(k-1). The column count is the number of blanks of the first
// line that a non-blank follows. A missing file as for readfileimage_es15.
void readfilematrixselec_es15(kit::MatrixR8& matrix, std::string_view title, const kit::ArrayR8& in_selec,
                              double in_multiply);

// Samples of image2d along rays from its centre every step_angle degrees,
// row 1 the angles, written as a text matrix file; with x, a first column of
// radial values.
void printcuts2dimage(std::string_view title, const kit::MatrixR8& image2d, int32_t step_angle,
                      const kit::ArrayR8* x = nullptr);

}  // namespace genericfunctions
