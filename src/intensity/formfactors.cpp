#include "intensity/formfactors.hpp"

#include <math.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>

#include "angles/pi.hpp"
#include "geometry/constants.hpp"
#include "geometry/gauss.hpp"
#include "geometry/series.hpp"
#include "geometry/vector.hpp"
#include "random/bessel.hpp"

namespace intensity {

namespace {

constexpr float kQuarterTurn = static_cast<float>(math::kRightAngle);  // pi / 2, single
static_assert(static_cast<double>(kQuarterTurn) == math::kRightAngle);

// The kind weighting of the squared amplitude p of a body of unit density:
// p (rho V)^2, rho^2 p V, rho^2 p.
double weighted(double p, double rho, double volume, int32_t kind) {
  switch (kind) {
    case 1: return p * ((rho * volume) * (rho * volume));
    case 2: return ((rho * rho) * p) * volume;
    case 3: return (rho * rho) * p;
    default: return p;
  }
}

// The kind weighting of a normalised amplitude f: (V f)^2, f^2 V, f^2.
double weightednormalised(double f, double volume, int32_t kind) {
  switch (kind) {
    case 1: return (volume * f) * (volume * f);
    case 2: return (f * f) * volume;
    case 3: return f * f;
    default: return f;
  }
}

// sin(x) / x in double (the double sine keeps its relative precision down
// to the smallest x); 1 at x = 0.
double sinc(double x) { return x == 0.0 ? 1.0 : sin(x) / x; }

// A shell whose volume is less than this share of the sphere it closes is
// thin: the difference V_out A_out - V_in A_in of its two spheres cancels to
// V_out / (V_out - V_in), more than 8 times, and so multiplies the error of
// their single-precision amplitudes (up to 5e-7 each, near q r = 1) by more
// than 15, toward the curve's bound of 1e-5 for a hollow shell. Measured
// against the textbook curve up to q r_out = 100, a hollow shell of a share
// just above 1/8 strays that way by up to 5.1e-6 of I(0), one of 3 % (radii
// 10 and 10.1 A) by 1.1e-5 and one 1e-3 A thick at a radius of 1000 A by
// 0.24; the thin form holds every share below 1/8 to 1e-12.
constexpr double kThinShellShare = 1.0 / 8.0;

bool thinshell(double v_in, double v_out) { return v_out - v_in < kThinShellShare * v_out; }

// The decimal digits of a positive double as the shortest text that reads
// back as it: the value is digits x 10^exponent.
struct tdecimal {
  unsigned __int128 digits = 0;
  int32_t exponent = 0;
};

tdecimal shortestdecimal(double v) {
  std::array<char, 40> text{};
  const auto written = std::to_chars(text.data(), text.data() + text.size(), v, std::chars_format::scientific);
  tdecimal d;
  int32_t after_point = 0;
  bool point = false;
  const char* c = text.data();
  for (; c != written.ptr && *c != 'e'; ++c) {
    if (*c == '.') {
      point = true;
      continue;
    }
    d.digits = d.digits * 10 + static_cast<unsigned>(*c - '0');
    if (point) ++after_point;
  }
  int32_t power = 0;
  if (c != written.ptr) std::from_chars(c + 1 + (c[1] == '+' ? 1 : 0), written.ptr, power);
  d.exponent = power - after_point;
  return d;
}

// The thickness of the shell from r_in to r_out as their decimals give it:
// each radius is the double nearest the decimal written, so r_out - r_in,
// exact in double for a thin shell, still carries their rounding, up to an
// ulp of the radius: 1e-7 A of 999.9999999 to 1000 A only to 6e-7 of
// itself. Near a match that moves the sum of density x volume, and the
// curve, by far more (7 % where the parts cancel to 5e-6). The shortest
// decimals that read back as the radii are those written (any of up to 15
// digits), so their difference, worked exactly and rounded once, is the
// thickness as written. Digits that would not line up in 128 bits (radii
// apart by more than a thin shell allows) fall back to r_out - r_in.
double writtenthickness(double r_in, double r_out) {
  constexpr int32_t kMostShift = 20;  // 10^20 x 10^17 digits stay below 2^128
  tdecimal inner = shortestdecimal(r_in), outer = shortestdecimal(r_out);
  const int32_t common = std::min(inner.exponent, outer.exponent);
  if (inner.exponent - common > kMostShift || outer.exponent - common > kMostShift) return r_out - r_in;
  for (; inner.exponent > common; --inner.exponent) inner.digits *= 10;
  for (; outer.exponent > common; --outer.exponent) outer.digits *= 10;
  if (outer.digits <= inner.digits) return r_out - r_in;
  unsigned __int128 difference = outer.digits - inner.digits;
  std::array<char, 64> text{};
  size_t length = 0;
  for (; difference > 0; difference /= 10) text[length++] = static_cast<char>('0' + static_cast<int>(difference % 10));
  std::reverse(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length));
  text[length++] = 'e';
  const auto end = std::to_chars(text.data() + length, text.data() + text.size(), common).ptr;
  double thickness = r_out - r_in;
  std::from_chars(text.data(), end, thickness);
  return thickness;
}

// The part between r_in and r_out of a layered sphere, whose inner and
// outer spheres hold v_in and v_out: a thin shell (thinshell) takes its
// thickness as written and its own volume, 4/3 pi t (r_out^2 + r_out r_in +
// r_in^2), in which nothing cancels, however thin; any other shell
// v_out - v_in, which cancels to at most 8 times its rounding.
struct tshellpart {
  bool thin = false;
  double thickness = 0.0;
  double volume = 0.0;
};

tshellpart shellpart(double r_in, double r_out, double v_in, double v_out) {
  if (!thinshell(v_in, v_out)) return {false, r_out - r_in, v_out - v_in};
  const double t = writtenthickness(r_in, r_out);
  return {true, t, (t * ((r_out * r_out + r_out * r_in) + r_in * r_in)) * math::kSphereFactor};
}

// The amplitude of a thin shell from r_in, of thickness t, over its volume:
// the average of sin(q r) / (q r) over the shell, 1 at q = 0. With m the mean
// radius, M = q m and h = q t / 2, the integral of 3 r^2 sin(q r) / (q r)
// over the shell is
//   3 m^2 t sinc(M) sinc(h) + cos(M) (t^3 / 4) A(h),
// A the sphere's amplitude, and the shell's volume over 4 pi / 3 is
// 3 m^2 t + t^3 / 4. The second term is at most (t / m)^2 / 12 of the
// first, so nothing cancels, however thin the shell.
double thinshellaverage(double q, double r_in, double thickness) {
  const double mean = r_in + 0.5 * thickness;
  const double middle = 3.0 * (mean * mean) * thickness;
  const double ends = ((thickness * thickness) * thickness) / 4.0;
  const double half = 0.5 * thickness;
  const double qm = q * mean;
  const double sum = middle * (sinc(qm) * sinc(q * half)) + cos(qm) * ends * amplitudeanaliticsphere(q, half);
  return sum / (middle + ends);
}

// The scattering of the shell between r_in and r_out of unit density:
// V_out A_out - V_in A_in, or for a thin shell its own volume times its
// average amplitude.
double shellamplitude(double q, double r_in, double r_out, double v_in, double a_in) {
  const double v_out = math::volumesphere_r8(r_out);
  const tshellpart part = shellpart(r_in, r_out, v_in, v_out);
  if (part.thin) return part.volume * thinshellaverage(q, r_in, part.thickness);
  return v_out * amplitudeanaliticsphere(q, r_out) - v_in * a_in;
}

// 118 and 119: the amplitude of the layered sphere over its contrast sum.
double layeredsphere(double q, kit::View<const double> d, kit::View<const double> rho, int32_t geometry) {
  const double v1 = math::volumesphere_r8(d(1));
  const double a1 = amplitudeanaliticsphere(q, d(1));
  double numerator = rho(1) * (v1 * a1) + rho(2) * shellamplitude(q, d(1), d(2), v1, a1);
  if (geometry == 119) {
    const double v2 = math::volumesphere_r8(d(2));
    const double a2 = amplitudeanaliticsphere(q, d(2));
    numerator += rho(3) * shellamplitude(q, d(2), d(3), v2, a2);
  }
  return numerator / contrastsumanalitic(d, rho, geometry);
}

// The sinc factor of the box: the sine series when |v| < 0.005.
bool smallargument(float v) { return fabsf(v) < kSeriesQ; }

// A body of two orientation angles: the integrand at the orientation (beta
// the in-plane angle, alpha the polar angle) in modes 7 and 8, otherwise
// 2 / pi times its 10 x 10-point integral over one octant.
template <class F>
double octantaverage(F&& integrand, const std::array<float, 5>& p, bool oriented, double alpha, double beta) {
  const kit::View<const float> pv(p.data(), 5);
  if (oriented) return static_cast<double>(integrand(static_cast<float>(beta), static_cast<float>(alpha), pv));
  return kOctantFactor *
         static_cast<double>(math::qgaus2d(integrand, 0.0f, kQuarterTurn, 0.0f, kQuarterTurn, pv));
}

// The coefficients of the sphere amplitude's Taylor series in y = x^2,
// 3 (sin x - x cos x) / x^3 = sum over n >= 1 of (-1)^(n+1) 6n / (2n+1)! y^(n-1),
// for n = 1 .. 10: the reciprocals of (2n+1)! / 6n = 1, 10, 280, 15120, ...,
// each denominator exact in double.
constexpr std::array<double, 10> kSphereSeries = [] {
  constexpr std::array<double, 10> denominators = {
      1.0,         10.0,          280.0,           15120.0,            1330560.0,
      172972800.0, 31135104000.0, 7410154752000.0, 2252687044608000.0, 851515702861824000.0};
  std::array<double, 10> c{};
  for (size_t k = 0; k < c.size(); ++k) c[k] = (k % 2 == 0 ? 1.0 : -1.0) / denominators[k];
  return c;
}();

// The series by Horner's rule in x^2, from the highest term down.
double sphereamplitudeseries(double x) {
  const double y = x * x;
  double sum = 0.0;
  for (size_t k = kSphereSeries.size(); k-- > 0;) sum = kSphereSeries[k] + y * sum;
  return sum;
}

}  // namespace

