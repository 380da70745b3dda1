#pragma once
// Form factors of the analytic bodies and their volumes.
//
// The bodies are known by their geometry number:
//   117 sphere                  R                 rho1
//   118 sphere with one shell   R1 < R2           rho1 (core), rho2 (shell)
//   119 sphere with two shells  R1 < R2 < R3      rho1, rho2, rho3
//   120 cylinder                R, full length H  rho1
//   121 tri-axial ellipsoid     semi-axes a, b, c rho1
//   122 rectangular box         full edges A, B, C rho1
// The polydispersity kind weights the form factor by the square of the
// volume (1), by the volume (2) or not at all (3).
//
// Much of the arithmetic is single precision on purpose: each step is done
// in the precision written beside it, the thresholds are single-precision
// values and pi is the single-precision value. Where single precision would
// cancel (the sphere's amplitude at small q R) the step is done in double.
// The shelled spheres are normalised by their contrast sum, so their
// amplitude is 1 at q = 0 and changes continuously with the densities; a
// shell thin beside its radius is summed as its own volume, from its
// thickness as its radii were written, times its average of
// sin(q r) / (q r), where the difference of its two spheres would cancel.
//
// The quadrature integrands take a single-precision abscissa (two for the
// two-dimensional rule) and a single-precision parameter vector, laid out as
// written beside each. Nothing here allocates, keeps state or reports: every
// routine may run on several threads at once.
#include <cstdint>
#include <limits>

#include "runtime/array.hpp"

