/*
 * Scores the coarse cage once at the given angles, then probes one free entry at a time and
 * gathers the score changes per mask row. Each probe works on a copy of the matrix but rescores
 * the same in_polyhedra, so probes must not overlap. Angle reduction stands apart; the probes
 * don't apply it.
 */
#include "assembly/finite_difference.hpp"

#include <cmath>

#include "angles/pi.hpp"
#include "assembly/coarse_objective.hpp"

namespace polyhedra {

namespace {

// 3.75 degrees in radians, with pi in single precision: the extra lowering
// of the lower probe.
constexpr double kLowerShift = 0.06544984877109528;
constexpr double kSmallAngle = static_cast<double>(0.01f);

}  // namespace

void model_simu_minim(const kit::ArrayR8& x, const kit::MatrixR8& angles, kit::ArrayR8& yfit, kit::MatrixR8& dyda,
                      const kit::MatrixL& maska, tpolyhedra& in_polyhedra, double epsilon_) {
  (void)x;
  const int32_t n = yfit.length();
  kit::ArrayR8 y;
  y.allocate(n);
  yfit.fill(scorecoarsecage(in_polyhedra, angles, false));
  for (int32_t i = 1; i <= maska.rows(); ++i) {
    for (int32_t k = 1; k <= n; ++k) dyda(k, i) = 0.0;
    for (int32_t j = 1; j <= maska.cols(); ++j) {
      if (!maska(i, j)) continue;
      diff_structures_model(angles, maska, i, j, y, in_polyhedra, epsilon_);
      // Terms are absolute, so changes within a row never cancel: 0.2 and 0.3 give 0.5.
      for (int32_t k = 1; k <= n; ++k) dyda(k, i) += y(k);
    }
  }
  allocatestructurespolyhedra(in_polyhedra);
}

void diff_structures_model(const kit::MatrixR8& angles_0, const kit::MatrixL& maska, int32_t iindex,
                           int32_t iindex_2, kit::ArrayR8& y, tpolyhedra& in_polyhedra, double epsilon_) {
  kit::MatrixR8 angles_epsilon = angles_0;
  const bool free_entry = maska(iindex, iindex_2);
  if (free_entry) angles_epsilon(iindex, iindex_2) = angles_0(iindex, iindex_2) + epsilon_;
  const double y_more = scorecoarsecage(in_polyhedra, angles_epsilon, false);
  // Restarts from angles_0, not the raised value: entry 1.0 with epsilon_ 0.01 is probed at 1.01
  // and about 0.9246.
  if (free_entry) angles_epsilon(iindex, iindex_2) = angles_0(iindex, iindex_2) - epsilon_ - kLowerShift;
  const double y_less = scorecoarsecage(in_polyhedra, angles_epsilon, false);
  // Every element of both probes holds the one score.
  y.fill(std::fabs(y_more - y_less));
}

void convertangles(kit::ArrayR8& in_theta) {
  for (int32_t i = 1; i <= in_theta.length(); ++i) convertangle(in_theta(i));
}

void convertangle(double& in_theta) {
  // fmod keeps the sign, so 7.0 becomes about 0.717 and -7.0 about -0.717.
  if (std::fabs(in_theta) > kSmallAngle) in_theta = std::fmod(in_theta, math::kFullTurn);
}

}  // namespace polyhedra