int32_t dimensionsofbody(int32_t geometry) {
  switch (geometry) {
    case 117: return 1;
    case 118:
    case 120: return 2;
    case 119:
    case 121:
    case 122: return 3;
    default: return 0;
  }
}

double amplitudeanaliticsphere(double q, double r) {
  const double x = q * r;
  if (fabs(x) < kSphereSeriesEnd) return sphereamplitudeseries(x);
  const float xs = static_cast<float>(x);
  const double s = static_cast<double>(sinf(xs));
  const double c = static_cast<double>(cosf(xs));
  return (3.0 * (s - c * x)) / ((x * x) * x);
}

float amplitudeanaliticcylinder(float angle, kit::View<const float> params) {
  const float radius = params(1), length = params(2), q = params(3), flag = params(4);
  const float theta = fabsf(angle) < kAngleFloor ? kAngleFloor : angle;
  const float u = (radius * q) * sinf(theta);
  const float v = ((length * q) * cosf(theta)) / 2.0f;
  // 2 J1(u) / u = 1 - u^2 / 8 + ... is 1 in single precision below the
  // floor (the Bessel routine gives exactly 1 there while u is a normal
  // number); taken so, a u that single precision holds only as a subnormal
  // number, or as 0 (0 / 0), gives 1 as well.
  const float b = fabsf(u) < kAngleFloor ? 1.0f : (2.0f * nrecipesmath::bessj1_s(u)) / u;
  float p;
  if (fabsf(v) < kAngleFloor) {
    const double f = math::aproxsinc(v) * static_cast<double>(b);
    p = static_cast<float>(f * f);
  } else {
    const float f = (sinf(v) / v) * b;
    p = f * f;
  }
  if (flag == 1.0f) p = p * sinf(theta);
  return p;
}

