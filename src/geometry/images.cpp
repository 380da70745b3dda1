/*
 * Resamples, averages, inverts and slices matrices of pixel values. Scaling and rotation share one
 * path: resample fills the output with the input's minimum, then sample_row walks the target
 * pixels and pulls in the source values that lie inside. rotateimagedistr repeats the rotation for
 * each row of an angle table and keeps a weighted sum. The curve and the volume cut do their own
 * pixel arithmetic around the same centre_of.
 */
#include "geometry/images.hpp"

#include <math.h>

#include <algorithm>

#include "geometry/angles.hpp"
#include "geometry/gauss.hpp"
#include "geometry/polar_angles.hpp"
#include "geometry/vector.hpp"
#include "runtime/numeric.hpp"

namespace math {

namespace {

// trunc(n / 2) formed in single precision.
int32_t centre_of(int32_t n) { return kit::real_to_i4(static_cast<float>(n) / 2.0f); }

double minimum_of(const kit::MatrixR8& m) {
  const int64_t size = m.size();
  if (size == 0) return 0.0;
  const double* d = m.data();
  return *std::min_element(d, d + size);
}

// Samples `in` (column-major, n_x x n_y) for the target row i, at the
// angle theta - turn and the radius r * scale of each target pixel; pixels
// whose source lies outside are left as they are.
void sample_row(const double* in, double* out, int32_t n_x, int32_t n_y, int32_t c, int32_t i, double scale,
                double turn) {
  const double x = static_cast<double>(i - c);
  for (int32_t j = 1; j <= n_y; ++j) {
    const double y = static_cast<double>(j - c);
    // The mapping runs from target to source, so the turn is subtracted and a scale above 1
    // shrinks the picture. With c = 50, scale 2 and no turn, the target (60, 50) has x = 10, y = 0
    // and reads the source (70, 50).
    const double theta = calculeanglequad_r8(x, y) - turn;
    const double s = sqrt(x * x + y * y) * scale;
    const int32_t p = kit::real_to_i4(static_cast<double>(c) + cos(theta) * s);
    const int32_t q = kit::real_to_i4(static_cast<double>(c) + sin(theta) * s);
    if (p >= 1 && p <= n_x && q >= 1 && q <= n_y)
      out[(i - 1) + static_cast<int64_t>(j - 1) * n_x] = in[(p - 1) + static_cast<int64_t>(q - 1) * n_x];
  }
}

// out := in resampled at the angle theta - turn and the radius r * scale of
// each target pixel, the input's minimum where the source lies outside. With
// `parallel` the rows are split over the threads in contiguous blocks; each
// thread writes only its own rows and reads the input shared.
void resample(const kit::MatrixR8& in_image, kit::MatrixR8& out_image, double scale, double turn, bool parallel) {
  // The output is reallocated and filled before the input is sampled, so a shared matrix is copied
  // first. The nested call sees two different objects and goes no deeper.
  if (&in_image == &out_image) {
    const kit::MatrixR8 source = in_image;  // the result replaces its own input
    resample(source, out_image, scale, turn, parallel);
    return;
  }
  const int32_t n_x = in_image.rows(), n_y = in_image.cols();
  const double lowest = minimum_of(in_image);
  allocate_matrix(out_image, n_x, n_y);
  out_image.fill(lowest);
  if (out_image.size() == 0) return;
  const int32_t c = centre_of(n_x);
  const double* in = in_image.data();
  double* out = out_image.data();
#pragma omp parallel for schedule(static) if (parallel)
  for (int32_t i = 1; i <= n_x; ++i) sample_row(in, out, n_x, n_y, c, i, scale, turn);
}

}  // namespace

void scaleimage(const kit::MatrixR8& in_image, kit::MatrixR8& image_scaled, double scale_) {
  resample(in_image, image_scaled, scale_, 0.0, true);
}

void rotateimage(const kit::MatrixR8& in_image, kit::MatrixR8& image_rotated, double angle2rot) {
  resample(in_image, image_rotated, 1.0, angle2rot, false);
}

void rotateimagedistr(const kit::MatrixR8& in_image, kit::MatrixR8& image_rotated, int32_t distr, int32_t n_points,
                      double angle2rot, double average, double std) {
  const int32_t n_x = in_image.rows(), n_y = in_image.cols();
  // The loop below adds into this matrix, so it must start at zero. in_image is read again for
  // each table row and must therefore be a different object.
  allocate_matrix(image_rotated, n_x, n_y);
  kit::MatrixR8 table, turned;
  getdistribution(distr, -angle2rot, angle2rot, n_points, table, average, std);
  double weights = 0.0;
  for (int32_t row = 1; row <= table.rows(); ++row) {
    const double w = table(row, 2);
    rotateimage(in_image, turned, degree2radr8(table(row, 1)));
    for (int32_t j = 1; j <= n_y; ++j)
      for (int32_t i = 1; i <= n_x; ++i) image_rotated(i, j) += turned(i, j) * w;
    weights += w;
  }
  // Dividing by the accumulated weight removes the scale of the table. Weights 0.2, 0.5 and 0.2
  // turn a constant image of 10 into 9, and 9 / 0.9 restores 10.
  if (weights != 0.0)
    for (int32_t j = 1; j <= n_y; ++j)
      for (int32_t i = 1; i <= n_x; ++i) image_rotated(i, j) /= weights;
}

void invertpxvalueimage(kit::MatrixR8& in_image, kit::MatrixR8* out_image_inverted) {
  const int64_t size = in_image.size();
  double lo = 0.0, hi = 0.0;
  if (size > 0) {
    const double* d = in_image.data();
    lo = *std::min_element(d, d + size);
    hi = *std::max_element(d, d + size);
  }
  kit::MatrixR8& target = out_image_inverted != nullptr ? *out_image_inverted : in_image;
  // The result is built apart and moved in at the end, so the target may be in_image itself. With
  // lo = 10 and hi = 250, a value of 30 becomes 230.
  kit::MatrixR8 inverted;
  allocate_matrix(inverted, in_image.rows(), in_image.cols());
  for (int32_t j = 1; j <= in_image.cols(); ++j)
    for (int32_t i = 1; i <= in_image.rows(); ++i) inverted(i, j) = (lo + hi) - in_image(i, j);
  target = std::move(inverted);
}

void integrateimageto2curve(const kit::MatrixR8& in_image, kit::MatrixR8& out_data, double q_min, double q_max,
                            double in_angle_less, double in_angle_plus, double in_radius_less,
                            double in_radius_plus) {
  const int32_t n_r = in_image.rows(), n_c = in_image.cols();
  const int32_t n_half = n_r / 2;
  if (n_half < 1) {
    allocate_matrix(out_data, 0, 3);
    return;
  }
  const int32_t c = centre_of(n_r);
  const double q_step = fabs(q_max - q_min) / n_half;
  kit::ArrayR8 sums, counts;
  allocate_arr(sums, n_half);
  allocate_arr(counts, n_half);
  for (int32_t col = 1; col <= n_c; ++col)
    for (int32_t row = 1; row <= n_r; ++row) {
      const double x = static_cast<double>(col - c), y = static_cast<double>(row - c);
      const double angle = calculeanglequad_r8(x, y);
      if (angle < in_angle_less || angle > in_angle_plus) continue;
      // rho divides by the rows and k multiplies by the columns, so a square image has bins one
      // pixel wide. For 100 x 100, r = 3.6 gives k = 4; r = 50 meets a radius limit of 0.5 but
      // gives k = 51 and is dropped.
      const double rho = sqrt(x * x + y * y) / n_r;
      const int32_t k = kit::real_to_i4(n_c * rho) + 1;
      if (rho >= in_radius_less && rho <= in_radius_plus && k >= 1 && k <= n_half) {
        sums(k) += in_image(row, col);
        counts(k) += 1.0;
      }
    }
  constexpr double kEmpty = static_cast<double>(1e-35f);
  int32_t filled = 0;
  // This test must stay the same as the one in the loop below, since it sizes the table for the
  // rows written there. Zero, negative and NaN sums fail it; a bin that passes has a count of at
  // least 1.
  for (int32_t k = 1; k <= n_half; ++k)
    if (sums(k) > kEmpty) ++filled;
  allocate_matrix(out_data, filled, 3);
  int32_t row = 0;
  for (int32_t k = 1; k <= n_half; ++k) {
    if (!(sums(k) > kEmpty)) continue;
    ++row;
    out_data(row, 1) = k * q_step + q_min;
    out_data(row, 2) = sums(k) / counts(k);
    out_data(row, 3) = out_data(row, 2) / out_data(1, 2);
  }
}

void cutvolume2image(const kit::BlocR4& in_image3d, kit::MatrixR4& out_image2d, double beta, double in_alpha_0,
                     double in_alpha_step, int32_t in_n_alpha) {
  if (!in_image3d.allocated()) return;
  const int32_t n1 = in_image3d.extent(1), n2 = in_image3d.extent(2), n3 = in_image3d.extent(3);
  const int32_t c = centre_of(n1);
  const int32_t n_rad = c;
  const int32_t rows = out_image2d.rows(), cols = out_image2d.cols();
  for (int32_t i = 1; i <= in_n_alpha; ++i) {
    const double alpha = (i - 1) * in_alpha_step + in_alpha_0;
    for (int32_t k = 1; k <= n_rad; ++k) {
      // The offset is truncated before the centre is added, so samples lie symmetrically about it:
      // 2.7 and -2.7 give c + 2 and c - 2. sample_row truncates the whole sum instead.
      const int32_t px = c + kit::real_to_i4(cos(alpha) * sin(beta) * k);
      const int32_t py = c + kit::real_to_i4(sin(alpha) * sin(beta) * k);
      const int32_t pz = c + kit::real_to_i4(cos(beta) * k);
      const bool in_volume = py >= 1 && py <= n1 && px >= 1 && px <= n2 && pz >= 1 && pz <= n3;
      const bool in_image = py >= 1 && py <= rows && px >= 1 && px <= cols;
      // Several samples can fall on one pixel, and the last one stays. With beta = 0 every k lands
      // on (c, c).
      if (in_volume && in_image) out_image2d(py, px) = in_image3d(py, px, pz);
    }
  }
}

}  // namespace math
