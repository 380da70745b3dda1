// The analytic bodies' normalised curves from the smallest q x dimension on:
// each body against its textbook formula, worked here in long double, for
// q x dimension from 1e-8 to 100; the size average and whole curves at small
// q x R, where a sphere's sine and x times its cosine nearly cancel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fixtures.hpp"
#include "intensity/analytic.hpp"
#include "intensity/formfactors.hpp"
#include "runtime/text.hpp"

namespace {

using real = long double;
using intensity::tintensity;

// 3 (sin x - x cos x) / x^3. Below 1e-3 its first three Taylor terms
// 1 - x^2/10 + x^4/280 (the next, x^6/15120, lies below 1e-22); above, the
// closed form, whose cancellation costs long double about 1e-19 / x^2.
real sphereamplitude(real x) {
  if (x < 1e-3L) return 1.0L - x * x / 10.0L + x * x * x * x / 280.0L;
  return 3.0L * (std::sin(x) - x * std::cos(x)) / (x * x * x);
}

// sin(x) / x, with 1 - x^2/6 + x^4/120 below 1e-3.
real sinc(real x) {
  if (x < 1e-3L) return 1.0L - x * x / 6.0L + x * x * x * x / 120.0L;
  return std::sin(x) / x;
}

// 2 J1(u) / u, with 1 - u^2/8 + u^4/192 below 1e-3.
real besselratio(real u) {
  if (u < 1e-3L) return 1.0L - u * u / 8.0L + u * u * u * u / 192.0L;
  return 2.0L * std::cyl_bessel_j(1.0L, u) / u;
}

real spherevolume(real r) { return 4.0L / 3.0L * 3.14159265358979323846264L * r * r * r; }

// Concentric layers of outer radii r_i and densities rho_i: the sum of
// rho_i (V_i A(q r_i) - V_(i-1) A(q r_(i-1))) over the sum of
// rho_i (V_i - V_(i-1)), squared.
real layered(real q, const std::vector<double>& radii, const std::vector<double>& rho) {
  real num = 0.0L, den = 0.0L, v_in = 0.0L, a_in = 0.0L;
  for (size_t i = 0; i < radii.size(); ++i) {
    const real v = spherevolume(radii[i]), a = sphereamplitude(q * radii[i]);
    num += rho[i] * (v * a - v_in * a_in);
    den += rho[i] * (v - v_in);
    v_in = v;
    a_in = a;
  }
  return (num / den) * (num / den);
}

// The orientation of the oriented bodies: the polar angle from the body's
// axis (the cylinder's axis, the ellipsoid's c axis, the box's C edge) and
// the azimuth in the plane of the two others from the first of them.
constexpr double kPolar = 0.7;
constexpr double kAzimuth = 0.4;

real cylinder(real q, real radius, real length) {
  const real f = besselratio(q * radius * std::sin(real(kPolar))) * sinc(q * length * std::cos(real(kPolar)) / 2.0L);
  return f * f;
}

real ellipsoid(real q, real a, real b, real c) {
  const real st = std::sin(real(kPolar)), ct = std::cos(real(kPolar));
  const real ss = std::sin(real(kAzimuth)), cs = std::cos(real(kAzimuth));
  const real r = std::sqrt(c * c * ct * ct + (a * a * ss * ss + b * b * cs * cs) * st * st);
  const real f = sphereamplitude(q * r);
  return f * f;
}

// Full edges a, b, c.
real box(real q, real a, real b, real c) {
  const real st = std::sin(real(kPolar)), ct = std::cos(real(kPolar));
  const real f = sinc(q * a / 2.0L * st * std::cos(real(kAzimuth))) * sinc(q * b / 2.0L * st * std::sin(real(kAzimuth))) *
                 sinc(q * c / 2.0L * ct);
  return f * f;
}

// The normalised curve of a body at q: kind 3 (no size weighting) over
// rho^2, intensity mode 7 (one orientation, kPolar and kAzimuth) so that
// the cylinder, ellipsoid and box are their textbook oriented forms.
double curve(double q, const std::vector<double>& dims, const std::vector<double>& dens, int32_t geometry) {
  const int32_t n = static_cast<int32_t>(dims.size());
  const double f = intensity::formfactorvolanalitic(q, kit::View<const double>(dims.data(), n),
                                                    kit::View<const double>(dens.data(), n), geometry, 3, 7,
                                                    kPolar, kAzimuth);
  return geometry == 118 || geometry == 119 ? f : f / (dens[0] * dens[0]);
}

// q x dimension from 1e-8 to 100, four points a decade, and either side of
// 1 and of a sphere's first zeros.
std::vector<double> arguments() {
  std::vector<double> x;
  for (int k = -32; k <= 8; ++k) x.push_back(std::pow(10.0, k / 4.0));
  for (double v : {0.999999, 1.000001, 4.4934, 7.7253}) x.push_back(v);
  return x;
}

struct Body {
  const char* label;
  int32_t geometry;
  std::vector<double> dims, dens;
  double dimension;  // the length q is measured against
  std::function<real(real)> exact;
};

// Each body's curve within 1e-5 of its textbook formula for every q x
// dimension from 1e-8 to 100, and up to q x dimension 0.5 within 1e-6 of it,
// relatively: single-precision rounding at most, without the cancellation
// of the sphere's sine and x cos x, which cost 3e-6 at q R = 0.3, 3e-3 at
// 0.01 and a factor 57 at 1e-4.
TEST(FormFactorsSmallQ, EveryBodyFollowsItsFormulaFromQR1e8To100) {
  const std::vector<Body> bodies = {
      {"117 sphere R 50", 117, {50.0}, {1.0}, 50.0, [](real q) { return std::pow(sphereamplitude(q * 50), 2); }},
      {"117 sphere R 10 of density -2", 117, {10.0}, {-2.0}, 10.0,
       [](real q) { return std::pow(sphereamplitude(q * 10), 2); }},
      {"118 core 0.5, shell 1", 118, {30.0, 50.0}, {0.5, 1.0}, 50.0,
       [](real q) { return layered(q, {30, 50}, {0.5, 1.0}); }},
      {"118 hollow", 118, {30.0, 50.0}, {0.0, 1.0}, 50.0, [](real q) { return layered(q, {30, 50}, {0.0, 1.0}); }},
      {"118 shell of 5 over a core of -0.2", 118, {45.0, 50.0}, {-0.2, 1.0}, 50.0,
       [](real q) { return layered(q, {45, 50}, {-0.2, 1.0}); }},
      {"118 thin hollow shell at R 50", 118, {50.0, 50.0005}, {0.0, 1.0}, 50.0005,
       [](real q) { return layered(q, {50.0, 50.0005}, {0.0, 1.0}); }},
      {"118 thin hollow shell at R 2000, q up to 0.005 for q R up to 10", 118, {2000.0, 2000.0005}, {0.0, 1.0},
       2000.0005, [](real q) { return layered(q, {2000.0, 2000.0005}, {0.0, 1.0}); }},
      // Shells on either side of 1e-3 A at radii of 1e-3 to 0.1 A, and of
      // 1e-3 A about 1000 A; hollow shells of just under and just over 1/8 of
      // the volume of the sphere they close (the inner radius 10 cbrt(7/8) =
      // 9.56466 A); thin shells of the two-shell sphere.
      {"118 shell of 1e-3 on a core of 1e-3, densities 0.5 and 1", 118, {0.001, 0.002}, {0.5, 1.0}, 0.002,
       [](real q) { return layered(q, {0.001, 0.002}, {0.5, 1.0}); }},
      {"118 hollow shell of 0.999e-3 at R 0.1", 118, {0.1, 0.100999}, {0.0, 1.0}, 0.100999,
       [](real q) { return layered(q, {0.1, 0.100999}, {0.0, 1.0}); }},
      {"118 hollow shell of 1.001e-3 at R 0.1", 118, {0.1, 0.101001}, {0.0, 1.0}, 0.101001,
       [](real q) { return layered(q, {0.1, 0.101001}, {0.0, 1.0}); }},
      {"118 hollow shell of 1.01e-3 at R 1000", 118, {1000.0, 1000.00101}, {0.0, 1.0}, 1000.00101,
       [](real q) { return layered(q, {1000.0, 1000.00101}, {0.0, 1.0}); }},
      {"118 hollow shell of just under 1/8 of its sphere", 118, {9.5647, 10.0}, {0.0, 1.0}, 10.0,
       [](real q) { return layered(q, {9.5647, 10.0}, {0.0, 1.0}); }},
      {"118 hollow shell of just over 1/8 of its sphere", 118, {9.5646, 10.0}, {0.0, 1.0}, 10.0,
       [](real q) { return layered(q, {9.5646, 10.0}, {0.0, 1.0}); }},
      {"119 thin outer shell over a core of 0.5 and a shell of 0", 119, {0.01, 0.02, 0.0209}, {0.5, 0.0, 1.0}, 0.0209,
       [](real q) { return layered(q, {0.01, 0.02, 0.0209}, {0.5, 0.0, 1.0}); }},
      {"119 thin middle shell, the only part of any density", 119, {0.02, 0.0205, 0.05}, {0.0, 1.0, 0.0}, 0.05,
       [](real q) { return layered(q, {0.02, 0.0205, 0.05}, {0.0, 1.0, 0.0}); }},
      {"119 1/0.5/1", 119, {20.0, 35.0, 50.0}, {1.0, 0.5, 1.0}, 50.0,
       [](real q) { return layered(q, {20, 35, 50}, {1.0, 0.5, 1.0}); }},
      {"120 cylinder R 20, H 100", 120, {20.0, 100.0}, {1.0, 1.0}, 100.0,
       [](real q) { return cylinder(q, 20, 100); }},
      {"121 ellipsoid 20/30/50", 121, {20.0, 30.0, 50.0}, {1.0, 1.0, 1.0}, 50.0,
       [](real q) { return ellipsoid(q, 20, 30, 50); }},
      {"122 box 20/30/50", 122, {20.0, 30.0, 50.0}, {1.0, 1.0, 1.0}, 50.0, [](real q) { return box(q, 20, 30, 50); }},
  };
  for (const Body& b : bodies)
    for (double x : arguments()) {
      const double q = x / b.dimension;
      const double want = static_cast<double>(b.exact(q));
      const double got = curve(q, b.dims, b.dens, b.geometry);
      EXPECT_NEAR(got, want, 1e-5) << b.label << " at q x dimension " << x;
      if (x <= 0.5) {
        EXPECT_NEAR(got, want, 1e-6 * want) << b.label << " at q x dimension " << x;
      }
    }
}

// The 1e-5 is absolute, in units of the curve's largest value. That is I(0)
// while the parts add up; a core that nearly cancels its shell (-3.6296287
// against 1.0, just outside the densities a run refuses) leaves I(0) tiny
// and the curve some 5e12 times it, and the single-precision sine and cosine
// of each part then err by millions of I(0): still within 1e-5 of the
// curve's largest value, and within 2e-5 relatively where the curve stays
// above 1e-3 of it (near its zeros the error is as large as the curve).
// 2000 points up to q x outer radius 100.
TEST(FormFactorsSmallQ, TheBoundIsOfTheCurvesLargestValue) {
  const struct {
    const char* label;
    std::vector<double> dims, dens;
  } bodies[] = {
      {"118 core 0.5, shell 1", {30.0, 50.0}, {0.5, 1.0}},
      {"118 core -3.6296287 nearly cancelling its shell of 1", {30.0, 50.0}, {-3.6296287, 1.0}},
  };
  constexpr int kPoints = 2000;
  for (const auto& b : bodies) {
    std::vector<double> want(kPoints), got(kPoints);
    for (int i = 0; i < kPoints; ++i) {
      const double q = (i + 1) * (100.0 / 50.0) / kPoints;
      want[i] = static_cast<double>(layered(q, b.dims, b.dens));
      got[i] = curve(q, b.dims, b.dens, 118);
    }
    const double largest = *std::max_element(want.begin(), want.end());
    for (int i = 0; i < kPoints; ++i) {
      EXPECT_NEAR(got[i], want[i], 1e-5 * largest) << b.label << " at point " << i + 1;
      if (want[i] >= 1e-3 * largest) {
        EXPECT_NEAR(got[i], want[i], 2e-5 * want[i]) << b.label << " at point " << i + 1;
      }
    }
  }
}

// The scale of a sphere's amplitude at x = q R: 1 up to x = sqrt 3, then
// the 3 / x^2 its oscillation decays with. Near the amplitude's zeros an
// error is measured against this.
real amplitudescale(real x) { return x * x <= 3.0L ? 1.0L : 3.0L / (x * x); }

// A large sphere at small q takes the same amplitude as anywhere: at
// q = 0.004 (and at 0.005, 0.00499999...) from R = 2.5e-6 to 25000, the
// amplitude within 1e-5 of its scale, and within 1e-7 relatively up to
// x = 0.5.
TEST(FormFactorsSmallQ, LargeSphereAtSmallQ) {
  for (double q : {0.004, 0.005, 0.004999999888241291})
    for (double x : arguments()) {
      const double r = x / q;
      const real want = sphereamplitude(static_cast<real>(q) * r);
      const double got = intensity::amplitudeanaliticsphere(q, r);
      EXPECT_NEAR(got, static_cast<double>(want), 1e-5 * static_cast<double>(amplitudescale(x)))
          << "q " << q << " R " << r;
      if (x <= 0.5) {
        EXPECT_NEAR(got, static_cast<double>(want), 1e-7 * static_cast<double>(want)) << "q " << q << " R " << r;
      }
    }
}

// The orientation averages (intensity mode 5) at q x largest dimension
// from 1e-8 to 1e-2 follow Guinier's 1 - (q Rg)^2 / 3, whose next term lies
// below 1e-9 there: Rg^2 = R^2 / 2 + H^2 / 12 for the cylinder,
// (a^2 + b^2 + c^2) / 5 for the ellipsoid, (A^2 + B^2 + C^2) / 12 for the box.
TEST(FormFactorsSmallQ, OrientationAveragesFollowGuinier) {
  struct Case {
    const char* label;
    int32_t geometry;
    std::vector<double> dims;
    double largest, rg2;
  };
  const Case cases[] = {
      {"cylinder R 20, H 100", 120, {20.0, 100.0}, 100.0, 400.0 / 2.0 + 10000.0 / 12.0},
      {"ellipsoid 20/30/50", 121, {20.0, 30.0, 50.0}, 100.0, (400.0 + 900.0 + 2500.0) / 5.0},
      {"box 20/30/50", 122, {20.0, 30.0, 50.0}, 50.0, (400.0 + 900.0 + 2500.0) / 12.0},
  };
  for (const Case& c : cases)
    for (int k = -16; k <= -4; ++k) {
      const double q = std::pow(10.0, k / 2.0) / c.largest;
      const std::vector<double> dens(c.dims.size(), 1.0);
      const int32_t n = static_cast<int32_t>(c.dims.size());
      const double got = intensity::formfactorvolanalitic(q, kit::View<const double>(c.dims.data(), n),
                                                          kit::View<const double>(dens.data(), n), c.geometry, 3, 5);
      EXPECT_NEAR(got, 1.0 - q * q * c.rg2 / 3.0, 1e-6) << c.label << " at q " << q;
    }
}

// The cylinder's 2 J1(u) / u at u = q R sin(theta) below what single
// precision holds as a normal number (1.18e-38): a u of 0 (0 / 0) or a
// subnormal one (a few bits) gives 1, its limit, not NaN or a value off by
// tens of percent. Averaged (mode 5) and at the polar angle 0, which the
// integrand floors at 5e-5; the length is the radius, so q x length lies
// far below 1 too.
TEST(FormFactorsSmallQ, CylinderBelowSinglePrecisionIsOne) {
  struct Case {
    const char* label;
    double radius, q;
    int32_t mode;
  };
  const Case cases[] = {
      {"R 1.2e-38 at q 1e-8, averaged", 1.2e-38, 1e-8, 5},
      {"R 1.2e-38 at q 1e-6, averaged", 1.2e-38, 1e-6, 5},
      {"R 1e-37 at q 0.01, averaged", 1e-37, 0.01, 5},
      {"R 1e-30 at q 1e-10, along its axis", 1e-30, 1e-10, 7},
  };
  for (const Case& c : cases) {
    const double dims[] = {c.radius, c.radius};
    const double dens[] = {1.0, 1.0};
    const double f = intensity::formfactorvolanalitic(c.q, kit::View<const double>(dims, 2),
                                                      kit::View<const double>(dens, 2), 120, 3, c.mode, 0.0, 0.0);
    EXPECT_NEAR(f, 1.0, 1e-6) << c.label;
  }
}

// A curve record of a sphere: q(i) = i q_max / points.
tintensity sphererecord(double q_max, double points) {
  tintensity t;
  t.tip_debye = 5;
  t.n_alpha = 1;
  t.n_beta = 1;
  t.q_max = q_max;
  t.n_points_profile = points;
  t.scale_factor = 1.0;
  t.n_shapes = 1;
  return t;
}

kit::ArrayR8 sphereparameters(double radius, double dispersion) {
  kit::ArrayR8 p;
  p.allocate(6);
  p(1) = radius;
  p(2) = 1.0;
  p(3) = dispersion;
  p(5) = 1.0;  // kind 1
  p(6) = 117.0;
  return p;
}

tintensity runsphere(double radius, tintensity t, double dispersion = 0.0, double inf = 1.0, double sup = 1.0) {
  const inttest::InDir dir;
  kit::ArrayR8 p = sphereparameters(radius, dispersion);
  int32_t columns = 0;
  intensity::makeanaliticsimu(t, columns, p, inf, sup, kit::fixed("sphere", 50));
  return t;
}

// Whole curves: R 2000 up to q = 0.01 on 100 points (x from 0.2 to 20, the
// first half of them at q <= 0.005), and R 10 up to q = 0.5 on 5000 points
// (x from 1e-3). Every point within 1e-5 of the textbook curve, and within
// 1e-5 of the square of the amplitude's scale, so relatively away from
// the zeros; never above 1.
TEST(FormFactorsSmallQ, WholeSphereCurves) {
  struct Case {
    double radius, q_max, points;
  };
  for (const Case& c : {Case{2000.0, 0.01, 100.0}, Case{10.0, 0.5, 5000.0}}) {
    const tintensity t = runsphere(c.radius, sphererecord(c.q_max, c.points));
    const int32_t n = static_cast<int32_t>(c.points);
    ASSERT_EQ(t.intensity3d.extent(1), n);
    for (int32_t i = 1; i <= n; ++i) {
      const double q = t.q(i);
      EXPECT_NEAR(q, i * c.q_max / c.points, 1e-12 * c.q_max);
      const double want = static_cast<double>(std::pow(sphereamplitude(static_cast<real>(q) * c.radius), 2));
      const double got = t.intensity3d(i, 1, 1);
      EXPECT_NEAR(got, want, 1e-5) << "R " << c.radius << " q " << q;
      const double scale = static_cast<double>(amplitudescale(static_cast<real>(q) * c.radius));
      EXPECT_NEAR(got, want, 1e-5 * scale * scale) << "R " << c.radius << " q " << q;
      EXPECT_LE(got, 1.0) << "R " << c.radius << " q " << q;
    }
  }
}

// The size average of a sphere of 10 % dispersion over 3 standard
// deviations at q R from 1e-8 to 1e-3: every size's curve is 1 to within
// 1.4e-7 there (1 - (q R x 1.15)^2 / 10), and so is their average.
TEST(FormFactorsSmallQ, SizeAverageIsOneAtTheSmallestQR) {
  for (double radius : {10.0, 2000.0}) {
    tintensity t = sphererecord(1e-3 / radius, 5.0);
    t.n_shapes = 3;
    const tintensity r = runsphere(radius, t, 10.0, 0.85, 1.15);
    for (int32_t i = 1; i <= 5; ++i) EXPECT_NEAR(r.intensity3d(i, 1, 1), 1.0, 1e-6) << "R " << radius << " point " << i;
    tintensity tiny = sphererecord(1e-8 / radius, 1.0);
    tiny.n_shapes = 3;
    EXPECT_NEAR(runsphere(radius, tiny, 10.0, 0.85, 1.15).intensity3d(1, 1, 1), 1.0, 1e-6) << "R " << radius;
  }
}

}  // namespace

