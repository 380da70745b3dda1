/*
 * Writes matrices and three-index arrays as fixed-field text and reads text files back into
 * matrices or a caller's buffer. Writers share templates that open the output, then send each
 * element through es15_field; the three-decimal writer formats its own fields. Readers first take
 * the whole file into memory through read_whole, which reports a failure itself, so they only
 * release the matrix and return false. The matrix is allocated before parsing, and a later fault
 * goes through malformed, which releases it again so that no half-filled matrix reaches the
 * caller.
 */
#include "util/matrix_files.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <system_error>
#include <vector>

#include "runtime/files.hpp"
#include "runtime/format.hpp"
#include "runtime/read.hpp"
#include "runtime/text.hpp"
#include "util/allocation.hpp"
#include "util/matrix_file_names.hpp"

namespace genericfunctions {

namespace {

// Extent `d` of an array, 0 when it is unallocated.
template <class A>
int32_t extent_or_0(const A& a, int d) {
  return a.allocated() ? a.extent(d) : 0;
}

// The output file of a writer: a file that cannot be written stops the run.
kit::OutFile matrixoutput(std::string_view title) { return kit::OutFile(matrix_file_path(title)); }

template <class M>
void write_es15_matrix(const M& matrix, std::string_view title) {
  kit::OutFile w = matrixoutput(title);
  const int32_t rows = matrix.rows();
  const int32_t cols = matrix.cols();
  for (int32_t i = 1; i <= rows; ++i) {
    for (int32_t j = 1; j <= cols; ++j) {
      w.write(es15_field(matrix(i, j)));
      w.write(' ');
    }
    w.write('\n');
  }
}

template <class B>
void write_3d_plain(const B& bloc, std::string_view title) {
  kit::OutFile w = matrixoutput(title);
  // Unallocated arrays get extents of 0, so the loops do not run and no element is touched.
  const int32_t n1 = extent_or_0(bloc, 1), n2 = extent_or_0(bloc, 2), n3 = extent_or_0(bloc, 3);
  for (int32_t i = 1; i <= n1; ++i) {
    // The second and third indices share one line: extents 2 x 3 x 4 give 2 lines of 12 fields,
    // 192 characters each before the LF.
    for (int32_t j = 1; j <= n2; ++j)
      for (int32_t l = 1; l <= n3; ++l) {
        w.write(es15_field(bloc(i, j, l)));
        w.write(' ');
      }
    w.write('\n');
  }
}

template <class B>
void write_3d_indexed(const B& bloc, std::string_view title) {
  kit::OutFile w = matrixoutput(title);
  const int32_t n1 = extent_or_0(bloc, 1), n2 = extent_or_0(bloc, 2), n3 = extent_or_0(bloc, 3);
  for (int32_t i = 1; i <= n1; ++i)
    for (int32_t j = 1; j <= n2; ++j)
      for (int32_t l = 1; l <= n3; ++l) {
        w.write(kit::fmt::I_widening(i, 4));
        w.write(kit::fmt::I_widening(j, 4));
        w.write(kit::fmt::I_widening(l, 4));
        w.write(' ');
        // With indices of at most four digits a line is 12 + 1 + 15 + 1 = 29 characters before its
        // LF.
        w.write(es15_field(bloc(i, j, l)));
        w.write(' ');
        w.write('\n');
      }
}

// The whole file as one text; nullopt (reported) when it cannot be opened.
std::optional<std::string> read_whole(std::string_view title) {
  const std::string path = matrix_file_path(title);
  std::error_code ec;
  std::optional<std::string> text;
  // On some systems a directory opens as a stream and fails only when read, so it is ruled out
  // first. The error_code form does not throw; a missing path gives false here and then fails to
  // open below.
  if (!std::filesystem::is_directory(path, ec)) {
    std::ifstream in(path, std::ios::binary);
    if (in) {
      std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (!in.bad()) text = std::move(s);
    }
  }
  if (!text) report_matrix_file_problem(title);
  return text;
}

// Lines counted by their line ends; a last line without one counts too.
int32_t count_lines(std::string_view text) {
  int64_t n = std::count(text.begin(), text.end(), '\n');
  // "1 2\n3 4" holds one line end but two lines; an empty text stays at 0.
  if (!text.empty() && text.back() != '\n') ++n;
  return static_cast<int32_t>(std::min<int64_t>(n, INT32_MAX));
}

// A file that does not hold what the reader needs: the same single report as
// a file that cannot be opened, and nothing read.
bool malformed(kit::MatrixR8& matrix, std::string_view title) {
  matrix.release();
  report_matrix_file_problem(title);
  return false;
}

// Fills k columns from tokens parted by single blanks. Tokens after the k-th are ignored, and two
// blanks in a row among the first k give an empty token, which makes the file malformed.
bool read_token_file(kit::MatrixR8& matrix, std::string_view title, int k) {
  const std::optional<std::string> text = read_whole(title);
  if (!text) {
    matrix.release();
    return false;
  }
  const int32_t lines = count_lines(*text);
  allocatematrix(matrix, lines, k);
  int32_t c = 0;
  for (const std::string& whole : kit::split_lines(*text)) {
    // Padding gives a short line a trailing blank, so "1.5" alone is not skipped: with k = 2 its
    // second token is empty and the file is malformed. An empty line becomes all blanks and is
    // skipped.
    const std::string line = kit::fixed(whole, 300);
    const size_t p = line.find(' ');
    if (p == 0 || p == std::string::npos) continue;  // fills no row
    // Counts filled rows, not lines, so skipped lines leave no gaps between rows. The row stays in
    // range as long as split_lines yields no more lines than count_lines counted.
    ++c;
    size_t start = 0;
    for (int t = 1; t <= k; ++t) {
      size_t end = line.find(' ', start);
      if (end == std::string::npos) end = line.size();
      const std::string_view token = std::string_view(line).substr(start, end - start);
      double v = 0.0;
      kit::ListReader r(token);
      if (token.empty() || !r.get(v)) return malformed(matrix, title);
      matrix(c, t) = v;
      // For "1.0 2.5" the first token ends at 3 and the next starts at 4. When a token reaches the
      // end of the line, end + 1 would lie past it and substr would throw; the cap yields an empty
      // token instead.
      start = std::min(end + 1, line.size());
    }
  }
  return true;
}

}  // namespace

// Both forms fill 15 characters: 1.23456789E+000 has eight decimals, and -1.2345679E+000 gives one
// up for the sign. A comparison with 0.0 cannot tell a negative zero, hence signbit; NaN fails
// both tests and takes the eight-digit form.
std::string es15_field(double value) {
  // A negative zero takes the seven-digit form: its sign does not fit the
  // eight-digit one.
  if (value < 0.0 || (value == 0.0 && std::signbit(value))) return kit::fmt::ES(value, 15, 7, 3);
  return kit::fmt::ES(value, 15, 8, 3);
}

std::string es15_field(float value) { return es15_field(static_cast<double>(value)); }

void writematrixinfile(const kit::MatrixR8& matrix, std::string_view title) { write_es15_matrix(matrix, title); }
void writematrixinfilees15_r8(const kit::MatrixR8& matrix, std::string_view title) {
  write_es15_matrix(matrix, title);
}
void writematrixinfilees15_r4(const kit::MatrixR4& matrix, std::string_view title) {
  write_es15_matrix(matrix, title);
}

void writematrixinfile_i3(const kit::MatrixR8& matrix, std::string_view title) {
  kit::OutFile w = matrixoutput(title);
  for (int32_t i = 1; i <= matrix.rows(); ++i) {
    for (int32_t j = 1; j <= matrix.cols(); ++j) {
      w.write(kit::fmt::F_widening(matrix(i, j), 7, 3));
      w.write(' ');
    }
    w.write('\n');
  }
}

void writematrix3dinfilees15_r8(const kit::BlocR8& matrix, std::string_view title) { write_3d_plain(matrix, title); }
void writematrix3dinfilees15_r4(const kit::BlocR4& matrix, std::string_view title) { write_3d_plain(matrix, title); }
void writematrix3dindexinfilees15_r8(const kit::BlocR8& matrix, std::string_view title) {
  write_3d_indexed(matrix, title);
}
void writematrix3dindexinfilees15_r4(const kit::BlocR4& matrix, std::string_view title) {
  write_3d_indexed(matrix, title);
}

// Asks for as many rows as the file has lines, and each row starts on a new line. A row that runs
// on to a second line therefore leaves too few lines for the last rows: four lines of one number
// with n_columns = 2 fill two rows, then the third finds nothing and the file is malformed.
bool readmatrixinfile(kit::MatrixR8& matrix, std::string_view title, int32_t n_columns) {
  std::optional<std::string> text = read_whole(title);
  if (!text) {
    matrix.release();
    return false;
  }
  const int32_t lines = count_lines(*text);
  allocatematrix(matrix, lines, n_columns);
  if (n_columns <= 0) return true;
  // The text is moved away here, so the lines have to be counted before this.
  std::istringstream in(std::move(*text));
  for (int32_t i = 1; i <= lines; ++i) {
    kit::ListReader r(in);  // starts on the next line, passes over the rest of its last line
    // The row's elements are a stride apart; the row index is in range and the
    // columns run over the matrix's own extent.
    double* row = matrix.data() + (i - 1);
    for (int32_t j = 0; j < n_columns; ++j) {
      double v = 0.0;
      if (!r.get(v)) return malformed(matrix, title);
      // Columns lie one after another in storage: with 5 lines, row 2 and j = 3 land at offset 1 +
      // 15 = 16. The 64-bit product keeps large matrices from overflowing.
      row[static_cast<int64_t>(j) * lines] = v;
    }
  }
  return true;
}

bool readmatrixfile(kit::MatrixR8& matrix, std::string_view title, int64_t lines, int32_t columns,
                    int32_t n_chars) {
  std::optional<std::string> text = read_whole(title);
  if (!text) {
    matrix.release();
    return false;
  }
  const int32_t n = static_cast<int32_t>(lines);  // the count is a 32-bit one
  allocatematrix(matrix, n, columns);
  std::istringstream in(std::move(*text));
  for (int32_t i = 1; i <= n; ++i) {
    std::string line;
    if (!std::getline(in, line)) return malformed(matrix, title);
    // getline leaves the CR of a CRLF line end, which would otherwise count among the characters
    // of the field.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A negative n_chars other than kWholeLine counts as 0 and gives an empty field.
    const std::string field = n_chars == kWholeLine ? line : kit::fixed(line, static_cast<size_t>(std::max(n_chars, 0)));
    // The reader sees this one field only, so a row short of numbers is malformed and does not go
    // on to the next line as in readmatrixinfile.
    kit::ListReader r(field);
    for (int32_t j = 1; j <= columns; ++j) {
      double v = 0.0;
      if (!r.get(v)) return malformed(matrix, title);
      matrix(i, j) = v;
    }
    kit::say("rd ", i, "of", lines);
  }
  return true;
}

bool readmatrix2dfile(kit::MatrixR8& matrix, std::string_view title) { return read_token_file(matrix, title, 2); }
bool readmatrix3dfile(kit::MatrixR8& matrix, std::string_view title) { return read_token_file(matrix, title, 3); }

bool readlineinfile(int32_t num_line, int32_t n_character, std::string_view title, std::string& buffer_out) {
  const std::optional<std::string> text = read_whole(title);
  if (!text) return false;
  const std::vector<std::string> lines = kit::split_lines(*text);
  // The test for values below 1 comes first, so a negative number never reaches the unsigned cast.
  if (num_line < 1 || static_cast<size_t>(num_line) > lines.size()) return false;
  const size_t n = static_cast<size_t>(std::max(n_character, 0));
  if (buffer_out.size() < n) buffer_out.resize(n, ' ');
  // Only the first n characters change: with n = 5, "abcdefgh" and a line "xy" become "xy   fgh".
  buffer_out.replace(0, n, kit::fixed(lines[static_cast<size_t>(num_line - 1)], n));
  return true;
}

}  // namespace genericfunctions
