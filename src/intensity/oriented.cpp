#include "intensity/oriented.hpp"

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "geometry/angles.hpp"
#include "geometry/constants.hpp"
#include "geometry/series.hpp"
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

namespace {

// The single-precision threshold of the series branches.
constexpr double kSeriesBelow = static_cast<double>(0.005f);
constexpr double kSeriesAbove = 100000.0;

// nint of a value that may be huge: such values land far beyond the table.
int64_t nint(double x) {
  if (!(std::fabs(x) < 4.0e18)) return std::numeric_limits<int64_t>::max() / 4;
  return static_cast<int64_t>(std::round(x));
}

// Distance of x to the nearest half integer.
double halfgap(double x) {
  const double f = x - std::floor(x);
  return std::fabs(f - 0.5);
}

// Pairs of one row handled together: the vector pass decides their bins,
// the scalar pass adds them in order.
constexpr int kTile = 256;

// What the fast pass needs to decide a bin without the literal projection.
struct tfastrule {
  double a = 0.0, e = 0.0;
  double band = 0.0;  // the largest departure of the fast value from the literal one
  double inv_s = 0.0, inv_p = 0.0;
  double tol_s = 0.0, tol_p = 0.0;
  double koff1 = 1.0, koff2 = 0.0, koff3 = 0.0;
  double low = 0.0;  // below this fast value the literal path decides (near-coincident beads)
  double a_unsafe = 0.0, e_unsafe = 0.0;  // 1.0 when the zone edge needs the literal path
};

// Vectors whose three components are all below the small-component limit
// take a fixed tiny length in the literal path, so their projection is about
// 0 whatever the beads' separation up to this distance.
constexpr double kTinySeparation = 2.0e-4;

tfastrule fastrule(const tbinlayout& L, double dmax, double rmax) {
  tfastrule f;
  f.a = L.a;
  f.e = L.e;
  // The literal value departs from |v.u| by at most about 2e-7 |v| (the
  // single pi in the fold, the single-precision series within 2 degrees);
  // the fast value's own rounding grows with the coordinates.
  f.band = 4.0e-7 * dmax + 1.0e-13 * (rmax + dmax) + 1.0e-300;
  f.inv_s = 1.0 / L.s;
  const bool fine = L.e > L.a && L.p > 0.0;
  f.inv_p = fine ? 1.0 / L.p : 0.0;
  f.tol_s = 1.01 * f.band * f.inv_s + 1.0e-12;
  f.tol_p = fine ? 1.01 * f.band * f.inv_p + 1.0e-12 : 0.0;
  f.koff1 = 1.0;
  f.koff2 = static_cast<double>(nint(L.a / L.s) + 1);
  f.koff3 = static_cast<double>(1 - nint((L.e - L.a) / L.s) + L.n_delta);
  // Edge a: both formulas give nint(a/s) + 1 there unless a/s is close to a
  // half integer. Edge e: the two formulas must agree at e, away from their
  // own half integers.
  bool a_safe = true, e_safe = true;
  if (fine) {
    a_safe = halfgap(L.a / L.s) > 2.0 * f.tol_s + 1.0e-9 && f.tol_p < 0.25;
    const int64_t below = nint(L.a / L.s) + 1 + nint((L.e - L.a) / L.p);
    const int64_t above = 1 - nint((L.e - L.a) / L.s) + nint(L.e / L.s) + L.n_delta;
    e_safe = below == above && halfgap((L.e - L.a) / L.p) > 2.0 * f.tol_p + 1.0e-9 &&
             halfgap(L.e / L.s) > 2.0 * f.tol_s + 1.0e-9;
  }
  f.a_unsafe = a_safe ? 0.0 : 1.0;
  f.e_unsafe = e_safe ? 0.0 : 1.0;
  // Near-coincident beads: safe when no edge lies between 0 and the largest
  // separation that still takes the tiny length.
  const double t = kTinySeparation + 2.0 * f.band;
  const bool tiny_safe = 0.5 * L.s > t && (L.a > t || (L.a == 0.0 && (!fine || (0.5 * L.p > t && L.e > t))));
  f.low = tiny_safe ? -1.0 : t;
  return f;
}

// The fast pass over one tile of partners j of row i: the weight and the bin,
// or 0 where the literal projection must decide.
__attribute__((target_clones("avx2", "default"))) void tilepass(const tfastrule& f, const double* proj,
                                                                 const double* rho, double pi, double ri,
                                                                 int64_t j0, int n, double w, double v2, double* wt,
                                                                 int32_t* kb) {
  for (int t = 0; t < n; ++t) {
    const int64_t j = j0 + t;
    const double d = std::fabs(proj[j] - pi);
    const bool z1 = d <= f.a;
    const bool z3 = d > f.e;
    const bool reg = z1 | z3;
    const double base = reg ? 0.0 : f.a;
    const double inv = reg ? f.inv_s : f.inv_p;
    const double tol = reg ? f.tol_s : f.tol_p;
    const double koff = z1 ? f.koff1 : (z3 ? f.koff3 : f.koff2);
    const double u = (d - base) * inv;
    const double h = u + 0.5;
    const bool small = h < 1.0e9;
    const double fl = std::floor(small ? h : 0.0);
    const double r = h - fl;
    const double tr = tol + u * 0x1p-44;
    const bool near_a = std::fabs(d - f.a) < f.band;
    const bool near_e = std::fabs(d - f.e) < f.band;
    const bool ok = small & (r > tr) & (r < 1.0 - tr) & !(near_a & (f.a_unsafe > 0.0)) &
                    !(near_e & (f.e_unsafe > 0.0)) & (d >= f.low);
    const double k = std::max(fl + koff, 1.0);
    wt[t] = v2 * ((rho[j] * ri) * w);
    kb[t] = ok ? static_cast<int32_t>(k) : 0;
  }
}

struct tcols {
  const double* x;
  const double* y;
  const double* z;
  const double* rho;
};

tcols columnsof(const kit::MatrixR8& positions) {
  const int64_t rows = positions.rows();
  const double* base = positions.data();
  return tcols{base, base + rows, base + 2 * rows, base + 3 * rows};
}

// The literal bin of the pair (p, q), 0-based rows.
int64_t literalbin(const tbinlayout& L, const tcols& c, int64_t p, int64_t q, const math::Vec3R8& axis, double& d) {
  const math::Vec3R8 v = math::calculer8vector({c.x[p], c.y[p], c.z[p]}, {c.x[q], c.y[q], c.z[q]});
  d = projecteddistance(v, axis);
  return binindex(L, d);
}

void addpair(int64_t k, double wt, double d, int64_t n, double* hist, tbeyond& beyond) {
  if (k > n) {
    if (beyond.count == 0) {
      beyond.first_k = k;
      beyond.first_d = d;
    }
    ++beyond.count;
    return;
  }
  hist[k - 1] += wt;
}

}  // namespace

