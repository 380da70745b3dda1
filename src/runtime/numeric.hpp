#pragma once
// Integer conversions and 32-bit arithmetic as the Fortran run time does
// them, without undefined behaviour.
#include <cmath>
#include <cstdint>
#include <limits>

namespace kit {

// Real to 32-bit integer: truncation toward zero; NaN, infinities and values
// outside the 32-bit range give -2147483648.
constexpr int32_t real_to_i4(double x) noexcept {
  if (!(x > -2147483649.0 && x < 2147483648.0)) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(x);
}
constexpr int32_t real_to_i4(float x) noexcept { return real_to_i4(static_cast<double>(x)); }

// Wrapping 32-bit sums, differences and products.
constexpr int32_t wrap_add(int32_t a, int32_t b) noexcept {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
constexpr int32_t wrap_sub(int32_t a, int32_t b) noexcept {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
constexpr int32_t wrap_mul(int32_t a, int32_t b) noexcept {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
constexpr int32_t wrap_neg(int32_t a) noexcept { return static_cast<int32_t>(0u - static_cast<uint32_t>(a)); }

}  // namespace kit
