/*
 * Stores basic profile settings and the mean density in the intensity record, and answers whether
 * a mode gets an image.
 */
#include "intensity/tintensity.hpp"

namespace intensity {

void getinfointensity(tintensity& o_intensity, double q_0, double q_max, int32_t n_points_profile,
                      double radius_ball, const kit::MatrixR8& positions) {
  o_intensity.q_0 = q_0;
  o_intensity.q_max = q_max;
  o_intensity.n_points_profile = n_points_profile;
  o_intensity.radius_ball = radius_ball;
  // Only the row count is kept; the coordinates themselves are not stored in the record.
  o_intensity.n_positions = positions.rows();
}

bool getflagimage(const tintensity& in_intensity) {
  return in_intensity.tip_debye > 4 || in_intensity.tip_debye != 6;
}

void changeelectdenstiy(tintensity& in_intensity, double elect_normal) { in_intensity.elect_normal = elect_normal; }

}  // namespace intensity
