#include "intensity/oriented.hpp"

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <condition_variable>
#include <limits>
#include <memory>
#include <new>
#include <mutex>
#include <vector>

#include "angles/degrees.hpp"
#include "geometry/angles.hpp"
#include "geometry/series.hpp"
#include "intensity/debye.hpp"
#include "intensity/electdens.hpp"
#include "intensity/grids.hpp"
#include "intensity/tables.hpp"
#include "runtime/files.hpp"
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

int64_t savedorientations(const tintensity& t) {
  int64_t saved = 0;
  for (int64_t b = 0; b < t.n_beta; ++b)
    for (int64_t i = 0; i < t.n_alpha; ++i) saved += savedorientation(i, b, t.n_alpha, t.n_beta, t.save_alpha, t.save_beta);
  return saved;
}

namespace {

// The intensity of one orientation at q points j_first .. j_last (of 1 ..
// n_q): each point is a sum over the bins of its own, so any split of the
// points gives the same values.
void orientedintensity(const kit::ArrayR8& in_hist_distances_total, const kit::ArrayR8& in_hist_bins, double radius,
                       int64_t n_q, double scale_factor, double background, double n_beads, double elect_normal,
                       double self_term, const kit::ArrayR8& in_q, kit::BlocR8& intensity3d, int32_t i_alpha,
                       int32_t i_beta, bool in_form, int32_t j_first, int32_t j_last) {
  const int32_t nq = static_cast<int32_t>(n_q);  // the lower 32 bits
  const int32_t nb = in_hist_distances_total.length();
  kit::check(in_hist_bins.length() >= nb && in_q.length() >= nq, "bins and q grid of the histogram");
  kit::check(nq <= intensity3d.extent(1), "q points within the intensity");
  j_first = std::max(j_first, 1);
  j_last = std::min(j_last, nq);
  for (int32_t j = j_first; j <= j_last; ++j) intensity3d(j, i_alpha, i_beta) = 0.0;
  const double v = math::volumesphere_r8(radius);
  const double* H = in_hist_distances_total.data();  // nb values, checked above
  const double* B = in_hist_bins.data();
  const double e = elect_normal, N = n_beads;
  for (int32_t j = j_first; j <= j_last; ++j) {
    const double q = in_q(j);
    const double F = beadamplitude(q, radius, in_form);
    const double f2 = F * F;
    double S = 0.0;
    for (int32_t k = 0; k < nb; ++k) {
      const double y = B[k] * q;
      const double cy = phasecosine(y);
      S += (cy * (f2 + f2)) * H[k];
    }
    const double I = (self_term * f2 + S) / (((v * v) * (e * e)) * (N * N));
    intensity3d(j, i_alpha, i_beta) = background + scale_factor * I;
  }
}

}  // namespace

void calculedebyepantosorientedi(const kit::ArrayR8& in_hist_distances_total, const kit::ArrayR8& in_hist_bins,
                                 double radius, int64_t n_q, double scale_factor, double background, double n_beads,
                                 double elect_normal, double self_term, const kit::ArrayR8& in_q,
                                 kit::BlocR8& intensity3d, int32_t i_alpha, int32_t i_beta, bool in_form) {
  orientedintensity(in_hist_distances_total, in_hist_bins, radius, n_q, scale_factor, background, n_beads,
                    elect_normal, self_term, in_q, intensity3d, i_alpha, i_beta, in_form, 1,
                    static_cast<int32_t>(n_q));
}

math::Vec3R8 orientationaxis(const tintensity& t, int32_t i, int32_t b) {
  const double alpha = static_cast<double>(i) * t.alpha_step + t.alpha_0;
  const double beta = static_cast<double>(b) * t.beta_step + t.beta_0;
  return math::Vec3R8{std::cos(alpha) * std::sin(beta), std::sin(alpha) * std::sin(beta), std::cos(beta)};
}

std::string planelabel(double beta) {
  // The angle in degrees comes back from radians a rounding off the degrees
  // written (70 as 69.99999999999999): the label takes the nearest.
  const int32_t deg = kit::real_to_i4(std::round(math::rad2degreer8(beta)));
  if (deg < 10) return "000" + kit::fmt::I(deg, 1);
  if (deg < 100) return "00" + kit::fmt::I(deg, 2);
  if (deg < 1000) return "0" + kit::fmt::I(deg, 3);
  return kit::fmt::I(deg, 4);
}

void checkplanelabels(const tintensity& t) {
  std::vector<std::string> seen;
  for (int32_t b = 0; b < t.n_beta; ++b) {
    const double beta = static_cast<double>(b) * t.beta_step + t.beta_0;
    const std::string label = planelabel(beta);
    const std::string degrees = kit::fmt::F_in_sentence(math::rad2degreer8(beta), 2);
    const std::string lead = kit::configure_line_lead(t.written.lines.plane_angle);
    if (label.find('*') != std::string::npos)
      genericfunctions::errormensagens(4, lead + "plane_angle: the plane at " + degrees +
                                              " degrees has no image file label: the labels are the whole degrees "
                                              "0 to 9999");
    const auto same = std::find(seen.begin(), seen.end(), label);
    if (same != seen.end()) {
      const double first = static_cast<double>(same - seen.begin()) * t.beta_step + t.beta_0;
      genericfunctions::errormensagens(
          4, lead + "plane_angle: the planes at " + kit::fmt::F_in_sentence(math::rad2degreer8(first), 2) + " and " +
                 degrees + " degrees share the image file label " + label + ": the labels are whole degrees");
    }
    seen.push_back(label);
  }
}

