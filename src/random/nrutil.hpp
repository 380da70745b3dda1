#pragma once
// Numerical array utilities: the fatal stop and the assertions of the module,
// arithmetic and geometric progressions, reallocation of heap arrays and
// polynomial evaluation.
//
// Array arguments are read through ConstView, a 1-based read-only view with
// its own extent and element stride, so a whole array, a matrix row or column
// or any strided section is accepted. Array results are new arrays owned by
// the caller.
//
// Arithmetic is carried out in the element type of the operands and rounded
// there (float stays float, no fused multiply-add). 32-bit integer arithmetic
// wraps modulo 2^32. Complex products use the four-product formula written
// out by hand, never the library's complex multiplication, whose recovery of
// infinite and NaN parts would change results.
#include <complex>
#include <cstdint>
#include <initializer_list>
#include <source_location>
#include <string_view>

#include "runtime/array.hpp"

namespace nrutil {

// Single-precision complex value (real part, imaginary part).
using spc = std::complex<float>;

// Lengths that steer the two phases of the progressions.
inline constexpr int32_t npar_arth = 16;
inline constexpr int32_t npar2_arth = 8;
inline constexpr int32_t npar_geop = 4;
inline constexpr int32_t npar2_geop = 2;
// Lengths from which the polynomials fold pairwise (scalar and vector
// evaluation) or split even and odd terms (running values).
inline constexpr int32_t npar_poly = 8;
inline constexpr int32_t npar_polyterm = 8;

// A checked, 1-based, read-only view of elements owned elsewhere. It does not
// own its elements: build it in the argument list of a call (an initializer
// list lives until the end of the call) and never keep it past its owner.
template <class T>
class ConstView {
 public:
  ConstView() = default;
  ConstView(const T* base, int32_t n, int64_t stride = 1) : base_(base), n_(n > 0 ? n : 0), stride_(stride) {}
  ConstView(kit::View<T> v) : ConstView(v.base(), v.length(), v.stride()) {}  // NOLINT: implicit by design
  ConstView(kit::View<const T> v) : ConstView(v.base(), v.length(), v.stride()) {}  // NOLINT
  // A whole array; an unallocated one is a failed run-time check.
  ConstView(const kit::Array<T, 1>& a, std::source_location loc = std::source_location::current())  // NOLINT
      : ConstView(a.data(loc), a.length(), 1) {}
  ConstView(std::initializer_list<T> values)  // NOLINT
      : ConstView(values.begin(), static_cast<int32_t>(values.size()), 1) {}

  int32_t length() const noexcept { return n_; }
  const T& operator()(int32_t i, std::source_location loc = std::source_location::current()) const {
    if (i < 1 || i > n_) [[unlikely]] kit::array_index_failed(1, i, n_, loc);
    return base_[static_cast<int64_t>(i - 1) * stride_];
  }
  // Unchecked element i (1-based) for loops whose bounds were checked once.
  const T& at(int32_t i) const noexcept { return base_[static_cast<int64_t>(i - 1) * stride_]; }
  const T* base() const noexcept { return base_; }
  int64_t stride() const noexcept { return stride_; }

