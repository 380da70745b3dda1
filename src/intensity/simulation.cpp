/*
 * Runs the scattering simulation of one bead model, from its grids to its output files.
 * makesimulation derives a reference bead count, prepares the record, builds or reads a histogram
 * where the mode uses one, and passes the record to calculeintensity or to the oriented routines.
 * The steps share the tintensity record and change it in place, so their order matters. The
 * oriented routines are reached through a replaceable table. simulationfiles names the outputs
 * without running anything, so its conditions have to follow those of makesimulation.
 */
#include "intensity/simulation.hpp"

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "geometry/gauss.hpp"
#include "intensity/curvecheck.hpp"
#include "intensity/debye.hpp"
#include "intensity/grids.hpp"
#include "intensity/histogram.hpp"
#include "intensity/images.hpp"
#include "intensity/oriented.hpp"
#include "intensity/pointimage.hpp"
#include "intensity/reach.hpp"
#include "intensity/polydisperse.hpp"
#include "intensity/report.hpp"
#include "intensity/tables.hpp"
#include "runtime/format.hpp"
#include "util/allocation.hpp"
#include "util/errormensagens.hpp"

namespace intensity {

namespace {

torientedroutines makedefaults() {
  torientedroutines r;
  r.makeallposhistdistanceorientedopti = makeallposhistdistanceorientedopti;
  r.makeallposhistdistanceoriented = makeallposhistdistanceoriented;
  r.makedebyepantospoin2point = makedebyepantospoin2point;
  // The stored signature ends in a matrix, while makeimage2d works on a four-index stack. The
  // lambda therefore ignores its last argument and owns and frees a stack of its own.
  r.makeimage2d = [](const kit::ArrayR8& q, const kit::BlocR8& i3, double a0, double a1, double as, double b0,
                     double b1, double bs, std::string_view title, int32_t nx, double bg, kit::MatrixR8&) {
    kit::Bloc4R8 stack;
    makeimage2d(q, i3, a0, a1, as, b0, b1, bs, title, nx, bg, stack);
    genericfunctions::deallocatematrixbloc4_r8(stack);
  };
  return r;
}

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. The limit lies below the 64-bit
// maximum, since casting a larger value is undefined; such values and NaN give 0.
int64_t nint(double x) { return std::fabs(x) < 9.0e18 ? static_cast<int64_t>(std::round(x)) : 0; }

// The size-class table of one polydisperse size group: relative size,
// weight, relative size times the bead radius times N.
void sizeclasses(const tintensity& t, double in_max_distance, int64_t n, int32_t tip_polydispersion,
                 kit::MatrixR8& gaussian) {
  const double nd = static_cast<double>(n);
  // Kinds 2 and 3 scale the centre by the third and sixth power of N. With a distance of 2 and N =
  // 10, mu is 2, 2000 or 2000000 for kinds 1, 2 and 3.
  double mu = in_max_distance;
  if (tip_polydispersion == 2) mu = in_max_distance * ((nd * nd) * nd);
  if (tip_polydispersion == 3) mu = in_max_distance * (((nd * nd) * nd) * ((nd * nd) * nd));
  genericfunctions::allocatematrix(gaussian, t.n_shapes, 3);
  math::make_normal(t.n_shapes, mu, t.std, t.std_shapes, gaussian);
  for (int32_t i = 1; i <= t.n_shapes; ++i) {
    // Column 3 reads the relative size, so this division must come first. A size of 2200 with mu =
    // 2000 becomes 1.1; with a bead radius of 3 and N = 10, column 3 is then 33.
    gaussian(i, 1) = gaussian(i, 1) / mu;
    gaussian(i, 3) = (gaussian(i, 1) * t.radius_ball) * nd;
  }
}

// The notices of the binned curves of mode 5 (normalised, in the record's
// intensity3d) measured against the exact sums of the one size group's
// beads, point beads when many, each said on standard output (saynotices).
// The bins they name hold the model's pairs over model_distance, as the run
// checked its own (checkhistogramreach).
std::vector<std::string> binnedcurvenotices(const tintensity& t, const kit::MatrixR8& positions,
                                            const kit::MatrixR8& shape_total_balls, bool many, double model_distance) {
  // The group's rows, as the oriented pass takes them: the whole part of its
  // bead count.
  const double beads = shape_total_balls(1, 3);
  // The range is tested before the cast, so NaN, counts below 1 and counts beyond 32 bits give no
  // rows. A count of 120.7 gives 120 rows here, whereas referencebeads rounds it up to 121.
  const int32_t rows =
      beads >= 1.0 && beads <= std::numeric_limits<int32_t>::max() ? static_cast<int32_t>(beads) : 0;
  const tcurvedeviation found = measurecurvedeviation(
      t, t.intensity3d, exactbeads(positions, rows, !many, t.radius_ball), std::max(1, omp_get_max_threads()));
  const tmodelpairs model(positions, model_distance);
  return saynotices({curvedeviationnotice(found, t, stepbudget(), model), belowzeronotice(found, t)});
}

}  // namespace

// The table is built on the first call and shared from then on. A routine replaced through the
// returned reference stays replaced for later simulations in the process.
torientedroutines& orientedroutines() {
  static torientedroutines r = makedefaults();
  return r;
}

int64_t referencebeads(const kit::MatrixR8& shape_total_balls) {
  const int32_t n = shape_total_balls.rows();
  if (n < 1) return 0;
  if (n == 1) {
    const double c = std::ceil(shape_total_balls(1, 3));
    return std::fabs(c) < 9.0e18 ? static_cast<int64_t>(c) : 0;
  }
  // The cast truncates, so an even number of groups takes the lower middle one: 4 groups give 2.5
  // and row 2, 5 groups give row 3.
  const int32_t m = static_cast<int32_t>(static_cast<float>((n + 1) / 2.0));
  return nint(shape_total_balls(m, 3));
}

void calculeintensity(tintensity& in_intensity, bool in_mc, const kit::MatrixR8* in_positions) {
  switch (in_intensity.tip_debye) {
    // Mode 1 passes in_mc as it is and mode 3 negates it, so one flag value selects opposite bead
    // forms in the two histogram kernels. Modes 5 and 9 fall through to the default, which lets
    // makesimulation call this for every histogram mode.
    case 1: calculedebyepantos(in_intensity, in_mc, false); break;
    case 2: calculedebye(in_intensity, in_positions, !in_mc, false); break;
    case 3: calculedebyepantos(in_intensity, !in_mc, true); break;
    case 4: calculedebye(in_intensity, in_positions, !in_mc, true); break;
    default: break;
  }
}

std::vector<std::string> simulationfiles(const tintensity& in_intensity, std::string_view file_pattern_out,
                                         int32_t tip_modelage) {
  const int32_t mode = in_intensity.tip_debye;
  std::vector<std::string> files;
  const bool histogram_mode = mode == 1 || mode == 3 || mode == 5 || mode == 9;
  if (histogram_mode && tip_modelage != 5) files.push_back(basefilename("H-", file_pattern_out, ".dat"));
  files.push_back(basefilename("I-", file_pattern_out, ".dat"));
  files.push_back(reportfilename(file_pattern_out));
  if (mode == 5) {
    // The stem must equal the one makesimulation hands to makeimage2d, or the listed names would
    // not match the images.
    for (std::string& f : imagefiles(in_intensity, basefilename("I-Image2D-", file_pattern_out, "")))
      files.push_back(std::move(f));
  }
  if (mode == 9) {
    files.push_back(basefilename("", file_pattern_out, "log.dat"));
    files.push_back(basefilename("", file_pattern_out, ".dat"));
  }
  return files;
}

void makesimulation(tintensity& in_intensity, const kit::MatrixR8& shape_total_balls, int32_t& size_mt2_i,
                    std::string_view file_pattern_out, double in_max_distance, bool in_mc, int32_t tip_polydispersion,
                    int32_t tip_modelage, const kit::MatrixR8* in_positions) {
  tintensity& t = in_intensity;
  const int64_t n = referencebeads(shape_total_balls);
  const bool one_group = shape_total_balls.rows() == 1;
  // Without an intensity section there are no size classes to sample.
  const bool classes = one_group && tip_polydispersion >= 1 && tip_polydispersion <= 3 && t.n_shapes >= 1;
  // Stays empty unless size classes are sampled; a run with one size group and no classes hands
  // the empty table to the report.
  kit::MatrixR8 gaussian;
  if (classes) sizeclasses(t, in_max_distance, n, tip_polydispersion, gaussian);

  loadintensity(t, in_max_distance, n, !in_mc);
  size_mt2_i = t.intensity3d.extent(2);

  const int32_t mode = t.tip_debye;
  const bool positions = in_positions != nullptr;
  const bool histogram_mode = mode == 1 || mode == 3 || mode == 5 || mode == 9;
  std::vector<std::string> notices;
  if (histogram_mode) {
    // Mode 3 is tested first because it builds its histogram from the positions even in run mode
    // 5, where the other histogram modes read theirs from the file.
    if (mode == 3 && positions) {
      makeallposhistdistance(t, *in_positions, shape_total_balls, tip_polydispersion);
    } else if (mode != 3 && tip_modelage == 5) {
      readhistdistance(t, file_pattern_out);
    } else if (positions) {
      if (mode == 1) makeallposhistdistance(t, *in_positions, shape_total_balls, tip_polydispersion);
      if (mode == 5) {
        orientedroutines().makeallposhistdistanceorientedopti(t, *in_positions, shape_total_balls,
                                                              tip_polydispersion, in_mc, file_pattern_out);
        // The measure needs the normalised curves, so it must run before scaleorientedintensity.
        // It reads only the first row of the size groups, hence the test for a single group.
        if (one_group) notices = binnedcurvenotices(t, *in_positions, shape_total_balls, in_mc, in_max_distance);
        scaleorientedintensity(t);
      }
      if (mode == 9) {
        orientedroutines().makeallposhistdistanceoriented(t, *in_positions, shape_total_balls, tip_polydispersion);
        orientedroutines().makedebyepantospoin2point(t, file_pattern_out);
      }
    }
    // Mode 5 keeps no one-dimensional histogram to rebin.
    if (classes && t.n_shapes > 1 && mode != 5) makehistpolydis(t, gaussian, tip_polydispersion);
    // The histogram is written after the rebinning. In run mode 5 the same name can be the input,
    // and overwriting it would make a later run rebin data already rebinned.
    if (mode != 5 && tip_modelage != 5)
      printfile(basefilename("H-", file_pattern_out, ".dat"), t.hist_bins, t.hist_distances);
    calculeintensity(t, in_mc);
  } else if (mode == 2 || mode == 4) {
    calculeintensity(t, in_mc, in_positions);
  }

  printfile2d(basefilename("I-", file_pattern_out, ".dat"), t.q, t.intensity3d, t);
  // The bead road writes no model block first: the report starts afresh.
  writeintensityparameters(t, file_pattern_out, shape_total_balls, 2, one_group ? gaussian : shape_total_balls,
                           tip_polydispersion, nullptr, notices, treportstart::fresh);
  kit::MatrixR8 image;
  if (mode == 5) {
    // The images are drawn from intensity3d, which is released just below, so the table, the
    // report and the images must all come before that. In other modes the array stays in the
    // record for the caller.
    orientedroutines().makeimage2d(t.q, t.intensity3d, t.alpha_0, t.alpha_end, t.alpha_step, t.beta_0, t.beta_end,
                                   t.beta_step, basefilename("I-Image2D-", file_pattern_out, ""),
                                   static_cast<int32_t>(t.n_points_profile), t.background_img, image);
    genericfunctions::deallocatematrixbloc(t.intensity3d);
  }
  genericfunctions::deallocater8matrix(image);
  genericfunctions::deallocater8matrix(gaussian);
}

}  // namespace intensity
