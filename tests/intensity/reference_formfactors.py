#!/usr/bin/env python3
"""Reference values of the analytic form factors, computed outside the C++ code.

Run by hand with Debian's python3, python3-numpy and python3-scipy:

    /usr/bin/python3 tests/intensity/reference_formfactors.py

It prints two kinds of values, and analytic_test.cpp holds the first
column of each table:
- the textbook forms: the sphere and the layered spheres in closed form, the
  cylinder with scipy's J1 and adaptive quadrature over the angle, the
  ellipsoid and the box with two-dimensional adaptive quadrature, and the
  Gaussian size average with adaptive quadrature;
- the quadrature rules the program uses, evaluated in double precision: the
  10-point Gauss-Legendre rule over [0, pi/2] (nested for two angles) for the
  cylinder, the ellipsoid and the box, and the midpoint rule with 100
  intervals for the size average. Their difference from the textbook values
  is printed beside them.

Every intensity is that of a body of unit contrast normalised to 1 at q = 0:
I = P(q) for one size, and for a size average
I = int F(q, x) w(x) dx / int W(x) w(x) dx over [1 - 3s, 1 + 3s], s = d / 200,
with w the Gaussian of mean 1 and standard deviation s, F = V(x)^2 P(q, x) and
W = V(x)^2 for kind 1, V and V for kind 2, P and 1 for kind 3.
"""
import numpy as np
from scipy import integrate, special

PI2 = np.pi / 2


def sphere_amp(q, r):
    x = q * r
    return 3.0 * (np.sin(x) - x * np.cos(x)) / x**3


def vsphere(r):
    return 4.0 / 3.0 * np.pi * r**3


def layered(q, radii, rho):
    """Amplitude of concentric layers over its value at q = 0."""
    num, den, r_prev, v_prev, a_prev = 0.0, 0.0, 0.0, 0.0, 0.0
    for r, p in zip(radii, rho):
        v, a = vsphere(r), sphere_amp(q, r)
        num += p * (v * a - v_prev * a_prev)
        den += p * (v - v_prev)
        r_prev, v_prev, a_prev = r, v, a
    return num / den


def sinc(x):
    return np.sinc(x / np.pi)


def cyl_integrand(th, q, r, h):
    u = q * r * np.sin(th)
    v = q * h * np.cos(th) / 2.0
    b = 2.0 * special.j1(u) / u if u != 0 else 1.0
    return (b * sinc(v))**2 * np.sin(th)


def ell_integrand(s, t, q, a, b, c):
    r = np.sqrt((c * np.cos(t))**2 + ((a * np.sin(s))**2 + (b * np.cos(s))**2) * np.sin(t)**2)
    return sphere_amp(q, r)**2 * np.sin(t)


def box_oriented(x, y, q, a, b, c):
    """Squared amplitude of the box of full edges a, b, c at the direction of
    polar angle y from the c edge and azimuth x from the a edge."""
    return (sinc(q * a / 2 * np.sin(y) * np.cos(x)) * sinc(q * b / 2 * np.sin(y) * np.sin(x)) *
            sinc(q * c / 2 * np.cos(y)))**2


def box_integrand(x, y, q, a, b, c):
    return box_oriented(x, y, q, a, b, c) * np.sin(y)


NODES, WEIGHTS = np.polynomial.legendre.leggauss(10)


def gl10(f, a, b):
    xm, xr = 0.5 * (a + b), 0.5 * (b - a)
    return xr * sum(w * f(xm + xr * t) for t, w in zip(NODES, WEIGHTS))


def gl10_2d(f):
    return gl10(lambda u: gl10(lambda v: f(u, v), 0.0, PI2), 0.0, PI2)


def exact_2d(f):
    return integrate.dblquad(lambda v, u: f(u, v), 0.0, PI2, 0.0, PI2, epsabs=1e-14, epsrel=1e-12)[0]


def cylinder(q, r, h, rule):
    f = lambda th: cyl_integrand(th, q, r, h)
    if rule:
        return gl10(f, 0.0, PI2)
    return integrate.quad(f, 0.0, PI2, epsabs=1e-14, epsrel=1e-12, limit=200)[0]


def ellipsoid(q, a, b, c, rule):
    f = lambda s, t: ell_integrand(s, t, q, a, b, c)
    return (gl10_2d(f) if rule else exact_2d(f)) / PI2


def box(q, a, b, c, rule):
    f = lambda x, y: box_integrand(x, y, q, a, b, c)
    return (gl10_2d(f) if rule else exact_2d(f)) / PI2


def gauss(x, d):
    s = d / 200.0
    return np.exp(-(x - 1.0)**2 / (2 * s * s)) / (s * np.sqrt(2 * np.pi))


