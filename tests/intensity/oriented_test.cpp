// Oriented histograms, the oriented intensity, plane labels and the image
// mirror, by direct calls.
#include "intensity/oriented.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <omp.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>
#include <sstream>
#include <string>

#include "angles/pi.hpp"
#include "intensity/fixtures.hpp"
#include "intensity/grids.hpp"
#include "intensity/histogram.hpp"
#include "intensity/images.hpp"
#include "intensity/pointimage.hpp"
#include "intensity/simulation.hpp"
#include "runtime/console.hpp"
#include "runtime/files.hpp"
#include "support/bead_volume.hpp"
#include "support/on_path.hpp"
#include "support/subprocess.hpp"
#include "util/binary_files.hpp"

namespace {

using inttest::table;

constexpr double kPi = 3.1415927410125732;

// Standard output into a file for the life of the object. The oriented
// histograms run an OpenMP team, which a forked child of a process that has
// already used one cannot start, so those calls are made in this process.
class CaptureOut {
 public:
  CaptureOut() : path_(std::filesystem::current_path() / "stdout.txt") {
    kit::flush_out();
    std::fflush(stdout);
    saved_ = ::dup(1);
    const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(fd, 1);
    ::close(fd);
  }
  ~CaptureOut() { restore(); }
  CaptureOut(const CaptureOut&) = delete;
  CaptureOut& operator=(const CaptureOut&) = delete;
  std::string text() {
    restore();
    std::ifstream in(path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  void restore() {
    if (saved_ < 0) return;
    kit::flush_out();
    std::fflush(stdout);
    ::dup2(saved_, 1);
    ::close(saved_);
    saved_ = -1;
  }
  std::filesystem::path path_;
  int saved_ = -1;
};

// The histogram of one group's pairs on one axis, by the fast or the literal
// path.
kit::ArrayR8 pairs(const intensity::tbinlayout& L, const kit::MatrixR8& pos, const math::Vec3R8& axis, bool literal,
                   int32_t dig = 1) {
  kit::ArrayR8 h;
  h.allocate(static_cast<int32_t>(L.n_cannals) + 1);
  kit::ArrayR8 proj;
  proj.allocate(pos.rows());
  intensity::tbeyond beyond;
  intensity::orientedpairs(L, pos, 1, pos.rows(), dig, axis, 1.0, 1.0, proj.data(), h.data(), beyond, literal);
  return h;
}

// A cubic lattice of n^3 beads of spacing 1 about the origin; densities 1
// and 0.5 in turn, or all 1 with one_density.
kit::MatrixR8 lattice(int n, bool one_density = false) {
  kit::MatrixR8 m;
  m.allocate(n * n * n, 4);
  int32_t r = 0;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      for (int k = 0; k < n; ++k) {
        ++r;
        m(r, 1) = i - n / 2;
        m(r, 2) = j - n / 2;
        m(r, 3) = k - n / 2;
        m(r, 4) = (r % 2) || one_density ? 1.0 : 0.5;
      }
  return m;
}

TEST(OrientedPairs, FastPathGivesTheLiteralHistogramBitForBit) {
  const double d = 1.0 / std::sqrt(3.0), h = 1.0 / std::sqrt(2.0);
  const math::Vec3R8 axes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {d, d, d}, {-d, d, d}, {h, h, 0}, {0, h, -h},
                               {std::cos(0.3) * std::sin(1.1), std::sin(0.3) * std::sin(1.1), std::cos(1.1)}};
  struct Model {
    const char* name;
    kit::MatrixR8 pos;
    intensity::tbinlayout layout;
  } const models[] = {
      {"random ball", inttest::ball(300, 40.0, {1.0, 0.5}), intensity::makebinlayout(0.1, 0.0, 0.0, 0.0, 170.0)},
      {"random ball, fine zone", inttest::ball(300, 40.0, {1.0}), intensity::makebinlayout(1.0, 0.0, 16.0, 0.25, 170.0)},
      {"lattice, s = 2", lattice(6), intensity::makebinlayout(2.0, 0.0, 0.0, 0.0, 20.0)},
      {"lattice, s = 2, edge e = 4", lattice(6), intensity::makebinlayout(2.0, 0.0, 4.0, 0.5, 20.0)},
      // Zones that end between regular bins: the regular bins count from e.
      {"lattice, s = 2, edge e = 5", lattice(6), intensity::makebinlayout(2.0, 0.0, 5.0, 0.5, 20.0)},
      {"random ball, zone to 16.6", inttest::ball(300, 40.0, {1.0, 0.5}),
       intensity::makebinlayout(1.0, 0.0, 16.6, 0.2, 170.0)},
      // One density: every pair has the same weight, and the whole extent
      // fits the table, so the pair loop checks only the bin edges.
      {"random ball, one density", inttest::ball(300, 40.0, {1.0}), intensity::makebinlayout(0.1, 0.0, 0.0, 0.0, 170.0)},
      {"lattice, one density, s = 2", lattice(6, true), intensity::makebinlayout(2.0, 0.0, 0.0, 0.0, 20.0)},
  };
  for (const Model& m : models) {
    for (const math::Vec3R8& u : axes) {
      SCOPED_TRACE(std::string(m.name) + " axis " + std::to_string(u[0]) + " " + std::to_string(u[1]) + " " +
                   std::to_string(u[2]));
      const kit::ArrayR8 fast = pairs(m.layout, m.pos, u, false);
      const kit::ArrayR8 lit = pairs(m.layout, m.pos, u, true);
      ASSERT_EQ(std::memcmp(fast.data(), lit.data(), sizeof(double) * static_cast<size_t>(fast.length())), 0);
    }
  }
}

TEST(OrientedPairs, EdgePairsOnZLandWhereTheLiteralProjectionPutsThem) {
  // s = 2: d/s = 1.5 sits on the edge between bins 2 and 3; the single pi of
  // the fold moves (4, 0, -3) just below 3 and leaves (4, 0, 3) at 3.
  const intensity::tbinlayout L = intensity::makebinlayout(2.0, 0.0, 0.0, 0.0, 20.0);
  const math::Vec3R8 z{0, 0, 1};
  EXPECT_EQ(intensity::binindex(L, intensity::projecteddistance({4, 0, -3}, z)), 2);
  EXPECT_EQ(intensity::binindex(L, intensity::projecteddistance({4, 0, 3}, z)), 3);
  for (bool literal : {false, true}) {
    const kit::ArrayR8 h1 = pairs(L, table({{0, 0, 3, 1}, {4, 0, 0, 1}}), z, literal);
    EXPECT_EQ(h1(2), 1.0);
    const kit::ArrayR8 h2 = pairs(L, table({{0, 0, 0, 1}, {4, 0, 3, 1}}), z, literal);
    EXPECT_EQ(h2(3), 1.0);
  }
}

TEST(OrientedPairs, PairsAlongTheAxisLandInTheBinOfTheirLength) {
  const intensity::tbinlayout L = intensity::makebinlayout(1.0, 0.0, 0.0, 0.0, 30.0);
  const double d = 1.0 / std::sqrt(3.0);
  const math::Vec3R8 axes[] = {{0, 0, 1}, {d, d, d}, {0.6, 0.8, 0.0}};
  for (const math::Vec3R8& u : axes) {
    const double len = 7.0;
    const math::Vec3R8 v{u[0] * len, u[1] * len, u[2] * len};
    const double p = intensity::projecteddistance(v, u);
    EXPECT_FALSE(std::isnan(p));
    EXPECT_NEAR(p, len, 1e-6);
    for (bool literal : {false, true}) {
      const kit::ArrayR8 h = pairs(L, table({{0, 0, 0, 1}, {v[0], v[1], v[2], 1}}), u, literal);
      EXPECT_EQ(h(8), 1.0);
    }
  }
}

TEST(OrientedPairs, BinsBeyondTheTableAreSkippedAndCounted) {
  // Three beads on z: 0, 5 and 50; the table ends at ceil(10/1) + 10 = 20.
  const intensity::tbinlayout L = intensity::makebinlayout(1.0, 0.0, 0.0, 0.0, 10.0);
  for (bool literal : {false, true}) {
    kit::ArrayR8 h;
    h.allocate(static_cast<int32_t>(L.n_cannals) + 1);
    kit::ArrayR8 proj;
    proj.allocate(3);
    intensity::tbeyond beyond;
    intensity::orientedpairs(L, table({{0, 0, 0, 1}, {0, 0, 5, 1}, {0, 0, 50, 1}}), 1, 3, 1, {0, 0, 1}, 1.0, 1.0,
                             proj.data(), h.data(), beyond, literal);
    EXPECT_EQ(beyond.count, 2);
    EXPECT_EQ(beyond.first_k, 51);
    EXPECT_EQ(h(6), 1.0);
  }
}

TEST(OrientedPairs, PairsJustPastAnEdgeThatTheFoldPullsBackTakeTheLiteralBin) {
  // A pair (x, 0, z) with z < 0 makes an angle past the right angle with the
  // z axis; folding it with the single-precision pi shortens its projection
  // by about 8.74e-8 |v| sin(theta), so |z| just above the edge 0.45
  // between bins 5 and 6 (s = 0.1) lands in bin 5 by the literal rule. The
  // fast rule must see these pairs as uncertain: its band, from the largest
  // separation of the set, has to cover the shift.
  const intensity::tbinlayout L = intensity::makebinlayout(0.1, 0.0, 0.0, 0.0, 150.0);
  const math::Vec3R8 z{0, 0, 1};
  for (double x : {99.0, 60.0, 30.0}) {
    SCOPED_TRACE("x " + std::to_string(x));
    int crossed = 0;
    for (int i = 0; i <= 80; ++i) {
      const double depth = 0.45 + 2.5e-7 * i;
      const kit::MatrixR8 pos = table({{0, 0, 0, 1}, {x, 0, -depth, 1}});
      const int64_t k = intensity::binindex(L, intensity::projecteddistance({x, 0, -depth}, z));
      if (k == 5) ++crossed;
      const kit::ArrayR8 h = pairs(L, pos, z, false);
      EXPECT_EQ(h(static_cast<int32_t>(k)), 1.0) << "depth " << depth;
    }
    // The shift, 8.7e-6 at x = 99, takes in the first 35 depths.
    EXPECT_GT(crossed, 0);
  }
}

// The pairs of rows p0 .. p1 with partners p + dig .. q_end by the literal
// rule itself (the projected distance of q - p and its bin), in pair order.
kit::ArrayR8 literalstretch(const intensity::tbinlayout& L, const kit::MatrixR8& pos, int32_t p0, int32_t p1,
                            int32_t q_end, int32_t dig, const math::Vec3R8& axis, double w, double v2) {
  kit::ArrayR8 h;
  h.allocate(static_cast<int32_t>(L.n_cannals));
  for (int32_t p = p0; p <= p1; ++p)
    for (int32_t q = p + dig; q <= q_end; ++q) {
      const math::Vec3R8 v{pos(q, 1) - pos(p, 1), pos(q, 2) - pos(p, 2), pos(q, 3) - pos(p, 3)};
      const int64_t k = intensity::binindex(L, intensity::projecteddistance(v, axis));
      if (k <= L.n_cannals) h(static_cast<int32_t>(k)) += v2 * ((pos(q, 4) * pos(p, 4)) * w);
    }
  return h;
}

TEST(OrientedPairs, StretchesOfRowsGiveTheLiteralSumsBitForBit) {
  // Rows with more partners than the pair loop takes at once; with one
  // density the weight is inexact, so a pair counted twice or missed, or a
  // sum that depended on the order, would show in the last bits.
  const double d = 1.0 / std::sqrt(3.0);
  const math::Vec3R8 axes[] = {{d, d, d}, {std::cos(0.3) * std::sin(1.1), std::sin(0.3) * std::sin(1.1), std::cos(1.1)}};
  const intensity::tbinlayout plain = intensity::makebinlayout(0.1, 0.0, 0.0, 0.0, 170.0);
  const intensity::tbinlayout fine = intensity::makebinlayout(1.0, 0.0, 16.0, 0.25, 170.0);
  struct Case {
    const char* name;
    kit::MatrixR8 pos;
    intensity::tbinlayout layout;
    int32_t p0, p1, q_end, dig;
    double w, v2;
  } const cases[] = {
      {"one density, every row", inttest::ball(2300, 40.0, {1.0}), plain, 1, 2300, 2300, 1, 1.3, 0.37},
      {"one density, inner rows, self pairs", inttest::ball(3000, 40.0, {1.0}), plain, 700, 760, 2950, 0, 1.3, 0.37},
      {"one density, fine zone", inttest::ball(3000, 40.0, {1.0}), fine, 700, 760, 2950, 1, 1.3, 0.37},
      // Two densities: exact weights, so the order of the sums cannot matter.
      {"two densities", inttest::ball(3000, 40.0, {1.0, 0.5}), plain, 700, 760, 2950, 1, 1.0, 1.0},
  };
  for (const Case& c : cases) {
    for (const math::Vec3R8& u : axes) {
      SCOPED_TRACE(std::string(c.name) + " axis " + std::to_string(u[0]) + " " + std::to_string(u[1]));
      const int32_t n = static_cast<int32_t>(c.layout.n_cannals);
      kit::ArrayR8 proj, h;
      proj.allocate(c.pos.rows());
      h.allocate(n + 1);
      intensity::tpairrule rule;
      intensity::projectrows(c.layout, c.pos, c.p0, c.q_end, u, proj.data(), rule);
      intensity::tbeyond beyond;
      intensity::pairrows(c.layout, c.pos, rule, proj.data(), c.p0, c.p1, c.q_end, c.dig, u, c.w, c.v2, h.data(),
                          beyond);
      const kit::ArrayR8 want = literalstretch(c.layout, c.pos, c.p0, c.p1, c.q_end, c.dig, u, c.w, c.v2);
      EXPECT_EQ(beyond.count, 0);
      ASSERT_EQ(std::memcmp(h.data(), want.data(), sizeof(double) * static_cast<size_t>(n)), 0);
    }
  }
}

TEST(SavedOrientations, EveryOtherAngleAndTheLastOnes) {
  std::string saved;
  for (int b = 0; b < 3; ++b)
    for (int i = 0; i < 5; ++i)
      if (intensity::savedorientation(i, b, 5, 3, 2, 2)) saved += "(" + std::to_string(i) + "," + std::to_string(b) + ")";
  EXPECT_EQ(saved, "(0,0)(2,0)(4,0)(0,1)(0,2)(2,2)(4,2)");
  // Save steps of 0 count as 1: every orientation.
  int all = 0;
  for (int b = 0; b < 3; ++b)
    for (int i = 0; i < 5; ++i) all += intensity::savedorientation(i, b, 5, 3, 0, 0);
  EXPECT_EQ(all, 15);
}

// A record of two beads 10 A apart on z, one group, n_alpha x n_beta
// orientations.
intensity::tintensity orientedrecord(int32_t na, int32_t nb, double astep, double bstep) {
  intensity::tintensity t = inttest::record(1.0, 0.0, 0.0, 20.3, 1.0, 10000.0, 2);
  t.tip_debye = 5;
  t.n_alpha = na;
  t.n_beta = nb;
  t.alpha_step = astep;
  t.beta_step = bstep;
  t.alpha_end = (na - 1) * astep;
  t.beta_end = (nb - 1) * bstep;
  t.n_points_profile = 10;
  t.q_max = 1.0;
  t.scale_factor = 1.0;
  t.save_alpha = 1;
  t.save_beta = 1;
  t.diagonal = 1;
  return t;
}

TEST(OrientedHistograms, TwoBeadsWithAndWithoutSelfPairs) {
  kvtest::InDir dir;
  const kit::MatrixR8 pos = table({{0, 0, 0, 1}, {0, 0, 10, 1}});
  const kit::MatrixR8 grp = inttest::groups({{1.0, 1.0, 2.0}});
  // |e^{iq z1} + e^{iq z2}|^2 / 2^2 along z: (1 + cos(10 q)) / 2 with the
  // single-precision cosine; 1 at 90 degrees, where both beads project to 0.
  // Whether the histogram holds the self pairs (diagonal 0) or not, each
  // bead's own scattering counts once.
  for (const int32_t diagonal : {1, 0}) {
    SCOPED_TRACE(diagonal);
    intensity::tintensity t = orientedrecord(1, 2, 0.0, kPi / 2.0);
    t.diagonal = diagonal;
    {
      CaptureOut quiet;
      intensity::makeallposhistdistanceorientedopti(t, pos, grp, 3, true, "pair");
    }
    EXPECT_NEAR(t.intensity3d(1, 1, 1), (1.0 + static_cast<double>(std::cos(1.0f))) / 2.0, 1e-7);
    EXPECT_NEAR(t.intensity3d(1, 1, 2), 1.0, 1e-7);
    EXPECT_NEAR(t.intensity3d(10, 1, 1), (1.0 + static_cast<double>(std::cos(10.0f))) / 2.0, 1e-7);
  }
}

TEST(OrientedHistograms, BeadsOfDifferentDensitiesCountTheirOwnScatteringOnce) {
  // reference_self_scattering.py: six point beads of densities 1, 0.5 and 2
  // at whole x and z, along z (beta 0) and along x (beta 90), where the
  // bins of 0.5 A hold every projected distance exactly; at q = 0.2 ... 1.0.
  const kit::MatrixR8 pos = table({{0, 0, 0, 1.0}, {2, 0, 1, 0.5}, {-1, 0, 3, 1.0}, {3, 0, 4, 2.0}, {1, 0, 7, 0.5},
                                   {-2, 0, 9, 1.0}});
  struct Case {
    const char* name;
    kit::MatrixR8 groups;  // size, weight (kind 3), beads
    double along_z[5], along_x[5];
  } const cases[] = {
      {"one group",
       inttest::groups({{1.0, 1.0, 6.0}}),
       {7.064296987301e-01, 2.301322699969e-01, 5.461028678844e-02, 5.830346476081e-02, 6.895169243250e-02},
       {8.603783821526e-01, 5.264377577853e-01, 1.903892362893e-01, 1.443590362834e-02, 2.727394257390e-02}},
      {"groups of 4 and 2 beads, weights 1 and 3",
       inttest::groups({{1.0, 1.0, 4.0}, {1.0, 3.0, 2.0}}),
       {6.908171110667e-01, 5.663300800036e-01, 4.098272756532e-01, 2.720497779918e-01, 1.869852841308e-01},
       {6.704509311910e-01, 4.949099128478e-01, 2.828389022214e-01, 1.168555476204e-01, 5.547836658224e-02}},
  };
  for (const Case& c : cases)
    for (const int32_t diagonal : {1, 0}) {
      SCOPED_TRACE(std::string(c.name) + ", diagonal " + std::to_string(diagonal));
      kvtest::InDir dir;
      intensity::tintensity t = orientedrecord(1, 2, 0.0, kPi / 2.0);
      t.step_histogram = 0.5;
      t.diagonal = diagonal;
      {
        CaptureOut quiet;
        intensity::makeallposhistdistanceorientedopti(t, pos, c.groups, 3, true, "rho");
      }
      for (int32_t k = 0; k < 5; ++k) {
        EXPECT_NEAR(t.intensity3d(2 * k + 2, 1, 1), c.along_z[k], 1e-7) << "q " << 0.2 * (k + 1);
        EXPECT_NEAR(t.intensity3d(2 * k + 2, 1, 2), c.along_x[k], 1e-7) << "q " << 0.2 * (k + 1);
      }
    }
}

TEST(OrientedHistograms, MergedFileInMergeOrderAndConsoleLines) {
  kvtest::InDir dir;
  const kit::MatrixR8 pos = table({{0, 0, 0, 1}, {0, 0, 10, 1}});
  const kit::MatrixR8 grp = inttest::groups({{1.0, 1.0, 2.0}});
  intensity::tintensity t = orientedrecord(5, 3, 10.0 * kPi / 180.0, 10.0 * kPi / 180.0);
  t.save_alpha = 2;
  t.save_beta = 2;
  std::string out;
  {
    CaptureOut capture;
    intensity::makeallposhistdistanceorientedopti(t, pos, grp, 3, true, "m");
    out = capture.text();
  }
  auto count = [&](const std::string& what) {
    int n = 0;
    for (size_t p = out.find(what); p != std::string::npos; p = out.find(what, p + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("\n Histogram "), 15);
  EXPECT_EQ(count(" Writing Histogram"), 7);
  // File numbers, each on its own line.
  for (int f : {1, 3, 5, 6, 11, 13, 15}) {
    const std::string line = "\n " + std::string(11 - std::to_string(f).size(), ' ') + std::to_string(f) + "\n";
    EXPECT_NE(out.find(line), std::string::npos) << f;
  }
  kit::MatrixR8 h;
  {
    CaptureOut quiet;
    ASSERT_TRUE(genericfunctions::readmatrixinfilebin(h, "H-m.dat", 14));
  }
  const double pairs_deg[7][2] = {{0, 0}, {20, 0}, {40, 0}, {0, 10}, {0, 20}, {20, 20}, {40, 20}};
  for (int s = 1; s <= 7; ++s) {
    EXPECT_NEAR(h(1, 2 * s - 1), pairs_deg[s - 1][0], 1e-5);
    EXPECT_NEAR(h(1, 2 * s), pairs_deg[s - 1][1], 1e-5);
  }
}

TEST(OrientedHistograms, ChunksOwnTheirRowsAndEveryPairIsCountedOnce) {
  // Ten beads on z at 2, 4, ..., 1024: every pair lands in a bin of its
  // own, so the histogram shows which pairs were formed.
  kit::MatrixR8 pos;
  pos.allocate(10, 4);
  for (int i = 1; i <= 10; ++i) {
    pos(i, 3) = std::ldexp(1.0, i);
    pos(i, 4) = 1.0;
  }
  // D = floor(11 / size) chunks, 1 below a size of one row: rows 1-4 and
  // 5-10 with a size of 4, rows 1-3, 4-6 and 7-10 with 3, one row each and
  // an empty eleventh with 1. Each chunk pairs its rows with every later
  // row, so all 10 x 9 / 2 = 45 pairs count whatever the chunks; blocks of
  // at least 1, 3 or 7 pairs cut the chunks further.
  struct Case {
    double divisor;
    int64_t chunks;
    int64_t block_pairs;
  } const cases[] = {{4.0, 2, 0}, {0.0, 1, 0}, {3.0, 3, 0}, {1.0, 11, 0}, {4.0, 2, 1}, {4.0, 2, 3}, {0.0, 1, 7},
                     {1.0, 11, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE("divisor " + std::to_string(c.divisor) + ", block pairs " + std::to_string(c.block_pairs));
    kvtest::InDir dir;
    intensity::orientedblockpairshook() = c.block_pairs;
    intensity::tintensity t = orientedrecord(1, 1, 0.0, 0.0);
    t.divisor = c.divisor;
    t.max_distance = 1100.0;
    kit::MatrixR8 h;
    std::string out;
    {
      CaptureOut capture;
      intensity::makeallposhistdistanceorientedopti(t, pos, inttest::groups({{1.0, 1.0, 10.0}}), 3, true, "c");
      out = capture.text();
    }
    ASSERT_TRUE(genericfunctions::readmatrixinfilebin(h, "H-c.dat", 2));
    // With one group H = V^2 (pairs of bin k); V is the volume of a bead of
    // radius 1 as the run forms it.
    constexpr double v = kvtest::kUnitBeadVolume;
    double sum = 0.0;
    int filled = 0;
    for (int k = 2; k <= h.rows(); ++k) {
      sum += h(k, 2);
      filled += h(k, 2) != 0.0;
    }
    EXPECT_NEAR(sum / (v * v), 45.0, 1e-9);
    EXPECT_EQ(filled, 45);
    EXPECT_EQ(t.divide_hist, c.chunks);
    // The last chunk's console line, "D of D": free-format 64-bit integers
    // (a blank and 20 columns), a text after a number set off by a blank.
    const std::string d = std::string(20 - std::to_string(c.chunks).size(), ' ') + std::to_string(c.chunks);
    EXPECT_NE(out.find("\n " + d + "  of  " + d + "  \n"), std::string::npos) << out;
  }
  intensity::orientedblockpairshook() = 0;
}

TEST(OrientedHistograms, ManyBlocksSumWhatOneBlockSums) {
  // 400 beads of densities 1 and 0.5 in two size groups, chunks of 150 rows,
  // on four axes: blocks of about 300 pairs change only the order of the
  // sums, so every bin agrees with the one-block histogram to rounding (a
  // pair lost or counted twice would move a bin by far more).
  const kit::MatrixR8 pos = inttest::ball(400, 25.0, {1.0, 0.5}, 99);
  auto histograms = [&](int64_t block_pairs) {
    kvtest::InDir dir;
    intensity::orientedblockpairshook() = block_pairs;
    intensity::tintensity t = orientedrecord(2, 2, 40.0 * kPi / 180.0, 50.0 * kPi / 180.0);
    t.step_histogram = 0.5;
    t.max_distance = 2.03 * 50.0;
    t.divisor = 150.0;
    kit::MatrixR8 h;
    {
      CaptureOut quiet;
      intensity::makeallposhistdistanceorientedopti(t, pos, inttest::groups({{1.0, 0.5, 180.0}, {1.0, 0.5, 220.0}}),
                                                    3, true, "b");
      EXPECT_TRUE(genericfunctions::readmatrixinfilebin(h, "H-b.dat", 8));
    }
    intensity::orientedblockpairshook() = 0;
    return h;
  };
  const kit::MatrixR8 one = histograms(int64_t{1} << 40), many = histograms(300);
  ASSERT_EQ(one.rows(), many.rows());
  ASSERT_EQ(one.cols(), 8);
  double total = 0.0;
  for (int32_t col = 2; col <= 8; col += 2)
    for (int32_t k = 2; k <= one.rows(); ++k) {
      total += one(k, col);
      EXPECT_NEAR(many(k, col), one(k, col), 1e-12 * std::fabs(one(k, col))) << col << " " << k;
    }
  EXPECT_GT(total, 0.0);
}

TEST(OrientedIntensity, LargeCosineArgumentsStayFinite) {
  kit::ArrayR8 H = kit::ArrayR8::of({0.0, 1.0});
  kit::ArrayR8 B = kit::ArrayR8::of({0.0, 2000.0});
  kit::ArrayR8 q = kit::ArrayR8::of({60.0});
  kit::BlocR8 I;
  I.allocate(1, 1, 1);
  intensity::calculedebyepantosorientedi(H, B, 1.0, 1, 1.0, 0.0, 1.0, 1.0, 1.0, q, I, 1, 1, false);
  EXPECT_TRUE(std::isfinite(I(1, 1, 1)));
}

TEST(PlaneLabels, RoundedDegreesInFourCharacters) {
  // The degrees come back from single-precision radians a rounding off: 70
  // as 69.99999999999999 (7 steps of 10), which a cut labelled "0069".
  struct Case {
    double degrees;
    const char* label;
  } const cases[] = {{0.0, "0000"}, {29.9999, "0030"}, {29.4, "0029"}, {69.99999999999999, "0070"},
                     {90.0, "0090"}, {180.0, "0180"},  {1234.0, "1234"}, {-0.4, "0000"},
                     {-5.0, "000*"}, {9999.4, "9999"}, {9999.5, "****"}, {10000.0, "****"}};
  for (const Case& c : cases) EXPECT_EQ(intensity::planelabel(c.degrees * kPi / 180.0), c.label) << c.degrees;
  // 7 steps of 10 degrees from 0, as the grid forms its plane angles.
  EXPECT_EQ(intensity::planelabel(7.0 * (10.0 * kPi / 180.0) + 0.0), "0070");
}

TEST(PlaneLabels, PlanesWithoutTheirOwnLabelStopTheRun) {
  intensity::tintensity t;
  t.n_beta = 3;
  t.beta_step = 0.5 * kPi / 180.0;
  const auto r = kvtest::run_child([&] { intensity::checkplanelabels(t); });
  EXPECT_EQ(r.status, 1);
  // 0, 0.5 and 1 degrees: "0000", "0001" (0.5 rounds up) and "0001".
  EXPECT_NE(r.out.find("Name: plane_angle: the planes at 0.50 and 1.00 degrees share the image file label 0001: the "
                       "labels are whole degrees\n"),
            std::string::npos)
      << r.out;
  t.beta_0 = -2.0 * kPi / 180.0;
  t.beta_step = 10.0 * kPi / 180.0;
  const auto below = kvtest::run_child([&] { intensity::checkplanelabels(t); });
  EXPECT_EQ(below.status, 1);
  EXPECT_NE(below.out.find("Name: plane_angle: the plane at -2.00 degrees has no image file label: the labels are "
                           "the whole degrees 0 to 9999\n"),
            std::string::npos)
      << below.out;
  t.beta_0 = 0.0;
  EXPECT_EQ(kvtest::run_child([&] { intensity::checkplanelabels(t); }).status, 0);
}

TEST(ImageMirror, QuadrantCodesOnALabelledImage) {
  // Element (i, j) = 10 i + j before the mirror; tables derived by hand.
  struct Case {
    int32_t code;
    double rows[4][4];
  } const cases[] = {
      {0, {{11, 12, 13, 14}, {21, 22, 23, 24}, {31, 32, 33, 34}, {41, 42, 43, 44}}},
      {1, {{44, 43, 43, 44}, {34, 33, 33, 34}, {34, 33, 33, 34}, {44, 43, 43, 44}}},
      {3, {{11, 12, 12, 11}, {21, 22, 22, 21}, {21, 22, 22, 21}, {11, 12, 12, 11}}},
      {5, {{44, 43, 42, 41}, {34, 33, 32, 31}, {31, 32, 33, 34}, {41, 42, 43, 44}}},
  };
  for (const Case& c : cases) {
    kit::MatrixR8 m;
    m.allocate(4, 4);
    for (int i = 1; i <= 4; ++i)
      for (int j = 1; j <= 4; ++j) m(i, j) = 10 * i + j;
    intensity::makeimage2dquadrantmirror(m, c.code);
    for (int i = 1; i <= 4; ++i)
      for (int j = 1; j <= 4; ++j) EXPECT_EQ(m(i, j), c.rows[i - 1][j - 1]) << "code " << c.code << " " << i << j;
  }
}

TEST(Images, NoPlanesWriteNoFiles) {
  kvtest::InDir dir;
  kit::BlocR8 I;
  I.allocate(4, 3, 0);
  kit::Bloc4R8 stack;
  const auto r = kvtest::run_child([&] {
    intensity::makeimage2d(kit::ArrayR8::of({0.1, 0.2, 0.3, 0.4}), I, 0.0, 1.0, 0.5, 0.0, 0.0, 0.1, "I-Image2D-x", 4,
                           1e-6, stack);
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, " ------------- Start procedure to make Image --------------------------\n");
  EXPECT_TRUE(std::filesystem::is_empty(dir.dir().path()));
}

TEST(Images, VolumeStepEndsWithItsStopAndNoIndexBelowOne) {
  kvtest::InDir dir;
  kit::Bloc4R8 stack;
  stack.allocate(16, 16, 2, 2);
  for (int b = 1; b <= 2; ++b)
    for (int j = 1; j <= 16; ++j)
      for (int i = 1; i <= 16; ++i) stack(i, j, b, 1) = 1.0 + i + j;
  const auto r = kvtest::run_child([&] {
    intensity::makeimage4d(stack, 0.0, 2.0 * kPi, 0.25, 0.0, kPi / 2.0, kPi / 4.0, "vol", 1e-3);
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.err.find("STOP 2651"), std::string::npos);
  const std::string text = dir.dir().read("vol_.dat");
  EXPECT_FALSE(text.empty());
  EXPECT_EQ(text.find("   0"), std::string::npos);
  EXPECT_EQ(text.find("  -"), std::string::npos);
}

}  // namespace

namespace {

// ---- The point-to-point image -------------------------------------------------

intensity::tintensity pointrecord(int32_t n_beta) {
  intensity::tintensity t = inttest::record(1.0, 0.0, 0.0, 40.6, 1.0, 10000.0, 2);
  t.tip_debye = 9;
  t.n_alpha = 1;
  t.n_beta = n_beta;
  t.alpha_end = 2.0 * kPi;
  t.beta_step = kPi / 2.0;
  t.n_points_profile = 8;
  t.scale_factor = 1.0;
  t.background = 1e-6;
  return t;
}

TEST(PointImage, OneVectorRowPerCountedPair) {
  kvtest::InDir dir;
  // Ten beads, chunk size 4: rows 1-4 and 4-10 give 6 + 21 pairs.
  kit::MatrixR8 pos = inttest::ball(10, 10.0, {1.0});
  intensity::tintensity t = pointrecord(1);
  t.divisor = 4.0;
  {
    CaptureOut quiet;
    intensity::makeallposhistdistanceoriented(t, pos, inttest::groups({{1.0, 1.0, 10.0}}), 3);
  }
  ASSERT_EQ(t.vector_matrix.rows(), 27);
  // Row 1 is bead 2 - bead 1; the last row bead 10 - bead 9.
  EXPECT_EQ(t.vector_matrix(1, 1), pos(2, 1) - pos(1, 1));
  EXPECT_EQ(t.vector_matrix(27, 3), pos(10, 3) - pos(9, 3));
  EXPECT_EQ(t.divide_hist, 2);
}

std::string pointimage(double separation, int32_t n_beta) {
  kvtest::InDir dir;
  intensity::tintensity t = pointrecord(n_beta);
  {
    CaptureOut quiet;
    intensity::makeallposhistdistanceoriented(t, table({{0, 0, 0, 1}, {separation, 0, 0, 1}}),
                                              inttest::groups({{1.0, 1.0, 2.0}}), 3);
    intensity::makedebyepantospoin2point(t, "img");
  }
  EXPECT_FALSE(t.vector_matrix.allocated());
  return dir.dir().read("img.dat");
}

TEST(PointImage, TheImageDependsOnThePairs) {
  const std::string ten = pointimage(10.0, 2), twenty = pointimage(20.0, 2);
  EXPECT_EQ(ten.size(), 8u * (8u * 16u + 1u));
  EXPECT_NE(ten, twenty);
}

TEST(PointImage, BeadsOfDifferentDensitiesCountTheirOwnScatteringOnce) {
  // Three beads of densities 1, 1 and 0.5 in the plane z = 0, the plane
  // angle 0: every pixel's scattering vector lies along z, every pair is in
  // phase, and |sum rho e^{i q.r}|^2 / (sum rho)^2 = 1, so each pixel holds
  // the background plus the squared amplitude of a bead of radius 1 at the
  // pixel's q = k / 8. (Taking the beads' own term as 3 times the mean
  // square of the two distinct densities would give 0.94 of that.)
  kvtest::InDir dir;
  intensity::tintensity t = pointrecord(1);
  t.n_positions = 3;
  {
    CaptureOut quiet;
    intensity::makeallposhistdistanceoriented(t, table({{0, 0, 0, 1.0}, {2, 0, 0, 1.0}, {0, 3, 0, 0.5}}),
                                              inttest::groups({{1.0, 1.0, 3.0}}), 3);
    intensity::makedebyepantospoin2point(t, "img");
  }
  // The squared sphere amplitude 3 (sin x - x cos x) / x^3 of a bead, worked
  // out in long double.
  auto amplitude2 = [](double x) {
    const long double xl = x;
    const long double f = 3.0L * (std::sin(xl) - xl * std::cos(xl)) / (xl * xl * xl);
    return static_cast<double>(f * f);
  };
  std::istringstream in(dir.dir().read("img.dat"));
  int pixels = 0;
  for (double value; in >> value; ++pixels) {
    double nearest = 1.0;
    for (int k = 1; k <= 12; ++k) nearest = std::min(nearest, std::fabs(value - (1e-6 + amplitude2(k / 8.0))));
    EXPECT_LT(nearest, 1e-7) << "pixel " << pixels << " holds " << value;
  }
  EXPECT_EQ(pixels, 64);
}

TEST(PointImage, NoPlaneAngleKeepsTheBackground) {
  const std::string text = pointimage(10.0, 0);
  std::string row;
  for (int i = 0; i < 8; ++i) row += "1.00000000E-006 ";
  std::string all;
  for (int i = 0; i < 8; ++i) all += row + "\n";
  EXPECT_EQ(text, all);
}

TEST(PointImage, MissingVectorMatrixStopsTheRun) {
  kvtest::InDir dir;
  intensity::tintensity t = pointrecord(0);
  const auto r = kvtest::run_child([&] { intensity::makedebyepantospoin2point(t, "img"); });
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "STOP *** ERROR: deallocate in_intensity%vector_matrix  ***\n");
  EXPECT_TRUE(r.out.ends_with(" *** ERROR: deallocate in_intensity%vector_matrix  ***\n")) << r.out;
}

}  // namespace

namespace {

// ---- Same bytes for any thread count ------------------------------------------

// Every file of a directory, by name.
std::map<std::string, std::string> files(const kvtest::TempDir& d) {
  std::map<std::string, std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(d.path())) {
    if (e.path().filename() == "stdout.txt") continue;
    std::ifstream in(e.path(), std::ios::binary);
    out[e.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return out;
}

// The files of a mode-5 simulation of 600 beads (densities 1 and 0.5, so
// the order of the sums shows in the last bits) in two size groups of 300,
// chunks of 120 rows, blocks of about 1500 pairs: every group of every
// orientation has about ten blocks, far more than the threads hold at once.
std::map<std::string, std::string> orientedrun(int threads, bool one_per_thread, int32_t n_alpha) {
  static const kit::MatrixR8 pos = inttest::ball(600, 30.0, {1.0, 0.5}, 777);
  const std::string base = "thr" + std::string(47, ' ');
  kvtest::InDir dir;
  const int before = omp_get_max_threads();
  omp_set_num_threads(threads);
  intensity::orientationperthreadhook() = one_per_thread;
  intensity::orientedblockpairshook() = 1500;
  intensity::tintensity t = inttest::record(0.5, 4.0, 0.25, 2.03 * 60.0, 1.0, 120.0, 600);
  t.tip_debye = 5;
  t.n_alpha = n_alpha;
  t.alpha_step = 5.0 * kPi / 180.0;
  t.alpha_end = (n_alpha - 1) * t.alpha_step;
  t.n_beta = 3;
  t.beta_step = 30.0 * kPi / 180.0;
  t.beta_end = 60.0 * kPi / 180.0;
  t.n_points_profile = 12;
  t.q_max = 0.6;
  t.scale_factor = 1.0;
  t.background_img = 1e-6;
  t.save_alpha = 2;
  t.save_beta = 1;
  t.diagonal = 1;
  int32_t size = 0;
  {
    CaptureOut quiet;
    intensity::makesimulation(t, inttest::groups({{1.0, 0.5, 300.0}, {1.0, 0.5, 300.0}}), size, base, 60.0,
                              false, 1, 4, &pos);
  }
  intensity::orientationperthreadhook() = false;
  intensity::orientedblockpairshook() = 0;
  omp_set_num_threads(before);
  return files(dir.dir());
}

TEST(OrientedSimulation, SameFilesForAnyThreadCountAndSchedule) {
  for (int32_t n_alpha : {1, 19}) {
    SCOPED_TRACE("in-plane angles " + std::to_string(n_alpha));
    // The reference: one orientation per thread, its blocks in order.
    const std::map<std::string, std::string> plain = orientedrun(3, true, n_alpha);
    // "H-", "I-", the report, "plotIGNU.dat" and the two files of each plane.
    EXPECT_TRUE(plain.count("H-thr.dat"));
    EXPECT_TRUE(plain.count("I-thr.dat"));
    EXPECT_TRUE(plain.count("plotIGNU.dat"));
    int images = 0;
    for (const auto& [name, bytes] : plain)
      images += name.rfind("I-Image2D-thr", 0) == 0 && name.find(".png") == std::string::npos;
    EXPECT_EQ(images, 6);
    for (int threads : {1, 2, 3, 8}) {
      SCOPED_TRACE("threads " + std::to_string(threads));
      const std::map<std::string, std::string> run = orientedrun(threads, false, n_alpha);
      ASSERT_EQ(run.size(), plain.size());
      for (const auto& [name, bytes] : plain) {
        if (name.find(".png") != std::string::npos) continue;
        EXPECT_TRUE(run.at(name) == bytes) << name;
      }
    }
  }
}

}  // namespace

namespace {



TEST(OrientedImages, TwoBeadPlanesTheirFilesAndPicture) {
  kvtest::InDir dir;
  // Beads 10 A apart on z; in-plane angles 0 and 90, planes 0 and 90; ten q.
  intensity::tintensity t = orientedrecord(2, 2, kPi / 2.0, kPi / 2.0);
  t.background_img = 1e-6;
  kit::Bloc4R8 stack;
  {
    CaptureOut quiet;
    intensity::makeallposhistdistanceorientedopti(t, table({{0, 0, 0, 1}, {0, 0, 10, 1}}),
                                                  inttest::groups({{1.0, 1.0, 2.0}}), 3, true, "pair");
    kit::ArrayR8 q;
    q.allocate(10);
    intensity::fillqgrid(t, q);
    intensity::makeimage2d(q, t.intensity3d, 0.0, kPi / 2.0, kPi / 2.0, 0.0, kPi / 2.0, kPi / 2.0,
                           "I-Image2D-pair", 10, t.background_img, stack);
  }
  ASSERT_EQ(stack.extent(1), 20);
  for (const char* label : {"0000", "0090"}) {
    const std::vector<std::string> values = kit::split_lines(dir.dir().read(std::string("I-Image2D-pair") + label + "_.dat"));
    const std::vector<std::string> grey = kit::split_lines(dir.dir().read(std::string("I-Image2D-pair") + label + "_log.dat"));
    ASSERT_EQ(values.size(), 20u) << label;
    ASSERT_EQ(grey.size(), 20u) << label;
    for (const std::string& l : values) EXPECT_EQ(l.size(), 320u);
    for (const std::string& l : grey) EXPECT_EQ(l.size(), 80u);
  }
  EXPECT_EQ(dir.dir().read("plotIGNU.dat"),
            "  set autoscale \n  set palette gray\n  unset key \n  set xrange [0:  20]\n  set yrange [0:  20]\n"
            " \n  plot  'I-Image2D-pair0090_log.dat' matrix with image  \n  set terminal png \n"
            "  set output 'I-Image2D-pair0090_log.png' \n  replot \n  \n");
  if (!kvtest::on_path("gnuplot")) GTEST_SKIP() << "gnuplot is not installed (Debian package gnuplot-nox): no picture";
  const std::string png = dir.dir().read("I-Image2D-pair0090_log.png");
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
}

}  // namespace

namespace {

TEST(OrientedHistograms, OrientationAverageIsTheDebyeIntensity) {
  // Two beads 10 A apart on z, planes every degree from 0 to 90, fine bins
  // of 1/256 A up to 16 A: Simpson's rule over beta of I(q, beta) sin(beta)
  // gives the average (1 + sin(10 q)/(10 q))/2.
  kvtest::InDir dir;
  intensity::tintensity t = orientedrecord(1, 91, 0.0, kPi / 180.0);
  t.end_precision = 16.0;
  t.plus_precision = 0.00390625;
  {
    CaptureOut quiet;
    intensity::makeallposhistdistanceorientedopti(t, table({{0, 0, 0, 1}, {0, 0, 10, 1}}),
                                                  inttest::groups({{1.0, 1.0, 2.0}}), 3, true, "avg");
  }
  const double h = kPi / 180.0;
  for (int j = 1; j <= 10; ++j) {
    const double q = 0.1 * j;
    double sum = 0.0;
    for (int b = 0; b <= 90; ++b) {
      const double f = t.intensity3d(j, 1, b + 1) * std::sin(b * h);
      sum += (b == 0 || b == 90) ? f : (b % 2 ? 4.0 * f : 2.0 * f);
    }
    const double average = sum * h / 3.0;
    EXPECT_NEAR(average, (1.0 + std::sin(10.0 * q) / (10.0 * q)) / 2.0, 1e-4) << q;
  }
}

}  // namespace

namespace {

TEST(OrientedHistograms, FineZonesPutEveryPairInTheNearestBin) {
  // The printed rows of reference_bins.py: step_histogram: s e p, then the
  // intensity along z at q = 1 ... 5 of eight beads on the z axis with each
  // pair in the bin nearest its distance, and without bins. The first four
  // zones hold whole numbers of fine steps that binary division puts just
  // below (0.3 / 0.05 = 5.999...); 1.2 ends between bins of 0.5.
  struct Row {
    double s, e, p;
    double binned[5], exact[5];
  } const rows[] = {
      {0.1, 0.3, 0.05, {2.689985685283e-01, 3.150452920236e-01, 6.844617986353e-01, 1.507804727298e-01, 3.236961258808e-01}, {2.697418425371e-01, 3.170531458425e-01, 6.920807802637e-01, 1.586135162245e-01, 3.230594817044e-01}},
      {0.1, 0.3, 0.1, {2.691532295430e-01, 3.156451215036e-01, 6.857428328367e-01, 1.528942955774e-01, 3.266888909275e-01}, {2.697418425371e-01, 3.170531458425e-01, 6.920807802637e-01, 1.586135162245e-01, 3.230594817044e-01}},
      {0.1, 0.7, 0.1, {2.691532295430e-01, 3.156451215036e-01, 6.857428328367e-01, 1.528942955774e-01, 3.266888909275e-01}, {2.697418425371e-01, 3.170531458425e-01, 6.920807802637e-01, 1.586135162245e-01, 3.230594817044e-01}},
      {0.2, 0.6, 0.1, {2.651887625689e-01, 3.276609368622e-01, 6.701161565725e-01, 1.612768804771e-01, 3.351325696567e-01}, {2.697418425371e-01, 3.170531458425e-01, 6.920807802637e-01, 1.586135162245e-01, 3.230594817044e-01}},
      {0.5, 1.2, 0.1, {2.753848358989e-01, 2.971062371507e-01, 6.960572153330e-01, 1.936710046721e-01, 2.278183433518e-01}, {2.697418425371e-01, 3.170531458425e-01, 6.920807802637e-01, 1.586135162245e-01, 3.230594817044e-01}},
      {0.05, 0, 0.05, {2.712567700655e-01, 3.156239670061e-01, 6.993992233183e-01, 1.632373403991e-01, 3.247737205238e-01}, {2.697418425371e-01, 3.170531458425e-01, 6.920807802637e-01, 1.586135162245e-01, 3.230594817044e-01}},
      {0.5, 1, 0.25, {2.809445187449e-01, 3.278932124376e-01, 6.847193650901e-01, 2.274040998891e-01, 3.155064582825e-01}, {2.697418425371e-01, 3.170531458425e-01, 6.920807802637e-01, 1.586135162245e-01, 3.230594817044e-01}},
  };
  const double z[] = {0.0, 0.12, 0.2, 0.32, 0.36, 1.96, 2.52, 2.56};
  kit::MatrixR8 pos;
  pos.allocate(8, 4);
  for (int32_t i = 1; i <= 8; ++i) {
    pos(i, 3) = z[i - 1];
    pos(i, 4) = 1.0;
  }
  kvtest::InDir dir;
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.s) + " " + std::to_string(r.e) + " " + std::to_string(r.p));
    intensity::tintensity t = orientedrecord(1, 1, 0.0, 0.0);
    t.step_histogram = r.s;
    t.end_precision = r.e;
    t.plus_precision = r.p;
    t.max_distance = 2.03 * 3.0;
    t.n_points_profile = 5;
    t.q_max = 5.0;
    t.n_positions = 8;
    {
      CaptureOut quiet;
      intensity::makeallposhistdistanceorientedopti(t, pos, inttest::groups({{1.0, 1.0, 8.0}}), 3, true, "zone");
    }
    for (int j = 0; j < 5; ++j) {
      const double got = t.intensity3d(j + 1, 1, 1);
      EXPECT_NEAR(got, r.binned[j], 1e-9) << j;
      // Each of the 28 pairs moves by at most half its bin: q s / 2 of phase.
      const double q = j + 1.0;
      EXPECT_NEAR(got, r.exact[j], (2.0 * 28.0 / 64.0) * q * r.s / 2.0) << j;
    }
  }
}

TEST(OrientedHistograms, DirectSumOfTwelveBeadsOnNineAxes) {
  // The printed table of reference_oriented.py: per axis (alpha index,
  // beta index) the binned intensities at q = 0.2 ... 1.0, then the
  // unbinned ones.
  struct Row {
    int a, b;
    double binned[5], direct[5];
  } const rows[] = {
      {0, 0, {5.447994040636e-01, 4.798221044863e-02, 5.490070105427e-02, 2.517585898750e-02, 2.375728660263e-02}, {5.454209080030e-01, 4.649678947831e-02, 5.531494504069e-02, 2.766583071133e-02, 2.078892481344e-02}},
      {1, 0, {5.447994040636e-01, 4.798221044863e-02, 5.490070105427e-02, 2.517585898750e-02, 2.375728660263e-02}, {5.454209080030e-01, 4.649678947831e-02, 5.531494504069e-02, 2.766583071133e-02, 2.078892481344e-02}},
      {2, 0, {5.447994040636e-01, 4.798221044863e-02, 5.490070105427e-02, 2.517585898750e-02, 2.375728660263e-02}, {5.454209080030e-01, 4.649678947831e-02, 5.531494504069e-02, 2.766583071133e-02, 2.078892481344e-02}},
      {0, 1, {4.762965172219e-01, 3.657515750577e-02, 1.367492254616e-02, 5.780759272683e-02, 8.296048786077e-02}, {4.759951277983e-01, 2.884929779053e-02, 1.149645583953e-03, 5.076953093798e-02, 6.462367728460e-02}},
      {1, 1, {4.728379188778e-01, 7.545009281279e-03, 1.989318616688e-02, 1.818919598332e-02, 2.761049289515e-01}, {4.739387505355e-01, 1.284625609072e-02, 2.164652929807e-02, 2.195442416623e-02, 2.843604722561e-01}},
      {2, 1, {5.102381695114e-01, 4.949612793927e-02, 2.523268697162e-02, 2.846467761426e-02, -1.000119463748e-03}, {5.106554352827e-01, 4.861441305491e-02, 2.356582462348e-02, 4.167166226773e-02, 1.174263965671e-02}},
      {0, 2, {5.022457608074e-01, 2.988950282128e-02, 2.172232170900e-02, 5.616764615600e-03, -1.087168291108e-02}, {5.017480680301e-01, 2.486762083219e-02, 2.005295516726e-02, 9.468433585059e-03, 1.889515026042e-03}},
      {1, 2, {5.310433758681e-01, 3.940512594353e-02, 1.778324921098e-02, 5.552177175155e-02, 2.767988063990e-01}, {5.314963262041e-01, 3.591794921902e-02, 1.454060396479e-02, 4.991901172700e-02, 2.664637867637e-01}},
      {2, 2, {5.685276533736e-01, 5.291025387123e-02, 6.710137675206e-02, 1.032555981074e-01, 1.014519607027e-02}, {5.689369998449e-01, 5.216099442121e-02, 6.275242454170e-02, 9.664477530210e-02, 1.371031080636e-02}},
  };
  kit::MatrixR8 pos = table({{0.0, 0.0, 0.0, 1},   {3.1, -1.2, 0.7, 1},  {-2.4, 4.4, 1.9, 1}, {5.5, 2.2, -3.3, 1},
                             {-4.1, -3.7, 2.6, 1}, {1.3, 6.2, 4.8, 1},   {-6.6, 0.9, -1.4, 1}, {2.7, -5.8, -4.9, 1},
                             {7.3, -0.4, 3.6, 1},  {-0.8, -2.9, 6.1, 1}, {4.2, 3.9, 5.7, 1},   {-3.5, 5.1, -5.2, 1}});
  kvtest::InDir dir;
  intensity::tintensity t = orientedrecord(3, 3, 30.0 * kPi / 180.0, 45.0 * kPi / 180.0);
  t.step_histogram = 0.5;
  t.max_distance = 2.03 * 20.0;
  t.n_points_profile = 5;
  t.n_positions = 12;
  {
    CaptureOut quiet;
    intensity::makeallposhistdistanceorientedopti(t, pos, inttest::groups({{1.0, 1.0, 12.0}}), 3, true, "ref");
  }
  for (const Row& r : rows)
    for (int j = 0; j < 5; ++j) {
      const double got = t.intensity3d(j + 1, r.a + 1, r.b + 1);
      EXPECT_NEAR(got, r.binned[j], 1e-6 * std::fabs(r.binned[j])) << r.a << " " << r.b << " " << j;
      // Every pair's phase moves by at most q s / 2 in its bin.
      const double q = 0.2 * (j + 1);
      EXPECT_NEAR(got, r.direct[j], (11.0 / 12.0) * q * 0.5 / 2.0) << r.a << " " << r.b << " " << j;
    }
}

}  // namespace

namespace {

TEST(ImageFilling, SamplesPerPixelAndTheLastPlacedSampleWins) {
  kvtest::InDir dir;
  // Sample (m, a) of plane 1 is 100 m + a: a pixel's mean names the samples
  // it took. Nine in-plane angles a quarter of pi apart cover the turn, so
  // nothing is mirrored.
  kit::BlocR8 samples;
  samples.allocate(10, 9, 1);
  for (int m = 1; m <= 10; ++m)
    for (int a = 1; a <= 9; ++a) samples(m, a, 1) = 100.0 * m + a;
  kit::Bloc4R8 stack;
  stack.allocate(16, 16, 1, 2);
  {
    CaptureOut quiet;
    intensity::makeimage2dsmoothmirrprint(samples, 10, 9, 0.0, kPi / 4.0, 1e-6, stack, 2.0 * kPi, "plane", 1);
  }
  // Centre c = 8; row i = c + y, column j = c + x.
  EXPECT_EQ(stack(11, 8, 1, 1), 403.0);                               // r 3, u 2: one sample
  EXPECT_EQ(stack(12, 11, 1, 1), (602.0 + 603.0) / 2.0);              // r 5, u between 1 and 2
  EXPECT_EQ(stack(10, 9, 1, 1), ((302.0 + 303.0) + 402.0 + 403.0) / 4.0);  // neither whole

  // Placement: the angles 0 and the full turn put their samples on the same
  // pixels of the x axis; the later angle's value stays.
  kit::BlocR8 two;
  two.allocate(4, 2, 1);
  for (int m = 1; m <= 4; ++m) {
    two(m, 1, 1) = 10.0 + m;
    two(m, 2, 1) = 20.0 + m;
  }
  kit::Bloc4R8 placed;
  {
    CaptureOut quiet;
    intensity::makeimage2d(kit::ArrayR8::of({0.25, 0.5, 0.75, 1.0}), two, 0.0, 2.0 * kPi, 2.0 * kPi, 0.0, 0.0, 0.1,
                           "I-Image2D-two", 4, 1e-6, placed);
  }
  // c = 4, s = 4: at angle 0 sample m sits m pixels from the centre on row
  // 4; at the full turn of the single pi, cos is just below 1, so sample
  // m + 1 truncates onto the same pixel, later in the loop, and stays.
  for (int m = 1; m <= 3; ++m) EXPECT_EQ(placed(4, 4 + m, 1, 1), 21.0 + m) << m;
  EXPECT_TRUE(std::filesystem::exists(dir.dir().file("I-Image2D-two0000_.dat")));
}

}  // namespace

namespace {

TEST(OrientedHistograms, AGroupWithoutBeadsAddsNothing) {
  // An empty first group (weight 1, kind 3) before the two beads: the
  // histogram stays finite, halved by the sum of the two weights.
  kvtest::InDir dir;
  const kit::MatrixR8 pos = table({{0, 0, 0, 1}, {0, 0, 10, 1}});
  intensity::tintensity one = orientedrecord(1, 1, 0.0, 0.0), two = one;
  kit::MatrixR8 h1, h2;
  {
    CaptureOut quiet;
    intensity::makeallposhistdistanceorientedopti(one, pos, inttest::groups({{1.0, 1.0, 2.0}}), 3, true, "one");
    intensity::makeallposhistdistanceorientedopti(two, pos, inttest::groups({{1.0, 1.0, 0.0}, {1.0, 1.0, 2.0}}), 3,
                                                  true, "two");
    ASSERT_TRUE(genericfunctions::readmatrixinfilebin(h1, "H-one.dat", 2));
    ASSERT_TRUE(genericfunctions::readmatrixinfilebin(h2, "H-two.dat", 2));
  }
  for (int k = 2; k <= h1.rows(); ++k) EXPECT_EQ(h2(k, 2), h1(k, 2) / 2.0) << k;
  EXPECT_GT(h1(12, 2), 0.0);  // the pair, 10 A along z
  for (int j = 1; j <= 10; ++j) EXPECT_TRUE(std::isfinite(two.intensity3d(j, 1, 1))) << j;
}

}  // namespace
