#pragma once
// Euler turns of points: M = Rz(gama) Ry(beta) Rx(alpha), the point turned
// about the fixed x axis by alpha, then about y by beta, then about z by gama
// (active, right-handed, radians). The nine entries of M are formed in single
// precision from single-precision sines and cosines of the unreduced angles.
#include <array>

#include "runtime/array.hpp"

namespace polyhedra {

// One double point: the entries are widened and the product taken in double.
void rotate3d_ar8(std::array<double, 3>& v3d, float alpha, float beta, float gama);
// Elements 1 to 3 of a double array (at least three elements; later ones are
// left alone).
void rotate3d_ar8(kit::ArrayR8& v3d, float alpha, float beta, float gama);

// One single point, all in single precision.
void rotate3d_ar4(std::array<float, 3>& v3d, float alpha, float beta, float gama);
void rotate3d_ar4(kit::ArrayR4& v3d, float alpha, float beta, float gama);

// Every row of a point table of exactly three columns, in double.
void rotate3d_mr8(kit::MatrixR8& v3d, float alpha, float beta, float gama);

}  // namespace polyhedra
