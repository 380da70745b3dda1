// The analytic bodies: form factors against the reference script
// (tests/intensity/reference_formfactors.py; its printed values are pasted
// here), the size average and its normalisation, the thresholds, the body
// checks, the orientation columns of the curve and the point-to-point image.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures.hpp"
#include "intensity/analytic.hpp"
#include "intensity/formfactors.hpp"
#include "runtime/text.hpp"
#include "support/subprocess.hpp"

namespace {

using intensity::tintensity;

// The parameter vector of a body: dimensions, densities, dispersion, the q
// slot, kind, geometry.
kit::ArrayR8 body(const std::vector<double>& dims, const std::vector<double>& dens, int32_t geometry,
                  int32_t kind = 1, double dispersion = 0.0) {
  const int32_t n = static_cast<int32_t>(dims.size());
  kit::ArrayR8 p;
  p.allocate(2 * n + 4);
  for (int32_t i = 1; i <= n; ++i) {
    p(i) = dims[static_cast<size_t>(i - 1)];
    p(n + i) = dens[static_cast<size_t>(i - 1)];
  }
  p(2 * n + 1) = dispersion;
  p(2 * n + 3) = kind;
  p(2 * n + 4) = geometry;
  return p;
}

// A curve record: q(i) = i / 100 for i = 1 .. 50, one orientation, scale 1.
tintensity curverecord() {
  tintensity t;
  t.tip_debye = 5;
  t.n_alpha = 1;
  t.n_beta = 1;
  t.q_max = 0.5;
  t.n_points_profile = 50;
  t.scale_factor = 1.0;
  t.n_shapes = 1;
  return t;
}

// Runs the analytic simulation in a fresh working directory and returns the
// record with its filled intensity.
tintensity run(kit::ArrayR8 params, tintensity t, double inf = 1.0, double sup = 1.0) {
  const inttest::InDir dir;
  int32_t columns = 0;
  intensity::makeanaliticsimu(t, columns, params, inf, sup, kit::fixed("curve", 50));
  return t;
}

// The stored value at q = i / 100.
double at(const tintensity& t, double q) { return t.intensity3d(static_cast<int32_t>(std::lround(q * 100)), 1, 1); }

struct Point {
  double q, value;
};

void expectcurve(const tintensity& t, const std::vector<Point>& points, double rel, const std::string& label) {
  for (const Point& p : points)
    EXPECT_NEAR(at(t, p.q), p.value, rel * std::fabs(p.value) + 1e-9) << label << " at q = " << p.q;
}

const std::vector<Point> kSphere50 = {{0.01, 9.5105831E-01}, {0.02, 8.1632316E-01}, {0.05, 2.4945588E-01},
                                      {0.08, 7.5834597E-03}, {0.10, 3.2551184E-03}, {0.20, 5.5413549E-04},
                                      {0.50, 2.2878859E-05}};

TEST(AnalyticBodies, SphereIsTheSameForEveryKindSizeRangeAndSign) {
  struct Case {
    const char* label;
    int32_t kind;
    double density, dispersion, inf, sup;
  };
  // One size with a size range: the dimensions are taken as configured, not
  // at the lower bound of the range.
  const Case cases[] = {{"kind 1", 1, 1.0, 0.0, 1.0, 1.0},      {"kind 2", 2, 1.0, 0.0, 1.0, 1.0},
                        {"kind 3", 3, 1.0, 0.0, 1.0, 1.0},      {"one size, 3 std of 10 %", 1, 1.0, 10.0, 0.85, 1.15},
                        {"negative density", 1, -1.0, 0.0, 1.0, 1.0}};
  for (const Case& c : cases) {
    const tintensity t = run(body({50.0}, {c.density}, 117, c.kind, c.dispersion), curverecord(), c.inf, c.sup);
    expectcurve(t, kSphere50, 1e-5, c.label);
  }
}

TEST(AnalyticBodies, LayeredSpheresAreNormalisedToOneAtZero) {
  struct Case {
    const char* label;
    std::vector<double> radii, dens;
    std::vector<Point> points;
  };
  const Case cases[] = {
      {"118 core 0.5, shell 1", {30, 50}, {0.5, 1.0},
       {{0.01, 9.473292e-01}, {0.02, 8.030418e-01}, {0.05, 2.152900e-01}, {0.10, 1.119678e-02}}},
      // The normalised densities of the same body give the same curve.
      {"118 core 1/3, shell 2/3", {30, 50}, {1.0 / 3.0, 2.0 / 3.0},
       {{0.01, 9.473292e-01}, {0.02, 8.030418e-01}, {0.05, 2.152900e-01}, {0.10, 1.119678e-02}}},
      {"118 hollow", {30, 50}, {0.0, 1.0}, {{0.01, 9.425833e-01}, {0.05, 1.753610e-01}, {0.10, 2.822742e-02}}},
      {"118 equal densities: the sphere of R 50", {30, 50}, {1.0, 1.0},
       {{0.01, 9.5105831E-01}, {0.02, 8.1632316E-01}, {0.05, 2.4945588E-01}, {0.10, 3.2551184E-03}}},
      // Its textbook curve, not the sinc at its outer radius (5.730204e-02 at
      // 0.05, 4.3e-5 off).
      {"118 thin hollow shell", {50, 50.0005}, {0.0, 1.0},
       {{0.01, 9.193946e-01}, {0.05, 5.730453e-02}, {0.10, 3.678052e-02}}},
      {"119 1/0.5/1", {20, 35, 50}, {1.0, 0.5, 1.0},
       {{0.01, 9.476781e-01}, {0.02, 8.043718e-01}, {0.05, 2.203812e-01}, {0.10, 6.861024e-03}}},
      {"119 1/0.5/0.5", {20, 35, 50}, {1.0, 0.5, 0.5},
       {{0.01, 9.534982e-01}, {0.05, 2.743239e-01}, {0.10, 2.055736e-04}}},
  };
  for (const Case& c : cases)
    for (int32_t kind = 1; kind <= 3; ++kind) {
      const int32_t geometry = c.radii.size() == 2 ? 118 : 119;
      const tintensity t = run(body(c.radii, c.dens, geometry, kind), curverecord());
      expectcurve(t, c.points, 1e-5, std::string(c.label) + ", kind " + std::to_string(kind));
    }
}

TEST(AnalyticBodies, CylinderEllipsoidAndBoxAreOrientationAverages) {
  struct Case {
    const char* label;
    int32_t geometry;
    std::vector<std::vector<double>> orders;  // the same body, its dimensions in several orders
    std::vector<Point> points;
  };
  const Case cases[] = {
      {"cylinder R 20, H 100", 120, {{20, 100}},
       {{0.01, 9.662355e-01}, {0.02, 8.726896e-01}, {0.05, 4.559909e-01}, {0.10, 1.086027e-01}}},
      {"disk R 50, H 10", 120, {{50, 10}},
       {{0.01, 9.589197e-01}, {0.02, 8.455448e-01}, {0.05, 3.580674e-01}, {0.10, 7.415635e-02}}},
      {"ellipsoid 20/30/50", 121, {{20, 30, 50}, {50, 20, 30}, {30, 50, 20}, {50, 30, 20}},
       {{0.01, 9.749939e-01}, {0.02, 9.037709e-01}, {0.05, 5.348375e-01}, {0.10, 9.656924e-02}}},
      {"box 20/30/50", 122, {{20, 30, 50}, {50, 20, 30}, {30, 50, 20}, {50, 30, 20}},
       {{0.01, 9.895011e-01}, {0.02, 9.586747e-01}, {0.05, 7.687638e-01}, {0.10, 3.573976e-01}}},
  };
  for (const Case& c : cases)
    for (const auto& dims : c.orders)
      for (int32_t kind = 1; kind <= 3; ++kind) {
        const std::vector<double> dens(dims.size(), 1.0);
        const tintensity t = run(body(dims, dens, c.geometry, kind), curverecord());
        std::string label = std::string(c.label) + ", kind " + std::to_string(kind) + ", order";
        for (double d : dims) label += " " + std::to_string(static_cast<int>(d));
        expectcurve(t, c.points, 1e-5, label);
      }
}

TEST(AnalyticBodies, SizeAverageOfTheSphere) {
  tintensity t = curverecord();
  t.n_shapes = 3;
  // 3 standard deviations of 10 / 200 each side of 1.
  const tintensity k1 = run(body({50.0}, {1.0}, 117, 1, 10.0), t, 0.85, 1.15);
  expectcurve(k1, {{0.01, 9.495652e-01}, {0.02, 8.112008e-01}, {0.05, 2.398248e-01}, {0.10, 3.830543e-03},
                   {0.20, 4.729202e-04}},
              1e-6, "kind 1");
  expectcurve(run(body({50.0}, {1.0}, 117, 2, 10.0), t, 0.85, 1.15), {{0.05, 2.453009e-01}}, 1e-6, "kind 2");
  expectcurve(run(body({50.0}, {1.0}, 117, 3, 10.0), t, 0.85, 1.15), {{0.05, 2.509280e-01}}, 1e-6, "kind 3");

  // The background is added after the normalisation.
  tintensity tb = t;
  tb.background = 0.01;
  const tintensity b = run(body({50.0}, {1.0}, 117, 1, 10.0), tb, 0.85, 1.15);
  for (int32_t i = 1; i <= 50; ++i) EXPECT_EQ(b.intensity3d(i, 1, 1), k1.intensity3d(i, 1, 1) + 0.01) << i;

  // No dispersion, or no standard deviation: an empty size range is one size.
  expectcurve(run(body({50.0}, {1.0}, 117, 1, 0.0), t, 1.0, 1.0), kSphere50, 1e-5, "dispersion 0");
  expectcurve(run(body({50.0}, {1.0}, 117, 1, 10.0), t, 1.0, 1.0), kSphere50, 1e-5, "0 std");
}

// The rule of a size average from 0.9 to 1.1 (dispersion_radius: 10, two
// standard deviations of 0.05): the midpoints 0.901, 0.903, ..., 1.099, each
// weighed by x^6, x^3 or 1 times exp(-(x - 1)^2 / 0.005) over the largest
// such product, which lies at the midpoint nearest the maximum of
// 3p ln x - (x - 1)^2 / 0.005 (x (x - 1) = 3p sigma^2: 1.0148 for p = 2,
// 1.0075 for p = 1, 1 for none). Worked with mpmath to 40 digits.
TEST(AnalyticBodies, SizeRuleWeighsByRatiosToTheLargest) {
  struct Case {
    int32_t kind;
    double largest_at, first, last, total;
  };
  const Case cases[] = {{1, 1.015, 0.0720761699490852, 0.237371792472065, 58.8894477287507},
                        {2, 1.007, 0.101868052574866, 0.184865856864397, 59.4967156887184},
                        {3, 0.999, 0.140858420921045, 0.140858420921045, 59.8272671161894}};
  for (const Case& c : cases) {
    const intensity::tsizerule rule = intensity::sizerule(0.9, 1.1, 10.0, c.kind);
    EXPECT_NEAR(rule.factors.front(), 0.901, 1e-15) << c.kind;
    EXPECT_NEAR(rule.factors.back(), 1.099, 1e-15) << c.kind;
    const auto top = std::max_element(rule.weights.begin(), rule.weights.end());
    EXPECT_EQ(*top, 1.0) << c.kind;
    EXPECT_NEAR(rule.factors[static_cast<size_t>(top - rule.weights.begin())], c.largest_at, 1e-12) << c.kind;
    EXPECT_NEAR(rule.weights.front(), c.first, 1e-13) << c.kind;
    EXPECT_NEAR(rule.weights.back(), c.last, 1e-13) << c.kind;
    EXPECT_NEAR(rule.total, c.total, 1e-12) << c.kind;
  }
  // 10000 standard deviations each side (dispersion_radius: 0.01 from 0.5
  // to 1.5): the two midpoints next to 1, at 0.995 and 1.005, lie 100
  // standard deviations out, where the Gaussian is exp(-5000), and the next
  // 300 out. Taken by their ratio to the largest the two weigh 1 (to the
  // rounding of x - 1) and the rest 0; the Gaussian itself would be 0 at
  // every midpoint, and the average 0 / 0.
  const intensity::tsizerule far = intensity::sizerule(0.5, 1.5, 0.01, 3);
  EXPECT_NEAR(far.weights[49], 1.0, 1e-9);
  EXPECT_NEAR(far.weights[50], 1.0, 1e-9);
  EXPECT_EQ(far.weights[48], 0.0);
  EXPECT_NEAR(far.total, 2.0, 1e-9);
}

// A size average of a body of 1e6 A is that of the same body of 50 A at
// q x 5e-5 (a body scaled by s scatters at q as the body at q s), whatever
// the kind; here averaged over 3 standard deviations of 1 / 200. Weighed in
// single precision, the sphere's weights (V^2 x the Gaussian, 1.75e37 x 80
// at 1e6 A) passed the largest single; the weights are ratios now.
TEST(AnalyticBodies, SizeAverageOfALargeBodyIsThatOfASmallOneAtScaledQ) {
  struct Case {
    const char* label;
    std::vector<double> small, large;
    int32_t geometry;
  };
  const Case cases[] = {{"sphere", {50.0}, {1e6}, 117},
                        {"core-shell", {30.0, 50.0}, {6e5, 1e6}, 118},
                        {"box", {20.0, 30.0, 50.0}, {4e5, 6e5, 1e6}, 122}};
  for (const Case& c : cases)
    for (int32_t kind = 1; kind <= 3; ++kind) {
      const std::vector<double> dens = c.geometry == 118 ? std::vector<double>{0.5, 1.0}
                                                         : std::vector<double>(c.small.size(), 1.0);
      tintensity t = curverecord();
      t.n_shapes = 3;
      const tintensity small = run(body(c.small, dens, c.geometry, kind, 1.0), t, 0.985, 1.015);
      t.q_max = 0.5 * 5e-5;
      const tintensity large = run(body(c.large, dens, c.geometry, kind, 1.0), t, 0.985, 1.015);
      for (int32_t i = 1; i <= 50; ++i)
        EXPECT_NEAR(large.intensity3d(i, 1, 1), small.intensity3d(i, 1, 1), 1e-6 * small.intensity3d(1, 1, 1))
            << c.label << ", kind " << kind << ", point " << i;
    }
}

// The example's shell over a core of -3.629, 0.017 % from the density that
// cancels it, averaged from 0.9 to 1.1 (dispersion_radius: 10, n_std: 2):
// the midpoint rule over 100 steps with every body's textbook curve, worked
// with mpmath to 40 digits (tests/driver/reference_analytic_curve.py's
// averaged()). The curve peaks near 1.07e7 times I(0); within 1e-5 of that
// peak, the bound of the curves, at every q. Summed in single precision the
// sizes' rounding moved the core-to-shell ratio: 2.3e-4 of the peak off.
TEST(AnalyticBodies, SizeAverageNearAContrastMatch) {
  tintensity t = curverecord();
  t.n_shapes = 3;
  const tintensity r = run(body({30.0, 50.0}, {-3.629, 1.0}, 118, 1, 10.0), t, 0.9, 1.1);
  constexpr double kPeak = 1.07e7;
  const std::vector<Point> exact = {{0.01, 14044.2161983},
                                    {0.02, 210839.889117},
                                    {0.05, 4787355.73359},
                                    {0.10, 8442446.12302},
                                    {0.20, 551882.317129}};
  for (const Point& p : exact) EXPECT_NEAR(at(r, p.q), p.value, 1e-5 * kPeak) << "q = " << p.q;
}

TEST(AnalyticBodies, EveryOrientationColumnHoldsTheSameAverage) {
  tintensity t = curverecord();
  t.n_alpha = 3;
  t.n_beta = 2;
  t.alpha_step = 0.3;
  t.beta_step = 0.5;
  const tintensity r = run(body({20.0, 100.0}, {1.0, 1.0}, 120), t);
  ASSERT_EQ(r.intensity3d.extent(2), 3);
  ASSERT_EQ(r.intensity3d.extent(3), 2);
  for (int32_t b = 1; b <= 2; ++b)
    for (int32_t a = 1; a <= 3; ++a)
      for (int32_t i = 1; i <= 50; ++i) EXPECT_EQ(r.intensity3d(i, a, b), r.intensity3d(i, 1, 1)) << a << b << i;
  EXPECT_NEAR(at(r, 0.05), 4.559909e-01, 1e-5 * 4.559909e-01);
}

TEST(AnalyticBodies, CylinderAtEachOrientationOfModeSeven) {
  // Intensity mode 7 takes the body at each orientation of the grid: the
  // angles 0.3 and 0.8 between the cylinder's axis and q. The table holds one
  // column per angle; the textbook oriented cylinder is
  // [2 J1(q R sin a) / (q R sin a) sin(q H cos a / 2) / (q H cos a / 2)]^2.
  const inttest::InDir dir;
  const kvtest::ChildResult r = kvtest::run_child([] {
    tintensity t = curverecord();
    t.tip_debye = 7;
    t.n_alpha = 2;
    t.alpha_0 = 0.3;
    t.alpha_step = 0.5;
    t.alpha_end = 0.8;
    t.background_img = 1e-6;
    kit::ArrayR8 p = body({20.0, 100.0}, {1.0, 1.0}, 120);
    int32_t columns = 0;
    intensity::makeanaliticsimu(t, columns, p, 1.0, 1.0, kit::fixed("cyl", 50));
  });
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const auto table = inttest::lines(dir, "I-cyl.dat");
  ASSERT_EQ(table.size(), 52u);
  for (int32_t i : {2, 5, 10}) {
    const double q = i / 100.0;
    std::istringstream row(table[static_cast<size_t>(i + 1)]);
    double cq = 0.0, c1 = 0.0, c2 = 0.0;
    row >> cq >> c1 >> c2;
    const double angles[] = {0.3, 0.8};
    const double got[] = {c1, c2};
    for (int k = 0; k < 2; ++k) {
      const double u = q * 20.0 * std::sin(angles[k]);
      const double v = q * 100.0 * std::cos(angles[k]) / 2.0;
      const double f = 2.0 * std::cyl_bessel_j(1.0, u) / u * std::sin(v) / v;
      EXPECT_NEAR(got[k], f * f, 1e-5 * f * f) << "q " << q << " angle " << angles[k];
    }
  }
  EXPECT_FALSE(inttest::has(dir, "I-Image2D-cyllog.dat")) << "no point-to-point image in mode 7";
}

TEST(AnalyticBodies, BoxAtOneOrientation) {
  // Full edges 20/30/50 seen along the direction at 0.7 rad from the long
  // edge and 0.4 rad in the plane of the two others from the first edge.
  const double dims[] = {20.0, 30.0, 50.0};
  const double dens[] = {1.0, 1.0, 1.0};
  const Point points[] = {{0.02, 9.459424e-01}, {0.05, 7.006257e-01}, {0.10, 2.056803e-01}};
  for (int32_t mode : {7, 8})
    for (const Point& p : points) {
      const double f = intensity::formfactorvolanalitic(p.q, kit::View<const double>(dims, 3),
                                                        kit::View<const double>(dens, 3), 122, 3, mode, 0.7, 0.4);
      EXPECT_NEAR(f, p.value, 1e-5 * p.value) << "mode " << mode << " q " << p.q;
    }
}

TEST(AnalyticBodies, Thresholds) {
  // x = q r = 10 on either side of q = 0.005 (the single-precision 0.005 lies
  // just below the double one): the amplitude depends on x alone, so a
  // large sphere at small q takes the closed form.
  const double textbook = 3.0 * (std::sin(10.0) - 10.0 * std::cos(10.0)) / 1000.0;
  for (double q : {0.005, 0.004999999888241291, 0.004})
    EXPECT_NEAR(intensity::amplitudeanaliticsphere(q, 10.0 / q), textbook, 1e-6) << q;
}

TEST(AnalyticBodies, PointToPointImage) {
  // One q point: a 2 x 2 image, centre at pixel (1, 1). Row 1 holds y = 0,
  // row 2 y = 1; column 1 x = 0, column 2 x = 1. The radii 0, 1, 1 and
  // sqrt 2 give q = 1/2, 1, 1, 1. A sphere of radius 1 gives
  // P(1/2) = 0.9510583 and P(1) = 0.8163232 (logarithms -0.050 and -0.203).
  const inttest::InDir dir;
  tintensity t = curverecord();
  t.tip_debye = 8;
  t.n_points_profile = 1;
  kit::ArrayR8 params = body({1.0}, {1.0}, 117);
  int32_t columns = 0;
  intensity::makeanaliticsimu(t, columns, params, 1.0, 1.0, kit::fixed("img", 50));
  EXPECT_EQ(dir.dir().read("I-Image2D-img.dat"), "  0.951   0.816 \n  0.816   0.816 \n");
  EXPECT_EQ(dir.dir().read("I-Image2D-imglog.dat"), " -0.050  -0.203 \n -0.203  -0.203 \n");
  EXPECT_FALSE(inttest::has(dir, "I-img.dat"));
}

// The point-to-point image reaches past q_max: with one q point its corner
// pixel, sqrt 2 from the centre, takes q = (1 + 1) / 2 = 1, twice q_max: 0.5.
// A sphere whose q x R passes 3.40e38 there stops before the image is
// written, naming that q; one of 3e38 (q x R of 1.5e38 on the grid, 3e38 in
// the image) is drawn, every pixel a number.
TEST(AnalyticBodies, SizesPastTheImagesLargestQStop) {
  const auto imagerecord = [] {
    tintensity t = curverecord();
    t.tip_debye = 8;
    t.n_points_profile = 1;
    return t;
  };
  {
    const inttest::InDir dir;
    const kvtest::ChildResult r = kvtest::run_child([&] {
      tintensity t = imagerecord();
      kit::ArrayR8 p = body({5e38}, {1.0}, 117);
      int32_t columns = 0;
      intensity::makeanaliticsimu(t, columns, p, 1.0, 1.0, kit::fixed("img", 50));
    });
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("*** Name: R_expand: 5e+38 gives body 117 a q x R of 5.00e+38 at q = 1, the "
                         "point-to-point image's largest: its amplitude takes q x R in single precision"),
              std::string::npos)
        << r.out;
    EXPECT_FALSE(inttest::has(dir, "I-Image2D-img.dat"));
  }
  const inttest::InDir dir;
  tintensity t = imagerecord();
  kit::ArrayR8 p = body({3e38}, {1.0}, 117);
  int32_t columns = 0;
  intensity::makeanaliticsimu(t, columns, p, 1.0, 1.0, kit::fixed("img", 50));
  std::istringstream image(dir.dir().read("I-Image2D-img.dat"));
  int pixels = 0;
  for (std::string word; image >> word; ++pixels) EXPECT_TRUE(std::isfinite(std::stod(word))) << word;
  EXPECT_EQ(pixels, 4);
}