 private:
  const T* base_ = nullptr;
  int32_t n_ = 0;
  int64_t stride_ = 1;
};

// ---------------------------------------------------------------------------
// Fatal stop and assertions. A failure writes one free-format line on
// standard output and ends the run with "program terminated by <routine>".

[[noreturn]] void nrerror(std::string_view string);

void assert1(bool n1, std::string_view string);
void assert2(bool n1, bool n2, std::string_view string);
void assert3(bool n1, bool n2, bool n3, std::string_view string);
void assert4(bool n1, bool n2, bool n3, bool n4, std::string_view string);
void assert_v(ConstView<bool> n, std::string_view string);

// Size agreements: return the first size when all agree.
int32_t assert_eq2(int32_t n1, int32_t n2, std::string_view string);
int32_t assert_eq3(int32_t n1, int32_t n2, int32_t n3, std::string_view string);
int32_t assert_eq4(int32_t n1, int32_t n2, int32_t n3, int32_t n4, std::string_view string);
// An empty size array has no reference element: a failed run-time check.
int32_t assert_eqn(ConstView<int32_t> nn, std::string_view string);

// ---------------------------------------------------------------------------
// Progressions: the first n terms (n <= 0 gives an empty array).

kit::ArrayR4 arth_r(float first, float increment, int32_t n);
kit::ArrayR8 arth_d(double first, double increment, int32_t n);
kit::ArrayI4 arth_i(int32_t first, int32_t increment, int32_t n);
kit::ArrayR4 geop_r(float first, float factor, int32_t n);
kit::ArrayR8 geop_d(double first, double factor, int32_t n);
kit::ArrayI4 geop_i(int32_t first, int32_t factor, int32_t n);
kit::Array<spc, 1> geop_c(spc first, spc factor, int32_t n);
// One progression per row: row j is geop_d(first(j), factor(j), n); the
// result has size(first) rows and max(n, 0) columns. `factor` must be as long
// as `first` (a failed run-time check otherwise).
kit::MatrixR8 geop_dv(ConstView<double> first, ConstView<double> factor, int32_t n);

// ---------------------------------------------------------------------------
// Reallocation. `p` is the old array (unallocated stands for "no array yet").
// The new array has the new shape (negative sizes count as 0); the overlap of
// the old contents is copied, every other element is zero; `p` is released.
// A failed allocation ends the run through nrerror and leaves `p` untouched.

kit::ArrayR4 reallocate_rv(kit::ArrayR4& p, int32_t n);
kit::ArrayI4 reallocate_iv(kit::ArrayI4& p, int32_t n);
kit::ArrayC reallocate_hv(kit::ArrayC& p, int32_t n);
kit::MatrixR4 reallocate_rm(kit::MatrixR4& p, int32_t n, int32_t m);
kit::MatrixI4 reallocate_im(kit::MatrixI4& p, int32_t n, int32_t m);

// ---------------------------------------------------------------------------
// Polynomials, coefficients lowest power first: coeffs(1) + coeffs(2)*x + ...
// Fewer than npar_poly coefficients: Horner's rule; from npar_poly on the
// scalar forms fold pairwise, which rounds differently.

float poly_rr(float x, ConstView<float> coeffs);
double poly_dd(double x, ConstView<double> coeffs);
spc poly_rc(spc x, ConstView<float> coeffs);
spc poly_cc(spc x, ConstView<spc> coeffs);
kit::ArrayR4 poly_rrv(ConstView<float> x, ConstView<float> coeffs);
kit::ArrayR8 poly_ddv(ConstView<double> x, ConstView<double> coeffs);
// `mask` must be as long as `x` (a failed run-time check otherwise); points
// whose mask is false get 0.
kit::ArrayR4 poly_msk_rrv(ConstView<float> x, ConstView<float> coeffs, ConstView<bool> mask);
kit::ArrayR8 poly_msk_ddv(ConstView<double> x, ConstView<double> coeffs, ConstView<bool> mask);
// Running values of Horner's rule with a(1) as the highest coefficient:
// u(1) = a(1), u(i) = a(i) + b*u(i-1).
kit::ArrayR4 poly_term_rr(ConstView<float> a, float b);
kit::Array<spc, 1> poly_term_cc(ConstView<spc> a, spc b);

namespace detail {
// Complex product (a + bi)(c + di) = (ac - bd) + (ad + bc)i, every product
// rounded to single precision.
inline spc cmul(spc u, spc v) noexcept {
  const float a = u.real(), b = u.imag(), c = v.real(), d = v.imag();
  const float ac = a * c;
  const float bd = b * d;
  const float ad = a * d;
  const float bc = b * c;
  return spc(ac - bd, ad + bc);
}
inline spc cadd(spc u, spc v) noexcept { return spc(u.real() + v.real(), u.imag() + v.imag()); }

// Allocation of a result or work array made directly by these routines: the
// run ends with the out-of-memory error of the run time (exit status 1).
[[noreturn]] void out_of_memory();
template <class T, int R, class... E>
void allocate_or_die(kit::Array<T, R>& a, E... extents) {
  if (!a.try_allocate({static_cast<int32_t>(extents)...})) out_of_memory();
}
}  // namespace detail

}  // namespace nrutil
