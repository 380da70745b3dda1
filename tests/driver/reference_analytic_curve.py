#!/usr/bin/env python3
"""How far an analytic run's written curve lies from the README's curve worked in 40-digit arithmetic.

The curve of a body is its intensity over its intensity at q = 0, from the
textbook form factors (no code of the program is used):

- 117 sphere of radius R: A(qR)^2, A(x) = 3 (sin x - x cos x) / x^3;
- 118 and 119, spheres with one or two shells of radii R1 < R2 (< R3) and
  densities rho_i: (sum_i rho_i (V_i A(q R_i) - V_(i-1) A(q R_(i-1))))^2
  over (sum_i rho_i (V_i - V_(i-1)))^2, V_i = 4/3 pi R_i^3, V_0 = 0;
- 120 cylinder of radius R and length H, 121 ellipsoid of semi-axes a, b, c,
  122 box of full edges A, B, C: averaged over orientations by the rule the
  README states, 10-point Gauss-Legendre over [0, pi/2] (nested for the two
  angles of the ellipsoid and the box), its nodes found here in 40 digits.

A size average (n_shapes above 1, dispersion d and n_std k above 0) is the
README's midpoint rule over 100 steps of the size factor x from 1 - k d / 200
to 1 + k d / 200: every dimension times x, each size weighed by V(x)^2 (kind
1), V(x) (kind 2) or 1 (kind 3) times the Gaussian of x of mean 1 and
standard deviation d / 200, the weighted curves summed over the summed
weights.

Every number is taken as written, a decimal worked to 40 digits (a thin
shell's thickness is the difference of its radii as written, however close
they are). The q grid is q_i = i q_max / points_profile. The run's value is
(written - background) / scale_factor; every orientation column is compared.

Usage: reference_analytic_curve.py TABLE BODY KIND Q_MAX POINTS BACKGROUND SCALE
           N_SHAPES DISPERSION N_STD -- DIM... -- DENSITY...
Prints one line: the largest |run - reference| over the reference's largest
|value|, that largest value, the q where the deviation is largest, and the
number of rows compared. Needs python3-mpmath (Debian package).
"""
import sys

try:
    import mpmath
    from mpmath import mpf
except ImportError as exc:
    print("reference_analytic_curve.py needs python3-mpmath (Debian package python3-mpmath): %s" % exc)
    sys.exit(3)

mpmath.mp.dps = 40
SIZE_STEPS = 100
SERIES_BELOW = mpf("1e-3")


def exact(word):
    """A decimal of the configuration, as written."""
    return mpf(word)


def sphere_amplitude(x):
    if abs(x) < SERIES_BELOW:
        y = x * x
        return 1 - y / 10 + y * y / 280 - y * y * y / 15120 + y**4 / 1330560
    return 3 * (mpmath.sin(x) - x * mpmath.cos(x)) / x**3


def sphere_volume(r):
    return 4 * mpmath.pi / 3 * r**3


def layered(q, radii, dens):
    """The amplitude of concentric layers over its value at q = 0."""
    num, den, v_prev, a_prev = mpf(0), mpf(0), mpf(0), mpf(0)
    for r, rho in zip(radii, dens):
        v, a = sphere_volume(r), sphere_amplitude(q * r)
        num += rho * (v * a - v_prev * a_prev)
        den += rho * (v - v_prev)
        v_prev, a_prev = v, a
    return num / den


def legendre_rule(n):
    """Nodes and weights of the n-point Gauss-Legendre rule on [-1, 1]: each
    root of P_n by Newton's method from the usual first guess, P_n' from
    P_n' = n (x P_n - P_(n-1)) / (x^2 - 1)."""
    def value_and_slope(x):
        p = mpmath.legendre(n, x)
        return p, n * (x * p - mpmath.legendre(n - 1, x)) / (x * x - 1)

    nodes, weights = [], []
    for k in range(1, n + 1):
        x = mpmath.cos(mpmath.pi * (k - mpf(1) / 4) / (n + mpf(1) / 2))
        for _ in range(100):
            p, slope = value_and_slope(x)
            step = p / slope
            x -= step
            if abs(step) < mpf(10) ** (-mpmath.mp.dps):
                break
        slope = value_and_slope(x)[1]
        nodes.append(x)
        weights.append(2 / ((1 - x * x) * slope**2))
    return nodes, weights


NODES, WEIGHTS = legendre_rule(10)
QUARTER = mpmath.pi / 2


