/*
 * Decides on which side of a plane or a line a point lies, first with rounded doubles and, when
 * the result is too near zero, with exact sums. The exact path turns coordinate differences into
 * expansions, multiplies and adds them without loss and reads the sign of the largest part.
 * OrientedPlane keeps both the rounded products for the quick test and the original points for the
 * exact one.
 */
#include "geometry/orientation.hpp"

#include <math.h>

#include <vector>

namespace math {

namespace {

// Sums of doubles without overlap (an expansion), smallest part first. Every
// step below is exact in round-to-nearest double arithmetic without
// contraction.
using Expansion = std::vector<double>;

constexpr double kEps = 1.1102230246251565e-16;  // 2^-53
// Multiplying by 2^27 + 1 lets split cut a 53-bit significand into two halves short enough that
// the products of halves in two_product are exact.
constexpr double kSplitter = 134217729.0;        // 2^27 + 1

inline void two_sum(double a, double b, double& x, double& y) {
  // x is the rounded sum and y the part lost, so x + y equals a + b whichever is larger. Algebraic
  // simplification by the compiler would reduce y to zero and break each exact step built on it.
  x = a + b;
  const double bv = x - a;
  const double av = x - bv;
  y = (a - av) + (b - bv);
}

inline void split(double a, double& hi, double& lo) {
  const double c = kSplitter * a;
  const double big = c - a;
  hi = c - big;
  lo = a - hi;
}

inline void two_product(double a, double b, double& x, double& y) {
  x = a * b;
  double ahi = 0, alo = 0, bhi = 0, blo = 0;
  split(a, ahi, alo);
  split(b, bhi, blo);
  const double err1 = x - (ahi * bhi);
  const double err2 = err1 - (alo * bhi);
  const double err3 = err2 - (ahi * blo);
  y = (alo * blo) - err3;
}

// e + f, both non-overlapping and increasing: one part of f at a time.
Expansion add(const Expansion& e, const Expansion& f) {
  Expansion h = e;
  for (double b : f) {
    Expansion g;
    g.reserve(h.size() + 1);
    double q = b;
    for (double hv : h) {
      double sum = 0, err = 0;
      two_sum(q, hv, sum, err);
      if (err != 0.0) g.push_back(err);
      q = sum;
    }
    // Zero parts are dropped, but one is kept when nothing else is left, so adding a non-empty f
    // never gives an empty result.
    if (q != 0.0 || g.empty()) g.push_back(q);
    h.swap(g);
  }
  return h;
}

Expansion negate(Expansion e) {
  for (double& v : e) v = -v;
  return e;
}

Expansion scale(const Expansion& e, double b) {
  Expansion h;
  for (double a : e) {
    double p = 0, perr = 0;
    two_product(a, b, p, perr);
    // The rounding error goes before the product because add expects the smallest part first.
    h = add(h, Expansion{perr, p});
  }
  return h;
}

Expansion multiply(const Expansion& e, const Expansion& f) {
  Expansion h;
  for (double b : f) h = add(h, scale(e, b));
  return h;
}

Expansion difference(double a, double b) {
  double x = 0, y = 0;
  // The tail keeps what a plain subtraction loses: for a = 1 and b = 2^-60, x is 1 and y is
  // -2^-60.
  two_sum(a, -b, x, y);
  return {y, x};
}

int sign_of(const Expansion& e) {
  // The parts do not overlap, so the largest nonzero one outweighs all the smaller ones together
  // and fixes the sign.
  for (size_t i = e.size(); i > 0; --i)
    if (e[i - 1] != 0.0) return e[i - 1] > 0.0 ? 1 : -1;
  return 0;
}

// u x v . w on exact differences.
Expansion minor2(const Expansion& a, const Expansion& b, const Expansion& c, const Expansion& d) {
  return add(multiply(a, b), negate(multiply(c, d)));
}

}  // namespace

OrientedPlane::OrientedPlane(const ExactPoint& a, const ExactPoint& b, const ExactPoint& d) : a_(a), b_(b), d_(d) {
  const double ux = b[0] - a[0], uy = b[1] - a[1], uz = b[2] - a[2];
  const double vx = d[0] - a[0], vy = d[1] - a[1], vz = d[2] - a[2];
  m1a_ = uy * vz;
  m1b_ = uz * vy;
  m2a_ = uz * vx;
  m2b_ = ux * vz;
  m3a_ = ux * vy;
  m3b_ = uy * vx;
  // These sums of magnitudes are taken before cancellation; sign scales its error bound by them,
  // since the differences m1a_ - m1b_ and so on may be tiny while their rounding errors are not.
  p1_ = fabs(m1a_) + fabs(m1b_);
  p2_ = fabs(m2a_) + fabs(m2b_);
  p3_ = fabs(m3a_) + fabs(m3b_);
}

int OrientedPlane::sign(const ExactPoint& c) const {
  const double wx = c[0] - a_[0], wy = c[1] - a_[1], wz = c[2] - a_[2];
  const double det = wx * (m1a_ - m1b_) + wy * (m2a_ - m2b_) + wz * (m3a_ - m3b_);
  const double permanent = fabs(wx) * p1_ + fabs(wy) * p2_ + fabs(wz) * p3_;
  const double bound = (7.0 + 56.0 * kEps) * kEps * permanent;
  // Only a determinant strictly beyond the bound is trusted for its sign; a tie goes on to the
  // exact path.
  if (det > bound) return 1;
  if (-det > bound) return -1;
  if (permanent == 0.0) return 0;

  const ExactPoint& a = a_;
  const ExactPoint& b = b_;
  const ExactPoint& d = d_;
  // The differences are formed again from the stored points, because the rounded ones above have
  // already lost their tails.
  const Expansion Ux = difference(b[0], a[0]), Uy = difference(b[1], a[1]), Uz = difference(b[2], a[2]);
  const Expansion Vx = difference(d[0], a[0]), Vy = difference(d[1], a[1]), Vz = difference(d[2], a[2]);
  const Expansion Wx = difference(c[0], a[0]), Wy = difference(c[1], a[1]), Wz = difference(c[2], a[2]);
  const Expansion nx = minor2(Uy, Vz, Uz, Vy);
  const Expansion ny = minor2(Uz, Vx, Ux, Vz);
  const Expansion nz = minor2(Ux, Vy, Uy, Vx);
  return sign_of(add(add(multiply(Wx, nx), multiply(Wy, ny)), multiply(Wz, nz)));
}

int orientation_sign(const ExactPoint& a, const ExactPoint& b, const ExactPoint& d, const ExactPoint& c) {
  return OrientedPlane(a, b, d).sign(c);
}

int orientation_sign_2d(const ExactPoint& a, const ExactPoint& b, const ExactPoint& c, int axis) {
  // axis must be 0, 1 or 2. Axis 2 gives (x, y) and axis 1 gives (z, x); swapping the pair would
  // flip the sign.
  const int iu = (axis + 1) % 3;
  const int iv = (axis + 2) % 3;
  const double bu = b[iu] - a[iu], bv = b[iv] - a[iv];
  const double cu = c[iu] - a[iu], cv = c[iv] - a[iv];
  const double l = bu * cv, r = bv * cu;
  const double det = l - r;
  const double bound = (3.0 + 16.0 * kEps) * kEps * (fabs(l) + fabs(r));
  if (det > bound) return 1;
  if (-det > bound) return -1;
  if (l == 0.0 && r == 0.0) {
    // Both products are zero: exact unless a difference was rounded to zero,
    // which only happens for equal coordinates.
    if ((bu == 0.0 || cv == 0.0) && (bv == 0.0 || cu == 0.0)) {
      // Rounded differences are zero only when exact ones are.
      return 0;
    }
  }
  const Expansion Bu = difference(b[iu], a[iu]), Bv = difference(b[iv], a[iv]);
  const Expansion Cu = difference(c[iu], a[iu]), Cv = difference(c[iv], a[iv]);
  return sign_of(minor2(Bu, Cv, Bv, Cu));
}

}  // namespace math
