// Running sums and products. Short arrays are combined element after
// element; longer ones take their running values from the running values of
// the pair sums (products), one level per halving, so the rounding of the
// single-precision results follows that grouping.
#include "random/nrutil.hpp"
#include "runtime/numeric.hpp"

namespace nrutil {

namespace {

struct Sum {
  static float op(float a, float b) noexcept { return a + b; }
  static int32_t op(int32_t a, int32_t b) noexcept { return kit::wrap_add(a, b); }
};
struct Product {
  static float op(float a, float b) noexcept { return a * b; }
};

// Running values of arr (n elements at stride `step`) seeded with sd, written
// into r[0..n-1].
template <class T, class Op>
void running(const T* arr, int64_t step, int32_t n, T sd, int32_t threshold, T* r) {
  if (n <= 0) return;
  r[0] = Op::op(sd, arr[0]);
  if (n < threshold) {
    for (int32_t j = 1; j < n; ++j) r[j] = Op::op(r[j - 1], arr[static_cast<int64_t>(j) * step]);
    return;
  }
  const int32_t m = n / 2;
  kit::Array<T, 1> pairs;
  kit::Array<T, 1> inner;
  detail::allocate_or_die(pairs, m);
  detail::allocate_or_die(inner, m);
  T* p = pairs.data();
  T* q = inner.data();
  for (int32_t j = 0; j < m; ++j)
    p[j] = Op::op(arr[static_cast<int64_t>(2 * j) * step], arr[static_cast<int64_t>(2 * j + 1) * step]);
  running<T, Op>(p, 1, m, sd, threshold, q);
  for (int32_t j = 0; j < m; ++j) r[2 * j + 1] = q[j];
  // Element 2j+1 (1-based) from element 2j and arr(2j+1).
  for (int32_t j = 1; 2 * j + 1 <= n; ++j) r[2 * j] = Op::op(r[2 * j - 1], arr[static_cast<int64_t>(2 * j) * step]);
}

template <class T, class Op>
kit::Array<T, 1> cumulative(ConstView<T> arr, std::optional<T> seed, T fallback, int32_t threshold) {
  const int32_t n = arr.length();
  kit::Array<T, 1> res;
  detail::allocate_or_die(res, n);
  if (n == 0) return res;
  const T sd = seed ? *seed : fallback;
  running<T, Op>(arr.base(), arr.stride(), n, sd, threshold, res.data());
  return res;
}

}  // namespace

kit::ArrayR4 cumsum_r(ConstView<float> arr, std::optional<float> seed) {
  return cumulative<float, Sum>(arr, seed, 0.0f, npar_cumsum);
}
kit::ArrayI4 cumsum_i(ConstView<int32_t> arr, std::optional<int32_t> seed) {
  return cumulative<int32_t, Sum>(arr, seed, 0, npar_cumsum);
}
kit::ArrayR4 cumprod(ConstView<float> arr, std::optional<float> seed) {
  return cumulative<float, Product>(arr, seed, 1.0f, npar_cumprod);
}

}  // namespace nrutil
