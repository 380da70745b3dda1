#include <algorithm>
#include <cmath>
#include <limits>

#include "angles/pi.hpp"
#include "geometry/angles.hpp"
#include "geometry/series.hpp"
#include "intensity/oriented.hpp"
#include "intensity/reach.hpp"
#include "runtime/stop.hpp"
#include "util/vector_clones.hpp"

namespace intensity {

namespace {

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

// Partners of one row handled together: the vector pass decides their bins,
// the scalar pass adds them in order.
constexpr int kTile = 256;
// The literal pairs of a tile are looked for this many bins at a time.
constexpr int kGroup = 16;
static_assert(kTile % kGroup == 0);
// Partners of the rows taken together when the order of the pairs is free:
// their projections (16 KiB) stay in the first-level cache beside a
// histogram of a few thousand bins.
constexpr int64_t kSpan = 2048;

// Vectors whose three components are all below the small-component limit
// take a fixed tiny length in the literal path, so their projection is about
// 0 whatever the beads' separation up to this distance.
constexpr double kTinySeparation = 2.0e-4;

// The largest departure of the literal projected distance from |v.u|, per
// unit of |v|. The literal value folds the angle with the single-precision
// pi, which is 8.74e-8 above pi: cos moves by at most that times sin(theta).
// Within two degrees of the axis the single-precision cosine series decides,
// a few roundings of a float near 1 (below 6e-8, and the fold's shift is
// then below 3.1e-9). The double-precision acos and cos add rounding only.
// The band keeps a margin of about 1.4 over 1.0e-7.
constexpr double kDepartureBound = 1.4e-7;

// The fast rule of a row set: bins from the per-bead projections wherever
// they are certain, with the departure band of the set's extent.
tpairrule fastrule(const tbinlayout& L, double dmax, double rmax) {
  tpairrule f;
  f.a = L.a;
  f.e = L.e;
  // The fast value |p_j - p_i| carries the rounding of the projections,
  // which grows with the coordinates.
  f.band = kDepartureBound * dmax + 1.0e-13 * (rmax + dmax) + 1.0e-300;
  f.inv_s = 1.0 / L.s;
  const bool fine = L.e > L.a && L.p > 0.0;
  f.inv_p = fine ? 1.0 / L.p : 0.0;
  // u = d / s differs from the literal quotient by a few units of its last
  // place: 2^-44 u covers that up to the set's largest u.
  const double u_most = (dmax + f.band) * std::max(f.inv_s, f.inv_p) + 1.0;
  f.tol_s = 1.01 * f.band * f.inv_s + 1.0e-12 + u_most * 0x1p-44;
  f.tol_p = fine ? 1.01 * f.band * f.inv_p + 1.0e-12 + u_most * 0x1p-44 : 0.0;
  f.koff2 = static_cast<double>(nint(L.a / L.s) + 1);
  f.koff3 = static_cast<double>(L.beyond_offset);
  f.origin3 = L.beyond_origin;
  // Edge a: both formulas give nint(a/s) + 1 there unless a/s is close to a
  // half integer. Edge e: the two formulas must agree at e, away from their
  // own half integers.
  bool a_safe = true, e_safe = true;
  if (fine) {
    a_safe = halfgap(L.a / L.s) > 2.0 * f.tol_s + 1.0e-9 && f.tol_p < 0.25;
    const int64_t below = nint(L.a / L.s) + 1 + nint((L.e - L.a) / L.p);
    const int64_t above = L.beyond_offset + nint((L.e - L.beyond_origin) / L.s);
    e_safe = below == above && halfgap((L.e - L.a) / L.p) > 2.0 * f.tol_p + 1.0e-9 &&
             halfgap((L.e - L.beyond_origin) / L.s) > 2.0 * f.tol_s + 1.0e-9;
  }
  // Without a fine zone both formulas are nint(d/s) + 1 on either side of a.
  f.one_zone = !fine && f.koff3 == 1.0;
  f.a_unsafe = a_safe ? 0.0 : 1.0;
  f.e_unsafe = e_safe ? 0.0 : 1.0;
  // Near-coincident beads: safe when no edge lies between 0 and the largest
  // separation that still takes the tiny length.
  const double t = kTinySeparation + 2.0 * f.band;
  const bool tiny_safe = 0.5 * L.s > t && (L.a > t || (L.a == 0.0 && (!fine || (0.5 * L.p > t && L.e > t))));
  f.low = tiny_safe ? -1.0 : t;
  // Fast bins stay below the last bin and below 1e9: with |u - nint(u)| <=
  // 0.5, u below k_last - 1.5 gives nint(u) + 1 <= k_last - 1.
  const double k_last = static_cast<double>(L.n_cannals);
  f.k_last = k_last;
  f.u_high = std::min(1.0e9, k_last - 1.5);
  f.u_low = f.low * f.inv_s;
  // Every fast value of the set is at most dmax + band: below u_high, the
  // table holds every fast bin.
  f.bounded = f.one_zone && f.low < 0.0 && (dmax + 2.0 * f.band) * f.inv_s + 1.0 < f.u_high;
  return f;
}

// The vector passes below are built for AVX-512, AVX2 and the baseline on
// x86-64, the widest the processor runs taken at load time (elsewhere for the
// baseline only); every build makes the same bins, since each step is one
// rounded operation in every lane.
#define KV_PAIR_CLONES KV_VECTOR_CLONES("avx512f", "avx2")

// The fast pass of the layout without a fine zone over one tile of partners:
// the bin, or 0 where the literal projection must decide (near a bin edge,
// near-coincident beads, at or beyond the last bin), and with kWeights the
// weight of each pair. nint(u) comes from the 2^52 shift; its ties never
// matter, since a u near a half integer takes the literal path. Selects
// only, so the loop vectorises.
template <bool kWeights, bool kBounded>
[[gnu::always_inline]] inline int64_t onezonebody(const tpairrule& f, const double* __restrict pj,
                                              const double* __restrict rj, double pi, double ri, int n, double w,
                                              double v2, double* __restrict wt, int32_t* __restrict kb) {
  const double inv_s = f.inv_s, tol_s = 0.5 - f.tol_s, u_low = f.u_low, u_high = f.u_high, scratch = f.k_last;
  int64_t literal = 0;
  for (int t = 0; t < n; ++t) {
    const double u = std::fabs(pj[t] - pi) * inv_s;
    const double kd = (u + 0x1p52) - 0x1p52;
    const double r = std::fabs(u - kd);
    bool ok = r < tol_s;
    if constexpr (!kBounded) ok = ok & (u < u_high) & (u >= u_low);
    if constexpr (kWeights) wt[t] = v2 * ((rj[t] * ri) * w);
    // The 0-based bin nint(u), or the scratch cell.
    const double at = ok ? kd : scratch;
    kb[t] = static_cast<int32_t>(at);
    if constexpr (kWeights) literal += ok ? 0 : 1;
  }
  return literal;
}

KV_PAIR_CLONES
int64_t onezoneweights(const tpairrule& f, const double* pj, const double* rj, double pi, double ri, int n, double w,
                       double v2, double* wt, int32_t* kb) {
  return onezonebody<true, false>(f, pj, rj, pi, ri, n, w, v2, wt, kb);
}

KV_PAIR_CLONES
int64_t onezonebins(const tpairrule& f, const double* pj, double pi, int n, int32_t* kb) {
  return onezonebody<false, false>(f, pj, nullptr, pi, 0.0, n, 0.0, 0.0, nullptr, kb);
}

// The same for a row set whose every fast value lies within the table and
// whose near-coincident beads need no literal path: only the edges decide.
KV_PAIR_CLONES
int64_t boundedweights(const tpairrule& f, const double* pj, const double* rj, double pi, double ri, int n, double w,
                       double v2, double* wt, int32_t* kb) {
  return onezonebody<true, true>(f, pj, rj, pi, ri, n, w, v2, wt, kb);
}

KV_PAIR_CLONES
int64_t boundedbins(const tpairrule& f, const double* pj, double pi, int n, int32_t* kb) {
  return onezonebody<false, true>(f, pj, nullptr, pi, 0.0, n, 0.0, 0.0, nullptr, kb);
}

// The same with a fine zone: the zone of d decides base, width and offset.
template <bool kWeights>
[[gnu::always_inline]] inline int64_t zonesbody(const tpairrule& f, const double* __restrict pj,
                                             const double* __restrict rj, double pi, double ri, int n, double w,
                                             double v2, double* __restrict wt, int32_t* __restrict kb) {
  const double a = f.a, e = f.e, band = f.band, low = f.low;
  const double inv_s = f.inv_s, inv_p = f.inv_p, tol_s = f.tol_s, tol_p = f.tol_p;
  const double koff2 = f.koff2, koff3 = f.koff3, origin3 = f.origin3, k_last = f.k_last;
  const bool a_unsafe = f.a_unsafe > 0.0, e_unsafe = f.e_unsafe > 0.0;
  const double scratch = f.k_last;
  int64_t literal = 0;
  for (int t = 0; t < n; ++t) {
    const double d = std::fabs(pj[t] - pi);
    const bool z1 = d <= a;
    const bool z3 = d > e;
    const bool reg = z1 | z3;
    const double base = z3 ? origin3 : (z1 ? 0.0 : a);
    const double inv = reg ? inv_s : inv_p;
    const double tol = reg ? tol_s : tol_p;
    const double koff = z1 ? 1.0 : (z3 ? koff3 : koff2);
    const double u = (d - base) * inv;
    const double kd = (u + 0x1p52) - 0x1p52;
    const double r = std::fabs(u - kd);
    const double k = kd + koff;
    const bool near_a = std::fabs(d - a) < band;
    const bool near_e = std::fabs(d - e) < band;
    const bool ok = (0.5 - r > tol) & (u < 1.0e9) & !(near_a & a_unsafe) & !(near_e & e_unsafe) & (d >= low) &
                    (k >= 1.0) & (k <= k_last);
    if constexpr (kWeights) wt[t] = v2 * ((rj[t] * ri) * w);
    const double at = ok ? k - 1.0 : scratch;
    kb[t] = static_cast<int32_t>(at);
    if constexpr (kWeights) literal += ok ? 0 : 1;
  }
  return literal;
}

KV_PAIR_CLONES
int64_t zonesweights(const tpairrule& f, const double* pj, const double* rj, double pi, double ri, int n, double w,
                     double v2, double* wt, int32_t* kb) {
  return zonesbody<true>(f, pj, rj, pi, ri, n, w, v2, wt, kb);
}

KV_PAIR_CLONES
int64_t zonesbins(const tpairrule& f, const double* pj, double pi, int n, int32_t* kb) {
  return zonesbody<false>(f, pj, nullptr, pi, 0.0, n, 0.0, 0.0, nullptr, kb);
}

#undef KV_PAIR_CLONES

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
    beyond.add(k, d);
    return;
  }
  hist[k - 1] += wt;
}