TEST(AnalyticBodies, OrientationRuleLimit) {
  // kOrientationRuleBound, 16, over the largest dimension: the cylinder's
  // 2R or H, the ellipsoid's longest axis, the box's longest edge; with a
  // size average the largest size. None where the curve is no orientation
  // average.
  struct Case {
    const char* label;
    kit::ArrayR8 params;
    int32_t mode, n_shapes;
    double inf, sup;
    std::optional<double> q;
  };
  const Case cases[] = {
      {"sphere", body({400.0}, {1.0}, 117), 5, 1, 1.0, 1.0, std::nullopt},
      {"sphere with one shell", body({30.0, 50.0}, {0.5, 1.0}, 118), 5, 1, 1.0, 1.0, std::nullopt},
      {"rod: its length", body({10.0, 400.0}, {1.0, 1.0}, 120), 5, 1, 1.0, 1.0, 16.0 / 400.0},
      {"disk: its diameter", body({50.0, 10.0}, {1.0, 1.0}, 120), 1, 1, 1.0, 1.0, 16.0 / 100.0},
      {"ellipsoid: twice its longest semi-axis", body({10.0, 200.0, 20.0}, {1.0, 1.0, 1.0}, 121), 5, 1, 1.0, 1.0,
       16.0 / 400.0},
      {"box: its longest edge", body({10.0, 20.0, 300.0}, {1.0, 1.0, 1.0}, 122), 5, 1, 1.0, 1.0, 16.0 / 300.0},
      {"box averaged over sizes to 1.15", body({300.0, 20.0, 10.0}, {1.0, 1.0, 1.0}, 122), 5, 3, 0.85, 1.15,
       16.0 / 345.0},
      {"box of one size beside a size range", body({300.0, 20.0, 10.0}, {1.0, 1.0, 1.0}, 122), 5, 1, 0.85, 1.15,
       16.0 / 300.0},
      {"rod at the orientations of mode 7", body({10.0, 400.0}, {1.0, 1.0}, 120), 7, 1, 1.0, 1.0, std::nullopt},
      {"box in the image of mode 8", body({10.0, 20.0, 300.0}, {1.0, 1.0, 1.0}, 122), 8, 1, 1.0, 1.0,
       std::nullopt},
  };
  for (const Case& c : cases) {
    tintensity t = curverecord();
    t.tip_debye = c.mode;
    t.n_shapes = c.n_shapes;
    const std::optional<double> q = intensity::orientationruleqlimit(t, c.params, c.inf, c.sup);
    ASSERT_EQ(q.has_value(), c.q.has_value()) << c.label;
    if (q) {
      EXPECT_NEAR(*q, *c.q, 1e-15) << c.label;
    }
  }
}

