#pragma once
// A fixed-seed bead model shared by the intensity tests and benchmarks.
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "runtime/array.hpp"

namespace inttest {

// A fixed linear congruential sequence of numbers uniform in [-1, 1), the
// same on every machine: each call gives the next.
class UniformSequence {
 public:
  explicit UniformSequence(uint64_t seed) : s_(seed) {}
  double operator()() {
    s_ = s_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>(s_ >> 11) * 0x1p-53 * 2.0 - 1.0;
  }

 private:
  uint64_t s_;
};

// Beads drawn uniformly in a sphere of `radius` by a UniformSequence from
// `seed`, ratios from `ratios` in turn.
inline kit::MatrixR8 ball(int32_t n, double radius, std::initializer_list<double> ratios, uint64_t seed = 12345) {
  kit::MatrixR8 m;
  m.allocate(n, 4);
  UniformSequence next(seed);
  const std::vector<double> r(ratios);
  for (int32_t i = 1; i <= n; ++i) {
    double x, y, z;
    do {
      x = next();
      y = next();
      z = next();
    } while ((x * x + y * y) + z * z > 1.0);
    m(i, 1) = radius * x;
    m(i, 2) = radius * y;
    m(i, 3) = radius * z;
    m(i, 4) = r[static_cast<size_t>(i - 1) % r.size()];
  }
  return m;
}

}  // namespace inttest