namespace {

// A stretch of pairs: rows p0 .. p1 of a chunk with their partners up to the
// last row of the group (rows group_first .. group_last, which the pair rule
// projects); the chunk's first stretch carries its console line.
struct tstretch {
  int32_t group = 0;
  int64_t chunk = 0;  // 1 .. D_g
  int64_t group_first = 1, group_last = 0;
  int64_t p0 = 1, p1 = 0;
  int64_t pairs = 0;
  bool chunk_start = false;
};

// A block: stretches s0 .. s1 - 1 of one group; the group's last block
// closes it.
struct tblock {
  int32_t s0 = 1, s1 = 1;
  int32_t group = 0;
  bool group_end = false;
};

// A size group as the pair loop takes it.
struct tgroupplan {
  double cg = 0.0;     // bead count as a real
  int64_t count = 0;   // its integer part, the group's rows
  int64_t dg = 1;      // chunks
  double wg = 0.0;     // group weight
};

bool orientationperthread = false;
int64_t blockpairs = 0;

// Pairs of row p with partners up to `to`.
int64_t rowpairs(int64_t p, int64_t to, int32_t dig) { return std::max<int64_t>(0, to - p - dig + 1); }

// The chunks of each group cut by rows into stretches of at least `target`
// pairs (the last one of a chunk may hold fewer). A chunk owns its rows,
// each paired with every later row of its group, so the chunks together
// count every pair of the group once, whatever their size. With fill false
// only the count is taken.
int64_t planstretches(const kit::Array<tgroupplan, 1>& groups, int64_t chunk, int32_t dig, int64_t target,
                      kit::Array<tstretch, 1>* out) {
  int64_t n = 0;
  auto emit = [&](const tstretch& s) {
    ++n;
    if (out != nullptr) (*out)(static_cast<int32_t>(n)) = s;
  };
  int64_t n0 = 1;
  for (int32_t g = 1; g <= groups.length(); ++g) {
    const tgroupplan& gp = groups(g);
    const int64_t eg = n0 + gp.count - 1;
    int64_t from = n0;
    for (int64_t c = 1; c <= gp.dg; ++c) {
      const int64_t to = c < gp.dg ? n0 + c * chunk - 1 : eg;
      tstretch s;
      s.group = g;
      s.chunk = c;
      s.group_first = n0;
      s.group_last = eg;
      s.chunk_start = true;
      s.p0 = from;
      if (to < from) {
        // A chunk without rows still has its line.
        s.p1 = from - 1;
        emit(s);
      }
      for (int64_t p = from; p <= to; ++p) {
        s.pairs += rowpairs(p, eg, dig);
        if (s.pairs >= target || p == to) {
          s.p1 = p;
          emit(s);
          s.chunk_start = false;
          s.p0 = p + 1;
          s.pairs = 0;
        }
      }
      from = to + 1;
    }
    n0 = eg + 1;
  }
  return n;
}

// The stretches packed into blocks of at least `target` pairs that never
// cross a group.
int64_t planblocks(const kit::Array<tstretch, 1>& stretches, int64_t target, kit::Array<tblock, 1>* out) {
  int64_t n = 0;
  const int32_t ns = stretches.length();
  int32_t s = 1;
  while (s <= ns) {
    tblock b;
    b.group = stretches(s).group;
    b.s0 = s;
    int64_t pairs = 0;
    while (s <= ns && stretches(s).group == b.group && pairs < target) pairs += stretches(s++).pairs;
    b.s1 = s;
    b.group_end = s > ns || stretches(s).group != b.group;
    ++n;
    if (out != nullptr) (*out)(static_cast<int32_t>(n)) = b;
  }
  return n;
}

}  // namespace

bool& orientationperthreadhook() { return orientationperthread; }
int64_t& orientedblockpairshook() { return blockpairs; }

