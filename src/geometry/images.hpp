#pragma once
// Operations on square images held as real matrices (row index i, column
// index j): scaling and rotation about the centre, a rotation blurred over a
// distribution of angles, inversion of the grey values, the radial average
// into a curve, and a planar cut through a cubic volume.
//
// The centre c is trunc(n_x / 2), formed in single precision, for both
// indices. A pixel (i, j) has the whole offsets x = i - c, y = j - c, the
// radius r = sqrt(x^2 + y^2) and the polar angle calculeanglequad_r8(x, y)
// (0 at the centre). A source position is truncated toward zero, never
// rounded or interpolated. Results are allocated through allocate_matrix with
// the input's shape, replacing what they held.
#include <cstdint>

#include "angles/pi.hpp"
#include "runtime/array.hpp"

namespace math {

// image_scaled(i, j) := in_image(trunc(c + cos(theta) s), trunc(c + sin(theta)
// s)) with s = r * scale_, or the input's minimum where that position lies
// outside. One OpenMP loop over the rows, static schedule; the result is the
// same for any number of threads.
void scaleimage(const kit::MatrixR8& in_image, kit::MatrixR8& image_scaled, double scale_);

// The same sampling at the angle theta - angle2rot (radians) and the radius r:
// the picture turns by +angle2rot. Targets whose source falls outside keep
// the input's minimum.
void rotateimage(const kit::MatrixR8& in_image, kit::MatrixR8& image_rotated, double angle2rot);

// The weighted mean of the images rotated by the angles of getdistribution
// (distr 1 Gaussian, 2 uniform; n_points + 1 angles from -angle2rot to
// +angle2rot, degrees, with `average` and `std` in degrees): each rotated
// image times its weight, summed, divided by the sum of the weights, so a
// constant image stays constant.
void rotateimagedistr(const kit::MatrixR8& in_image, kit::MatrixR8& image_rotated, int32_t distr, int32_t n_points,
                      double angle2rot, double average, double std);

// Each value v becomes (min + max) - v: into out_image_inverted when given,
// else into in_image.
void invertpxvalueimage(kit::MatrixR8& in_image, kit::MatrixR8* out_image_inverted = nullptr);

// Radial average: pixel (row, col) has x = col - c, y = row - c; when its
// polar angle lies in [in_angle_less, in_angle_plus] and rho = r / n_rows in
// [in_radius_less, in_radius_plus], it adds to bin trunc(n_cols rho) + 1 of
// the n_rows / 2 bins. Each bin whose sum is above 1e-35 gives a row (q, mean,
// mean / the first row's mean), q = k q_step + q_min with q_step =
// |q_max - q_min| / (n_rows / 2). An image of fewer than 2 rows, or one
// without a filled bin, gives a table of 0 rows.
void integrateimageto2curve(const kit::MatrixR8& in_image, kit::MatrixR8& out_data, double q_min, double q_max,
                            double in_angle_less = 0.0, double in_angle_plus = kFullTurn,
                            double in_radius_less = 0.0, double in_radius_plus = 0.5);

// Samples of the volume along rays from its centre at the polar angle `beta`
// from the third axis and the azimuths in_alpha_0 + (i - 1) in_alpha_step,
// i = 1..in_n_alpha: for k = 1..c, out_image2d(py, px) :=
// in_image3d(py, px, pz) with px = c + trunc(cos(alpha) sin(beta) k),
// py = c + trunc(sin(alpha) sin(beta) k), pz = c + trunc(cos(beta) k). Only
// sampled pixels are written; a sample outside either array is skipped.
void cutvolume2image(const kit::BlocR4& in_image3d, kit::MatrixR4& out_image2d, double beta, double in_alpha_0,
                     double in_alpha_step, int32_t in_n_alpha);

}  // namespace math
