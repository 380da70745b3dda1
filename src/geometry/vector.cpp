#include "geometry/vector.hpp"

#include "geometry/errormensagensmath.hpp"

namespace math {

void allocate_matrix(kit::MatrixR8& matrix, int32_t row, int32_t col) {
  // Releasing an array cannot fail here, so code 3 is never reached.
  matrix.release();
  if (!matrix.try_allocate({row, col})) errormensagensmath(2, "allocateMatrix");
}

void allocate_arr(kit::ArrayR8& array, int32_t row) {
  array.release();
  if (!array.try_allocate({row})) errormensagensmath(2, "allocateMatrix");
}

}  // namespace math
