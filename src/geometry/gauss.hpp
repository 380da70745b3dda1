#pragma once
// Gaussian weight tables, Gaussian and uniform angle distributions,
// Gauss-Legendre, midpoint and Gauss-Chebyshev quadrature, Legendre
// polynomials, sums of products, means and standard deviations.
//
// None of these keeps state between calls; the Gauss-Legendre table is a
// constant. Integrands are any callables: a one-dimensional integrand takes
// (x, params), a two-dimensional one (x2, x1, params) with the outer variable
// first, the Gauss-Chebyshev integrand x alone; all return a float. params is
// handed to the integrand unchanged.
#include <math.h>

#include <array>
#include <cstdint>

#include "angles/pi.hpp"
#include "runtime/array.hpp"
#include "runtime/stop.hpp"

namespace math {

// ---- Gaussian tables and distributions -------------------------------------------

// Fills the two-column table `gaussian` (columns 1 and 2 of the matrix
// passed): n_points rows of bin midpoints covering average -/+ n_std sigma,
// sigma = (percentage / 200) average, each with its Gaussian density; then
// divides column 2 of every row of the matrix by the sum of that column,
// summed in row order. With n_points < 2 row 1 is (average, 1.0). With
// sigma = 0 and n_points >= 2 the n rows are n equal sizes (average, 1/n).
void make_normal(int32_t n_points, double average, double percentage, int32_t n_std, kit::MatrixR8& gaussian);

// Gaussian density at `point` with sigma = (percentage / 200) mean; the
// differences in single precision, the density in double.
double point_normal(float point, float mean, float percentage);

// distr 1: calculenormaldistr; 2: calculeuniformdistr; any other value
// leaves weigth as it was.
void getdistribution(int32_t distr, double x_less, double x_plus, int32_t n_points, kit::MatrixR8& weigth,
                     double average, double std);
// Tables of n_points + 1 rows (value, weight) from x_less in equal steps,
// allocated through allocate_matrix. With n_points < 2 only row 1 is
// computed ((average, 1.0) or (x_less, 1.0)); the other rows stay (0, 0).
void calculenormaldistr(double x_less, double x_plus, int32_t n_points, double average, double std,
                        kit::MatrixR8& gaussian);
void calculeuniformdistr(double x_less, double x_plus, int32_t n_points, kit::MatrixR8& weigth);

// ---- Quadrature -----------------------------------------------------------------

// The five positive nodes and their weights of the 10-point Gauss-Legendre
// rule on [-1, 1], as single-precision values.
inline constexpr std::array<float, 5> kGaussNodes{0.1488743389816312f, 0.4333953941292472f, 0.6794095682990244f,
                                                  0.8650633666889845f, 0.9739065285171717f};
inline constexpr std::array<float, 5> kGaussWeights{0.2955242247147529f, 0.2692667193099963f, 0.2190863625159820f,
                                                    0.1494513491505806f, 0.0666713443086881f};

namespace gauss_detail {
// The 10-point rule over [a, b] of g, in single precision; g is evaluated at
// xm + dx first and at xm - dx second.
template <class G>
float rule10(G&& g, float a, float b) {
  const float xm = 0.5f * (a + b);
  const float xr = 0.5f * (b - a);
  float res = 0.0f;
  for (int j = 0; j < 5; ++j) {
    const float dx = xr * kGaussNodes[static_cast<size_t>(j)];
    const float f_plus = g(xm + dx);
    const float f_minus = g(xm - dx);
    res = (f_plus + f_minus) * kGaussWeights[static_cast<size_t>(j)] + res;
  }
  return res * xr;
}
}  // namespace gauss_detail

// Integral of func1d(x, params) over [a, b].
template <class F, class P>
float qgaus1d(F&& func1d, float a, float b, const P& params) {
  return gauss_detail::rule10([&](float x) -> float { return func1d(x, params); }, a, b);
}

// Integral over x1 in [a, b] of func2d(x2, x1, params) at fixed x2.
template <class F, class P>
float qgausi1(F&& func2d, float x2, float a, float b, const P& params) {
  return gauss_detail::rule10([&](float x1) -> float { return func2d(x2, x1, params); }, a, b);
}

// Integral of func2d(x2, x1, params) over x2 in [a2, b2] (outer) and x1 in
// [a1, b1] (inner): 100 evaluations.
template <class F, class P>
float qgaus2d(F&& func2d, float a2, float b2, float a1, float b1, const P& params) {
  return gauss_detail::rule10([&](float x2) -> float { return qgausi1(func2d, x2, a1, b1, params); }, a2, b2);
}

// Midpoint rule over [a, b] with n_ret intervals, in single precision: the
// abscissas step / 2 + a, then by repeated addition of the step. Allocates
// nothing, so it may run once per point of a hot loop.
template <class F, class P>
float integralret(F&& func1d, float a, float b, const P& params, int32_t n_ret) {
  const float step = (b - a) / static_cast<float>(n_ret);
  float x = step / 2.0f + a;
  float res = 0.0f;
  for (int32_t i = 1; i <= n_ret; ++i) {
    if (i > 1) x = x + step;
    res = func1d(x, params) * step + res;
  }
  return res;
}

// Gauss-Chebyshev rule of the first kind mapped to [inf, sup]: the integral
// of func2(y) / sqrt((y - inf)(sup - y)), all in single precision.
template <class F>
float intquadgausschebyshev(F&& func2, float inf, float sup, int32_t n_points) {
  const float n = static_cast<float>(n_points);
  const float w = kPiR4 / n;
  const float half = 0.5f * (sup - inf);
  const float centre = 0.5f * (sup + inf);
  float result = 0.0f;
  for (int32_t i = 1; i <= n_points; ++i) {
    const float t = cosf(((static_cast<float>(i) - 0.5f) * kPiR4) / n);
    const float y = half * t + centre;
    result = func2(y) * w + result;
  }
  return result;
}

// Legendre polynomial P_n(x) by the upward recurrence, in double with the
// factor 2m + 1 formed in single precision; n <= 0 gives 1.
double polynomiallegendre(int32_t n, double x);

// ---- Sums of products and statistics ----------------------------------------------

// sqrt of the sum of array_b(j) array_a(i) over all index pairs (i outer, j
// inner). Arrays of different sizes are reported (code 6) and the sum still
// runs over both.
double calculesumprodallarray(const kit::ArrayR8& array_a, const kit::ArrayR8& array_b);
// sqrt of the sum of array_b(i) array_a(i) over the size of array_a; a size
// difference is reported (code 6).
double calculesumprodarray(const kit::ArrayR8& array_a, const kit::ArrayR8& array_b);

// Mean (sum over the count taken as a single value) and sample standard
// deviation (divisor n - 1). At least two elements are needed.
void calcule_mean_std_r8(const kit::ArrayR8& a_length_linkers, double& mean, double& std);
void calcule_mean_std_r4(const kit::ArrayR4& a_length_linkers, float& mean, float& std);

}  // namespace math
