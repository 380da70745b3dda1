#pragma once
// Small helpers of the geometry checks of the assembly tests: double
// points, their sums and distances, a near-equality check of points, a
// parameter matrix from its rows and the lines of a file.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/array.hpp"

namespace ptest {

using Vec3 = std::array<double, 3>;

inline Vec3 add(const Vec3& a, const Vec3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
inline Vec3 sub(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline Vec3 scale(const Vec3& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
inline double dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline double norm(const Vec3& a) { return std::sqrt(dot(a, a)); }
inline double dist(const Vec3& a, const Vec3& b) { return norm(sub(a, b)); }

inline void expect_near3(const Vec3& got, const Vec3& want, double tol, const std::string& what) {
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], want[c], tol) << what << " component " << c;
}

// A rows x cols matrix filled row by row from `values` (the rest zero).
inline kit::MatrixR8 matrix(int32_t rows, int32_t cols, const std::vector<double>& values = {}) {
  kit::MatrixR8 m;
  m.allocate(rows, cols);
  for (size_t k = 0; k < values.size(); ++k)
    m(static_cast<int32_t>(k) / cols + 1, static_cast<int32_t>(k) % cols + 1) = values[k];
  return m;
}

inline std::vector<std::string> file_lines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

}  // namespace ptest
