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

// x**n for n >= 1 by square and multiply, binary digits of n from the lowest.
inline float ipow(float x, uint32_t n) {
  float result = 1.0f;
  float base = x;
  for (;;) {
    if (n & 1u) result = result * base;
    n >>= 1;
    if (n == 0) return result;
    base = base * base;
  }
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
  s = s - ipow(x, 3) * kF3;
  s = s + ipow(x, 5) * kF5;
  s = s - ipow(x, 7) * kF7;
  s = s + ipow(x, 9) * kF9;
  s = s - ipow(x, 11) * kF11;
  return static_cast<double>(s);
}

// 1 - x^2/2! + x^4/4! - x^6/6! + x^8/8! - x^10/10! + x^12/12!
inline double aproxcos(float x) {
  using namespace series_detail;
  float s = 1.0f;
  s = s - (x * x) * kF2;
  s = s + ipow(x, 4) * kF4;
  s = s - ipow(x, 6) * kF6;
  s = s + ipow(x, 8) * kF8;
  s = s - ipow(x, 10) * kF10;
  s = s + ipow(x, 12) * kF12;
  return static_cast<double>(s);
}

// 1 - x^2/3! + x^4/5! - ... + x^28/29!, the even powers up to 28.
inline double aproxsinc(float x) {
  using namespace series_detail;
  float s = 1.0f;
  s = s - (x * x) * kF3;
  s = s + ipow(x, 4) * kF5;
  s = s - ipow(x, 6) * kF7;
  s = s + ipow(x, 8) * kF9;
  s = s - ipow(x, 10) * kF11;
  s = s + ipow(x, 12) * kF13;
  s = s - ipow(x, 14) * kF15;
  s = s + ipow(x, 16) * kF17;
  s = s - ipow(x, 18) * kF19;
  s = s + ipow(x, 20) * kF21;
  s = s - ipow(x, 22) * kF23;
  s = s + ipow(x, 24) * kF25;
  s = s - ipow(x, 26) * kF27;
  s = s + ipow(x, 28) * kF29;
  return static_cast<double>(s);
}

}  // namespace math
