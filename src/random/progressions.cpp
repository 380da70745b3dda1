// Arithmetic and geometric progressions. The order in which the terms are
// formed fixes their rounding: a short run term by term, then blocks whose
// length doubles, each block made from the terms already there plus (or
// times) a block step that doubles (or squares) after every block.
#include <algorithm>

#include "random/nrutil.hpp"
#include "runtime/numeric.hpp"

namespace nrutil {

namespace {

struct RealOps {
  template <class T>
  static T add(T a, T b) noexcept { return a + b; }
  template <class T>
  static T mul(T a, T b) noexcept { return a * b; }
  // Gives arth its first block step. The literal 8 fits the loop there only while npar2_arth is 8,
  // so the two must change together.
  template <class T>
  static T times8(T a) noexcept { return a * static_cast<T>(8); }
};

// Integer terms go through the wrapping helpers because a long run can leave the int32_t range,
// and plain signed overflow is undefined in C++.
struct IntOps {
  static int32_t add(int32_t a, int32_t b) noexcept { return kit::wrap_add(a, b); }
  static int32_t mul(int32_t a, int32_t b) noexcept { return kit::wrap_mul(a, b); }
  static int32_t times8(int32_t a) noexcept { return kit::wrap_mul(a, npar2_arth); }
};

// Only mul is needed: geop calls nothing else, and arth is not instantiated with this type.
struct ComplexOps {
  static spc mul(spc a, spc b) noexcept { return detail::cmul(a, b); }
};

template <class T, class Ops>
kit::Array<T, 1> arth(T first, T increment, int32_t n) {
  kit::Array<T, 1> res;
  detail::allocate_or_die(res, n);
  if (n <= 0) return res;
  T* r = res.data();  // n elements, every index below stays within 0..n-1
  r[0] = first;
  if (n <= npar_arth) {
    for (int32_t k = 1; k < n; ++k) r[k] = Ops::add(r[k - 1], increment);
    return res;
  }
  // n is not tested here: getting past the short case must already guarantee n >= npar2_arth, so
  // npar_arth may not drop below npar2_arth - 1.
  for (int32_t k = 1; k < npar2_arth; ++k) r[k] = Ops::add(r[k - 1], increment);
  T temp = Ops::times8(increment);
  // Before each pass r[0..k-1] is final and temp equals k increments. With k = 8 and n = 20, terms
  // 8..15 are terms 0..7 plus 8 increments, then len = 4 and terms 16..19 are terms 0..3 plus 16.
  // k is 64-bit because doubling can pass the int32_t range.
  for (int64_t k = npar2_arth; k < n; k *= 2) {
    const int64_t len = std::min<int64_t>(k, n - k);
    for (int64_t i = 0; i < len; ++i) r[k + i] = Ops::add(r[i], temp);
    temp = Ops::add(temp, temp);
  }
  return res;
}

template <class T, class Ops>
kit::Array<T, 1> geop(T first, T factor, int32_t n) {
  kit::Array<T, 1> res;
  detail::allocate_or_die(res, n);
  if (n <= 0) return res;
  T* r = res.data();  // n elements, every index below stays within 0..n-1
  r[0] = first;
  if (n <= npar_geop) {
    for (int32_t k = 1; k < n; ++k) r[k] = Ops::mul(r[k - 1], factor);
    return res;
  }
  for (int32_t k = 1; k < npar2_geop; ++k) r[k] = Ops::mul(r[k - 1], factor);
  // The square is the right block step only after a serial run of two terms, since r[k + i] needs
  // factor to the power k; npar2_geop must therefore be 2.
  T temp = Ops::mul(factor, factor);
  // With first 1, factor 3 and n = 7, the terms 1, 3 times 9 give 9, 27; temp becomes 81 and the
  // shortened block of 3 gives 81, 243, 729.
  for (int64_t k = npar2_geop; k < n; k *= 2) {
    const int64_t len = std::min<int64_t>(k, n - k);
    for (int64_t i = 0; i < len; ++i) r[k + i] = Ops::mul(r[i], temp);
    temp = Ops::mul(temp, temp);
  }
  return res;
}

}  // namespace

kit::ArrayR4 arth_r(float first, float increment, int32_t n) { return arth<float, RealOps>(first, increment, n); }
kit::ArrayR8 arth_d(double first, double increment, int32_t n) {
  return arth<double, RealOps>(first, increment, n);
}
kit::ArrayI4 arth_i(int32_t first, int32_t increment, int32_t n) {
  return arth<int32_t, IntOps>(first, increment, n);
}

kit::ArrayR4 geop_r(float first, float factor, int32_t n) { return geop<float, RealOps>(first, factor, n); }
kit::ArrayR8 geop_d(double first, double factor, int32_t n) { return geop<double, RealOps>(first, factor, n); }
kit::ArrayI4 geop_i(int32_t first, int32_t factor, int32_t n) { return geop<int32_t, IntOps>(first, factor, n); }
kit::Array<spc, 1> geop_c(spc first, spc factor, int32_t n) { return geop<spc, ComplexOps>(first, factor, n); }

kit::MatrixR8 geop_dv(ConstView<double> first, ConstView<double> factor, int32_t n) {
  const int32_t m = first.length();
  kit::check(factor.length() == m, "geop_dv: first and factor differ in length");
  kit::MatrixR8 res;
  detail::allocate_or_die(res, m, n);
  if (n <= 0 || m == 0) return res;
  double* r = res.data();  // m x n, column by column; element (j, k) at (k-1)*m + (j-1)
  auto at = [r, m](int32_t j, int64_t k) -> double& { return r[(k - 1) * m + (j - 1)]; };
  for (int32_t j = 1; j <= m; ++j) at(j, 1) = first.at(j);
  if (n <= npar_geop) {
    for (int32_t k = 2; k <= n; ++k)
      for (int32_t j = 1; j <= m; ++j) at(j, k) = at(j, k - 1) * factor.at(j);
    return res;
  }
  for (int32_t k = 2; k <= npar2_geop; ++k)
    for (int32_t j = 1; j <= m; ++j) at(j, k) = at(j, k - 1) * factor.at(j);
  kit::ArrayR8 temp;
  detail::allocate_or_die(temp, m);
  double* t = temp.data();
  // One block step per row, squared after each block so that t[j - 1] stays factor(j) to the power
  // k.
  for (int32_t j = 1; j <= m; ++j) t[j - 1] = factor.at(j) * factor.at(j);
  for (int64_t k = npar2_geop; k < n; k *= 2) {
    const int64_t len = std::min<int64_t>(k, n - k);
    // k counts the finished columns, so columns k + 1..k + len are built from columns 1..len, and
    // len <= k keeps every source column complete.
    for (int64_t i = 1; i <= len; ++i)
      for (int32_t j = 1; j <= m; ++j) at(j, k + i) = at(j, i) * t[j - 1];
    for (int32_t j = 1; j <= m; ++j) t[j - 1] = t[j - 1] * t[j - 1];
  }
  return res;
}

}  // namespace nrutil
