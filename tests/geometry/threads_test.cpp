// The members the scattering loop calls from several threads: shared inputs,
// eight threads, results identical to a serial run.
#include <gtest/gtest.h>

#include <omp.h>

#include <thread>
#include <vector>

#include "geometry/angles.hpp"
#include "geometry/polar_angles.hpp"
#include "geometry/series.hpp"
#include "geometry/vector.hpp"

namespace {

struct Out {
  double vol, mod, dot, proj, angle, s, c;
  math::Vec3R8 diff;
  // The defaulted comparison is exact for each double, with no tolerance. A NaN in any field makes
  // a result unequal even to itself, so it fails the test too.
  bool operator==(const Out&) const = default;
};

// Chains the calls so that later ones depend on earlier ones: diff feeds mod and proj, and angle,
// scaled by 0.01 to keep the series arguments small, feeds s and c.
Out kernel(const math::Vec3R8& a, const math::Vec3R8& b) {
  Out o{};
  o.vol = math::volumesphere_r8(a[0]);
  o.diff = math::calculer8vector(a, b);
  o.mod = math::modvetorr8(o.diff);
  o.dot = math::calculeprodeescr8(a, b);
  o.proj = math::modvetorprojection(o.diff, b, true);
  o.angle = math::calculeanglevectors_r8(a, b);
  o.s = math::aproxsin(static_cast<float>(o.angle * 0.01));
  o.c = math::aproxcos(static_cast<float>(o.angle * 0.01));
  return o;
}

TEST(ScatteringThreads, EightThreadsMatchTheSerialRun) {
  const int n = 4000;
  std::vector<math::Vec3R8> pts(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i)
    pts[static_cast<size_t>(i)] = {0.37 * i - 700.0, 1.0 / (i + 1.0), (i % 13) * 0.5 - 3.0};
  // Handles the indices from, from + step and so on, pairing point i with point 7i mod n: 1000
  // goes with 3000. Points 0 and 2000 meet themselves, which covers a zero difference.
  auto run = [&](int from, int step, std::vector<Out>& out) {
    for (int i = from; i < n; i += step)
      out[static_cast<size_t>(i)] = kernel(pts[static_cast<size_t>(i)], pts[static_cast<size_t>((i * 7) % n)]);
  };
  std::vector<Out> serial(static_cast<size_t>(n)), parallel(static_cast<size_t>(n));
  run(0, 1, serial);
  std::vector<std::thread> threads;
  // Thread t takes the indices with remainder t modulo 8, so no two threads write the same element
  // and no lock is needed. std::ref is required because std::thread otherwise copies its
  // arguments.
  for (int t = 0; t < 8; ++t) threads.emplace_back(run, t, 8, std::ref(parallel));
  for (auto& t : threads) t.join();
  for (int i = 0; i < n; ++i) ASSERT_TRUE(serial[static_cast<size_t>(i)] == parallel[static_cast<size_t>(i)]) << i;
}

// The pixel angle of the image code, taken inside an OpenMP loop over the
// pixels of a 201 x 201 detector.
TEST(ScatteringThreads, PixelAnglesInAnOpenMPLoop) {
  // With c = 100 the offsets run from -100 to 100, so the centre pixel is at offset (0, 0),
  // element 100 * 201 + 100 = 20200.
  const int n = 201, c = 100;
  std::vector<double> serial(static_cast<size_t>(n * n)), parallel(static_cast<size_t>(n * n));
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) serial[static_cast<size_t>(i * n + j)] = math::calculeanglequad_r8(i - c, j - c);
#pragma omp parallel for schedule(dynamic, 3) num_threads(8)
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) parallel[static_cast<size_t>(i * n + j)] = math::calculeanglequad_r8(i - c, j - c);
  EXPECT_EQ(serial, parallel);
  EXPECT_EQ(serial[static_cast<size_t>(c * n + c)], 0.0);
}

}  // namespace