namespace {

// Work space of doubles from calloc: zero by contract, and large blocks
// come as fresh pages that are zero without a pass over them, so no thread
// clears megabytes alone before the team starts.
struct tfreed {
  void operator()(double* p) const { std::free(p); }
};
using tworkspace = std::unique_ptr<double[], tfreed>;

// One thread's projections: the rows of the group last projected, on the
// axis of the orientation last taken.
struct tthreadcache {
  tworkspace proj;
  tpairrule rule;
  int64_t orientation = -1, group_first = 0, group_last = -1;
};

// Work space of `size` doubles, zero (a few cache lines at least); a failed
// allocation is reported like any other.
tworkspace workspace(int64_t size) {
  auto* p = static_cast<double*>(std::calloc(static_cast<size_t>(std::max<int64_t>(size, 8)), sizeof(double)));
  if (p == nullptr) genericfunctions::errormensagens(2, "allocateR8Array");
  return tworkspace(p);
}

// q points of one part of an orientation's intensity.
constexpr int32_t kPartQ = 8;

// The cells a block histogram holds beyond its bins: the pair loop's
// scratch cell and the padding to whole cache lines with one spare line
// (see the column length below).
constexpr int64_t kSpareCells = kOrientedSpareCells;

// Where an orientation's histograms are summed: the group histogram G, the
// orientation's histogram H and the pairs beyond the table.
struct torientslot {
  kit::ArrayR8 group;
  kit::ArrayR8 total;
  tbeyond beyond;
};

// The block and orientation slots the pass holds at once for n bins on
// `threads` threads, over n_orient orientations of n_tasks blocks in all:
// enough that the other threads seldom wait for a slow (or descheduled)
// one's block while they run ahead, up to 2^24 values; at least one per
// thread. Each block slot is one column of ld values: the n bins and the
// pair loop's scratch cell, padded to whole cache lines and one spare line,
// so that threads filling neighbouring slots never write the same line.
struct tslotcounts {
  int64_t blocks = 0, orients = 0, ld = 0;
};

tslotcounts slotcounts(int64_t n, int threads, int64_t n_orient, int64_t n_tasks) {
  const int64_t room = (int64_t{1} << 24) / (n + kSpareCells);
  const int64_t block_slots =
      std::max<int64_t>(1, std::min<int64_t>(std::min<int64_t>(std::max(16 * threads, 32), room), n_tasks));
  const int64_t orient_slots = std::max<int64_t>(1, std::min<int64_t>(std::max(2 * threads, 4), n_orient));
  return tslotcounts{.blocks = std::max<int64_t>(block_slots, threads),
                     .orients = std::max<int64_t>(orient_slots, threads),
                     .ld = ((n + 1 + 7) / 8) * 8 + 8};
}

// The bin tables of the histograms over `cover` A, before any is made: a
// bin count that no 32-bit index holds (with the pair loop's spare cells),
// or the tables the pass holds on the run's threads (orientedtablebytes)
// beyond the machine's memory, stop the run naming the step that sets the
// count (led by step_line, its line in configure.dat).
void checkbintables(int64_t n_cannals, int64_t saved, int64_t orientations, double cover, size_t step_line) {
  checkbincount(n_cannals, kMostOrientedBins, cover, step_line);
  genericfunctions::checktablememory(
      kit::configure_line_lead(step_line) + "step_histogram:",
      orientedtablebytes(n_cannals, saved, std::max(1, omp_get_max_threads()), orientations));
}

}  // namespace

double orientedtablebytes(int64_t n_cannals, int64_t saved, int threads, int64_t orientations) {
  const double n = static_cast<double>(n_cannals);
  // Before the blocks are planned their count is open: the most slots any
  // count takes.
  const tslotcounts slots =
      slotcounts(n_cannals, std::max(1, threads), orientations, std::numeric_limits<int64_t>::max());
  const double values = n + (n + 1.0) * 2.0 * static_cast<double>(saved) +
                        static_cast<double>(slots.ld) * static_cast<double>(slots.blocks) +
                        2.0 * n * static_cast<double>(slots.orients);
  return static_cast<double>(sizeof(double)) * values;
}

