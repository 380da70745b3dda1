// Reallocation of heap arrays: a fresh array of the new shape, the overlap of
// the old contents copied to the same indices, the old array released.
#include <algorithm>

#include "random/nrutil.hpp"

namespace nrutil {

namespace {

template <class T>
kit::Array<T, 1> reallocate_vector(kit::Array<T, 1>& p, int32_t n, std::string_view failure) {
  kit::Array<T, 1> res;
  if (!res.try_allocate({n})) nrerror(failure);  // p is left as it was
  if (!p.allocated()) return res;
  const int32_t len = std::min(p.length(), res.length());
  std::copy(p.data(), p.data() + len, res.data());
  p.release();
  return res;
}

template <class T>
kit::Array<T, 2> reallocate_matrix(kit::Array<T, 2>& p, int32_t n, int32_t m, std::string_view failure) {
  kit::Array<T, 2> res;
  if (!res.try_allocate({n, m})) nrerror(failure);  // p is left as it was
  if (!p.allocated()) return res;
  const int32_t rows = std::min(p.rows(), res.rows());
  const int32_t cols = std::min(p.cols(), res.cols());
  // Column by column; both arrays are column-major with their own row counts.
  for (int32_t j = 0; j < cols; ++j) {
    const T* from = p.data() + static_cast<int64_t>(j) * p.rows();
    std::copy(from, from + rows, res.data() + static_cast<int64_t>(j) * res.rows());
  }
  p.release();
  return res;
}

}  // namespace

kit::ArrayR4 reallocate_rv(kit::ArrayR4& p, int32_t n) {
  return reallocate_vector(p, n, "reallocate_rv: problem in attempt to allocate memory");
}
kit::ArrayI4 reallocate_iv(kit::ArrayI4& p, int32_t n) {
  return reallocate_vector(p, n, "reallocate_iv: problem in attempt to allocate memory");
}
kit::ArrayC reallocate_hv(kit::ArrayC& p, int32_t n) {
  return reallocate_vector(p, n, "reallocate_hv: problem in attempt to allocate memory");
}
kit::MatrixR4 reallocate_rm(kit::MatrixR4& p, int32_t n, int32_t m) {
  return reallocate_matrix(p, n, m, "reallocate_rm: problem in attempt to allocate memory");
}
kit::MatrixI4 reallocate_im(kit::MatrixI4& p, int32_t n, int32_t m) {
  return reallocate_matrix(p, n, m, "reallocate_im: problem in attempt to allocate memory");
}

}  // namespace nrutil
