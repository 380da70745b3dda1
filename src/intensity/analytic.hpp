#pragma once
// The small-angle intensity of one analytic body from its form factor: the
// curve over the q grid (written as "I-<base>.dat") or, in intensity mode 8,
// the point-to-point detector image ("I-Image2D-<base>log.dat" and
// "I-Image2D-<base>.dat").
//
// The parameter vector of a body holds np = 2n + 4 values: n dimensions, n
// densities, the dispersion in percent, a slot no step reads, the
// polydispersity kind and the geometry number.
//
// One size (n_shapes 1, or an empty size range inf = sup): I = F / W with
// W = V^2, V or 1 for kinds 1, 2 and 3, so I = rho^2 P whatever the kind.
// A size average (inf < sup): the midpoint rule with kSizeSteps intervals
// over [inf, sup] (sizerule) of the curves of the body scaled by each
// factor, weighed by the kind's power of its volume times the Gaussian of
// the factor, over the sum of the weights; all in double. The stored value
// is background + scale_factor I.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "intensity/bodysizes.hpp"
#include "intensity/tintensity.hpp"
#include "runtime/array.hpp"

namespace intensity {

// Whether the curve of a body is averaged over its sizes, the factors inf
// to sup of its size: with more than one size (n_shapes) and a range of
// factors.
bool averagesoversizes(const tintensity& t, double inf, double sup);

// Intervals of the midpoint rule over the size factor.
inline constexpr int32_t kSizeSteps = 100;

// The rule of a size average over the factors inf to sup: the midpoints
// x_i = inf + (i - 1/2)(sup - inf) / kSizeSteps, each weighed by V(x)^2,
// V(x) or 1 (kind 1, 2, 3; any other as 3) times the Gaussian of x, mean 1
// and standard deviation sigma = dispersion / 200 (dispersion in percent).
// The weights only set ratios: V(x) = x^3 V(1), so each is
// x^(3p) exp(-(x - 1)^2 / (2 sigma^2)), p = 2, 1, 0, over the largest of
// them (taken by their logarithms), which is 1. So no
// weight overflows, whatever the body's volume, and they never all fall to
// 0, however many standard deviations the rule spans.
struct tsizerule {
  std::array<double, kSizeSteps> factors{}, weights{};
  double total = 0.0;  // the sum of the weights
};
tsizerule sizerule(double inf, double sup, double dispersion, int32_t kind);

// The stop text of a body whose intensity at q = 0 is zero to rounding
// (zerotorounding): "elec_dens:" with the densities (n values, each as
// written in `density_words` where it gives one, kit::fmt::as_written, else
// in shortest round-trip form), the body, the two sums of forwardcontrast
// and why. "" for a body the curve can be divided for.
// A volume of no number, or of 0 where the densities are not all 0, is no
// contrast of theirs: "" then, and bodysizerefusal names the volume.
std::string zerocontrastrefusal(kit::View<const double> dimensions, kit::View<const double> dens_elec,
                                int32_t geometry, const std::vector<std::string>& density_words = {});

// The q from which the curve, an orientation average by the 10-point rule,
// may be off by more than 1 %: kOrientationRuleBound over the body's largest
// dimension, taken at the largest size factor sup when the curve is
// averaged over sizes. None when the curve is no orientation average (the
// spheres; intensity modes 7 and 8, which take one orientation).
std::optional<double> orientationruleqlimit(const tintensity& t, const kit::ArrayR8& parameters, double inf,
                                            double sup);

// The files makeanaliticsimu writes under the base name `title`: the
// point-to-point image's two files in mode 8, else the table "I-<base>.dat"
// and, in mode 7, the detector images (imagefiles).
std::vector<std::string> analyticsimufiles(const tintensity& in_intensity, std::string_view title);

// Checks the body (a kind outside 1 to 3: "tip_poly:"; a geometry outside
// 117 to 122: "number:"; fewer dimensions than the geometry reads:
// "Geometries:"; sizes the curve cannot be computed at over its reach, the
// dispersion and n_std: of the record: bodysizerefusal; an intensity at
// q = 0 that is zero to rounding: zerocontrastrefusal; each a code-4 stop),
// then the q grid and the zeroed intensity array;
// size_mt2_i is the number of azimuth columns. Mode 8 makes the image, every
// other mode the curve.
void makeanaliticsimu(tintensity& in_intensity, int32_t& size_mt2_i, kit::ArrayR8& parameters, double inf,
                      double sup, std::string_view title);

// The curve: every orientation (alpha, beta) of the record's grid at every q
// into intensity3d, then the table "I-<base>.dat" and, in mode 7, the 2D
// images "I-Image2D-<base>...". Outside modes 7 and 8 the body is averaged
// over orientations, so the curve is computed once and copied into every
// column.
void makeanaliticsimucurve(tintensity& in_intensity, kit::ArrayR8& parameters, double inf, double sup,
                           std::string_view in_title);

// The point-to-point image: N = 2 n_points_profile pixels a side (formed in
// single precision), centred on pixel c0 = N / 2.
struct tpointimage {
  int32_t n = 0, c0 = 0;
};
tpointimage pointimage(const tintensity& t);
// The q of the pixel of column i and row j, which sits at (i - c0, j - c0):
// (trunc(r) + 1) / N for its distance r from the centre. The corner pixel
// (N, N) lies farthest and takes the largest q.
double pointimageq(const tpointimage& image, int32_t i, int32_t j);

// The point-to-point image: each pixel takes the azimuth of its point and
// its q (pointimageq), with the plane angle 0. Written as the natural logarithm
// ("I-Image2D-<base>log.dat") and as values ("I-Image2D-<base>.dat"), F7.3
// and a blank per value, one image row per line.
void makeanaliticsimupoin2point(tintensity& in_intensity, kit::ArrayR8& parameters, double inf, double sup,
                                std::string_view title);

}  // namespace intensity