// What the tiles of one row set share: the layout, the columns, the fast
// rule with the projections, the pair weights, and the histogram the pairs
// join (n bins and the scratch cell hist[n]).
struct ttiles {
  const tbinlayout& L;
  tcols c;
  const tpairrule& f;
  const double* proj;
  const math::Vec3R8& axis;
  double w, v2;
  // One weight for every pair; a weight of 0 or beyond the doubles goes the
  // way of varying weights, whose vector pass counts the literal pairs.
  bool uniform;
  double wconst;  // that weight
  int64_t n;
  double* hist;
  tbeyond& beyond;
};

// The bins of a tile's pairs from the vector pass, and their weights when
// they vary.
struct ttilebins {
  alignas(64) double wt[kTile] = {};
  alignas(64) int32_t kb[kTile] = {};
};

// Pairs that take the literal path carry the scratch cell hist[n] from the
// vector pass; after the tile's other pairs they are added in their order.
// The tile is searched for them a group of kGroup at a time, the bins past
// the tile's end set to 0 first so that every group is whole.
[[gnu::always_inline]] inline void literalpass(const ttiles& x, int64_t p, int64_t j0, int m, ttilebins& b) {
  const int32_t scratch = static_cast<int32_t>(x.n);
  int32_t* kb = b.kb;
  const int whole = (m + kGroup - 1) / kGroup * kGroup;
  for (int t = m; t < whole; ++t) kb[t] = 0;
  for (int g = 0; g < whole; g += kGroup) {
    int hit = 0;
    for (int t = 0; t < kGroup; ++t) hit |= kb[g + t] == scratch ? 1 : 0;
    if (hit == 0) continue;
    for (int t = g; t < g + kGroup; ++t) {
      if (kb[t] != scratch) continue;
      double d = 0.0;
      const int64_t k = literalbin(x.L, x.c, p, j0 + t, x.axis, d);
      addpair(k, x.uniform ? x.wconst : b.wt[t], d, x.n, x.hist, x.beyond);
    }
  }
}

