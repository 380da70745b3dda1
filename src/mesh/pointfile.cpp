// The point file "positions.dat" of shape 116 and the sort of its points by
// z, then y, then x.
#include <math.h>

#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "mesh/errormensagensshape.hpp"
#include "mesh/shape.hpp"
#include "runtime/console.hpp"
#include "runtime/files.hpp"
#include "runtime/read.hpp"
#include "runtime/stop.hpp"
#include "runtime/text.hpp"

namespace cshape {

namespace {

constexpr int64_t kMaxPoints = 1000000;

// One free-format number from the start of `field`: blanks first, then the
// value, which a blank, comma or slash ends. False when the field holds no
// number there (empty, a comma or slash first, or a word).
bool first_number(std::string_view field, double& v) {
  size_t i = 0;
  while (i < field.size() && (field[i] == ' ' || field[i] == '\t')) ++i;
  if (i == field.size() || field[i] == ',' || field[i] == '/') return false;
  kit::ListReader r(field);
  double x = 0.0;
  if (!r.get(x)) return false;
  v = x;
  return true;
}

[[noreturn]] void bad_line(int64_t j, const std::string& what) {
  errormensagensshape(4, "positions.dat line " + std::to_string(j) + ": " + what);
  kit::check_failed("code 4 returned");  // not reached: code 4 ends the run
}

}  // namespace

void read_position3d(kit::MatrixR8& vertexs) {
  const std::string name = kPointFile;
  kit::requireinworkingdirectory(name);
  std::ifstream in;
  if (kit::opens_as_file(name)) in.open(name, std::ios::binary);
  if (!in.is_open()) {
    errormensagensshape(1, name);
    kit::out(" " + kit::unreadable_text(name));
    kit::stop("-------------- ERROR: positions.dat cannot be opened. ---------------------");
  }
  // A file saved as UTF-16, or no text, holds no line of three numbers: it
  // is named for what it is, not by its first line.
  if (const std::optional<std::vector<std::string>> lines = kit::read_lines(name))
    if (const std::optional<std::string> why = kit::not_plain_text(name, *lines))
      errormensagensshape(4, name + " " + *why);
  std::vector<double> xyz;
  std::string line;
  int64_t j = 0;
  while (std::getline(in, line)) {
    ++j;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (j == 1) line.erase(0, line.size() - kit::without_byte_order_mark(line).size());
    if (line.find_first_not_of(" \t") == std::string::npos) continue;  // blank lines hold no point
    // x up to and including the first comma, y up to and including the next,
    // z the rest.
    const size_t c1 = line.find(',');
    const size_t c2 = c1 == std::string::npos ? std::string::npos : line.find(',', c1 + 1);
    double p[3] = {0.0, 0.0, 0.0};
    if (c2 == std::string::npos || !first_number(std::string_view(line).substr(0, c1 + 1), p[0]) ||
        !first_number(std::string_view(line).substr(c1 + 1, c2 - c1), p[1]) ||
        !first_number(std::string_view(line).substr(c2 + 1), p[2]))
      bad_line(j, "three numbers x, y, z separated by commas expected");
    if (!isfinite(p[0]) || !isfinite(p[1]) || !isfinite(p[2])) bad_line(j, "a coordinate is not a finite number");
    if (static_cast<int64_t>(xyz.size() / 3) == kMaxPoints)
      errormensagensshape(4, "positions.dat: more than 1000000 points");
    xyz.insert(xyz.end(), {p[0], p[1], p[2]});
  }
  const auto n = static_cast<int32_t>(xyz.size() / 3);
  if (!vertexs.try_allocate({n, 3})) errormensagensshape(2, "read_position3D ");
  for (int32_t i = 1; i <= n; ++i)
    for (int32_t k = 1; k <= 3; ++k) vertexs(i, k) = xyz[static_cast<size_t>(3 * (i - 1) + (k - 1))];
}

namespace {

// True when row i of `a` goes before (or with) row j of `b`: ascending z,
// then y, then x; equal rows keep their order.
inline bool goes_first(const double* zi, const double* zj) {
  // zi, zj point at (x, y, z) of the two rows.
  if (zj[2] > zi[2]) return true;
  if (zi[2] == zj[2]) {
    if (zj[1] > zi[1]) return true;
    if (zi[1] == zj[1]) return zj[0] >= zi[0];
    return false;
  }
  return false;
}

void merge_rows(int32_t p, int32_t q, int32_t r, kit::MatrixR8& in_array, std::vector<double>& aux) {
  const int32_t n = r - p;
  aux.assign(static_cast<size_t>(3 * n), 0.0);
  auto row = [&](int32_t i) {
    return std::array<double, 3>{in_array(i, 1), in_array(i, 2), in_array(i, 3)};
  };
  int32_t i = p, j = q, k = 0;
  auto put = [&](const std::array<double, 3>& v) {
    for (int c = 0; c < 3; ++c) aux[static_cast<size_t>(3 * k + c)] = v[static_cast<size_t>(c)];
    ++k;
  };
  while (i < q && j < r) {
    const auto ri = row(i);
    const auto rj = row(j);
    if (goes_first(ri.data(), rj.data())) {
      put(ri);
      ++i;
    } else {
      put(rj);
      ++j;
    }
  }
  while (i < q) put(row(i++));
  while (j < r) put(row(j++));
  for (int32_t m = 0; m < n; ++m)
    for (int32_t c = 1; c <= 3; ++c) in_array(p + m, c) = aux[static_cast<size_t>(3 * m + c - 1)];
}

void sort_range(int32_t p, int32_t r, kit::MatrixR8& in_array, std::vector<double>& aux) {
  if (p < r - 1) {
    const int32_t q = (p + r) / 2;
    sort_range(p, q, in_array, aux);
    sort_range(q, r, in_array, aux);
    merge_rows(p, q, r, in_array, aux);
  }
}

}  // namespace

void merge_zyx(int32_t p, int32_t q, int32_t r, kit::MatrixR8& in_array) {
  std::vector<double> aux;
  merge_rows(p, q, r, in_array, aux);
}

void mergesort(int32_t p, int32_t r, kit::MatrixR8& in_array) {
  std::vector<double> aux;  // one scratch buffer for every merge
  aux.reserve(r > p ? static_cast<size_t>(3 * (r - p)) : 0);
  sort_range(p, r, in_array, aux);
}

}  // namespace cshape
