/*
 * Turns an oriented intensity table into square detector images, and a stack of such images into a
 * volume of logarithms. Both work in two passes over an array whose layer 1 holds values and layer
 * 2 a mask: the first pass places samples and marks their cells, the second settles the unmarked
 * cells from the mean of nearby samples, or from the background where there are none. Placing must
 * therefore come before filling, and the mask must start at zero, which is left to the allocation
 * calls. The background acts as a floor and must be positive, because logarithms are taken of it
 * and of the values it bounds.
 */
#include "intensity/images.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "angles/degrees.hpp"
#include "angles/pi.hpp"
#include "geometry/angles.hpp"
#include "geometry/polar_angles.hpp"
#include "intensity/oriented.hpp"
#include "runtime/format.hpp"
#include "runtime/numeric.hpp"
#include "runtime/stop.hpp"
#include "runtime/text.hpp"
#include "util/allocation.hpp"
#include "util/gnuplot_files.hpp"
#include "util/grey_files.hpp"
#include "util/matrix_files.hpp"

namespace intensity {

namespace {

// The masks hold 0 or 1, so any threshold between the two separates open cells from settled ones.
constexpr double kMaskSet = static_cast<double>(0.2f);

// Sample buffers of the filling: the sum runs over every entry, so the
// unused ones must be zero.
struct tsamples {
  // The capacity is not checked by add, so a caller may add at most 100 samples between two calls
  // of clear. The image filling adds up to 4 (two radii by two angles) and the volume filling up
  // to 20 (five planes of two by two pixels).
  double value[100] = {};
  double weight[100] = {};
  int count = 0;
  void clear() {
    std::fill(value, value + 100, 0.0);
    std::fill(weight, weight + 100, 0.0);
    count = 0;
  }
  // Each sample has weight 1, so mean is the plain average of what was added since the last clear.
  void add(double v) {
    weight[count] = 1.0;
    value[count] = v / weight[count];
    ++count;
  }
  // Without samples this is 0 / 0, which is not a number, so callers make sure that at least one
  // was added or test count first.
  double mean() const {
    double sv = 0.0, sw = 0.0;
    for (int k = 0; k < 100; ++k) sv += value[k];
    for (int k = 0; k < 100; ++k) sw += weight[k];
    return sv / sw;
  }
};

// The mirror of a square image given as an element accessor M(row, column).
template <class M>
void mirror(M&& at, int32_t n1, int32_t code) {
  // Codes outside 1 to 8 leave the image as it is; the check also keeps the table lookups below
  // within their bounds.
  if (code < 1 || code > 8) return;
  // The mirror axes run between rows (and columns) h and h + 1. With an odd side the last row and
  // column are not touched: a side of 5 gives h = 2, and indices 1 to 4 take part.
  const int32_t h = static_cast<int32_t>(std::floor(static_cast<float>(n1) / 2.0f));
  // Copies one quadrant onto another, chosen by kase. Through the centre both indices are
  // reflected; otherwise one of them is, across an axis.
  auto apply = [&](int32_t kase, bool through_centre) {
    for (int32_t j = 1; j <= h; ++j)
      for (int32_t k = 1; k <= h; ++k) {
        if (!through_centre) {
          switch (kase) {
            case 1: at(h + k, h + 1 - j) = at(h + k, h + j); break;
            case 2: at(h + 1 - k, h + 1 - j) = at(h + k, h + 1 - j); break;
            case 3: at(h + 1 - k, h + j) = at(h + 1 - k, h + 1 - j); break;
            default: at(h + k, h + j) = at(h + 1 - k, h + j); break;
          }
        } else {
          switch (kase) {
            case 1: at(h + 1 - k, h + 1 - j) = at(h + k, h + j); break;
            case 2: at(h + 1 - k, h + j) = at(h + k, h + 1 - j); break;
            case 3: at(h + k, h + j) = at(h + 1 - k, h + 1 - j); break;
            default: at(h + k, h + 1 - j) = at(h + 1 - k, h + j); break;
          }
        }
      }
  };
  // The three copies form a chain in which each reads the quadrant the one before has just
  // written, so their order matters. Code 1 starts from the quadrant of high rows and high columns
  // and fills high-low, then low-low, then low-high; code 4 runs cases 4, 1, 2 and starts from low
  // rows and high columns.
  if (code <= 4) {
    static constexpr int32_t T[7] = {1, 2, 3, 4, 1, 2, 3};
    for (int32_t p = 1; p <= 3; ++p) apply(T[code + p - 2], false);
  } else {
    // Two neighbouring quadrants are the source here, and each copy fills the one opposite. Code 5
    // runs cases 1 and 2, which keep the high rows and fill the low ones; code 6 runs 2 and 3 and
    // keeps the low columns.
    static constexpr int32_t T[5] = {1, 2, 3, 4, 1};
    for (int32_t p = 1; p <= 2; ++p) apply(T[code - 5 + p - 1], true);
  }
}

int32_t trunc_i4(double x) { return kit::real_to_i4(x); }

}  // namespace

// The names must stay in step with those built in makeimage2d and makeimage2dsmoothmirrprint: the
// same stem, cut at the first blank, and the same plane angle formula behind the label. The
// command file is listed once, first, and is the sole entry when there are no planes.
std::vector<std::string> imagefiles(const tintensity& in_intensity, std::string_view title) {
  const tintensity& t = in_intensity;
  const std::string stem(kit::upto_first_blank(title));
  std::vector<std::string> files{std::string(genericfunctions::kGnuplotCommands)};
  for (int32_t b = 1; b <= t.n_beta; ++b) {
    const std::string plane = stem + planelabel(static_cast<double>(b - 1) * t.beta_step + t.beta_0);
    files.push_back(plane + "_.dat");
    files.push_back(plane + "_log.dat");
    files.push_back(genericfunctions::picturename(plane + "_log.dat"));
  }
  return files;
}

// The half side is taken from the row count alone, so the image has to be square.
void makeimage2dquadrantmirror(kit::MatrixR8& in_image2d, int32_t in_quandrant_std) {
  mirror([&](int32_t i, int32_t j) -> double& { return in_image2d(i, j); }, in_image2d.rows(), in_quandrant_std);
}

// The elements are read from a copy, since writing (b, a) in place would destroy a value that a
// later step still has to read.
void invertimage(kit::MatrixR8& in_image2d) {
  const int32_t n1 = in_image2d.rows(), n2 = in_image2d.cols();
  kit::check(n1 == n2, "a square image");
  kit::MatrixR8 copy;
  genericfunctions::allocatematrix(copy, n1, n2);
  copy = in_image2d;
  for (int32_t a = 1; a <= n1; ++a)
    for (int32_t b = 1; b <= n2; ++b) in_image2d(b, a) = copy(a, b);
  genericfunctions::deallocater8matrix(copy);
}

void makeimage2d(const kit::ArrayR8& in_radius, const kit::BlocR8& in_matrix_alpha, double in_alpha_0,
                 double in_alpha_end, double in_alpha_step, double in_beta_0, double /*in_beta_end*/,
                 double in_beta_step, std::string_view title, int32_t in_nx, double in_background,
                 kit::Bloc4R8& image2d_beta) {
  kit::say("------------- Start procedure to make Image --------------------------");
  const int32_t n_r = in_radius.length();
  const int32_t n_alpha = in_matrix_alpha.extent(2);
  const int32_t n_beta = in_matrix_alpha.extent(3);
  const int32_t N = kit::wrap_mul(2, in_nx);
  genericfunctions::allocatematrixbloc4_r8(image2d_beta, N, N, n_beta, 2);
  for (int32_t b = 1; b <= n_beta; ++b)
    for (int32_t j = 1; j <= N; ++j)
      for (int32_t i = 1; i <= N; ++i) image2d_beta(i, j, b, 1) = in_background;
  // Without planes the caller still gets its allocated array, and nothing is placed or written.
  if (n_beta < 1) return;
  const float half = static_cast<float>(N) / 2.0f;
  const int32_t c = static_cast<int32_t>(half);
  // Pixels per unit of q: the last radius, which must not be 0 and should be the largest, lands
  // half a side from the centre. With a side of 200 and a last radius of 0.5 the scale is 200, so
  // q = 0.25 lies 50 pixels out.
  const double s = static_cast<double>(half) / in_radius(n_r);
  for (int32_t b = 1; b <= n_beta; ++b)
    for (int32_t a = 1; a <= n_alpha; ++a) {
      const double alpha = static_cast<double>(a - 1) * in_alpha_step + in_alpha_0;
      for (int32_t m = 1; m <= n_r; ++m) {
        // The cosine gives the column and the sine the row, the convention by which the filling
        // step recovers the angle of a pixel.
        const int32_t j = c + trunc_i4((std::cos(alpha) * in_radius(m)) * s);
        const int32_t i = c + trunc_i4((std::sin(alpha) * in_radius(m)) * s);
        // The largest q at an angle whose cosine or sine is exactly -1
        // falls one pixel short of the image: such a sample is skipped.
        if (i < 1 || i > N || j < 1 || j > N) continue;
        // Several samples can fall on one pixel, above all near the centre; the last one written
        // stays, they are not averaged.
        image2d_beta(i, j, b, 1) = std::max(in_matrix_alpha(m, a, b), in_background);
        image2d_beta(i, j, b, 2) = 1.0;
      }
    }
  const std::string stem(kit::upto_first_blank(title));
  for (int32_t b = 1; b <= n_beta; ++b) {
    const double beta = static_cast<double>(b - 1) * in_beta_step + in_beta_0;
    makeimage2dsmoothmirrprint(in_matrix_alpha, n_r, n_alpha, in_alpha_0, in_alpha_step, in_background,
                               image2d_beta, in_alpha_end, stem + planelabel(beta), b);
  }
}

void makeimage2dsmoothmirrprint(const kit::BlocR8& in_matrix_alpha, int32_t n_radius, int32_t n_alpha,
                                double in_alpha_0, double in_alpha_step, double in_background,
                                kit::Bloc4R8& image2d_beta, double in_alpha_end, std::string_view in_title,
                                int32_t b) {
  // The two extents are used interchangeably in the loops and the centre, so a plane must be
  // square.
  const int32_t n1 = image2d_beta.extent(1), n2 = image2d_beta.extent(2);
  const int32_t c = static_cast<int32_t>(static_cast<float>(n1) / 2.0f);
  // The limit lies three steps past the last sampled angle: 91 angles from 0 in steps of 1 degree
  // end at 90 and give 93. It is a coarse bound; pixels between the last sample and the limit are
  // turned to background by the column test further down.
  const double alpha_lim = static_cast<double>(n_alpha + 2) * in_alpha_step + in_alpha_0;
  tsamples smp;
  for (int32_t j = 1; j <= n1; ++j)
    for (int32_t i = 1; i <= n2; ++i) {
      // Pixels that received a sample directly keep it.
      if (image2d_beta(i, j, b, 2) > kMaskSet) continue;
      const double x = j - c, y = i - c;
      double theta = math::calculeanglequad_r8(x, y);
      // A range that runs past a full turn, or whose start exceeds its end, is continued by adding
      // a turn to angles in the first right angle. For 300 to 400 degrees in 101 steps of 1 degree
      // the limit is 403, so a pixel at 20 degrees is taken as 380 and falls 80 steps into the
      // table.
      if (theta + math::kFullTurn <= math::kFiveRightAngles && theta + math::kFullTurn < alpha_lim &&
          (in_alpha_end > math::kFullTurn || in_alpha_0 > in_alpha_end))
        theta = theta + math::kFullTurn;
      image2d_beta(i, j, b, 2) = 1.0;
      // The start angle itself is excluded, so an empty pixel exactly on it becomes background.
      if (theta <= in_alpha_0 || theta >= alpha_lim) {
        image2d_beta(i, j, b, 1) = in_background;
        continue;
      }
      // The distance in pixels serves directly as the index into the radii, with the first radius
      // at distance 0. For x = 3, y = 4 the distance is 5 and row 6 alone is used; for x = y = 2
      // it is 2.83 and rows 3 and 4 are used.
      const double r = std::sqrt(x * x + y * y);
      // The position in angle steps from the first angle, bracketed the same way: 30.4 steps use
      // columns 31 and 32, a whole number of steps a single column.
      const double u = (theta - in_alpha_0) / in_alpha_step;
      const int64_t r_lo = static_cast<int64_t>(std::floor(r)) + 1, r_hi = static_cast<int64_t>(std::ceil(r)) + 1;
      const double a_lo_d = std::floor(u) + 1.0, a_hi_d = std::ceil(u) + 1.0;
      // The column bound is compared as a double before any conversion to an integer, and the
      // negated form also sends a result that is not a number to the background.
      if (r_hi > n_radius || !(a_hi_d <= static_cast<double>(n_alpha))) {
        image2d_beta(i, j, b, 1) = in_background;
        continue;
      }
      // The bounds guarantee one to four samples here, so the mean is defined.
      smp.clear();
      for (int64_t ir = r_lo; ir <= r_hi; ++ir)
        for (int64_t ia = static_cast<int64_t>(a_lo_d); ia <= static_cast<int64_t>(a_hi_d); ++ia)
          smp.add(in_matrix_alpha(static_cast<int32_t>(ir), static_cast<int32_t>(ia), b));
      image2d_beta(i, j, b, 1) = std::max(smp.mean(), in_background);
    }
  // Mirroring has to wait until the whole plane is filled, because it overwrites entire quadrants,
  // including the background put there. It changes the values and leaves the mask alone.
  const int32_t code = genericfunctions::discoveryquadrant2duplicate(in_alpha_0, in_alpha_end);
  mirror([&](int32_t i, int32_t j) -> double& { return image2d_beta(i, j, b, 1); }, n1, code);

  kit::MatrixR8 P, L;
  genericfunctions::allocatematrix(P, n1, n2);
  genericfunctions::allocatematrix(L, n1, n2);
  // Starting from the opposite infinities lets the first pixel set both ends of each range.
  double mx = -std::numeric_limits<double>::infinity(), mn = std::numeric_limits<double>::infinity();
  double lmx = mx, lmn = mn;
  for (int32_t j = 1; j <= n2; ++j)
    for (int32_t i = 1; i <= n1; ++i) {
      const double v = image2d_beta(i, j, b, 1);
      P(i, j) = v;
      L(i, j) = std::log(v);
      mx = std::max(mx, v), mn = std::min(mn, v);
      lmx = std::max(lmx, L(i, j)), lmn = std::min(lmn, L(i, j));
    }
  kit::say("MAX_VALUE", mx, "MIN_VALUE", mn);
  kit::say("MAX_VALUE: log", lmx, "MIN_VALUE: log", lmn);
  const std::string stem(kit::upto_first_blank(in_title));
  genericfunctions::writematrixinfilees15_r8(P, stem + "_.dat");
  genericfunctions::writematrixinfile_gray_r8(L, stem + "_log.dat", 511);
  genericfunctions::deallocater8matrix(L);
  genericfunctions::deallocater8matrix(P);
  // The planes share one command file, so each picture is drawn before the next plane writes its
  // commands.
  genericfunctions::writecomandsgnuimagelinux(stem + "_log.dat", true, 2, n1);
  genericfunctions::drawpicture(stem + "_log.dat");
}

namespace {

// The volume filled from a stack of planes: m^3 voxels, centre c3 (half the
// plane's side), plane angle beta_0 + (b - 1) beta_step of plane b (n_b of
// them, at least one).
struct tvolumegrid {
  int32_t n1 = 0, n2 = 0;  // the planes' sides
  int32_t planes = 0;      // planes in the stack
  int32_t n_b = 1;         // plane angles swept
  int32_t m = 0;           // the volume's side
  int32_t c3 = 0;
  double R = 0.0;  // the longest ray: the plane's side times sqrt(3), in single precision
  double alpha_0 = 0.0;
  double alpha_lim = 0.0;  // two steps past the last in-plane angle
  double beta_0 = 0.0, beta_step = 0.0;
  float floor_value = 0.0f;  // ln of the background
};

// An empty stack still sweeps one plane angle; windowvalue then finds no plane to read and returns
// the floor. The angle limit comes from the range instead of a column count: 0 to 90 degrees in
// steps of 1 gives 90 steps and a limit of 92.
tvolumegrid volumegrid(const kit::Bloc4R8& image2d_beta, const kit::Bloc4R4& image3d, double in_alpha_0,
                       double in_alpha_step, double in_alpha_end, double in_beta_0, double in_beta_step,
                       double in_background) {
  tvolumegrid g;
  g.n1 = image2d_beta.extent(1);
  g.n2 = image2d_beta.extent(2);
  g.planes = image2d_beta.extent(3);
  g.n_b = g.planes == 0 ? 1 : g.planes;
  g.m = image3d.extent(1);
  g.c3 = static_cast<int32_t>(static_cast<float>(g.n1) / 2.0f);
  g.R = static_cast<double>(static_cast<float>(g.n1) * 1.7320508f);
  const double n_a = std::ceil((in_alpha_end - in_alpha_0) / in_alpha_step);
  g.alpha_0 = in_alpha_0;
  g.alpha_lim = (n_a + 2.0) * in_alpha_step + in_alpha_0;
  g.beta_0 = in_beta_0;
  g.beta_step = in_beta_step;
  g.floor_value = static_cast<float>(std::log(in_background));
  return g;
}

// Prints the heading of the volume step with the value range of the stack.
void printstackrange(const kit::Bloc4R8& image2d_beta) {
  kit::say("--");
  kit::say("--");
  double smx = -std::numeric_limits<double>::infinity(), smn = std::numeric_limits<double>::infinity();
  for (int32_t b = 1; b <= image2d_beta.extent(3); ++b)
    for (int32_t j = 1; j <= image2d_beta.extent(2); ++j)
      for (int32_t i = 1; i <= image2d_beta.extent(1); ++i) {
        smx = std::max(smx, image2d_beta(i, j, b, 1));
        smn = std::min(smn, image2d_beta(i, j, b, 1));
      }
  kit::say("MAX_VALUE log 3D beta", smx, "MIN_VALUE", smn);
  kit::say("-----------makeImage3DSmoothMirrPrint----------------------");
}

// ln of the mean of the valid pixels (column from 2, within the planes) of
// planes b - 2 .. b + 2 in the window between the floors and ceilings of the
// point at distance r and angle alpha from the centre; the floor value where
// the window holds none.
float windowvalue(const kit::Bloc4R8& image2d_beta, const tvolumegrid& g, int32_t b, int32_t r, double alpha,
                  tsamples& smp) {
  smp.clear();
  const double rc = r * std::cos(alpha), rs = r * std::sin(alpha);
  const int32_t x0 = trunc_i4(std::floor(rc)) + g.c3, x1 = trunc_i4(std::ceil(rc)) + g.c3;
  const int32_t y0 = trunc_i4(std::floor(rs)) + g.c3, y1 = trunc_i4(std::ceil(rs)) + g.c3;
  for (int32_t pl = std::max(b - 2, 1); pl <= std::min(b + 2, g.n_b); ++pl)
    for (int32_t x = x0; x <= x1; ++x)
      for (int32_t y = y0; y <= y1; ++y)
        if (x >= 2 && x <= g.n1 && y >= 1 && y <= g.n2 && pl <= g.planes) smp.add(image2d_beta(x, y, pl, 1));
  return smp.count == 0 ? g.floor_value : static_cast<float>(std::log(smp.mean()));
}

// Fills the voxel that column (q, p) reaches at plane angle b, unless it is
// filled already: from the stack's window around it where its angles lie
// within the swept range, else the floor value.
void fillvoxel(const kit::Bloc4R8& image2d_beta, const tvolumegrid& g, int32_t p, int32_t q, int32_t b,
               tsamples& smp, kit::Bloc4R4& image3d) {
  const double beta = static_cast<double>(b - 1) * g.beta_step + g.beta_0;
  const int32_t r = static_cast<int32_t>(std::sqrt(static_cast<float>(p * p + q * q)));
  // The cosine of the complement is the sine of beta, so rho is the ray length whose projection on
  // the plane is r. Near beta = 0 it grows without bound and the next line caps it at R; at 30
  // degrees r = 50 gives 100.
  double rho = r / std::cos(math::kRightAngle - beta);
  if (std::fabs(rho) > g.R) rho = g.R;
  int32_t k = trunc_i4(std::cos(beta) * rho) + g.c3;
  if (k > g.m) k = g.m;
  // Layers below the volume (plane angles past the right angle) are skipped.
  if (k < 1) return;
  // Several plane angles can lead to the same voxel. The first to arrive settles it, and voxels
  // marked by makeimage4d keep their placed sample.
  if (static_cast<double>(image3d(q, p, k, 2)) > kMaskSet) return;
  double alpha = 0.0, elevation = 0.0;
  math::calculeangleoctant_i4(p, q, k, alpha, elevation);
  // Marked before the range test, so a voxel given the floor value is settled too and later plane
  // angles pass it by.
  image3d(q, p, k, 2) = 1.0f;
  if (alpha <= g.alpha_0 || alpha >= g.alpha_lim || r > g.n1) {
    image3d(q, p, k, 1) = g.floor_value;
    return;
  }
  image3d(q, p, k, 1) = std::max(windowvalue(image2d_beta, g, b, r, alpha, smp), g.floor_value);
}

// Prints the value range of the volume and writes its grey levels as
// "<title>_log.dat".
void writevolumelog(const kit::Bloc4R4& image3d, std::string_view in_title) {
  const int32_t m = image3d.extent(1);
  double vmx = -std::numeric_limits<double>::infinity(), vmn = std::numeric_limits<double>::infinity();
  // The writer takes a three-index array, so the value layer is copied out of the volume and its
  // mask first.
  kit::BlocR4 copy;
  genericfunctions::allocatematrixbloc_r4(copy, m, m, m);
  for (int32_t k = 1; k <= m; ++k)
    for (int32_t j = 1; j <= m; ++j)
      for (int32_t i = 1; i <= m; ++i) {
        copy(i, j, k) = image3d(i, j, k, 1);
        vmx = std::max(vmx, static_cast<double>(copy(i, j, k)));
        vmn = std::min(vmn, static_cast<double>(copy(i, j, k)));
      }
  kit::say("MAX_VALUE log 3D", vmx, "MIN_VALUE", vmn);
  genericfunctions::writematrix3dindexininfile_gray_r4(copy, std::string(kit::upto_first_blank(in_title)) + "_log.dat",
                                                       511);
  copy.release();
}

}  // namespace

// Needs a volume whose value layer is already initialised, since voxels that no plane angle
// reaches keep what the caller put there. One sample buffer serves all voxels, because windowvalue
// clears it on entry.
void makeimage3dsmoothmirrprint(const kit::Bloc4R8& image2d_beta, double in_alpha_0, double in_alpha_step,
                                double in_beta_0, double in_beta_step, double in_background, kit::Bloc4R4& image3d,
                                double in_alpha_end, double /*in_beta_end*/, std::string_view in_title) {
  const tvolumegrid g = volumegrid(image2d_beta, image3d, in_alpha_0, in_alpha_step, in_alpha_end, in_beta_0,
                                   in_beta_step, in_background);
  printstackrange(image2d_beta);
  tsamples smp;
  for (int32_t p = 1; p <= g.m; ++p)
    for (int32_t q = 1; q <= g.m; ++q)
      for (int32_t b = 1; b <= g.n_b; ++b) fillvoxel(image2d_beta, g, p, q, b, smp, image3d);
  writevolumelog(image3d, in_title);
}

void makeimage4d(const kit::Bloc4R8& image2d_beta, double in_alpha_0, double in_alpha_end, double in_alpha_step,
                 double in_beta_0, double in_beta_end, double in_beta_step, std::string_view title,
                 double in_background) {
  const int32_t N = image2d_beta.extent(1);
  const int32_t planes = image2d_beta.extent(3);
  const double n_a = std::ceil((in_alpha_end - in_alpha_0) / in_alpha_step);
  double n_bd = std::ceil((in_beta_end - in_beta_0) / in_beta_step);
  // Equal start and end angles describe a single plane, which would otherwise count as none.
  if (n_bd == 0.0) n_bd = 1.0;
  const int32_t n_b = trunc_i4(n_bd);
  const int32_t c = static_cast<int32_t>(static_cast<float>(N) / 2.0f);
  const int32_t m = static_cast<int32_t>(static_cast<float>(N) / 4.0f);
  kit::Bloc4R4 image3d;
  genericfunctions::allocatematrixbloc4_r4(image3d, m, m, m, 2);
  // Every voxel starts at the floor, so those neither placed nor filled later read as background.
  const float floor_value = static_cast<float>(std::log(in_background));
  for (int32_t k = 1; k <= m; ++k)
    for (int32_t j = 1; j <= m; ++j)
      for (int32_t i = 1; i <= m; ++i) image3d(i, j, k, 1) = floor_value;
  for (int32_t b = 1; b <= n_b; ++b)
    for (int32_t a = 1; static_cast<double>(a) <= n_a; a += 4)
      for (int32_t k = 1; k <= N; k += 4) {
        const double alpha = static_cast<double>(a - 1) * in_alpha_step + in_alpha_0;
        const double beta = static_cast<double>(b - 1) * in_beta_step + in_beta_0;
        // The voxel lies at distance k along the direction given by both angles, while column and
        // row locate the pixel at the same distance and in-plane angle in the image of plane b.
        const int32_t x = c + trunc_i4(std::cos(alpha) * (std::sin(beta) * k));
        const int32_t y = c + trunc_i4(std::sin(alpha) * (std::sin(beta) * k));
        const int32_t z = c + trunc_i4(std::cos(beta) * k);
        const int32_t column = c + trunc_i4(std::cos(alpha) * k);
        const int32_t row = c + trunc_i4(std::sin(alpha) * k);
        // Volume indices below 1 are skipped, as are planes the stack lacks.
        if (!(column >= 2 && column <= N && row >= 1 && row <= N && z >= 1 && z <= m && x >= 1 && x <= m &&
              y >= 1 && y <= m && b <= planes))
          continue;
        // The guard above has to precede this read, as the plane count derived from the angle
        // range may exceed the planes in the stack.
        image3d(x, y, z, 1) = static_cast<float>(std::log(image2d_beta(row, column, b, 1)));
        image3d(x, y, z, 2) = 1.0f;
        kit::say("Making volume: ", math::rad2degreer8(beta), math::rad2degreer8(alpha), a, b, x, y, z);
        kit::say(in_beta_0, in_beta_step, in_alpha_0);
      }
  // Runs after the placing so that the mask protects the placed voxels; it also writes the grey
  // level file.
  makeimage3dsmoothmirrprint(image2d_beta, in_alpha_0, in_alpha_step, in_beta_0, in_beta_step, in_background,
                             image3d, in_alpha_end, in_beta_end, title);
  kit::BlocR4 values;
  genericfunctions::allocatematrixbloc_r4(values, m, m, m);
  // The value file holds the logarithms of layer 1, not intensities.
  for (int32_t k = 1; k <= m; ++k)
    for (int32_t j = 1; j <= m; ++j)
      for (int32_t i = 1; i <= m; ++i) values(i, j, k) = image3d(i, j, k, 1);
  genericfunctions::writematrix3dindexinfilees15_r4(values, std::string(kit::upto_first_blank(title)) + "_.dat");
  values.release();
  genericfunctions::deallocatematrixbloc4_r4(image3d);
  // This call does not return, so the arrays are released before it.
  kit::stop_normal("2651");
}

}  // namespace intensity
