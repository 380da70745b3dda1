// Exchanges of scalars, vectors and matrices, plain and under a mask. The
// vector and matrix forms copy a into a temporary, check that the extents
// agree and only then move anything, so a failed check leaves both intact.
#include <string>
#include <string_view>
#include <utility>

#include "random/nrutil.hpp"

namespace nrutil {

namespace {

// Ends the call through kit::check_failed with a text such as "swap_rv: a and b differ in
// dimension 1 (3 and 4)"; [[noreturn]] relies on that call not coming back.
[[noreturn]] void differ(std::string_view routine, std::string_view what, int dim, int32_t ea, int32_t eb) {
  std::string text(routine);
  text += ": ";
  text += what;
  text += " differ in dimension " + std::to_string(dim) + " (" + std::to_string(ea) + " and " +
          std::to_string(eb) + ")";
  kit::check_failed(text);
}

void conform(std::string_view routine, std::string_view what, int32_t ea, int32_t eb) {
  if (ea != eb) differ(routine, what, 1, ea, eb);
}

// Matrix form. Two type parameters let a bool mask be compared with a float matrix. Rows are
// tested first, so when both extents disagree only dimension 1 is reported.
template <class T, class U>
void conform(std::string_view routine, std::string_view what, const T& a, const U& b) {
  if (a.rows() != b.rows()) differ(routine, what, 1, a.rows(), b.rows());
  if (a.cols() != b.cols()) differ(routine, what, 2, a.cols(), b.cols());
}

template <class T>
void swap_vector(kit::View<T> a, kit::View<T> b, std::string_view routine) {
  const int32_t n = a.length();
  kit::Array<T, 1> temp;
  detail::allocate_or_die(temp, n);
  T* t = temp.data();
  for (int32_t i = 1; i <= n; ++i) t[i - 1] = a(i);
  // Has to precede the loops below: they run to a's length and would index past the end of a
  // shorter b.
  conform(routine, "a and b", n, b.length());
  for (int32_t i = 1; i <= n; ++i) a(i) = b(i);
  for (int32_t i = 1; i <= n; ++i) b(i) = t[i - 1];
}

template <class T>
void swap_matrix(MatrixView<T> a, MatrixView<T> b, std::string_view routine) {
  const int32_t m = a.rows();
  const int32_t n = a.cols();
  kit::Array<T, 2> temp;
  detail::allocate_or_die(temp, m, n);
  for (int32_t j = 1; j <= n; ++j)
    for (int32_t i = 1; i <= m; ++i) temp(i, j) = a.at(i, j);
  // Both extents must agree, as the loops below index b with a's row and column counts.
  conform(routine, "a and b", a, b);
  for (int32_t j = 1; j <= n; ++j)
    for (int32_t i = 1; i <= m; ++i) a.at(i, j) = b.at(i, j);
  for (int32_t j = 1; j <= n; ++j)
    for (int32_t i = 1; i <= m; ++i) b.at(i, j) = temp(i, j);
}

}  // namespace

void swap_i(int32_t& a, int32_t& b) noexcept { std::swap(a, b); }
void swap_r(float& a, float& b) noexcept { std::swap(a, b); }
void swap_c(spc& a, spc& b) noexcept { std::swap(a, b); }
void swap_z(dpc& a, dpc& b) noexcept { std::swap(a, b); }
void masked_swap_rs(float& a, float& b, bool mask) noexcept {
  if (mask) std::swap(a, b);
}

// In these wrappers the name passed along serves only the message of a failed extent check.
void swap_rv(kit::View<float> a, kit::View<float> b) { swap_vector(a, b, "swap_rv"); }
void swap_cv(kit::View<spc> a, kit::View<spc> b) { swap_vector(a, b, "swap_cv"); }
void swap_zv(kit::View<dpc> a, kit::View<dpc> b) { swap_vector(a, b, "swap_zv"); }
void swap_cm(MatrixView<spc> a, MatrixView<spc> b) { swap_matrix(a, b, "swap_cm"); }
void swap_zm(MatrixView<dpc> a, MatrixView<dpc> b) { swap_matrix(a, b, "swap_zm"); }

// Swaps a(i) and b(i) where mask(i) is true: a = 1, 2, 3 and b = 4, 5, 6 under true, false, true
// become 4, 2, 6 and 1, 5, 3.
void masked_swap_rv(kit::View<float> a, kit::View<float> b, ConstView<bool> mask) {
  const int32_t n = a.length();
  // The mask must cover a before it can be read.
  conform("masked_swap_rv", "mask and a", mask.length(), n);
  kit::ArrayL take;
  kit::ArrayR4 temp;
  detail::allocate_or_die(take, n);
  detail::allocate_or_die(temp, n);
  for (int32_t i = 1; i <= n; ++i) take(i) = mask.at(i);
  // temp is filled only at the selected positions and read back under the same test, so its other
  // elements never matter.
  for (int32_t i = 1; i <= n; ++i)
    if (take(i)) temp(i) = a(i);
  // Comes after the mask check, so a call with both lengths wrong reports the mask.
  conform("masked_swap_rv", "a and b", n, b.length());
  for (int32_t i = 1; i <= n; ++i)
    if (take(i)) a(i) = b(i);
  for (int32_t i = 1; i <= n; ++i)
    if (take(i)) b(i) = temp(i);
}

void masked_swap_rm(MatrixView<float> a, MatrixView<float> b, ConstMatrixView<bool> mask) {
  const int32_t m = a.rows();
  const int32_t n = a.cols();
  // mask is read below with a's extents, so it must match in rows and columns first.
  conform("masked_swap_rm", "mask and a", mask, a);
  kit::MatrixL take;
  kit::MatrixR4 temp;
  detail::allocate_or_die(take, m, n);
  detail::allocate_or_die(temp, m, n);
  for (int32_t j = 1; j <= n; ++j)
    for (int32_t i = 1; i <= m; ++i) take(i, j) = mask.at(i, j);
  for (int32_t j = 1; j <= n; ++j)
    for (int32_t i = 1; i <= m; ++i)
      if (take(i, j)) temp(i, j) = a.at(i, j);
  conform("masked_swap_rm", "a and b", a, b);
  for (int32_t j = 1; j <= n; ++j)
    for (int32_t i = 1; i <= m; ++i)
      if (take(i, j)) a.at(i, j) = b.at(i, j);
  // b is written last and from temp, because a already holds b's values at the selected positions.
  for (int32_t j = 1; j <= n; ++j)
    for (int32_t i = 1; i <= m; ++i)
      if (take(i, j)) b.at(i, j) = temp(i, j);
}

}  // namespace nrutil
