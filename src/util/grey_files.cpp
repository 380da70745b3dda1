#include "util/grey_files.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <utility>

#include "angles/degrees.hpp"
#include "runtime/files.hpp"
#include "runtime/format.hpp"
#include "runtime/numeric.hpp"
#include "runtime/text.hpp"
#include "util/allocation.hpp"
#include "util/matrix_file_names.hpp"
#include "util/matrix_files.hpp"

namespace genericfunctions {

namespace {

// The grey levels a writer's field holds.
struct tgreyfield {
  int32_t low = 0, high = 0;
  bool holds(int32_t level) const { return level >= low && level <= high; }
};
constexpr tgreyfield kThreeColumns{-99, 999};         // I3
constexpr tgreyfield kThreeOrFourColumns{-999, 999};  // I3, I4 below 0

// The linear rule: level(v) = trunc((v - top) f) + c with f = (-c as a
// single value, widened) / (background - top), so the background gets 0 and
// the top c.
struct tgreyrule {
  int32_t c = 511;
  double top = 0.0;
  double f = 0.0;
  int32_t level(double v) const { return kit::wrap_add(kit::real_to_i4((v - top) * f), c); }
};

tgreyrule greyrule(int32_t c, double background, double top) {
  return tgreyrule{c, top, static_cast<double>(static_cast<float>(-c)) / (background - top)};
}

// The smallest and largest finite values, or nothing when there is none.
template <class T>
std::optional<std::pair<double, double>> finiterange(const T* v, int64_t n) {
  std::optional<std::pair<double, double>> range;
  for (int64_t i = 0; i < n; ++i) {
    const double x = static_cast<double>(v[i]);
    if (!std::isfinite(x)) continue;
    if (!range) range.emplace(x, x);
    range->first = std::min(range->first, x);
    range->second = std::max(range->second, x);
  }
  return range;
}

// The grey levels of the n values (in their storage order). The rule of the
// header maps the background to 0 and the value 0 (the logarithm of a unit
// intensity) to c; it suits values at most a little above 0. With the
// smallest value as background and that value 0 or above, it would turn the
// picture over (or divide by 0), and values it maps outside the writer's
// field (logarithms of intensities scaled far above 1, elements that are not
// finite, a given background of 0) have no level there; such a matrix is
// mapped by its own range instead: the smallest finite value to 0, the
// largest to c, anything below, NaN included, to 0 and anything above to c;
// a matrix of one finite value is all 0. So every level lies in the field,
// or, with a contrast wider than the field, between 0 and c.
template <class T>
void greylevels(const T* v, int64_t n, std::optional<int32_t> contrast, std::optional<double> background,
                const tgreyfield& field, int32_t* levels) {
  const int32_t c = contrast.value_or(511);
  double b = 0.0;
  if (background) {
    b = *background;
  } else {
    T least = std::numeric_limits<T>::infinity();
    for (int64_t i = 0; i < n; ++i)
      if (v[i] < least) least = v[i];  // a NaN never compares below
    b = static_cast<double>(least);
  }
  if (background || b < 0.0) {
    const tgreyrule rule = greyrule(c, b, 0.0);
    bool held = true;
    for (int64_t i = 0; i < n; ++i) {
      levels[i] = rule.level(static_cast<double>(v[i]));
      held = held && field.holds(levels[i]);
    }
    if (held) return;
  }
  const auto range = finiterange(v, n);
  const bool spread = range && range->second > range->first;
  const tgreyrule own = spread ? greyrule(c, range->first, range->second) : tgreyrule{};
  // A negative contrast turns the scale over; the levels lie between 0 and c.
  const int32_t below = std::min(0, c), above = std::max(0, c);
  for (int64_t i = 0; i < n; ++i) {
    const double x = static_cast<double>(v[i]);
    if (!spread || std::isnan(x) || x <= range->first)
      levels[i] = 0;
    else if (x >= range->second)
      levels[i] = c;
    else
      levels[i] = std::clamp(own.level(x), below, above);
  }
}

void maxline(int32_t hi, int32_t lo) { kit::say("MAX_VALUE", hi, lo); }

// The largest and smallest of n levels.
std::pair<int32_t, int32_t> extremes(const int32_t* levels, int64_t n) {
  int32_t hi = std::numeric_limits<int32_t>::min(), lo = std::numeric_limits<int32_t>::max();
  for (int64_t i = 0; i < n; ++i) {
    hi = std::max(hi, levels[i]);
    lo = std::min(lo, levels[i]);
  }
  return {hi, lo};
}

template <class M>
void gray2d(const M& m, std::string_view title, std::optional<int32_t> contrast, std::optional<double> background) {
  const int32_t rows = m.rows(), cols = m.cols();
  kit::MatrixI4 levels;
  allocateimatrix(levels, rows, cols);
  greylevels(m.data(), m.size(), contrast, background, kThreeColumns, levels.data());
  const auto [hi, lo] = extremes(levels.data(), levels.size());
  std::string text;
  text.reserve(static_cast<size_t>(rows) * (4 * static_cast<size_t>(cols) + 1));
  for (int32_t i = 1; i <= rows; ++i) {
    for (int32_t j = 1; j <= cols; ++j) {
      text += kit::fmt::I_widening(levels(i, j), 3);
      text += ' ';
    }
    text += '\n';
  }
  kit::OutFile out(matrix_file_path(title));
  maxline(hi, lo);
  out.write(text);
  out.close();
  deallocateimatrix(levels);
}

// The 3D index layouts: `blanks` writes I4, a blank after each index
// and I4 for a negative level.
template <class B>
void gray3d(const B& m, std::string_view title, std::optional<int32_t> contrast, std::optional<double> background,
            bool blanks) {
  const int32_t n1 = m.extent(1), n2 = m.extent(2), n3 = m.extent(3);
  kit::BlocI4 levels;
  allocatematrixbloc_i4(levels, n1, n2, n3);
  greylevels(m.data(), m.size(), contrast, background, blanks ? kThreeOrFourColumns : kThreeColumns, levels.data());
  const auto [hi, lo] = extremes(levels.data(), levels.size());
  std::string text;
  const std::string sep = blanks ? " " : "";
  for (int32_t i = 1; i <= n1; ++i)
    for (int32_t j = 1; j <= n2; ++j)
      for (int32_t k = 1; k <= n3; ++k) {
        const int32_t v = levels(i, j, k);
        text += kit::fmt::I(i, 4) + sep + kit::fmt::I(j, 4) + sep + kit::fmt::I(k, 4) + sep;
        text += kit::fmt::I_widening(v, blanks && v < 0 ? 4 : 3);
        text += " \n";
      }
  kit::OutFile out(matrix_file_path(title));
  maxline(hi, lo);
  out.write(text);
  out.close();
  levels.release();
}

// Whether the existing file of `title` can be read; the open-failure line
// when it cannot. Nothing is created.
bool readable(std::string_view title) {
  const std::string path = matrix_file_path(title);
  std::error_code ec;
  std::ifstream in(path, std::ios::binary);
  if (in && !std::filesystem::is_directory(path, ec)) return true;
  report_open_failure(title);
  return false;
}

}  // namespace

void writematrixinfile_gray_r8(const kit::MatrixR8& in_matrix, std::string_view title,
                               std::optional<int32_t> in_level_contrast, std::optional<double> in_background) {
  gray2d(in_matrix, title, in_level_contrast, in_background);
}

void writematrixinfile_gray_r4(const kit::MatrixR4& in_matrix, std::string_view title,
                               std::optional<int32_t> in_level_contrast, std::optional<double> in_background) {
  gray2d(in_matrix, title, in_level_contrast, in_background);
}

void writematrix3dindexininfile_gray_r8(const kit::BlocR8& in_matrix, std::string_view title,
                                        std::optional<int32_t> in_level_contrast,
                                        std::optional<double> in_background) {
  gray3d(in_matrix, title, in_level_contrast, in_background, false);
}

void writematrix3dindexininfile_gray_r4(const kit::BlocR4& in_matrix, std::string_view title,
                                        std::optional<int32_t> in_level_contrast,
                                        std::optional<double> in_background) {
  gray3d(in_matrix, title, in_level_contrast, in_background, true);
}

void readfileimage_es15(kit::MatrixR8& matrix, std::string_view title) {
  if (!readable(title)) {
    matrix.release();
    return;
  }
  const auto lines = kit::read_lines(matrix_file_path(title));
  const int32_t n = lines ? static_cast<int32_t>(lines->size()) : 0;
  readmatrixinfile(matrix, title, n);
}

void readfilematrixselec_es15(kit::MatrixR8& matrix, std::string_view title, const kit::ArrayR8& in_selec,
                              double in_multiply) {
  if (!readable(title)) {
    matrix.release();
    return;
  }
  const auto lines = kit::read_lines(matrix_file_path(title));
  const int32_t n_lines = lines ? static_cast<int32_t>(lines->size()) : 0;
  int32_t n_cols = 0;
  if (n_lines > 0) {
    const std::string first = kit::fixed((*lines)[0], 1000001);
    for (size_t k = 0; k + 1 < 1000001 && k < 1000000; ++k)
      if (first[k] == ' ' && first[k + 1] != ' ') ++n_cols;
  }
  const int32_t n_sel = in_selec.length();
  allocatematrix(matrix, n_lines, n_sel + 1);
  if (n_cols < 1) return;
  kit::MatrixR8 temp;
  if (!readmatrixinfile(temp, title, n_cols)) return;
  for (int32_t i = 1; i <= n_lines; ++i) matrix(i, 1) = temp(i, 1);
  int32_t col = 1;
  double scale = 1.0;
  for (int32_t j = 2; j <= n_cols; ++j)
    for (int32_t s = 1; s <= n_sel; ++s)
      if (temp(1, j) == in_selec(s)) {
        ++col;
        for (int32_t i = 1; i <= n_lines; ++i) matrix(i, col) = temp(i, j) * scale;
        scale = scale * in_multiply;
      }
  deallocater8matrix(temp);
}

void printcuts2dimage(std::string_view title, const kit::MatrixR8& image2d, int32_t step_angle,
                      const kit::ArrayR8* x) {
  int32_t n_rows = 0;
  int32_t first_col = 1;
  kit::MatrixR8 cuts;
  if (x != nullptr) {
    n_rows = x->length();
    allocatematrix(cuts, n_rows + 1, 360 / step_angle + 1);
    cuts(1, 1) = 0.0;
    for (int32_t i = 1; i <= n_rows; ++i) cuts(i + 1, 1) = (*x)(i);
    first_col = 2;
  } else {
    n_rows = static_cast<int32_t>(std::ceil(static_cast<float>(image2d.rows()) / 2.0f));
    allocatematrix(cuts, n_rows + 1, 360 / step_angle);
  }
  int32_t c = first_col;
  for (int32_t beta = 0; beta < 360; beta += step_angle, ++c) {
    cuts(1, c) = static_cast<double>(beta);
    const double theta = math::degree2radi(beta);
    for (int32_t r = 0; r <= n_rows - 1; ++r) {
      const int32_t px = kit::real_to_i4(std::cos(theta) * r + n_rows);
      const int32_t py = kit::real_to_i4(std::sin(theta) * r + n_rows);
      cuts(r + 2, c) = image2d(px, py);
    }
  }
  writematrixinfile(cuts, title);
  deallocater8matrix(cuts);
}

}  // namespace genericfunctions
