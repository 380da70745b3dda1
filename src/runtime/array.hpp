#pragma once
// 1-based, checked, allocatable arrays of rank 1 to 4.
//
// An Array is either unallocated or allocated with every dimension running
// from 1 to its extent (an extent of 0 or below gives an empty dimension).
// Storage is contiguous and column-major (the first index runs fastest), as
// the binary files and the column-by-column copies of the system expect.
// Every access checks the allocation state and each index, in release builds
// too; a failed check ends the run with exit status 2 and the caller's source
// location. Allocation zero-fills every element.
//
// Hot loops may check their bounds once and then work on data(); say so where
// you do.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <new>
#include <source_location>
#include <string>
#include <utility>

#include "runtime/stop.hpp"

namespace kit {

[[noreturn]] void array_index_failed(int dim, int64_t index, int64_t extent, std::source_location loc);
[[noreturn]] void array_unallocated(std::source_location loc);

template <class T>
class View;

template <class T, int R>
class Array {
  static_assert(R >= 1 && R <= 4, "ranks 1 to 4");

 public:
  using value_type = T;
  static constexpr int rank = R;

  Array() = default;
  Array(const Array& o) { copy_from(o); }
  Array(Array&& o) noexcept
      : data_(std::move(o.data_)), ext_(o.ext_), size_(o.size_), allocated_(o.allocated_) {
    o.reset_state();
  }
  Array& operator=(const Array& o) {
    if (this != &o) copy_from(o);
    return *this;
  }
  Array& operator=(Array&& o) noexcept {
    if (this != &o) {
      data_ = std::move(o.data_);
      ext_ = o.ext_;
      size_ = o.size_;
      allocated_ = o.allocated_;
      o.reset_state();
    }
    return *this;
  }

  // Rank-1 array holding `values` (for tables and tests).
  static Array of(std::initializer_list<T> values) requires(R == 1) {
    Array a;
    a.allocate(static_cast<int32_t>(values.size()));
    std::copy(values.begin(), values.end(), a.data_.get());
    return a;
  }

  bool allocated() const noexcept { return allocated_; }

  // Frees the array (no effect when unallocated).
  void release() noexcept { reset_state(); }

  // Frees, then allocates with the given extents, zero-filled. Returns false
  // (and leaves the array unallocated) when the element count overflows or the
  // memory cannot be had; the allocation family reports that.
  bool try_allocate(const std::array<int32_t, R>& extents) noexcept {
    release();
    int64_t n = 1;
    std::array<int32_t, R> ext{};
    for (int d = 0; d < R; ++d) {
      ext[d] = extents[d] > 0 ? extents[d] : 0;
      if (ext[d] != 0 && n > std::numeric_limits<int64_t>::max() / ext[d]) return false;
      n *= ext[d];
    }
    if (n > static_cast<int64_t>(std::numeric_limits<std::ptrdiff_t>::max() / static_cast<int64_t>(sizeof(T))))
      return false;
    T* p = new (std::nothrow) T[static_cast<size_t>(n > 0 ? n : 1)]();
    if (p == nullptr) return false;
    data_.reset(p);
    ext_ = ext;
    size_ = n;
    allocated_ = true;
    return true;
  }

  // Allocation for code that does not go through the reporting family (tests,
  // local work arrays): a failure is a failed run-time check.
  template <class... E>
  void allocate(E... extents) {
    static_assert(sizeof...(E) == R, "one extent per dimension");
    if (!try_allocate({static_cast<int32_t>(extents)...})) check_failed("allocation failed");
  }

  int32_t extent(int dim, std::source_location loc = std::source_location::current()) const {
    if (!allocated_) [[unlikely]] array_unallocated(loc);
    if (dim < 1 || dim > R) [[unlikely]] array_index_failed(0, dim, R, loc);
    return ext_[static_cast<size_t>(dim - 1)];
  }
  // Number of elements (0 when unallocated).
  int64_t size() const noexcept { return allocated_ ? size_ : 0; }
  // Extent of a rank-1 array (0 when unallocated).
  int32_t length() const noexcept requires(R == 1) { return allocated_ ? ext_[0] : 0; }
  int32_t rows() const noexcept requires(R >= 2) { return allocated_ ? ext_[0] : 0; }
  int32_t cols() const noexcept requires(R >= 2) { return allocated_ ? ext_[1] : 0; }

  T& operator()(int32_t i, std::source_location loc = std::source_location::current()) requires(R == 1) {
    return data_[offset1(i, loc)];
  }
  const T& operator()(int32_t i, std::source_location loc = std::source_location::current()) const
      requires(R == 1) {
    return data_[offset1(i, loc)];
  }
  T& operator()(int32_t i, int32_t j, std::source_location loc = std::source_location::current())
      requires(R == 2) {
    return data_[offset2(i, j, loc)];
  }
  const T& operator()(int32_t i, int32_t j, std::source_location loc = std::source_location::current()) const
      requires(R == 2) {
    return data_[offset2(i, j, loc)];
  }
  T& operator()(int32_t i, int32_t j, int32_t k, std::source_location loc = std::source_location::current())
      requires(R == 3) {
    return data_[offset3(i, j, k, loc)];
  }
  const T& operator()(int32_t i, int32_t j, int32_t k,
                      std::source_location loc = std::source_location::current()) const requires(R == 3) {
    return data_[offset3(i, j, k, loc)];
  }
  T& operator()(int32_t i, int32_t j, int32_t k, int32_t l,
                std::source_location loc = std::source_location::current()) requires(R == 4) {
    return data_[offset4(i, j, k, l, loc)];
  }
  const T& operator()(int32_t i, int32_t j, int32_t k, int32_t l,
                      std::source_location loc = std::source_location::current()) const requires(R == 4) {
    return data_[offset4(i, j, k, l, loc)];
  }

