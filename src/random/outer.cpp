// Outer operations: every element of a against every element of b.
#include "random/nrutil.hpp"
#include "runtime/numeric.hpp"

namespace nrutil {

namespace {

// Callers name only the result type R; T and Op are deduced from the arguments. For differences, a
// = (1, 2, 3) and b = (10, 20) give a 3 x 2 result with columns (-9, -8, -7) and (-19, -18, -17).
template <class R, class T, class Op>
kit::Array<R, 2> outer(ConstView<T> a, ConstView<T> b, Op op) {
  const int32_t m = a.length();
  const int32_t n = b.length();
  kit::Array<R, 2> res;
  detail::allocate_or_die(res, m, n);
  // An empty operand still yields an allocated result of shape m x n, with nothing to fill.
  if (m == 0 || n == 0) return res;
  R* r = res.data();  // m x n, column by column
  for (int32_t j = 1; j <= n; ++j) {
    const T bj = b.at(j);
    // Widening j - 1 first keeps the offset from overflowing 32 bits; for m = 3, element (2, 2)
    // lands at offset 4.
    for (int32_t i = 1; i <= m; ++i) r[static_cast<int64_t>(j - 1) * m + (i - 1)] = op(a.at(i), bj);
  }
  return res;
}

}  // namespace

kit::MatrixR4 outerprod_r(ConstView<float> a, ConstView<float> b) {
  return outer<float>(a, b, [](float x, float y) { return x * y; });
}
kit::MatrixR8 outerprod_d(ConstView<double> a, ConstView<double> b) {
  return outer<double>(a, b, [](double x, double y) { return x * y; });
}
kit::MatrixR4 outerdiv(ConstView<float> a, ConstView<float> b) {
  return outer<float>(a, b, [](float x, float y) { return x / y; });
}
kit::MatrixR4 outersum(ConstView<float> a, ConstView<float> b) {
  return outer<float>(a, b, [](float x, float y) { return x + y; });
}
kit::MatrixR4 outerdiff_r(ConstView<float> a, ConstView<float> b) {
  return outer<float>(a, b, [](float x, float y) { return x - y; });
}
kit::MatrixR8 outerdiff_d(ConstView<double> a, ConstView<double> b) {
  return outer<double>(a, b, [](double x, double y) { return x - y; });
}
// wrap_sub keeps an out-of-range difference defined. The triangle masks take their
// row-minus-column matrix from here.
kit::MatrixI4 outerdiff_i(ConstView<int32_t> a, ConstView<int32_t> b) {
  return outer<int32_t>(a, b, [](int32_t x, int32_t y) { return kit::wrap_sub(x, y); });
}
kit::MatrixL outerand(ConstView<bool> a, ConstView<bool> b) {
  return outer<bool>(a, b, [](bool x, bool y) { return x && y; });
}

}  // namespace nrutil
