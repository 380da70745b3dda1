#pragma once
// Orientation-averaged intensities of a bead model by the Debye formula:
// from the weighted distance histogram, or by the direct sum over the bead
// pairs. Both write I(k) = intensity3d(k, 1, 1) on the record's q grid.
#include <optional>

#include "intensity/tintensity.hpp"
#include "runtime/array.hpp"

namespace intensity {

// Below this q (the single-precision 0.005, compared in double) the series
// of sin(y)/y and cos y take the place of the sine and cosine of a pair's
// phase y = q d.
inline constexpr double kSeriesLimit = static_cast<double>(0.005f);

// The amplitude of a homogeneous sphere bead of radius r at q, normalised to
// 1 at q = 0: 3 (sin x - x cos x) / x^3, x = q r, the same amplitude as the
// analytic sphere's (amplitudeanaliticsphere: its Taylor series in double
// below x = 1, where sine and x cos x cancel, whatever the bead's size); 1
// without calule_f (point beads).
double beadamplitude(double q, double r, bool calule_f);

// From hist_bins and hist_distances: a "***-------------teste " line, the sum
// over the bins, the beads' own scattering self_scattering f^2, normalised by
// (V elect_normal N)^2, then background + scale_factor J; init puts q(1) = 0
// with I(1) = 1. Three closing lines read the third q point (the last one
// when there are fewer).
void calculedebyepantos(tintensity& in_intensity, bool calule_f, bool init);

// The direct sum over every ordered pair of the first n_positions rows with
// the densities rho / elect_normal, each bead's own term rho'^2 f^2; then
// background + scale_factor V^2 S; init puts q(1) = 0 with I(1) = N^2 V^2.
void calculedebye(tintensity& o_intensity, const kit::MatrixR8* positions, bool calule_f, bool init);

}  // namespace intensity
