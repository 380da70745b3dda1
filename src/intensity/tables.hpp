#pragma once
// The histogram and intensity table files.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "intensity/tintensity.hpp"
#include "runtime/array.hpp"

namespace intensity {

// prefix + file_pattern_out up to its first blank + suffix, whole.
std::string basefilename(std::string_view prefix, std::string_view file_pattern_out, std::string_view suffix);

// A two-column table of x and y: option 1 (the default) the text matrix file,
// 2 the binary matrix file, any other option nothing.
void printfile(std::string_view title, const kit::ArrayR8& x, const kit::ArrayR8& y, int32_t in_option = 1);

// The intensity columns of the intensity table, beside its q column: one per
// orientation (nalpha nbeta) in the oriented modes 5, 7 and 8, one in the
// other modes; one also when there is no orientation, so the table always has
// a column of intensities.
int32_t intensitycolumns(const tintensity& in_intensity);

// The intensity table: nq + 2 rows and 1 + intensitycolumns columns. Column 1
// is 0, 0, then q; orientation (a, b) is column 2 + a + b nalpha with its two
// angles in degrees in rows 1 and 2 and intensity3d(:, a + 1, b + 1) below.
void printfile2d(std::string_view title, const kit::ArrayR8& x, const kit::BlocR8& y,
                 const tintensity& in_intensity);

// Reads "H-<base>.dat" as text, n_cannals whole lines of n_alpha + 1
// numbers, into hist_bins (column 1) and vector_matrix (n_cannals x n_alpha).
// A file that is missing or too short, or a line that holds too few numbers,
// gets the matrix reader's report and then stops the run.
void readhistdistance(tintensity& in_intensity, std::string_view file_pattern_out);

// Columns in_step_column, 2 in_step_column, ... of y (every column when y
// has 50 or fewer) after x, as a text matrix file (no road calls it).
void printfile2d_step(std::string_view title, const kit::ArrayR8& x, const kit::MatrixR8& y,
                      int32_t in_step_column = 10);

// q and the one-dimensional intensity into title1, and with title2 the bins
// and the histogram: an empty first line, then one line of two 16-character
// scientific fields, each with a blank, per point (no road calls it).
void printfiledataintensity(const tintensity& o_intensity, float factor, std::string_view title1,
                            std::optional<std::string_view> title2 = std::nullopt);

}  // namespace intensity
