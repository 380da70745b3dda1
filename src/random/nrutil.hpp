#pragma once
// Numerical array utilities: the fatal stop and the assertions of the module,
// arithmetic and geometric progressions, reallocation of heap arrays,
// polynomial evaluation, running sums and products, outer operations,
// diagonals and triangle masks, scatter, location functions, swaps, array
// copies, the vector length and the roots of unity.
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
#include <optional>
#include <source_location>
#include <string_view>

#include "angles/pi.hpp"
#include "runtime/array.hpp"

namespace nrutil {

// Single-precision complex value (real part, imaginary part).
using spc = std::complex<float>;
// Double-precision complex value.
using dpc = std::complex<double>;

// The single-precision value nearest to 2 pi (bits 0x40C90FDB).
inline constexpr float twopi = math::kFullTurnR4;

// Lengths that steer the two phases of the progressions.
inline constexpr int32_t npar_arth = 16;
inline constexpr int32_t npar2_arth = 8;
inline constexpr int32_t npar_geop = 4;
inline constexpr int32_t npar2_geop = 2;
// Lengths from which the polynomials fold pairwise (scalar and vector
// evaluation) or split even and odd terms (running values).
inline constexpr int32_t npar_poly = 8;
inline constexpr int32_t npar_polyterm = 8;
// Lengths from which the running sums and products go through pair values.
inline constexpr int32_t npar_cumsum = 16;
inline constexpr int32_t npar_cumprod = 8;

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

// Checked, 1-based, column-major 2-D views of a matrix or of a block of one:
// base element (1, 1), two extents and the element step along each
// dimension. Like the vector views they own nothing and must not outlive the
// matrix they look at.
template <class T>
class MatrixView {
 public:
  MatrixView() = default;
  MatrixView(T* base, int32_t rows, int32_t cols, int64_t row_step, int64_t col_step)
      : base_(base), m_(rows > 0 ? rows : 0), n_(cols > 0 ? cols : 0), s1_(row_step), s2_(col_step) {}
  // A whole matrix; an unallocated one is a failed run-time check.
  MatrixView(kit::Array<T, 2>& a, std::source_location loc = std::source_location::current())  // NOLINT
      : MatrixView(a.data(loc), a.rows(), a.cols(), 1, a.rows()) {}
  // Rows i1..i2 and columns j1..j2 of `a` (an empty range gives an empty
  // dimension; a range reaching outside `a` is a failed run-time check).
  static MatrixView block(kit::Array<T, 2>& a, int32_t i1, int32_t i2, int32_t j1, int32_t j2,
                          std::source_location loc = std::source_location::current()) {
    const MatrixView whole(a, loc);
    return whole.sub(i1, i2, j1, j2, loc);
  }
  MatrixView sub(int32_t i1, int32_t i2, int32_t j1, int32_t j2,
                 std::source_location loc = std::source_location::current()) const {
    const int32_t m = i2 >= i1 ? i2 - i1 + 1 : 0;
    const int32_t n = j2 >= j1 ? j2 - j1 + 1 : 0;
    if (m > 0 && (i1 < 1 || i2 > m_)) [[unlikely]] kit::array_index_failed(1, i1 < 1 ? i1 : i2, m_, loc);
    if (n > 0 && (j1 < 1 || j2 > n_)) [[unlikely]] kit::array_index_failed(2, j1 < 1 ? j1 : j2, n_, loc);
    T* b = (m > 0 && n > 0) ? base_ + static_cast<int64_t>(i1 - 1) * s1_ + static_cast<int64_t>(j1 - 1) * s2_
                            : base_;
    return MatrixView(b, m, n, s1_, s2_);
  }

  int32_t rows() const noexcept { return m_; }
  int32_t cols() const noexcept { return n_; }
  T& operator()(int32_t i, int32_t j, std::source_location loc = std::source_location::current()) const {
    if (i < 1 || i > m_) [[unlikely]] kit::array_index_failed(1, i, m_, loc);
    if (j < 1 || j > n_) [[unlikely]] kit::array_index_failed(2, j, n_, loc);
    return at(i, j);
  }
  // Unchecked element (i, j) for loops whose bounds were checked once.
  T& at(int32_t i, int32_t j) const noexcept {
    return base_[static_cast<int64_t>(i - 1) * s1_ + static_cast<int64_t>(j - 1) * s2_];
  }
  T* base() const noexcept { return base_; }
  int64_t row_step() const noexcept { return s1_; }
  int64_t col_step() const noexcept { return s2_; }

