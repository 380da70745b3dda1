#include "util/pdb_matrix_files.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "runtime/files.hpp"
#include "runtime/format.hpp"
#include "util/allocation.hpp"
#include "util/matrix_file_names.hpp"
#include "util/pdb_fields.hpp"

namespace genericfunctions {

bool pdbatomrecord(std::string_view line) {
  return !line.empty() && line.front() != ' ' && line.front() != '\t' && !pdbatomrecordname(line).empty();
}

void writematrixinpdbfile(const kit::MatrixR8& matrix, std::string_view title) {
  const std::string name = matrix_file_path(title);
  const int32_t rows = matrix.rows(), cols = matrix.cols();
  // The whole text first: a value that does not fit its field stops the run
  // before the file is touched.
  std::string text;
  for (int32_t i = 1; i <= rows; ++i) {
    if (cols != 3 && cols != 4) {
      kit::say("ERROR IN MATRIX SIZE - writeMatrixInPdbFile ");
      continue;
    }
    text += pdbpointrecord(i, "   ", matrix(i, 1), matrix(i, 2), matrix(i, 3), name);
    if (cols == 4) text += pdbfieldtext(matrix(i, 4), kPdbOccupancy, name);
    text += '\n';
  }
  // Through a temporary file: a failed write leaves the older file whole.
  kit::rewrite_file(name, text);
}

int32_t readpdbfile(std::string_view in_title, kit::MatrixR8& table_positions) {
  const std::optional<std::vector<std::string>> lines = kit::read_lines(matrix_file_path(in_title));
  if (!lines) {
    report_open_failure(in_title);
    table_positions.release();
    return 0;
  }
  const auto n_lines = static_cast<int32_t>(std::min<size_t>(lines->size(), INT32_MAX));
  allocatematrix(table_positions, n_lines, 4);
  int32_t row = 0;
  for (const std::string& line : *lines) {
    if (!pdbatomrecord(line)) continue;
    ++row;
    // A field that holds no number reads as 0 here: the table is allocated
    // zero-filled.
    int32_t column = 0;
    for (const tpdbcolumns& field : {kPdbXColumns, kPdbYColumns, kPdbZColumns, kPdbOccupancyColumns})
      readpdbfield(line, field, table_positions(row, ++column));
  }
  return row;
}

}  // namespace genericfunctions