// The pairs of row p with partners j0 .. j0 + m - 1 (0-based rows), all of
// one weight: the vector pass does not count the literal pairs; the scratch
// cell, zeroed here, is nonzero afterwards exactly when one took it.
[[gnu::always_inline]] inline int64_t uniformtile(const ttiles& x, int64_t p, int64_t j0, int m, int32_t* kb) {
  const tpairrule& f = x.f;
  const double* proj = x.proj;
  if (f.bounded) {
    boundedbins(f, proj + j0, proj[p], m, kb);
  } else if (f.one_zone) {
    onezonebins(f, proj + j0, proj[p], m, kb);
  } else {
    zonesbins(f, proj + j0, proj[p], m, kb);
  }
  double* const hist = x.hist;
  const double wconst = x.wconst;
  const int64_t n = x.n;
  hist[n] = 0.0;
#pragma GCC unroll 4
  for (int t = 0; t < m; ++t) hist[kb[t]] += wconst;
  return hist[n] != 0.0 ? 1 : 0;
}

// The same with the weights of each pair; returns the count of literal
// pairs.
[[gnu::always_inline]] inline int64_t weightedtile(const ttiles& x, int64_t p, int64_t j0, int m, ttilebins& b) {
  const tpairrule& f = x.f;
  const double* proj = x.proj;
  const double* rho = x.c.rho;
  double* wt = b.wt;
  int32_t* kb = b.kb;
  int64_t literal = 0;
  if (f.bounded) {
    literal = boundedweights(f, proj + j0, rho + j0, proj[p], rho[p], m, x.w, x.v2, wt, kb);
  } else if (f.one_zone) {
    literal = onezoneweights(f, proj + j0, rho + j0, proj[p], rho[p], m, x.w, x.v2, wt, kb);
  } else {
    literal = zonesweights(f, proj + j0, rho + j0, proj[p], rho[p], m, x.w, x.v2, wt, kb);
  }
  double* const hist = x.hist;
#pragma GCC unroll 4
  for (int t = 0; t < m; ++t) hist[kb[t]] += wt[t];
  return literal;
}

