#include "intensity/histogram.hpp"

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "geometry/vector.hpp"
#include "intensity/electdens.hpp"
#include "intensity/grids.hpp"
#include "runtime/files.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "util/allocation.hpp"
#include "util/errormensagens.hpp"
#include "util/vector_clones.hpp"

namespace intensity {

namespace {

// nint of a value that may be huge or not a number: such values land far
// beyond every table.
int64_t nint(double x) {
  if (!(std::fabs(x) < 4.0e18)) return std::numeric_limits<int64_t>::max() / 4;
  return static_cast<int64_t>(std::round(x));
}

// Units in the last place that reading a length from configure.dat, and
// forming an end from a whole count of steps, may leave: a zone of 0.3 in
// steps of 0.1 is three steps, though 0.3 / 0.1 is 2.9999999999999996.
constexpr double kReadingRoundings = 16.0;

// (e - a) / step rounded to the nearest whole number when that many steps
// end at e within the rounding of reading the lengths, else -1.
double wholesteps(double a, double e, double step) {
  const double q = (e - a) / step;
  const double whole = std::nearbyint(q);
  const double rounding = kReadingRoundings * std::numeric_limits<double>::epsilon() *
                          (std::fabs(a) + std::fabs(e) + std::fabs(whole * step));
  return std::fabs(q - whole) * step <= rounding ? whole : -1.0;
}

// The literal distance of two rows, as distance_points_3d_ar8 forms it.
inline double literaldistance(double d2) { return pow(d2, 0.5); }

// Pairs of one row handled together: the vector pass fills these tiles, the
// scalar pass adds them in order.
constexpr int kTile = 256;

struct tcolumns {
  const double* x;
  const double* y;
  const double* z;
  const double* rho;
};

struct tfastrule;

// A tile pass: fills d2, wt and kb (see tilebody) for the partners j0 ..
// j0 + n - 1 of row i, and returns the instruction set it was built for, the
// trace of the build the dispatch reached.
using ttilepass = genericfunctions::tvectorset (*)(const tcolumns& c, const tfastrule& f, int64_t i, int64_t j0,
                                                   int n, double* d2, double* wt, double* kb);

// The fast path of one size group: the constants of the layout, the group's
// weight, and the build of the tile pass that runs it.
struct tfastrule {
  double inv_s = 0.0;
  // Beyond this distance (with a margin far above rounding) the index is the
  // regular one: k_off + nint((d - origin)/s), the layout's beyond_offset and
  // beyond_origin.
  double e_clear = 0.0;
  double k_off = 0.0;
  double origin = 0.0;
  // A fast bin beyond the table (past n_cannals) takes the literal path too.
  double k_last = 0.0;
  double w = 0.0;   // the group's weight
  double v2 = 0.0;  // the bead volume squared
  ttilepass pass = nullptr;
};

// The fast pass over one tile of partners j0 .. j0 + n - 1 of row i: the
// weight, and the bin from the correctly rounded square root, where that is
// sure to be the literal bin. u = d/s is rounded to the nearest integer by
// the 2^52 shift (ties to even, which never matters: a pair whose u lies
// within about 2^-40 (relative) of a half integer takes the literal path, as
// does every pair not clearly beyond the fine zone). A pair on the fast path
// gets d2 = -1 and its bin in kb; any other pair keeps its squared distance
// in d2 for the literal path. Selects only, no branches, so that the loop
// vectorises; every step is one correctly rounded operation in each lane, so
// each instruction set's build below fills the same tile.
[[gnu::always_inline]] inline void tilebody(const tcolumns& c, const tfastrule& f, int64_t i, int64_t j0, int n,
                                            double* __restrict d2, double* __restrict wt, double* __restrict kb) {
  const double inv_s = f.inv_s, e_clear = f.e_clear, k_off = f.k_off, origin = f.origin, k_last = f.k_last;
  const double w = f.w, v2 = f.v2;
  const double xi = c.x[i], yi = c.y[i], zi = c.z[i], ri = c.rho[i];
  const double* __restrict xs = c.x + j0;
  const double* __restrict ys = c.y + j0;
  const double* __restrict zs = c.z + j0;
  const double* __restrict rs = c.rho + j0;
  for (int t = 0; t < n; ++t) {
    const double dx = xi - xs[t];
    const double dy = yi - ys[t];
    const double dz = zi - zs[t];
    const double s2 = (dx * dx + dy * dy) + dz * dz;
    const double d = std::sqrt(s2);
    const double u = (d - origin) * inv_s;
    const double kd = (u + 0x1p52) - 0x1p52;
    const double r = std::fabs(u - kd);
    const double tol = (u + 1.0) * 0x1p-40;
    const double k = kd + k_off;
    const bool clear = (d > e_clear) & (u < 1.0e9) & (0.5 - r > tol) & (k <= k_last);
    wt[t] = v2 * ((rs[t] * ri) * w);
    kb[t] = k;
    d2[t] = clear ? -1.0 : s2;
  }
}

// The builds of the tile pass: the baseline everywhere; AVX2 and AVX-512 on
// x86-64, where the widest the processor runs is taken. Each names its own
// set.
genericfunctions::tvectorset tilepassbaseline(const tcolumns& c, const tfastrule& f, int64_t i, int64_t j0, int n,
                                              double* d2, double* wt, double* kb) {
  tilebody(c, f, i, j0, n, d2, wt, kb);
  return genericfunctions::tvectorset::baseline;
}

#if KV_VECTOR_TARGETS
KV_VECTOR_TARGET("avx2")
genericfunctions::tvectorset tilepassavx2(const tcolumns& c, const tfastrule& f, int64_t i, int64_t j0, int n,
                                          double* d2, double* wt, double* kb) {
  tilebody(c, f, i, j0, n, d2, wt, kb);
  return genericfunctions::tvectorset::avx2;
}

KV_VECTOR_TARGET("avx512f")
genericfunctions::tvectorset tilepassavx512f(const tcolumns& c, const tfastrule& f, int64_t i, int64_t j0, int n,
                                             double* d2, double* wt, double* kb) {
  tilebody(c, f, i, j0, n, d2, wt, kb);
  return genericfunctions::tvectorset::avx512f;
}
#endif

// The build of the tile pass for an instruction set the processor runs.
ttilepass tilepassfor(genericfunctions::tvectorset set) {
  kit::check(genericfunctions::processorruns(set), "a pair pass the processor runs");
#if KV_VECTOR_TARGETS
  if (set == genericfunctions::tvectorset::avx512f) return tilepassavx512f;
  if (set == genericfunctions::tvectorset::avx2) return tilepassavx2;
#endif
  return tilepassbaseline;
}

// The fast path of a size group of weight w in layout L.
tfastrule fastrule(const tbinlayout& L, double w, double v2) {
  tfastrule f;
  f.inv_s = 1.0 / L.s;
  f.e_clear = L.e + (std::fabs(L.e) + L.s) * 0x1p-30;
  f.k_off = static_cast<double>(L.beyond_offset);
  f.origin = L.beyond_origin;
  f.k_last = static_cast<double>(L.n_cannals);
  f.w = w;
  f.v2 = v2;
  f.pass = tilepassfor(pairpassset());
  return f;
}

// Adds the pairs of rows [i0, i1] (0-based) with partners up to `last` into
// hist (0-based, n bins). Returns the build of the tile pass that ran (as an
// int of tvectorset), -1 without a pair. The build is kept in a local of the
// calling thread and handed back once, so that no tile writes memory that
// other threads' blocks share a cache line with.
template <bool kCounts>
int32_t blockpairs(const tbinlayout& L, const tcolumns& c, const tfastrule& f, int64_t i0, int64_t i1, int64_t last,
                   double* hist, int64_t* counts, tbeyond& beyond) {
  const int64_t n = L.n_cannals;
  int32_t ran = -1;
  alignas(64) double d2[kTile] = {};
  alignas(64) double wt[kTile] = {};
  alignas(64) double kb[kTile] = {};
  for (int64_t i = i0; i <= i1; ++i) {
    for (int64_t j0 = i + 1; j0 <= last; j0 += kTile) {
      const int m = static_cast<int>(std::min<int64_t>(kTile, last - j0 + 1));
      ran = static_cast<int32_t>(f.pass(c, f, i, j0, m, d2, wt, kb));
      for (int t = 0; t < m; ++t) {
        if (d2[t] < 0.0) [[likely]] {
          const int64_t k = static_cast<int64_t>(kb[t]);
          hist[k - 1] += wt[t];
          if constexpr (kCounts) ++counts[k - 1];
          continue;
        }
        const double dist = literaldistance(d2[t]);
        const int64_t k = binindex(L, dist);
        if (k > n) {
          beyond.add(k, dist);
          continue;
        }
        hist[k - 1] += wt[t];
        if constexpr (kCounts) ++counts[k - 1];
      }
    }
  }
  return ran;
}

// Work arrays of the histogram: one block histogram (and count array) per
// block of a batch, allocated once per call.
struct tslots {
  kit::MatrixR8 hist;                // n_cannals x slots
  kit::Array<int64_t, 2> counts;     // the same, with the count hook
  kit::Array<tbeyond, 1> beyond;     // per slot
  kit::Array<int32_t, 1> ran;        // per slot: the build of the tile pass it ran, -1 for none
  int32_t n = 0;
};

// The build of the tile pass the pair loop ran last (pairpassran).
genericfunctions::tvectorset lastpassran = genericfunctions::tvectorset::baseline;

// Block histograms held at once: every block of the largest chunk when they
// fit in 2^22 values, so that the threads share out all blocks of a chunk in
// one go; at least two per thread.
int32_t slotcount(int64_t n_cannals, int64_t rows) {
  const int64_t threads = std::max(1, omp_get_max_threads());
  const int64_t blocks = (rows + kPairBlockRows - 1) / kPairBlockRows;
  const int64_t room = (int64_t{1} << 22) / std::max<int64_t>(n_cannals, 1);
  return static_cast<int32_t>(std::max(2 * threads, std::min(blocks, room)));
}

// The pairs of the chunk of rows first .. last (1-based), each row with its
// partners after it up to the group's last row, added to group (and
// group_counts) in blocks of kPairBlockRows rows, in block order.
void chunkwithslots(const tbinlayout& L, const tcolumns& c, const tfastrule& f, int64_t first, int64_t last,
                    int64_t group_last, double* group, int64_t* group_counts, tbeyond& beyond, tslots& s) {
  const int64_t rows = last - first + 1;
  if (rows < 1 || first >= group_last) return;
  const int64_t blocks = (rows + kPairBlockRows - 1) / kPairBlockRows;
  const int64_t n = L.n_cannals;
  const bool with_counts = group_counts != nullptr;
  for (int64_t b0 = 0; b0 < blocks; b0 += s.n) {
    const int64_t nb = std::min<int64_t>(s.n, blocks - b0);
    auto block = [&](int64_t b) {
      double* h = s.hist.data() + b * n;
      std::fill(h, h + n, 0.0);
      int64_t* cnt = nullptr;
      if (with_counts) {
        cnt = s.counts.data() + b * n;
        std::fill(cnt, cnt + n, int64_t{0});
      }
      tbeyond& be = s.beyond.data()[b];
      be = tbeyond{};
      // Rows as 0-based element indexes of the columns.
      const int64_t i0 = (first - 1) + (b0 + b) * kPairBlockRows;
      const int64_t i1 = std::min(i0 + kPairBlockRows - 1, last - 1);
      s.ran.data()[b] = with_counts ? blockpairs<true>(L, c, f, i0, i1, group_last - 1, h, cnt, be)
                                    : blockpairs<false>(L, c, f, i0, i1, group_last - 1, h, cnt, be);
    };
    // One block, or one thread, runs without a parallel region.
    if (nb > 1 && omp_get_max_threads() > 1) {
#pragma omp parallel for schedule(dynamic, 1)
      for (int64_t b = 0; b < nb; ++b) block(b);
    } else {
      for (int64_t b = 0; b < nb; ++b) block(b);
    }
    // The block histograms join in ascending block order.
    for (int64_t b = 0; b < nb; ++b) {
      const double* h = s.hist.data() + b * n;
      for (int64_t k = 0; k < n; ++k) group[k] += h[k];
      if (with_counts) {
        const int64_t* cnt = s.counts.data() + b * n;
        for (int64_t k = 0; k < n; ++k) group_counts[k] += cnt[k];
      }
      const tbeyond& be = s.beyond.data()[b];
      beyond.add(be.first_k, be.first_d, be.count);
      if (s.ran.data()[b] >= 0) lastpassran = static_cast<genericfunctions::tvectorset>(s.ran.data()[b]);
    }
  }
}

void allocateslots(tslots& s, int64_t n_cannals, int64_t rows, bool with_counts) {
  s.n = slotcount(n_cannals, rows);
  const int32_t n = static_cast<int32_t>(n_cannals);
  genericfunctions::allocatematrix(s.hist, n, s.n);
  if (with_counts) s.counts.allocate(n, s.n);
  s.beyond.allocate(s.n);
  s.ran.allocate(s.n);
}

tcolumns columnsof(const kit::MatrixR8& positions) {
  const int64_t rows = positions.rows();
  const double* base = positions.data();
  // Row r (1-based) is element r - 1 of each column; the callers check the
  // rows they pass against the table.
  return tcolumns{base, base + rows, base + 2 * rows, base + 3 * rows};
}

void reportbeyond(const tbeyond& beyond, int64_t n_cannals) {
  if (beyond.count == 0) return;
  kit::say("kbin > n_cannals", beyond.first_k, n_cannals, beyond.first_d, " pairs beyond the last bin: ", beyond.count);
}

// The averaged histogram's chunk count: the chunks of a size group of cg
// beads (count rows) cut every `divisor` rows, the divisor kept as a real:
// floor((cg + 1) / divisor), capped at count + 1; one where that is below one
// or the divisor is below one row.
int64_t chunkcount_capped(double cg, int64_t count, double divisor) {
  if (!(divisor >= 1.0)) return 1;
  const double q = std::floor((cg + 1.0) / divisor);
  if (!(q >= 1.0)) return 1;
  return q < static_cast<double>(count + 1) ? static_cast<int64_t>(q) : count + 1;
}

}  // namespace

double wholefinebins(double a, double e, double p) { return wholesteps(a, e, p); }

tbinlayout makebinlayout(double s, double a, double e, double p, double dmax) {
  tbinlayout L;
  L.s = s;
  L.a = a;
  const bool fine = e > a && p > 0.0;
  L.e = fine ? e : a;
  L.p = fine ? p : 0.0;
  const double most = static_cast<double>(kMostCountedBins);
  if (fine) {
    const double whole = wholesteps(a, e, p);
    const double nd = whole >= 0.0 ? whole : std::floor((e - a) / p);
    L.n_delta = nd < most ? static_cast<int64_t>(nd) : kMostCountedBins;
    if (whole < 0.0) L.e = a + static_cast<double>(L.n_delta) * p;
  }
  // The regular bins beyond the zone follow its last fine bin.
  const double zone_steps = wholesteps(L.a, L.e, s);
  if (zone_steps >= 0.0) {
    L.beyond_origin = 0.0;
    L.beyond_offset = 1 - nint(zone_steps) + L.n_delta;
  } else {
    L.beyond_origin = L.e;
    L.beyond_offset = nint(L.a / s) + 1 + L.n_delta;
  }
  const double regular = std::ceil(dmax / s);
  const int64_t nr = regular < most ? (regular > 0.0 ? static_cast<int64_t>(regular) : 0) : kMostCountedBins;
  L.n_cannals = L.n_delta + nr + 10;
  return L;
}

void laybins(const tbinlayout& L, kit::ArrayR8& bins) {
  const int64_t n = bins.length();
  if (n == 0) return;
  double* B = bins.data();  // bin i is B[i - 1]; every i below stays within 1 .. n
  B[0] = 0.0;
  bool laid = L.n_delta == 0;
  int64_t i = 1;
  while (i < n) {
    ++i;
    B[i - 1] = B[i - 2] + L.s;
    if (!laid && L.a < B[i - 1] && B[i - 1] <= L.e) {
      laid = true;
      for (int64_t j = 1; j <= L.n_delta && i <= n; ++j) {
        B[i - 1] = L.a + j * L.p;
        ++i;
      }
      --i;
    }
  }
}

int64_t binindex(const tbinlayout& L, double d) {
  int64_t k;
  if (d <= L.a) {
    k = nint(d / L.s) + 1;
  } else if (d <= L.e) {
    k = nint(L.a / L.s) + 1 + nint((d - L.a) / L.p);
  } else {
    k = L.beyond_offset + nint((d - L.beyond_origin) / L.s);
  }
  return k < 1 ? 1 : k;
}

double widestbin(const tbinlayout& L, double max_distance) {
  return L.n_delta > 0 && L.e >= max_distance ? L.p : L.s;
}

kit::Array<int64_t, 1>*& paircountshook() {
  static kit::Array<int64_t, 1>* hook = nullptr;
  return hook;
}

genericfunctions::tvectorset& pairpassset() {
  static genericfunctions::tvectorset set = genericfunctions::widestvectorset();
  return set;
}

genericfunctions::tvectorset pairpassran() { return lastpassran; }

tbinlayout laydistancehistogram(tintensity& t) {
  const tbinlayout L =
      makebinlayout(t.step_histogram, t.start_precision, t.end_precision, t.plus_precision, t.max_distance);
  t.n_cannals = L.n_cannals;
  checkbincount(L.n_cannals, std::numeric_limits<int32_t>::max(), t.max_distance, t.written.lines.step_histogram);
  const int32_t n = static_cast<int32_t>(L.n_cannals);
  genericfunctions::allocater8array(t.hist_bins, n);
  genericfunctions::allocater8array(t.hist_distances, n);
  laybins(L, t.hist_bins);
  return L;
}

namespace {

// The pair histogram of one size group, rows b..e of the position table,
// into `group`: the group's beads split into chunks of t.divisor rows (their
// count kept in t.divide_hist), each chunk's rows paired with every later
// row of the group, so that every pair counts once whatever the chunk size.
// Each row's density goes into the density list `head`.
void grouppairhistogram(tintensity& t, const tbinlayout& L, const tcolumns& c, const tfastrule& f,
                        const kit::MatrixR8& positions, int64_t b, int64_t e, double cg, kit::ArrayR8& group,
                        int64_t* counts, tslots& s, telectdens& head) {
  const int64_t d = chunkcount_capped(cg, e - b + 1, t.divisor);
  t.divide_hist = d;
  group.fill(0.0);
  tbeyond beyond;
  int64_t from = b;
  for (int64_t ch = 1; ch <= d; ++ch) {
    kit::say("histogram", ch, " of ", d, " ");
    const int64_t to = ch == d ? e : b + static_cast<int64_t>(static_cast<double>(ch) * t.divisor) - 1;
    for (int64_t r = from; r <= to; ++r) insertdenselect(head, positions(static_cast<int32_t>(r), 4));
    chunkwithslots(L, c, f, from, to, e, group.data(), counts, beyond, s);
    from = to + 1;
  }
  reportbeyond(beyond, L.n_cannals);
}

// The beads' own scattering at the scale of the pairs: n_ref^2 / W times the
// sum over the groups of w / cg^2 times their beads' V^2 rho^2, from each
// group's weight and its self scattering already brought to n_ref beads.
double weightedselfscattering(const kit::MatrixR8& infos_shapes, const kit::ArrayR8& group_weight,
                              const kit::ArrayR8& group_self, double normal, double n_ref) {
  double self_mean = 0.0;
  for (int32_t g = 1; g <= infos_shapes.rows(); ++g)
    if (infos_shapes(g, 3) >= 1.0) self_mean += (group_weight(g) / normal) * group_self(g);
  return self_mean * n_ref;
}

}  // namespace

void makeallposhistdistance(tintensity& in_intensity, const kit::MatrixR8& positions,
                            const kit::MatrixR8& infos_shapes, int32_t tip_polydispersion) {
  tintensity& t = in_intensity;
  // Each group's weight comes from its kind; without one the weight is unset.
  if (!knownweighting(tip_polydispersion)) refusepolydispersionkind(tip_polydispersion);
  if (!(t.step_histogram > 0.0))
    genericfunctions::errormensagens(4, kit::configure_line_lead(t.written.lines.step_histogram) + "step_histogram: " +
                                            kit::fmt::as_written(t.written.step_histogram[0], t.step_histogram) +
                                            ": the bin width is not above 0");
  const tbinlayout L = laydistancehistogram(t);
  const int32_t n = static_cast<int32_t>(L.n_cannals);

  kit::Array<int64_t, 1>* counts = paircountshook();
  if (counts != nullptr) counts->allocate(n);
  const double v = math::volumesphere_r8(t.radius_ball);
  const double v2 = v * v;
  kit::ArrayR8 group;
  genericfunctions::allocater8array(group, n);
  tslots s;
  const int64_t rows = positions.rows();
  allocateslots(s, L.n_cannals, rows, counts != nullptr);
  kit::check(positions.cols() >= 4, "position table of four columns");
  const tcolumns c = columnsof(positions);

  telectdens head;
  initlinkedelect(head);
  double normal = 0.0;
  double total = 0.0;
  const double n_ref = static_cast<double>(t.n_positions);
  // Per group: its weight, and its beads' own scattering at the scale of
  // n_ref beads (the mean self scattering times n_ref / cg, as the group's
  // pairs are brought to that scale); 0 for a group without beads.
  kit::ArrayR8 group_weight, group_self;
  group_weight.allocate(std::max(infos_shapes.rows(), 0));
  group_self.allocate(std::max(infos_shapes.rows(), 0));
  int64_t b = 1;
  for (int32_t g = 1; g <= infos_shapes.rows(); ++g) {
    const double cg = infos_shapes(g, 3);
    total += cg;
    // A group without beads has no pairs to weigh; its weight would only
    // divide 0 by 0.
    if (!(cg >= 1.0)) continue;
    kit::check(cg < static_cast<double>(rows - b + 2), "size group rows within the position table");
    const int64_t e = b + static_cast<int64_t>(cg) - 1;
    double w = 0.0;
    calculefactorgauss(infos_shapes, g, tip_polydispersion, w);
    normal += w;
    group_weight(g) = w;
    group_self(g) = (n_ref / cg) * meanselfscattering(positions, b, e, t.radius_ball);
    kit::say("factor_gauss ", w);
    grouppairhistogram(t, L, c, fastrule(L, w, v2), positions, b, e, cg, group,
                       counts != nullptr ? counts->data() : nullptr, s, head);
    for (int32_t k = 1; k <= n; ++k) t.hist_distances(k) += group(k) / (cg * cg);
    b = e + 1;
  }
  const double n2 = static_cast<double>(t.n_positions * t.n_positions);
  for (int32_t k = 1; k <= n; ++k) t.hist_distances(k) = t.hist_distances(k) * n2 / normal;
  t.self_scattering = weightedselfscattering(infos_shapes, group_weight, group_self, normal, n_ref);
  calculenormaldenselect(head, total, t.elect_normal, t.radius_ball, t.elect_mult);
  deletelinkedelect(head);
}

void makehistogramdistance(tintensity& o_intensity, const kit::MatrixR8& positions) {
  tintensity& t = o_intensity;
  loadhistogramdistance(t);
  if (!t.hist_distances.allocated()) return;
  const int32_t n = t.hist_distances.length();
  const double e2 = t.elect_normal * t.elect_normal;
  const int32_t rows = positions.rows();
  tbeyond beyond;
  for (int32_t i = 1; i < rows; ++i)
    for (int32_t j = i + 1; j <= rows; ++j) {
      const double dx = positions(i, 1) - positions(j, 1);
      const double dy = positions(i, 2) - positions(j, 2);
      const double dz = positions(i, 3) - positions(j, 3);
      const double dist = literaldistance((dx * dx + dy * dy) + dz * dz);
      const double u = dist / t.step_histogram;
      int64_t k = u < 4.0e18 ? static_cast<int64_t>(u) : std::numeric_limits<int64_t>::max();
      if (k == 0) k = 1;
      if (k > n) {
        beyond.add(k, dist);
        continue;
      }
      t.hist_distances(static_cast<int32_t>(k)) += (positions(i, 4) * positions(j, 4)) / e2;
    }
  reportbeyond(beyond, n);
}

}  // namespace intensity
