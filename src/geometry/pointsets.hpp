#pragma once
// Operations on sets of points: the largest pair distance of a position
// table, nearness of a test point to the rows of a matrix, centres of point
// matrices, and midpoints with unit vectors.
//
// A point matrix has one point per row, x, y, z in columns 1 to 3 (further
// columns are ignored), in double precision.
#include <cstdint>

#include "geometry/vector.hpp"
#include "runtime/array.hpp"

namespace genericfunctions {

// The largest distance between two rows (0 for fewer than two rows); only a
// strictly greater distance replaces the one kept. Advances the progress bar
// once per first row of a pair and ends with an empty free-format line.
void getmaxdistance(const kit::MatrixR8& table_positions, double& max_distance);

// True when some row lies strictly closer than in_dist_limit to the test
// point (rows searched in order, the first such row ends the search).
bool isclosearrinmt_r8(const kit::MatrixR8& in_matrix, PointViewR8 in_postion_test, double in_dist_limit);

// Midpoint vertex_1 + (vertex_2 - vertex_1) / 2 and unit vector
// (vertex_2 - vertex_1) / distance. The two points must differ.
void find_cm_versor_ptr8(PointViewR8 vertex_1, PointViewR8 vertex_2, math::Vec3R8& cm, math::Vec3R8& versor);
void find_cm_versor_ptr4(PointViewR4 vertex_1, PointViewR4 vertex_2, math::Vec3R4& cm, math::Vec3R4& versor);

// Centre of the rows, each element rounded to single precision before the
// double sum.
void findcmmatrix(const kit::MatrixR8& matrix_a, math::Vec3R8& cm_out);
// Centre of the rows in double precision without rounding.
void calcule_cm3d(const kit::MatrixR8& matrix, math::Vec3R8& cm);

// Common centre of the 2n points of two paired matrices (pair sums rounded to
// single precision, added in double), and the unit vector from the midpoint
// of their first rows to the midpoint of their rows in_max_loc (differences
// and distance rounded to single precision, quotient widened).
void findcmversormatrix(const kit::MatrixR8& matrix_a, const kit::MatrixR8& matrix_b, int32_t in_max_loc,
                        math::Vec3R8& cm_out, math::Vec3R8& versor_out);
// The same with the arguments in this order; the unit vector only when
// versor_out is given.
void findcmversormatrix1(const kit::MatrixR8& matrix_a, const kit::MatrixR8& matrix_b, math::Vec3R8& cm_out,
                         int32_t in_max_loc, math::Vec3R8* versor_out = nullptr);

}  // namespace genericfunctions