// The pairs of row p with partners j0 .. j0 + m - 1 (0-based rows).
[[gnu::always_inline]] inline void tile(const ttiles& x, int64_t p, int64_t j0, int m, ttilebins& b) {
  const int64_t literal = x.uniform ? uniformtile(x, p, j0, m, b.kb) : weightedtile(x, p, j0, m, b);
  if (literal > 0) literalpass(x, p, j0, m, b);
}

// Rows i0 .. i1 with their partners from row + dig up to iend (0-based), a
// span of kSpan partners at a time for all the rows, so that the span's
// projections (and the positions of its literal pairs) stay in the nearest
// cache. Only where the order of the pairs is free. (Taking the one-weight
// tiles directly here, without the generic tile's test, leads GCC to reload
// the weight from the stack in the scatter loop: some 2% slower.)
void spanorder(const ttiles& x, int64_t i0, int64_t i1, int64_t iend, int32_t dig, ttilebins& b) {
  for (int64_t q0 = i0 + dig; q0 <= iend; q0 += kSpan) {
    const int64_t q1 = std::min<int64_t>(iend, q0 + kSpan - 1);
    for (int64_t p = i0; p <= i1 && p + dig <= q1; ++p)
      for (int64_t j0 = std::max<int64_t>(p + dig, q0); j0 <= q1; j0 += kTile)
        tile(x, p, j0, static_cast<int>(std::min<int64_t>(kTile, q1 - j0 + 1)), b);
  }
}

