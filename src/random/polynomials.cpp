// Polynomial evaluation. Below npar_poly coefficients Horner's rule; from
// there on the scalar forms fold neighbouring coefficients pairwise with a
// power of x that is squared between passes, the vector forms keep Horner's
// rule across the points unless there are at least as many coefficients as
// points, and the running values split even and odd terms recursively.
#include <algorithm>

#include "random/nrutil.hpp"

namespace nrutil {

namespace {

// Element arithmetic of the real members: the product is rounded before the
// sum; real coefficients are used as they are.
template <class T>
struct Real {
  using value = T;
  using coeff = T;
  static T from(T c) noexcept { return c; }
  static T zero() noexcept { return T(0); }
  static T horner(T p, T x, T c) noexcept {
    const T px = p * x;
    return px + c;
  }
  // Pairing step: even * pow + odd.
  static T pair(T pow, T even, T odd) noexcept {
    const T ep = even * pow;
    return ep + odd;
  }
  static T square(T a) noexcept { return a * a; }
};

// Complex members: x*p + c and pow*even + odd with the hand-written product.
template <class C>
struct Complex {
  using value = spc;
  using coeff = C;
  static spc from(float c) noexcept { return spc(c, +0.0f); }
  static spc from(spc c) noexcept { return c; }
  static spc zero() noexcept { return spc(0.0f, 0.0f); }
  static spc horner(spc p, spc x, C c) noexcept { return detail::cadd(detail::cmul(x, p), from(c)); }
  static spc pair(spc pow, spc even, spc odd) noexcept { return detail::cadd(detail::cmul(pow, even), odd); }
  static spc square(spc a) noexcept { return detail::cmul(a, a); }
};

template <class Ops>
typename Ops::value poly_scalar(typename Ops::value x, ConstView<typename Ops::coeff> coeffs) {
  using T = typename Ops::value;
  const int32_t n = coeffs.length();
  if (n <= 0) return Ops::zero();
  if (n < npar_poly) {
    T p = Ops::from(coeffs.at(n));
    for (int32_t i = n - 1; i >= 1; --i) p = Ops::horner(p, x, coeffs.at(i));
    return p;
  }
  // Pairwise folding on a work array of n + 1 elements, written in place:
  // element i is written after elements 2i-1 and 2i were read, and later
  // pairs read only elements beyond i.
  kit::Array<T, 1> work;
  detail::allocate_or_die(work, n + 1);
  T* const base = work.data();  // n + 1 elements
  auto vec = [base](int32_t i) -> T& { return base[i - 1]; };  // 1-based
  for (int32_t i = 1; i <= n; ++i) vec(i) = Ops::from(coeffs.at(i));
  T pow = x;
  int32_t k = n;
  for (;;) {
    vec(k + 1) = Ops::zero();
    const int32_t h = (k + 1) >> 1;
    for (int32_t i = 1; i <= h; ++i) vec(i) = Ops::pair(pow, vec(2 * i), vec(2 * i - 1));
    if (h == 1) break;
    pow = Ops::square(pow);
    k = h;
  }
  return vec(1);
}

template <class T>
kit::Array<T, 1> poly_vector(ConstView<T> x, ConstView<T> coeffs, T (*scalar)(T, ConstView<T>)) {
  const int32_t n = x.length();
  const int32_t m = coeffs.length();
  kit::Array<T, 1> res;
  detail::allocate_or_die(res, n);
  if (n == 0 || m <= 0) return res;  // zero-filled
  T* r = res.data();  // n elements
  if (m < n || m < npar_poly) {
    // Horner's rule across the whole vector, one coefficient at a time.
    const T top = coeffs.at(m);
    for (int32_t j = 0; j < n; ++j) r[j] = top;
    for (int32_t i = m - 1; i >= 1; --i) {
      const T c = coeffs.at(i);
      for (int32_t j = 0; j < n; ++j) {
        const T px = r[j] * x.at(j + 1);
        r[j] = px + c;
      }
    }
  } else {
    for (int32_t j = 0; j < n; ++j) r[j] = scalar(x.at(j + 1), coeffs);
  }
  return res;
}

template <class T>
kit::Array<T, 1> poly_masked(ConstView<T> x, ConstView<T> coeffs, ConstView<bool> mask,
                             kit::Array<T, 1> (*vector)(ConstView<T>, ConstView<T>)) {
  const int32_t n = x.length();
  kit::check(mask.length() == n, "poly_msk: mask and points differ in length");
  int32_t count = 0;
  for (int32_t j = 1; j <= n; ++j) count += mask.at(j) ? 1 : 0;
  kit::Array<T, 1> gathered;
  detail::allocate_or_die(gathered, count);
  for (int32_t j = 1, g = 1; j <= n; ++j)
    if (mask.at(j)) gathered(g++) = x.at(j);
  const kit::Array<T, 1> values = vector(ConstView<T>(gathered), coeffs);
  kit::Array<T, 1> res;
  detail::allocate_or_die(res, n);  // zero where the mask is false
  for (int32_t j = 1, g = 1; j <= n; ++j)
    if (mask.at(j)) res(j) = values(g++);
  return res;
}

// Running values: real u(i) = u(i-1)*b + a(i); complex b*u(i-1) + a(i).
template <class Ops>
kit::Array<typename Ops::value, 1> poly_term(ConstView<typename Ops::value> a, typename Ops::value b) {
  using T = typename Ops::value;
  const int32_t n = a.length();
  kit::Array<T, 1> res;
  detail::allocate_or_die(res, n);
  if (n <= 0) return res;
  T* const base = res.data();  // n elements
  auto u = [base](int32_t i) -> T& { return base[i - 1]; };  // 1-based
  u(1) = a.at(1);
  if (n < npar_polyterm) {
    for (int32_t i = 2; i <= n; ++i) u(i) = Ops::step(u(i - 1), b, a.at(i));
    return res;
  }
  // Even-odd split: the even running values come from the running values of
  // the paired coefficients at b*b, the odd ones from their even neighbour.
  const int32_t h = n / 2;
  kit::Array<T, 1> t;
  detail::allocate_or_die(t, h);
  for (int32_t j = 1; j <= h; ++j) t(j) = Ops::step(a.at(2 * j - 1), b, a.at(2 * j));
  const T bb = Ops::square(b);
  const kit::Array<T, 1> even = poly_term<Ops>(ConstView<T>(t), bb);
  for (int32_t j = 1; j <= h; ++j) u(2 * j) = even(j);
  for (int32_t j = 1; 2 * j + 1 <= n; ++j) u(2 * j + 1) = Ops::step(u(2 * j), b, a.at(2 * j + 1));
  return res;
}

struct TermReal {
  using value = float;
  static float step(float u, float b, float a) noexcept {
    const float ub = u * b;
    return ub + a;
  }
  static float square(float b) noexcept { return b * b; }
};

struct TermComplex {
  using value = spc;
  static spc step(spc u, spc b, spc a) noexcept { return detail::cadd(detail::cmul(b, u), a); }
  static spc square(spc b) noexcept { return detail::cmul(b, b); }
};

}  // namespace

float poly_rr(float x, ConstView<float> coeffs) { return poly_scalar<Real<float>>(x, coeffs); }
double poly_dd(double x, ConstView<double> coeffs) { return poly_scalar<Real<double>>(x, coeffs); }
spc poly_rc(spc x, ConstView<float> coeffs) { return poly_scalar<Complex<float>>(x, coeffs); }
spc poly_cc(spc x, ConstView<spc> coeffs) { return poly_scalar<Complex<spc>>(x, coeffs); }

kit::ArrayR4 poly_rrv(ConstView<float> x, ConstView<float> coeffs) { return poly_vector<float>(x, coeffs, poly_rr); }
kit::ArrayR8 poly_ddv(ConstView<double> x, ConstView<double> coeffs) {
  return poly_vector<double>(x, coeffs, poly_dd);
}

kit::ArrayR4 poly_msk_rrv(ConstView<float> x, ConstView<float> coeffs, ConstView<bool> mask) {
  return poly_masked<float>(x, coeffs, mask, poly_rrv);
}
kit::ArrayR8 poly_msk_ddv(ConstView<double> x, ConstView<double> coeffs, ConstView<bool> mask) {
  return poly_masked<double>(x, coeffs, mask, poly_ddv);
}

kit::ArrayR4 poly_term_rr(ConstView<float> a, float b) { return poly_term<TermReal>(a, b); }
kit::Array<spc, 1> poly_term_cc(ConstView<spc> a, spc b) { return poly_term<TermComplex>(a, b); }

}  // namespace nrutil
