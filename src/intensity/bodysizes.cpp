#include "intensity/bodysizes.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include "intensity/analytic.hpp"
#include "intensity/formfactors.hpp"
#include "intensity/grids.hpp"
#include "runtime/format.hpp"

namespace intensity {

namespace {

using flimits = std::numeric_limits<float>;
using dlimits = std::numeric_limits<double>;

// The steps that lead to a single-precision product (the dimension and q,
// or q times a size factor, each rounded to single precision, then their
// product) may carry it up by a few roundings of 2^-24: a single-precision
// bound is taken 2^-16 below the largest float.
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

// The orientation average of the cylinder, the ellipsoid and the box takes
// the dimensions in single precision, each a normal float. (A size average
// scales q, not the dimensions.)
std::string singledimensionrefusal(kit::View<const double> dims, int32_t geometry) {
  if (geometry < 120) return "";
  for (int32_t i = 1; i <= dims.length(); ++i) {
    if (dims(i) >= static_cast<double>(flimits::min()) && dims(i) <= static_cast<double>(flimits::max())) continue;
    return bodysizes(dims, geometry) + " a dimension of " + kit::fmt::as_written("", dims(i)) +
           " A: its orientation average works in single precision, which holds a dimension from " +
           threedigits(flimits::min()) + " to " + threedigits(flimits::max()) + " A only";
  }
  return "";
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

// The ellipsoid squares its semi-axes in single precision, whatever q and
// size factor (a size average scales q, not the semi-axes).
std::string semiaxisrefusal(kit::View<const double> dims, int32_t geometry, const tcurvereach& reach) {
  if (geometry != 121) return "";
  const long double most = std::sqrt(kLargestSingle);
  for (int32_t i = 1; i <= dims.length(); ++i) {
    if (dims(i) <= most) continue;
    return bodysizes(dims, geometry) + " a semi-axis of " + kit::fmt::as_written("", dims(i)) +
           " A: its orientation average squares each semi-axis in single precision, which holds a semi-axis up to " +
           threedigits(std::sqrt(static_cast<long double>(flimits::max()))) + " A only, at " + reach.q_text +
           " as at any other; the largest semi-axis that holds is " +
           kit::fmt::decimal_toward(static_cast<double>(most), 3, false) + " A";
  }
  return "";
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

}  // namespace

std::string threedigits(long double v) {
  std::array<char, 48> buf{};
  const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::scientific, 2);
  return std::string(buf.data(), r.ptr);
}

tcurvereach curvereach(const tintensity& t, double inf, double sup) {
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
  if (reach.averaged) reach.largest = sup;
  return reach;
}

std::string bodysizerefusal(kit::View<const double> dims, kit::View<const double> dens, int32_t geometry, int32_t kind,
                            const tcurvereach& reach) {
  // A size average takes each size's curve unweighted, 1 at q = 0, and
  // weighs it by ratios of volumes: it divides by no power of the volume.
  std::string refusal =
      volumerefusal(dims, geometry, reach.averaged ? kUnweightedKind : kind, amplitudepeak(dims, dens, geometry));
  if (refusal.empty()) refusal = singledimensionrefusal(dims, geometry);
  if (refusal.empty()) refusal = qproductrefusal(dims, geometry, reach);
  if (refusal.empty()) refusal = semiaxisrefusal(dims, geometry, reach);
  return refusal;
}

}  // namespace intensity
