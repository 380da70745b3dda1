// Copies as much of a source vector as fits into a destination vector.
#include <algorithm>

#include "random/nrutil.hpp"

namespace nrutil {

namespace {

// Both counts follow from the two extents before any element moves. With 5 source elements and
// room for 3, n_copied is 3 and n_not_copied 2; with 2 elements and room for 3 they are 2 and 0,
// and the third destination element keeps its value.
template <class T>
void array_copy(ConstView<T> src, kit::View<T> dest, int32_t& n_copied, int32_t& n_not_copied) {
  n_copied = std::min(src.length(), dest.length());
  n_not_copied = src.length() - n_copied;
  T* d = dest.base();
  // The index is widened to 64 bits before it is multiplied by the stride.
  for (int32_t i = 1; i <= n_copied; ++i) d[static_cast<int64_t>(i - 1) * dest.stride()] = src.at(i);
}

}  // namespace

void array_copy_i(ConstView<int32_t> src, kit::View<int32_t> dest, int32_t& n_copied, int32_t& n_not_copied) {
  array_copy(src, dest, n_copied, n_not_copied);
}
void array_copy_r(ConstView<float> src, kit::View<float> dest, int32_t& n_copied, int32_t& n_not_copied) {
  array_copy(src, dest, n_copied, n_not_copied);
}
void array_copy_d(ConstView<double> src, kit::View<double> dest, int32_t& n_copied, int32_t& n_not_copied) {
  array_copy(src, dest, n_copied, n_not_copied);
}

}  // namespace nrutil