namespace {

// The orientation grid: the axis of orientation (in-plane angle i, plane
// angle b), and the rank of the saved orientations in merge order (plane
// outer, in-plane inner), which is their file number; 0 for the others.
struct tgrid {
  int32_t na = 0, nbeta = 0;
  kit::Array<int32_t, 2> rank;
  int32_t saved = 0;
  kit::BlocR8 axis;
};

// The grid's size and its saved orientations.
void rankorientations(const tintensity& t, tgrid& grid) {
  const int32_t na = t.n_alpha, nbeta = t.n_beta;
  grid.na = na;
  grid.nbeta = nbeta;
  grid.rank.allocate(std::max(na, 0), std::max(nbeta, 0));
  for (int32_t b = 0; b < nbeta; ++b)
    for (int32_t i = 0; i < na; ++i)
      if (savedorientation(i, b, na, nbeta, t.save_alpha, t.save_beta)) grid.rank(i + 1, b + 1) = ++grid.saved;
}

// The unit axis of every orientation of the grid.
void layaxes(const tintensity& t, tgrid& grid) {
  genericfunctions::allocatematrixbloc_r8(grid.axis, grid.na, 3, grid.nbeta);
  for (int32_t b = 0; b < grid.nbeta; ++b)
    for (int32_t i = 0; i < grid.na; ++i) {
      const math::Vec3R8 u = orientationaxis(t, i, b);
      for (int32_t c = 1; c <= 3; ++c) grid.axis(i + 1, c, b + 1) = u[static_cast<size_t>(c - 1)];
    }
}

// The density measures of the record (elect_normal and elect_mult) from the
// densities of every row and the bead count of every size group, for beads
// of the given radius.
void densitymeasures(tintensity& t, const kit::MatrixR8& positions, const kit::MatrixR8& infos_shapes,
                     double radius) {
  telectdens head;
  initlinkedelect(head);
  for (int32_t r = 1; r <= positions.rows(); ++r) insertdenselect(head, positions(r, 4));
  double total = 0.0;
  for (int32_t g = 1; g <= infos_shapes.rows(); ++g) total += infos_shapes(g, 3);
  calculenormaldenselect(head, total, t.elect_normal, radius, t.elect_mult);
  deletelinkedelect(head);
  // Every curve is divided by (e N)^2; the model reader refuses the densities
  // that sum to 0.
  kit::check(t.elect_normal > 0.0, "the densities of the beads sum to other than 0");
}

// Point beads (no bead amplitude) carry the volume of a bead of 1 A: every
// pair weight and the normalisation hold it squared, so it cancels, and the
// record's bead radius enters none of their numbers, not even by rounding.
constexpr double kPointBeadRadius = 1.0;

// How the pairs of every orientation are taken, the same for all of them:
// the size groups, their chunks cut into stretches of rows, and the
// stretches packed into blocks.
struct tpairplan {
  int64_t chunk = 0;  // rows of a chunk; 0 gives one chunk
  kit::Array<tgroupplan, 1> groups;
  double W = 0.0;  // the group weights summed in group order
  kit::Array<tstretch, 1> stretches;
  kit::Array<tblock, 1> blocks;
};

// The oriented histograms' chunk count of a group of cg beads, on the divisor
// cut to whole rows (`chunk`, 0 for one chunk): floor((1 + cg) / chunk),
// without a cap; one where that is below one.
int64_t chunkcount_wholerows(double cg, int64_t chunk) {
  if (chunk < 1) return 1;
  const double dd = std::floor((1.0 + cg) / static_cast<double>(chunk));
  return dd >= 1.0 && dd < 9.0e18 ? static_cast<int64_t>(dd) : 1;
}

// The size groups (rows of infos_shapes, column 3 the bead count): rows,
// chunks and weights, the chunk size from the record's divisor.
void plangroups(const tintensity& t, const kit::MatrixR8& positions, const kit::MatrixR8& infos_shapes,
                int32_t tip_polydispersion, tpairplan& plan) {
  // A chunk size below 1 gives one chunk.
  plan.chunk = t.divisor >= 1.0 && t.divisor < 9.0e18 ? static_cast<int64_t>(t.divisor) : 0;
  const int32_t groups = infos_shapes.rows();
  plan.groups.allocate(std::max(groups, 0));
  int64_t n0 = 1;
  for (int32_t g = 1; g <= groups; ++g) {
    tgroupplan& gp = plan.groups(g);
    gp.cg = infos_shapes(g, 3);
    gp.count = gp.cg >= 1.0 && gp.cg < 9.0e18 ? static_cast<int64_t>(gp.cg) : 0;
    kit::check(n0 + gp.count - 1 <= positions.rows(), "size group rows within the position table");
    gp.dg = chunkcount_wholerows(gp.cg, plan.chunk);
    calculefactorgauss(infos_shapes, g, tip_polydispersion, gp.wg);
    plan.W += gp.wg;
    n0 += gp.count;
  }
}

// The beads' own scattering at the scale of the orientations' histograms
// (rows of group g paired with weight wg, scaled by c_last^2 / (W cg^2)):
// c_last^2 / W times the sum over the groups of wg / cg^2 times their beads'
// V^2 rho^2, V the volume of a bead of the given radius.
double selfscattering(const tpairplan& plan, const kit::MatrixR8& positions, double radius, double c_last) {
  double self_mean = 0.0;
  int64_t n0 = 1;
  for (int32_t g = 1; g <= plan.groups.length(); ++g) {
    const tgroupplan& gp = plan.groups(g);
    if (gp.count >= 1)
      self_mean += (gp.wg / plan.W) *
                   ((c_last / gp.cg) * meanselfscattering(positions, n0, n0 + gp.count - 1, radius));
    n0 += gp.count;
  }
  return self_mean * c_last;
}

// The chunk count of the last group that holds beads, which the run report
// gives; 0 without one.
int64_t lastchunkcount(const tpairplan& plan) {
  int64_t dg = 0;
  for (int32_t g = 1; g <= plan.groups.length(); ++g)
    if (plan.groups(g).count >= 1) dg = plan.groups(g).dg;
  return dg;
}

// The stretches and blocks of the planned groups for n bins: blocks of
// about 2^20 pairs, larger with many bins so that adding a block's
// histogram stays small beside its pairs; they depend on the groups and the
// chunk size only.
void planpairblocks(tpairplan& plan, int32_t dig, int32_t n) {
  const int64_t target =
      blockpairs > 0 ? blockpairs : std::max<int64_t>(kOrientedBlockPairs, int64_t{64} * n);
  const int64_t n_stretches = planstretches(plan.groups, plan.chunk, dig, target, nullptr);
  if (n_stretches > std::numeric_limits<int32_t>::max()) genericfunctions::errormensagens(2, "allocateArray");
  plan.stretches.allocate(static_cast<int32_t>(n_stretches));
  planstretches(plan.groups, plan.chunk, dig, target, &plan.stretches);
  plan.blocks.allocate(static_cast<int32_t>(planblocks(plan.stretches, target, nullptr)));
  planblocks(plan.stretches, target, &plan.blocks);
}

// What the orientations are summed in: the block histograms (one column of
// ld values per block slot) with their pairs beyond the table, the
// orientation slots, and each thread's projections.
struct tslots {
  int32_t ld = 0;
  int32_t blocks = 0, orients = 0;  // block and orientation slots
  tworkspace partial;
  kit::Array<tbeyond, 1> partial_beyond;
  std::vector<torientslot> orient;
  std::vector<tthreadcache> caches;

