/*
 * Turns points in place about the fixed axes x, y and z, in that order. Each public overload
 * builds one matrix with euler_matrix and passes it, with references to the three coordinates, to
 * turn_r8 or turn_r4, which differ in the precision of the product. Another order of axes takes
 * several calls.
 */
#include "cage/euler_turns.hpp"

#include <cmath>

#include "runtime/stop.hpp"

namespace polyhedra {

namespace {

// The nine entries of Rz(g) Ry(b) Rx(a), each formed in float as written.
struct EulerMatrix {
  float m[3][3];
};

EulerMatrix euler_matrix(float a, float b, float g) {
  const float sa = sinf(a), ca = cosf(a);
  const float sb = sinf(b), cb = cosf(b);
  const float sg = sinf(g), cg = cosf(g);
  EulerMatrix r{};
  r.m[0][0] = cb * cg;
  r.m[0][1] = cg * sb * sa - sg * ca;
  r.m[0][2] = sg * sa + cg * sb * ca;
  r.m[1][0] = cb * sg;
  r.m[1][1] = cg * ca + sg * sb * sa;
  r.m[1][2] = sg * sb * ca - cg * sa;
  r.m[2][0] = -sb;
  // A quarter turn about x alone makes this entry 1, so (0, 1, 0) goes to (0, 0, 1).
  r.m[2][1] = cb * sa;
  r.m[2][2] = cb * ca;
  return r;
}

void turn_r8(const EulerMatrix& r, double& x, double& y, double& z) {
  const double px = x, py = y, pz = z;
  double out[3];
  for (int i = 0; i < 3; ++i) {
    // Widening the entries first makes the sum run in double; the entries themselves still carry
    // single-precision rounding.
    const double m0 = r.m[i][0], m1 = r.m[i][1], m2 = r.m[i][2];
    out[i] = m0 * px + m1 * py + m2 * pz;
  }
  x = out[0];
  y = out[1];
  z = out[2];
}

void turn_r4(const EulerMatrix& r, float& x, float& y, float& z) {
  const float px = x, py = y, pz = z;
  float out[3];
  for (int i = 0; i < 3; ++i) out[i] = r.m[i][0] * px + r.m[i][1] * py + r.m[i][2] * pz;
  x = out[0];
  y = out[1];
  z = out[2];
}

}  // namespace

void rotate3d_ar8(std::array<double, 3>& v3d, float alpha, float beta, float gama) {
  turn_r8(euler_matrix(alpha, beta, gama), v3d[0], v3d[1], v3d[2]);
}

void rotate3d_ar8(kit::ArrayR8& v3d, float alpha, float beta, float gama) {
  const EulerMatrix r = euler_matrix(alpha, beta, gama);
  turn_r8(r, v3d(1), v3d(2), v3d(3));
}

void rotate3d_ar4(std::array<float, 3>& v3d, float alpha, float beta, float gama) {
  turn_r4(euler_matrix(alpha, beta, gama), v3d[0], v3d[1], v3d[2]);
}

void rotate3d_ar4(kit::ArrayR4& v3d, float alpha, float beta, float gama) {
  const EulerMatrix r = euler_matrix(alpha, beta, gama);
  turn_r4(r, v3d(1), v3d(2), v3d(3));
}

void rotate3d_mr8(kit::MatrixR8& v3d, float alpha, float beta, float gama) {
  kit::check(v3d.cols() == 3, "rotate3d_mr8: the point table must have three columns");
  // Formed once, so every row gets the same turn and the table keeps its shape.
  const EulerMatrix r = euler_matrix(alpha, beta, gama);
  for (int32_t i = 1; i <= v3d.rows(); ++i) turn_r8(r, v3d(i, 1), v3d(i, 2), v3d(i, 3));
}

}  // namespace polyhedra
