#pragma once
// Small matrix fixtures written row by row.
#include <initializer_list>

#include "runtime/array.hpp"

namespace kvtest {

// A rows x cols matrix filled from `row_major`, row 1 first.
template <class Values>
kit::MatrixR8 matrix_of(int rows, int cols, const Values& row_major) {
  kit::MatrixR8 m;
  m.allocate(rows, cols);
  auto it = row_major.begin();
  for (int i = 1; i <= rows; ++i)
    for (int j = 1; j <= cols; ++j) m(i, j) = *it++;
  return m;
}
inline kit::MatrixR8 matrix_of(int rows, int cols, std::initializer_list<double> row_major) {
  return matrix_of<std::initializer_list<double>>(rows, cols, row_major);
}

}  // namespace kvtest