 private:
  T* base_ = nullptr;
  int32_t m_ = 0;
  int32_t n_ = 0;
  int64_t s1_ = 1;
  int64_t s2_ = 1;
};

template <class T>
class ConstMatrixView {
 public:
  ConstMatrixView() = default;
  ConstMatrixView(const T* base, int32_t rows, int32_t cols, int64_t row_step, int64_t col_step)
      : base_(base), m_(rows > 0 ? rows : 0), n_(cols > 0 ? cols : 0), s1_(row_step), s2_(col_step) {}
  ConstMatrixView(MatrixView<T> v)  // NOLINT: implicit by design
      : ConstMatrixView(v.base(), v.rows(), v.cols(), v.row_step(), v.col_step()) {}
  ConstMatrixView(const kit::Array<T, 2>& a, std::source_location loc = std::source_location::current())  // NOLINT
      : ConstMatrixView(a.data(loc), a.rows(), a.cols(), 1, a.rows()) {}
  static ConstMatrixView block(const kit::Array<T, 2>& a, int32_t i1, int32_t i2, int32_t j1, int32_t j2,
                               std::source_location loc = std::source_location::current()) {
    // The block arithmetic is the mutable view's; nothing is written through it.
    const MatrixView<T> whole(const_cast<T*>(a.data(loc)), a.rows(), a.cols(), 1, a.rows());
    return ConstMatrixView(whole.sub(i1, i2, j1, j2, loc));
  }

  int32_t rows() const noexcept { return m_; }
  int32_t cols() const noexcept { return n_; }
  const T& operator()(int32_t i, int32_t j, std::source_location loc = std::source_location::current()) const {
    if (i < 1 || i > m_) [[unlikely]] kit::array_index_failed(1, i, m_, loc);
    if (j < 1 || j > n_) [[unlikely]] kit::array_index_failed(2, j, n_, loc);
    return at(i, j);
  }
  const T& at(int32_t i, int32_t j) const noexcept {
    return base_[static_cast<int64_t>(i - 1) * s1_ + static_cast<int64_t>(j - 1) * s2_];
  }

