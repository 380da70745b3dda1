#include "intensity/oriented.hpp"

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "geometry/angles.hpp"
#include "geometry/constants.hpp"
#include "geometry/series.hpp"
#include "intensity/debye.hpp"
#include "intensity/electdens.hpp"
#include "intensity/grids.hpp"
#include "intensity/tables.hpp"
#include "runtime/format.hpp"
#include "runtime/numeric.hpp"
#include "runtime/stop.hpp"
#include "util/allocation.hpp"
#include "util/binary_files.hpp"
#include "util/errormensagens.hpp"

namespace intensity {

bool savedorientation(int64_t i, int64_t b, int64_t n_alpha, int64_t n_beta, int64_t save_alpha,
                      int64_t save_beta) {
  // A save step below 1 counts as 1.
  const int64_t sa = std::max<int64_t>(save_alpha, 1), sb = std::max<int64_t>(save_beta, 1);
  if (i == 0) return true;
  return (i % sa == 0 || i == n_alpha - 1) && (b % sb == 0 || b == n_beta - 1);
}

void calculedebyepantosorientedi(const kit::ArrayR8& in_hist_distances_total, const kit::ArrayR8& in_hist_bins,
                                 double radius, int64_t n_q, double scale_factor, double background, double n_beads,
                                 double elect_normal, double elect_mult, const kit::ArrayR8& in_q,
                                 kit::BlocR8& intensity3d, int32_t i_alpha, int32_t i_beta, bool in_form) {
  const int32_t nq = static_cast<int32_t>(n_q);  // the lower 32 bits
  const int32_t nb = in_hist_distances_total.length();
  kit::check(in_hist_bins.length() >= nb && in_q.length() >= nq, "bins and q grid of the histogram");
  kit::check(nq <= intensity3d.extent(1), "q points within the intensity");
  for (int32_t j = 1; j <= nq; ++j) intensity3d(j, i_alpha, i_beta) = 0.0;
  const double v = math::volumesphere_r8(radius);
  const double* H = in_hist_distances_total.data();  // nb values, checked above
  const double* B = in_hist_bins.data();
  const double m = elect_mult, e = elect_normal, N = n_beads;
  for (int32_t j = 1; j <= nq; ++j) {
    const double q = in_q(j);
    const double F = beadamplitude(q, radius, in_form);
    const double f2 = F * F;
    double S = 0.0;
    for (int32_t k = 0; k < nb; ++k) {
      const double y = B[k] * q;
      const double cy = phasecosine(y);
      S += (cy * (f2 + f2)) * H[k];
    }
    const double I = (((m * m) * N) * f2 + S) / (((v * v) * (e * e)) * (N * N));
    intensity3d(j, i_alpha, i_beta) = background + scale_factor * I;
  }
}

std::string planelabel(double beta) {
  const int32_t deg = kit::real_to_i4(math::rad2degreer8(beta));
  if (deg < 10) return "000" + kit::fmt::I(deg, 1);
  if (deg < 100) return "00" + kit::fmt::I(deg, 2);
  if (deg < 1000) return "0" + kit::fmt::I(deg, 3);
  return kit::fmt::I(deg, 4);
}

void checkplanelabels(const tintensity& t) {
  std::vector<std::string> seen;
  for (int32_t b = 0; b < t.n_beta; ++b) {
    const std::string label = planelabel(static_cast<double>(b) * t.beta_step + t.beta_0);
    if (label.find('*') != std::string::npos || std::find(seen.begin(), seen.end(), label) != seen.end()) {
      genericfunctions::errormensagens(4, "plane_angle: image labels collide");
      return;
    }
    seen.push_back(label);
  }
}

namespace {

// One thread's buffers, allocated before the orientations and zeroed for
// each of them.
struct tthreadwork {
  kit::ArrayR8 proj;
  kit::ArrayR8 group;
  kit::ArrayR8 total;
};

}  // namespace

void makeallposhistdistanceorientedopti(tintensity& in_intensity, const kit::MatrixR8& positions,
                                        const kit::MatrixR8& infos_shapes, int32_t tip_polydispersion, bool many,
                                        std::string_view file_pattern_out) {
  tintensity& t = in_intensity;
  loadhistogramdistancei(t);
  const int32_t dig = t.diagonal == 1 ? 1 : 0;
  const int32_t na = t.n_alpha, nbeta = t.n_beta;

  kit::BlocR8 axis;
  genericfunctions::allocatematrixbloc_r8(axis, na, 3, nbeta);
  for (int32_t b = 0; b < nbeta; ++b)
    for (int32_t i = 0; i < na; ++i) {
      const double alpha = static_cast<double>(i) * t.alpha_step + t.alpha_0;
      const double beta = static_cast<double>(b) * t.beta_step + t.beta_0;
      axis(i + 1, 1, b + 1) = std::cos(alpha) * std::sin(beta);
      axis(i + 1, 2, b + 1) = std::sin(alpha) * std::sin(beta);
      axis(i + 1, 3, b + 1) = std::cos(beta);
    }

  {
    telectdens head;
    initlinkedelect(head);
    for (int32_t r = 1; r <= positions.rows(); ++r) insertdenselect(head, positions(r, 4));
    double total = 0.0;
    for (int32_t g = 1; g <= infos_shapes.rows(); ++g) total += infos_shapes(g, 3);
    calculenormaldenselect(head, total, t.elect_normal, t.radius_ball, t.elect_mult);
    deletelinkedelect(head);
  }

  const tbinlayout L =
      makebinlayout(t.step_histogram, t.start_precision, t.end_precision, t.plus_precision, t.max_distance);
  if (L.n_cannals > std::numeric_limits<int32_t>::max() - 1) genericfunctions::errormensagens(2, "allocateR8Array");
  const int32_t n = static_cast<int32_t>(L.n_cannals);
  // A chunk size below 1 gives one chunk.
  const int64_t chunk = t.divisor >= 1.0 && t.divisor < 9.0e18 ? static_cast<int64_t>(t.divisor) : 0;

  kit::ArrayR8 q;
  kit::BlocR8 I3;
  load_q_mt(t, q, I3);

  kit::ArrayR8 bins;
  genericfunctions::allocater8array(bins, n);
  laybins(L, bins);

  // Saved orientations: their rank in merge order (plane outer, in-plane
  // inner) and their file number.
  kit::Array<int32_t, 2> rank;
  rank.allocate(std::max(na, 0), std::max(nbeta, 0));
  int32_t saved = 0;
  for (int32_t b = 0; b < nbeta; ++b)
    for (int32_t i = 0; i < na; ++i)
      if (savedorientation(i, b, na, nbeta, t.save_alpha, t.save_beta)) rank(i + 1, b + 1) = ++saved;
  kit::MatrixR8 merged;
  genericfunctions::allocatematrix(merged, n + 1, 2 * saved);

  const double v = math::volumesphere_r8(t.radius_ball);
  const double v2 = v * v;
  const int32_t groups = infos_shapes.rows();
  const double c_last = groups >= 1 ? infos_shapes(groups, 3) : 0.0;
  const int64_t rows = positions.rows();

  const int threads = std::max(1, omp_get_max_threads());
  std::vector<tthreadwork> work(static_cast<size_t>(threads));
  for (tthreadwork& w : work) {
    w.proj.allocate(static_cast<int32_t>(std::max<int64_t>(rows, 1)));
    w.group.allocate(n);
    w.total.allocate(n);
  }

  auto orientation = [&](int32_t i, int32_t b, tthreadwork& w) {
    const math::Vec3R8 u{axis(i + 1, 1, b + 1), axis(i + 1, 2, b + 1), axis(i + 1, 3, b + 1)};
    const double alpha = static_cast<double>(i) * t.alpha_step + t.alpha_0;
    const double beta = static_cast<double>(b) * t.beta_step + t.beta_0;
    kit::say("Histogram ", math::rad2degreer8(alpha), n);
    double* H = w.total.data();  // n values
    double* G = w.group.data();
    std::fill(H, H + n, 0.0);
    double W = 0.0;
    int64_t n0 = 1;
    tbeyond beyond;
    for (int32_t g = 1; g <= groups; ++g) {
      const double cg = infos_shapes(g, 3);
      const int64_t count = cg >= 1.0 && cg < 9.0e18 ? static_cast<int64_t>(cg) : 0;
      const int64_t eg = n0 + count - 1;
      kit::check(eg <= rows, "size group rows within the position table");
      int64_t dg = 1;
      if (chunk >= 1) {
        const double dd = std::floor((1.0 + cg) / static_cast<double>(chunk));
        if (dd >= 1.0 && dd < 9.0e18) dg = static_cast<int64_t>(dd);
      }
      double wg = 0.0;
      calculefactorgauss(infos_shapes, g, tip_polydispersion, wg);
      W += wg;
      std::fill(G, G + n, 0.0);
      int64_t from = n0;
      for (int64_t ch = 1; ch <= dg; ++ch) {
        kit::say(ch, " of ", dg, " ");
        const int64_t to = ch < dg ? n0 + ch * chunk - 1 : eg;
        orientedpairs(L, positions, from, to, dig, u, wg, v2, w.proj.data(), G, beyond);
        from = to;
      }
      kit::say(chunk, dg, cg, cg);
      n0 = eg + 1;
      // A group with no bead adds nothing.
      if (count < 1) continue;
      const double f = static_cast<double>(dg) / (cg * cg);
      for (int32_t k = 0; k < n; ++k) H[k] += f * G[k];
    }
    if (beyond.count > 0)
      kit::say("kbin > n_cannals", beyond.first_k, L.n_cannals, beyond.first_d, " pairs beyond the last bin: ",
               beyond.count);
    for (int32_t k = 0; k < n; ++k) H[k] = ((c_last * c_last) * H[k]) / W;
    const int32_t s = rank(i + 1, b + 1);
    if (s > 0) {
      merged(1, 2 * s - 1) = math::rad2degreer8(alpha);
      merged(1, 2 * s) = math::rad2degreer8(beta);
      for (int32_t k = 1; k <= n; ++k) {
        merged(k + 1, 2 * s - 1) = bins(k);
        merged(k + 1, 2 * s) = H[k - 1];
      }
    }
    calculedebyepantosorientedi(w.total, bins, t.radius_ball, t.n_points_profile, t.scale_factor, t.background,
                                c_last, t.elect_normal, t.elect_mult, q, I3, i + 1, b + 1, !many);
  };

  // No more threads than in-plane angles: the others would only wait.
  const int team = std::max(1, std::min(threads, na));
  for (int32_t b = 0; b < nbeta; ++b) {
#pragma omp parallel for schedule(static) num_threads(team)
    for (int32_t i = 0; i < na; ++i) orientation(i, b, work[static_cast<size_t>(omp_get_thread_num())]);
  }

  t.intensity3d = std::move(I3);

  int32_t s = 0;
  for (int32_t b = 0; b < nbeta; ++b)
    for (int32_t i = 0; i < na; ++i) {
      if (rank(i + 1, b + 1) == 0) continue;
      kit::say(i + na * b + 1);
      kit::say(n + 1, 2);
      ++s;
      kit::say("Writing Histogram", s, "(", merged(1, 2 * s - 1), merged(1, 2 * s), " degrees) ", merged(2, 2 * s - 1),
               merged(2, 2 * s));
    }
  genericfunctions::writematrixinfilebin(merged, basefilename("H-", file_pattern_out, ".dat"));
  genericfunctions::deallocater8matrix(merged);
  genericfunctions::deallocater8array(bins);
  genericfunctions::deallocater8array(q);
  genericfunctions::deallocatematrixbloc(axis);
}

}  // namespace intensity