namespace {

// The sums at q = 0 of a shelled sphere, density x part volume and
// |density| x part volume, with 4/3 pi of the single-precision pi
// (4.188790446185777), as every volume of the program takes it; worked with
// mpmath to 40 digits from the radii as written. A thin shell's part is its
// own volume, 4/3 pi t (R_o^2 + R_o R_i + R_i^2) with t as written: 1e-7 A
// under 1000 A, where the difference of the two spheres' volumes of the
// nearest doubles gives 3.4e-7 of the shell less, and a core of
// -3.0000295240580824e-10 that cancels it to 4.9e-6 a sum 3.5 % off
// (-1.27985e-5). The example's shell is no thin one: its sum is
// 4/3 pi (0.5 x 27000 + 98000) as it always was.
TEST(FormFactorsThinShell, ForwardSumTakesTheShellsOwnVolumeAsWritten) {
  struct Case {
    const char* label;
    std::vector<double> radii, dens;
    double sum, magnitude, tolerance;  // relative
  };
  const Case cases[] = {
      {"a shell 1e-7 A thick nearly cancelled", {999.9999999, 1000.0}, {-3.0000295240580824e-10, 1.0},
       -1.23667579117e-5, 2.51328663421805, 1e-8},
      {"the example", {30.0, 50.0}, {0.5, 1.0}, 467050.13474971416, 467050.13474971416, 1e-15},
  };
  for (const Case& c : cases) {
    const int32_t n = static_cast<int32_t>(c.radii.size());
    const intensity::tforwardcontrast f = intensity::forwardcontrast(
        kit::View<const double>(c.radii.data(), n), kit::View<const double>(c.dens.data(), n), 118);
    EXPECT_NEAR(f.sum, c.sum, c.tolerance * std::fabs(c.sum)) << c.label;
    EXPECT_NEAR(f.magnitude, c.magnitude, 1e-12 * c.magnitude) << c.label;
  }
}

}  // namespace