  double* column(int32_t slot) const { return partial.get() + static_cast<int64_t>(slot) * ld; }
};

// The slots for n bins, `rows` rows of positions, `threads` threads, and
// n_orient orientations of n_tasks blocks in all (slotcounts). The columns
// and the projections come zero from calloc without a pass over them: each
// block clears its column again and each thread projects its rows before
// they are read, so their pages are first touched by the threads that use
// them, not one after the other by this one.
void makeslots(int32_t n, int64_t rows, int threads, int64_t n_orient, int64_t n_tasks, tslots& s) {
  const tslotcounts counts = slotcounts(n, threads, n_orient, n_tasks);
  s.blocks = static_cast<int32_t>(counts.blocks);
  s.orients = static_cast<int32_t>(counts.orients);
  s.ld = static_cast<int32_t>(counts.ld);
  s.partial = workspace(static_cast<int64_t>(s.ld) * s.blocks);
  s.partial_beyond.allocate(s.blocks);
  s.orient.resize(static_cast<size_t>(s.orients));
  for (torientslot& o : s.orient) {
    o.group.allocate(n);
    o.total.allocate(n);
  }
  s.caches.resize(static_cast<size_t>(threads));
  for (tthreadcache& c : s.caches) c.proj = workspace(std::max<int64_t>(rows, 1));
}

// The steps of one orientation o (in-plane angle o mod na, plane angle
// o div na) over what the set-up laid out: the pairs of its blocks, their
// join in block order, its scaled histogram and the parts of its intensity.
struct torientedpass {
  const tintensity& t;
  const tbinlayout& L;
  const kit::MatrixR8& positions;
  const tgrid& grid;
  const tpairplan& plan;
  const kit::ArrayR8& bins;
  const kit::ArrayR8& q;
  kit::BlocR8& I3;
  kit::MatrixR8& merged;
  int32_t n = 0;  // bins
  int32_t dig = 0;  // 1 leaves out the self pairs
  double radius = 0.0;  // the bead radius the weights and the amplitude take
  double v2 = 0.0;  // the bead volume squared
  double c_last = 0.0;  // the last group's bead count
  // What the intensity adds to the bins' cosine sum for the beads' own
  // scattering (times F^2): the self scattering when the bins leave the self
  // pairs out; when they hold them (in bin 1, at cosine 1) the sum counts
  // each twice, and the term takes it away once.
  double self_term = 0.0;
  bool many = false;
  // The intensity of a complete orientation is computed a part of kPartQ q
  // points at a time, by any thread.
  int32_t n_parts = 1;

