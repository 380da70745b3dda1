#include "intensity/pointimage.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "geometry/angles.hpp"
#include "geometry/polar_angles.hpp"
#include "geometry/series.hpp"
#include "intensity/debye.hpp"
#include "intensity/electdens.hpp"
#include "intensity/grids.hpp"
#include "intensity/histogram.hpp"
#include "intensity/images.hpp"
#include "intensity/oriented.hpp"
#include "runtime/format.hpp"
#include "runtime/numeric.hpp"
#include "runtime/stop.hpp"
#include "runtime/text.hpp"
#include "util/allocation.hpp"
#include "util/errormensagens.hpp"
#include "util/grey_files.hpp"
#include "util/matrix_files.hpp"

namespace intensity {

namespace {

// The point image's chunk count of a group of cg beads: floor((cg + 1) /
// divisor) for any positive divisor, a fraction of a row included, without a
// cap; one where that is below one or the divisor is not positive.
int64_t chunkcount_anypositive(double cg, double divisor) {
  if (!(divisor > 0.0)) return 1;
  const double d = std::floor((cg + 1.0) / divisor);
  return d >= 1.0 && d < 9.0e18 ? static_cast<int64_t>(d) : 1;
}

int64_t chunkend(int64_t n0, int64_t c, int64_t dg, int64_t eg, double divisor) {
  if (c == dg) return eg;
  return n0 + static_cast<int64_t>(static_cast<double>(c) * divisor) - 1;
}

// The rows of a size group of cg beads from row n0 on: n0 .. eg, in dg
// chunks.
struct tgrouprows {
  int64_t n0 = 1, eg = 0, dg = 1;
};

tgrouprows grouprows(double cg, int64_t n0, double divisor) {
  const int64_t count = cg >= 1.0 && cg < 9.0e18 ? static_cast<int64_t>(cg) : 0;
  return tgrouprows{n0, n0 + count - 1, chunkcount_anypositive(cg, divisor)};
}

// The pairs that the point image's chunk rule counts over every size group
// (chunkcount_anypositive, chunkend): r (r - 1) / 2
// for a chunk of r rows, the chunks of a group sharing their boundary row.
int64_t countedpairs(const kit::MatrixR8& infos_shapes, double divisor) {
  int64_t counted = 0, n0 = 1;
  for (int32_t g = 1; g <= infos_shapes.rows(); ++g) {
    const tgrouprows gr = grouprows(infos_shapes(g, 3), n0, divisor);
    int64_t from = gr.n0;
    for (int64_t c = 1; c <= gr.dg; ++c) {
      const int64_t to = chunkend(gr.n0, c, gr.dg, gr.eg, divisor);
      const int64_t rows = std::max<int64_t>(to - from + 1, 0);
      counted += rows * (rows - 1) / 2;
      from = to;
    }
    n0 = gr.eg + 1;
  }
  return counted;
}

// The pairs of rows from .. to as rows k + 1 on of vector_matrix, each row's
// density entered in head first: the difference vector and the weight
// v2 ((rho_q rho_p) wg). k ends at the last row written.
void storechunkpairs(tintensity& t, const kit::MatrixR8& positions, int64_t from, int64_t to, double wg, double v2,
                     telectdens& head, int32_t& k) {
  for (int64_t p = from; p <= to; ++p) {
    const int32_t ip = static_cast<int32_t>(p);
    insertdenselect(head, positions(ip, 4));
    for (int64_t q = p + 1; q <= to; ++q) {
      const int32_t iq = static_cast<int32_t>(q);
      const math::Vec3R8 d = math::calculer8vector({positions(ip, 1), positions(ip, 2), positions(ip, 3)},
                                                  {positions(iq, 1), positions(iq, 2), positions(iq, 3)});
      ++k;
      for (int32_t col = 1; col <= 3; ++col) t.vector_matrix(k, col) = d[static_cast<size_t>(col - 1)];
      t.vector_matrix(k, 4) = v2 * ((positions(iq, 4) * positions(ip, 4)) * wg);
    }
  }
}

// The pairs of size group g (rows gr), chunk by chunk with a console line
// each; sets divide_hist, adds the group's beads' own scattering (V^2 rho^2
// each) with the weight its pairs take to self_scattering, and returns the
// group's weight.
double storegrouppairs(tintensity& t, const kit::MatrixR8& positions, const kit::MatrixR8& infos_shapes, int32_t g,
                       const tgrouprows& gr, int32_t tip_polydispersion, double v2, telectdens& head, int32_t& k) {
  kit::check(gr.eg <= positions.rows(), "size group rows within the position table");
  t.divide_hist = gr.dg;
  double wg = 0.0;
  calculefactorgauss(infos_shapes, g, tip_polydispersion, wg);
  kit::say("factor_gauss ", wg);
  int64_t from = gr.n0;
  for (int64_t c = 1; c <= gr.dg; ++c) {
    kit::say("histogram", c, " of ", gr.dg, " ");
    const int64_t to = chunkend(gr.n0, c, gr.dg, gr.eg, t.divisor);
    storechunkpairs(t, positions, from, to, wg, v2, head, k);
    from = to;
  }
  if (gr.eg >= gr.n0) {
    const double beads = static_cast<double>(gr.eg - gr.n0 + 1);
    t.self_scattering += wg * (meanselfscattering(positions, gr.n0, gr.eg, t.radius_ball) * beads);
  }
  return wg;
}

}  // namespace

void makeallposhistdistanceoriented(tintensity& in_intensity, const kit::MatrixR8& positions,
                                    const kit::MatrixR8& infos_shapes, int32_t tip_polydispersion) {
  tintensity& t = in_intensity;
  telectdens head;
  initlinkedelect(head);
  loadhistogramdistancei(t);
  laydistancehistogram(t);

  const int32_t groups = infos_shapes.rows();
  double total = 0.0;
  for (int32_t g = 1; g <= groups; ++g) total += infos_shapes(g, 3);
  // Only the counted pairs get a row.
  const int64_t counted = countedpairs(infos_shapes, t.divisor);
  if (counted > std::numeric_limits<int32_t>::max()) genericfunctions::errormensagens(2, "allocatematrix");
  genericfunctions::allocatematrix(t.vector_matrix, static_cast<int32_t>(counted), 4);

  const double v = math::volumesphere_r8(t.radius_ball);
  const double v2 = v * v;
  kit::check(positions.cols() >= 4, "position table of four columns");
  int32_t k = 0;
  int64_t n0 = 1;
  double W = 0.0;
  t.self_scattering = 0.0;
  for (int32_t g = 1; g <= groups; ++g) {
    const tgrouprows gr = grouprows(infos_shapes(g, 3), n0, t.divisor);
    W += storegrouppairs(t, positions, infos_shapes, g, gr, tip_polydispersion, v2, head, k);
    n0 = gr.eg + 1;
  }
  calculenormaldenselect(head, total, t.elect_normal, t.radius_ball, t.elect_mult, &W);
  deletelinkedelect(head);
}

void makedebyepantospoin2point(tintensity& in_intensity, std::string_view title) {
  tintensity& t = in_intensity;
  const int32_t n = static_cast<int32_t>(t.n_points_profile);
  kit::MatrixR8 image, mask;
  genericfunctions::allocatematrix(image, n, n);
  genericfunctions::allocatematrix(mask, n, n);
  image.fill(t.background);
  const int32_t c = static_cast<int32_t>(static_cast<float>(n) / 2.0f);
  const double nr = static_cast<double>(n);
  const double v = math::volumesphere_r8(t.radius_ball);
  const int32_t rows = t.vector_matrix.allocated() ? t.vector_matrix.rows() : 0;
  const double e = t.elect_normal;
  const int64_t N = t.n_positions;
  const double N2 = static_cast<double>(N * N);
  for (int32_t i = 1; i <= n; ++i) {
    kit::say(i);
    for (int32_t j = 1; j <= n; ++j) {
      if (mask(j, i) != 0.0 || t.n_beta < 1) continue;
      const double x = i - c, y = j - c;
      const double phi = math::calculeanglequad_r8(x, y);
      const double dpix = x == 0.0 ? std::fabs(y) : std::fabs(x / std::cos(std::atan(y / x)));
      const int32_t kr = kit::real_to_i4(dpix) + 1;
      const double q = static_cast<double>(kr) / nr;
      // Only the last plane angle's value stays in the pixel.
      const double beta = static_cast<double>(t.n_beta - 1) * t.beta_step + t.beta_0;
      const math::Vec3R8 u{std::fabs(std::cos(phi) * std::sin(beta)), std::fabs(std::sin(phi) * std::sin(beta)),
                           std::fabs(std::cos(beta))};
      const double F = beadamplitude(q, t.radius_ball, true);
      const double f2 = F * F;
      double S = 0.0;
      for (int32_t r = 1; r <= rows; ++r) {
        const math::Vec3R8 d{t.vector_matrix(r, 1), t.vector_matrix(r, 2), t.vector_matrix(r, 3)};
        const double yk = q * projecteddistance(d, u);
        const double cy = phasecosine(yk);
        S += ((f2 + f2) * t.vector_matrix(r, 4)) * cy;
      }
      const double I = (t.self_scattering * f2 + S) / (((v * v) * (e * e)) * N2);
      image(j, i) = t.background + t.scale_factor * I;
      mask(j, i) = 1.0;
    }
  }
  kit::say(nr, "size image: ", n);
  const std::string stem(kit::upto_first_blank(title));
  makeimage2dquadrantmirror(image, genericfunctions::discoveryquadrant(t.alpha_0, t.alpha_end));
  double mx = -std::numeric_limits<double>::infinity(), mn = std::numeric_limits<double>::infinity();
  for (const kit::MatrixR8* layer : {&image, &mask})
    for (int32_t j = 1; j <= n; ++j)
      for (int32_t i = 1; i <= n; ++i) {
        mx = std::max(mx, (*layer)(i, j));
        mn = std::min(mn, (*layer)(i, j));
      }
  kit::say("MAX_VALUE", mx, "MIN_VALUE", mn);
  kit::MatrixR8 logs;
  genericfunctions::allocatematrix(logs, n, n);
  for (int32_t j = 1; j <= n; ++j)
    for (int32_t i = 1; i <= n; ++i) logs(i, j) = std::log(image(i, j));
  genericfunctions::writematrixinfile_gray_r8(logs, stem + "log.dat", 511);
  genericfunctions::writematrixinfilees15_r8(image, stem + ".dat");
  genericfunctions::deallocater8matrix(logs);
  genericfunctions::deallocater8matrix(image);
  genericfunctions::deallocater8matrix(mask);
  if (!t.vector_matrix.allocated()) kit::stop_saying("*** ERROR: deallocate in_intensity%vector_matrix  ***");
  t.vector_matrix.release();
}

}  // namespace intensity