float amplitudeanaliticellipsoid3(float s, float t, kit::View<const float> params) {
  const float a = params(1), b = params(2), c = params(3), q = params(4), flag = params(5);
  if (fabsf(s) < kAngleFloor) s = kAngleFloor;
  if (fabsf(t) < kAngleFloor) t = kAngleFloor;
  const float cz = c * cosf(t);
  const float as = a * sinf(s);
  const float bc = b * cosf(s);
  const float st = sinf(t);
  const float r2 = cz * cz + (as * as + bc * bc) * (st * st);
  const double amp = amplitudeanaliticsphere(static_cast<double>(q), sqrt(static_cast<double>(r2)));
  float p = static_cast<float>(amp * amp);
  if (flag == 1.0f) p = p * st;
  return p;
}

float amplitudeanaliticparallelepiped(float x, float y, kit::View<const float> params) {
  const float a = params(1), b = params(2), c = params(3), q = params(4), flag = params(5);
  const float sy = sinf(y);
  const float xa = ((q * a) * sy) * cosf(x);
  const float yb = ((q * b) * sy) * sinf(x);
  const float zc = (q * c) * cosf(y);
  const bool sx = smallargument(xa), syb = smallargument(yb), sz = smallargument(zc);
  float p;
  if (!sx && !syb && !sz) {
    const float f = ((sinf(xa) * sinf(yb)) * sinf(zc)) / ((xa * yb) * zc);
    p = f * f;
  } else {
    // The large arguments' sines (single, widened) and the small ones' series
    // in double, over the product of the large arguments (single, widened).
    double num;
    float den = 1.0f;
    if (!sx && !syb) {
      num = static_cast<double>(sinf(xa) * sinf(yb)) * math::aproxsinc(zc);
      den = xa * yb;
    } else {
      num = sx ? math::aproxsinc(xa) : static_cast<double>(sinf(xa));
      num *= syb ? math::aproxsinc(yb) : static_cast<double>(sinf(yb));
      num *= sz ? math::aproxsinc(zc) : static_cast<double>(sinf(zc));
      if (!sx) den = den * xa;
      if (!syb) den = den * yb;
      if (!sz) den = den * zc;
    }
    const double f = num / static_cast<double>(den);
    p = static_cast<float>(f * f);
  }
  if (flag == 1.0f) p = p * sy;
  return p;
}