def size_average(q, radius, d, n_std, kind, rule):
    s = d / 200.0
    lo, hi = 1.0 - n_std * s, 1.0 + n_std * s

    def weight(x):
        v = vsphere(radius * x)
        return {1: v * v, 2: v, 3: 1.0}[kind]

    f = lambda x: weight(x) * sphere_amp(q, radius * x)**2 * gauss(x, d)
    g = lambda x: weight(x) * gauss(x, d)
    if rule:
        step = (hi - lo) / 100
        xs = lo + step * (np.arange(100) + 0.5)
        return sum(f(x) for x in xs) / sum(g(x) for x in xs)
    return (integrate.quad(f, lo, hi, epsabs=0, epsrel=1e-13)[0] /
            integrate.quad(g, lo, hi, epsabs=0, epsrel=1e-13)[0])


def table(title, rows):
    print(title)
    for label, value, other in rows:
        if other is None:
            print(f"  {label:>10}  {value:.6e}")
        else:
            print(f"  {label:>10}  {value:.6e}   other {other:.6e}   rel {abs(value - other) / abs(other):.1e}")


def main():
    qs7 = [0.01, 0.02, 0.05, 0.08, 0.10, 0.20, 0.50]
    table("sphere R 50 (closed form)", [(q, sphere_amp(q, 50.0)**2, None) for q in qs7])

    q4 = [0.01, 0.02, 0.05, 0.10]
    q3 = [0.01, 0.05, 0.10]
    table("118 R 30/50 rho 0.5/1", [(q, layered(q, [30, 50], [0.5, 1.0])**2, None) for q in q4])
    table("118 hollow R 30/50 rho 0/1", [(q, layered(q, [30, 50], [0.0, 1.0])**2, None) for q in q3])
    table("118 equal densities R 30/50 (the sphere of R 50 beside it)",
          [(q, layered(q, [30, 50], [1.0, 1.0])**2, sphere_amp(q, 50.0)**2) for q in q4])
    table("118 thin hollow shell R 50/50.0005 rho 0/1 (other: sinc(q R2)^2, the shell taken at its outer radius)",
          [(q, layered(q, [50, 50.0005], [0.0, 1.0])**2, sinc(q * 50.0005)**2) for q in q3])
    table("119 R 20/35/50 rho 1/0.5/1", [(q, layered(q, [20, 35, 50], [1.0, 0.5, 1.0])**2, None) for q in q4])
    table("119 R 20/35/50 rho 1/0.5/0.5", [(q, layered(q, [20, 35, 50], [1.0, 0.5, 0.5])**2, None) for q in q3])

    table("cylinder R 20 H 100: 10-point rule (other: adaptive)",
          [(q, cylinder(q, 20, 100, True), cylinder(q, 20, 100, False)) for q in q4 + [0.5]])
    table("disk R 50 H 10: 10-point rule (other: adaptive)",
          [(q, cylinder(q, 50, 10, True), cylinder(q, 50, 10, False)) for q in q4])
    table("ellipsoid 20/30/50: 10-point rule (other: adaptive)",
          [(q, ellipsoid(q, 20, 30, 50, True), ellipsoid(q, 20, 30, 50, False)) for q in q4])
    table("box 20/30/50: 10-point rule (other: adaptive)",
          [(q, box(q, 20, 30, 50, True), box(q, 20, 30, 50, False)) for q in q4])

    table("size average R 50, d 10, 3 std, kind 1: midpoint rule (other: adaptive)",
          [(q, size_average(q, 50, 10, 3, 1, True), size_average(q, 50, 10, 3, 1, False))
           for q in [0.01, 0.02, 0.05, 0.10, 0.20]])
    table("size average at q = 0.05, kinds 2 and 3: midpoint rule (other: adaptive)",
          [(k, size_average(0.05, 50, 10, 3, k, True), size_average(0.05, 50, 10, 3, k, False)) for k in (2, 3)])

    # The box at one orientation: full edges 20/30/50, polar angle 0.7 from the
    # long edge, azimuth 0.4 from the first edge.
    table("box 20/30/50 at polar 0.7, azimuth 0.4", [(q, box_oriented(0.4, 0.7, q, 20, 30, 50), None)
                                                      for q in [0.02, 0.05, 0.10]])
    # The point-to-point image of a sphere of radius 1 with one q point: the
    # pixels take q = 1/2 and q = 1.
    table("sphere R 1 (image pixels)", [(q, sphere_amp(q, 1.0)**2, None) for q in [0.5, 1.0]])


if __name__ == "__main__":
    main()
