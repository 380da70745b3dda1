// Euclidean length of a vector and the powers of a complex root of unity.
#include <algorithm>
#include <cmath>

#include "random/nrutil.hpp"

namespace nrutil {

float vabs(ConstView<float> v) {
  float sum = 0.0f;
  for (int32_t i = 1; i <= v.length(); ++i) {
    const float x = v.at(i);
    sum = sum + x * x;
  }
  return std::sqrt(sum);
}

kit::Array<spc, 1> zroots_unity(int32_t n, int32_t nn) {
  kit::Array<spc, 1> res;
  detail::allocate_or_die(res, nn);
  if (nn < 1) return res;
  spc* r = res.data();
  auto z = [r](int32_t j) -> spc& { return r[j - 1]; };  // z(1..nn)
  z(1) = spc(1.0f, 0.0f);
  const float theta = twopi / static_cast<float>(n);
  for (int32_t k = 1; k < nn; k *= 2) {
    const float angle = static_cast<float>(k) * theta;
    z(k + 1) = spc(std::cos(angle), std::sin(angle));
    // Reads z(2..k), writes z(k+2..2k): the two ranges never overlap.
    const int32_t last = std::min(nn - k, k);
    for (int32_t m = 2; m <= last; ++m) z(k + m) = detail::cmul(z(m), z(k + 1));
    if (k > nn / 2) break;  // 2k would reach nn or overflow
  }
  return res;
}

}  // namespace nrutil
