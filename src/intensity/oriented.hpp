#pragma once
// Oriented scattering of a bead model: for every orientation of the grid
// (in-plane angle alpha, plane angle beta) the histogram of the bead-pair
// distances projected on the orientation's axis, the intensity along that
// axis, and the merged histogram file of the saved orientations.
//
// The orientations of one plane angle run on the thread team; each
// orientation's histogram is made by one thread, in pair order, so every
// output is the same for any thread count.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "geometry/series.hpp"
#include "geometry/vector.hpp"
#include "intensity/debye.hpp"
#include "intensity/histogram.hpp"
#include "intensity/tintensity.hpp"
#include "runtime/array.hpp"

namespace intensity {

// Histogram step of intensity mode 5; fills intensity3d, the density
// measures and what loadhistogramdistancei sets, and writes "H-<base>.dat"
// (two columns per saved orientation, in plane-then-in-plane order).
void makeallposhistdistanceorientedopti(tintensity& in_intensity, const kit::MatrixR8& positions,
                                        const kit::MatrixR8& infos_shapes, int32_t tip_polydispersion, bool many,
                                        std::string_view file_pattern_out);

// The intensity along one orientation from its histogram H(1 .. n_b) and bin
// positions B: background + scale factor * (m^2 N F^2 + S) / (V^2 e^2 N^2),
// S the cosine sum of the bins, F the bead amplitude when in_form; written to
// intensity3d(1 .. n_q, i_alpha, i_beta).
void calculedebyepantosorientedi(const kit::ArrayR8& in_hist_distances_total, const kit::ArrayR8& in_hist_bins,
                                 double radius, int64_t n_q, double scale_factor, double background, double n_beads,
                                 double elect_normal, double elect_mult, const kit::ArrayR8& in_q,
                                 kit::BlocR8& intensity3d, int32_t i_alpha, int32_t i_beta, bool in_form);

// The cosine of a pair's phase y: the single-precision series below 0.005,
// above it the single-precision library cosine (also beyond 100000, where
// the series' powers overflow).
inline double phasecosine(double y) {
  return y < kSeriesLimit ? math::aproxcos(static_cast<float>(y))
                          : static_cast<double>(std::cos(static_cast<float>(y)));
}

// Whether orientation (i, b), both from 0, keeps its histogram.
bool savedorientation(int64_t i, int64_t b, int64_t n_alpha, int64_t n_beta, int64_t save_alpha, int64_t save_beta);

// The projected distance of a pair: the length of v's projection on the axis
// from the angle between them, folded below the right angle, the series
// within two degrees; the cosine argument clamped to [-1, 1], and a zero
// vector projecting to 0.
double projecteddistance(const math::Vec3R8& v, const math::Vec3R8& axis);

// Adds to hist (n_cannals bins) the weight v2 ((rho_q rho_p) w) of every pair
// p < q (p <= q with dig 0) of rows first .. last at the bin of its projected
// distance on the axis. With literal every pair takes projecteddistance;
// otherwise the bin comes from the per-bead projections wherever it is
// certain, and the same bins result. proj holds at least `rows of
// positions` values of work space. Pairs beyond the table are counted in
// beyond and skipped.
void orientedpairs(const tbinlayout& layout, const kit::MatrixR8& positions, int64_t first, int64_t last,
                   int32_t dig, const math::Vec3R8& axis, double w, double v2, double* proj, double* hist,
                   tbeyond& beyond, bool literal = false);

// The four-character label of a plane angle in whole degrees, truncated:
// "0029" for 29.9999 degrees; a value that does not fit shows "*".
std::string planelabel(double beta);

// Stops the run with code 4 "plane_angle: image labels collide" when two
// planes of the grid share a label or a label holds "*".
void checkplanelabels(const tintensity& in_intensity);

}  // namespace intensity