TEST(AnalyticBodies, BodiesTheFormFactorsDoNotKnowStop) {
  struct Case {
    const char* label;
    kit::ArrayR8 params;
    std::string key;
  };
  const Case cases[] = {
      {"kind 4", body({50.0}, {1.0}, 117, 4), "tip_poly:"},
      {"kind 0", body({50.0}, {1.0}, 117, 0), "tip_poly:"},
      {"geometry 116", body({50.0}, {1.0}, 116), "number:"},
      {"geometry 123", body({50.0, 60.0, 70.0}, {1.0, 1.0, 1.0}, 123), "number:"},
      {"118 with one dimension", body({50.0}, {1.0}, 118), "Geometries:"},
      {"122 with two dimensions", body({50.0, 20.0}, {1.0, 1.0}, 122), "Geometries:"},
      {"118 without contrast", body({30.0, 50.0}, {0.0, 0.0}, 118), "elec_dens:"},
      {"119 without contrast", body({20.0, 35.0, 50.0}, {0.0, 0.0, 0.0}, 119), "elec_dens:"},
      {"a sphere of density 0", body({50.0}, {0.0}, 117), "elec_dens:"},
      // Parts of 8000, 34875 and 82125 x 4/3 pi: the middle density
      // -90125 / 34875 = -2.58422939... cancels the others; to eight digits
      // the sum is 1.8e-9 of the sum of magnitudes, below 2^-23.
      {"119 at zero mean contrast", body({20.0, 35.0, 50.0}, {1.0, -2.5842294, 1.0}, 119), "elec_dens:"},
  };
  for (const Case& c : cases) {
    const inttest::InDir dir;
    const kvtest::ChildResult r = kvtest::run_child([&] {
      tintensity t = curverecord();
      kit::ArrayR8 p = c.params;
      int32_t columns = 0;
      intensity::makeanaliticsimu(t, columns, p, 1.0, 1.0, kit::fixed("bad", 50));
    });
    EXPECT_EQ(r.status, 1) << c.label;
    EXPECT_NE(r.out.find("******* ERROR: variable definition. *** Name: " + c.key), std::string::npos)
        << c.label << "\n"
        << r.out;
    EXPECT_EQ(r.err, drvtest::kBadVariableStop) << c.label;
    EXPECT_FALSE(inttest::has(dir, "I-bad.dat")) << c.label;
  }
}

}  // namespace
