#pragma once
// Small bead tables and records for the intensity tests.
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "beadball.hpp"
#include "intensity/tintensity.hpp"
#include "runtime/array.hpp"

namespace inttest {

struct tbead {
  double x, y, z, rho;
};

// A position table of four columns, one bead per row.
inline kit::MatrixR8 table(std::initializer_list<tbead> beads) {
  kit::MatrixR8 m;
  m.allocate(static_cast<int32_t>(beads.size()), 4);
  int32_t i = 0;
  for (const tbead& b : beads) {
    ++i;
    m(i, 1) = b.x;
    m(i, 2) = b.y;
    m(i, 3) = b.z;
    m(i, 4) = b.rho;
  }
  return m;
}

// A size-group table: size factor, weight, bead count per row.
inline kit::MatrixR8 groups(std::initializer_list<std::vector<double>> rows) {
  kit::MatrixR8 m;
  m.allocate(static_cast<int32_t>(rows.size()), 3);
  int32_t i = 0;
  for (const auto& r : rows) {
    ++i;
    for (int32_t j = 1; j <= 3; ++j) m(i, j) = r[static_cast<size_t>(j - 1)];
  }
  return m;
}

// A record with the histogram settings of a bead run.
inline intensity::tintensity record(double step, double end, double plus, double max_distance, double radius,
                                    double divisor, int64_t n_positions) {
  intensity::tintensity t;
  t.step_histogram = step;
  t.end_precision = end;
  t.plus_precision = plus;
  t.max_distance = max_distance;
  t.radius_ball = radius;
  t.divisor = divisor;
  t.n_positions = n_positions;
  return t;
}

}  // namespace inttest

#include <filesystem>
#include <string>

#include "driver/driver_support.hpp"

namespace inttest {

using drvtest::InDir;

inline bool has(const InDir& d, const std::string& name) { return std::filesystem::exists(d.dir().file(name)); }
inline std::vector<std::string> lines(const InDir& d, const std::string& name) {
  return kvtest::lines_of(d.dir().read(name));
}

}  // namespace inttest