 private:
  const T* base_ = nullptr;
  int32_t m_ = 0;
  int32_t n_ = 0;
  int64_t s1_ = 1;
  int64_t s2_ = 1;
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

// ---------------------------------------------------------------------------
// Running sums and products: element j is the seed combined with elements 1
// to j (seed absent: 0 for the sums, 1 for the product). Below npar_cumsum
// (npar_cumprod) elements one after the other; from there the running values
// of the pair sums (products) give the even elements, each odd one is the
// even one before it plus its own element. The grouping fixes the rounding.
// Integer sums wrap modulo 2^32.

kit::ArrayR4 cumsum_r(ConstView<float> arr, std::optional<float> seed = std::nullopt);
kit::ArrayI4 cumsum_i(ConstView<int32_t> arr, std::optional<int32_t> seed = std::nullopt);
kit::ArrayR4 cumprod(ConstView<float> arr, std::optional<float> seed = std::nullopt);

// ---------------------------------------------------------------------------
// Outer operations: element (i, j) is a(i) op b(j), in the element type; the
// result has size(a) rows and size(b) columns. Integer differences wrap.

kit::MatrixR4 outerprod_r(ConstView<float> a, ConstView<float> b);
kit::MatrixR8 outerprod_d(ConstView<double> a, ConstView<double> b);
kit::MatrixR4 outerdiv(ConstView<float> a, ConstView<float> b);
kit::MatrixR4 outersum(ConstView<float> a, ConstView<float> b);
kit::MatrixR4 outerdiff_r(ConstView<float> a, ConstView<float> b);
kit::MatrixR8 outerdiff_d(ConstView<double> a, ConstView<double> b);
kit::MatrixI4 outerdiff_i(ConstView<int32_t> a, ConstView<int32_t> b);
kit::MatrixL outerand(ConstView<bool> a, ConstView<bool> b);

// ---------------------------------------------------------------------------
// Diagonals: the elements (i, i), i = 1..min(rows, cols). The vector forms
// first require (assert_eq2, tagged with the routine's name) the vector to be
// as long as the diagonal; reading the diagonal requires a square matrix.

void unit_matrix(MatrixView<float> mat);
void put_diag_r(float scal, MatrixView<float> mat);
void put_diag_rv(ConstView<float> diagv, MatrixView<float> mat);
kit::ArrayR4 get_diag_rv(ConstMatrixView<float> mat);
kit::ArrayR8 get_diag_dv(ConstMatrixView<double> mat);
void diagadd_r(MatrixView<float> mat, float diag);
void diagadd_rv(MatrixView<float> mat, ConstView<float> diag);
void diagmult_r(MatrixView<float> mat, float diag);
void diagmult_rv(MatrixView<float> mat, ConstView<float> diag);

// Triangle masks of j rows and k columns (negative sizes count as 0), with
// d = extra or 0: upper is true where row - column < d, lower where
// row - column > -d. Without extra both leave out the main diagonal.
kit::MatrixL upper_triangle(int32_t j, int32_t k, std::optional<int32_t> extra = std::nullopt);
kit::MatrixL lower_triangle(int32_t j, int32_t k, std::optional<int32_t> extra = std::nullopt);

// ---------------------------------------------------------------------------
// Scatter: for j = 1..n in order, source(j) goes into dest(dest_index(j));
// positions outside dest are dropped. source and dest_index must be equally
// long (assert_eq2, tagged with the routine's name). The maximum replaces a
// NaN or a strictly smaller value.

void scatter_add_r(kit::View<float> dest, ConstView<float> source, ConstView<int32_t> dest_index);
void scatter_add_d(kit::View<double> dest, ConstView<double> source, ConstView<int32_t> dest_index);
void scatter_max_r(kit::View<float> dest, ConstView<float> source, ConstView<int32_t> dest_index);
void scatter_max_d(kit::View<double> dest, ConstView<double> source, ConstView<int32_t> dest_index);

// ---------------------------------------------------------------------------
// Locations (1-based; an empty array gives 0). The real forms pass over NaN
// (all NaN gives 1) and keep the first of equal candidates. ifirstloc gives
// the first true position, or size + 1 when none is true (1 when empty).

int32_t iminloc(ConstView<float> arr);
int32_t imaxloc_r(ConstView<float> arr);
int32_t imaxloc_i(ConstView<int32_t> iarr);
int32_t ifirstloc(ConstView<bool> mask);

// ---------------------------------------------------------------------------
// Swaps. Vectors and matrices must agree in every extent (and a mask with a):
// a failed run-time check otherwise, before anything moves. The masked forms
// exchange only where the mask is true.

void swap_i(int32_t& a, int32_t& b) noexcept;
void swap_r(float& a, float& b) noexcept;
void swap_rv(kit::View<float> a, kit::View<float> b);
void swap_c(spc& a, spc& b) noexcept;
void swap_cv(kit::View<spc> a, kit::View<spc> b);
void swap_cm(MatrixView<spc> a, MatrixView<spc> b);
void swap_z(dpc& a, dpc& b) noexcept;
void swap_zv(kit::View<dpc> a, kit::View<dpc> b);
void swap_zm(MatrixView<dpc> a, MatrixView<dpc> b);
void masked_swap_rs(float& a, float& b, bool mask) noexcept;
void masked_swap_rv(kit::View<float> a, kit::View<float> b, ConstView<bool> mask);
void masked_swap_rm(MatrixView<float> a, MatrixView<float> b, ConstMatrixView<bool> mask);

// ---------------------------------------------------------------------------
// Array copies: the first min(size(src), size(dest)) elements of src go to
// the start of dest; n_not_copied counts the elements of src that did not fit.

void array_copy_i(ConstView<int32_t> src, kit::View<int32_t> dest, int32_t& n_copied, int32_t& n_not_copied);
void array_copy_r(ConstView<float> src, kit::View<float> dest, int32_t& n_copied, int32_t& n_not_copied);
void array_copy_d(ConstView<double> src, kit::View<double> dest, int32_t& n_copied, int32_t& n_not_copied);

// ---------------------------------------------------------------------------
// Vector length: single-precision squares summed in element order, then the
// square root (no rescaling). Roots of unity: the nn powers 0..nn-1 of
// exp(2 pi i / n); cosine and sine only at the powers 2^k, every other power
// the product of an earlier one and the latest such (nn < 1 gives an empty
// array).

float vabs(ConstView<float> v);
kit::Array<spc, 1> zroots_unity(int32_t n, int32_t nn);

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
