#pragma once
// Polar angles of points, elevations, and the classification of angular
// ranges into quadrants and octants.
//
// The polar angle of (x, y) lies in [0, 2 pi) of the single pi: a point whose
// |x| is below the axis band (0.0005) lies on the y axis and gets the right
// angle (y > 0) or three right angles (y < 0) (the double forms compare |x|
// rounded to single with the band, so 0.0005 lies outside); elsewhere it is atan2(y, x),
// plus the full turn below the x axis. A point in the band with y = 0 (the
// origin and its close neighbours on the x axis) gets the angle 0: the image
// code passes pixel offsets from the image centre, so this is the centre
// pixel, whose radius is 0 and which falls in every sector that starts at 0.
//
// Every function is pure: no state, no allocation, no report; all may be
// called from several threads at once.
#include <cstdint>

#include "runtime/array.hpp"

namespace math {

// Polar angle of (x, y), in double precision.
double calculeanglequad_r8(double x, double y);

// Polar angle of (x, y) and the elevation of (x, y, z): with rho = |(x, y)|,
// atan2(rho, z) above the band of z, the right angle inside the band for
// z > 0 and three right angles inside it for z <= 0, and below the band
// atan2(rho, z) plus an offset.
// Double: axis band 0.0005, offset the full turn (5 pi/2 to 3 pi).
void calculeangleoctant_r8(double x, double y, double z, double& out_alpha, double& out_beta);
// Single throughout: band 0.05, offset pi (3 pi/2 to 2 pi).
void calculeangleoctant_r4(float x, float y, float z, float& out_alpha, float& out_beta);
// Integer coordinates, computed in double with the single three right
// angles and band 0.05; the angles shifted by a turn or by pi are rounded to
// single precision.
void calculeangleoctant_i4(int32_t in_x, int32_t in_y, int32_t in_z, double& out_alpha, double& out_beta);

}  // namespace math

namespace genericfunctions {

// Quadrant of the range [in_alpha_0, in_alpha_end], taken unreduced: 1 to 4
// for a range inside one quadrant, 5 to 8 for a range over a quadrant and the
// next (5: first and second, ..., 8: fourth and the first of the next turn),
// 0 otherwise.
int32_t discoveryquadrant2duplicate(double in_alpha_0, double in_alpha_end);

// Quadrant 1 to 4 of the range after reducing both ends modulo the full turn
// (the sign kept, so a negative start fits no quadrant), 0 otherwise. An end
// that reduces to within 0.001 of 0 from a whole turn or more counts as the
// end of the turn.
int32_t discoveryquadrant(double in_alpha_0, double in_alpha_end);

// Octant 1 to 8: the quadrant of alpha, plus 4 when the beta range lies in
// the second half-turn (above pi); 0 when alpha spans quadrants or beta
// crosses pi.
int32_t discoveryoctant(double in_alpha_0, double in_alpha_end, double in_beta_0, double in_beta_end);

// Every entry of magnitude above 0.01, row by row, replaced by its remainder
// modulo the full turn (sign kept).
void truncangles2pimx(kit::MatrixR8& in_theta);

}  // namespace genericfunctions