double projecteddistance(const math::Vec3R8& v, const math::Vec3R8& axis) {
  const double l1 = math::modvetorr8(v);
  const double l2 = math::modvetorr8(axis);
  const math::Vec3R8 u1{v[0] / l1, v[1] / l1, v[2] / l1};
  const math::Vec3R8 u2{axis[0] / l2, axis[1] / l2, axis[2] / l2};
  // A pair parallel to the axis can give a cosine just above 1.
  const double c = std::clamp(math::calculeprodeescr8(u1, u2), -1.0, 1.0);
  double theta = std::acos(c);
  if (math::kRightAngle < theta && theta <= math::kPi) theta = math::kPi - theta;
  if (std::fabs(theta) <= math::kSeriesWindow) return std::fabs(math::aproxcos(static_cast<float>(theta)) * l1);
  return std::fabs(std::cos(theta) * l1);
}

void orientedpairs(const tbinlayout& L, const kit::MatrixR8& positions, int64_t first, int64_t last, int32_t dig,
                   const math::Vec3R8& axis, double w, double v2, double* proj, double* hist, tbeyond& beyond,
                   bool literal) {
  if (last < first) return;
  kit::check(first >= 1 && last <= positions.rows() && positions.cols() >= 4, "pair rows within the table");
  const tcols c = columnsof(positions);
  const int64_t n = L.n_cannals;
  // Rows as 0-based element indexes of the columns from here on.
  const int64_t i0 = first - 1, i1 = last - 1;
  if (literal) {
    for (int64_t p = i0; p <= i1; ++p)
      for (int64_t q = p + dig; q <= i1; ++q) {
        double d = 0.0;
        const int64_t k = literalbin(L, c, p, q, axis, d);
        addpair(k, v2 * ((c.rho[q] * c.rho[p]) * w), d, n, hist, beyond);
      }
    return;
  }
  double lo[3] = {c.x[i0], c.y[i0], c.z[i0]}, hi[3] = {lo[0], lo[1], lo[2]};
  double rmax = 0.0;
  for (int64_t r = i0; r <= i1; ++r) {
    const double x = c.x[r], y = c.y[r], z = c.z[r];
    proj[r] = (x * axis[0] + y * axis[1]) + z * axis[2];
    lo[0] = std::min(lo[0], x), hi[0] = std::max(hi[0], x);
    lo[1] = std::min(lo[1], y), hi[1] = std::max(hi[1], y);
    lo[2] = std::min(lo[2], z), hi[2] = std::max(hi[2], z);
    rmax = std::max(rmax, (std::fabs(x) + std::fabs(y)) + std::fabs(z));
  }
  const double dmax = std::sqrt((hi[0] - lo[0]) * (hi[0] - lo[0]) + (hi[1] - lo[1]) * (hi[1] - lo[1]) +
                                (hi[2] - lo[2]) * (hi[2] - lo[2]));
  const tfastrule f = fastrule(L, dmax, rmax);
  alignas(64) double wt[kTile];
  alignas(64) int32_t kb[kTile];
  for (int64_t p = i0; p <= i1; ++p) {
    for (int64_t j0 = p + dig; j0 <= i1; j0 += kTile) {
      const int m = static_cast<int>(std::min<int64_t>(kTile, i1 - j0 + 1));
      tilepass(f, proj, c.rho, proj[p], c.rho[p], j0, m, w, v2, wt, kb);
      for (int t = 0; t < m; ++t) {
        const int64_t k = kb[t];
        if (k > 0 && k <= n) {
          hist[k - 1] += wt[t];
          continue;
        }
        double d = 0.0;
        const int64_t kl = k > 0 ? k : literalbin(L, c, p, j0 + t, axis, d);
        if (k > 0) d = std::fabs(proj[j0 + t] - proj[p]);
        addpair(kl, wt[t], d, n, hist, beyond);
      }
    }
  }
}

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
    double F = 1.0;
    if (in_form) {
      const double x = radius * q;
      const float xf = static_cast<float>(x);
      double sx, cx;
      if (q > kSeriesBelow) {
        sx = static_cast<double>(std::sin(xf));
        cx = static_cast<double>(std::cos(xf));
      } else {
        sx = math::aproxsin(xf);
        cx = math::aproxcos(xf);
      }
      F = (3.0 * (sx - cx * x)) / ((x * x) * x);
    }
    const double f2 = F * F;
    double S = 0.0;
    for (int32_t k = 0; k < nb; ++k) {
      const double y = B[k] * q;
      // Beyond the series' range its powers overflow: the library cosine.
      const double cy = y < kSeriesBelow ? math::aproxcos(static_cast<float>(y))
                                         : static_cast<double>(std::cos(static_cast<float>(y)));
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

  for (int32_t b = 0; b < nbeta; ++b) {
#pragma omp parallel for schedule(static)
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
