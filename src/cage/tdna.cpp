/*
 * Measures a duplex from its two bead tables, writing centre and axis into the record in one
 * routine and returning the smallest neighbour spacing in the other, with both relying on bp not
 * exceeding the rows of either table.
 */
#include "cage/tdna.hpp"

#include "geometry/vector.hpp"
#include "runtime/stop.hpp"
#include "util/slicing.hpp"

namespace polyhedra {

void find_cm_versor_dna(tdna& o_dna, std::optional<int32_t> max_res) {
  // Integer halving: bp = 21 without max_res uses 10 pairs, while bp = 1 gives 0 and fails the
  // check below.
  const int32_t n = max_res ? *max_res : o_dna.bp / 2;
  if (n < 1 || n > o_dna.bp) kit::check_failed("find_cm_versor_dna: base-pair count outside 1 to bp");
  std::array<float, 3> cm{};
  for (int32_t i = 1; i <= n; ++i) {
    for (int c = 1; c <= 3; ++c) {
      const double pair = o_dna.abase(i, c) + o_dna.bbase(i, c);
      cm[c - 1] += static_cast<float>(pair);
    }
  }
  const float two_n = 2.0f * static_cast<float>(n);
  for (float& v : cm) v /= two_n;
  o_dna.cm = cm;

  std::array<double, 3> m1{}, mn{};
  for (int c = 1; c <= 3; ++c) {
    m1[c - 1] = (o_dna.abase(1, c) + o_dna.bbase(1, c)) / 2.0;
    mn[c - 1] = (o_dna.abase(n, c) + o_dna.bbase(n, c)) / 2.0;
  }
  // Both midpoints are the same point here, so the division by df further down would be 0 / 0.
  if (n == 1) {
    // One base pair has a centre but no direction.
    o_dna.versor = {0.0f, 0.0f, 0.0f};
    return;
  }
  const double d = genericfunctions::distance_points_3d_ar8(mn, m1);
  const float df = static_cast<float>(d);
  for (int c = 0; c < 3; ++c) o_dna.versor[c] = static_cast<float>(mn[c] - m1[c]) / df;
}

void verify_radius_dna(const tdna& o_dna, double& minim_d) {
  minim_d = 1.0e9;
  // Row i + 1 is read too, so the last starting row is bp - 1.
  for (int32_t i = 1; i <= o_dna.bp - 1; ++i) {
    const kit::ArrayR8 a_i = genericfunctions::mt2ar_r8(o_dna.abase, i);
    const kit::ArrayR8 a_n = genericfunctions::mt2ar_r8(o_dna.abase, i + 1);
    const kit::ArrayR8 b_i = genericfunctions::mt2ar_r8(o_dna.bbase, i);
    const kit::ArrayR8 b_n = genericfunctions::mt2ar_r8(o_dna.bbase, i + 1);
    for (const double d : {genericfunctions::distance_points_3d_ar8(a_i, a_n),
                           genericfunctions::distance_points_3d_ar8(b_i, b_n),
                           genericfunctions::distance_points_3d_ar8(a_i, b_i)}) {
      if (d < minim_d) minim_d = d;
    }
  }
}

}  // namespace polyhedra