  int64_t blocks() const { return plan.blocks.length(); }
  math::Vec3R8 axisof(int64_t o) const;
  void runblock(int64_t o, int64_t lb, double* h, tbeyond& be, tthreadcache& c) const;
  bool mergeblock(int64_t o, int64_t lb, const double* h, const tbeyond& be, torientslot& os) const;
  void complete(int64_t o, torientslot& os) const;
  void intensitypart(int64_t o, int32_t part, const torientslot& os) const;
};

math::Vec3R8 torientedpass::axisof(int64_t o) const {
  const int32_t i = static_cast<int32_t>(o % grid.na), b = static_cast<int32_t>(o / grid.na);
  return math::Vec3R8{grid.axis(i + 1, 1, b + 1), grid.axis(i + 1, 2, b + 1), grid.axis(i + 1, 3, b + 1)};
}

// The pairs of block lb of orientation o into the block histogram h,
// cleared first; the thread's cache keeps the projections of the group it
// took last.
void torientedpass::runblock(int64_t o, int64_t lb, double* h, tbeyond& be, tthreadcache& c) const {
  std::fill(h, h + n + 1, 0.0);
  be = tbeyond{};
  const math::Vec3R8 u = axisof(o);
  const tblock& bl = plan.blocks(static_cast<int32_t>(lb + 1));
  const double wg = plan.groups(bl.group).wg;
  for (int32_t s = bl.s0; s < bl.s1; ++s) {
    const tstretch& st = plan.stretches(s);
    if (st.p1 < st.p0) continue;
    if (c.orientation != o || c.group_first != st.group_first || c.group_last != st.group_last) {
      projectrows(L, positions, st.group_first, st.group_last, u, c.proj.get(), c.rule);
      c.orientation = o;
      c.group_first = st.group_first;
      c.group_last = st.group_last;
    }
    pairrows(L, positions, c.rule, c.proj.get(), st.p0, st.p1, st.group_last, dig, u, wg, v2, h, be);
  }
}

// Block lb of orientation o joins the orientation's sums, in block order:
// its console lines, its histogram into G, and at the group's end G into
// H. Returns whether the orientation is complete.
bool torientedpass::mergeblock(int64_t o, int64_t lb, const double* h, const tbeyond& be, torientslot& os) const {
  const int32_t nk = n;
  double* G = os.group.data();  // nk values each
  double* H = os.total.data();
  if (lb == 0) {
    const double alpha = static_cast<double>(o % grid.na) * t.alpha_step + t.alpha_0;
    kit::say("Histogram ", math::rad2degreer8(alpha), nk);
    std::fill(H, H + nk, 0.0);
    std::fill(G, G + nk, 0.0);
    os.beyond = tbeyond{};
  }
  const tblock& bl = plan.blocks(static_cast<int32_t>(lb + 1));
  const tgroupplan& gp = plan.groups(bl.group);
  for (int32_t s = bl.s0; s < bl.s1; ++s)
    if (plan.stretches(s).chunk_start) kit::say(plan.stretches(s).chunk, " of ", gp.dg, " ");
  for (int32_t k = 0; k < nk; ++k) G[k] += h[k];
  os.beyond.add(be.first_k, be.first_d, be.count);
  if (bl.group_end) {
    kit::say(plan.chunk, gp.dg, gp.cg, gp.cg);
    // Every pair of the group is in G once, whatever the chunks; a group
    // with no bead adds nothing.
    if (gp.count >= 1) {
      const double f = 1.0 / (gp.cg * gp.cg);
      for (int32_t k = 0; k < nk; ++k) H[k] += f * G[k];
    }
    std::fill(G, G + nk, 0.0);
  }
  const bool done = lb == blocks() - 1;
  if (done && os.beyond.count > 0)
    kit::say("kbin > n_cannals", os.beyond.first_k, L.n_cannals, os.beyond.first_d,
             " pairs beyond the last bin: ", os.beyond.count);
  return done;
}

// The complete orientation o: its histogram scaled and kept when saved.
void torientedpass::complete(int64_t o, torientslot& os) const {
  const int32_t i = static_cast<int32_t>(o % grid.na), b = static_cast<int32_t>(o / grid.na);
  const int32_t nk = n;
  const double c2 = c_last * c_last, W = plan.W;
  double* H = os.total.data();
  for (int32_t k = 0; k < nk; ++k) H[k] = (c2 * H[k]) / W;
  const int32_t s = grid.rank(i + 1, b + 1);
  if (s > 0) {
    const double alpha = static_cast<double>(i) * t.alpha_step + t.alpha_0;
    const double beta = static_cast<double>(b) * t.beta_step + t.beta_0;
    merged(1, 2 * s - 1) = math::rad2degreer8(alpha);
    merged(1, 2 * s) = math::rad2degreer8(beta);
    for (int32_t k = 1; k <= nk; ++k) {
      merged(k + 1, 2 * s - 1) = bins(k);
      merged(k + 1, 2 * s) = H[k - 1];
    }
  }
}

// Part `part` of the intensity column of the complete orientation o, the
// curve normalised to 1 at q = 0: scale 1, no background.
void torientedpass::intensitypart(int64_t o, int32_t part, const torientslot& os) const {
  const int32_t i = static_cast<int32_t>(o % grid.na), b = static_cast<int32_t>(o / grid.na);
  orientedintensity(os.total, bins, radius, t.n_points_profile, 1.0, 0.0, c_last, t.elect_normal, self_term, q, I3,
                    i + 1, b + 1, !many, part * kPartQ + 1, (part + 1) * kPartQ);
}

// One orientation per thread, a static schedule per plane angle: each
// thread runs and joins its orientation's blocks in order in its own slots.
void runperthread(const torientedpass& pass, tslots& slots, int threads) {
  const int32_t na = pass.grid.na, nbeta = pass.grid.nbeta;
  const int64_t n_blocks = pass.blocks();
  const int team = std::max(1, std::min(threads, na));
  for (int32_t b = 0; b < nbeta; ++b) {
#pragma omp parallel for schedule(static) num_threads(team)
    for (int32_t i = 0; i < na; ++i) {
      const int th = omp_get_thread_num();
      const int64_t o = static_cast<int64_t>(b) * na + i;
      double* h = slots.column(th);
      tbeyond& be = slots.partial_beyond(th + 1);
      torientslot& os = slots.orient[static_cast<size_t>(th)];
      // Without size groups there is no block to clear the sums.
      if (n_blocks == 0) os.total.fill(0.0);
      for (int64_t lb = 0; lb < n_blocks; ++lb) {
        pass.runblock(o, lb, h, be, slots.caches[static_cast<size_t>(th)]);
        pass.mergeblock(o, lb, h, be, os);
      }
      pass.complete(o, os);
      for (int32_t part = 0; part < pass.n_parts; ++part) pass.intensitypart(o, part, os);
    }
  }
}

// The schedule of orientation-and-block tasks on the whole team. Task j is
// block j mod NB of orientation j div NB, handed out in that order to
// whichever thread asks. Block j works in block slot j mod S_b, which block
// j - S_b has left; orientation o sums in slot o mod S_o. The blocks join
// their orientation strictly in block order, one merging thread at a time,
// so every sum is the same for any thread count. The thread that joins an
// orientation's last block scales its histogram; the parts of its intensity
// then go to any thread before further blocks, and the slot is free once
// every part is done. Everything below the pass and the slots is guarded by
// mu.
class ttaskqueue {
 public:
  ttaskqueue(const torientedpass& pass, tslots& slots, int64_t n_tasks);
  // One thread's share: tasks and intensity parts until every orientation
  // is joined.
  void work(tthreadcache& cache);

