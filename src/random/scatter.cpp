// Scatter: (position, value) pairs folded into a destination vector, in the
// order of the pairs; positions outside the destination are dropped.
#include <cmath>
#include <string_view>

#include "random/nrutil.hpp"

namespace nrutil {

namespace {

template <class T, class Combine>
void scatter(kit::View<T> dest, ConstView<T> source, ConstView<int32_t> dest_index, std::string_view tag,
             Combine combine) {
  const int32_t n = assert_eq2(source.length(), dest_index.length(), tag);
  const int32_t m = dest.length();
  T* d = dest.base();
  const int64_t step = dest.stride();
  for (int32_t j = 1; j <= n; ++j) {
    const int32_t i = dest_index.at(j);
    if (i < 1 || i > m) continue;
    T& slot = d[static_cast<int64_t>(i - 1) * step];
    slot = combine(slot, source.at(j));
  }
}

template <class T>
T add(T d, T s) noexcept {
  return d + s;
}

// The source wins only over a smaller value or a NaN; on a tie, and against
// a NaN source, the destination keeps its own value.
template <class T>
T keep_max(T d, T s) noexcept {
  return (s > d || std::isnan(d)) ? s : d;
}

}  // namespace

void scatter_add_r(kit::View<float> dest, ConstView<float> source, ConstView<int32_t> dest_index) {
  scatter(dest, source, dest_index, "scatter_add_r", add<float>);
}
void scatter_add_d(kit::View<double> dest, ConstView<double> source, ConstView<int32_t> dest_index) {
  scatter(dest, source, dest_index, "scatter_add_d", add<double>);
}
void scatter_max_r(kit::View<float> dest, ConstView<float> source, ConstView<int32_t> dest_index) {
  scatter(dest, source, dest_index, "scatter_max_r", keep_max<float>);
}
void scatter_max_d(kit::View<double> dest, ConstView<double> source, ConstView<int32_t> dest_index) {
  scatter(dest, source, dest_index, "scatter_max_d", keep_max<double>);
}

}  // namespace nrutil
