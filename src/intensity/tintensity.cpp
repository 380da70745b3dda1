#include "intensity/tintensity.hpp"

#include "runtime/numeric.hpp"

namespace intensity {

void getnumbercol2print(const tintensity& in_intensity, int32_t& n_columns) {
  const int64_t sa = in_intensity.save_alpha < 1 ? 1 : in_intensity.save_alpha;
  const int64_t sb = in_intensity.save_beta < 1 ? 1 : in_intensity.save_beta;
  const int64_t orientations = kit::wrap_mul(in_intensity.n_alpha, in_intensity.n_beta);
  n_columns = static_cast<int32_t>(orientations / (sa * sb) + 2);
}

void getinfointensity(tintensity& o_intensity, double q_0, double q_max, int32_t n_points_profile,
                      double radius_ball, const kit::MatrixR8& positions) {
  o_intensity.q_0 = q_0;
  o_intensity.q_max = q_max;
  o_intensity.n_points_profile = n_points_profile;
  o_intensity.radius_ball = radius_ball;
  o_intensity.n_positions = positions.rows();
}

bool getflagimage(const tintensity& in_intensity) {
  return in_intensity.tip_debye > 4 || in_intensity.tip_debye != 6;
}

void changeelectdenstiy(tintensity& in_intensity, double elect_normal) { in_intensity.elect_normal = elect_normal; }

}  // namespace intensity
