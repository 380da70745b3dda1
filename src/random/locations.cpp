// Positions of the smallest, the largest or the first true element.
#include <cmath>
#include <limits>

#include "random/nrutil.hpp"

namespace nrutil {

namespace {

// First position of the best non-NaN element under `better` (strict, so the
// first of equal candidates stays); 1 when every element is NaN.
template <class Better>
int32_t real_loc(ConstView<float> arr, Better better) {
  const int32_t n = arr.length();
  if (n == 0) return 0;
  int32_t best = 0;
  for (int32_t i = 1; i <= n; ++i) {
    const float x = arr.at(i);
    if (std::isnan(x)) continue;
    if (best == 0 || better(x, arr.at(best))) best = i;
  }
  return best == 0 ? 1 : best;
}

}  // namespace

int32_t iminloc(ConstView<float> arr) {
  return real_loc(arr, [](float x, float b) { return x < b; });
}

int32_t imaxloc_r(ConstView<float> arr) {
  return real_loc(arr, [](float x, float b) { return x > b; });
}

int32_t imaxloc_i(ConstView<int32_t> iarr) {
  const int32_t n = iarr.length();
  if (n == 0) return 0;
  int32_t best = 1;
  int32_t value = std::numeric_limits<int32_t>::min();
  for (int32_t i = 1; i <= n; ++i) {
    if (iarr.at(i) > value) {
      value = iarr.at(i);
      best = i;
    }
  }
  return best;
}

int32_t ifirstloc(ConstView<bool> mask) {
  const int32_t n = mask.length();
  for (int32_t i = 1; i <= n; ++i)
    if (mask.at(i)) return i;
  return n + 1;
}

}  // namespace nrutil