 private:
  bool mayproceed() const;
  void intensitypart(std::unique_lock<std::mutex>& lock);
  void runtask(std::unique_lock<std::mutex>& lock, tthreadcache& cache);
  void joinready(std::unique_lock<std::mutex>& lock);
  torientslot& slotof(int64_t o) const { return slots_.orient[static_cast<size_t>(o % nos_)]; }
  // Of the slot orientation o sums in: the parts of its intensity not yet
  // done; 1 while its blocks run.
  int32_t& busy(int64_t o) { return busy_(static_cast<int32_t>(o % nos_ + 1)); }
  int32_t busy(int64_t o) const { return busy_(static_cast<int32_t>(o % nos_ + 1)); }

  const torientedpass& pass_;
  tslots& slots_;
  const int64_t n_tasks_, n_blocks_;
  const int32_t nbs_, nos_, n_parts_;
  std::mutex mu_;
  std::condition_variable cv_;
  int64_t next_ = 0, joined_ = 0;
  bool merging_ = false;
  kit::Array<int32_t, 1> ready_, busy_;
  kit::Array<int64_t, 1> finishing_;  // complete orientations with parts to hand out, a ring
  int64_t fin_head_ = 0, fin_tail_ = 0;
  int32_t fin_part_ = 0;  // the next part of the orientation at the head of the ring
};

ttaskqueue::ttaskqueue(const torientedpass& pass, tslots& slots, int64_t n_tasks)
    : pass_(pass),
      slots_(slots),
      n_tasks_(n_tasks),
      n_blocks_(pass.blocks()),
      nbs_(slots.blocks),
      nos_(slots.orients),
      n_parts_(pass.n_parts) {
  ready_.allocate(nbs_);
  busy_.allocate(nos_);
  finishing_.allocate(nos_);
}

void ttaskqueue::work(tthreadcache& cache) {
  std::unique_lock<std::mutex> lock(mu_);
  for (;;) {
    // Threads stay until every orientation is joined: the last parts are
    // shared by all of them.
    cv_.wait(lock, [this] { return mayproceed(); });
    if (fin_head_ != fin_tail_) {
      intensitypart(lock);
      continue;
    }
    if (next_ >= n_tasks_) break;
    runtask(lock, cache);
  }
}

// Whether the waiting thread has work: an intensity part, or a next block
// with a free block slot (and, the first block of an orientation, a free
// orientation slot); or every orientation is joined.
bool ttaskqueue::mayproceed() const {
  if (fin_head_ != fin_tail_) return true;
  if (next_ >= n_tasks_) return joined_ >= n_tasks_;
  if (next_ - joined_ >= nbs_) return false;
  return next_ % n_blocks_ != 0 || busy(next_ / n_blocks_) == 0;
}

// The next part of the orientation at the head of the ring.
void ttaskqueue::intensitypart(std::unique_lock<std::mutex>& lock) {
  const int64_t o = finishing_(static_cast<int32_t>(fin_head_ % nos_ + 1));
  const int32_t part = fin_part_++;
  if (fin_part_ == n_parts_) {
    fin_part_ = 0;
    ++fin_head_;
  }
  lock.unlock();
  pass_.intensitypart(o, part, slotof(o));
  lock.lock();
  if (--busy(o) == 0) cv_.notify_all();
}

// The next task's block into its slot, then, unless another thread is
// merging, the join of every block ready in order.
void ttaskqueue::runtask(std::unique_lock<std::mutex>& lock, tthreadcache& cache) {
  const int64_t j = next_++;
  if (j % n_blocks_ == 0) busy(j / n_blocks_) = 1;
  lock.unlock();
  const int32_t slot = static_cast<int32_t>(j % nbs_);
  pass_.runblock(j / n_blocks_, j % n_blocks_, slots_.column(slot), slots_.partial_beyond(slot + 1), cache);
  lock.lock();
  ready_(slot + 1) = 1;
  if (merging_) return;
  merging_ = true;
  joinready(lock);
  merging_ = false;
}

// The blocks ready in block order join their orientations; a complete
// orientation is scaled and its intensity parts queued.
void ttaskqueue::joinready(std::unique_lock<std::mutex>& lock) {
  while (joined_ < n_tasks_ && ready_(static_cast<int32_t>(joined_ % nbs_ + 1)) != 0) {
    const int64_t m = joined_;
    const int32_t ms = static_cast<int32_t>(m % nbs_);
    const int64_t o = m / n_blocks_;
    lock.unlock();
    const bool done = pass_.mergeblock(o, m % n_blocks_, slots_.column(ms), slots_.partial_beyond(ms + 1), slotof(o));
    if (done) pass_.complete(o, slotof(o));
    lock.lock();
    ready_(ms + 1) = 0;
    ++joined_;
    if (done) {
      busy(o) = n_parts_;
      finishing_(static_cast<int32_t>(fin_tail_++ % nos_ + 1)) = o;
    }
    cv_.notify_all();
  }
}

// The tasks of n_tasks blocks on up to `threads` threads.
void runtasks(const torientedpass& pass, tslots& slots, int threads, int64_t n_tasks) {
  ttaskqueue queue(pass, slots, n_tasks);
  const int team = static_cast<int>(std::max<int64_t>(1, std::min<int64_t>(threads, n_tasks)));
#pragma omp parallel num_threads(team)
  queue.work(slots.caches[static_cast<size_t>(omp_get_thread_num())]);
}

// Every orientation of the pass: one per thread when the test hook asks for
// it or without size groups, else as orientation-and-block tasks of n_tasks
// blocks in all.
void runorientations(const torientedpass& pass, tslots& slots, int threads, int64_t n_tasks) {
  if (orientationperthread || pass.blocks() == 0) {
    runperthread(pass, slots, threads);
  } else if (n_tasks > 0) {
    runtasks(pass, slots, threads, n_tasks);
  }
}

// The console lines of the saved orientations and their histograms merged
// into "H-<base>.dat".
void writemerged(const tgrid& grid, int32_t n, const kit::MatrixR8& merged, std::string_view file_pattern_out) {
  int32_t s = 0;
  for (int32_t b = 0; b < grid.nbeta; ++b)
    for (int32_t i = 0; i < grid.na; ++i) {
      if (grid.rank(i + 1, b + 1) == 0) continue;
      kit::say(i + grid.na * b + 1);
      kit::say(n + 1, 2);
      ++s;
      kit::say("Writing Histogram", s, "(", merged(1, 2 * s - 1), merged(1, 2 * s), " degrees) ", merged(2, 2 * s - 1),
               merged(2, 2 * s));
    }
  genericfunctions::writematrixinfilebin(merged, basefilename("H-", file_pattern_out, ".dat"));
}

}  // namespace