namespace {

// The volume of the weighting in the precision of R, each step in the order
// of math::volumesphere_r8 and of the formulas below, so that double gives
// the run's bits.
template <class R>
R bodyvolume(kit::View<const double> d, int32_t geometry) {
  const auto x = [&d](int32_t i) { return static_cast<R>(d(i)); };
  const auto sphere = [](R r) { return ((r * r) * r) * static_cast<R>(math::kSphereFactor); };
  switch (geometry) {
    case 117: return sphere(x(1));
    case 118: return sphere(x(2)) - sphere(x(1));
    case 119: return (sphere(x(2)) - sphere(x(1))) + sphere(x(3));
    case 120: return ((x(1) * x(1)) * static_cast<R>(math::kPi)) * x(2);
    case 121: return ((x(2) * x(1)) * x(3)) * static_cast<R>(math::kSphereFactor);
    case 122: return (x(2) * x(1)) * x(3);
    default: return R(0);
  }
}

}  // namespace

double calculevolume(kit::View<const double> d, int32_t geometry) { return bodyvolume<double>(d, geometry); }

long double widevolume(kit::View<const double> d, int32_t geometry) { return bodyvolume<long double>(d, geometry); }

tforwardcontrast forwardcontrast(kit::View<const double> d, kit::View<const double> rho, int32_t geometry) {
  tforwardcontrast c;
  if (geometry != 118 && geometry != 119) {
    const double v = calculevolume(d, geometry);
    c.sum = rho(1) * v;
    c.magnitude = fabs(rho(1)) * v;
    return c;
  }
  // The core, then each shell, as the curve takes its volume at q = 0.
  double inner = 0.0;
  for (int32_t i = 1; i <= dimensionsofbody(geometry); ++i) {
    const double outer = math::volumesphere_r8(d(i));
    const double part = i == 1 ? outer : shellpart(d(i - 1), d(i), inner, outer).volume;
    c.sum += rho(i) * part;
    c.magnitude += fabs(rho(i)) * part;
    inner = outer;
  }
  return c;
}

