#pragma once
// The point-to-point image of intensity mode 9: the weighted difference
// vectors of the counted bead pairs, then a square image whose pixels are
// scattering vectors, each evaluated directly from the pairs.
#include <cstdint>
#include <string_view>

#include "intensity/tintensity.hpp"
#include "runtime/array.hpp"

namespace intensity {

// Lays out the record's bins (zero histogram) and stores every pair that the
// point image's chunk rule counts as one row of vector_matrix (a size group
// of c beads cut every `divisor` rows into floor((c + 1) / divisor) chunks,
// for any positive divisor, without a cap): the difference vector
// (position q - position p) in columns 1 to 3 and its weight
// V^2 ((rho_q rho_p) w_g) in column 4, one row per counted pair. Sets
// n_cannals, divide_hist, the density measures and self_scattering (the sum
// over the groups of w_g times V^2 rho^2 of each of their beads).
void makeallposhistdistanceoriented(tintensity& in_intensity, const kit::MatrixR8& positions,
                                    const kit::MatrixR8& infos_shapes, int32_t tip_polydispersion);

// The image of n_points_profile pixels a side: pixel (row j, column i) is the
// scattering vector of length (trunc(d) + 1)/n, d its distance from the
// centre, in the direction of its polar angle at the last plane angle; its
// value background + scale factor (self_scattering F^2 + S)/(V^2 e^2 N^2) with
// S = sum of 2 F^2 w cos(q d_u), d_u a pair's distance projected on the
// direction. Mirrored by the quadrant of the in-plane range, written as
// "<title>log.dat" (grey levels of ln) and "<title>.dat"; frees
// vector_matrix, and stops the run when it is missing.
void makedebyepantospoin2point(tintensity& in_intensity, std::string_view title);

}  // namespace intensity
