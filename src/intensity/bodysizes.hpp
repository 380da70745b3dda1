#pragma once
// The sizes at which the curve of an analytic body can be computed. Part of
// the curve's arithmetic is single precision on purpose (formfactors.hpp),
// and its weighting divides by a power of the volume in double precision: a
// size past what one of those steps holds would leave the curve infinite or
// no number, so the run refuses it before anything is written, naming the
// dimensions, the step, and the largest (or smallest) size that holds.
#include <cstdint>
#include <string>

#include "intensity/tintensity.hpp"
#include "runtime/array.hpp"

namespace intensity {

// What the curve of a body is computed over: the largest q it takes, and
// for a size average (averagesoversizes) its largest size factor, by which
// it scales q.
struct tcurvereach {
  double q = 0.0;      // the largest q: the grid's last, the image's largest in intensity mode 8
  std::string q_text;  // "q_max: 0.5", the key that sets it, as written
  bool averaged = false;
  double largest = 1.0;  // the largest size factor of the average
};

// The reach of the curve makeanaliticsimu computes from the record t with
// the size factors inf to sup.
tcurvereach curvereach(const tintensity& t, double inf, double sup);

// The stop text of a body whose curve cannot be computed at its sizes over
// `reach` ("" when it can); the densities are those of the body's parts
// (any common factor). In this order:
// - the curve of one size is divided by the power of the volume that
//   tip_poly: `kind` weighs it by (a shelled sphere's, and every shelled
//   sphere's of a size average, by its sum of density x volume), a normal
//   double, after its amplitude squared, up to the square of its peak (the
//   sum of |density| x volume over the sum of density x volume, above 1
//   where a shelled sphere's densities differ in sign), was multiplied by
//   it; a size average weighs its sizes by ratios of their volumes (sizerule)
//   and divides by no power of the volume;
// - the cylinder, the ellipsoid and the box take their dimensions in single
//   precision, each a normal float;
// - the spheres' amplitudes take q x R, the cylinder q x radius and
//   q x length, the box q x half edge in single precision up to the
//   largest q and size factor (a size average scales q);
// - the ellipsoid squares its semi-axes in single precision, whatever q.
// The text names "R_expand:" with the dimensions, the body, the figure that
// passes its range (in long double where a double holds it as 0 or
// infinity) and the range; past a single-precision bound also the q of
// `reach` and the largest size that holds.
std::string bodysizerefusal(kit::View<const double> dimensions, kit::View<const double> dens_elec, int32_t geometry,
                            int32_t kind, const tcurvereach& reach);

// A volume, or a sum of density x volume, with three significant digits
// ("4.19e-900").
std::string threedigits(long double v);

}  // namespace intensity