bool zerotorounding(const tforwardcontrast& contrast) {
  return fabs(contrast.sum) <= kContrastRounding * contrast.magnitude;
}

double contrastsumanalitic(kit::View<const double> d, kit::View<const double> rho, int32_t geometry) {
  if (geometry != 118 && geometry != 119) return 1.0;
  return forwardcontrast(d, rho, geometry).sum;
}

double largestdimension(kit::View<const double> d, int32_t geometry) {
  switch (geometry) {
    case 120: return fmax(2.0 * d(1), d(2));
    case 121: return 2.0 * fmax(fmax(d(1), d(2)), d(3));
    case 122: return fmax(fmax(d(1), d(2)), d(3));
    default: return 0.0;
  }
}

double formfactorvolanalitic(double q, kit::View<const double> d, kit::View<const double> rho, int32_t geometry,
                             int32_t kind, int32_t mode, double alpha, double beta) {
  const bool oriented = mode == 7 || mode == 8;
  const float flag = oriented ? 0.0f : 1.0f;
  const float qs = static_cast<float>(q);
  switch (geometry) {
    case 117: {
      const double a = amplitudeanaliticsphere(q, d(1));
      const double v = calculevolume(d, 117);
      switch (kind) {
        case 1: return ((v * rho(1)) * a) * ((v * rho(1)) * a);
        case 2: return ((rho(1) * a) * (rho(1) * a)) * v;
        case 3: return (rho(1) * a) * (rho(1) * a);
        default: return a;
      }
    }
    case 118:
    case 119:
      return weightednormalised(layeredsphere(q, d, rho, geometry), calculevolume(d, geometry), kind);
    case 120: {
      const std::array<float, 4> p{static_cast<float>(d(1)), static_cast<float>(d(2)), qs, flag};
      const kit::View<const float> pv(p.data(), 4);
      const float s = oriented ? amplitudeanaliticcylinder(static_cast<float>(alpha), pv)
                               : math::qgaus1d(amplitudeanaliticcylinder, 0.0f, kQuarterTurn, pv);
      return weighted(static_cast<double>(s), rho(1), calculevolume(d, 120), kind);
    }
    case 121: {
      const std::array<float, 5> p{static_cast<float>(d(1)), static_cast<float>(d(2)), static_cast<float>(d(3)), qs,
                                   flag};
      const double s = octantaverage(amplitudeanaliticellipsoid3, p, oriented, alpha, beta);
      return weighted(s, rho(1), calculevolume(d, 121), kind);
    }
    case 122: {
      const std::array<float, 5> p{static_cast<float>(d(1) / 2.0), static_cast<float>(d(2) / 2.0),
                                   static_cast<float>(d(3) / 2.0), qs, flag};
      const double s = octantaverage(amplitudeanaliticparallelepiped, p, oriented, alpha, beta);
      return weighted(s, rho(1), calculevolume(d, 122), kind);
    }
    default: return 0.0;
  }
}

}  // namespace intensity
