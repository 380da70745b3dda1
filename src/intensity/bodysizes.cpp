#include "intensity/bodysizes.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include "geometry/constants.hpp"
#include "geometry/vector.hpp"
#include "intensity/analytic.hpp"
#include "intensity/formfactors.hpp"
#include "intensity/grids.hpp"
#include "runtime/format.hpp"

namespace intensity {

namespace {

using flimits = std::numeric_limits<float>;
using dlimits = std::numeric_limits<double>;

// The single-precision steps that lead to a product (the dimension and q
// each rounded to single precision, the size factor summed step by step
// over the 100 intervals of the average) may carry it up by some 100
// roundings of 2^-24: a single-precision bound is taken 2^-16 below the
// largest float.
constexpr long double kSingleHeadroom = 1.0L - 0x1p-16L;
constexpr long double kLargestSingle = static_cast<long double>(flimits::max()) * kSingleHeadroom;

bool layered(int32_t geometry) { return geometry == 118 || geometry == 119; }

// " a, b": the values after a key, in shortest round-trip form.
std::string listed(kit::View<const double> values) {
  std::string text;
  for (int32_t i = 1; i <= values.length(); ++i) text += (i == 1 ? " " : ", ") + kit::fmt::shortest(values(i));
  return text;
}

// "R_expand: a, b give body N".
std::string bodysizes(kit::View<const double> dims, int32_t geometry) {
  return "R_expand:" + listed(dims) + (dims.length() == 1 ? " gives body " : " give body ") + std::to_string(geometry);
}

// What holds when the dimensions are scaled by `scale`: "the largest
// R_expand: that holds is 6.8e+38" for one dimension, "R_expand: holds up
// to 0.575 times these" for several; the figure cut toward the side that
// holds (down for a largest, up for a smallest).
std::string holdingsizes(kit::View<const double> dims, long double scale, bool largest) {
  namespace f = kit::fmt;
  if (dims.length() == 1)
    return std::string("the ") + (largest ? "largest" : "smallest") + " R_expand: that holds is " +
           f::decimal_toward(static_cast<double>(dims(1) * scale), 3, !largest);
  return std::string("R_expand: holds ") + (largest ? "up to " : "from ") +
         f::decimal_toward(static_cast<double>(scale), 3, !largest) + " times these" + (largest ? "" : " on");
}

// ", 1.1e+39 A at the largest size factor, 1.1, of its size average" after a
// dimension or product, when the curve is averaged over sizes.
std::string atlargestfactor(const tcurvereach& reach, long double largest_value, const std::string& unit) {
  if (!reach.averaged) return "";
  return ", " + threedigits(largest_value) + unit + " at the largest size factor, " +
         kit::fmt::shortest(reach.largest) + ", of its size average";
}

// The power of the volume by which the curve of a body is divided, as
// tip_poly: weighs it (1 its square, 2 the volume itself, 3 none), and the
// words that say so. A shelled sphere's amplitude is divided by its sum of
// density x volume whatever the weighting: it needs at least the volume
// (`shelled`).
struct tvolumeweight {
  int32_t power = 0;
  std::string what;
};

tvolumeweight volumeweight(int32_t kind, bool shelled) {
  const std::string poly = " (tip_poly: " + std::to_string(kind) + ")";
  if (kind == 1) return {2, "the square of its volume" + poly};
  if (kind == 2) return {1, "its volume" + poly};
  if (shelled) return {1, "its sum of density x volume"};
  return {0, ""};
}

// The volumes whose `power` (1 or 2) a floating type of limits L holds as a
// normal number: from the power-th root of its smallest to that of its
// largest.
struct tvolumerange {
  long double lowest = 0.0L, highest = 0.0L;
  bool holds(long double volume) const { return volume >= lowest && volume <= highest; }
  std::string text() const { return threedigits(lowest) + " to " + threedigits(highest) + " A^3 only"; }
};

template <class L>
tvolumerange volumerange(int32_t power) {
  const long double root = 1.0L / static_cast<long double>(power);
  return {std::pow(static_cast<long double>(L::min()), root), std::pow(static_cast<long double>(L::max()), root)};
}

// One size: the curve is the weighted form factor over the power of the
// volume, in double. The power must be a normal double; so must the form
// factor, the squared amplitude times the power of the volume tip_poly:
// names, where a shelled sphere's amplitude may reach `peak` times its value
// at q = 0. The volume's true value is given where the double's is 0 or
// infinite.
std::string volumerefusal(kit::View<const double> dims, int32_t geometry, int32_t kind, double peak) {
  const tvolumeweight divisor = volumeweight(kind, layered(geometry));
  if (divisor.power == 0) return "";
  tvolumerange range = volumerange<dlimits>(divisor.power);
  std::string product;
  const int32_t product_power = volumeweight(kind, false).power;
  const long double peak_squared = static_cast<long double>(peak) * peak;
  if (product_power > 0 && peak_squared > 1.0L) {
    const long double highest = std::pow(static_cast<long double>(dlimits::max()) / peak_squared, 1.0L / product_power);
    if (highest < range.highest) {
      range.highest = highest;
      product = " after its squared amplitude, which the opposite densities of its parts let reach " +
                threedigits(peak_squared) + " times its value at q = 0, was multiplied by it";
    }
  }
  const long double volume = widevolume(dims, geometry);
  if (range.holds(volume)) return "";
  return bodysizes(dims, geometry) + " a volume of " + threedigits(volume) + " A^3: its curve is divided by " +
         divisor.what + product + ", which double precision holds for a volume from " + range.text();
}

// The orientation average of the cylinder, the ellipsoid and the box, and
// the size average of every body, take the dimensions in single precision,
// each a normal float, up to the largest size factor of an average.
std::string singledimensionrefusal(kit::View<const double> dims, int32_t geometry, const tcurvereach& reach) {
  if (!reach.averaged && geometry < 120) return "";
  for (int32_t i = 1; i <= dims.length(); ++i) {
    const long double largest = static_cast<long double>(dims(i)) * (reach.averaged ? reach.largest : 1.0);
    const long double most = reach.averaged ? kLargestSingle : static_cast<long double>(flimits::max());
    if (dims(i) >= static_cast<double>(flimits::min()) && largest <= most) continue;
    return bodysizes(dims, geometry) + " a dimension of " + kit::fmt::as_written("", dims(i)) + " A" +
           (dims(i) >= static_cast<double>(flimits::min()) ? atlargestfactor(reach, largest, " A") : "") + ": its " +
           (reach.averaged ? "size" : "orientation") +
           " average works in single precision, which holds a dimension from " + threedigits(flimits::min()) + " to " +
           threedigits(flimits::max()) + " A only";
  }
  return "";
}

// A size average is summed in single precision over its size factors: a
// span that single precision holds as the one factor 1 sums nothing, and
// the average would be 0 / 0. 1 - e rounds below 1 from e above 2^-25 on
// (1 + e above it only from 2^-24), so n_std x dispersion_radius / 200 must
// pass 2^-25.
std::string spanrefusal(const tcurvereach& reach) {
  if (!reach.averaged || static_cast<float>(reach.smallest) != static_cast<float>(reach.largest)) return "";
  namespace f = kit::fmt;
  constexpr double kLeastSpan = 200.0 * 0x1p-25;  // dispersion_radius x n_std, in percent
  return "dispersion_radius: " + f::shortest(reach.dispersion) + " and n_std: " + std::to_string(reach.n_std) +
         " span the size factors " + f::shortest(reach.smallest) + " to " + f::shortest(reach.largest) +
         ", which the size average, summed in single precision, takes as the one factor 1, so it would be 0 / 0: "
         "it holds for dispersion_radius: x n_std: of " +
         f::decimal_toward(kLeastSpan, 3, true) + " or more";
}

// The products of q and a dimension that a body forms in single precision:
// q x R for the sine and cosine of a sphere's amplitude (the outer radius of
// a shelled one), q x radius and q x length in the cylinder's average, q x
// half edge in the box's. The ellipsoid forms q x axis in double.
struct tsingleproduct {
  double dimension = 0.0;      // the largest dimension, of which it is formed
  double factor = 1.0;         // 1/2 for a half edge
  std::string what;            // the product, "q x R"
  std::string where;           // which dimension it is formed of, where the body has several
  std::string step;            // the step that takes it
  std::string dimension_name;  // how the largest that holds is named
};

tsingleproduct singleproduct(kit::View<const double> dims, int32_t geometry) {
  double largest = 0.0;
  for (int32_t i = 1; i <= dims.length(); ++i) largest = std::max(largest, dims(i));
  const std::string sphere = "its amplitude takes q x R in single precision for its sine and cosine";
  switch (geometry) {
    case 117:
      return {largest, 1.0, "q x R", "", sphere, "R_expand:"};
    case 118:
    case 119:
      return {largest, 1.0, "q x R", "its outer radius", sphere, "outer radius"};
    case 120:
      return {largest,
              1.0,
              "q x dimension",
              "its largest dimension",
              "its orientation average forms q x radius and q x length in single precision",
              "dimension"};
    case 122:
      return {largest,
              0.5,
              "q x half edge",
              "its longest edge",
              "its orientation average forms q x half edge in single precision",
              "edge"};
    default:
      return {};
  }
}

std::string qproductrefusal(kit::View<const double> dims, int32_t geometry, const tcurvereach& reach) {
  const tsingleproduct p = singleproduct(dims, geometry);
  if (p.what.empty() || !(reach.q > 0.0)) return "";
  const long double per_dimension =
      static_cast<long double>(reach.q) * p.factor * (reach.averaged ? reach.largest : 1.0);
  const long double product = per_dimension * p.dimension;
  if (product <= kLargestSingle) return "";
  const double holds = static_cast<double>(kLargestSingle / per_dimension);
  std::string text = bodysizes(dims, geometry) + " a " + p.what + " of " + threedigits(product) + " at " + reach.q_text;
  if (!p.where.empty()) text += ", at " + p.where;
  if (reach.averaged)
    text += ", at the largest size factor, " + kit::fmt::shortest(reach.largest) + ", of its size average";
  return text + ": " + p.step + ", which holds it up to " + threedigits(flimits::max()) + " only; the largest " +
         p.dimension_name + " that holds at that q is " + kit::fmt::decimal_toward(holds, 3, false) +
         (p.dimension_name == "R_expand:" ? "" : " A");
}

// The ellipsoid squares its semi-axes in single precision, whatever q.
std::string semiaxisrefusal(kit::View<const double> dims, int32_t geometry, const tcurvereach& reach) {
  if (geometry != 121) return "";
  const long double factor = reach.averaged ? reach.largest : 1.0;
  const long double most = std::sqrt(kLargestSingle) / factor;
  for (int32_t i = 1; i <= dims.length(); ++i) {
    if (dims(i) <= most) continue;
    return bodysizes(dims, geometry) + " a semi-axis of " + kit::fmt::as_written("", dims(i)) + " A" +
           atlargestfactor(reach, dims(i) * factor, " A") +
           ": its orientation average squares each semi-axis in single precision, which holds a semi-axis up to " +
           threedigits(std::sqrt(static_cast<long double>(flimits::max()))) + " A only, at " + reach.q_text +
           " as at any other; the largest semi-axis that holds is " +
           kit::fmt::decimal_toward(static_cast<double>(most), 3, false) + " A";
  }
  return "";
}

// The Gaussian of the size factor x, mean 1 and standard deviation sigma.
long double gaussian(long double x, long double sigma) {
  const long double d = x - 1.0L;
  return std::exp(-(d * d) / (2.0L * sigma * sigma)) / (sigma * static_cast<long double>(math::kSqrt2Pi));
}

// The largest the amplitude of a body can reach over its value at q = 0:
// the sum of |density| x volume over its parts over the sum of density x
// volume (forwardcontrast), above 1 for a shelled sphere whose densities
// differ in sign, 1 for every other body; 1 too where that sum is no number
// or zero to rounding, which zerocontrastrefusal names.
double amplitudepeak(kit::View<const double> dims, kit::View<const double> dens, int32_t geometry) {
  if (!layered(geometry)) return 1.0;
  const tforwardcontrast c = forwardcontrast(dims, dens, geometry);
  if (!std::isfinite(c.magnitude) || !std::isfinite(c.sum) || zerotorounding(c)) return 1.0;
  return c.magnitude / std::fabs(c.sum);
}

// The contrast of a shelled sphere as its size average computes it. Each
// size's dimensions and densities are single-precision numbers: a density
// is rounded once, a dimension twice (to single precision, and its product
// with the size factor), so a sphere's volume may move by 6 x 2^-24 of
// itself and the sum S of density x part volume by up to
//   E = 2^-24 x the sum over the parts of |density| (part volume
//       + 6 (the volumes of the two spheres that bound it)),
// the same share of S at every size factor. A sum within E of 0 may be 0 at
// some size, and the average 0 / 0; beyond it, the amplitude over its value
// at q = 0 is at most (M + E) / (|S| - E), M the sum of |density| x part
// volume.
struct taveragedcontrast {
  tforwardcontrast exact;
  double rounding = 0.0;  // E
  bool known() const { return std::fabs(exact.sum) > rounding; }
  double peak() const { return (exact.magnitude + rounding) / (std::fabs(exact.sum) - rounding); }
};

taveragedcontrast averagedcontrast(kit::View<const double> dims, kit::View<const double> dens, int32_t geometry) {
  constexpr double kSingleStep = 0x1p-24;   // one single-precision rounding
  constexpr double kVolumeRoundings = 6.0;  // of a radius rounded twice, cubed
  taveragedcontrast c{forwardcontrast(dims, dens, geometry)};
  double inner = 0.0;
  for (int32_t i = 1; i <= dimensionsofbody(geometry); ++i) {
    const double outer = math::volumesphere_r8(dims(i));
    c.rounding += std::fabs(dens(i)) * ((outer - inner) + kVolumeRoundings * (outer + inner));
    inner = outer;
  }
  c.rounding *= kSingleStep;
  return c;
}

// "elec_dens: a, b with R_expand: c, d give body N".
std::string bodydensities(kit::View<const double> dims, kit::View<const double> dens, int32_t geometry) {
  return "elec_dens:" + listed(dens) + " with R_expand:" + listed(dims) + " give body " + std::to_string(geometry);
}

std::string averagedcontrastrefusal(kit::View<const double> dims, kit::View<const double> dens, int32_t geometry,
                                    const tcurvereach& reach) {
  if (!reach.averaged || !layered(geometry)) return "";
  const taveragedcontrast c = averagedcontrast(dims, dens, geometry);
  if (c.known() || !std::isfinite(c.rounding)) return "";
  return bodydensities(dims, dens, geometry) + " a sum over its parts of density x volume, " +
         threedigits(c.exact.sum) +
         ", that its size average cannot tell from 0: each size's dimensions and densities are single-precision "
         "numbers, whose rounding moves that sum by up to " +
         threedigits(c.rounding) +
         " (2^-24 x the sum over the parts of |density| x (part volume + 6 x the volumes of the two spheres that "
         "bound it)), so the intensity at q = 0, by which the curve is divided, may be zero";
}

// The peak of the amplitude (amplitudepeak) of a body as the curve computes
// it: of its single-precision sizes in a size average.
double curvepeak(kit::View<const double> dims, kit::View<const double> dens, int32_t geometry,
                 const tcurvereach& reach) {
  if (!reach.averaged || !layered(geometry)) return amplitudepeak(dims, dens, geometry);
  const taveragedcontrast c = averagedcontrast(dims, dens, geometry);
  return c.known() ? c.peak() : 1.0;
}

// A size average weighs each size, the dimensions times a factor x, by the
// power p of its volume that tip_poly: names (none for tip_poly: 3) times
// the Gaussian of x, in single precision. The weights of the smallest sizes
// may fall to 0 (a factor of 1e-16 is a size of the average), but not that
// of the mean size, by which the average would be 0 / 0.
std::string meanweightrefusal(kit::View<const double> dims, int32_t geometry, int32_t kind, const tcurvereach& reach) {
  const tvolumeweight weight = volumeweight(kind, false);
  if (!reach.averaged || weight.power == 0) return "";
  const long double volume = widevolume(dims, geometry);
  const long double lowest = volumerange<flimits>(weight.power).lowest;
  if (volume >= lowest) return "";
  return bodysizes(dims, geometry) + " a volume of " + threedigits(volume) +
         " A^3 at the mean size of its size average, at " + reach.q_text +
         " as at any other, which weighs each size by " + weight.what + " in single precision, holding a volume from " +
         threedigits(lowest) + " A^3 on only; " + holdingsizes(dims, std::cbrt(lowest / volume), false);
}

// The largest weight, V(x)^p times the Gaussian of x, lies where
// x (x - 1) = 3 p sigma^2, or at the largest factor before it. It must be a
// finite single-precision number, and so must the curve's integrand, that
// times the amplitude squared (at most `peak` squared), and their sums over
// the 100 intervals, at most that times the span of the factors. Without a
// power of the volume (tip_poly: 3) the weight is the Gaussian alone, at
// most 200 / (sqrt(2 pi) dispersion_radius), below 1e8 x n_std for any span
// single precision tells from one factor.
std::string largestweightrefusal(kit::View<const double> dims, int32_t geometry, int32_t kind, double peak,
                                 const tcurvereach& reach) {
  const tvolumeweight weight = volumeweight(kind, false);
  if (!reach.averaged || weight.power == 0) return "";
  const long double p = weight.power;
  const long double sigma = reach.dispersion / 200.0L;
  const long double at =
      std::min<long double>(reach.largest, (1.0L + std::sqrt(1.0L + 12.0L * p * sigma * sigma)) / 2.0L);
  const long double span = std::max<long double>(1.0L, reach.largest - reach.smallest);
  const long double peak_squared = static_cast<long double>(peak) * peak;
  const long double volume = widevolume(dims, geometry) * (at * at * at);
  const long double largest = std::pow(volume, p) * gaussian(at, sigma) * peak_squared * span;
  if (largest <= kLargestSingle) return "";
  namespace f = kit::fmt;
  std::string text = bodysizes(dims, geometry) + " a weight of " + threedigits(largest) + " at the size factor " +
                     f::significant_in_sentence(static_cast<double>(at), 3) +
                     " of its size average (dispersion_radius: " + f::shortest(reach.dispersion) + ")";
  if (peak_squared > 1.0L) text += ", its squared amplitude's peak, " + threedigits(peak_squared) + ", included";
  if (span > 1.0L) text += ", summed over its span of factors, " + threedigits(span);
  return text + ", at " + reach.q_text + " as at any other: it weighs each size by " + weight.what +
         " times the Gaussian of its size factor in single precision, which holds a weight up to " +
         threedigits(flimits::max()) + " only; " +
         holdingsizes(dims, std::pow(kLargestSingle / largest, 1.0L / (3.0L * p)), true);
}

}  // namespace

std::string threedigits(long double v) {
  std::array<char, 48> buf{};
  const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::scientific, 2);
  return std::string(buf.data(), r.ptr);
}