  // Raw column-major storage of size() elements; checked to be allocated.
  T* data(std::source_location loc = std::source_location::current()) {
    if (!allocated_) [[unlikely]] array_unallocated(loc);
    return data_.get();
  }
  const T* data(std::source_location loc = std::source_location::current()) const {
    if (!allocated_) [[unlikely]] array_unallocated(loc);
    return data_.get();
  }

  void fill(const T& v) {
    if (allocated_) std::fill(data_.get(), data_.get() + size_, v);
  }

  // Strided 1-based views of a rank-1 array, a matrix row or a matrix column.
  View<T> view(std::source_location loc = std::source_location::current()) requires(R == 1);
  View<T> row(int32_t i, std::source_location loc = std::source_location::current()) requires(R == 2);
  View<T> col(int32_t j, std::source_location loc = std::source_location::current()) requires(R == 2);

 private:
  void reset_state() noexcept {
    data_.reset();
    ext_ = {};
    size_ = 0;
    allocated_ = false;
  }
  void copy_from(const Array& o) {
    if (!o.allocated_) {
      reset_state();
      return;
    }
    if (!try_allocate(o.ext_)) check_failed("allocation failed in array copy");
    std::copy(o.data_.get(), o.data_.get() + o.size_, data_.get());
  }
  size_t idx(int dim, int32_t i, std::source_location loc) const {
    const int32_t e = ext_[static_cast<size_t>(dim - 1)];
    if (i < 1 || i > e) [[unlikely]] array_index_failed(dim, i, e, loc);
    return static_cast<size_t>(i - 1);
  }
  void need(std::source_location loc) const {
    if (!allocated_) [[unlikely]] array_unallocated(loc);
  }
  size_t offset1(int32_t i, std::source_location loc) const {
    need(loc);
    return idx(1, i, loc);
  }
  size_t offset2(int32_t i, int32_t j, std::source_location loc) const {
    need(loc);
    return idx(1, i, loc) + static_cast<size_t>(ext_[0]) * idx(2, j, loc);
  }
  size_t offset3(int32_t i, int32_t j, int32_t k, std::source_location loc) const {
    need(loc);
    return idx(1, i, loc) +
           static_cast<size_t>(ext_[0]) * (idx(2, j, loc) + static_cast<size_t>(ext_[1]) * idx(3, k, loc));
  }
  size_t offset4(int32_t i, int32_t j, int32_t k, int32_t l, std::source_location loc) const {
    need(loc);
    return idx(1, i, loc) +
           static_cast<size_t>(ext_[0]) *
               (idx(2, j, loc) +
                static_cast<size_t>(ext_[1]) * (idx(3, k, loc) + static_cast<size_t>(ext_[2]) * idx(4, l, loc)));
  }

  std::unique_ptr<T[]> data_;
  std::array<int32_t, R> ext_{};
  int64_t size_ = 0;
  bool allocated_ = false;
};

// A checked, 1-based, strided view of elements owned elsewhere (a rank-1
// array, a matrix row or column). It does not own its elements and must not
// outlive them.
template <class T>
class View {
 public:
  View() = default;
  View(T* base, int32_t n, int64_t stride = 1) : base_(base), n_(n > 0 ? n : 0), stride_(stride) {}
  int32_t length() const noexcept { return n_; }
  T& operator()(int32_t i, std::source_location loc = std::source_location::current()) const {
    if (i < 1 || i > n_) [[unlikely]] array_index_failed(1, i, n_, loc);
    return base_[static_cast<int64_t>(i - 1) * stride_];
  }
  T* base() const noexcept { return base_; }
  int64_t stride() const noexcept { return stride_; }

 private:
  T* base_ = nullptr;
  int32_t n_ = 0;
  int64_t stride_ = 1;
};

template <class T, int R>
View<T> Array<T, R>::view(std::source_location loc) requires(R == 1) {
  need(loc);
  return View<T>(data_.get(), ext_[0], 1);
}
template <class T, int R>
View<T> Array<T, R>::row(int32_t i, std::source_location loc) requires(R == 2) {
  need(loc);
  idx(1, i, loc);
  return View<T>(data_.get() + (i - 1), ext_[1], ext_[0]);
}
template <class T, int R>
View<T> Array<T, R>::col(int32_t j, std::source_location loc) requires(R == 2) {
  need(loc);
  idx(2, j, loc);
  return View<T>(data_.get() + static_cast<int64_t>(ext_[0]) * (j - 1), ext_[0], 1);
}

// The element types of the system. A logical is bool; a character element of
// the arrays is one letter.
using ArrayR8 = Array<double, 1>;
using ArrayR4 = Array<float, 1>;
using ArrayI4 = Array<int32_t, 1>;
using ArrayL = Array<bool, 1>;
using ArrayC = Array<char, 1>;
using MatrixR8 = Array<double, 2>;
using MatrixR4 = Array<float, 2>;
using MatrixI4 = Array<int32_t, 2>;
using MatrixL = Array<bool, 2>;
using MatrixC = Array<char, 2>;
using BlocR8 = Array<double, 3>;
using BlocR4 = Array<float, 3>;
using BlocI4 = Array<int32_t, 3>;
using Bloc4R8 = Array<double, 4>;
using Bloc4R4 = Array<float, 4>;

}  // namespace kit