// The same in pair order: row by row, each with all its partners.
void roworder(const ttiles& x, int64_t i0, int64_t i1, int64_t iend, int32_t dig, ttilebins& b) {
  for (int64_t p = i0; p <= i1; ++p)
    for (int64_t j0 = p + dig; j0 <= iend; j0 += kTile)
      tile(x, p, j0, static_cast<int>(std::min<int64_t>(kTile, iend - j0 + 1)), b);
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

void projectrows(const tbinlayout& L, const kit::MatrixR8& positions, int64_t first, int64_t last,
                 const math::Vec3R8& axis, double* proj, tpairrule& rule) {
  rule = tpairrule{};
  if (last < first) return;
  kit::check(first >= 1 && last <= positions.rows() && positions.cols() >= 4, "pair rows within the table");
  const tcols c = columnsof(positions);
  // Rows as 0-based element indexes of the columns from here on.
  const int64_t i0 = first - 1, i1 = last - 1;
  double rmax = 0.0;
  bool uniform = true;
  const double rho = c.rho[i0];
  for (int64_t r = i0; r <= i1; ++r) {
    const double x = c.x[r], y = c.y[r], z = c.z[r];
    proj[r] = (x * axis[0] + y * axis[1]) + z * axis[2];
    rmax = std::max(rmax, (std::fabs(x) + std::fabs(y)) + std::fabs(z));
    uniform = uniform && c.rho[r] == rho;
  }
  // The band, and with it the share of literal pairs, shrinks with the
  // bound of the rows' largest distance.
  rule = fastrule(L, pairdistancebounds(positions, first, last).upper, rmax);
  rule.first = first;
  rule.last = last;
  // One density value: every pair carries the same weight, bit for bit,
  // since rho_q rho_p is then the same product.
  rule.uniform = uniform;
  rule.rho = rho;
}

void pairrows(const tbinlayout& L, const kit::MatrixR8& positions, const tpairrule& f, const double* proj,
              int64_t p0, int64_t p1, int64_t q_end, int32_t dig, const math::Vec3R8& axis, double w, double v2,
              double* hist, tbeyond& beyond) {
  if (p1 < p0 || q_end < p0) return;
  kit::check(p0 >= f.first && p1 <= q_end && q_end <= f.last, "pair rows within the projected rows");
  // Bins travel as 32-bit indexes from the vector pass.
  kit::check(L.n_cannals <= std::numeric_limits<int32_t>::max(), "bin count within 32 bits");
  const double wconst = v2 * ((f.rho * f.rho) * w);
  const ttiles x{.L = L, .c = columnsof(positions), .f = f, .proj = proj, .axis = axis, .w = w, .v2 = v2,
                 .uniform = f.uniform && wconst != 0.0 && std::isfinite(wconst), .wconst = wconst,
                 .n = L.n_cannals, .hist = hist, .beyond = beyond};
  ttilebins b;
  // Every pair adds the same weight, so a bin's sum depends on its count
  // alone, and with a bounded rule no pair lies beyond the table: the order
  // of the pairs is free.
  if (x.uniform && f.bounded) {
    spanorder(x, p0 - 1, p1 - 1, q_end - 1, dig, b);
  } else {
    roworder(x, p0 - 1, p1 - 1, q_end - 1, dig, b);
  }
}

void orientedpairs(const tbinlayout& L, const kit::MatrixR8& positions, int64_t first, int64_t last, int32_t dig,
                   const math::Vec3R8& axis, double w, double v2, double* proj, double* hist, tbeyond& beyond,
                   bool literal) {
  if (last < first) return;
  kit::check(first >= 1 && last <= positions.rows() && positions.cols() >= 4, "pair rows within the table");
  if (literal) {
    const tcols c = columnsof(positions);
    const int64_t n = L.n_cannals;
    for (int64_t p = first - 1; p <= last - 1; ++p)
      for (int64_t q = p + dig; q <= last - 1; ++q) {
        double d = 0.0;
        const int64_t k = literalbin(L, c, p, q, axis, d);
        addpair(k, v2 * ((c.rho[q] * c.rho[p]) * w), d, n, hist, beyond);
      }
    return;
  }
  tpairrule rule;
  projectrows(L, positions, first, last, axis, proj, rule);
  pairrows(L, positions, rule, proj, first, last, last, dig, axis, w, v2, hist, beyond);
  hist[L.n_cannals] = 0.0;
}

}  // namespace intensity