def rule(f):
    """The 10-point rule over [0, pi/2]."""
    half = QUARTER / 2
    return half * mpmath.fsum(w * f(half + half * t) for t, w in zip(NODES, WEIGHTS))


def sinc(x):
    return mpf(1) if x == 0 else mpmath.sin(x) / x


def cylinder(q, dims):
    r, h = dims

    def f(theta):
        u = q * r * mpmath.sin(theta)
        bessel = mpf(1) if u == 0 else 2 * mpmath.besselj(1, u) / u
        return (bessel * sinc(q * h * mpmath.cos(theta) / 2))**2 * mpmath.sin(theta)
    return rule(f)


def ellipsoid(q, dims):
    a, b, c = dims

    def f(s, t):
        r = mpmath.sqrt((c * mpmath.cos(t))**2 + ((a * mpmath.sin(s))**2 + (b * mpmath.cos(s))**2) * mpmath.sin(t)**2)
        return sphere_amplitude(q * r)**2 * mpmath.sin(t)
    return rule(lambda s: rule(lambda t: f(s, t))) / QUARTER


def box(q, dims):
    ea, eb, ec = dims

    def f(x, y):
        return (sinc(q * ea / 2 * mpmath.sin(y) * mpmath.cos(x)) * sinc(q * eb / 2 * mpmath.sin(y) * mpmath.sin(x)) *
                sinc(q * ec / 2 * mpmath.cos(y)))**2 * mpmath.sin(y)
    return rule(lambda x: rule(lambda y: f(x, y))) / QUARTER


def curve(body, q, dims, dens):
    """One size's curve, 1 at q = 0."""
    if body == 117:
        return sphere_amplitude(q * dims[0])**2
    if body in (118, 119):
        return layered(q, dims, dens)**2
    return {120: cylinder, 121: ellipsoid, 122: box}[body](q, dims)


def averaged(body, q, dims, dens, kind, dispersion, n_std):
    sigma = dispersion / 200
    lowest = 1 - n_std * sigma
    step = 2 * n_std * sigma / SIZE_STEPS
    power = {1: 6, 2: 3, 3: 0}[kind]  # V(x)^2, V(x), 1: V scales as x^3
    num, den = mpf(0), mpf(0)
    for i in range(SIZE_STEPS):
        x = lowest + (i + mpf(1) / 2) * step
        w = x**power * mpmath.exp(-(x - 1)**2 / (2 * sigma * sigma))
        num += w * curve(body, q, [d * x for d in dims], dens)
        den += w
    return num / den


def main():
    args = sys.argv[1:]
    first = args.index("--")
    second = args.index("--", first + 1)
    table, body, kind, q_max, points, background, scale, n_shapes, dispersion, n_std = args[:first]
    dims = [exact(w) for w in args[first + 1:second]]
    dens = [exact(w) for w in args[second + 1:]]
    body, kind, points, n_shapes, n_std = int(body), int(kind), int(points), int(n_shapes), int(n_std)
    q_max, background, scale, dispersion = exact(q_max), exact(background), exact(scale), exact(dispersion)
    average = n_shapes > 1 and dispersion > 0 and n_std > 0
    rows = []
    with open(table) as lines:
        for line in lines.read().split("\n")[2:]:
            if line.strip():
                rows.append([mpf(w) for w in line.split()])
    if len(rows) != points:
        print("%s holds %d rows of q, not points_profile: %d" % (table, len(rows), points))
        sys.exit(2)
    step = q_max / points
    deviations, references = [], []
    for i, row in enumerate(rows, start=1):
        q = i * step
        if abs(row[0] - q) > mpf("1e-8") * q:
            print("row %d holds q = %s, not %s" % (i, mpmath.nstr(row[0], 9), mpmath.nstr(q, 9)))
            sys.exit(2)
        ref = averaged(body, q, dims, dens, kind, dispersion, n_std) if average else curve(body, q, dims, dens)
        references.append(abs(ref))
        deviations.append(max(abs((v - background) / scale - ref) for v in row[1:]))
    largest = max(references)
    worst = max(range(len(rows)), key=lambda k: deviations[k])
    print("%s %s %s %d" % (mpmath.nstr(deviations[worst] / largest, 6), mpmath.nstr(largest, 10),
                           mpmath.nstr((worst + 1) * step, 8), len(rows)))


if __name__ == "__main__":
    main()