namespace intensity {

// The thresholds of the box's sinc series and small angles.
inline constexpr float kSeriesQ = 0.005f;
inline constexpr float kAngleFloor = 5e-5f;
// The factor of the averages over one octant of orientations: 2 over the
// single-precision pi, formed in double.
inline constexpr double kOctantFactor = 0.6366197546520227;

// The first and last geometry numbers of the analytic bodies.
inline constexpr int32_t kFirstBody = 117;
inline constexpr int32_t kLastBody = 122;

// How many dimensions (and densities) a geometry reads: 1, 2, 3, 2, 3, 3 for
// 117 to 122; 0 for any other number.
int32_t dimensionsofbody(int32_t geometry);

// The argument x = q r below which the sphere's amplitude is its Taylor
// series in double precision. The closed form subtracts x cos x from sin x,
// which agree to a part x^2 / 3 of either, so single-precision sine and
// cosine leave it a relative error of about 2.5e-7 / x^2: 0.3 % at x = 0.01,
// 4e-7 at x = 1, near the 1e-7 to 4e-7 it keeps at larger x (away from the
// amplitude's zeros). The ten terms of the series (to x^18) are within 3e-21
// of the amplitude for x <= 1.
inline constexpr double kSphereSeriesEnd = 1.0;

// 3 (sin x - x cos x) / x^3 with x = q r, 1 at x = 0: below
// kSphereSeriesEnd the series 1 - x^2/10 + x^4/280 - ... in double; from it
// on the single-precision sine and cosine of x rounded to single precision,
// the rest in double. A sphere bead's amplitude (beadamplitude) is this one.
double amplitudeanaliticsphere(double q, double r);

// Cylinder integrand at the angle theta between axis and q; params
// (R, H, q, flag). flag 1 multiplies by sin theta (orientation average).
// Its 2 J1(u) / u, u = q R sin theta, is 1 for |u| below kAngleFloor.
float amplitudeanaliticcylinder(float angle, kit::View<const float> params);
// Ellipsoid integrand: s the angle in the plane of the a and b axes from the
// b axis, t the angle from the c axis; params (a, b, c, q, flag). flag 1
// multiplies by sin t.
float amplitudeanaliticellipsoid3(float s, float t, kit::View<const float> params);
// Box integrand: x the angle in the plane of the A and B edges from the A
// edge, y the angle from the C edge; params (A/2, B/2, C/2, q, flag). flag 1
// multiplies by sin y.
float amplitudeanaliticparallelepiped(float x, float y, kit::View<const float> params);

// The volume of the weighting, in double: 117 Vs(R); 118 Vs(R2) - Vs(R1);
// 119 (Vs(R2) - Vs(R1)) + Vs(R3); 120 R^2 pi H; 121 b a c 4 pi / 3;
// 122 B A C. Any other geometry: 0.
double calculevolume(kit::View<const double> dimensions, int32_t geometry);
// The same volume in long double, whose range holds it for any dimensions a
// double holds (4/3 pi (1e-300)^3, which a double takes for 0, included):
// the figure a message gives where the double's is no number.
long double widevolume(kit::View<const double> dimensions, int32_t geometry);

// A body at q = 0, where its amplitude is the sum over its parts of density
// x part volume. The parts of a shelled sphere are its core (V1) and each
// shell (V2 - V1, V3 - V2; a thin shell's own volume, as its amplitude takes
// it); the other bodies are one part of the volume calculevolume gives.
// `sum` is that signed sum (the body's amplitude at q = 0, so its intensity
// there is sum^2), `magnitude` the sum of |density| x part volume.
struct tforwardcontrast {
  double sum = 0.0;
  double magnitude = 0.0;
};
tforwardcontrast forwardcontrast(kit::View<const double> dimensions, kit::View<const double> dens_elec,
                                 int32_t geometry);

// The curve is the body's intensity divided by its intensity at q = 0. Its
// amplitudes are single-precision values, so a sum of the parts within one
// single-precision step (2^-23, the machine epsilon of float) of their
// magnitude cannot be told from 0: the intensity at q = 0 is then zero to
// rounding, sum^2 <= (kContrastRounding x magnitude)^2, and the curve means
// nothing. A body of no density at all (0 within 0) is one of them.
inline constexpr double kContrastRounding = std::numeric_limits<float>::epsilon();
bool zerotorounding(const tforwardcontrast& contrast);

// The contrast sum of a shelled sphere, the denominator of its normalised
// amplitude: forwardcontrast's sum, rho1 V1 + rho2 (V2 - V1) for 118, plus
// rho3 (V3 - V2) for 119. 1 for every other geometry.
double contrastsumanalitic(kit::View<const double> dimensions, kit::View<const double> dens_elec, int32_t geometry);

// The largest dimension of a body that is averaged over orientations: the
// cylinder's diameter 2R or its length H, the ellipsoid's longest axis
// (twice its longest semi-axis), the box's longest edge. 0 for the spheres,
// which need no orientation average, and any other geometry.
double largestdimension(kit::View<const double> dimensions, int32_t geometry);

// The 10-point Gauss-Legendre rule of the orientation averages (cylinder,
// ellipsoid, box) stays within 1 % of the exact average while q x the
// largest dimension is at most this. Measured against adaptive quadrature
// over cylinders, ellipsoids and boxes of many aspect ratios: the cube is
// the worst, off by 1 % from 17.0 on (cylinders from 17.7, ellipsoids from
// 28); 16 leaves room for the shapes between those measured.
inline constexpr double kOrientationRuleBound = 16.0;

// The polydispersity kind that weighs a body by no power of its volume: its
// form factor is then the curve of one size, which a size average weighs.
inline constexpr int32_t kUnweightedKind = 3;

// The weighted form factor at q. mode 7 and 8 take the cylinder, ellipsoid
// and box at the orientation (alpha, beta); every other mode averages them
// over all orientations. The densities are read only. A geometry outside
// 117 to 122 gives 0; a kind outside 1 to 3 gives the body's value before
// its weighting. Kind 3 weighs by no volume: the curve of the body, 1 at
// q = 0, for densities of magnitude 1 (as the run normalises one density).
double formfactorvolanalitic(double q, kit::View<const double> dimensions, kit::View<const double> dens_elec,
                             int32_t geometry, int32_t kind, int32_t mode, double alpha = 0.0, double beta = 0.0);

}  // namespace intensity
