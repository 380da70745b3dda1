// Speed of the geometry helpers on the hot roads, each next to the same
// arithmetic written inline here. A replaced operator new counts heap
// allocations; "allocs_per_call" must stay 0 for the vector helpers.
#include <benchmark/benchmark.h>
#include <omp.h>
#include <fcntl.h>
#include <math.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <thread>
#include <vector>

#include "geometry/angles.hpp"
#include "geometry/frames.hpp"
#include "geometry/images.hpp"
#include "geometry/pointsets.hpp"
#include "geometry/rotations.hpp"
#include "geometry/series.hpp"
#include "geometry/vector.hpp"
#include "support/alloc_counter.hpp"


namespace {

using math::Vec3R4;
using math::Vec3R8;
namespace gt = class_geometrictransf;

// Heap allocations per call of `body` (which makes `calls` calls), counted
// on one untimed run before the timed loop and reported as a counter.
template <class F>
void count_allocations(benchmark::State& state, long calls, F&& body) {
  // Both operands are cast to double so that rare allocations still show: 1 allocation in 100,000
  // calls reads 1e-5, not 0. The counting run really executes the body, so data it changes in
  // place has already been through one pass when the timed loop starts.
  state.counters["allocs_per_call"] =
      static_cast<double>(kvtest::allocations_during(body)) / static_cast<double>(calls);
}

// Points computed from the index alone, so a helper benchmark and its inline twin start from
// identical input. x stays within 20 and y within 15 of zero, while z climbs by 0.01 per point
// from -3.
std::vector<Vec3R4> points_r4(int n) {
  std::vector<Vec3R4> v(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i)
    v[static_cast<size_t>(i)] = {std::sin(0.1f * i) * 20.0f, std::cos(0.37f * i) * 15.0f, 0.01f * i - 3.0f};
  return v;
}

// An angle the compiler cannot fold (the helpers and the inline code both
// take their sines and cosines at run time).
volatile float runtime_angle = 0.3f;

// ---- Quaternion turns over 10^5 points ---------------------------------------

void BM_rotaroundaxisqt(benchmark::State& state) {
  const std::vector<Vec3R4> base = points_r4(100000);
  std::vector<Vec3R4> p = base;
  const Vec3R4 axis{0.0f, 0.6f, 0.8f}, ref{1.0f, 2.0f, 3.0f};
  const float angle = runtime_angle;
  auto body = [&p, axis, angle, ref] {
    // Locals: stores into the points cannot alias them.
    const Vec3R4 ax = axis, rf = ref;
    const float an = angle;
    // The points are turned in place and never reset from base, so each pass works on the result
    // of the one before.
    for (auto& x : p) gt::rotaroundaxisqt(x, ax, an, rf, 0.0f);
  };
  count_allocations(state, 100000, body);
  for (auto _ : state) {
    body();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_rotaroundaxisqt);

void BM_rotaroundaxisqt_inline(benchmark::State& state) {
  const std::vector<Vec3R4> base = points_r4(100000);
  std::vector<Vec3R4> p = base;
  const float a1 = 0.0f, a2 = 0.6f, a3 = 0.8f, r1 = 1.0f, r2 = 2.0f, r3 = 3.0f;
  const float angle = runtime_angle;
  for (auto _ : state) {
    for (auto& x : p) {
      const float px = x[0] - r1, py = x[1] - r2, pz = x[2] - r3;
      // The quaternion of the turn: the cosine of half the angle, then its sine times the axis.
      // For 0.3 about (0, 0.6, 0.8) that is roughly (0.98877, 0, 0.08966, 0.11955).
      const float c = cosf(angle / 2.0f), s = sinf(angle / 2.0f);
      float q0 = c, q1 = s * a1, q2 = s * a2, q3 = s * a3;
      // A quaternion of length 1 turns without scaling. This axis is already a unit vector, so n
      // is 1 up to rounding and the division only removes that rounding.
      const float n = sqrtf(((q0 * q0 + q1 * q1) + q2 * q2) + q3 * q3);
      q0 /= n, q1 /= n, q2 /= n, q3 /= n;
      const float p0 = 0.0f;
      // First half of q p q*: the product of q with the point taken as a quaternion of scalar part
      // p0 = 0. The p0 terms and the brackets keep the full product and its order of rounding.
      const float t0 = ((q0 * p0 - q1 * px) - q2 * py) - q3 * pz;
      const float t1 = ((q0 * px + q1 * p0) + q2 * pz) - q3 * py;
      const float t2 = ((q0 * py + q2 * p0) + q3 * px) - q1 * pz;
      const float t3 = ((q0 * pz + q3 * p0) + q1 * py) - q2 * px;
      const float b1 = -q1, b2 = -q2, b3 = -q3;
      // Second half, the product with the conjugate (q0, b1, b2, b3). Only the vector part is
      // formed, since the scalar part of a turned point is zero. Adding r1, r2, r3 moves the point
      // back from the reference it was measured against.
      x[0] = r1 + (((t0 * b1 + t1 * q0) + t2 * b3) - t3 * b2);
      x[1] = r2 + (((t0 * b2 + t2 * q0) + t3 * b1) - t1 * b3);
      x[2] = r3 + (((t0 * b3 + t3 * q0) + t1 * b2) - t2 * b1);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_rotaroundaxisqt_inline);

// ---- Frame turns per point ------------------------------------------------------

void BM_rotxyaroundztrans(benchmark::State& state) {
  Vec3R4 p{1.0f, 2.0f, 3.0f};
  const Vec3R4 axis{0.3f, -0.4f, 0.5f};
  count_allocations(state, 1000, [&] {
    for (int i = 0; i < 1000; ++i) gt::rotxyaroundztrans(p, {0.01f, -0.02f}, axis);
  });
  for (auto _ : state) {
    // Each call starts from the point left by the previous one, so the calls form a chain and
    // cannot be overlapped as turns of independent points could.
    gt::rotxyaroundztrans(p, {0.01f, -0.02f}, axis);
    benchmark::DoNotOptimize(p);
  }
}
BENCHMARK(BM_rotxyaroundztrans);

void BM_zframe_round_trip(benchmark::State& state) {
  const std::vector<Vec3R4> base = points_r4(1000);
  std::vector<Vec3R4> p = base;
  Vec3R4 a;
  gt::calculeanglerot2z_r4({0.3f, -0.4f, 0.5f}, a);
  // The way back takes the same three angles with their signs reversed.
  const Vec3R4 na{-a[0], -a[1], -a[2]};
  auto body = [&] {
    for (auto& x : p) {
      gt::rot2zscaletrans_r4(x, a, Vec3R4{0.0f, 0.0f, 1.0f});
      gt::rotfromzscaletrans(x, na);
    }
  };
  // Two helper calls per point make 2000 calls for 1000 points, while the item count below takes
  // one round trip as one item.
  count_allocations(state, 2000, body);
  for (auto _ : state) {
    body();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_zframe_round_trip);

// The same six axis turns and two frames written inline.
inline void turn_inline(Vec3R4& u, float angle, char axis) {
  const float c = cosf(angle), s = sinf(angle);
  // The old coordinates are copied first because u is overwritten as a whole from all three.
  const float x = u[0], y = u[1], z = u[2];
  // Only 'x' is tested: every other letter gives a turn about y. The terms with factors 0 and 1
  // spell out the full matrix product, so the work matches a general 3 by 3 multiplication.
  if (axis == 'x') {
    u = {((0.0f + 1.0f * x) + 0.0f * y) + 0.0f * z, ((0.0f + 0.0f * x) + c * y) + -s * z,
         ((0.0f + 0.0f * x) + s * y) + c * z};
  } else {
    u = {((0.0f + c * x) + 0.0f * y) + s * z, ((0.0f + 0.0f * x) + 1.0f * y) + 0.0f * z,
         ((0.0f + -s * x) + 0.0f * y) + c * z};
  }
}
// Splits the point into length and direction, turns the direction by the three angles in argument
// order, then restores the length and adds t. The result is t plus the turned point.
inline void frame_inline(Vec3R4& p, const Vec3R4& t, char a1, float g1, char a2, float g2, char a3, float g3) {
  float m;
  // A point with all coordinates under 1e-4 gets a small fixed length in place of its own, so the
  // division below never meets zero. The origin then has direction (0, 0, 0) and lands exactly on
  // t.
  if (fabsf(p[0]) < 1e-4f && fabsf(p[1]) < 1e-4f && fabsf(p[2]) < 1e-4f)
    m = 1e-6f;
  else
    m = sqrtf((p[0] * p[0] + p[1] * p[1]) + p[2] * p[2]);
  Vec3R4 u{p[0] / m, p[1] / m, p[2] / m};
  turn_inline(u, g1, a1);
  turn_inline(u, g2, a2);
  turn_inline(u, g3, a3);
  for (int i = 0; i < 3; ++i) p[i] = t[i] + (1.0f * m) * u[i];
}

void BM_zframe_round_trip_inline(benchmark::State& state) {
  const std::vector<Vec3R4> base = points_r4(1000);
  std::vector<Vec3R4> p = base;
  Vec3R4 a;
  // The angles come from the helper, outside the timed loop, so this benchmark and the helper
  // version turn by the same amounts and only the frames are timed.
  gt::calculeanglerot2z_r4({0.3f, -0.4f, 0.5f}, a);
  for (auto _ : state) {
    for (auto& x : p) {
      frame_inline(x, {0.0f, 0.0f, 1.0f}, 'y', a[1], 'x', a[0], 'x', a[2]);
      // Undoing the turns needs the reverse order as well as the reverse signs: y, x, x on the way
      // in becomes x, x, y on the way out.
      frame_inline(x, {0.0f, 0.0f, 0.0f}, 'x', -a[2], 'x', -a[0], 'y', -a[1]);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_zframe_round_trip_inline);

void BM_rot2directionscaletrans_r4(benchmark::State& state) {
  const std::vector<Vec3R4> base = points_r4(1000);
  std::vector<Vec3R4> p = base;
  Vec3R4 a, d;
  // Both angle sets are worked out once here, so the timed body holds only the turn of each point.
  gt::calculeanglerot2z_r4({0.3f, -0.4f, 0.5f}, a);
  gt::calculeanglerot2z_r4({-1.0f, 0.2f, 0.1f}, d);
  auto body = [&] {
    for (auto& x : p) gt::rot2directionscaletrans_r4(x, d, a);
  };
  count_allocations(state, 1000, body);
  for (auto _ : state) {
    body();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_rot2directionscaletrans_r4);

// ---- Distances -------------------------------------------------------------------

void BM_distance_points_3d_ar4_pairs(benchmark::State& state) {
  const std::vector<Vec3R4> atoms = points_r4(2000);
  auto body = [&] {
    float acc = 0.0f;
    for (size_t i = 0; i < atoms.size(); ++i)
      for (size_t j = i + 1; j < atoms.size(); ++j) acc += genericfunctions::distance_points_3d_ar4(atoms[i], atoms[j]);
    // The sum has no other use. Handing it to the benchmark library keeps the compiler from
    // dropping the distances as dead code.
    benchmark::DoNotOptimize(acc);
  };
  // Each unordered pair is visited once, with j starting at i + 1: 2000 x 1999 / 2 = 1,999,000
  // calls.
  count_allocations(state, 2000L * 1999 / 2, body);
  for (auto _ : state) body();
  state.SetItemsProcessed(state.iterations() * 2000L * 1999 / 2);
}
BENCHMARK(BM_distance_points_3d_ar4_pairs);

void BM_distance_points_3d_ar4_pairs_inline(benchmark::State& state) {
  const std::vector<Vec3R4> atoms = points_r4(2000);
  for (auto _ : state) {
    float acc = 0.0f;
    for (size_t i = 0; i < atoms.size(); ++i)
      for (size_t j = i + 1; j < atoms.size(); ++j) {
        const float dx = atoms[i][0] - atoms[j][0];
        const float dy = atoms[i][1] - atoms[j][1];
        const float dz = atoms[i][2] - atoms[j][2];
        // The root is written as a power of 0.5. Putting sqrtf here would change the arithmetic
        // being compared.
        acc += powf((dx * dx + dy * dy) + dz * dz, 0.5f);
      }
    benchmark::DoNotOptimize(acc);
  }
  state.SetItemsProcessed(state.iterations() * 2000L * 1999 / 2);
}
BENCHMARK(BM_distance_points_3d_ar4_pairs_inline);

void BM_linker_length_and_direction(benchmark::State& state) {
  const std::vector<Vec3R4> ends = points_r4(2000);
  std::vector<Vec3R8> ends8(ends.size());
  // The length is taken in single and the direction in double precision, so the ends are widened
  // beforehand to keep the conversion out of the timing.
  for (size_t i = 0; i < ends.size(); ++i) ends8[i] = {ends[i][0], ends[i][1], ends[i][2]};
  auto body = [&] {
    double acc = 0.0;
    // Neighbouring points form one linker: (0, 1), (2, 3) and so on, 1000 linkers from 2000 ends.
    // The test on i + 1 keeps an odd last point from being read as half a pair.
    for (size_t i = 0; i + 1 < ends.size(); i += 2) {
      acc += math::calculedistance3dr4(ends[i], ends[i + 1]);
      const Vec3R8 u = math::calculeversor_r8(ends8[i], ends8[i + 1]);
      acc += u[0] + u[1] + u[2];
    }
    benchmark::DoNotOptimize(acc);
  };
  count_allocations(state, 1000, body);
  for (auto _ : state) body();
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_linker_length_and_direction);

void BM_linker_length_and_direction_inline(benchmark::State& state) {
  const std::vector<Vec3R4> ends = points_r4(2000);
  std::vector<Vec3R8> ends8(ends.size());
  for (size_t i = 0; i < ends.size(); ++i) ends8[i] = {ends[i][0], ends[i][1], ends[i][2]};
  for (auto _ : state) {
    double acc = 0.0;
    for (size_t i = 0; i + 1 < ends.size(); i += 2) {
      const float dx = ends[i][0] - ends[i + 1][0], dy = ends[i][1] - ends[i + 1][1],
                  dz = ends[i][2] - ends[i + 1][2];
      acc += powf((dx * dx + dy * dy) + dz * dz, 0.5f);
      const Vec3R8& a = ends8[i];
      const Vec3R8& b = ends8[i + 1];
      const double ex = a[0] - b[0], ey = a[1] - b[1], ez = a[2] - b[2];
      double d = pow((ex * ex + ey * ey) + ez * ez, 0.5);
      // Coinciding ends would divide zero by zero. With d set to 1 their direction becomes (0, 0,
      // 0) instead of NaN.
      if (d <= 9.999999682655225e-22) d = 1.0;
      // The difference is second end minus first, so the direction points from a to b, opposite in
      // sign to ex, ey and ez, which serve only for the length.
      acc += (b[0] - a[0]) / d + (b[1] - a[1]) / d + (b[2] - a[2]) / d;
    }
    benchmark::DoNotOptimize(acc);
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_linker_length_and_direction_inline);

// ---- Projection lengths with folding, 10^6 pairs on 1 and 8 threads ---------------

std::vector<Vec3R8> pairs_r8(int n) {
  std::vector<Vec3R8> v(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i)
    v[static_cast<size_t>(i)] = {std::sin(0.001 * i) * 10.0, std::cos(0.0037 * i) * 5.0, 0.00001 * i - 3.0};
  return v;
}

void BM_modvetorprojection(benchmark::State& state) {
  const int n = 1000000;
  const int threads = static_cast<int>(state.range(0));
  // Static, so the million-entry tables are built on the first call only and shared by the
  // 1-thread and 8-thread cases.
  static const std::vector<Vec3R8> a = pairs_r8(n);
  static const std::vector<Vec3R8> b = [] {
    std::vector<Vec3R8> v = pairs_r8(n);
    // The right side is built from the old coordinates before it is assigned. Swapping axes and
    // flipping one sign keeps the length, so each partner is as long as its original but points
    // elsewhere.
    for (auto& x : v) x = {x[1], -x[2], x[0]};
    return v;
  }();
  // One slot per thread, each written only by its owner, so the sums need no lock.
  std::vector<double> partial(static_cast<size_t>(threads));
  // Each thread takes one contiguous block of the pairs.
  auto work = [&](int t) {
    // The end of block t is the start of block t + 1 by the same formula, so the blocks leave no
    // gap and no overlap. On 8 threads block 1 runs from 125,000 up to, but not including,
    // 250,000. The product is formed in long before the division.
    const int from = static_cast<int>(static_cast<long>(n) * t / threads);
    const int to = static_cast<int>(static_cast<long>(n) * (t + 1) / threads);
    // Summing in a local and storing once at the end keeps the threads from repeatedly writing to
    // neighbouring slots of partial.
    double acc = 0.0;
    for (int i = from; i < to; ++i)
      acc += math::modvetorprojection(a[static_cast<size_t>(i)], b[static_cast<size_t>(i)], true);
    partial[static_cast<size_t>(t)] = acc;
  };
  count_allocations(state, n, [&] { work(0); });
  for (auto _ : state) {
    if (threads == 1) {
      work(0);
    } else {
      // Threads are started and joined inside every iteration, so their start-up cost is part of
      // the measured time. The joins must come before partial is read.
      std::vector<std::thread> pool;
      for (int t = 0; t < threads; ++t) pool.emplace_back(work, t);
      for (auto& th : pool) th.join();
    }
    benchmark::DoNotOptimize(partial.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
// Wall-clock time is needed because the CPU time of the calling thread would leave out the work
// done in the pool.
BENCHMARK(BM_modvetorprojection)->Arg(1)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_modvetorprojection_inline(benchmark::State& state) {
  const int n = 1000000;
  const std::vector<Vec3R8> a = pairs_r8(n);
  std::vector<Vec3R8> b = pairs_r8(n);
  for (auto& x : b) x = {x[1], -x[2], x[0]};
  // Length with a floor: a vector whose components are all below about 1e-4 counts as about 1e-6
  // long, so the divisions by l1 and l2 stay defined.
  auto len = [](const Vec3R8& v) {
    if (fabs(v[0]) < 9.999999747378752e-05 && fabs(v[1]) < 9.999999747378752e-05 &&
        fabs(v[2]) < 9.999999747378752e-05)
      return 9.999999974752427e-07;
    return sqrt((v[0] * v[0] + v[1] * v[1]) + v[2] * v[2]);
  };
  for (auto _ : state) {
    double acc = 0.0;
    for (int i = 0; i < n; ++i) {
      const Vec3R8& u = a[static_cast<size_t>(i)];
      const Vec3R8& w = b[static_cast<size_t>(i)];
      const double l1 = len(u), l2 = len(w);
      double th = acos(((u[0] / l1) * (w[0] / l2) + (u[1] / l1) * (w[1] / l2)) + (u[2] / l1) * (w[2] / l2));
      // Folds obtuse angles onto acute ones, so the projection does not turn negative: an angle of
      // 2.0 becomes about 1.1416, whose cosine is 0.416 instead of -0.416.
      if (1.5707963705062866 < th && th <= 3.1415927410125732) th = 3.1415927410125732 - th;
      // Small angles take the single-precision series and the rest the library cosine. Multiplying
      // by l1 gives the length of u along w; l2 enters only through the angle.
      acc += (fabs(th) <= 0.034906586011250816 ? math::aproxcos(static_cast<float>(th)) : cos(th)) * l1;
    }
    benchmark::DoNotOptimize(acc);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_modvetorprojection_inline)->Unit(benchmark::kMillisecond);

// ---- Series over 10^6 arguments ------------------------------------------------------

std::vector<float> small_args() {
  std::vector<float> x(1000000);
  // Arguments run from 0 to 0.004995 and repeat every 1000 entries, so only the small-argument
  // range of the series is exercised.
  for (size_t i = 0; i < x.size(); ++i) x[i] = 0.005f * static_cast<float>(i % 1000) / 1000.0f;
  return x;
}

// The function is a template argument, not a run-time pointer, so each instance has a fixed callee
// that the compiler may inline.
template <double (*F)(float)>
void BM_series(benchmark::State& state) {
  const std::vector<float> x = small_args();
  auto body = [&] {
    double acc = 0.0;
    for (float v : x) acc += F(v);
    benchmark::DoNotOptimize(acc);
  };
  count_allocations(state, static_cast<long>(x.size()), body);
  for (auto _ : state) body();
  state.SetItemsProcessed(state.iterations() * static_cast<long>(x.size()));
}
BENCHMARK(BM_series<math::aproxcos>)->Name("BM_aproxcos")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_series<math::aproxsin>)->Name("BM_aproxsin")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_series<math::aproxsinc>)->Name("BM_aproxsinc")->Unit(benchmark::kMillisecond);

void BM_aproxcos_inline(benchmark::State& state) {
  const std::vector<float> x = small_args();
  for (auto _ : state) {
    double acc = 0.0;
    for (float v : x) {
      // The powers as square and multiply gives them: x^6 = x^2 x^4,
      // x^10 = x^2 x^8, x^12 = x^4 x^8.
      const float x2 = v * v, x4 = x2 * x2, x8 = x4 * x4;
      // The cosine series 1 - x^2/2! + x^4/4! and so on up to x^12/12!, added from the lowest
      // power up; another order could round differently. At x = 0.004995 the second term is about
      // 1.2e-5, but the third, about 2.6e-11, is already below the float step near 1. The cost is
      // that of all seven terms regardless.
      float s = 1.0f;
      s = s - x2 * 0.5f;
      s = s + x4 * 0.041666668f;
      s = s - (x2 * x4) * 0.0013888889f;
      s = s + x8 * 2.4801588e-05f;
      s = s - (x2 * x8) * 2.755732e-07f;
      s = s + (x4 * x8) * 2.0876756e-09f;
      acc += s;
    }
    benchmark::DoNotOptimize(acc);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(x.size()));
}
BENCHMARK(BM_aproxcos_inline)->Unit(benchmark::kMillisecond);

// ---- Largest pair distance of 5,000 rows, output to a null stream -------------------------

void BM_getmaxdistance(benchmark::State& state) {
  const int n = 5000;
  kit::MatrixR8 table;
  table.allocate(n, 3);
  for (int i = 1; i <= n; ++i) {
    table(i, 1) = std::sin(0.01 * i) * 30.0;
    table(i, 2) = std::cos(0.013 * i) * 20.0;
    table(i, 3) = 0.002 * i;
  }
  // Text still buffered must leave before the descriptor is swapped, or it would end up in
  // /dev/null.
  std::fflush(stdout);
  // Keeps a second descriptor to the real standard output so that it can be put back after the
  // loop.
  const int saved = dup(STDOUT_FILENO);
  const int devnull = open("/dev/null", O_WRONLY);
  dup2(devnull, STDOUT_FILENO);
  double d = 0.0;
  for (auto _ : state) {
    genericfunctions::getmaxdistance(table, d);
    benchmark::DoNotOptimize(d);
  }
  // Flushed while standard output still points to /dev/null. Restoring first would send the
  // leftover buffered text to the real output.
  std::fflush(stdout);
  dup2(saved, STDOUT_FILENO);
  // The library may call this function several times, so both extra descriptors are closed each
  // time to avoid using them up.
  close(devnull);
  close(saved);
  state.SetItemsProcessed(state.iterations() * static_cast<long>(n) * (n - 1) / 2);
}
BENCHMARK(BM_getmaxdistance)->Unit(benchmark::kMillisecond);

// ---- Image scaling over a 2048 x 2048 detector, 1 and 8 threads ------------------
// The parallel efficiency is the 1-thread time over 8 times the 8-thread time;
// "checksum" must be the same for both.
void BM_scaleimage(benchmark::State& state) {
  const int n = 2048;
  const int threads = static_cast<int>(state.range(0));
  kit::MatrixR8 in, out;
  in.allocate(n, n);
  for (int j = 1; j <= n; ++j)
    for (int i = 1; i <= n; ++i) in(i, j) = std::sin(0.01 * i) * std::cos(0.013 * j);
  // The thread count set here outlives this function, so the old value is kept and restored for
  // the benchmarks that follow.
  const int saved = omp_get_max_threads();
  omp_set_num_threads(threads);
  for (auto _ : state) {
    math::scaleimage(in, out, 0.8);
    benchmark::DoNotOptimize(out.data());
  }
  omp_set_num_threads(saved);
  // Summed in a fixed order on one thread, so equal images give exactly equal sums whatever the
  // thread count. The weight depends on position, so misplaced values can show too: pixel (1, 2)
  // weighs 7 and pixel (2, 1) weighs 5.
  double sum = 0.0;
  for (int j = 1; j <= n; ++j)
    for (int i = 1; i <= n; ++i) sum += out(i, j) * (i + 3.0 * j);
  state.counters["checksum"] = sum;
  state.SetItemsProcessed(state.iterations() * static_cast<long>(n) * n);
}
BENCHMARK(BM_scaleimage)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
