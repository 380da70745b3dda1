#pragma once
// Truncated Taylor series of sine, cosine and sin(x)/x for small arguments.
//
// The argument is a float; every power, term and partial sum is a float, and
// the float sum is widened on return. Powers above the square come from
// integer exponentiation (square and multiply, lowest bit first); the terms
// are added from the lowest power upward with alternating signs. The series
// hold no state and may run on several threads at once.
#include <cstdint>

namespace math {

namespace series_detail {

// x**N for N >= 1 by square and multiply, binary digits of N from the
// lowest: where the digit is 1 the base is multiplied into the result, and
// the base is squared for the next digit. Unrolled at compile time.
template <uint32_t N>
inline float ipow_digits(float result, float base) {
  if constexpr ((N & 1u) != 0u) result = result * base;
  if constexpr ((N >> 1) != 0u)
    return ipow_digits<(N >> 1)>(result, base * base);
  else
    return result;
}
template <uint32_t N>
inline float ipow(float x) {
  static_assert(N >= 1);
  return ipow_digits<N>(1.0f, x);
}

// Reciprocal factorials as stored (single precision).
inline constexpr float kF2 = 0.5f;
inline constexpr float kF3 = 0.16666667f;
inline constexpr float kF4 = 0.041666668f;
inline constexpr float kF5 = 0.0083333338f;
inline constexpr float kF6 = 0.0013888889f;
inline constexpr float kF7 = 0.0001984127f;
inline constexpr float kF8 = 2.4801588e-05f;
inline constexpr float kF9 = 2.7557319e-06f;
inline constexpr float kF10 = 2.755732e-07f;
inline constexpr float kF11 = 2.5052108e-08f;
inline constexpr float kF12 = 2.0876756e-09f;
inline constexpr float kF13 = 1.6059044e-10f;
inline constexpr float kF15 = 7.6471636e-13f;
inline constexpr float kF17 = 2.8114574e-15f;
inline constexpr float kF19 = 8.2206351e-18f;
inline constexpr float kF21 = 1.9572942e-20f;
inline constexpr float kF23 = 3.86817e-23f;  // stored to six digits
inline constexpr float kF25 = 6.4469503e-26f;
inline constexpr float kF27 = 9.183690e-29f;
inline constexpr float kF29 = 1.1309962e-31f;

}  // namespace series_detail

// x - x^3/3! + x^5/5! - x^7/7! + x^9/9! - x^11/11!
inline double aproxsin(float x) {
  using namespace series_detail;
  float s = x;
  s = s - ipow<3>(x) * kF3;
  s = s + ipow<5>(x) * kF5;
  s = s - ipow<7>(x) * kF7;
  s = s + ipow<9>(x) * kF9;
  s = s - ipow<11>(x) * kF11;
  return static_cast<double>(s);
}

// 1 - x^2/2! + x^4/4! - x^6/6! + x^8/8! - x^10/10! + x^12/12!
inline double aproxcos(float x) {
  using namespace series_detail;
  float s = 1.0f;
  s = s - (x * x) * kF2;
  s = s + ipow<4>(x) * kF4;
  s = s - ipow<6>(x) * kF6;
  s = s + ipow<8>(x) * kF8;
  s = s - ipow<10>(x) * kF10;
  s = s + ipow<12>(x) * kF12;
  return static_cast<double>(s);
}

// 1 - x^2/3! + x^4/5! - ... + x^28/29!, the even powers up to 28.
inline double aproxsinc(float x) {
  using namespace series_detail;
  float s = 1.0f;
  s = s - (x * x) * kF3;
  s = s + ipow<4>(x) * kF5;
  s = s - ipow<6>(x) * kF7;
  s = s + ipow<8>(x) * kF9;
  s = s - ipow<10>(x) * kF11;
  s = s + ipow<12>(x) * kF13;
  s = s - ipow<14>(x) * kF15;
  s = s + ipow<16>(x) * kF17;
  s = s - ipow<18>(x) * kF19;
  s = s + ipow<20>(x) * kF21;
  s = s - ipow<22>(x) * kF23;
  s = s + ipow<24>(x) * kF25;
  s = s - ipow<26>(x) * kF27;
  s = s + ipow<28>(x) * kF29;
  return static_cast<double>(s);
}

}  // namespace math
