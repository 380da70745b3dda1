// J1 by rational approximation (|x| < 8) and by its asymptotic form with two
// polynomials in (8/|x|)^2 (|x| >= 8). The polynomials are evaluated in double
// precision; the argument, the phase and the amplitude stay single.
#include "random/bessel.hpp"

#include <bit>
#include <cmath>
#include <cstdint>

#include "random/nrutil.hpp"

namespace nrecipesmath {

namespace {

// Constant term first.
constexpr double r[6] = {72362614232.0,  -7895059235.0, 242396853.1,
                         -2972611.439,   15704.4826,    -30.16036606};
constexpr double s[6] = {144725228442.0, 2300535178.0, 18583304.74, 99447.43394, 376.9991397, 1.0};
constexpr double p[5] = {1.0, 0.00183105, -3.516396496e-05, 2.457520174e-06, -2.40337019e-07};
constexpr double q[5] = {0.04687499995, -0.0002002690873, 8.449199096e-06, -8.8228987e-07, 1.05787412e-07};

double poly(double y, const double (&c)[6]) { return nrutil::poly_dd(y, nrutil::ConstView<double>(c, 6)); }
double poly(double y, const double (&c)[5]) { return nrutil::poly_dd(y, nrutil::ConstView<double>(c, 5)); }

}  // namespace

float bessj1_s(float x) {
  if (std::fabs(x) < 8.0f) {
    const double y = static_cast<double>(x * x);
    const double ratio = poly(y, r) / poly(y, s);
    return static_cast<float>(ratio * static_cast<double>(x));
  }
  const float ax = std::fabs(x);
  const float z = 8.0f / ax;
  const double y = static_cast<double>(z * z);
  const float xx = ax - std::bit_cast<float>(0x4016CBE4u);  // 2.3561945
  const double a = static_cast<double>(std::sqrt(std::bit_cast<float>(0x3F22F983u) / ax));  // sqrt(0.63661975/ax)
  const double t1 = poly(y, p) * static_cast<double>(std::cos(xx));
  const double t2 = poly(y, q) * static_cast<double>(std::sin(xx) * z);
  const double g = std::signbit(x) ? -1.0 : 1.0;
  return static_cast<float>(g * (a * (t1 - t2)));
}

}  // namespace nrecipesmath
