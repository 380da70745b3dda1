#pragma once
// The intensity record: the scattering settings read from the
// "Input_Intensity" section of "configure.dat" and the results the
// scattering code adds. Angles are radians. Without that section every
// member stays zero (intensity mode 0).
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/array.hpp"

namespace intensity {

// The analytic body of the analytic road.
struct tinttheo {
  kit::ArrayR8 dimensions;
  kit::ArrayR8 dens_elect;
};

// The lines of configure.dat that give the keys of the section checked once
// it is read, from 1 (0 for a key the section leaves out): a stop of such a
// check names the line of the value it refuses (kit::configure_line_lead).
struct twrittenlines {
  size_t q_max = 0;
  size_t scale_factor = 0;
  size_t background = 0;
  size_t step_histogram = 0;
  size_t points_profile = 0;
  size_t im_angle = 0;
  size_t plane_angle = 0;
};

// The words the section writes for the values that are checked once it is
// read, as written, for the messages of those checks: "" for a key (or a
// number of a key) the section leaves out; and the lines that write them.
struct twrittenvalues {
  std::string q_max;
  std::string scale_factor;
  std::array<std::string, 2> background;      // the curve's, the image's
  std::array<std::string, 3> step_histogram;  // the bin width, the fine zone's end, the fine width
  twrittenlines lines;
};

struct tintensity {
  int32_t n_shapes = 0;        // size classes of the polydisperse sample
  int32_t std_shapes = 0;      // Gaussian points per standard deviation
  int32_t tip_debye = 0;       // the intensity mode
  int32_t n_alpha = 0;         // in-plane orientations
  int32_t n_beta = 0;          // plane orientations
  int32_t num_processors = 0;  // thread count
  int32_t diagonal = 0;        // 1 leaves self pairs out of the oriented histograms
  int32_t start_histogram = 0;
  int64_t n_cannals = 0;         // histogram bins
  int64_t n_points_profile = 0;  // q points
  int64_t divide_hist = 0;
  int64_t n_positions = 0;
  int64_t save_alpha = 0;  // every how many orientations a histogram is saved
  int64_t save_beta = 0;
  double q_0 = 0.0;
  double q_max = 0.0;
  double radius_ball = 0.0;
  double scale_factor = 0.0;
  double background = 0.0;
  double background_img = 0.0;
  double step_histogram = 0.0;
  // V times the root mean square of the distinct densities, each counted
  // once whatever its beads (the "Density FINAL: " line); the intensity
  // takes the beads' own scattering from self_scattering instead.
  double elect_mult = 0.0;
  double elect_normal = 0.0;  // the absolute mean density of the beads
  // The beads' own scattering at the scale of the histogram the builders
  // leave (V^2 times the sum of rho^2 over the beads of one size group, the
  // groups weighted as their pairs are): the intensity adds it times F^2.
  double self_scattering = 0.0;
  double max_distance = 0.0;
  double std = 0.0;
  double divisor = 0.0;
  std::array<double, 3> axis{};  // degrees of the last angle line read
  kit::ArrayR8 hist_bins;
  kit::ArrayR8 hist_distances;
  kit::ArrayR8 q;
  kit::ArrayR8 intensity;
  kit::MatrixR8 vector_matrix;
  kit::MatrixR8 intensity2d;
  kit::ArrayR8 step_histogram2d;
  kit::BlocR8 intensity3d;
  double alpha_0 = 0.0;
  double alpha_end = 0.0;
  double alpha_step = 0.0;
  double beta_0 = 0.0;
  double beta_end = 0.0;
  double beta_step = 0.0;
  double plus_precision = 0.0;
  double start_precision = 0.0;
  double end_precision = 0.0;
  tinttheo theorical;
  twrittenvalues written;
};

// ---- Small accessors of the record ----------------------------------------

// Stores q_0, q_max, n_points_profile and radius_ball; n_positions := the
// number of rows of positions.
void getinfointensity(tintensity& o_intensity, double q_0, double q_max, int32_t n_points_profile,
                      double radius_ball, const kit::MatrixR8& positions);

// Whether the analytic road makes the 2D image plot: true for every mode.
bool getflagimage(const tintensity& in_intensity);

void changeelectdenstiy(tintensity& in_intensity, double elect_normal);

}  // namespace intensity