tcurvereach curvereach(const tintensity& t, double inf, double sup, double dispersion, int32_t n_std) {
  tcurvereach reach;
  reach.q_text = "q_max: " + kit::fmt::as_written(t.written.q_max, t.q_max);
  if (t.tip_debye == 8) {
    const tpointimage image = pointimage(t);
    reach.q = pointimageq(image, image.n, image.n);
    reach.q_text = "q = " + kit::fmt::shortest(reach.q) + ", the point-to-point image's largest";
  } else {
    reach.q = lastgridq(t);
  }
  reach.averaged = averagesoversizes(t, inf, sup);
  if (reach.averaged) {
    reach.smallest = inf;
    reach.largest = sup;
  }
  reach.dispersion = dispersion;
  reach.n_std = n_std;
  return reach;
}

std::string bodysizerefusal(kit::View<const double> dims, kit::View<const double> dens, int32_t geometry, int32_t kind,
                            const tcurvereach& reach) {
  std::string refusal = volumerefusal(dims, geometry, kind, amplitudepeak(dims, dens, geometry));
  if (refusal.empty()) refusal = singledimensionrefusal(dims, geometry, reach);
  if (refusal.empty()) refusal = spanrefusal(reach);
  if (refusal.empty()) refusal = qproductrefusal(dims, geometry, reach);
  if (refusal.empty()) refusal = semiaxisrefusal(dims, geometry, reach);
  if (refusal.empty()) refusal = averagedcontrastrefusal(dims, dens, geometry, reach);
  if (refusal.empty()) refusal = meanweightrefusal(dims, geometry, kind, reach);
  if (refusal.empty())
    refusal = largestweightrefusal(dims, geometry, kind, curvepeak(dims, dens, geometry, reach), reach);
  return refusal;
}

}  // namespace intensity