void scaleorientedintensity(tintensity& in_intensity) {
  tintensity& t = in_intensity;
  double* I = t.intensity3d.data();
  const int64_t n = static_cast<int64_t>(t.intensity3d.extent(1)) * t.intensity3d.extent(2) * t.intensity3d.extent(3);
  for (int64_t k = 0; k < n; ++k) I[k] = t.background + t.scale_factor * I[k];
}

void makeallposhistdistanceorientedopti(tintensity& in_intensity, const kit::MatrixR8& positions,
                                        const kit::MatrixR8& infos_shapes, int32_t tip_polydispersion, bool many,
                                        std::string_view file_pattern_out) {
  tintensity& t = in_intensity;
  const tbinlayout L =
      makebinlayout(t.step_histogram, t.start_precision, t.end_precision, t.plus_precision, t.max_distance);
  tgrid grid;
  rankorientations(t, grid);
  checkbintables(L.n_cannals, grid.saved, static_cast<int64_t>(grid.na) * grid.nbeta, t.max_distance,
                 t.written.lines.step_histogram);
  loadhistogramdistancei(t);
  layaxes(t, grid);
  const double radius = many ? kPointBeadRadius : t.radius_ball;
  densitymeasures(t, positions, infos_shapes, radius);
  const int32_t n = static_cast<int32_t>(L.n_cannals);
  kit::ArrayR8 q;
  kit::BlocR8 I3;
  load_q_mt(t, q, I3);
  kit::ArrayR8 bins;
  genericfunctions::allocater8array(bins, n);
  laybins(L, bins);
  kit::MatrixR8 merged;
  genericfunctions::allocatematrix(merged, n + 1, 2 * grid.saved);

  const int32_t dig = t.diagonal == 1 ? 1 : 0;
  tpairplan plan;
  plangroups(t, positions, infos_shapes, tip_polydispersion, plan);
  t.divide_hist = lastchunkcount(plan);
  planpairblocks(plan, dig, n);
  const int64_t n_blocks = plan.blocks.length();
  const int64_t n_orient = static_cast<int64_t>(std::max(grid.na, 0)) * std::max(grid.nbeta, 0);
  const int64_t n_tasks = n_orient * n_blocks;
  const int threads = std::max(1, omp_get_max_threads());
  tslots slots;
  makeslots(n, positions.rows(), threads, n_orient, n_tasks, slots);

  const double v = math::volumesphere_r8(radius);
  const int32_t groups = infos_shapes.rows();
  const double c_last = groups >= 1 ? infos_shapes(groups, 3) : 0.0;
  t.self_scattering = selfscattering(plan, positions, radius, c_last);
  const int32_t nq = std::max<int32_t>(static_cast<int32_t>(t.n_points_profile), 0);
  const torientedpass pass{.t = t, .L = L, .positions = positions, .grid = grid, .plan = plan, .bins = bins,
                           .q = q, .I3 = I3, .merged = merged, .n = n, .dig = dig, .radius = radius, .v2 = v * v,
                           .c_last = c_last, .self_term = dig == 1 ? t.self_scattering : -t.self_scattering,
                           .many = many,
                           .n_parts = std::max<int32_t>(1, (nq + kPartQ - 1) / kPartQ)};
  runorientations(pass, slots, threads, n_tasks);

  t.intensity3d = std::move(I3);
  writemerged(grid, n, merged, file_pattern_out);
  genericfunctions::deallocater8matrix(merged);
  genericfunctions::deallocater8array(bins);
  genericfunctions::deallocater8array(q);
  genericfunctions::deallocatematrixbloc(grid.axis);
}

}  // namespace intensity
